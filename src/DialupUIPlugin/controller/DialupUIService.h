#ifndef DIALUPUISERVICE_H
#define DIALUPUISERVICE_H

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>

#include "DialupRedialSeries.h"
#include "IDialupUIService.h"
#include "LhSound.h"
#include "ViewHost.h"

class ConnectionPanel;
class DialupUILogic;
class QWidget;

// The connection controller: a process-wide singleton that owns the panel facade, follows
// the state the connection logic reports and runs the connect, cancel, disconnect, redial
// and connect-on-start flows. Everything runs in the GUI thread; the logic's signals reach
// the slots there (queued when emitted from the SDK's thread).
class CDialupUIService : public QObject, public IDialupUIService, public IDialupViewController {
    Q_OBJECT
    Q_INTERFACES(IDialupUIService)

public:
    // The singleton, created on the first call; null for good after Destroy().
    static CDialupUIService* instance();
    // OnDestroy(), delete, and no instance ever again.
    static void Destroy();
    // Hands the views the controller and the logic, each asked afresh when a view needs it.
    // Done by the first instance; a host that shows views without one calls it itself.
    static void installViewHost();

    // IDialupUIService.
    // *out = the profile chosen in the panel; logs and does nothing when out is null.
    virtual void getSelected3GProfile(QString* out) override;
    // Same as the panel's Connect/Disconnect button.
    virtual void EstablishConnection() override;
    // The logic's IsConnected(); false without a logic.
    virtual bool IsConnected() override;
    // m_bAboutToQuit when aboutToQuit; 0 accepted, 23 refused by the SDK, 13 without a logic.
    virtual int GlobalDisconnect(bool aboutToQuit) override;
    // When connected: *out = connected profile and true; otherwise false, *out untouched.
    virtual bool GetConnectedProfile(QString* out) override;
    // The logic's connect state; 0 without a logic.
    virtual int GetConnectStatus() override;
    // *out = the Wi-Fi network the combined panel shows as connected.
    virtual void GetCurrentConnectWiFiProfile(QString* out);

    // Creates the facade and redial timer, starts the logic (a failure there is only
    // logged), initialises the facade and connects the logic's signals. False when the
    // facade could not be set up; nothing is connected then.
    bool Init();
    // Window operations forwarded to the facade: 0 (DoModal -1) without a panel.
    int ShowWindow(QWidget* parent, QRect& rect);
    int Hide();
    int FitSize(QRect& rect);
    int DoModal();
    void setLanguage();
    // Change::tr(key, "DialupUIPlugin"). Takes a QString: a bare literal would pick QObject::tr
    // with the wrong context, so that overload is deleted.
    QString tr(QString key);
    QString tr(const char* key) = delete;
    // The main window from the main-frame plug-in; null when it cannot be found.
    QWidget* GetTopWiget();
    bool IfNoProfile();
    QString getConnectedProfile() override;
    // Stops the SDK from calling into the plug-in.
    void unSDKRegisterEvent();
    // Teardown: logic, timers, panel (in that order).
    void OnDestroy();
    void addListenersAndData();
    // Test seam: back to the state right after Init, with one controller reused across
    // cases. Timers stopped, nothing pending, every flag and text as constructed; the panel,
    // the logic and the sound are left alone.
    void resetToIdle();
    // Stops the message pump.
    void stopTimer();
    // Arms the 5 s confirmation poll after a successful dial.
    void WaitConnected();

    // User and plug-in actions (GUI thread).
    // Connect when idle, otherwise hand the request to the logic (which disconnects).
    void onConnectButtonClicked() override;
    // The message dialog's Cancel: cancels a Wi-Fi or dial-up attempt, ends a redial series.
    void onCancelButtonClicked() override;
    // The authentication dialog's OK: validates, connects, stores the remember choice.
    void onAuthDlgOkBtnClicked() override;
    // The authentication dialog's Cancel: abort reason 0 to the Wi-Fi plug-in.
    void onAuthDlgCancelBtnClicked() override;
    void preConnectOperations();
    // The roaming question, unless a redial is under way; sets m_bConnectInRoaming.
    void createRoamDialog();
    // The host's data allowance, when it keeps one: false when the user declined to connect past it.
    bool confirmAllowance();
    void RequestAuthenticateAndConnect();
    // The Wi-Fi plug-in's 3G profile for its work mode 1, if it is one of ours.
    bool GetAutoConnect3GProfile(QString& profile, int& index);
    bool IsDeviceAvailable();
    // Offers the missing device to the diagnosis tool; true when it took it.
    bool ShowMendwiseUI();
    // The message dialog's Redial.
    void onRedialButtonClicked() override;
    // Connect-on-start decision, taken once at the first usable signal.
    void AutoDeviceInitialized();
    // Redial after a lost connection once the device is usable again.
    void RedialDeviceInitialized();

    // Host notifications; always 0.
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam);
    void onFrameShown();
    // Connect (or disconnect) on behalf of the MMS plug-in with "MMSSETTING"/"PROFILE".
    void onMmsDialupConnect();
    // Tells the MMS plug-in its request was refused (2051).
    void SendResetStatusNotifyToMMS() override;
    void OnAvailableWiFiNetwork(int count, int unused);
    void OnWiFiNetworkSignalStrength(int signalLevel, int unused);
    bool CancelWifi();
    bool IsWifiConnected();
    bool DisconnectWiFiNetwork();
    bool ConnectWiFiNetwork(QString name);
    // Opens the host's settings dialog on page.
    void ShowPluginAtFrist(QString page);
    void onClickHyperlink() override;
    void onOptionsButtonClicked() override;
    // Opens the configured home page after the delay the logic gives (once per connection).
    void OpenHomePage();
    // 1: start sound, any other kind: off sound.
    void playSound(int kind);
    void updateComboBox(int index);

public slots:
    void onConnectionStatusChanged(int iConnectState);
    void onWiFiConnectStatusChanged(int iState);
    void onConnectionMsgUpdated(QString strConnectMsg);
    void onTimeOut();
    void onRedialTimeOut();
    void EmitConnectMsgSignal();
    void onWaitConnectedTimeOut();
    bool OnOpenURL();

public:
    // Connection messages not shown yet wait in a queue of at most this many.
    static constexpr int kMsgBacklogLimit = 8;

    // For the tests that drive the panel and follow what can be seen of no other way: the
    // panel facade, the message pump (its idle point, and that teardown frees it) and the
    // sound last started (that each is released).
    ConnectionPanel* connectionPanel() const { return m_pUIPanel; }
    const QTimer* msgTimer() const { return m_pMsgTimer; }
    LhSound* sound() const { return m_pSound.data(); }

private:
    CDialupUIService();
    ~CDialupUIService() override;
    Q_DISABLE_COPY(CDialupUIService)

    void caseDisconnected();
    void caseConnected();
    void caseConnecting();
    void caseDisconnecting();
    void caseConnectfailed();
    void caseDisconnectfailed();
    void caseConnectSuccess();
    void caseCancelSuccess();

    // Starts the redial timer with "REDIAL"/"time" seconds, loading the count when it is 0.
    void armRedialTimer();
    // "The connection was lost. Reconnecting (1 of 3)..." for the attempt under way, below
    // why the line was lost when the SDK said it.
    QString lostLineLine();
    // Failure text with its reason above and the redial countdown below.
    void showFailurePrompt();
    // A connect that could not start: its reason goes with a failure already shown.
    void showRefusal(const QString& text);
    // "Redial 2 of 5 in 4 s" while a redial waits; empty when none will come.
    QString redialWaitLine();
    // text, with "Redial 2 of 5" below it while an automatic attempt runs, or with "The
    // connection was lost. Reconnecting (1 of 3)..." above it while a lost line is redialled.
    QString withRedialAttempt(const QString& text);
    void onRedialCountdown();
    // One usage counter of the statistics file; nothing without the parser.
    static void saveUsage(const char* item, const char* tag, const QString& value);
    // The SDK's totals (duration, volume) into the usage statistics, when it has them.
    static void saveTotals();
    // The checks and preparation every connect request starts with (a question to the user
    // still open, the device, the SDK's readiness, a fresh message dialog). The logic when the
    // request may go on, otherwise null with the refusal shown or logged.
    DialupUILogic* beginConnectRequest(bool forMms);
    // One of the logic's Wi-Fi operations, with the log lines of its outcome.
    bool callWifi(const std::function<bool()>& operation);
    // Signal level notification: connect-on-start decision or device-ready redial.
    void onSignalChanged(unsigned int level);
    // Drops a home page still waiting to open when its connection ends.
    void cancelPendingHomePage();
    // A redial attempt: the user's or the timer's, as an MMS connect when the last one was.
    void redial(bool userAsked);
    // No more attempts of the running series; the next failure arms a new one.
    void endRedialSeries();
    // onConnectButtonClicked() for a request nobody clicked (connect on start, a redial, another
    // plug-in): a modem that is not ready is then only logged.
    void connectUnattended();
    // Opens the authentication dialog for profile and remembers whom it acts for.
    void showAuthDialog(const QString& profile, bool forMms);
    // The roaming question or the authentication dialog waits for the user's answer.
    bool isAskingUser();

    // Single-shot timer of the home page waiting to open, if any.
    QPointer<QTimer> m_pHomePageTimer;
    // Result of the first Init; later calls answer it without building anything again.
    enum { kInitNotRun = -1, kInitFailed = 0, kInitSucceeded = 1 };
    int m_iInitResult = kInitNotRun;
    // The profile the authentication dialog was opened for, and whether for the MMS plug-in.
    QString m_strAuthProfile;
    bool m_bAuthForMms = false;
    // The roaming question is on screen (it runs a nested event loop).
    bool m_bRoamQuestionOpen = false;
    // The last connect request got past the device and readiness checks.
    bool m_bRequestPassedChecks = false;
    // The connect request under way is not the user's own click.
    bool m_bUnattendedRequest = false;
    // The attempt under way redials a line that dropped by itself.
    bool m_bReconnectingLostLine = false;
    // Why that line dropped, as the SDK said it; stays above the redial's words until the
    // line is up again, else the redial would replace it before anyone could read it.
    QString m_strLostLineWhy;
    // The failure text while the dialog shows a failed attempt; empty otherwise.
    QString m_strFailureText;
    // What the SDK or a refused attempt said about the failure, shown above its text.
    QString m_strFailureReason;
    // The last message of the attempt under way (or of the one that just failed).
    QString m_strAttemptLastMsg;

    // Redial series as the message dialog tells it: ticks each second while a redial waits.
    QTimer* m_pRedialCountdownTimer = nullptr;
    // The redial series: attempts left and under way, and when a failure is redialled.
    DialupRedialSeries m_redial;

    // State; only the controller writes it.
    int m_iWiFiConnectState;
    ConnectionPanel* m_pUIPanel;
    // Connection messages not shown yet, oldest first; at most kMsgBacklogLimit wait.
    QQueue<QString> m_queueConnectMsg;
    // What the SDK said while the line was up; shown when the line then drops by itself.
    QString m_strLineLostReason;
    QString m_strConnectingProfile;
    QString m_strConnectedProfile;
    QString m_strHomePageUrl;
    QTimer* m_pMsgTimer;
    QTimer* m_pRedialTimer;
    QTimer* m_pWaitConnectedTimer;
    int m_iLastConnectState;
    bool m_bautoConnect;
    bool m_bConnectInRoaming;
    bool m_bAboutToQuit;
    bool m_bCheckAutoConnect;
    bool m_bHomePageOpened;
    bool m_bFrameShown;
    bool m_bMmsConnect;
    // The most recently started sound; guarded because sounds delete themselves when done.
    QPointer<LhSound> m_pSound;

    static CDialupUIService* m_pInstance;
    static bool m_bDestroyed;
};

#endif // DIALUPUISERVICE_H
