#ifndef DIALUPLOG_H
#define DIALUPLOG_H

#include <QDebug>
#include <QLoggingCategory>
#include <QString>

// One place builds the common log prefix "hh:mm:ss:zzz: ../../src/DialupUIPlugin/<file>: <function>: ".
// Filter with QT_LOGGING_RULES, e.g. "dialup.logic.debug=false" (warnings: ".warning"). Never
// log a password.

Q_DECLARE_LOGGING_CATEGORY(lcPlugin)
Q_DECLARE_LOGGING_CATEGORY(lcController)
Q_DECLARE_LOGGING_CATEGORY(lcLogic)
Q_DECLARE_LOGGING_CATEGORY(lcPanel)
Q_DECLARE_LOGGING_CATEGORY(lcDialog)
Q_DECLARE_LOGGING_CATEGORY(lcConfig)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

namespace DialupLog {
// "../../src/DialupUIPlugin/" + the file name of path.
QString sourcePath(const char* path);
QString timeStamp();
// time: source: function:
QString prefix(const char* path, const char* function);
} // namespace DialupLog

// A class whose source is split over several files logs under the class's own file name: such
// a file defines DIALUP_LOG_FILE (e.g. "DialupUILogic.cpp") before its first include.
#ifndef DIALUP_LOG_FILE
#define DIALUP_LOG_FILE __FILE__
#endif

#define DIALUP_LOGGER(category, function)                                                                    \
    QMessageLogger(__FILE__, __LINE__, function, category().categoryName())

// DLOG(lcLogic) << "message";  → "14:02:11:123: ../../src/DialupUIPlugin/DialupUILogic.cpp: Init: message"
// Tracing and decisions. A failure (missing collaborator, refused call, bad input) is a DWARN.
#define DLOG(category) DIALUP_DEBUG(category, Q_FUNC_INFO, __func__)
#define DWARN(category) DIALUP_WARN(category, Q_FUNC_INFO, __func__)
// A helper that logs on behalf of an operation writes in that operation's name.
#define DLOG_FOR(category, function) DIALUP_DEBUG(category, function, function)
#define DWARN_FOR(category, function) DIALUP_WARN(category, function, function)

#define DIALUP_DEBUG(category, contextFunction, function)                                                    \
    for (bool _dlog_once = category().isDebugEnabled(); _dlog_once; _dlog_once = false)                      \
    DIALUP_LOGGER(category, contextFunction).debug().noquote().nospace()                                     \
        << DialupLog::prefix(DIALUP_LOG_FILE, function)
#define DIALUP_WARN(category, contextFunction, function)                                                     \
    for (bool _dwarn_once = category().isWarningEnabled(); _dwarn_once; _dwarn_once = false)                 \
    DIALUP_LOGGER(category, contextFunction).warning().noquote().nospace()                                   \
        << DialupLog::prefix(DIALUP_LOG_FILE, function)

// A few lines carry file and function only, without the time stamp: "<source> : <function> ".
#define DIALUP_SHORT_LOG(category, level)                                                                    \
    DIALUP_LOGGER(category, Q_FUNC_INFO).level().noquote().nospace()                                         \
        << DialupLog::sourcePath(DIALUP_LOG_FILE) << " : " << __func__ << " "
#define DLOG_SHORT(category)                                                                                 \
    for (bool _dlog_once = category().isDebugEnabled(); _dlog_once; _dlog_once = false)                      \
    DIALUP_SHORT_LOG(category, debug)
#define DWARN_SHORT(category)                                                                                \
    for (bool _dwarn_once = category().isWarningEnabled(); _dwarn_once; _dwarn_once = false)                 \
    DIALUP_SHORT_LOG(category, warning)

#endif // DIALUPLOG_H
