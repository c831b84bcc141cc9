#ifndef CONNECTIONHISTORY_H
#define CONNECTIONHISTORY_H

#include <QDateTime>
#include <QList>
#include <QString>

// What the frame knows of past connections: the plug-in's statistics file (counts, total
// duration and volume, since when) and the frame's own log of sessions (SessionLog: one line
// per connection that ended: start, seconds, bytes down and up, and how it ended). The statistics file is
// writable by anyone, so it is read bounded in size and depth, and only when it is a regular
// file; the log is read from its end. Any thread.
namespace ConnectionHistory {

struct Session {
    QDateTime start;
    qint64 seconds = 0;
    quint64 bytesReceived = 0;
    quint64 bytesSent = 0;
    bool roaming = false; // carried while roaming (not known for sessions logged before the mark)
    bool stalled = false; // ended because it passed no data any more
};

struct Summary {
    bool statisticsRead = false;
    QString problem; // why the statistics file could not be used; empty when it was
    QString since; // LogStartTime as written
    int successful = 0;
    int failed = 0;
    double hours = 0; // Duration
    double downMegabytes = 0; // DownVolume
    double upMegabytes = 0; // UpVolume
    QList<Session> sessions; // oldest first, at most kMaxSessions
    int skippedLines = 0; // lines of the session log read that are not sessions
    QString sessionsProblem; // why the session log could not be read; empty when it was
};

constexpr int kMaxSessions = 200;

Summary read(const QString& statisticsPath, const QString& sessionsPath);
// Parses the statistics file's text; problem set when it is not one.
Summary parseStatistics(const QByteArray& xml);

} // namespace ConnectionHistory

#endif // CONNECTIONHISTORY_H
