#ifndef SIBLINGINTERFACES_H
#define SIBLINGINTERFACES_H

#include <QList>
#include <QString>
#include <QtPlugin>

#include "DialupTypes.h"

class QWidget;

// Interfaces of the main frame's other plug-ins, as the dial-up plug-in uses them.
// Each is reached through the plug-in container and narrowed with qt_metacast.

class IMainFrameUIService {
public:
    virtual ~IMainFrameUIService() { }
    // The main window, parent of every dialog. GUI thread.
    virtual QWidget* GetMainWindow() = 0;
};

class INotifyService {
public:
    virtual ~INotifyService() { }
    // Delivers one notification to the plug-in registered under clsid, on the GUI thread,
    // in the order sent. Callable from any thread; returns at once.
    virtual int SendNotify(const QString& clsid, unsigned int code, unsigned int wParam, unsigned int lParam)
        = 0;
    // Delivers one notification to every plug-in that answers INotify. Any thread.
    virtual int BroadcastNotify(unsigned int code, unsigned int wParam, unsigned int lParam) = 0;
};

class IStatusBarUI {
public:
    virtual ~IStatusBarUI() { }
    // The user's option "ask before connecting while roaming".
    virtual bool IsShowBeforeConnectingEnabled() = 0;
    virtual int GetSignalLevel() = 0;
    virtual bool IsRoaming() = 0;
};

class IDeviceMgr {
public:
    virtual ~IDeviceMgr() { }
    virtual bool IsDeviceAvailable() = 0;
    virtual bool IsValidSim() = 0;
};

// The dial-up profile store. Every int result is 0 on success. May be called from the
// dial-up plug-in's connect worker thread (GetProfile).
class INetConnectSetting {
public:
    virtual ~INetConnectSetting() { }
    virtual int GetProfileList(QList<QString>* names) = 0;
    virtual int GetProfile(const QString& name, DialupProfile* profile) = 0;
    virtual int SaveProfile(DialupProfile profile) = 0;
    virtual int GetDefaultProfile(QString* name) = 0;
    virtual int SetDefaultProfile(const QString& name) = 0;
    virtual UserPrompt GetUserPrompt() = 0;
};

// The MMS plug-in; the dial-up plug-in only sends it notifications.
class IMMSUIPlugin {
public:
    virtual ~IMMSUIPlugin() { }
};

class IWLANUIPlugin {
public:
    virtual ~IWLANUIPlugin() { }
    virtual void SetConnectMode(int mode) = 0;
    virtual void GetConnectMode(WLAN_MODE* mode) = 0;
    virtual bool ConnectNetwork(QString name) = 0;
    virtual bool DisconnectNetwork() = 0;
    virtual bool CancelConnect() = 0;
    virtual void GetRememberNetwork(QList<CanConnectionNetwork>& networks) = 0;
    virtual bool IsConnected() = 0;
    virtual bool GetCurrentConnectInfo(QString& name, int& signalLevel, int& extra) = 0;
    virtual bool GetDefaultNetwork(QString* name) = 0;
    // The 3G profile the Wi-Fi plug-in chose for its automatic mode.
    virtual bool Get3GCurProfile(QString& profile, int& index) = 0;
};

class ICallUIPlugin {
public:
    virtual ~ICallUIPlugin() { }
    // True when the modem is free for data (no voice call holds it).
    virtual bool ReleaseModem() = 0;
};

class ISettingUIProfile {
public:
    virtual ~ISettingUIProfile() { }
    // Opens the host's settings dialog on page ("WLANPlugin", "NetConnectPlugin").
    virtual void ShowSettingPage(const QString& page) = 0;
};

class IErrorHandleUIService {
public:
    virtual ~IErrorHandleUIService() { }
    // True when the diagnosis tool takes the error.
    virtual bool HandleError(int code, const QString& message) = 0;
};

// The host's data allowance, where it keeps one (an optional sibling). Asked on the GUI thread
// before a connect the user starts: false when the allowance is used up and the user chose not
// to connect past it; the host asks the question itself, in a modal box.
class IDataAllowance {
public:
    virtual ~IDataAllowance() { }
    virtual bool ConfirmConnect() = 0;
};

Q_DECLARE_INTERFACE(IMainFrameUIService, "com.arvendt.linkhaven.plugin.IMainFrameUIService")
Q_DECLARE_INTERFACE(INotifyService, "com.arvendt.linkhaven.plugin.INotifyService")
Q_DECLARE_INTERFACE(IStatusBarUI, "com.arvendt.linkhaven.plugin.IStatusBarUI")
Q_DECLARE_INTERFACE(IDeviceMgr, "com.arvendt.linkhaven.plugin.IDeviceMgr")
Q_DECLARE_INTERFACE(INetConnectSetting, "com.arvendt.linkhaven.plugin.INetConnectSetting")
Q_DECLARE_INTERFACE(IMMSUIPlugin, "com.arvendt.linkhaven.plugin.IMMSUIPlugin")
Q_DECLARE_INTERFACE(IWLANUIPlugin, "com.arvendt.linkhaven.plugin.IWLANUIPlugin")
Q_DECLARE_INTERFACE(ICallUIPlugin, "com.arvendt.linkhaven.plugin.ICallUIPlugin")
Q_DECLARE_INTERFACE(ISettingUIProfile, "com.arvendt.linkhaven.plugin.ISettingUIProfile")
Q_DECLARE_INTERFACE(IErrorHandleUIService, "com.arvendt.linkhaven.plugin.IErrorHandleUIService")
Q_DECLARE_INTERFACE(IDataAllowance, "com.arvendt.linkhaven.plugin.IDataAllowance")

#define IMainFrameUIService_iid "com.arvendt.linkhaven.plugin.IMainFrameUIService"
#define INotifyService_iid "com.arvendt.linkhaven.plugin.INotifyService"
#define IStatusBarUI_iid "com.arvendt.linkhaven.plugin.IStatusBarUI"
#define IDeviceMgr_iid "com.arvendt.linkhaven.plugin.IDeviceMgr"
#define INetConnectSetting_iid "com.arvendt.linkhaven.plugin.INetConnectSetting"
#define IMMSUIPlugin_iid "com.arvendt.linkhaven.plugin.IMMSUIPlugin"
#define IWLANUIPlugin_iid "com.arvendt.linkhaven.plugin.IWLANUIPlugin"
#define ICallUIPlugin_iid "com.arvendt.linkhaven.plugin.ICallUIPlugin"
#define ISettingUIProfile_iid "com.arvendt.linkhaven.plugin.ISettingUIProfile"
#define IErrorHandleUIService_iid "com.arvendt.linkhaven.plugin.IErrorHandleUIService"
#define IDataAllowance_iid "com.arvendt.linkhaven.plugin.IDataAllowance"

#endif // SIBLINGINTERFACES_H
