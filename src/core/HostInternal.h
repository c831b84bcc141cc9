#ifndef HOSTINTERNAL_H
#define HOSTINTERNAL_H

// State shared by the core library's own files; not part of any public interface.

#include <QList>
#include <QLoggingCategory>
#include <QString>

#include "HostApi.h"

class QObject;
class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcHost)

namespace HostInternal {

bool isRegistered(const QString& clsid);
// CLSIDs in registration order, for broadcasts.
QList<QString> registeredClsids();

QString settingsFile();
QString pluginLibraryPath();
QWidget* mainWindow();
bool miniMode();
bool shuttingDown();
// Copies the installed responder into *out; false when there is none.
bool messageResponder(HostApi::MessageResponder* out);
void addThreadCount(const QString& file, int delta);
void resetContainer();

} // namespace HostInternal

#endif // HOSTINTERNAL_H
