#ifndef CONNECTIONHISTORY_H
#define CONNECTIONHISTORY_H

#include <QDateTime>
#include <QList>
#include <QString>

// What the frame knows of past connections: the plug-in's statistics file (counts, total
// duration and volume, since when) and the frame's own log of sessions (one line per
// connection that ended: start, seconds, bytes down and up). The statistics file is
// writable by anyone, so both are read bounded in size and depth, and only when they are
// regular files. Any thread.
namespace ConnectionHistory {

struct Session {
    QDateTime start;
    qint64 seconds = 0;
    quint64 bytesReceived = 0;
    quint64 bytesSent = 0;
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
};

constexpr int kMaxSessions = 200;

Summary read(const QString& statisticsPath, const QString& sessionsPath);
// Parses the statistics file's text; problem set when it is not one.
Summary parseStatistics(const QByteArray& xml);
QList<Session> parseSessions(const QByteArray& text);
// Adds a session to the log, keeping the newest kMaxSessions; false when it cannot be written.
bool appendSession(const QString& sessionsPath, const Session& session);

} // namespace ConnectionHistory

#endif // CONNECTIONHISTORY_H
