#ifndef STATISTICSFILE_H
#define STATISTICSFILE_H

#include <QByteArray>
#include <QString>

// Safe access to the usage statistics file. The file is world-writable by design (the
// host's update component shares it), so neither its content nor what sits at its path is
// trusted: nothing here follows a link out of the folder, opens a FIFO or device, changes
// the mode of a file it did not just create, or builds a tree from an oversized or deeply
// nested document. Any thread; the caller serialises with lock().
namespace StatisticsFile {

// Limits no legitimate file reaches (ours is about 500 bytes, Client > Item > value, and
// other components' items are kept as found) that still stop a hostile one before it costs.
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
constexpr int kMaxDepth = 32;
// Qt's stream reader refuses longer element and attribute names.
constexpr int kMaxName = 4096;
// A temporary file of ours this old is a leftover of a writer that was killed.
constexpr qint64 kLeftoverSeconds = 600;

enum class Found { Missing, File, Unusable };

// What is at path: nothing, a regular file (through a link only when the link stays in
// path's folder; target receives the file's real path), or something to leave alone (why
// says what).
Found inspect(const QString& path, QString* target, QString* why);

// Where the bytes read differ from bytes known before, found as they were read.
struct Difference {
    bool sameSize = false; // first and last hold only when the sizes are the same
    int first = 0; // the first byte that differs (the size when none does)
    int last = 0; // after the last one that differs (the size when none does)
};

// The bytes of the regular file at path, opened without following links and without
// blocking; false with why when it is unreadable, too large or not a regular file. With
// known and difference, the bytes are compared with known on the way.
bool read(const QString& path, QByteArray* bytes, QString* why, const QByteArray* known = nullptr,
    Difference* difference = nullptr);

// Replaces the file with bytes, complete or not at all: through a temporary file beside it,
// or, when the folder refuses one or the rename over the file (a sticky folder and another
// user's file), in place over the file's current bytes so that links and open handles keep
// seeing the file (create: the file is new, there is none to write over). The file
// written through a temporary one is made readable and writable by everyone on its own
// handle, unless it replaces a read-only file; a file written in place keeps its mode.
// abandon (a test seam) drops the write just before its commit.
bool write(const QString& path, const QByteArray& bytes, bool create, QString* why, bool abandon = false);

// Removes what killed writers left of their temporary files beside path: our name pattern,
// regular files of this user, older than kLeftoverSeconds. Returns how many went.
int removeLeftovers(const QString& path);

} // namespace StatisticsFile

#endif // STATISTICSFILE_H
