#ifndef HOSTFILES_H
#define HOSTFILES_H

// Files a host keeps for its user in a folder of its own (settings, profiles, logs). What sits
// at such a path is not trusted: a link is followed only while it stays in the file's folder,
// and only a regular file of the user running us is read or replaced, so that a link or a
// FIFO put there neither redirects a write elsewhere nor stops the caller. Any thread.

#include <QByteArray>
#include <QString>

namespace HostFiles {

// No size limit (a log that rotates).
constexpr qint64 kAnySize = -1;

// Why path cannot be used as a file of ours, in words ("it is a FIFO", "it is a link out of
// its folder", "it belongs to another user", "it is larger than N bytes"); empty when it can,
// or when nothing is there yet. Looks without opening anything. target (optional) receives
// the path the file really has: path, or where a link in its folder leads.
QString problem(const QString& path, qint64 maxBytes, QString* target = nullptr);

// Opens the file problem() accepted, without following a link and without blocking, and
// checks on the handle that it is still a regular file of ours; flags are open(2) flags
// (O_CREAT creates it exclusively, readable and writable by its owner only). -1 with why.
int open(const QString& path, int flags, QString* why);

// The whole file, at most maxBytes; false with why when it cannot be used or read.
bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* why);

// All of bytes to fd from where it stands, again after a signal; false on a short write.
bool writeAll(int fd, const QByteArray& bytes);

// The last system call's error in words (errno).
QString errnoText();

// What tells one state of a file from the next without reading it: a cache of a file's content
// compares stamps and reads again when they differ. A stamp is not settled within the file
// system's clock step after the file changed (a tick of the kernel's clock; two seconds where
// stamps are whole seconds): a change within that step would leave it as it is, so such a
// cache reads again until it has read once after the step.
struct Stamp {
    bool present = false; // false: nothing there
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const Stamp& o) const
    {
        return present == o.present && device == o.device && inode == o.inode && size == o.size
            && mtimeNs == o.mtimeNs && ctimeNs == o.ctimeNs;
    }
    bool operator!=(const Stamp& o) const { return !(*this == o); }
    bool settled() const;
    // Settled as seen at that time (milliseconds since the epoch).
    bool settledAt(qint64 msSinceEpoch) const;
};

// The stamp of what path leads to (a link followed).
Stamp stamp(const QString& path);
// The stamp of path itself when it is a regular file of ours within maxBytes (no link
// followed); not present otherwise. One system call: a cache that checked the file with
// problem() trusts it again while this stays the same.
Stamp plainFileStamp(const QString& path, qint64 maxBytes);

} // namespace HostFiles

#endif // HOSTFILES_H
