#ifndef PLUGININTERFACES_H
#define PLUGININTERFACES_H

#include <QObject>
#include <QRect>
#include <QString>
#include <QtPlugin>

class QWidget;

// The host's plug-in interfaces. Abstract classes without data; the slot order of each
// is part of the host's binary contract and must not change.

class IBaseInterface {
public:
    virtual ~IBaseInterface() { }
    virtual void Release() = 0;
    virtual int GetLastError() = 0;
};

class IDestroyEvent {
public:
    virtual ~IDestroyEvent() { }
    // Last call of the host: release everything. GUI thread.
    virtual void OnDestroy() = 0;
    // The host shuts the device SDK down: drop every SDK registration. GUI thread.
    virtual void UnSDKRegisterEvent() = 0;
};

class IBasePlugin : public IBaseInterface, public IDestroyEvent {
public:
    virtual ~IBasePlugin() { }
    // Called once after the plug-in object is created; false when the plug-in cannot work.
    virtual bool Init() = 0;
    virtual int GetPluginType() = 0;
    virtual QString GetCLSID() = 0;
    virtual int GetVersion() = 0;
    virtual QString GetPluginName() = 0;
    virtual bool IsAllowRelease() = 0;
    // Hands out a further interface by type number; true and *out set, or false and *out untouched.
    virtual bool QueryInterface(int id, QObject** out) = 0;
};

class IUIPlugin : public IBasePlugin {
public:
    virtual ~IUIPlugin() { }
    // Shows the plug-in's area inside parent at rect. GUI thread.
    virtual int ShowWindow(QWidget* parent, QRect& rect) = 0;
    virtual int DoModal() = 0;
    virtual int Hide() = 0;
    // The host's layout changed: the plug-in's area is now rect.
    virtual int FitSize(QRect& rect) = 0;
    virtual bool IsReady() = 0;
    virtual bool ChangeLang(const QString& lang) = 0;
};

class INotify {
public:
    virtual ~INotify() { }
    // One notification from the host or another plug-in; always delivered on the GUI thread.
    virtual int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) = 0;
};

class ISettingUIPlugin {
public:
    virtual ~ISettingUIPlugin() { }
    // The settings dialog's OK: save the page's values. GUI thread.
    virtual bool OnClickSettingOkButton() = 0;
    // The settings dialog's Cancel: return to the last saved values.
    virtual bool OnClickSettingCancelButton() = 0;
    // Show the page inside parent at rect.
    virtual bool ShowSettingDialog(QWidget* parent, QRect& rect) = 0;
    // The page's name in the settings dialog's list.
    virtual QString GetModuleName() = 0;
    virtual bool HideSetting() = 0;
    virtual bool IsActiveSetting() = 0;
};

// The host's plug-in container. Safe to call from any thread.
class IPluginContainer {
public:
    virtual ~IPluginContainer() { }
    // The plug-in registered under clsid, or null. The type number does not tell plug-ins apart.
    virtual QObject* QueryPlugin(const QString& clsid, int type) = 0;
};

#define IBasePlugin_iid "com.arvendt.linkhaven.plugin.IBasePlugin"
#define IUIPlugin_iid "com.arvendt.linkhaven.plugin.IUIPlugin"
#define INotify_iid "com.arvendt.linkhaven.plugin.INotify"
#define ISettingUIPlugin_iid "com.arvendt.linkhaven.plugin.ISettingUIPlugin"

Q_DECLARE_INTERFACE(IBasePlugin, "com.arvendt.linkhaven.plugin.IBasePlugin")
Q_DECLARE_INTERFACE(IUIPlugin, "com.arvendt.linkhaven.plugin.IUIPlugin")
Q_DECLARE_INTERFACE(INotify, "com.arvendt.linkhaven.plugin.INotify")
Q_DECLARE_INTERFACE(ISettingUIPlugin, "com.arvendt.linkhaven.plugin.ISettingUIPlugin")

#endif // PLUGININTERFACES_H
