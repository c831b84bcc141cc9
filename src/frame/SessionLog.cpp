#include "SessionLog.h"

#include <QFile>
#include <QLockFile>

#include "FrameOutput.h"
#include "HostFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SessionLog {

namespace {

// Longer lines are not ours: read past, counted as one.
constexpr int kMaxLineBytes = 4096;
constexpr qint64 kChunkBytes = 64 * 1024;

using HostFiles::errnoText;
using HostFiles::writeAll;

// Moves the full log to PATH.1, over an older one only when that is our regular file. False
// (the line then goes to the full log: a session is never dropped for its size) with why.
bool rotate(const QString& path, const QString& target, QString* why)
{
    const QString older = path + QStringLiteral(".1");
    struct stat st;
    if (::lstat(QFile::encodeName(older).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            *why = older + QStringLiteral(": it is a link");
            return false;
        }
        const QString problem = HostFiles::problem(older, HostFiles::kAnySize);
        if (!problem.isEmpty()) {
            *why = older + QStringLiteral(": ") + problem;
            return false;
        }
    }
    if (::rename(QFile::encodeName(target).constData(), QFile::encodeName(older).constData()) != 0) {
        *why = older + QStringLiteral(": ") + errnoText();
        return false;
    }
    return true;
}

int openForAppend(const QString& path, QString* why)
{
    QString target;
    *why = HostFiles::problem(path, HostFiles::kAnySize, &target);
    if (!why->isEmpty())
        return -1;
    int fd = HostFiles::open(target, O_RDWR | O_APPEND, why);
    if (fd < 0 && QFile::exists(target))
        return -1;
    if (fd < 0)
        return HostFiles::open(target, O_RDWR | O_APPEND | O_CREAT, why);
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < kRotateBytes)
        return fd;
    ::close(fd);
    QString refused;
    if (rotate(path, target, &refused))
        return HostFiles::open(target, O_RDWR | O_APPEND | O_CREAT, why);
    qCWarning(lcFrame) << "session log: cannot rotate" << path << refused;
    return HostFiles::open(target, O_RDWR | O_APPEND, why);
}

} // namespace

QByteArray lineOf(const ConnectionHistory::Session& session)
{
    // The log keeps local time without an offset, as it always has.
    QByteArray line = session.start.toLocalTime().toString(Qt::ISODate).toLatin1() + '\t'
        + QByteArray::number(session.seconds) + '\t' + QByteArray::number(session.bytesReceived) + '\t'
        + QByteArray::number(session.bytesSent);
    // Marks go in a fifth field, only when there is one: a reader that knows four fields
    // still reads every session at home.
    QList<QByteArray> marks;
    if (session.roaming)
        marks << "roaming";
    if (session.stalled)
        marks << "stall";
    if (!marks.isEmpty())
        line += '\t' + marks.join(',');
    return line + '\n';
}

bool parseLine(const QByteArray& line, ConnectionHistory::Session* session)
{
    const QList<QByteArray> fields = line.trimmed().split('\t');
    if (fields.size() != 4 && fields.size() != 5)
        return false;
    // The fifth field: marks separated by commas; one we do not know is passed over.
    const QList<QByteArray> marks = fields.size() == 5 ? fields.at(4).split(',') : QList<QByteArray>();
    session->roaming = marks.contains("roaming");
    session->stalled = marks.contains("stall");
    session->start = QDateTime::fromString(QString::fromLatin1(fields.at(0)), Qt::ISODate);
    bool ok[3] = { false, false, false };
    session->seconds = fields.at(1).toLongLong(&ok[0]);
    session->bytesReceived = fields.at(2).toULongLong(&ok[1]);
    session->bytesSent = fields.at(3).toULongLong(&ok[2]);
    return session->start.isValid() && ok[0] && ok[1] && ok[2] && session->seconds >= 0;
}

bool append(const QString& path, const ConnectionHistory::Session& session, QString* why)
{
    return append(path, QList<ConnectionHistory::Session> { session }, why);
}

bool append(const QString& path, const QList<ConnectionHistory::Session>& sessions, QString* why)
{
    // A lock file that is not ours could block the lock's own reading of it.
    const QString lockPath = path + QStringLiteral(".lock");
    *why = HostFiles::problem(lockPath, kMaxLineBytes);
    if (!why->isEmpty()) {
        *why = lockPath + QStringLiteral(": ") + *why;
        return false;
    }
    QLockFile lock(lockPath);
    if (!lock.tryLock(kLockWaitMs)) {
        *why = QLockFile::LockFailedError == lock.error() ? QStringLiteral("another program holds its lock")
                                                          : QStringLiteral("its lock file cannot be made");
        return false;
    }
    const int fd = openForAppend(path, why);
    if (fd < 0)
        return false;
    QByteArray line;
    for (const ConnectionHistory::Session& session : sessions)
        line += lineOf(session);
    // A log that does not end a line (cut short, or not ours) gets ours on a line of its own.
    struct stat st;
    const bool sized = ::fstat(fd, &st) == 0;
    char last = '\n';
    if (sized && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        line.prepend('\n');
    errno = 0;
    const bool ok = writeAll(fd, line) && ::fdatasync(fd) == 0;
    if (!ok) {
        *why = errno ? errnoText() : QStringLiteral("the disk took only part of the line");
        // Under the lock nobody else appended: a part written on a full disk goes again.
        if (sized && ::ftruncate(fd, st.st_size) != 0)
            qCWarning(lcFrame) << "session log: a part of a line stays in" << path;
    }
    ::close(fd);
    return ok;
}

Newest newest(const QString& path, int wanted)
{
    Newest result;
    QList<ConnectionHistory::Session> newestFirst;
    qint64 budget = kMaxScanBytes;
    for (const QString& file : { path, path + QStringLiteral(".1") }) {
        if (newestFirst.size() >= wanted || budget <= 0)
            break;
        QString target;
        QString why = HostFiles::problem(file, HostFiles::kAnySize, &target);
        if (why.isEmpty() && !QFile::exists(target))
            continue; // no log yet, or never rotated
        const int fd = why.isEmpty() ? HostFiles::open(target, O_RDONLY, &why) : -1;
        if (fd < 0) {
            if (result.problem.isEmpty())
                result.problem = why;
            continue;
        }
        struct stat st;
        qint64 end = ::fstat(fd, &st) == 0 ? st.st_size : 0;
        // The start of the chunk read last: the end of a line that began before it.
        QByteArray partial;
        bool overlong = false;
        auto take = [&](const QByteArray& line) {
            ConnectionHistory::Session session;
            if (line.trimmed().isEmpty())
                return;
            if (parseLine(line, &session))
                newestFirst.append(session);
            else
                ++result.skipped;
        };
        while (end > 0 && budget > 0 && newestFirst.size() < wanted) {
            const qint64 size = qMin(qMin(kChunkBytes, end), budget);
            QByteArray chunk(int(size), Qt::Uninitialized);
            const ssize_t n = ::pread(fd, chunk.data(), size_t(size), off_t(end - size));
            if (n != ssize_t(size)) {
                result.problem = errnoText();
                break;
            }
            end -= size;
            budget -= size;
            chunk += partial;
            QList<QByteArray> lines = chunk.split('\n');
            // The first piece may go on in the chunk before: kept, unless it is all there is.
            partial = end > 0 ? lines.takeFirst() : QByteArray();
            for (int i = lines.size() - 1; i >= 0 && newestFirst.size() < wanted; --i) {
                if (overlong) {
                    overlong = false;
                    ++result.skipped;
                    continue;
                }
                take(lines.at(i));
            }
            // Read past without holding it: its start, when found, counts as one line skipped.
            if (partial.size() > kMaxLineBytes) {
                overlong = true;
                partial.clear();
            }
        }
        ::close(fd);
    }
    for (int i = newestFirst.size() - 1; i >= 0; --i)
        result.sessions.append(newestFirst.at(i));
    return result;
}

} // namespace SessionLog
