#include "DialupLog.h"

#include <QTime>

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
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz"));
}

QString prefix(const char* path, const char* function)
{
    return timeStamp() + QStringLiteral(": ") + sourcePath(path) + QStringLiteral(": ")
        + QString::fromUtf8(function) + QStringLiteral(": ");
}

} // namespace DialupLog
