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

// Larger files are refused unread (ours is about 500 bytes).
constexpr qint64 kMaxBytes = 64 * 1024;
// Client > Item > value: deeper documents are refused before any tree is built.
constexpr int kMaxDepth = 3;
// How long an update waits for another process's update of the same file.
constexpr int kLockWaitMs = 1000;

enum class Found { Missing, File, Unusable };

// What is at path: nothing, a regular file (through a link only when the link stays in
// path's folder; target receives the file's real path), or something to leave alone (why
// says what).
Found inspect(const QString& path, QString* target, QString* why);

// The bytes of the regular file at path, opened without following links and without
// blocking; false with why when it is unreadable, too large or not a regular file.
bool read(const QString& path, QByteArray* bytes, QString* why);

// Empty when bytes are a document of at most kMaxDepth levels; otherwise the reason, with
// line and column. Streams the text, so any depth is safe to check.
QString checkShape(const QByteArray& bytes);

// Replaces the file with bytes, complete or not at all: through a temporary file beside it,
// or, when the folder refuses one, in place over previous (the file's current bytes) so that
// links and open handles keep seeing the file. previous null: the file is new. The file
// written through a temporary one is made readable and writable by everyone on its own
// handle, unless it replaces a read-only file; a file written in place keeps its mode.
// abandon (a test seam) drops the write just before its commit.
bool write(const QString& path, const QByteArray& bytes, const QByteArray* previous, QString* why,
    bool abandon = false);

} // namespace StatisticsFile

#endif // STATISTICSFILE_H
