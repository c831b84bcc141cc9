#include "DialupLog.h"

#include <QDateTime>
#include <QTime>

#include <atomic>

Q_LOGGING_CATEGORY(lcPlugin, "dialup.plugin")
Q_LOGGING_CATEGORY(lcController, "dialup.controller")
Q_LOGGING_CATEGORY(lcLogic, "dialup.logic")
Q_LOGGING_CATEGORY(lcPanel, "dialup.panel")
Q_LOGGING_CATEGORY(lcDialog, "dialup.dialog")
Q_LOGGING_CATEGORY(lcConfig, "dialup.config")
Q_LOGGING_CATEGORY(lcSettings, "dialup.settings")

namespace DialupLog {

QString sourcePath(const char* path)
{
    const QString full = QString::fromUtf8(path);
    const int slash = full.lastIndexOf(QLatin1Char('/'));
    return QStringLiteral("../../src/DialupUIPlugin/") + full.mid(slash + 1);
}

QString timeStamp()
{
    // QTime::currentTime() asks the C library for the local time zone on every call, which
    // costs more than the rest of a log line. The UTC offset is read once a minute instead.
    static std::atomic<qint64> minuteCached { -1 };
    static std::atomic<qint64> offsetMs { 0 };
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = utcMs / 60000;
    if (minute != minuteCached.load(std::memory_order_relaxed)) {
        offsetMs.store(
            qint64(QDateTime::currentDateTime().offsetFromUtc()) * 1000, std::memory_order_relaxed);
        minuteCached.store(minute, std::memory_order_relaxed);
    }
    const qint64 msOfDay
        = ((utcMs + offsetMs.load(std::memory_order_relaxed)) % 86400000 + 86400000) % 86400000;
    return QTime::fromMSecsSinceStartOfDay(int(msOfDay)).toString(QStringLiteral("hh:mm:ss:zzz"));
}

QString prefix(const char* path, const char* function)
{
    return timeStamp() + QStringLiteral(": ") + sourcePath(path) + QStringLiteral(": ")
        + QString::fromUtf8(function) + QStringLiteral(": ");
}

} // namespace DialupLog
