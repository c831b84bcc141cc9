#include "DialupLog.h"

#include <QDateTime>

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
    // "hh:mm:ss:zzz" by hand: QTime::toString goes through the locale's calendar formatter,
    // which cost more than the rest of a line again.
    const int fields[] = { int(msOfDay / 3600000), int(msOfDay / 60000 % 60), int(msOfDay / 1000 % 60) };
    QChar text[12];
    for (int i = 0; i < 3; ++i) {
        text[i * 3] = QLatin1Char(char('0' + fields[i] / 10));
        text[i * 3 + 1] = QLatin1Char(char('0' + fields[i] % 10));
        text[i * 3 + 2] = QLatin1Char(':');
    }
    const int ms = int(msOfDay % 1000);
    text[9] = QLatin1Char(char('0' + ms / 100));
    text[10] = QLatin1Char(char('0' + ms / 10 % 10));
    text[11] = QLatin1Char(char('0' + ms % 10));
    return QString(text, 12);
}

QString prefix(const char* path, const char* function)
{
    return timeStamp() + QStringLiteral(": ") + sourcePath(path) + QStringLiteral(": ")
        + QString::fromUtf8(function) + QStringLiteral(": ");
}

} // namespace DialupLog
