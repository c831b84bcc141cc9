#ifndef PANELLOG_H
#define PANELLOG_H

#include "DialupLog.h"

#include <QString>

namespace PanelLog {

// "Arg is NULL: time: source: function line".
inline QString argNullLine(const char* file, const char* function, int line)
{
    return QStringLiteral("Arg is NULL: %1: %2: %3 %4")
        .arg(DialupLog::timeStamp(), DialupLog::sourcePath(file), QString::fromLatin1(function))
        .arg(line);
}

} // namespace PanelLog

// A panel operation found a widget it needs missing (before Init, after OnDestroy or after a
// failed Init) and does nothing: a warning, since the caller's request is dropped.
#define PANEL_ARG_NULL_AT(function, line)                                                                    \
    qCWarning(lcPanel).noquote() << PanelLog::argNullLine(DIALUP_LOG_FILE, function, line)
#define PANEL_ARG_NULL() PANEL_ARG_NULL_AT(__func__, __LINE__)

#endif // PANELLOG_H
