#ifndef STATISTICSWRITER_H
#define STATISTICSWRITER_H

#include <QString>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes the usage statistics file on a thread of its own, so that no caller waits for the
// disk or for another process's lock. Updates waiting together are merged (counts add up, a
// later value replaces an earlier one) and applied in one read-modify-write; while another
// process holds the file's lock they wait and are retried, never dropped. Pending updates are
// written before the process ends (and before the Qt application object goes); a lock still
// held then is waited for a few seconds, after which the file is written without it.
class StatisticsWriter {
public:
    struct Update {
        QString itemName;
        QString tagName;
        QString value;
        bool abandonForTest = false; // the test seam: the write is dropped before its commit
    };

    enum class Outcome { Written, Failed, Busy };

    // Distinct updates waiting at once; the controller makes six.
    static constexpr int kMaxPending = 256;

    static StatisticsWriter& instance();

    // Queues an update of the file at path; returns at once. Any thread.
    void post(const QString& path, const Update& update);

    // Returns once everything posted before the call is written or has failed.
    void flush();

    // One read-modify-write of the file at path, under its lock (or, lockOptional, without it
    // when the lock is held), on the calling thread. Failures end with a warning; Busy: the
    // lock is held by another writer and nothing was done.
    static Outcome apply(const QString& path, const QVector<Update>& updates, bool lockOptional = false);

    ~StatisticsWriter();

private:
    struct Pending {
        QString path;
        Update update;
        quint64 posts = 1; // posts merged into this one
    };

    StatisticsWriter() = default;
    StatisticsWriter(const StatisticsWriter&) = delete;
    StatisticsWriter& operator=(const StatisticsWriter&) = delete;

    void run();
    // Merges pending into a waiting update of the same value; false when there is none.
    static bool merge(std::deque<Pending>& queue, const Pending& pending);
    static void flushAtQuit();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Pending> m_queue;
    quint64 m_posted = 0;
    quint64 m_written = 0;
    bool m_stopping = false;
    bool m_quitting = false;
    std::chrono::steady_clock::time_point m_retryAt;
    std::chrono::steady_clock::time_point m_quitSince;
    std::thread m_thread;
};

#endif // STATISTICSWRITER_H
