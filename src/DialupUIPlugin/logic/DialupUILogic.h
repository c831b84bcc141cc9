#ifndef DIALUPUILOGIC_H
#define DIALUPUILOGIC_H

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>
#include <atomic>

#include "DialupSynchroniseThread.h"
#include "DialupTypes.h"
#include "DialupUIConfig.h"
#include "UtpsSdk.h"

class DialupCancelThread;
class DialupConfigParse;
class INotifyService;
class INetConnectSetting;
class IDeviceMgr;
class IStatusBarUI;
class IMMSUIPlugin;
class IWLANUIPlugin;
class ICallUIPlugin;

// The home-page configuration: a copy of the configuration parser's home-page fields.
struct ConnectHomePageConfig {
    QString strTimeWait; // "timewait" text
    QString strShowHomePage; // filled from the host setting "ShowHomePage"/"enable"
    QString strDefault; // default home page
    QString strIMSIEnable; // "enable" of "IMSIHomePage"
    QString strAPNEnable; // "enable" of "APNHomePage"
    QHash<QString, QString> hashIMSIHomePage; // IMSI fragment -> page
    QHash<QString, QString> hashAPNHomePage; // APN -> page
};

// The single object that talks to the device SDK and to the sibling plug-ins.
//
// Lives in the GUI thread and every operation is called there, except the SDK callback
// (any thread) and GetProfileToConnect (the connect worker). Sibling plug-ins are looked up
// afresh at every use. Ask Instance() at every use: it answers null after Destroy().
// The profile, policy, device and sibling queries keep no state: they are static, so a
// caller that holds no instance (a worker, a rule) needs none.
class DialupUILogic : public QObject {
    Q_OBJECT
    friend class DialupSynchroniseThread;

public:
    // Connection state (_UTPS_EN_CONNECT_STATE) and type (_UTPS_EN_CONNECT_TYPE) as the
    // logic last learned them. Written by the GUI thread and the SDK callback; read them
    // directly from any thread: pLogic->m_enConnectState.load() (or compare the atomic
    // with a state constant).
    std::atomic<int> m_enConnectState { CONNECT_STATE_DISCONNECTED };
    std::atomic<int> m_enConnectType { CONNECT_TYPE_NONE };

    // The single object, created on first use; null for good once Destroy() has run.
    static DialupUILogic* Instance();
    // OnDestroy(), delete the object, and refuse to create another for the rest of the process.
    static void Destroy();

    // Creates and starts the connect worker (if none), then registers the SDK callback.
    // false when the registration fails (the worker keeps running).
    bool Init();
    // Unregisters the callback and stops the workers. A worker still inside a blocking SDK
    // call after the 5 s wait is not deleted: it deletes itself when its run() ends.
    void OnDestroy();

    // UTPS_NetConnectSrv_RegisterNetConnectEvent(LogicCallBackMethod); true on 0.
    bool RegisterCallBacks();
    // UTPS_NetConnectSrv_UnRegisterNetConnectEvent; a failure is only logged. May run twice.
    void UnregisterCallback();
    // The SDK callback, on the SDK's thread. Stores the new state/type and emits
    // connectStatusChanged / connectionMsgUpdated (queued to GUI-thread receivers).
    // 0 for a null payload, else 1.
    static int LogicCallBackMethod(int event, void* payload);

    // Reads the SDK's connection list: the first dial-up or NDIS record gives state, type and
    // name (state and type 0 when there is none). 0 on success, 1 when the SDK fails.
    int QueryNetConnectStatus(_UTPS_EN_CONNECT_STATE& state, _UTPS_EN_CONNECT_TYPE& type, QString& name);
    // Polls the state: stores it only when idle and the poll finds a connection; always emits
    // connectStatusChanged (unless quitting) and broadcasts NTF_CONNECTSTATUS_UPDATED.
    void UpdateConnectionStatus();
    // State 1, 4, 7 or 8.
    bool IsConnected();
    // UTPS_NetConnectSrv_IsReady(type) returned 0.
    bool IsReady(_UTPS_EN_CONNECT_TYPE type);
    // Store the value unchanged; no signal, no notification.
    void SetConnectState(_UTPS_EN_CONNECT_STATE state);
    void SetConnectType(_UTPS_EN_CONNECT_TYPE type);

    // Code 2052 to the MMS plug-in (state, type), then broadcast 2050 (state, hide).
    void SendNotifyHideDlg(bool hide);
    // Notification 262 to the main frame with the two sizes.
    static void SetXFramMinSize(int width, int height);
    // NTF_PROFILES_UPDATED to the MMS plug-in when it is loaded.
    static void SendNotifyProfileChanged();

    // Sibling lookups, never cached; null when the container or the plug-in is missing.
    static INotifyService* GetNodifyInstance();
    static INetConnectSetting* GetNetConnectSetting();
    static IDeviceMgr* GetDeviceMgrUIPlugin();
    static IStatusBarUI* GetStatusBarUIPlugin();
    static IMMSUIPlugin* GetMmsPlugin();

    // Connect/disconnect requests (GUI thread). Connected (IsConnected): disconnect with
    // the current type; otherwise connect with GetDialMode(). Outcomes arrive as SDK events.
    void ConnectButtonClicked(QString profile);
    // Starts a connection: refused modem -> AbortConnection(3), no state change; else
    // announces state 3 and posts CONNECT_REQUEST.
    void caseDisconnected(QString profile, _UTPS_EN_CONNECT_TYPE type);
    // Ends a connection: announces state 4 and posts DISCONNECT_REQUEST.
    void caseConnected(QString profile, _UTPS_EN_CONNECT_TYPE type);
    // Starts the cancel worker and drops a connect request not yet taken.
    void CancelConnect();
    // Synchronous UTPS_NetConnectSrv_Disconnect on the calling thread; 0 success, 23 failure.
    int GlobalDisconnectCalled(QString profile);
    // NTF_DIALUP_ALREAD (reason, 0) to the Wi-Fi plug-in.
    static void AbortConnection(DIALUP_ALREAD reason);
    // Asks the call plug-in to free the modem: false without container, true without the
    // call plug-in, otherwise its answer.
    static bool ReleaseModem();

    // Profiles of the connection-settings plug-in.
    static bool GetDialupProfiles(QList<QString>* profiles);
    static bool GetDefaultProfile(QString* profile);
    // The plug-in's result; 0 when the plug-in is missing (nothing stored).
    static int SetDefaultProfile(QString profile);
    // The plug-in's result; 23 when the plug-in is missing.
    static int SaveDialUpProfile(DialupProfile profile);
    // Field 8 of the profile into apn; unchanged when the profile cannot be read.
    static void GetAPN(QString profile, QString& apn);
    // Fills the zeroed SDK record from the profile (connect worker's thread). 0 success,
    // 13 empty name / null record / no settings plug-in, 23 profile not readable.
    int GetProfileToConnect(QString profile, _UTPS_ST_DIALUPPROFILE* record);
    // Connect type for a new connection: 2 (NDIS) for dial mode 1, or mode 2 with the
    // "Connect"/"type" setting asking for NDIS; 0 otherwise and when the SDK fails.
    _UTPS_EN_CONNECT_TYPE GetDialMode();
    // "Connect"/"type" contains "NDIS" in any letter case.
    static bool IsConfigConnectTypeNDIS();

    // Device questions.
    static bool IsDeviceAvailable();
    // Device available, SIM status 1..254 and PIN status 8.
    static bool IsValidSim();
    // false only when the SDK answers with both RF-switch words 1.
    static bool IsRFSwitchEnabled();
    // ASCII IMSI; a null string when the SDK fails.
    static QString GetIMSINumber();
    // Status bar's signal level; -1 without the status bar.
    static int GetSignalStrength();
    // Contains "true" in any letter case.
    static bool StringToBool(QString text);

    // Policies from settings.
    static bool IsAutoRedialEnabled();
    static bool IsDialupOnStartEnabled();
    static bool IfShowRoamDlg();
    static bool CheckAuthenticationEnabled(QString profile);
    // Copies user name and password when the profile remembers the password; the
    // password is never logged.
    static bool RememberPasswordEnabled(QString profile, QString* userName, QString* password);
    static bool SaveRememberPassword(QString profile, bool remember);
    // Stores user name and password in the profile; the password is never logged.
    static bool AuthenticateDialup(QString profile, QString userName, QString password);
    // The page to open after connecting and the configured wait; false (outputs unchanged)
    // when no page is to be opened.
    static bool GetHomePageUrl(QString profile, QString* url, int* waitTime);
    // The operator-band record for this device (an empty record when the file has none).
    static bool GetDialupConfigData(DialupUIConfig* config);

    // Wi-Fi bridge: forwards to the Wi-Fi plug-in; neutral results without it.
    static IWLANUIPlugin* GetWiFiUIPluginInstance();
    static bool IsWifiConnected();
    static bool CancelWifi();
    static bool ConnectWiFiNetwork(QString network);
    static bool DisconnectWiFiNetwork();
    static void SetWiFiConnectMode(int mode);
    // 0 without the Wi-Fi plug-in.
    static int GetWiFiConnectMode();
    // Fills mode; unchanged without the Wi-Fi plug-in.
    static void GetWorkMode(WLAN_MODE& mode);
    static void GetWifiRememberNetwork(QList<CanConnectionNetwork>& networks);
    static bool GetWifiCurrentConnectInfo(QString& name, int& signalLevel, int& extra);
    static bool Get3GCurProfile(QString& profile, int& index);
    static bool GetDefaultWifiProfile(QString* network);
    // Wi-Fi plug-in loaded and "WiFiMode"/"Automatic" equals "true".
    static bool IsAutoMode();

signals:
    // A _UTPS_EN_CONNECT_STATE value; emitted on the SDK's thread or the GUI thread.
    void connectStatusChanged(int state);
    // A progress text from the SDK; emitted on the SDK's thread.
    void connectionMsgUpdated(QString message);

public slots:
    // The cancel worker finished its call; asks it to quit. GUI thread.
    void onCancelExecuted(bool success);

private:
    DialupUILogic();
    ~DialupUILogic() override;
    Q_DISABLE_COPY(DialupUILogic)

    // Stores state, emits it (unless quitting) and broadcasts it when it changed.
    void AnnounceConnectState(int state);
    // Emits state (unless quitting) and broadcasts it when it differs from previous.
    void PublishConnectState(int previous, int state);
    // The connect worker could not start a dial (profile unreadable, SDK refused): a
    // connecting state announced for it ends as a failed attempt (as a cancelled one when the
    // user cancelled meanwhile) instead of staying. Left alone while an earlier dial of ours
    // goes on. Worker thread, inside a Use.
    void ConnectAttemptNotStarted();
    // The SDK accepted a Connect; endSequence is DialEndSequence() from before the call, so a
    // dial that already ended during the call is not taken for a running one. Worker thread.
    void ConnectAttemptStarted(quint64 endSequence);
    // Right before the SDK Connect: false when the user cancelled this request already (no
    // Connect then); else marks the call as being issued. Worker thread.
    bool BeginConnectCall();
    // The Connect call returned; true when a cancel came during it and must be issued again,
    // as the SDK may have answered it before the dial existed. Worker thread.
    bool EndConnectCall();
    // Counts the SDK's reports that end a dial. Any thread.
    quint64 DialEndSequence();
    // The SDK reported a state that ends any dial in progress. SDK thread.
    void DialEnded();
    static ICallUIPlugin* GetCallUIPlugin();
    // The connection-settings plug-in when the caller's inputs are there; else null, after the
    // warning missing in the caller's name.
    static INetConnectSetting* NetConnectSettingFor(
        bool haveInputs, const char* function, const char* missing);
    // The warnings of an operation that reads a profile, written in its name.
    struct ProfileReadLog {
        const char* function;
        const char* missing; // no name, an output missing, or no connection-settings plug-in
        const char* unreadable; // the plug-in cannot read the profile
    };
    // Reads the named profile and answers the plug-in that holds it; null after the warning.
    // result, when given, receives 0, 13 (missing input or plug-in) or 23 (not readable).
    static INetConnectSetting* ReadProfile(const QString& profile, bool haveOutputs,
        const ProfileReadLog& log, DialupProfile* record, int* result = nullptr);
    // The configuration parser when the caller's outputs are there; else null, after a warning.
    static DialupConfigParse* ConfigParserFor(bool haveOutputs, const char* function);
    // The redial and dial-on-start rule for a settings group, logged in the name of function.
    static bool PolicyEnabled(const QString& group, const char* autoModeLog, const char* function);
    // Stops a worker; one still running after the wait deletes itself when it ends.
    static void ReleaseThread(QThread* thread);

    DialupSynchroniseThread* m_pSyncThread = nullptr;
    DialupCancelThread* m_pCancelThreadInstance = nullptr;

    // Keeps the object alive while the SDK callback or the connect worker uses it from
    // their threads. No lock is held while in use (the user may call into a sibling plug-in
    // that answers on the GUI thread); Destroy() waits a bounded time for the uses to end;
    // an object still in use then is deleted on the GUI thread once the last use ends.
    class Use {
    public:
        Use();
        ~Use();
        Q_DISABLE_COPY(Use)
        DialupUILogic* logic() const { return m_pLogic; }

    private:
        DialupUILogic* m_pLogic;
    };

    // A dial the SDK accepted has not ended yet; guarded by m_dialMutex with m_uDialEndSequence.
    QMutex m_dialMutex;
    bool m_bDialRunning = false;
    quint64 m_uDialEndSequence = 0;
    // A Connect call is being issued, and a cancel came meanwhile; guarded by m_dialMutex.
    bool m_bConnectCalling = false;
    bool m_bCancelDuringCall = false;
    // The user cancelled since the last connect request; written under m_dialMutex.
    std::atomic<bool> m_bCancelPending { false };

    // The line's state could not be read yet (the SDK's backend has not looked at the modem):
    // a read again is due. GUI thread only.
    bool m_bStatusReadDue = false;
    bool m_bStatusReadAgain = false;

    // The SDK holds our callback; the second of the two unregistrations is expected to fail.
    std::atomic<bool> m_bCallbackRegistered { false };

    static DialupUILogic* m_pInstance;
    static bool m_bDestroyed;
    static int m_iUses;
    static DialupUILogic* m_pLeftInUse;
    static QMutex m_lifeMutex; // guards the four members above
    static QWaitCondition m_usesEnded;
};

#endif // DIALUPUILOGIC_H
