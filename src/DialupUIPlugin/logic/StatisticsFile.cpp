#include "StatisticsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAllAt(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Same file, same inode: links and other handles keep seeing it. The new bytes go over the
// old ones and the file is cut to length only once they are all there; when the disk
// refuses them, the old bytes (read first) are put back.
bool writeInPlace(const QString& path, const QByteArray& bytes, QString* why)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why += QStringLiteral("; in place: ") + errnoText();
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > StatisticsFile::kMaxBytes) {
        *why += QStringLiteral("; in place: not a regular file of the allowed size");
        ::close(fd);
        return false;
    }
    QByteArray previous;
    const int old
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    previous.resize(int(st.st_size));
    const bool readBack = old >= 0 && ::pread(old, previous.data(), size_t(previous.size()), 0) == st.st_size;
    if (old >= 0)
        ::close(old);
    if (!readBack) {
        *why += QStringLiteral("; in place: the old content cannot be read");
        ::close(fd);
        return false;
    }
    const bool ok = writeAllAt(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
    if (!ok) {
        *why += QStringLiteral("; in place: ") + errnoText();
        if (!writeAllAt(fd, previous) || ::ftruncate(fd, off_t(previous.size())) != 0) {
            *why += QStringLiteral(", and the old content could not be put back");
        }
    }
    ::close(fd);
    return ok;
}

// Where a and b, which differ, differ first and last; whole blocks first, since memcmp is
// much faster than a loop over bytes.
constexpr int kBlock = 256;

int firstDifference(const char* a, const char* b, int size)
{
    int i = 0;
    while (i + kBlock <= size && std::memcmp(a + i, b + i, kBlock) == 0)
        i += kBlock;
    while (a[i] == b[i])
        ++i;
    return i;
}

int lastDifference(const char* a, const char* b, int size)
{
    int i = size;
    while (i >= kBlock && std::memcmp(a + i - kBlock, b + i - kBlock, kBlock) == 0)
        i -= kBlock;
    while (a[i - 1] == b[i - 1])
        --i;
    return i - 1;
}

} // namespace

namespace StatisticsFile {

Found inspect(const QString& path, QString* target, QString* why)
{
    *target = path;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT)
            return Found::Missing;
        *why = errnoText();
        return Found::Unusable;
    }
    if (S_ISLNK(st.st_mode)) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
        if (resolved.isEmpty()) {
            *why = QStringLiteral("a link to nothing");
            return Found::Unusable;
        }
        if (QFileInfo(resolved).absolutePath() != folder) {
            *why = QStringLiteral("a link out of its folder");
            return Found::Unusable;
        }
        *target = resolved;
        if (::lstat(QFile::encodeName(resolved).constData(), &st) != 0) {
            *why = errnoText();
            return Found::Unusable;
        }
    }
    if (!S_ISREG(st.st_mode)) {
        *why = kindOf(st.st_mode);
        return Found::Unusable;
    }
    return Found::File;
}

bool read(
    const QString& path, QByteArray* bytes, QString* why, const QByteArray* known, Difference* difference)
{
    // Non-blocking and not through a link: a FIFO swapped in after inspect() must not
    // stop the caller.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = errnoText();
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        *why = errnoText();
    } else if (!S_ISREG(st.st_mode)) {
        *why = kindOf(st.st_mode);
        ok = false;
    } else if (st.st_size > kMaxBytes) {
        *why = QStringLiteral("%1 bytes, more than the %2 allowed").arg(st.st_size).arg(kMaxBytes);
        ok = false;
    }
    // Against known bytes of the same size, in pieces that are compared while they are
    // still in the cache.
    const bool comparing = ok && known && difference && known->size() == st.st_size;
    const qint64 piece = comparing ? 64 * 1024 : kMaxBytes + 1;
    int first = -1;
    int last = 0;
    if (ok) {
        // One byte past the size (and the limit) tells a file that grew meanwhile.
        bytes->resize(int(st.st_size) + 1);
        qint64 total = 0;
        for (;;) {
            const ssize_t n
                = ::read(fd, bytes->data() + total, size_t(std::min(piece, qint64(bytes->size()) - total)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *why = errnoText();
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (comparing && total + n <= known->size()) {
                const char* const got = bytes->constData() + total;
                const char* const had = known->constData() + total;
                if (std::memcmp(got, had, size_t(n)) != 0) {
                    if (first < 0)
                        first = int(total) + firstDifference(got, had, int(n));
                    last = int(total) + lastDifference(got, had, int(n)) + 1;
                }
            }
            total += n;
            if (total == bytes->size() && total < int(kMaxBytes) + 1) {
                bytes->resize(int(kMaxBytes) + 1);
                continue;
            }
            if (total > kMaxBytes) {
                *why = QStringLiteral("more than the %1 bytes allowed").arg(kMaxBytes);
                ok = false;
                break;
            }
        }
        bytes->resize(ok ? int(total) : 0);
    }
    if (difference) {
        difference->sameSize = comparing && ok && bytes->size() == known->size();
        difference->first = first < 0 ? bytes->size() : first;
        difference->last = first < 0 ? bytes->size() : last;
    }
    ::close(fd);
    return ok;
}

bool write(const QString& path, const QByteArray& bytes, bool create, QString* why, bool abandon)
{
    const QByteArray native = QFile::encodeName(path);
    // Shared on the new file's own handle, never through the path; the replacement of a
    // read-only file stays read-only.
    struct stat old { };
    const bool oldWritable = ::stat(native.constData(), &old) == 0 && (old.st_mode & S_IWUSR);
    const mode_t mode = (create || oldWritable) ? mode_t(0666) : (old.st_mode & 07777);

    // A new file beside the old one, renamed over it once every byte is on the disk.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = native + '.' + QByteArray::number(QRandomGenerator::global()->bounded(1u << 30), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *why = errnoText();
        // The host's updater may own the folder and share only the file with us.
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        if (!create && ::access(folder.constData(), W_OK) != 0 && errno == EACCES) {
            return writeInPlace(path, bytes, why);
        }
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    if (!ok) {
        *why = QStringLiteral("cannot set the new file's mode: ") + errnoText();
    } else if (!writeAllAt(fd, bytes) || ::fdatasync(fd) != 0) {
        *why = errnoText();
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *why = errnoText();
        ok = false;
    }
    if (ok && abandon) {
        *why = QStringLiteral("writing abandoned");
        ok = false;
    }
    if (ok && ::rename(temporary.constData(), native.constData()) != 0) {
        const int error = errno;
        *why = errnoText();
        ok = false;
        // A sticky folder refuses to replace another user's file that is shared with us.
        if (!create && (EPERM == error || EACCES == error)) {
            ::unlink(temporary.constData());
            return writeInPlace(path, bytes, why);
        }
    }
    if (!ok) {
        ::unlink(temporary.constData());
    }
    return ok;
}

int removeLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray prefix = QFile::encodeName(info.fileName()) + '.';
    DIR* dir = ::opendir(QFile::encodeName(info.absolutePath()).constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        // The suffix write() gives: base 36 of a number below 2^30.
        const QByteArray suffix = name.mid(prefix.size());
        bool ours = !suffix.isEmpty() && suffix.size() <= 6;
        for (const char c : suffix)
            ours = ours && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'));
        struct stat st;
        if (!ours || ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime > kLeftoverSeconds
            && ::unlinkat(dirFd, name.constData(), 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

} // namespace StatisticsFile
