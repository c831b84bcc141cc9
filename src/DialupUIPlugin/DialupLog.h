#ifndef DIALUPLOG_H
#define DIALUPLOG_H

#include <QDebug>
#include <QLoggingCategory>
#include <QString>

// One place builds the common log prefix "hh:mm:ss:zzz: ../../src/DialupUIPlugin/<file>: <function>: ".
// Filter with QT_LOGGING_RULES, e.g. "dialup.logic.debug=false". Never log a password.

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

// DLOG(lcLogic) << "message";  → "14:02:11:123: ../../src/DialupUIPlugin/DialupUILogic.cpp: Init: message"
#define DLOG(category)                                                                                       \
    for (bool _dlog_once = category().isDebugEnabled(); _dlog_once; _dlog_once = false)                      \
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, category().categoryName()).debug().noquote().nospace()   \
        << DialupLog::prefix(__FILE__, __func__)
#define DWARN(category)                                                                                      \
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, category().categoryName()).warning().noquote().nospace() \
        << DialupLog::prefix(__FILE__, __func__)

#endif // DIALUPLOG_H
