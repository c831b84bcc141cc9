/*
 * Finds out what sits at a path, loads it within a size limit, checks its XML nesting and writes
 * new bytes back. An update runs inspect() first and hands the target it yields to read() and
 * write(), since read() refuses a link as the last part of its path. No state is kept between
 * calls: each reports failure through its result, with the reason in why or, for checkShape(), in
 * the returned text.
 */
#include "StatisticsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both callers have already ruled out a regular file, so the last return covers the remaining
// types.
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

// Call it straight after the failing system call, because a later one may overwrite errno.
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

namespace StatisticsFile {

Found inspect(const QString& path, QString* target, QString* why)
{
    *target = path;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // lstat() describes a link itself instead of following it, which is what lets the S_ISLNK test
    // below work.
    if (::lstat(native.constData(), &st) != 0) {
        // Only ENOENT counts as missing, which lets the caller create the file; a denied lookup,
        // for example, is Unusable.
        if (errno == ENOENT)
            return Found::Missing;
        *why = errnoText();
        return Found::Unusable;
    }
    if (S_ISLNK(st.st_mode)) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        // The folder is made canonical too, so a folder itself reached through a link still
        // compares equal to the resolved target's folder.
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
        // st still describes the link; the target must be examined before the regular-file test
        // below.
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

bool read(const QString& path, QByteArray* bytes, QString* why)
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
    // Asks about the opened descriptor, so the answer holds even if the path is replaced
    // meanwhile.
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
    if (ok) {
        // One byte past the limit tells a file that grew meanwhile.
        bytes->resize(int(kMaxBytes) + 1);
        qint64 total = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes->data() + total, size_t(bytes->size() - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *why = errnoText();
                ok = false;
                break;
            }
            if (n == 0)
                break;
            total += n;
            // With a limit of 65536 the buffer holds 65537 bytes: a file of exactly 65536 leaves
            // room for one more read, which returns 0 and ends the loop, while a 65537th byte
            // lands here.
            if (total > kMaxBytes) {
                *why = QStringLiteral("more than the %1 bytes allowed").arg(kMaxBytes);
                ok = false;
                break;
            }
        }
        bytes->resize(ok ? int(total) : 0);
    }
    ::close(fd);
    return ok;
}

QString checkShape(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Client, Item and value reach depth 3; an element inside value makes it 4 and is
            // refused at once.
            if (++depth > kMaxDepth) {
                return QStringLiteral("nested deeper than %1 levels at line %2, column %3")
                    .arg(kMaxDepth)
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber());
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // atEnd() is also true after a parse error, so only this test tells malformed text from a
    // finished document.
    if (reader.hasError()) {
        return QStringLiteral("%1 at line %2, column %3")
            .arg(reader.errorString())
            .arg(reader.lineNumber())
            .arg(reader.columnNumber());
    }
    return QString();
}

bool write(const QString& path, const QByteArray& bytes, bool create, QString* why, bool abandon)
{
    QSaveFile out(path);
    // Only when the folder refuses the temporary file (EACCES): the host's updater may own
    // the folder and share only the file with us.
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly)) {
        *why = out.errorString();
        return false;
    }
    // Shared on the new file's own handle, never through the path; an existing file
    // written in place keeps its mode, and so does a replacement of a read-only file.
    struct stat written { };
    struct stat old { };
    // The same inode and device mean the handle is the existing file itself, not a temporary one.
    const bool inPlace = ::fstat(out.handle(), &written) == 0
        && ::stat(QFile::encodeName(path).constData(), &old) == 0 && written.st_ino == old.st_ino
        && written.st_dev == old.st_dev;
    // An existing 0644 file is replaced by one with 0666, a 0444 one keeps 0444. fchmod() is not
    // subject to the umask, so the mode arrives whole.
    const mode_t mode = (create || (old.st_mode & S_IWUSR)) ? mode_t(0666) : (old.st_mode & 07777);
    if (!inPlace && ::fchmod(out.handle(), mode) != 0) {
        *why = QStringLiteral("cannot set the new file's mode: ") + errnoText();
        out.cancelWriting();
        return false;
    }
    // Flushing here brings out buffered write errors before the commit.
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError) {
        *why = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (abandon) {
        // A cancelled QSaveFile fails its commit(), so an abandoned write leaves through the
        // failure return below.
        out.cancelWriting();
    }
    if (!out.commit()) {
        *why = out.errorString();
        return false;
    }
    return true;
}

} // namespace StatisticsFile
