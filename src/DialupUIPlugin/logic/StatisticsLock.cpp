/*
 * Makes a lock out of a file that exists only while it is held, with an flock on the open file as
 * a sign of life. tryLock() creates the file exclusively and keeps the descriptor in m_fd; when
 * the file already exists, removeIfStale() judges it and either clears the way for another attempt
 * or ends the call. unlock(), also run by the destructor, removes the file and closes the
 * descriptor. m_fd being negative means the lock is not held.
 */
#include "StatisticsLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file older than this with nobody holding it is left over, whoever wrote it.
constexpr qint64 kStaleSeconds = 30;

// Empty when the /proc link cannot be resolved, which removeIfStale() takes as no evidence either
// way.
QString processName(qint64 pid)
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return QFileInfo(exe).fileName();
}

// As QLockFile writes it: pid, program, host, machine and boot ids, one a line.
const QByteArray& contents()
{
    // The order matters: removeIfStale() reads back the first three lines by index as pid, program
    // and host.
    static const QByteArray bytes = QByteArray::number(qint64(::getpid())) + '\n'
        + processName(::getpid()).toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
        + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    return bytes;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

StatisticsLock::StatisticsLock(const QString& lockPath)
    : m_path(QFile::encodeName(lockPath))
{
}

StatisticsLock::~StatisticsLock()
{
    unlock();
}

StatisticsLock::Result StatisticsLock::tryLock(QString* why)
{
    if (m_fd >= 0)
        return Result::Locked;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // O_EXCL makes creation the deciding step: of several contenders just one gets a
        // descriptor, the others see EEXIST.
        const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            const QByteArray& data = contents();
            if (::write(fd, data.constData(), size_t(data.size())) != ssize_t(data.size())) {
                m_errno = errno;
                ::unlink(m_path.constData());
                ::close(fd);
                *why = QStringLiteral("cannot write the lock file: ") + errnoText(m_errno);
                return Result::Unavailable;
            }
            m_fd = fd;
            return Result::Locked;
        }
        m_errno = errno;
        if (EEXIST != m_errno) {
            *why = errnoText(m_errno);
            return Result::Unavailable;
        }
        const Result stale = removeIfStale(why);
        if (Result::Locked != stale)
            return stale;
        // Removed: try again to make ours.
    }
    // Each round lost the file to another contender again, so the caller gets Busy, with why left
    // untouched.
    return Result::Busy;
}

// Locked here means only that the path no longer holds the examined file, so tryLock() may try
// again; nothing has been acquired yet.
StatisticsLock::Result StatisticsLock::removeIfStale(QString* why)
{
    const int fd = ::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (ENOENT == errno)
            return Result::Locked; // gone meanwhile
        *why = QStringLiteral("the lock file cannot be read: ") + errnoText(errno);
        return Result::Unavailable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = QStringLiteral("the lock file is not a regular file");
        return Result::Unavailable;
    }
    // A live holder keeps its flock; so does a QLockFile.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Result::Busy;
    }
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    const QList<QByteArray> lines = QByteArray(buffer, n > 0 ? int(n) : 0).split('\n');
    // An empty or garbled file gives 0, which leaves only the age to decide: at 5 seconds it is
    // Busy, at 31 it is removed.
    const qint64 pid = lines.value(0).toLongLong();
    const bool sameHost = QString::fromUtf8(lines.value(2)) == QSysInfo::machineHostName();
    bool gone = false;
    if (sameHost && pid > 0) {
        // Signal 0 only probes. ESRCH means the process is gone, while EPERM means it exists; a
        // differing program name means the pid was reused.
        gone = (::kill(pid_t(pid), 0) != 0 && ESRCH == errno)
            || (!processName(pid).isEmpty() && processName(pid) != QString::fromUtf8(lines.value(1)));
    }
    // The absolute value also makes a file stale whose time lies over 30 seconds in the future.
    const bool old = qAbs(qint64(::time(nullptr)) - qint64(st.st_mtime)) > kStaleSeconds;
    if (!gone && !old) {
        // Not flocked but young: its maker may be between creating and locking it.
        ::close(fd);
        return Result::Busy;
    }
    struct stat now;
    Result result = Result::Locked;
    // The path may name a newer file by now, so it is unlinked only if it is still the inode
    // examined.
    if (::lstat(m_path.constData(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev
        && ::unlink(m_path.constData()) != 0 && ENOENT != errno) {
        *why = QStringLiteral("a stale lock file that cannot be removed: ") + errnoText(errno);
        result = Result::Unavailable;
    }
    ::close(fd);
    return result;
}

void StatisticsLock::unlock()
{
    if (m_fd < 0)
        return;
    // Only our own lock file goes, not one made after ours was taken for stale.
    struct stat mine;
    struct stat now;
    // Unlinking comes before the close, so the flock covers the file until its name is gone.
    if (::fstat(m_fd, &mine) == 0 && ::lstat(m_path.constData(), &now) == 0 && mine.st_ino == now.st_ino
        && mine.st_dev == now.st_dev) {
        ::unlink(m_path.constData());
    }
    ::close(m_fd);
    m_fd = -1;
}
