#ifndef SETTINGSDIALOGPLUGIN_H
#define SETTINGSDIALOGPLUGIN_H

#include <QObject>
#include <functional>

#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

// The settings dialog plug-in: other plug-ins ask it to open the host's settings dialog on
// a page ("NetConnectPlugin", "WLANPlugin"); the frame supplies how. GUI thread.
class SettingsDialogPlugin : public QObject, public ISettingUIProfile, public INotify {
    Q_OBJECT
    Q_INTERFACES(ISettingUIProfile INotify)
public:
    using Opener = std::function<void(const QString& page)>;
    explicit SettingsDialogPlugin(Opener opener, QObject* parent = nullptr);

    void ShowSettingPage(const QString& page) override;
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

private:
    Opener m_opener;
};

#endif // SETTINGSDIALOGPLUGIN_H
