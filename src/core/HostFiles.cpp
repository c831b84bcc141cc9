#include "HostFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using HostFiles::errnoText;

// Empty for a regular file of ours within the limit.
QString problemOf(const struct stat& st, qint64 maxBytes)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a directory");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a FIFO");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("it is a socket");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if (maxBytes >= 0 && st.st_size > maxBytes)
        return QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
    return QString();
}

} // namespace

namespace HostFiles {

QString problem(const QString& path, qint64 maxBytes, QString* target)
{
    QString resolved = path;
    if (target)
        *target = path;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : errnoText();
    if (S_ISLNK(st.st_mode)) {
        resolved = QFileInfo(path).canonicalFilePath();
        if (resolved.isEmpty())
            return QStringLiteral("it is a link to nothing");
        const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
        if (QFileInfo(resolved).absolutePath() != folder)
            return QStringLiteral("it is a link out of its folder");
        if (::lstat(QFile::encodeName(resolved).constData(), &st) != 0)
            return errnoText();
    }
    const QString why = problemOf(st, maxBytes);
    if (!why.isEmpty())
        return why;
    // Unreadable, it would read as empty and then be written over. Gone meanwhile (a lock file
    // another process just released): nothing is there, as if lstat had not found it.
    if (::access(QFile::encodeName(resolved).constData(), R_OK | W_OK) != 0) {
        if (errno == ENOENT)
            return QString();
        return QStringLiteral("it cannot be read and written: ") + errnoText();
    }
    if (target)
        *target = resolved;
    return QString();
}

int open(const QString& path, int flags, QString* why)
{
    if (flags & O_CREAT)
        flags |= O_EXCL; // refuses a link put there meanwhile, dangling or not
    const int fd = ::open(
        QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        *why = errno == ELOOP ? QStringLiteral("it is a link") : errnoText();
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *why = errnoText();
        ::close(fd);
        return -1;
    }
    *why = problemOf(st, kAnySize);
    if (!why->isEmpty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* why)
{
    bytes->clear();
    QString target;
    *why = problem(path, maxBytes, &target);
    if (!why->isEmpty())
        return false;
    const int fd = open(target, O_RDONLY, why);
    if (fd < 0)
        return false;
    // One byte past the limit tells a file that grew meanwhile.
    const qint64 room = maxBytes >= 0 ? maxBytes + 1 : qint64(1) << 30;
    bool ok = true;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    while (bytes->size() < room) {
        const ssize_t n = ::read(fd, chunk.data(), size_t(qMin<qint64>(chunk.size(), room - bytes->size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *why = errnoText();
            ok = false;
            break;
        }
        if (n == 0)
            break;
        bytes->append(chunk.constData(), int(n));
    }
    ::close(fd);
    if (ok && bytes->size() >= room) {
        *why = QStringLiteral("it is larger than %1 bytes").arg(maxBytes >= 0 ? maxBytes : room - 1);
        ok = false;
    }
    if (!ok)
        bytes->clear();
    return ok;
}

namespace {

Stamp stampOf(const struct stat& st)
{
    Stamp stamp;
    stamp.present = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

} // namespace

Stamp stamp(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Stamp();
    return stampOf(st);
}

Stamp plainFileStamp(const QString& path, qint64 maxBytes)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !problemOf(st, maxBytes).isEmpty())
        return Stamp();
    return stampOf(st);
}

bool Stamp::settled() const
{
    return settledAt(QDateTime::currentMSecsSinceEpoch());
}

bool Stamp::settledAt(qint64 msSinceEpoch) const
{
    // Stamps with parts of a second come from the kernel's clock, which steps every tick (at
    // most 10 ms); whole seconds may be a file system that keeps no more (FAT keeps two).
    constexpr qint64 kSecondNs = 1000000000;
    constexpr qint64 kFineStepMs = 20;
    constexpr qint64 kCoarseStepMs = 2000;
    const bool fine = mtimeNs % kSecondNs != 0 || ctimeNs % kSecondNs != 0;
    const qint64 changedMs = qMax(mtimeNs, ctimeNs) / 1000000;
    return !present || changedMs + (fine ? kFineStepMs : kCoarseStepMs) < msSinceEpoch;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace HostFiles
