#ifndef SESSIONLOG_H
#define SESSIONLOG_H

#include <QByteArray>
#include <QList>
#include <QString>

#include "ConnectionHistory.h"

// The frame's log of ended sessions, one text line each, shared by every frame on the same
// data folder. A line is appended under the log's lock (QLockFile PATH.lock) and nothing that
// is there is ever rewritten; a log past kRotateBytes moves whole to PATH.1 (replacing the
// one before) and a new one starts. It is a file of ours (HostFiles): never written through a
// link out of its folder, never anything but our regular file. Any thread but the GUI's for
// append(); newest() reads from the end, so its cost follows what it returns, not the size.
namespace SessionLog {

constexpr qint64 kRotateBytes = 256 * 1024;
// Another frame's append takes milliseconds; a lock held longer than this is a hung frame.
constexpr int kLockWaitMs = 10000;
// newest() reads at most this much of the two files, however little of it parses.
constexpr qint64 kMaxScanBytes = 16 * 1024 * 1024;

QByteArray lineOf(const ConnectionHistory::Session& session);
bool parseLine(const QByteArray& line, ConnectionHistory::Session* session);

// Appends session's line; false with why (in words) when the log cannot be used.
bool append(const QString& path, const ConnectionHistory::Session& session, QString* why);
// Appends the sessions' lines in order, under one lock and one sync: a line that flaps between
// up and down ends sessions faster than a disk syncs.
bool append(const QString& path, const QList<ConnectionHistory::Session>& sessions, QString* why);

struct Newest {
    QList<ConnectionHistory::Session> sessions; // oldest first
    int skipped = 0; // lines read that are not sessions
    QString problem; // why a file of the log could not be read; empty when both could
};

// Up to wanted sessions, the newest of PATH and then PATH.1.
Newest newest(const QString& path, int wanted);

} // namespace SessionLog

#endif // SESSIONLOG_H
