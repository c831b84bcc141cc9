#ifndef STATISTICSWRITER_H
#define STATISTICSWRITER_H

#include <QString>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes the usage statistics file on a thread of its own, so that no caller waits for the
// disk or for another process's lock. Updates are applied in the order they were posted;
// those waiting together for one file are applied in one read-modify-write. Pending updates
// are written before the process ends (and before the Qt application object goes).
class StatisticsWriter {
public:
    struct Update {
        QString itemName;
        QString tagName;
        QString value;
        bool abandonForTest = false; // the test seam: the write is dropped before its commit
    };

    static StatisticsWriter& instance();

    // Queues an update of the file at path; returns at once. Any thread.
    void post(const QString& path, const Update& update);

    // Returns once everything posted before the call is written or has failed.
    void flush();

    // One read-modify-write of the file at path, under its lock, on the calling thread.
    // Failures end with a warning.
    static void apply(const QString& path, const QVector<Update>& updates);

    ~StatisticsWriter();

private:
    StatisticsWriter() = default;
    StatisticsWriter(const StatisticsWriter&) = delete;
    StatisticsWriter& operator=(const StatisticsWriter&) = delete;

    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::pair<QString, Update>> m_queue;
    quint64 m_posted = 0;
    quint64 m_written = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

#endif // STATISTICSWRITER_H
