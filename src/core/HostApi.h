#ifndef HOSTAPI_H
#define HOSTAPI_H

// The host side of the core library: what a main frame (or a test playing one) sets up
// before it loads plug-ins. Never included by the dial-up plug-in.

#include <QMessageBox>
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace HostApi {

// Plug-in container. Lookups are by CLSID; thread-safe.
void registerPlugin(const QString& clsid, QObject* plugin, int type = 0);
void unregisterPlugin(const QString& clsid);
void clearPlugins();
QObject* plugin(const QString& clsid);
// false: Startup::GetPluginContainer() answers null (a host without container).
void setContainerEnabled(bool enabled);

// Settings store: an INI file (group/key, text values). A file that HostFiles::problem()
// refuses (a link out of its folder, a FIFO, another user's, larger than kMaxSettingsBytes) is
// neither read nor written: reads answer empty, writes are dropped with a warning.
constexpr qint64 kMaxSettingsBytes = 1024 * 1024;
void setSettingsFile(const QString& path);
QString settingsFile();

void setPluginLibraryPath(const QString& path);
void setMainWindow(QWidget* window);
void setMiniMode(bool mini);
void setShuttingDown(bool shuttingDown);

// Everything CommonUtils::ShowMessage was given.
struct MessageBoxRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QString button1;
    QString button2;
    QString button3;
    bool modal = false;
    Qt::WindowFlags flags;
    bool dialogRequested = false;
    QString extra;
    bool lastFlag = false;
};
// A responder answers message boxes instead of showing them (tests, scripted runs).
using MessageResponder = std::function<int(const MessageBoxRequest&)>;
void setMessageResponder(MessageResponder responder);
void clearMessageResponder();

// Live worker threads counted by CommonUtils::ThreadCountInc/Dec.
int threadCount(const QString& file);
int totalThreadCount();

// Resets everything above to a host without plug-ins, settings or responder.
void reset();

} // namespace HostApi

#endif // HOSTAPI_H
