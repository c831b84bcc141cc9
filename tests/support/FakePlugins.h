#ifndef FAKEPLUGINS_H
#define FAKEPLUGINS_H

// Recording stand-ins for the main frame's other plug-ins. Each is registered in the real
// container by HostFixture under its CLSID. Setters and recorded data are guarded by a mutex,
// since the dial-up logic asks some of them from its worker threads.

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRect>
#include <QScopedPointer>
#include <QStringList>
#include <QWaitCondition>
#include <QWidget>

#include "DialupTypes.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

struct NotifyCall {
    unsigned int code = 0;
    unsigned int wParam = 0;
    unsigned int lParam = 0;
    bool operator==(const NotifyCall& other) const
    {
        return code == other.code && wParam == other.wParam && lParam == other.lParam;
    }
};

// Records every notification the host delivers to it.
class FakeNotifyPlugin : public QObject, public INotify {
    Q_OBJECT
    Q_INTERFACES(INotify)
public:
    explicit FakeNotifyPlugin(QObject* parent = nullptr);
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

    QList<NotifyCall> notifications() const;
    QList<NotifyCall> notifications(unsigned int code) const;
    int notificationCount(unsigned int code) const;
    void clearNotifications();

signals:
    void notified(unsigned int code, unsigned int wParam, unsigned int lParam);

protected:
    mutable QMutex m_mutex;

private:
    QList<NotifyCall> m_notifications;
};

class FakeMainFrame : public FakeNotifyPlugin, public IMainFrameUIService {
    Q_OBJECT
    Q_INTERFACES(IMainFrameUIService)
public:
    explicit FakeMainFrame(QObject* parent = nullptr);
    ~FakeMainFrame() override;
    // The fake's own top-level window (never shown unless a test shows it).
    QWidget* GetMainWindow() override;
    // The same window, without counting a request.
    QWidget* window() const;
    int mainWindowRequests() const;

private:
    QScopedPointer<QWidget> m_window;
    int m_iRequests = 0;
};

class FakeStatusBar : public FakeNotifyPlugin, public IStatusBarUI {
    Q_OBJECT
    Q_INTERFACES(IStatusBarUI)
public:
    explicit FakeStatusBar(QObject* parent = nullptr);
    bool IsShowBeforeConnectingEnabled() override;
    int GetSignalLevel() override;
    bool IsRoaming() override;

    void setSignalLevel(int level); // default 5
    void setRoaming(bool roaming); // default false
    void setAskBeforeConnecting(bool ask); // default false

private:
    int m_iSignalLevel = 5;
    bool m_bRoaming = false;
    bool m_bAskBeforeConnecting = false;
};

class FakeDeviceMgr : public QObject, public IDeviceMgr {
    Q_OBJECT
    Q_INTERFACES(IDeviceMgr)
public:
    explicit FakeDeviceMgr(QObject* parent = nullptr);
    bool IsDeviceAvailable() override;
    bool IsValidSim() override;

    void setDeviceAvailable(bool available); // default true
    void setValidSim(bool valid); // default true

private:
    mutable QMutex m_mutex;
    bool m_bDeviceAvailable = true;
    bool m_bValidSim = true;
};

// In-memory profile store. Calls are recorded as "Operation(name)"; passwords never appear.
class FakeNetConnectSetting : public QObject, public INetConnectSetting {
    Q_OBJECT
    Q_INTERFACES(INetConnectSetting)
public:
    enum Operation {
        OpGetProfileList,
        OpGetProfile,
        OpSaveProfile,
        OpGetDefaultProfile,
        OpSetDefaultProfile
    };

    explicit FakeNetConnectSetting(QObject* parent = nullptr);
    int GetProfileList(QList<QString>* names) override;
    int GetProfile(const QString& name, DialupProfile* profile) override;
    int SaveProfile(DialupProfile profile) override;
    int GetDefaultProfile(QString* name) override;
    int SetDefaultProfile(const QString& name) override;
    UserPrompt GetUserPrompt() override;

    // Adds or replaces by strProfileName; new names go to the end of the list.
    void addProfile(const DialupProfile& profile);
    void removeProfile(const QString& name);
    void clearProfiles();
    QList<DialupProfile> profiles() const;
    bool hasProfile(const QString& name) const;
    DialupProfile profile(const QString& name) const;
    void setDefaultProfileName(const QString& name);
    QString defaultProfileName() const;
    // Default: enable "true", default "true" (the profile's own prompt field decides).
    void setUserPrompt(const UserPrompt& prompt);
    // Result an operation answers instead of working (0: work normally).
    void setResult(Operation op, int code);
    // While held, GetProfile records its call and then waits until released.
    void holdGetProfile(bool hold);

    QStringList calls() const;
    int callCount(Operation op) const;
    QList<DialupProfile> savedProfiles() const;
    void clearCalls();

    // A profile with the given name, dial number and APN; the other fields empty or "false".
    static DialupProfile makeProfile(
        const QString& name, const QString& number = QStringLiteral("*99#"), const QString& apn = QString());

private:
    int indexOfLocked(const QString& name) const;
    void recordLocked(Operation op, const QString& call);

    mutable QMutex m_mutex;
    QList<DialupProfile> m_profiles;
    QString m_strDefault;
    UserPrompt m_prompt;
    QMap<int, int> m_results;
    QMap<int, int> m_counts;
    QStringList m_calls;
    QList<DialupProfile> m_saved;
    bool m_bHoldGetProfile = false;
    QWaitCondition m_getProfileReleased;
};

class FakeMms : public FakeNotifyPlugin, public IMMSUIPlugin {
    Q_OBJECT
    Q_INTERFACES(IMMSUIPlugin)
public:
    explicit FakeMms(QObject* parent = nullptr);
};

class FakeWlan : public FakeNotifyPlugin, public IWLANUIPlugin {
    Q_OBJECT
    Q_INTERFACES(IWLANUIPlugin)
public:
    explicit FakeWlan(QObject* parent = nullptr);
    void SetConnectMode(int mode) override;
    void GetConnectMode(WLAN_MODE* mode) override;
    bool ConnectNetwork(QString name) override;
    bool DisconnectNetwork() override;
    bool CancelConnect() override;
    void GetRememberNetwork(QList<CanConnectionNetwork>& networks) override;
    bool IsConnected() override;
    bool GetCurrentConnectInfo(QString& name, int& signalLevel, int& extra) override;
    bool GetDefaultNetwork(QString* name) override;
    bool Get3GCurProfile(QString& profile, int& index) override;

    void setMode(WLAN_MODE mode); // default manual
    WLAN_MODE mode() const;
    void setNetworks(const QList<CanConnectionNetwork>& networks);
    void setConnected(bool connected);
    // GetCurrentConnectInfo answers these and result (default: false, nothing set).
    void setCurrentInfo(const QString& name, int signalLevel, int extra, bool result = true);
    void setDefaultNetwork(const QString& name); // GetDefaultNetwork: true when not empty
    void set3GProfile(const QString& profile, int index); // Get3GCurProfile: true when not empty
    // Answers of ConnectNetwork, DisconnectNetwork, CancelConnect (default true).
    void setActionResult(bool result);

    // "SetConnectMode(1)", "ConnectNetwork(name)", "DisconnectNetwork", "CancelConnect", ...
    QStringList calls() const;
    int callCount(const QString& operation) const;
    void clearCalls();

private:
    void record(const QString& call);

    WLAN_MODE m_enMode = WLAN_MODE_MANUAL;
    QList<CanConnectionNetwork> m_networks;
    bool m_bConnected = false;
    QString m_strCurrentName;
    int m_iCurrentSignal = 0;
    int m_iCurrentExtra = 0;
    bool m_bCurrentResult = false;
    QString m_strDefaultNetwork;
    QString m_str3GProfile;
    int m_i3GIndex = 0;
    bool m_bActionResult = true;
    QStringList m_calls;
};

class FakeCall : public QObject, public ICallUIPlugin {
    Q_OBJECT
    Q_INTERFACES(ICallUIPlugin)
public:
    explicit FakeCall(QObject* parent = nullptr);
    bool ReleaseModem() override;
    void setReleaseModem(bool released); // default true
    int releaseModemCount() const;

private:
    mutable QMutex m_mutex;
    bool m_bRelease = true;
    int m_iCount = 0;
};

class FakeSettingDialog : public QObject, public ISettingUIProfile {
    Q_OBJECT
    Q_INTERFACES(ISettingUIProfile)
public:
    explicit FakeSettingDialog(QObject* parent = nullptr);
    void ShowSettingPage(const QString& page) override;
    QStringList pages() const;

private:
    mutable QMutex m_mutex;
    QStringList m_pages;
};

// The diagnosis tool: one object answering IUIPlugin and IErrorHandleUIService.
class FakeDiagnosis : public QObject, public IUIPlugin, public IErrorHandleUIService {
    Q_OBJECT
    Q_INTERFACES(IBasePlugin IUIPlugin IErrorHandleUIService)
public:
    struct ShowWindowCall {
        QWidget* parent = nullptr;
        QRect rect;
    };
    struct HandleErrorCall {
        int code = 0;
        QString message;
    };

    explicit FakeDiagnosis(QObject* parent = nullptr);

    void Release() override;
    int GetLastError() override;
    void OnDestroy() override;
    void UnSDKRegisterEvent() override;
    bool Init() override;
    int GetPluginType() override;
    QString GetCLSID() override;
    int GetVersion() override;
    QString GetPluginName() override;
    bool IsAllowRelease() override;
    bool QueryInterface(int id, QObject** out) override;
    int ShowWindow(QWidget* parent, QRect& rect) override;
    int DoModal() override;
    int Hide() override;
    int FitSize(QRect& rect) override;
    bool IsReady() override;
    bool ChangeLang(const QString& lang) override;
    bool HandleError(int code, const QString& message) override;

    void setHandleErrorResult(bool taken); // default true
    QList<ShowWindowCall> showWindowCalls() const;
    QList<HandleErrorCall> handleErrorCalls() const;

private:
    mutable QMutex m_mutex;
    bool m_bTaken = true;
    QList<ShowWindowCall> m_showCalls;
    QList<HandleErrorCall> m_errorCalls;
};

#endif // FAKEPLUGINS_H
