#ifndef FRAMEHOST_H
#define FRAMEHOST_H

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPluginLoader>
#include <QPointer>
#include <QQueue>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <QVector>

#include "FrameFiles.h"
#include "FrameOptions.h"
#include "FramePaths.h"
#include "ModemInfo.h"
#include "SdkBackend.h"

namespace ConnectionHistory {
struct Session;
}

class CallPlugin;
class DataAllowance;
class DeviceManagerPlugin;
class DiagnosisPlugin;
class FrameWindow;
class HistoryWindow;
class HostNotifyService;
class IDialupUIService;
class IUIPlugin;
class MmsPlugin;
class PinDialog;
class ProfileEditor;
class ProfileStore;
class SettingsDialog;
class SettingsDialogPlugin;
class StatusBarPlugin;
class UiWatcher;
class WlanPlugin;

// The main frame: sets up files and settings, registers the sibling plug-ins, loads the
// dial-up plug-in and calls it in the host's order (Init, ShowWindow, 258, notifications,
// GlobalDisconnect on quit, UnSDKRegisterEvent, OnDestroy), switches language and drives
// the simulated modem. GUI thread.
class FrameHost : public QObject {
    Q_OBJECT
public:
    // The last connect state printed from the plug-in's broadcasts (-1 before the first).
    int lastAnnouncedState() const { return m_iLastState; }
    // The newest states printed, in order: at most kAnnouncedKept, so that a long session does
    // not grow. announcedDropped() counts the older ones no longer held (the index of the first).
    static constexpr int kAnnouncedKept = 1024;
    const QVector<int>& announcedStates() const { return m_announced; }
    int announcedDropped() const { return m_iAnnouncedDropped; }
    // Sessions that ended and are not yet in the session log (written on a worker).
    bool sessionWritePending() const { return m_iSessionsPending > 0; }
    const FrameOptions& options() const { return m_options; }
    explicit FrameHost(const FrameOptions& options, QObject* parent = nullptr);
    ~FrameHost() override;

    // False (with the reason printed) when the plug-in cannot be loaded or initialised.
    bool start();
    // Ends the run in order; the application exits with code. Safe to call more than once.
    void quit(int code);
    // The user's quit (menu, window close, a script's quit): while connected it first asks
    // "Disconnect and quit?" unless the user chose not to be asked again. True when the frame
    // quits; false when the user chose to stay.
    bool requestQuit();
    bool quitting() const { return m_bQuitting; }

    QString configDir() const { return m_strConfigDir; }
    QString dataDir() const { return m_strDataDir; }
    QString statisticsFile() const;
    // The frame's own log of ended sessions (ConnectionHistory).
    QString sessionsFile() const { return m_strDataDir + "/sessions.log"; }
    void openHistory();
    // The folder that holds plugins/DialupUIPlugin/, installed or the build tree's stage.
    QString pluginRoot() const { return m_paths.pluginRoot(); }

    FrameWindow* window() const { return m_pWindow; }
    UiWatcher* watcher() const { return m_pWatcher; }
    ProfileStore* profiles() const { return m_pProfiles; }
    StatusBarPlugin* statusBar() const { return m_pStatusBar; }
    CallPlugin* callPlugin() const { return m_pCall; }
    DiagnosisPlugin* diagnosis() const { return m_pDiagnosis; }
    MmsPlugin* mms() const { return m_pMms; }
    WlanPlugin* wlan() const { return m_pWlan; }
    DataAllowance* allowance() const { return m_pAllowance; }
    // Asked afresh from the plug-in (QueryInterface 16401); null before start or after quit.
    IDialupUIService* dialupService() const;
    HostNotifyService* notifyService() const { return m_pNotify; }
    SettingsDialog* settingsDialog() const;

    // The host's look for the plug-in's widgets: on the plug-in's area for the first paint, for
    // the whole application (the plug-in's own windows) right after it. Before start().
    void setStyleSheet(const QString& sheet) { m_strStyleSheet = sheet; }

    // Scripted runs: message boxes are answered from this queue (yes when empty).
    void useMessageResponder();
    void queueAnswer(bool yes);

    bool switchLanguage(const QString& lang);
    QString language() const { return m_strLanguage; }
    void openSettings(const QString& page);
    // The profiles page with the provider chooser open on the selected profile.
    void openProviderChooser();
    void setImsi(const QString& digits);
    void fitPluginArea();

    // Modem menu actions.
    void setDevicePresent(bool present);
    void setSimStatus(int status);
    void setSignalLevel(int level);
    void setRoaming(bool roaming);
    void setServiceStatus(int status);
    // 0 ok, 1 fail, 2 fail with "7528", 3 hang: every following dial until changed.
    void setNextDial(int outcome);
    void dropConnection();
    // The simulated line's traffic in bytes per second, and a line that stops passing data.
    void setTraffic(quint64 down, quint64 up);
    void setStalled(bool stalled);
    void setNdisMode(bool ndis);
    void setCallActive(bool active);
    void setDiagnosisEnabled(bool enabled);
    // As if the user clicked the combined panel's radio of that mode (WLAN_MODE); false when
    // the panel does not offer it now (sliding, or Wi-Fi switched off for automatic).
    bool switchWifiMode(int mode);
    // Reads the device, SIM, service and traffic state into the status bar and the status
    // panel; the status bar announces the signal when the device became ready.
    void refreshDeviceState();
    // Tells every plug-in the profiles changed (512).
    void announceProfilesChanged();
    // The SIM PIN dialog, when the SIM is locked or blocked (false otherwise).
    bool openPinDialog();
    PinDialog* pinDialog() const;
    // The simulated SIM asks for pin (tries wrong ones block it); blocked: only the PUK helps.
    // False when the simulator is not the modem in use.
    bool requirePin(const QString& pin, int tries);
    bool blockSim();
    bool setNetwork(const QString& operatorName, const QString& technology);
    // Modem -> Use the simulated modem, kept in the settings: the modem in use is fixed for the
    // process, so the choice applies from the next start, which the user is told.
    bool simulatorChosen() const;
    void chooseSimulator(bool on);

signals:
    void stateChanged(int state);

private:
    void prepareFiles();
    void writeDefaultSettings();
    void registerSiblings();
    bool loadPlugin();
    void onStateBroadcast(int state);
    void printSummary();
    void onModemRefused();
    // What the modem says of itself changed: signal (daemon backends), network, SIM lock.
    void onModemInfoChanged();
    void followSimLock(const ModemInfo::State& info);
    void tellProfileProblem();
    // Tells the user of the settings file or session log refused since the last time.
    void tellFileProblems();
    // Shows (or with clear, takes away) what the backend says beside the line; up: the line is.
    void showBackendNotice(bool up, bool clear = false);
    void recordSession(const ConnectionHistory::Session& session);
    void writeSessions();
    bool confirmQuitWhileConnected();
    // The allowance is used up with "disconnect" on: the line goes down and the user is told.
    void disconnectAtAllowance();
    void restoreSimulatedCounters();
    void keepSimulatedCounters();
    // The stall window from the settings (Modem/stallTimeout, seconds; 0: off), read at each dial.
    void applyStallTimeout();
    // Tells the modem which profiles' connections are metered.
    void tellMeteredProfiles();
    // Shows a line that passes no data in the status panel, and remembers it for the history.
    void followStall();

    FrameOptions m_options;
    QString m_strConfigDir;
    QString m_strDataDir;
    FramePaths m_paths;
    QString m_strLanguage;
    QString m_strAutoTold; // the last "modem auto" line
    QString m_strDialupClsid;
    QString m_strStyleSheet;
    HostNotifyService* m_pNotify = nullptr;
    FrameWindow* m_pWindow = nullptr;
    UiWatcher* m_pWatcher = nullptr;
    ProfileStore* m_pProfiles = nullptr;
    StatusBarPlugin* m_pStatusBar = nullptr;
    DeviceManagerPlugin* m_pDevice = nullptr;
    MmsPlugin* m_pMms = nullptr;
    CallPlugin* m_pCall = nullptr;
    SettingsDialogPlugin* m_pSettingsPlugin = nullptr;
    DiagnosisPlugin* m_pDiagnosis = nullptr;
    WlanPlugin* m_pWlan = nullptr;
    DataAllowance* m_pAllowance = nullptr;
    QPointer<SettingsDialog> m_pSettingsDialog;
    QPointer<ProfileEditor> m_pEditor;
    QPointer<HistoryWindow> m_pHistory;
    QPointer<PinDialog> m_pPinDialog;
    // The lock the user closed the PIN dialog on; it is not opened again for the same one.
    ModemInfo::Lock m_dismissedLock = ModemInfo::Lock::Unknown;
    // Counters at the start of the current connection, for the session log.
    qint64 m_iConnectedAtMs = -1; // since the epoch; -1 while the line is down
    quint64 m_startReceived = 0;
    quint64 m_startSent = 0;
    qint64 m_startSeconds = 0;
    qint64 m_iStallShownSince = -1; // since the epoch; -1 while none is shown
    bool m_bStallSeen = false; // this connection was judged dead
    bool m_bFirstStart = false;
    QPluginLoader m_loader;
    QObject* m_pPluginObject = nullptr;
    IUIPlugin* m_pPlugin = nullptr;
    QTranslator* m_pTranslator = nullptr;
    QQueue<bool> m_answers;
    QList<QString> m_registered;
    QTimer m_statusTimer;
    QVector<int> m_announced;
    int m_iAnnouncedDropped = 0;
    int m_iSessionsPending = 0;
    QList<ConnectionHistory::Session> m_sessionBatch; // ended while a write runs
    int m_iLastState = -1;
    int m_iLastNoticeState = -1; // the state the connection notice was set for
    QString m_strBackendNotice; // the backend's notice shown now, empty when none
    QString m_strProfileProblem; // why profiles.ini cannot be used, empty when it can
    FrameFiles m_files;
    bool m_bStarted = false;
    QString m_strSimCounters; // the simulated modem's counters as last kept in the settings
    bool m_bResponder = false; // message boxes are answered by the script, not shown
    bool m_bQuitting = false;
    // Writes the session log off the GUI thread, one at a time. Last member: it is destroyed
    // first and waits for a write still running, which may report back to this object.
    QThreadPool m_sessionWriter;
};

#endif // FRAMEHOST_H
