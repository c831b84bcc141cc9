#include "FrameHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRunnable>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <memory>
#include <utility>

#include <utility>

#include "AllowanceBar.h"
#include "AllowancePage.h"
#include "CallPlugin.h"
#include "CommonUtils.h"
#include "ConnectionHistory.h"
#include "ConnectionStatusPanel.h"
#include "CredentialWait.h"
#include "DataAllowance.h"
#include "DeviceManagerPlugin.h"
#include "DiagnosisPlugin.h"
#include "FrameModem.h"
#include "FrameNotify.h"
#include "FrameOutput.h"
#include "FrameText.h"
#include "FrameWindow.h"
#include "HistoryWindow.h"
#include "HostApi.h"
#include "HostConstants.h"
#include "IDialupUIService.h"
#include "LinkPolicy.h"
#include "MmsPlugin.h"
#include "NewFile.h"
#include "NoModemReason.h"
#include "NotifyService.h"
#include "PinDialog.h"
#include "PluginInterfaces.h"
#include "PluginWidgetNames.h"
#include "ProfileEditor.h"
#include "ProfileStore.h"
#include "SdkBackend.h"
#include "SdkSim.h"
#include "SessionLog.h"
#include "SettingsDialog.h"
#include "SettingsDialogPlugin.h"
#include "SimNetwork.h"
#include "StatusBarPlugin.h"
#include "UiWatcher.h"
#include "UtpsSdk.h"
#include "WlanPlugin.h"

namespace {

// [Frame] askquitconnected=false: quit while connected without asking.
const char* const kQuitGroup = "Frame";
const char* const kAskQuitKey = "askquitconnected";

// Spin the event loop until done() or the limit; the host's quit must not hang for ever.
template <typename Done> bool waitFor(Done done, int limitMs)
{
    // done() is asked before the clock, so a condition that already holds returns true without
    // handling an event. False means the limit passed; the caller goes on either way.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        // Handling events here lets queued calls and timers run in the middle of the caller, which
        // is what makes most conditions come true. A caller must therefore expect its members to
        // change across the wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from taking a whole processor core when there are no
        // events.
        QThread::msleep(5);
    }
    return true;
}

} // namespace

// The application object must exist before this runs, because the plug-in paths are found from its
// folder. Nothing is created on disk yet; that waits for prepareFiles().
FrameHost::FrameHost(const FrameOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_paths(FramePaths::locate(QCoreApplication::applicationDirPath()))
{
    // A folder given as an option is made absolute at once, so a relative one keeps its meaning if
    // the working directory changes later. Without the option the user's standard location is
    // used.
    m_strConfigDir = !options.configDir.isEmpty()
        ? QDir(options.configDir).absolutePath()
        : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/dialup-frame";
    m_strDataDir = !options.dataDir.isEmpty()
        ? QDir(options.dataDir).absolutePath()
        : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/dialup-frame";
    m_sessionWriter.setMaxThreadCount(1); // sessions reach the log in the order they ended
}

// The responder set by useMessageResponder() captures this object, so it has to be removed before
// the object is gone, or the next message box would call into freed memory.
FrameHost::~FrameHost()
{
    HostApi::clearMessageResponder();
}

QString FrameHost::statisticsFile() const
{
    QString base = SdkBackend::userDataDirectory();
    base.remove(QStringLiteral("/userdata/"));
    return base + "/OnlineUpdate/UpdateInfo/kpi-dialup.dat";
}

void FrameHost::prepareFiles()
{
    QDir().mkpath(m_strConfigDir);
    QDir().mkpath(m_strDataDir + "/userdata");
    // The statistics writer creates only the last folder level, as a real host installs
    // the one above.
    QDir().mkpath(m_strDataDir + "/OnlineUpdate");
    if (m_files.useSettings(m_strConfigDir + "/settings.ini"))
        writeDefaultSettings();
    m_files.checkSessionLog(sessionsFile());
    // Whichever backend runs: the statistics land in this frame's data folder.
    SdkBackend::setUserDataDirectory(m_strDataDir + "/userdata/");
    restoreSimulatedCounters();
    if (m_options.simStepMs >= 0)
        SdkSim::setStepDelay(m_options.simStepMs);
    // How long a dial may take before the modem counts as not answering; a bad stored value
    // leaves the backend's default.
    int dialTimeout = m_options.dialTimeoutS;
    if (dialTimeout <= 0) {
        bool ok = false;
        const int stored = CommonUtils::GetSettings("Modem", "dialTimeout").toInt(&ok);
        dialTimeout = ok && stored > 0 && stored <= 86400 ? stored : 0;
    }
    if (dialTimeout > 0)
        SdkBackend::setDialTimeout(dialTimeout);
    applyStallTimeout();
    FrameOutput::line(QStringLiteral("config %1").arg(m_strConfigDir));
    FrameOutput::line(QStringLiteral("data %1").arg(m_strDataDir));
}

void FrameHost::writeDefaultSettings()
{
    // What a fresh installation offers: the settings page visible, redial on, no dial on start.
    const QList<QStringList> defaults = {
        { "REDIAL", "visible", "1" },
        { "REDIAL", "enable", "1" },
        { "REDIAL", "count", "3" },
        { "REDIAL", "time", "5" },
        { "REDIAL", "countvisible", "1" },
        { "REDIAL", "timevisible", "1" },
        { "REDIAL", "roamvisible", "1" },
        { "REDIAL", "roamenable", "0" },
        { "AUTODIALONSTART", "visible", "1" },
        { "AUTODIALONSTART", "enable", "0" },
        { "AUTODIALONSTART", "roamvisible", "1" },
        { "AUTODIALONSTART", "roamenable", "0" },
        { "MMSSETTING", "PROFILE", "Internet" },
        { "WIFI", "enable", "1" },
        { "WiFiMode", "Automatic", "false" },
        { "ShowHomePage", "enable", "false" },
        // The language the start is about to choose, so that choosing it writes nothing more.
        { "Frame", "language", m_options.language == QLatin1String("ar") ? "ar" : "en" },
    };
    // On the way to the first paint: a new file written without waiting for the disk, or else
    // one write, not one per key.
    const QString path = HostApi::settingsFile();
    bool exists = false;
    QString why;
    const QByteArray text = NewFile::iniText(defaults);
    if (!path.isEmpty() && !text.isEmpty() && NewFile::create(path, text, 0666, &exists, &why))
        return;
    if (!why.isEmpty() && !exists)
        qCWarning(lcFrame) << "settings:" << why;
    CommonUtils::SetSettings(defaults);
}

void FrameHost::registerSiblings()
{
    auto add = [this](const char* clsid, QObject* object, int type) {
        HostApi::registerPlugin(QString::fromLatin1(clsid), object, type);
        m_registered.append(QString::fromLatin1(clsid));
    };
    m_pNotify = new HostNotifyService(this);
    m_pNotify->setRecordLimit(0); // nothing in the frame reads them back: a long session keeps none
    add(CLSID_NOTIFY_SERVICE, m_pNotify, PLUGIN_TYPE_NOTIFY_SERVICE);

    m_pProfiles = new ProfileStore(m_strConfigDir + "/profiles.ini", this);
    m_strProfileProblem = m_pProfiles->problem();
    if (!m_strProfileProblem.isEmpty()) {
        FrameOutput::line(QStringLiteral("error profiles %1 cannot be used: %2")
                              .arg(m_pProfiles->path(), m_strProfileProblem));
    } else if (m_pProfiles->startAfterPaint(true)) {
        // A large file comes in after the first paint; the plug-in fills its list then.
        // Later reads (outside edits) come in the same way.
        auto first = std::make_shared<bool>(true);
        connect(m_pProfiles, &ProfileStore::loaded, this, [this, first]() {
            if (*first && m_pProfiles->ensureDefaultProfile())
                FrameOutput::line(QStringLiteral("profile created Internet"));
            *first = false;
            announceProfilesChanged();
        });
    }
    if (m_strProfileProblem.isEmpty() && m_pProfiles->ensureDefaultProfile()) {
        m_bFirstStart = true;
        FrameOutput::line(QStringLiteral("profile created Internet"));
    }
    add(CLSID_NETCONNECT_SETTING, m_pProfiles, PLUGIN_TYPE_NETCONNECT_SETTING);
    tellMeteredProfiles();
    connect(m_pProfiles, &ProfileStore::profilesChanged, this, &FrameHost::tellMeteredProfiles,
        Qt::QueuedConnection);

    m_pStatusBar = new StatusBarPlugin(this);
    add(CLSID_STATUSBAR, m_pStatusBar, PLUGIN_TYPE_STATUSBAR);
    m_pDevice = new DeviceManagerPlugin(this);
    add(CLSID_DEVICEMGR, m_pDevice, PLUGIN_TYPE_DEVICEMGR);
    m_pMms = new MmsPlugin(this);
    add(CLSID_MMS, m_pMms, PLUGIN_TYPE_MMS);
    m_pCall = new CallPlugin(this);
    add(CLSID_CALL, m_pCall, PLUGIN_TYPE_CALL);
    m_pSettingsPlugin = new SettingsDialogPlugin([this](const QString& page) { openSettings(page); }, this);
    add(CLSID_SETTING_DIALOG, m_pSettingsPlugin, PLUGIN_TYPE_SETTING_DIALOG);
    m_pDiagnosis = new DiagnosisPlugin(this);
    add(CLSID_DIAGNOSIS, m_pDiagnosis, PLUGIN_TYPE_DIAGNOSIS_ERROR);
    if (m_options.wifi) {
        m_pWlan = new WlanPlugin(this);
        add(CLSID_WLAN, m_pWlan, PLUGIN_TYPE_WLAN);
    }

    m_pWindow = new FrameWindow(this);
    add(CLSID_MAINFRAME, m_pWindow, PLUGIN_TYPE_MAINFRAME);
    HostApi::setMainWindow(m_pWindow);
    connect(m_pWindow, &FrameWindow::connectStateBroadcast, this, &FrameHost::onStateBroadcast);
    m_pWatcher = new UiWatcher(m_pWindow, this);
    m_pAllowance = new DataAllowance(sessionsFile(), m_pWindow, this);
    add(CLSID_DATA_ALLOWANCE, m_pAllowance, PLUGIN_TYPE_DATA_ALLOWANCE);
    connect(m_pAllowance, &DataAllowance::changed, this, [this]() {
        if (m_pWindow)
            m_pWindow->statusPanel()->setAllowance(m_pAllowance->text(), m_pAllowance->usage().reached);
    });
    connect(m_pAllowance, &DataAllowance::disconnectDue, this, &FrameHost::disconnectAtAllowance,
        Qt::QueuedConnection);
    // The keyring is asked once the window is up; its wait shows from then on.
    auto credentialWait = [this]() {
        new CredentialWait(
            m_pProfiles, m_pWindow->pluginArea(), m_pWindow->statusPanel(), m_pStatusBar, this);
    };
    if (m_pProfiles->loading())
        connect(m_pProfiles, &ProfileStore::started, this, credentialWait);
    else
        credentialWait();
}

// Goes from file to object to interface and stops at the first step that fails, with the reason
// printed. The plug-in is registered only after Init() succeeded, so a failed one is not left in
// the registry for others to find.
bool FrameHost::loadPlugin()
{
    const QString path = m_paths.pluginFile();
    HostApi::setPluginLibraryPath(m_paths.pluginRoot());
    FrameOutput::line(QStringLiteral("plugins %1").arg(m_paths.pluginRoot()));
    m_loader.setFileName(path);
    m_pPluginObject = m_loader.instance();
    if (nullptr == m_pPluginObject) {
        FrameOutput::line(QStringLiteral("error cannot load %1: %2").arg(path, m_loader.errorString()));
        return false;
    }
    m_pPlugin = qobject_cast<IUIPlugin*>(m_pPluginObject);
    if (nullptr == m_pPlugin) {
        FrameOutput::line(QStringLiteral("error %1 is not a UI plug-in").arg(path));
        return false;
    }
    // Registered so that other plug-ins (MMS, Wi-Fi) can address it and broadcasts reach it.
    m_strDialupClsid = m_pPlugin->GetCLSID();
    // The name stands in for an empty class id, because the notifications, the registration and
    // the later unregistration need one key that is not empty.
    if (m_strDialupClsid.isEmpty())
        m_strDialupClsid = m_pPlugin->GetPluginName();
    // The id is set before Init(), so notifications sent during Init() already know the dial-up
    // plug-in's address.
    FrameNotify::setDialupClsid(m_strDialupClsid);
    FrameOutput::line(QStringLiteral("plugin loaded %1").arg(m_pPlugin->GetPluginName()));
    if (!m_pPlugin->Init()) {
        FrameOutput::line(QStringLiteral("error plug-in Init failed"));
        return false;
    }
    HostApi::registerPlugin(m_strDialupClsid, m_pPluginObject, m_pPlugin->GetPluginType());
    m_registered.append(m_strDialupClsid);
    return true;
}

bool FrameHost::start()
{
    prepareFiles();
    // The command line wins; else the language the user chose last time. Loaded before any
    // window is built, so that no window shows or formats a text before its translation.
    QString language = m_options.language;
    if (language.isEmpty()) {
        const QString stored = CommonUtils::GetSettings("Frame", "language");
        language = stored == "ar" ? stored : QStringLiteral("en");
    }
    // Bare keys are no language: English stands in for a translation that cannot load.
    if (!switchLanguage(language) && language != QLatin1String("en"))
        switchLanguage(QStringLiteral("en"));
    registerSiblings();
    if (!loadPlugin())
        return false;
    QRect area = m_pWindow->pluginRect();
    m_pPlugin->ShowWindow(m_pWindow->pluginArea(), area);
    connect(m_pWindow, &FrameWindow::shown, this, [this]() {
        // After the window is on screen, as a host tells its plug-ins.
        QTimer::singleShot(0, this, []() { FrameNotify::broadcast(NTF_FRAME_SHOWN, 0, 0); });
        if (!m_strProfileProblem.isEmpty())
            QTimer::singleShot(0, this, [this]() { tellProfileProblem(); });
        QTimer::singleShot(0, this, &FrameHost::tellFileProblems);
    });
    connect(m_pCall, &CallPlugin::modemRefused, this, &FrameHost::onModemRefused, Qt::QueuedConnection);
    // Device, SIM, service and traffic are shown at once and kept current; a modem of a
    // daemon backend comes and goes without telling the frame.
    refreshDeviceState();
    // Published on the backend's thread.
    connect(ModemInfo::instance(), &ModemInfo::changed, this, &FrameHost::onModemInfoChanged,
        Qt::QueuedConnection);
    onModemInfoChanged();
    connect(&m_statusTimer, &QTimer::timeout, this, &FrameHost::refreshDeviceState);
    m_statusTimer.start(1000);
    // What the first paint does not need (the keyring, the disk's sync of new files) comes
    // after it.
    connect(m_pWatcher, &UiWatcher::painted, m_pProfiles,
        [this]() { QTimer::singleShot(0, m_pProfiles, &ProfileStore::windowPainted); });
    connect(m_pWatcher, &UiWatcher::painted, this, []() { QTimer::singleShot(0, &NewFile::syncCreated); });
    // A new user starts with the provider chooser, so the profile gets the right APN; it reads
    // the provider database, so the main window paints first. Scripted runs get it only when
    // shown to a user (--show).
    const bool scripted = m_options.headless || !m_options.scriptFile.isEmpty();
    if (m_bFirstStart && (!scripted || m_options.show))
        connect(m_pWatcher, &UiWatcher::painted, this,
            [this]() { QTimer::singleShot(0, this, &FrameHost::openProviderChooser); });
    // An application-wide sheet sends every widget through the style sheet's style, a few
    // milliseconds before the first paint; only the plug-in's area is addressed there.
    if (!m_strStyleSheet.isEmpty()) {
        m_pWindow->pluginArea()->setStyleSheet(m_strStyleSheet);
        connect(m_pWatcher, &UiWatcher::painted, this,
            [this]() { QTimer::singleShot(0, this, [this]() { qApp->setStyleSheet(m_strStyleSheet); }); });
    }
    m_pWindow->show();
    fitPluginArea();
    m_pWatcher->start();
    m_bStarted = true;
    FrameOutput::line(QStringLiteral("started"));
    return true;
}

void FrameHost::tellProfileProblem()
{
    // The plug-in could only say that no profile exists; the user learns why.
    const QString text
        = FrameText::tr("IDS_FRAME_PROFILES_UNUSABLE", m_pProfiles->path(), m_strProfileProblem);
    CommonUtils::ShowMessage(QMessageBox::Warning, m_pWindow, FrameText::tr("IDS_FRAME_TITLE"), text,
        QStringLiteral("IDS_OK"), QString(), QString(), true, Qt::WindowCloseButtonHint, nullptr, QString(),
        true);
}

void FrameHost::tellFileProblems()
{
    const QString text = m_files.takeUntold();
    if (text.isEmpty() || m_bQuitting)
        return;
    CommonUtils::ShowMessage(QMessageBox::Warning, m_pWindow, FrameText::tr("IDS_FRAME_TITLE"), text,
        QStringLiteral("IDS_OK"), QString(), QString(), true, Qt::WindowCloseButtonHint, nullptr, QString(),
        true);
}

// Returns null once m_bQuitting is set, so quit() has to fetch the service before it sets that
// flag. Callers must check for null and should not keep the pointer beyond the plug-in's life.
IDialupUIService* FrameHost::dialupService() const
{
    if (nullptr == m_pPlugin || m_bQuitting)
        return nullptr;
    QObject* object = nullptr;
    if (!m_pPlugin->QueryInterface(PLUGIN_TYPE_DIALUP_SERVICE, &object) || nullptr == object)
        return nullptr;
    // qt_metacast() returns an untyped address already adjusted to the interface part of the
    // object, or null when the object does not offer it. Casting the QObject pointer straight to
    // the interface would give a wrong address.
    return static_cast<IDialupUIService*>(object->qt_metacast(IDialupUIService_iid));
}

void FrameHost::useMessageResponder()
{
    m_bResponder = true;
    HostApi::setMessageResponder([this](const HostApi::MessageBoxRequest& request) {
        FrameOutput::line(QStringLiteral("message-box %1 | %2").arg(request.title, request.text));
        bool yes = true;
        QString how = QStringLiteral("(default)");
        if (!m_answers.isEmpty()) {
            yes = m_answers.dequeue();
            how = QStringLiteral("(scripted)");
        }
        FrameOutput::line(QStringLiteral("answer %1 %2").arg(yes ? "yes" : "no", how));
        return yes ? int(QMessageBox::Ok) : int(QMessageBox::No);
    });
}

void FrameHost::queueAnswer(bool yes)
{
    m_answers.enqueue(yes);
}

bool FrameHost::switchLanguage(const QString& lang)
{
    const QString file = m_paths.translationsDir() + "/dialup_" + lang + ".qm";
    auto* translator = new QTranslator(this);
    if (!translator->load(file)) {
        FrameOutput::line(QStringLiteral("error cannot load %1").arg(file));
        delete translator;
        return false;
    }
    if (m_pTranslator) {
        QCoreApplication::removeTranslator(m_pTranslator);
        delete m_pTranslator;
    }
    m_pTranslator = translator;
    QCoreApplication::installTranslator(m_pTranslator);
    QApplication::setLayoutDirection(lang == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    const bool changed = !m_strLanguage.isEmpty() && m_strLanguage != lang;
    m_strLanguage = lang;
    // Written only when it changed: each start asks for the stored one, and a write syncs.
    if (CommonUtils::GetSettings("Frame", "language") != lang)
        CommonUtils::SetSettings("Frame", "language", lang);
    if (m_pWindow)
        m_pWindow->retranslate();
    if (m_pHistory)
        m_pHistory->retranslate();
    if (m_pAllowance)
        m_pAllowance->tick();
    if (m_pPinDialog)
        m_pPinDialog->retranslate();
    FrameOutput::line(QStringLiteral("language %1").arg(lang));
    if (changed || m_bStarted)
        FrameNotify::broadcast(NTF_LANGUAGE_CHANGED, 0, 0);
    return true;
}

void FrameHost::openSettings(const QString& page)
{
    if (m_bQuitting || nullptr == m_pPlugin)
        return;
    if (m_pSettingsDialog) {
        m_pSettingsDialog->showPage(page);
        m_pSettingsDialog->raise();
        return;
    }
    auto* dialog = new SettingsDialog(m_pWindow);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject* settingPage = nullptr;
    if (m_pPlugin->QueryInterface(PLUGIN_TYPE_SETTING_PAGE, &settingPage))
        dialog->addPluginPage("DialupUIPlugin", settingPage);
    auto* editor = new ProfileEditor(m_pProfiles, dialog);
    m_pEditor = editor;
    connect(editor, &ProfileEditor::edited, this, &FrameHost::announceProfilesChanged);
    connect(dialog, &QDialog::rejected, editor, &ProfileEditor::revert);
    dialog->addWidgetPage("NetConnectPlugin", FrameText::tr("IDS_FRAME_PAGE_PROFILES"), editor,
        [editor]() { editor->applyIfModified(); });
    auto* allowancePage = new AllowancePage(dialog);
    connect(allowancePage, &AllowancePage::applied, m_pAllowance, &DataAllowance::reloadPlan);
    dialog->addWidgetPage("DataAllowance", FrameText::tr("IDS_FRAME_PAGE_ALLOWANCE"), allowancePage,
        [allowancePage]() { allowancePage->apply(); });
    if (m_pWlan) {
        auto* info = new QLabel(FrameText::tr("IDS_FRAME_PAGE_WIFI_TEXT"), dialog);
        info->setWordWrap(true);
        dialog->addWidgetPage("WLANPlugin", FrameText::tr("IDS_FRAME_PAGE_WIFI"), info, nullptr);
    }
    dialog->showPage(page);
    m_pSettingsDialog = dialog;
    dialog->open();
    FrameOutput::line(QStringLiteral("settings-dialog shown %1").arg(dialog->currentPage()));
}

void FrameHost::openHistory()
{
    if (m_bQuitting)
        return;
    if (!m_pHistory) {
        m_pHistory = new HistoryWindow(statisticsFile(), sessionsFile(), m_pWindow);
        m_pHistory->setAttribute(Qt::WA_DeleteOnClose);
        m_pHistory->addSection(new AllowanceBar(m_pAllowance));
    }
    m_pHistory->show();
    m_pHistory->raise();
}

void FrameHost::openProviderChooser()
{
    openSettings(QStringLiteral("NetConnectPlugin"));
    // Null when openSettings() refused because the frame is quitting or has no plug-in.
    if (m_pEditor)
        m_pEditor->chooseProvider();
}

void FrameHost::setImsi(const QString& digits)
{
    SdkSim::setImsi(digits.toLatin1());
    FrameOutput::line(QStringLiteral("modem imsi %1").arg(digits));
}

void FrameHost::fitPluginArea()
{
    // Resizes that come before the start is complete or after quitting began are dropped. The
    // plug-in gets its first area through ShowWindow(), and after OnDestroy() it must not be
    // called again.
    if (nullptr == m_pPlugin || m_bQuitting || !m_bStarted)
        return;
    QRect area = m_pWindow->pluginRect();
    m_pPlugin->FitSize(area);
}

void FrameHost::onStateBroadcast(int state)
{
    if (state == m_iLastState)
        return;
    m_iLastState = state;
    m_announced.append(state);
    if (m_announced.size() > kAnnouncedKept) {
        // Half at a time, so that dropping costs nothing per state.
        const int drop = m_announced.size() - kAnnouncedKept / 2;
        m_announced.remove(0, drop);
        m_iAnnouncedDropped += drop;
    }
    QString profile;
    if (IDialupUIService* service = dialupService())
        service->GetConnectedProfile(&profile);
    m_pWindow->statusPanel()->setLineState(state, profile);
    followStall();
    _UTPS_ST_STATISTICSREPORT report {};
    const bool counted = 0 == UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0);
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch(); // no local time: a cost per state
    if (CONNECT_STATE_CONNECTING == state)
        applyStallTimeout();
    if (CONNECT_STATE_CONNECTED == state) {
        m_bStallSeen = false;
        m_iConnectedAtMs = nowMs;
        m_startReceived = counted ? report.ulBytesReceived : 0;
        m_startSent = counted ? report.ulBytesSent : 0;
        m_startSeconds = counted ? report.llConnectedSeconds : 0;
        m_pAllowance->lineUp(nowMs, m_pStatusBar->IsRoaming());
    } else if (m_iConnectedAtMs >= 0) {
        // The connection ended: what it carried goes to the session log.
        ConnectionHistory::Session session;
        // In UTC: the local time is worked out on the log's writer thread, not per state here.
        session.start = QDateTime::fromMSecsSinceEpoch(m_iConnectedAtMs, Qt::UTC);
        session.seconds = qMax<qint64>((nowMs - m_iConnectedAtMs) / 1000, 0);
        if (counted) {
            session.bytesReceived = report.ulBytesReceived >= m_startReceived
                ? report.ulBytesReceived - m_startReceived
                : report.ulBytesReceived;
            session.bytesSent
                = report.ulBytesSent >= m_startSent ? report.ulBytesSent - m_startSent : report.ulBytesSent;
        }
        session.stalled = m_bStallSeen || SdkBackend::dataStall().endedByStall;
        m_iConnectedAtMs = -1;
        session.roaming = m_pAllowance->liveRoaming() || m_pStatusBar->IsRoaming();
        m_pAllowance->lineDown(session);
        recordSession(session);
        keepSimulatedCounters();
    }
    // The backend may know that the line is up but this computer is not online with it, or,
    // idle again after a cancel, that the modem still finishes that dial.
    if (CONNECT_STATE_CONNECTED == state || CONNECT_STATE_DISCONNECTED == state)
        showBackendNotice(CONNECT_STATE_CONNECTED == state);
    else if (m_iLastNoticeState == CONNECT_STATE_CONNECTED || !m_strBackendNotice.isEmpty())
        showBackendNotice(false, true);
    m_iLastNoticeState = state;
    FrameOutput::line(QStringLiteral("state %1").arg(state));
    emit stateChanged(state);
}

void FrameHost::showBackendNotice(bool up, bool clear)
{
    const QString key = clear ? QString() : SdkBackend::connectionNotice();
    const QString notice
        = key.isEmpty() ? QString() : QCoreApplication::translate("DialupUIPlugin", key.toUtf8().constData());
    // Up, the line's notice replaces whatever was shown; idle, only one the backend has.
    if (notice.isEmpty() && !clear && !up)
        return;
    m_strBackendNotice = notice;
    m_pWindow->statusPanel()->setNotice(notice);
    if (!notice.isEmpty())
        FrameOutput::line(QStringLiteral("notice ") + notice);
}

void FrameHost::recordSession(const ConnectionHistory::Session& session)
{
    m_sessionBatch.append(session);
    // Pending beyond the batch: a write runs, and its end starts the next.
    if (++m_iSessionsPending == m_sessionBatch.size())
        writeSessions();
}

void FrameHost::writeSessions()
{
    // Under the log's lock and synced: longer than a frame. What ends meanwhile goes next, in one.
    const QString path = sessionsFile();
    m_sessionWriter.start(QRunnable::create([this, path, batch = std::exchange(m_sessionBatch, {})]() {
        QString why;
        const bool written = SessionLog::append(path, batch, &why);
        QMetaObject::invokeMethod(
            this,
            [this, written, why, path, batch]() {
                m_iSessionsPending -= batch.size();
                m_pAllowance->sessionsWritten(batch.size(), written);
                if (!written && m_files.sessionLogFailed(path, why))
                    tellFileProblems();
                for (const ConnectionHistory::Session& one : written ? batch : decltype(batch) {})
                    FrameOutput::line(
                        QStringLiteral("session recorded %1 s %2 down %3 up%4")
                            .arg(QString::number(one.seconds), QString::number(one.bytesReceived),
                                QString::number(one.bytesSent),
                                one.stalled ? QStringLiteral(" stall") : QString()));
                if (!m_sessionBatch.isEmpty())
                    writeSessions();
            },
            Qt::QueuedConnection);
    }));
}

void FrameHost::announceProfilesChanged()
{
    FrameNotify::broadcast(NTF_PROFILES_UPDATED, 0, 0);
}

bool FrameHost::requestQuit()
{
    if (m_bQuitting)
        return true;
    IDialupUIService* service = dialupService();
    if (nullptr != service && service->IsConnected()
        && CommonUtils::GetSettings(kQuitGroup, kAskQuitKey) != QLatin1String("false")
        && !confirmQuitWhileConnected()) {
        FrameOutput::line(QStringLiteral("quit cancelled: still connected"));
        return false;
    }
    quit(0);
    return true;
}

bool FrameHost::confirmQuitWhileConnected()
{
    const QString title = FrameText::tr("IDS_FRAME_TITLE");
    const QString text = FrameText::tr("IDS_FRAME_QUIT_CONNECTED");
    if (m_bResponder) {
        // A script answers with "answer yes|no", as for any host message box.
        return QMessageBox::Ok
            == CommonUtils::ShowMessage(QMessageBox::Question, m_pWindow, title, text,
                QStringLiteral("IDS_YES"), QStringLiteral("IDS_NO"), QString(), true,
                Qt::WindowCloseButtonHint, nullptr, QString(), true);
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, m_pWindow);
    box.setObjectName("Frame_dialogQuit");
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(FrameText::tr("IDS_FRAME_QUIT_DISCONNECT"), QMessageBox::AcceptRole);
    box.addButton(FrameText::tr("IDS_FRAME_QUIT_STAY"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    auto* never = new QCheckBox(FrameText::tr("IDS_FRAME_QUIT_DONT_ASK"), &box);
    never->setObjectName("Frame_checkBoxQuitDontAsk");
    box.setCheckBox(never);
    box.exec();
    const bool confirmed = box.clickedButton() == yes;
    // Kept only with a quit: "don't ask" next to "stay" would make the next quit silent.
    if (confirmed && never->isChecked())
        CommonUtils::SetSettings(kQuitGroup, kAskQuitKey, QStringLiteral("false"));
    return confirmed;
}

void FrameHost::disconnectAtAllowance()
{
    IDialupUIService* service = dialupService();
    if (nullptr == service || !service->IsConnected())
        return;
    FrameOutput::line(QStringLiteral("allowance disconnect %1").arg(service->GlobalDisconnect(false)));
    // Not modal: the window goes on showing why the line went down.
    CommonUtils::ShowMessage(QMessageBox::Information, m_pWindow, FrameText::tr("IDS_FRAME_TITLE"),
        FrameText::tr("IDS_FRAME_ALLOWANCE_LIMIT_DISCONNECTED").arg(m_pAllowance->plan().limitText()),
        QStringLiteral("IDS_OK"), QString(), QString(), false, Qt::WindowCloseButtonHint, nullptr, QString(),
        true);
}

void FrameHost::quit(int code)
{
    if (m_bQuitting)
        return;
    FrameOutput::line(QStringLiteral("quit"));
    if (m_pWatcher) {
        m_pWatcher->poll();
        m_pWatcher->stop();
    }
    if (m_pSettingsDialog)
        m_pSettingsDialog->reject();
    if (m_pPlugin) {
        IDialupUIService* service = dialupService();
        if (nullptr != service && service->IsConnected()) {
            const int rc = service->GlobalDisconnect(true);
            FrameOutput::line(QStringLiteral("quit disconnect %1").arg(rc));
            // Let the line go down while the plug-in still listens, so the state is final.
            // A daemon ends the line by itself once asked (our connection is bound to this
            // client): quit waits for it briefly only, so a hung daemon cannot hold the quit.
            const bool simulated = SdkBackend::current() == QLatin1String("sim");
            waitFor([service]() { return 0 == service->GetConnectStatus(); }, simulated ? 3000 : 700);
            // ...and its broadcast reach the record before the plug-in stops listening.
            waitFor([this]() { return 0 == m_iLastState; }, simulated ? 1000 : 200);
        }
        m_bQuitting = true;
        HostApi::setShuttingDown(true);
        m_pPlugin->UnSDKRegisterEvent();
        m_pPlugin->OnDestroy();
    }
    m_bQuitting = true;
    m_statusTimer.stop();
    // A password the keyring has not confirmed stays in the owner-only file.
    if (m_pProfiles)
        m_pProfiles->finishKeyringWrites(300);
    const bool stopped = waitFor([]() { return 0 == HostApi::totalThreadCount(); }, 6000);
    FrameOutput::line(QStringLiteral("threads %1%2")
                          .arg(HostApi::totalThreadCount())
                          .arg(stopped ? "" : " (still running)"));
    // Nothing may deliver to the plug-ins once they are gone.
    if (m_pNotify)
        m_pNotify->setDeliveryEnabled(false);
    QCoreApplication::processEvents();
    for (const QString& clsid : qAsConst(m_registered))
        HostApi::unregisterPlugin(clsid);
    m_registered.clear();
    HostApi::setMainWindow(nullptr);
    if (m_pWindow) {
        m_pWindow->hide();
        m_pWindow->deleteLater();
        m_pWindow = nullptr;
    }
    printSummary();
    FrameOutput::line(QStringLiteral("exit %1").arg(code));
    QTimer::singleShot(0, qApp, [code]() { QCoreApplication::exit(code); });
}

void FrameHost::printSummary()
{
    if (m_pWatcher && !m_pWatcher->screenshotDir().isEmpty())
        FrameOutput::line(QStringLiteral("screenshots %1").arg(m_pWatcher->screenshotDir()));
    FrameOutput::line(QStringLiteral("statistics %1").arg(statisticsFile()));
}

SettingsDialog* FrameHost::settingsDialog() const
{
    // Null when no dialog is open: the QPointer is reset once the closed dialog is deleted, so
    // callers need to check it.
    return m_pSettingsDialog.data();
}

PinDialog* FrameHost::pinDialog() const
{
    return m_pPinDialog;
}
