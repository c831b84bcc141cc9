#ifndef STATISTICSLOCK_H
#define STATISTICSLOCK_H

#include <QByteArray>
#include <QString>

// The lock that serialises the statistics file's updates across processes. It is the lock
// file QLockFile makes (same name, same content, held with flock), so a writer built on
// QLockFile and this one exclude each other, but it is never synced to the disk: a lock
// outlives neither its holder nor a crash, and the update's one sync is the data's.
// A stale lock (its holder gone, no flock on it) is removed; the lock path is never
// followed through a link. One object per attempt; any thread.
class StatisticsLock {
public:
    enum class Result {
        Locked,
        Busy, // another writer holds it
        Unavailable // none can be had here (why says why); the update may go on without
    };

    explicit StatisticsLock(const QString& lockPath);
    ~StatisticsLock();

    Result tryLock(QString* why);
    void unlock();

    // Errno of the last failed creation (ENOENT: the folder is missing).
    int lastErrno() const { return m_errno; }

private:
    StatisticsLock(const StatisticsLock&) = delete;
    StatisticsLock& operator=(const StatisticsLock&) = delete;

    // Removes the lock file when nobody holds it any more; false: busy or unavailable.
    Result removeIfStale(QString* why);

    QByteArray m_path;
    int m_fd = -1;
    int m_errno = 0;
};

#endif // STATISTICSLOCK_H
