// The connection controller driven as the host drives it: real panel, dialogs and logic,
// the simulated modem, recording sibling plug-ins. The singletons live for the whole suite;
// init() brings every piece back to an idle, disconnected start.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "AutoConnectWidget.h"
#include "ConnectionPanel.h"
#include "ControllerTestUtil.h"
#include "DialupAuthDlg.h"
#include "DialupConfigParse.h"
#include "DialupSettingUIService.h"
#include "DialupSynchroniseThread.h"
#include "DialupUILogic.h"
#include "DialupUIPanel.h"
#include "DialupUIService.h"
#include "ExtendLineEdit.h"
#include "HostApi.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "PluginInterfaces.h"
#include "SdkSim.h"
#include "Startup.h"
#include "TestScale.h"

namespace {

// Returns the service singleton. It is null before Init has created it and after Destroy, which
// cleanupTestCase() relies on, so the result is fetched anew at each use instead of being kept
// across the suite.
CDialupUIService* svc()
{
    return CDialupUIService::instance();
}

// The logic is a separate singleton with its own connect state and type. Several tests set those
// directly through it, to put the logic into a state without sending a status report through the
// controller.
DialupUILogic* logic()
{
    return DialupUILogic::Instance();
}

DialupUIPanel* panel3G()
{
    CDialupUIService* s = svc();
    if (!s || !s->connectionPanel() || !s->connectionPanel()->m_pUIPanel)
        return nullptr;
    return dynamic_cast<DialupUIPanel*>(s->connectionPanel()->m_pUIPanel);
}

// Every text the message dialog shows, in order, sampled every few milliseconds.
class TextProbe {
public:
    explicit TextProbe(int everyMs)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { sample(); });
        m_timer.start(everyMs);
    }
    // A last look: a QTRY_* that saw the final text may end before the probe's next tick.
    void stop()
    {
        m_timer.stop();
        sample();
    }
    void sample()
    {
        const QString text = msgDlgState().text;
        if (seen.isEmpty() || seen.last() != text)
            seen.append(text);
    }
    QStringList seen;

private:
    QTimer m_timer;
};

// The redial texts with their numbers, as the translation files word them; everything else
// stays with the suite's key translator.
class RedialWords : public QTranslator {
public:
    QString translate(const char* context, const char* key, const char* = nullptr, int = -1) const override
    {
        // A null string tells Qt to ask the next installed translator, so texts of other contexts,
        // and keys missing from the table below, still come from the suite's own translator.
        if (qstrcmp(context, "DialupUIPlugin") != 0)
            return QString();
        static const QHash<QString, QString> words {
            { QStringLiteral("IDS_DIALUPUI_REDIAL_ATTEMPT"), QStringLiteral("Redial %1 of %2") },
            { QStringLiteral("IDS_DIALUPUI_REDIAL_ATTEMPT_UNLIMITED"),
                QStringLiteral("Redial %1 (no limit)") },
            { QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT"), QStringLiteral("Redial %1 of %2 in %3 s") },
            { QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED"),
                QStringLiteral("Redial %1 (no limit) in %2 s") },
        };
        return words.value(QString::fromUtf8(key));
    }
    // A QTranslator that has loaded no file counts as empty by default, and installTranslator()
    // then returns false and sends no language change event. This one answers from code, so it has
    // to say that it has content.
    bool isEmpty() const override { return false; }
};

// A class id used only by serviceThroughContainer(), which registers the running service under it,
// looks it up and takes the registration away again.
const char* const kTestServiceClsid = "0DA1C0DE-TEST-4001-DIAL-UPSERVICE01";

} // namespace

class TestController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Status handling.
    void connectSuccessAlonePollsOnce();
    void connectSuccessThenConnectedStopsPoll();
    void redialOnDeviceReadyArming_data();
    void redialOnDeviceReadyArming();
    void lineBackDisarmsRedial();
    void unhandledStatesOnlyReachPanel_data();
    void unhandledStatesOnlyReachPanel();
    void messageTexts_data();
    void messageTexts();
    void messagesInARowShownInTurn_data();
    void messagesInARowShownInTurn();
    void largeMessageBurstDrains();
    void messageOpensDialogOnlyWhileConnecting_data();
    void messageOpensDialogOnlyWhileConnecting();
    void miniModeKeepsDialogHidden();

    // Connect, cancel, disconnect.
    void connectFromIdleDialsChosenProfile();
    void clickWhileConnectedDisconnects();
    void noDevice_data();
    void noDevice();
    void noProfile_data();
    void noProfile();
    void automaticWorkModeProfile_data();
    void automaticWorkModeProfile();
    void roamingDeclinedAborts();
    void noRoamingQuestionDuringRedial_data();
    void noRoamingQuestionDuringRedial();
    void authenticationOk_data();
    void authenticationOk();
    void authenticationCancelAborts();
    void requestWhileAuthDialogWaits_data();
    void requestWhileAuthDialogWaits();
    void requestDuringRoamingQuestion_data();
    void requestDuringRoamingQuestion();
    void refusedSecondConnectKeepsRunningDial();
    void cancelDuringBlockingConnectThatFails();
    void cancelWhileWifiConnecting();
    void cancelWhileNotConnecting();
    void cancelWhileConnectingCancelsDial();

    // Redial and connect on start.
    void redialSeriesEndsAfterCount();
    void redialSettings_data();
    void redialSettings();
    void redialTickWhileConnectingWaits();
    void redialSuccessKeepsRemainingCount();
    void redialTickStopsTimer_data();
    void redialTickStopsTimer();
    void userRedialWithNoAttemptsLeft();
    void redialStartingNoDialClearsMark_data();
    void redialStartingNoDialClearsMark();
    void usedUpSeriesRenewedByUserConnect();
    void redialArmedOnlyByFailure_data();
    void redialArmedOnlyByFailure();
    void failureTextWinsOverProgress_data();
    void failureTextWinsOverProgress();
    void redialShowsAttemptAndCountdown_data();
    void redialShowsAttemptAndCountdown();
    void refusedRedialNamesReason();
    void dialCountsTransitions_data();
    void dialCountsTransitions();
    void secondInitReusesPanelAndCallback();
    void connectOnStartDecidedOnce();
    void connectOnStartWaitsWhileConnecting();

    // Notifications.
    void signalNotificationIgnored_data();
    void signalNotificationIgnored();
    void wifiStatusNotification();
    void mmsConnectInWifiAutoModeRefused();
    void mmsConnectRefused_data();
    void mmsConnectRefused();
    void disconnectRequestWhileDisconnected();
    void cancelFromWifiAutoConnect();
    void unknownNotificationIgnored();
    void languageChangeRetranslates();
    void profilesUpdatedReloadsListAndTellsMms();
    void settingsPagesOpened();
    void homePageOncePerConnection();
    void homePageZeroDelayOpensOnNextPass();
    void frameShownStatistics_data();
    void frameShownStatistics();
    void sessionEndRecordsTotals();
    void mmsConnectEndToEnd();
    void serviceThroughContainer();
    void soundsAreReleased();

    void fullConnectFailRedialDisconnectCycle();

private:
    void deliverStatus(int state);
    void startHangingDial(const QString& profile);
    void armRedialSeries(int attempts);
    void useUpRedialSeries();
    void selectProfile(const QString& name);
    void waitConnected();
    void redialDialsPanelProfile();
    bool redialTickAsksService();
    bool progressOpensDialog();
    QString statsPath() const;
    QString statValue(const QString& item, const QString& tag) const;
    int notifyCount(unsigned int code, const char* target, int wParam = -1) const;

    std::unique_ptr<HostFixture> m_host;
    std::unique_ptr<QWidget> m_frame;
    KeyTranslator m_translator = KeyTranslator::showingKeys();
};

void TestController::initTestCase()
{
    setRedialWords(m_translator);
    QCoreApplication::installTranslator(&m_translator);
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    QVERIFY(installConfig(m_host->pluginDataPath()));
    QDir().mkpath(m_host->tempPath() + QStringLiteral("/data/OnlineUpdate/UpdateInfo"));
    SdkSim::setUserDataDirectory(m_host->tempPath() + QStringLiteral("/data"));
    SdkSim::reset();

    FakeNetConnectSetting* store = m_host->netConnectSetting();
    store->addProfile(FakeNetConnectSetting::makeProfile(
        QStringLiteral("Home"), QStringLiteral("*99#"), QStringLiteral("home.apn")));
    store->addProfile(FakeNetConnectSetting::makeProfile(
        QStringLiteral("Work"), QStringLiteral("*99***1#"), QStringLiteral("work.apn")));
    store->setDefaultProfileName(QStringLiteral("Home"));

    // The 3G-only panel: the variant is chosen once, while the Wi-Fi plug-in is absent.
    m_host->removePlugin(QStringLiteral(CLSID_WLAN));
    QVERIFY(svc());
    QVERIFY(svc()->Init());
    m_host->addPlugin(QStringLiteral(CLSID_WLAN));
    QVERIFY(panel3G());

    m_frame.reset(new QWidget);
    QRect area(0, 0, 400, 200);
    QCOMPARE(svc()->ShowWindow(m_frame.get(), area), 1);
}

void TestController::init()
{
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();
    SdkSim::reset();
    SdkSim::setStepDelay(20);
    QVERIFY(logic()->RegisterCallBacks());

    m_host->deviceMgr()->setDeviceAvailable(true);
    m_host->deviceMgr()->setValidSim(true);
    m_host->statusBar()->setRoaming(false);
    m_host->statusBar()->setAskBeforeConnecting(false);
    m_host->wlan()->setMode(WLAN_MODE_MANUAL);
    m_host->wlan()->set3GProfile(QString(), 0);
    m_host->wlan()->setActionResult(true);
    m_host->wlan()->clearCalls();
    m_host->removePlugin(QStringLiteral(CLSID_DIAGNOSIS));
    m_host->diagnosis()->setHandleErrorResult(true);
    HostApi::setMiniMode(false);

    FakeNetConnectSetting* store = m_host->netConnectSetting();
    for (const QString& name : { QStringLiteral("Home"), QStringLiteral("Work") }) {
        DialupProfile p
            = store->hasProfile(name) ? store->profile(name) : FakeNetConnectSetting::makeProfile(name);
        p.strAuthPrompt = QStringLiteral("false");
        p.strRememberPassword = QStringLiteral("false");
        p.strUserName.clear();
        p.strPassword.clear();
        store->addProfile(p);
    }
    store->setDefaultProfileName(QStringLiteral("Home"));
    store->clearCalls();

    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("0"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("roamenable"), QStringLiteral("0"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), QStringLiteral("3"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("0"));
    m_host->setSetting(QStringLiteral("ShowHomePage"), QStringLiteral("enable"), QStringLiteral("false"));
    m_host->setSetting(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"), QString());
    DialupConfigParse::GetInstance()->m_strHomePageTimeWait = QStringLiteral("0");

    CDialupUIService* s = svc();
    logic()->SetConnectState(CONNECT_STATE_DISCONNECTED);
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    s->onConnectionStatusChanged(CONNECT_STATE_DISCONNECTED); // the panel shows disconnected
    s->resetToIdle();
    s->connectionPanel()->HideAuthDlg();
    s->connectionPanel()->DestroyMsgDlg();
    s->connectionPanel()->CreateMsgDlg();
    s->updateComboBox(-1);

    // The idle state above records the totals of a line the last case left up: written first,
    // so that the file starts empty.
    DialupConfigParse::flushStatistics();
    QFile::remove(statsPath());
    SdkSim::clearCalls();
    m_host->notifyService()->clearRecords();
    m_host->clearMessageBoxes();
    m_host->setMessageBoxHook(nullptr);
    m_host->clearOpenedUrls();
    m_host->clearLog();
}

// Runs after every row and fails that row with the report's own text, so work left behind is
// blamed on the test that caused it and not on the next one.
void TestController::cleanup()
{
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
}

// The service goes before the frame that its panel was shown in and before the host whose plug-ins
// it uses. The translator is removed last, and removing it matters because it is a member that Qt
// otherwise still refers to.
void TestController::cleanupTestCase()
{
    // Teardown itself is covered by the lifecycle suite; here it only has to release all.
    SdkSim::waitForIdle();
    CDialupUIService::Destroy();
    QVERIFY(!CDialupUIService::instance());
    DialupSettingUIService::Destroy();
    m_frame.reset();
    m_host.reset();
    QCoreApplication::removeTranslator(&m_translator);
}

void TestController::deliverStatus(int state)
{
    // States 0, 5 and 9 drop the logic's connect type; the next report needs it back.
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    SdkSim::injectStatus(state, CONNECT_TYPE_DIALUP, QStringLiteral("conn"));
    QCOMPARE(settledState(svc()), state);
}

// A dial of profile from the panel that stays in "connecting" until the test reports more.
void TestController::startHangingDial(const QString& profile)
{
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);
    selectProfile(profile);
    panel3G()->m_pButtonConnect->click();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QCOMPARE(msgDlgState().text, QStringLiteral("Connecting to %1...").arg(profile));
    SdkSim::clearCalls();
}

// A failure starts a redial series of this many attempts, a minute apart; automatic redial is
// on, so that the dialog counts down to the first one.
void TestController::armRedialSeries(int attempts)
{
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), QString::number(attempts));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("60"));
    deliverStatus(CONNECT_STATE_CONNECT_FAILED);
    // Armed at once, or by the pump once the last progress text is shown.
    QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 1 of %1").arg(attempts));
    QVERIFY(redialWait().seconds > 55);
}

// A series of one attempt that failed too: nothing left, nothing counted down.
void TestController::useUpRedialSeries()
{
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Fail);
    armRedialSeries(1);
    svc()->onRedialTimeOut();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_CONNECT_FAILED));
    QTRY_VERIFY(msgDlgState().text.endsWith(keyText("7536")));
    QCOMPARE(redialWait().seconds, -1);
    SdkSim::clearCalls();
}

void TestController::selectProfile(const QString& name)
{
    QComboBox* combo = panel3G()->m_pComboProfileList;
    const int index = combo->findText(name);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    QCOMPARE(svc()->connectionPanel()->getSelected3GProfile(), name);
}

void TestController::waitConnected()
{
    QTRY_COMPARE_WITH_TIMEOUT(settledState(svc()), int(CONNECT_STATE_CONNECTED), 8000);
    QCOMPARE(panel3G()->m_pButtonConnect->text(), keyText("IDS_DIALUPUI_DISCONNECT"));
}

// A refused MMS request is not what a later redial repeats: with the refusal's cause gone, the
// Redial button dials the panel's profile, not the MMS one.
void TestController::redialDialsPanelProfile()
{
    m_host->deviceMgr()->setDeviceAvailable(true);
    SdkSim::setResult(SdkSim::Fn::IsReady, 0);
    m_host->statusBar()->setAskBeforeConnecting(false);
    m_host->wlan()->setMode(WLAN_MODE_MANUAL);
    m_host->setSetting(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"), QStringLiteral("Work"));
    selectProfile(QStringLiteral("Home"));
    svc()->onRedialButtonClicked();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QCOMPARE(recordProfileName(SdkSim::lastConnectProfile()), QStringLiteral("Home"));
}

// Whether the redial series still goes on: a tick of a stopped one no longer asks the SDK
// whether the network serves. The tick is the redial timer's own slot, run now.
bool TestController::redialTickAsksService()
{
    const int before = SdkSim::callCount(SdkSim::Fn::GetSrvStatus);
    svc()->onRedialTimeOut();
    return SdkSim::callCount(SdkSim::Fn::GetSrvStatus) > before;
}

// Whether a progress text of a dial under way opens the message dialog: not while a connect on
// start runs. The logic is back at its state afterwards.
bool TestController::progressOpensDialog()
{
    const int state = logic()->m_enConnectState.load();
    logic()->SetConnectState(CONNECT_STATE_CONNECTING);
    m_host->clearLog();
    static int asked = 0;
    const QString text = QStringLiteral("progress %1").arg(++asked);
    SdkSim::injectMessage(text);
    [&]() { QTRY_COMPARE(msgDlgState().text, text); }();
    logic()->SetConnectState(static_cast<_UTPS_EN_CONNECT_STATE>(state));
    return !m_host->hasLog(QStringLiteral("not show Msg Dialog"));
}

QString TestController::statsPath() const
{
    return m_host->tempPath() + QStringLiteral("/data/OnlineUpdate/UpdateInfo/kpi-dialup.dat");
}

// Reads one value from the statistics file. The result is a null string when the file or the item
// is missing, empty when only the tag is missing, and a marker text when the file is not valid
// XML, so a damaged file cannot pass for an absent one.
QString TestController::statValue(const QString& item, const QString& tag) const
{
    // Counts are held back before they are written, so they are flushed first; otherwise the file
    // could lack the event the test has just caused.
    DialupConfigParse::flushStatistics();
    QFile file(statsPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QDomDocument doc;
    if (!doc.setContent(&file))
        return QStringLiteral("<unreadable>");
    for (QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("Item")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Item"))) {
        if (e.attribute(QStringLiteral("itemname")) == item)
            return e.firstChildElement(tag).text();
    }
    return QString();
}

// Counts the recorded notifications of one code that went to one plug-in. Matching the target
// matters because the same code may go to several receivers, and the cast brings wParam to the
// unsigned type of the record.
int TestController::notifyCount(unsigned int code, const char* target, int wParam) const
{
    int n = 0;
    for (const HostNotifyService::Record& r : m_host->notifyService()->records(code)) {
        if (r.target == QLatin1String(target)
            && (wParam < 0 || r.wParam == static_cast<unsigned int>(wParam)))
            ++n;
    }
    return n;
}

// ---- status handling ----

void TestController::connectSuccessAlonePollsOnce()
{
    startHangingDial(QStringLiteral("Work"));
    SdkSim::setConnections({ { QStringLiteral("conn"), CONNECT_STATE_CONNECTED, CONNECT_TYPE_DIALUP } });
    deliverStatus(CONNECT_STATE_CONNECT_SUCCESS);
    QCOMPARE(svc()->getConnectedProfile(), QStringLiteral("Work"));
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::GetConnectionStatus), 0);

    // Five seconds later the SDK is asked once, and its answer counts the connection.
    QTRY_COMPARE_WITH_TIMEOUT(SdkSim::callCount(SdkSim::Fn::GetConnectionStatus), 1, 8000);
    QTRY_COMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS")), QStringLiteral("1"));
    QCOMPARE(panel3G()->m_pButtonConnect->text(), keyText("IDS_DIALUPUI_DISCONNECT"));
    // Nothing is there to wait for: the absence of a second poll takes one more period to see.
    QTest::qWait(5500);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::GetConnectionStatus), 1);
}

void TestController::connectSuccessThenConnectedStopsPoll()
{
    startHangingDial(QStringLiteral("Home"));
    deliverStatus(CONNECT_STATE_CONNECT_SUCCESS);
    deliverStatus(CONNECT_STATE_CONNECTED);
    // No poll once the line is reported up: that takes the poll's period to see.
    QTest::qWait(5500);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::GetConnectionStatus), 0);
    QCOMPARE(svc()->getConnectedProfile(), QStringLiteral("Home"));
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS")), QStringLiteral("1"));
    QCOMPARE(statValue(QStringLiteral("DIALUP01"), QStringLiteral("DialisUsing")), QStringLiteral("1"));
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountF")), QStringLiteral("0"));
}

// The states are raw numbers: 0 disconnected, 1 connected, 3 connecting, 5 connect failed, 8
// connect success. A line that drops from 1 or 8 to 0 arms the redial if redial is on. A failure,
// 5, arms it only straight after 1 and only with an invalid SIM, so 1 then 5 with a valid SIM does
// not, nor does 3 then 5.
void TestController::redialOnDeviceReadyArming_data()
{
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("redialEnabled");
    QTest::addColumn<bool>("validSim");
    QTest::addColumn<bool>("armed");
    QTest::newRow("connection lost") << 1 << 0 << true << true << true;
    QTest::newRow("lost after success") << 8 << 0 << true << true << true;
    QTest::newRow("lost, redial off") << 1 << 0 << false << true << false;
    QTest::newRow("disconnected after failure") << 5 << 0 << true << true << false;
    QTest::newRow("failed after connected, invalid SIM") << 1 << 5 << true << false << true;
    QTest::newRow("failed after connected, valid SIM") << 1 << 5 << true << true << false;
    QTest::newRow("failed dial, invalid SIM") << 3 << 5 << true << false << false;
}

void TestController::redialOnDeviceReadyArming()
{
    QFETCH(int, previous);
    QFETCH(int, state);
    QFETCH(bool, redialEnabled);
    QFETCH(bool, validSim);
    QFETCH(bool, armed);
    // Shown, and the connect-on-start decision taken (none), as once the window is up; the
    // series timer kept out of the way.
    SdkSim::setRfSwitch(1, 1);
    svc()->Notify(NTF_FRAME_SHOWN, 0, 0);
    svc()->AutoDeviceInitialized();
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("60"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), redialEnabled ? "1" : "0");
    SdkSim::setSimStatus(validSim ? 1 : 0);
    deliverStatus(previous);
    deliverStatus(state);

    // The device reports a usable signal while the line is down and redial is on: an armed
    // redial dials now.
    SdkSim::setSimStatus(1);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    logic()->SetConnectState(CONNECT_STATE_DISCONNECTED);
    SdkSim::clearCalls();
    QCOMPARE(svc()->Notify(NTF_SIGNAL_CHANGED, 2, 0), 0);
    QCoreApplication::processEvents();
    if (armed) {
        QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    } else {
        QVERIFY(SdkSim::waitForIdle());
        QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    }
}

// A line lost and then back by itself leaves nothing to redial: a later hang-up by the user
// must not be followed by a dial once the device reports ready.
void TestController::lineBackDisarmsRedial()
{
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    SdkSim::setRfSwitch(1, 1);
    svc()->Notify(NTF_FRAME_SHOWN, 0, 0);
    // The connect-on-start decision is taken (no connect on start), as at the first usable signal.
    svc()->AutoDeviceInitialized();
    // Lost (which arms the redial, see redialOnDeviceReadyArming) and back.
    deliverStatus(CONNECT_STATE_CONNECTED);
    deliverStatus(CONNECT_STATE_DISCONNECTED);
    deliverStatus(CONNECT_STATE_CONNECTED);
    deliverStatus(CONNECT_STATE_DISCONNECTING);
    deliverStatus(CONNECT_STATE_DISCONNECTED);
    QCOMPARE(svc()->Notify(NTF_SIGNAL_CHANGED, 2, 0), 0);
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
}

void TestController::unhandledStatesOnlyReachPanel_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("2") << 2;
    QTest::newRow("7") << 7;
}

void TestController::unhandledStatesOnlyReachPanel()
{
    QFETCH(int, state);
    deliverStatus(CONNECT_STATE_CONNECT_SUCCESS);
    const MsgDlgState before = msgDlgState();
    svc()->onConnectionStatusChanged(state);
    const MsgDlgState after = msgDlgState();
    QCOMPARE(after.visible, before.visible);
    QCOMPARE(after.text, before.text);
    // The success still waits for its confirmation: the SDK is asked five seconds after it.
    QTRY_COMPARE_WITH_TIMEOUT(SdkSim::callCount(SdkSim::Fn::GetConnectionStatus), 1, 8000);
}

void TestController::messageTexts_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("stopsRedial");
    QTest::newRow("no device key") << "7528" << keyText("7528") << true;
    QTest::newRow("message key") << "7536" << keyText("7536") << false;
    QTest::newRow("zero") << "0"
                          << "0" << false;
    QTest::newRow("text") << "abc"
                          << "abc" << false;
    QTest::newRow("negative") << "-5"
                              << "-5" << false;
    // Outside text: a daemon's megabyte of error reaches the dialog cut.
    QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('e'))
                                << QString(511, QLatin1Char('e')) + QChar(0x2026) << false;
}

void TestController::messageTexts()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(bool, stopsRedial);
    SdkSim::injectMessage(message);
    QTRY_COMPARE(msgDlgState().text, shown);
    QCOMPARE(redialTickAsksService(), !stopsRedial);
}

void TestController::messagesInARowShownInTurn_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("firstShown");
    QTest::newRow("three in a row: each in its turn") << 3 << 0;
    QTest::newRow("a storm past the bound: its newest texts in turn")
        << CDialupUIService::kMsgBacklogLimit + 12 << 12;
}

void TestController::messagesInARowShownInTurn()
{
    QFETCH(int, sent);
    QFETCH(int, firstShown);
    deliverStatus(CONNECT_STATE_CONNECTING);
    QVERIFY(msgDlgState().visible);

    TextProbe probe(2);
    const QStringList& seen = probe.seen;
    // Within one pass of the event loop, as an attempt's texts often come.
    for (int i = 0; i < sent; ++i)
        SdkSim::injectMessage(QStringLiteral("text %1").arg(i));
    QVERIFY(SdkSim::waitForIdle());
    QStringList expected;
    for (int i = firstShown; i < sent; ++i)
        expected << QStringLiteral("text %1").arg(i);
    QTRY_VERIFY(seen.contains(expected.last()));
    probe.stop();
    const int start = seen.indexOf(expected.first());
    QVERIFY2(start > 0, qPrintable(seen.join(QLatin1String(" | "))));
    QCOMPARE(seen.mid(start), expected);
    // What the bound dropped was never shown.
    for (int i = 0; i < firstShown; ++i)
        QVERIFY2(
            !seen.contains(QStringLiteral("text %1").arg(i)), qPrintable(seen.join(QLatin1String(" | "))));
}

void TestController::largeMessageBurstDrains()
{
    const int kMessages = TestScale::storm(100000);
    deliverStatus(CONNECT_STATE_CONNECTING);
    // The suite keeps every debug line; a hundred thousand times three would only measure that.
    QLoggingCategory::setFilterRules(QStringLiteral("dialup.*.debug=false\nhost.*.debug=false"));
    TextProbe probe(1);
    for (int i = 0; i < kMessages; ++i)
        SdkSim::injectMessage(QStringLiteral("burst %1").arg(i));
    QVERIFY(SdkSim::waitForIdle(60000));
    // The storm's backlog stays bounded, so it ends with its newest texts a few ticks later
    // instead of one text a tick for 100 minutes.
    QTRY_COMPARE_WITH_TIMEOUT(msgDlgState().text, QStringLiteral("burst %1").arg(kMessages - 1), 60000);
    probe.stop();
    QLoggingCategory::setFilterRules(QStringLiteral("dialup.*.debug=true\nhost.*.debug=true"));
    // The whole storm reached the GUI thread before its first tick: what the dialog showed of
    // it is the backlog, the newest texts in turn.
    QStringList newest;
    for (int i = kMessages - CDialupUIService::kMsgBacklogLimit; i < kMessages; ++i)
        newest << QStringLiteral("burst %1").arg(i);
    QCOMPARE(probe.seen.filter(QStringLiteral("burst ")), newest);
}

// The dialog opens for a message only if the logic is connecting, the host is not quitting and the
// attempt is not a connect on start. The last two rows each break one condition while the state
// stays 3, connecting.
void TestController::messageOpensDialogOnlyWhileConnecting_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("aboutToQuit");
    QTest::addColumn<bool>("autoConnect");
    QTest::addColumn<bool>("opens");
    QTest::newRow("connecting") << 3 << false << false << true;
    QTest::newRow("connect failed") << 5 << false << false << false;
    QTest::newRow("connected") << 1 << false << false << false;
    QTest::newRow("quitting") << 3 << true << false << false;
    QTest::newRow("connect on start") << 3 << false << true << false;
}

void TestController::messageOpensDialogOnlyWhileConnecting()
{
    QFETCH(int, state);
    QFETCH(bool, aboutToQuit);
    QFETCH(bool, autoConnect);
    QFETCH(bool, opens);
    QVERIFY(!msgDlgState().visible);
    if (autoConnect) {
        // A connect on start the modem was not ready for: nothing dialled, the start's still.
        m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("1"));
        SdkSim::setResult(SdkSim::Fn::IsReady, 1);
        svc()->AutoDeviceInitialized();
        SdkSim::setResult(SdkSim::Fn::IsReady, 0);
        QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    }
    logic()->SetConnectState(static_cast<_UTPS_EN_CONNECT_STATE>(state));
    if (aboutToQuit)
        QCOMPARE(svc()->GlobalDisconnect(true), 0); // the host quits
    SdkSim::injectMessage(QStringLiteral("progress"));
    QVERIFY(SdkSim::waitForIdle());
    QTRY_COMPARE(msgDlgState().text, QStringLiteral("progress"));
    QCOMPARE(msgDlgState().visible, opens);
    QCOMPARE(m_host->hasLog(QStringLiteral("not show Msg Dialog")), !opens);
}

// Both ways of opening the dialog are tried in mini mode, the state report and a message. The
// results are stored first and mini mode is switched off before the checks, because a failing
// QVERIFY returns at once. The last comparison shows that the attempt itself goes on, only unseen.
void TestController::miniModeKeepsDialogHidden()
{
    HostApi::setMiniMode(true);
    deliverStatus(CONNECT_STATE_CONNECTING);
    const bool shownOnState = msgDlgState().visible;
    SdkSim::injectMessage(QStringLiteral("progress"));
    QVERIFY(SdkSim::waitForIdle());
    QTRY_COMPARE(msgDlgState().text, QStringLiteral("progress"));
    const bool shownOnMessage = msgDlgState().visible;
    HostApi::setMiniMode(false);

    QVERIFY(!shownOnState);
    QVERIFY(!shownOnMessage);
    QCOMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_CONNECTING));
}

// ---- connect, cancel, disconnect ----

void TestController::connectFromIdleDialsChosenProfile()
{
    selectProfile(QStringLiteral("Work"));
    panel3G()->m_pButtonConnect->click();
    waitConnected();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QCOMPARE(recordProfileName(SdkSim::lastConnectProfile()), QStringLiteral("Work"));
    QCOMPARE(recordText(SdkSim::lastConnectProfile(), offsetof(_UTPS_ST_DIALUPPROFILE, szAPN), 128),
        QStringLiteral("work.apn"));
    QCOMPARE(svc()->getConnectedProfile(), QStringLiteral("Work"));
    QVERIFY(m_host->netConnectSetting()->calls().contains(QStringLiteral("SetDefaultProfile(Work)")));
    QVERIFY(!msgDlgState().visible);
    QCOMPARE(m_host->messageBoxCount(), 0);
    QCOMPARE(svc()->getConnectedProfile(), QStringLiteral("Work"));
}

void TestController::clickWhileConnectedDisconnects()
{
    selectProfile(QStringLiteral("Home"));
    svc()->EstablishConnection();
    waitConnected();
    SdkSim::clearCalls();
    m_host->clearMessageBoxes();

    panel3G()->m_pButtonConnect->click();
    QVERIFY(svc()->sound());
    QVERIFY(svc()->sound()->Path().endsWith(QLatin1String("/plugins/DialupUIPlugin/Engine Off Sound.wav")));
    QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_DISCONNECTED));
    QCOMPARE(panel3G()->m_pButtonConnect->text(), keyText("IDS_DIALUPUI_CONNECT"));
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Disconnect), 1);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    QCOMPARE(m_host->messageBoxCount(), 0);
    QVERIFY(!DialupAuthDlg::instance()->m_pAuthDlg || !DialupAuthDlg::instance()->m_pAuthDlg->isVisible());
    // The hang-up forgot the profile: a dial the user did not start names none.
    deliverStatus(CONNECT_STATE_CONNECTING);
    QCOMPARE(msgDlgState().text, QStringLiteral("Connecting to ..."));
}

// Two columns describe who handles the missing device. Only if the diagnosis tool is present and
// accepts the error does our own dialog stay hidden; with a tool that refuses it, or with none,
// the message dialog shows the text of 7528 with a Redial button.
void TestController::noDevice_data()
{
    QTest::addColumn<bool>("diagnosisTool");
    QTest::addColumn<bool>("toolTakesIt");
    QTest::newRow("diagnosis tool takes it") << true << true;
    QTest::newRow("diagnosis tool refuses it") << true << false;
    QTest::newRow("no diagnosis tool") << false << false;
}

void TestController::noDevice()
{
    QFETCH(bool, diagnosisTool);
    QFETCH(bool, toolTakesIt);
    if (diagnosisTool)
        m_host->addPlugin(QStringLiteral(CLSID_DIAGNOSIS));
    m_host->diagnosis()->setHandleErrorResult(toolTakesIt);
    m_host->deviceMgr()->setDeviceAvailable(false);
    const int errorsBefore = m_host->diagnosis()->handleErrorCalls().size();
    const int windowsBefore = m_host->diagnosis()->showWindowCalls().size();

    panel3G()->m_pButtonConnect->click();
    QVERIFY(svc()->sound());
    QVERIFY(svc()->sound()->Path().endsWith(QLatin1String("Engine Start Sound.wav")));
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    const MsgDlgState dlg = msgDlgState();
    const auto errors = m_host->diagnosis()->handleErrorCalls();
    QCOMPARE(errors.size(), errorsBefore + (diagnosisTool ? 1 : 0));
    if (diagnosisTool) {
        QCOMPARE(errors.last().code, DIAGNOSIS_ERROR_NO_DEVICE);
        QCOMPARE(errors.last().message, keyText("7528"));
    }
    const auto windows = m_host->diagnosis()->showWindowCalls();
    QCOMPARE(windows.size(), windowsBefore + (toolTakesIt ? 1 : 0));
    if (toolTakesIt) {
        QCOMPARE(windows.last().parent, m_host->mainFrame()->GetMainWindow());
        QVERIFY(!dlg.visible);
    } else {
        QVERIFY(dlg.visible);
        QCOMPARE(dlg.text, keyText("7528"));
        QVERIFY(dlg.redialShown);
    }
}

void TestController::noProfile_data()
{
    QTest::addColumn<int>("workMode");
    QTest::addColumn<bool>("dialogShown");
    QTest::newRow("automatic work mode") << int(WLAN_MODE_AUTO) << false;
    QTest::newRow("manual work mode") << int(WLAN_MODE_MANUAL) << true;
}

void TestController::noProfile()
{
    QFETCH(int, workMode);
    QFETCH(bool, dialogShown);
    m_host->netConnectSetting()->clearProfiles();
    svc()->updateComboBox(-1);
    QVERIFY(svc()->IfNoProfile());
    // A connect on start the modem was not ready for is pending when the user clicks.
    m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("1"));
    SdkSim::setResult(SdkSim::Fn::IsReady, 1);
    svc()->AutoDeviceInitialized();
    SdkSim::setResult(SdkSim::Fn::IsReady, 0);
    QVERIFY(!progressOpensDialog());
    m_host->wlan()->setMode(static_cast<WLAN_MODE>(workMode));

    svc()->onConnectButtonClicked();
    QCoreApplication::processEvents();

    // Restore the store for the tests that follow.
    m_host->netConnectSetting()->addProfile(FakeNetConnectSetting::makeProfile(
        QStringLiteral("Home"), QStringLiteral("*99#"), QStringLiteral("home.apn")));
    m_host->netConnectSetting()->addProfile(FakeNetConnectSetting::makeProfile(
        QStringLiteral("Work"), QStringLiteral("*99***1#"), QStringLiteral("work.apn")));

    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    QCOMPARE(notifyCount(NTF_DIALUP_ALREAD, CLSID_WLAN, DIALUP_ALREAD_NO_PROFILE), dialogShown ? 0 : 1);
    const MsgDlgState dlg = msgDlgState();
    QCOMPARE(dlg.visible, dialogShown);
    if (dialogShown)
        QCOMPARE(dlg.text, keyText("IDS_MSG_DIAPUP_DEFAULTPROFILENULL"));
    // The user's click ended the connect on start: progress is shown again.
    QVERIFY(progressOpensDialog());
}

// In automatic work mode the profile comes from the Wi-Fi plug-in. It is dialled only if our own
// list contains it; an unknown name and an empty one are both answered with the "no automatic
// profile" notification.
void TestController::automaticWorkModeProfile_data()
{
    QTest::addColumn<QString>("wifiChoice");
    QTest::addColumn<bool>("dials");
    QTest::newRow("one of ours") << "Work" << true;
    QTest::newRow("unknown profile") << "Elsewhere" << false;
    QTest::newRow("none chosen") << "" << false;
}

void TestController::automaticWorkModeProfile()
{
    QFETCH(QString, wifiChoice);
    QFETCH(bool, dials);
    m_host->wlan()->setMode(WLAN_MODE_AUTO);
    m_host->wlan()->set3GProfile(wifiChoice, 2);
    // Home is selected while the plug-in names Work, so the name in the recorded profile shows
    // which source was used.
    selectProfile(QStringLiteral("Home")); // the panel's choice does not count in this mode
    svc()->onConnectButtonClicked();
    QCoreApplication::processEvents();
    QCOMPARE(notifyCount(NTF_DIALUP_ALREAD, CLSID_WLAN, DIALUP_ALREAD_NO_AUTO_PROFILE), dials ? 0 : 1);
    if (dials) {
        waitConnected();
        QCOMPARE(recordProfileName(SdkSim::lastConnectProfile()), wifiChoice);
    } else {
        QVERIFY(SdkSim::waitForIdle());
        QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    }
}

void TestController::roamingDeclinedAborts()
{
    m_host->statusBar()->setAskBeforeConnecting(true);
    m_host->queueMessageResult(65536); // anything but OK
    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    QCoreApplication::processEvents();
    QCOMPARE(m_host->messageBoxCount(), 1);
    QCOMPARE(notifyCount(NTF_DIALUP_ALREAD, CLSID_WLAN, DIALUP_ALREAD_ROAM_DECLINED), 1);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    // Accepted: the dial goes on.
    m_host->queueMessageResult(1024);
    panel3G()->m_pButtonConnect->click();
    QCOMPARE(m_host->messageBoxCount(), 2);
    waitConnected();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
}

// The roaming question is left out in two cases, when the user presses Redial and when the user
// presses Connect while a redial series is armed. The first is a redial attempt, the second is
// not, as the check on m_bRedialing shows.
void TestController::noRoamingQuestionDuringRedial_data()
{
    QTest::addColumn<bool>("userRedial");
    QTest::newRow("user redial") << true;
    QTest::newRow("click while the redial timer runs") << false;
}

void TestController::noRoamingQuestionDuringRedial()
{
    QFETCH(bool, userRedial);
    m_host->statusBar()->setAskBeforeConnecting(true);
    m_host->queueMessageResult(65536);
    if (userRedial) {
        svc()->onRedialButtonClicked();
    } else {
        armRedialSeries(2);
        selectProfile(QStringLiteral("Home"));
        panel3G()->m_pButtonConnect->click();
    }
    waitConnected();
    QCOMPARE(m_host->messageBoxCount(), 0);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QCOMPARE(notifyCount(NTF_DIALUP_ALREAD, CLSID_WLAN), 0);
}

// OK stores the credentials once. A second save happens only when the tick box differs from the
// stored choice: stored false and box ticked gives 2, stored true and box ticked gives 1.
void TestController::authenticationOk_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<bool>("boxChecked");
    QTest::addColumn<int>("saves"); // the credentials, plus the remember choice when it changed
    QTest::newRow("box left unticked") << false << false << 1;
    QTest::newRow("box left ticked") << true << true << 1;
    QTest::newRow("box ticked") << false << true << 2;
    QTest::newRow("box unticked") << true << false << 2;
}

void TestController::authenticationOk()
{
    QFETCH(bool, remembered);
    QFETCH(bool, boxChecked);
    QFETCH(int, saves);
    FakeNetConnectSetting* store = m_host->netConnectSetting();
    DialupProfile work = store->profile(QStringLiteral("Work"));
    work.strAuthPrompt = QStringLiteral("true");
    work.strRememberPassword = remembered ? QStringLiteral("true") : QStringLiteral("false");
    store->addProfile(work);
    // The store's recordings are cleared after the profile was prepared, so savedProfiles() holds
    // only what the dialog's OK button stored.
    store->clearCalls();

    selectProfile(QStringLiteral("Work"));
    panel3G()->m_pButtonConnect->click();
    DialupAuthDlg* auth = DialupAuthDlg::instance();
    QVERIFY(auth->m_pAuthDlg);
    // The dial has to wait for the user: with the dialog open, no Connect may have been recorded
    // yet.
    QTRY_VERIFY(auth->m_pAuthDlg->isVisible());
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    auth->m_pUserNameEdit->setText(QStringLiteral("bob"));
    auth->m_pPasswordEdit->setText(QStringLiteral("s3cr3t-pw"));
    auth->m_pRemPwdCheckBox->setChecked(boxChecked);
    auth->m_pOkButton->click();
    waitConnected();

    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QCOMPARE(recordUserName(SdkSim::lastConnectProfile()), QStringLiteral("bob"));
    const QList<DialupProfile> saved = store->savedProfiles();
    QCOMPARE(saved.size(), saves);
    QCOMPARE(store->profile(QStringLiteral("Work")).strRememberPassword,
        boxChecked ? QStringLiteral("true") : QStringLiteral("false"));
    // The typed password must not turn up in the log anywhere between the dialog and the dial.
    QVERIFY(!m_host->hasLog(QStringLiteral("s3cr3t-pw")));
}

// Cancel in the authentication dialog ends the attempt. The Wi-Fi plug-in learns the reason and
// the MMS plug-in gets one reset, even though the attempt came from the panel and not from an MMS
// request.
void TestController::authenticationCancelAborts()
{
    FakeNetConnectSetting* store = m_host->netConnectSetting();
    DialupProfile home = store->profile(QStringLiteral("Home"));
    home.strAuthPrompt = QStringLiteral("true");
    store->addProfile(home);

    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    DialupAuthDlg* auth = DialupAuthDlg::instance();
    QTRY_VERIFY(auth->m_pAuthDlg && auth->m_pAuthDlg->isVisible());
    auth->m_pCancelButton->click();
    QCoreApplication::processEvents();

    QVERIFY(!auth->m_pAuthDlg->isVisible());
    QCOMPARE(notifyCount(NTF_DIALUP_ALREAD, CLSID_WLAN, DIALUP_ALREAD_AUTH_CANCELLED), 1);
    QCOMPARE(notifyCount(NTF_MMS_RESET_STATUS, CLSID_MMS), 1);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
}

// Both senders are refused while the dialog is open, but only the MMS plug-in is answered with a
// reset; a plain request gets none.
void TestController::requestWhileAuthDialogWaits_data()
{
    QTest::addColumn<unsigned int>("sender"); // wParam of the connect request
    QTest::addColumn<int>("mmsResets");
    QTest::newRow("MMS request") << unsigned(NTF_SENDER_MMS) << 1;
    QTest::newRow("plain request") << 0u << 0;
}

void TestController::requestWhileAuthDialogWaits()
{
    QFETCH(unsigned int, sender);
    QFETCH(int, mmsResets);
    FakeNetConnectSetting* store = m_host->netConnectSetting();
    DialupProfile work = store->profile(QStringLiteral("Work"));
    work.strAuthPrompt = QStringLiteral("true");
    store->addProfile(work);
    m_host->setSetting(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"), QStringLiteral("Home"));
    selectProfile(QStringLiteral("Work"));
    panel3G()->m_pButtonConnect->click();
    DialupAuthDlg* auth = DialupAuthDlg::instance();
    QTRY_VERIFY(auth->m_pAuthDlg && auth->m_pAuthDlg->isVisible());

    // Another request while the user types: refused, the dialog stays Work's.
    selectProfile(QStringLiteral("Home"));
    QCOMPARE(svc()->Notify(NTF_CONNECT, sender, 0), 0);
    QCoreApplication::processEvents();
    QVERIFY(auth->m_pAuthDlg->isVisible());
    QCOMPARE(notifyCount(NTF_MMS_RESET_STATUS, CLSID_MMS), mmsResets);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    auth->m_pUserNameEdit->setText(QStringLiteral("bob"));
    auth->m_pPasswordEdit->setText(QStringLiteral("s3cr3t-pw"));
    auth->m_pOkButton->click();
    waitConnected();
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();

    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QCOMPARE(recordProfileName(SdkSim::lastConnectProfile()), QStringLiteral("Work"));
    QCOMPARE(recordUserName(SdkSim::lastConnectProfile()), QStringLiteral("bob"));
    QCOMPARE(store->profile(QStringLiteral("Work")).strUserName, QStringLiteral("bob"));
    QVERIFY(store->profile(QStringLiteral("Home")).strUserName.isEmpty());
    QVERIFY(store->profile(QStringLiteral("Home")).strPassword.isEmpty());
    QCOMPARE(svc()->getConnectedProfile(), QStringLiteral("Work"));
    QCOMPARE(panel3G()->m_pComboProfileList->currentText(), QStringLiteral("Work"));
}

void TestController::requestDuringRoamingQuestion_data()
{
    QTest::addColumn<unsigned int>("sender");
    QTest::addColumn<int>("mmsResets");
    QTest::newRow("MMS request") << unsigned(NTF_SENDER_MMS) << 1;
    QTest::newRow("plain request") << 0u << 0;
}

// The roaming question runs a nested event loop, so a second request can enter the connect code
// while the first is still inside it. That request must be refused without a second question, and
// the outer one then dials Home.
void TestController::requestDuringRoamingQuestion()
{
    QFETCH(unsigned int, sender);
    QFETCH(int, mmsResets);
    m_host->setSetting(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"), QStringLiteral("Work"));
    m_host->statusBar()->setAskBeforeConnecting(true);
    int hookRuns = 0;
    // The question's nested event loop lets another request in before it is answered.
    m_host->setMessageBoxHook([&hookRuns, sender]() {
        // Only the first box sends the request. Without the counter, a second question raised by
        // that request would run the hook again and nest without end.
        if (hookRuns++ == 0)
            CDialupUIService::instance()->Notify(NTF_CONNECT, sender, 0);
    });
    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    // The hook refers to the local counter, so it is taken out as soon as the click has returned.
    m_host->setMessageBoxHook(nullptr);
    waitConnected();

    QCOMPARE(m_host->messageBoxCount(), 1);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QCOMPARE(recordProfileName(SdkSim::lastConnectProfile()), QStringLiteral("Home"));
    QCOMPARE(notifyCount(NTF_MMS_RESET_STATUS, CLSID_MMS), mmsResets);
}

// The SDK refuses a second Connect while the first dial runs. The refusal must not be taken as the
// end of the first attempt: state and type stay as they were, no failure is counted, and the later
// reports still lead to one success.
void TestController::refusedSecondConnectKeepsRunningDial()
{
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);
    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    // Taken by the worker: the second request below is handled after this one has returned.
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);

    // A second request while the first dial runs; the SDK refuses it.
    SdkSim::setResult(SdkSim::Fn::Connect, 1);
    logic()->ConnectButtonClicked(QStringLiteral("Home"));
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 2);
    // Either log line shows that the refusal has been handled. Waiting for it matters, as the
    // state checked below would be "connecting" before the refusal was handled too.
    QTRY_VERIFY(m_host->hasLog(QStringLiteral("connect not started"))
        || m_host->hasLog(QStringLiteral("a dial of ours goes on")));
    QCOMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_CONNECTING));
    QCOMPARE(logic()->m_enConnectType.load(), int(CONNECT_TYPE_DIALUP));

    // The first dial goes on to succeed.
    SdkSim::injectStatus(CONNECT_STATE_CONNECT_SUCCESS, CONNECT_TYPE_DIALUP, QStringLiteral("Home"));
    SdkSim::injectStatus(CONNECT_STATE_CONNECTED, CONNECT_TYPE_DIALUP, QStringLiteral("Home"));
    waitConnected();
    SdkSim::setResult(SdkSim::Fn::Connect, 0);
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountF")), QStringLiteral("0"));
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS")), QStringLiteral("1"));
    QVERIFY(!msgDlgState().visible);
}

void TestController::cancelDuringBlockingConnectThatFails()
{
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    SdkSim::setResult(SdkSim::Fn::Connect, 1);
    // Long enough for the user's cancel to come first even on a loaded machine.
    SdkSim::blockNextCall(SdkSim::Fn::Connect, 1500);
    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    DialupMsgDlg::instance()->m_pbuttonMsgDlgCancel->click();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::CancelConnect), 1);

    // The blocked Connect fails after the cancel; the SDK then reports the cancel.
    QTRY_VERIFY(m_host->hasLog(QStringLiteral("Cannot call connect")));
    QTRY_COMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_DISCONNECTED));
    SdkSim::injectStatus(CONNECT_STATE_CANCEL_SUCCESS, CONNECT_TYPE_DIALUP, QStringLiteral("Home"));
    QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_DISCONNECTED));
    SdkSim::setResult(SdkSim::Fn::Connect, 0);

    // No failure counted (the file is not even written for a cancelled attempt).
    QVERIFY(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountF")) != QStringLiteral("1"));
    QVERIFY(!msgDlgState().visible);
    // Nor redialled: nothing comes within the redial interval (1 s), which only waiting shows.
    QTest::qWait(1500);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
}

void TestController::cancelWhileWifiConnecting()
{
    armRedialSeries(2);
    QCOMPARE(svc()->Notify(NTF_CONNECTSTATUS_UPDATED, CONNECT_STATE_CONNECTING, NTF_STATUS_FROM_WIFI), 0);
    QVERIFY(msgDlgState().visible);

    DialupMsgDlg::instance()->m_pbuttonMsgDlgCancel->click();

    QCOMPARE(m_host->wlan()->callCount(QStringLiteral("CancelConnect")), 1);
    QCOMPARE(msgDlgState().text, keyText("IDS_NET_TIPS_CANCELCONNECT"));
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::CancelConnect), 0);
    // The 3G series goes on untouched: its tick dials the first of its two attempts.
    svc()->onRedialTimeOut();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QTRY_COMPARE(msgDlgState().text, QStringLiteral("Connecting to Home...\nRedial 1 of 2"));
}

void TestController::cancelWhileNotConnecting()
{
    armRedialSeries(3);
    QVERIFY(msgDlgState().visible);

    DialupMsgDlg::instance()->m_pbuttonMsgDlgCancel->click();

    QVERIFY(!msgDlgState().visible);
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::CancelConnect), 0);
    // The series is over: its tick neither asks the SDK nor dials.
    QVERIFY(!redialTickAsksService());
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
}

// With our own dial under way, Cancel goes to the SDK. Until that is done the dialog stays open
// with the cancelling text and a disabled button, so the user cannot cancel twice, and it closes
// only when the logic is back at "disconnected".
void TestController::cancelWhileConnectingCancelsDial()
{
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);
    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QVERIFY(msgDlgState().visible);

    DialupMsgDlg::instance()->m_pbuttonMsgDlgCancel->click();
    QCOMPARE(msgDlgState().text, keyText("IDS_NET_TIPS_CANCELCONNECT"));
    QVERIFY(!msgDlgState().cancelEnabled);
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::CancelConnect), 1);
    QTRY_COMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_DISCONNECTED));
    QTRY_VERIFY(!msgDlgState().visible);
}

// ---- redial and connect on start ----

void TestController::redialSeriesEndsAfterCount()
{
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), QStringLiteral("3"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("1"));
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Fail);

    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 1 of 3"));
    QCOMPARE(redialWait().seconds, 1);
    QTRY_COMPARE_WITH_TIMEOUT(SdkSim::callCount(SdkSim::Fn::Connect), 4, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(settledState(svc()), int(CONNECT_STATE_CONNECT_FAILED), 5000);
    // Used up: the last failure counts down to nothing.
    QTRY_VERIFY(msgDlgState().text.endsWith(keyText("7536")));
    QCOMPARE(redialWait().seconds, -1);

    // Nor does anything follow: two more intervals pass without a dial (only waiting shows it).
    QTest::qWait(2500);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 4);
    QCOMPARE(recordProfileName(SdkSim::lastConnectProfile()), QStringLiteral("Home"));

    svc()->onCancelButtonClicked();
    QVERIFY(!msgDlgState().visible);
}

void TestController::redialSettings_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("attempt"); // what the dialog counts down to
    QTest::addColumn<int>("seconds");
    // clang-format off
    QTest::newRow("configured") << "3" << "5" << "Redial 1 of 3" << 5;
    QTest::newRow("count 0") << "0" << "60" << "Redial 1 (no limit)" << 60;
    QTest::newRow("count empty") << "" << "5" << "Redial 1 (no limit)" << 5;
    QTest::newRow("count not a number") << "many" << "5" << "Redial 1 (no limit)" << 5;
    QTest::newRow("time empty") << "2" << "" << "Redial 1 of 2" << 10;
    QTest::newRow("time not a number") << "2" << "soon" << "Redial 1 of 2" << 10;
    QTest::newRow("time 0") << "2" << "0" << "Redial 1 of 2" << 10;
    // clang-format on
}

void TestController::redialSettings()
{
    QFETCH(QString, count);
    QFETCH(QString, time);
    QFETCH(QString, attempt);
    QFETCH(int, seconds);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), count);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), time);
    // A failure arms the redial with the settings: the dialog counts down from its interval.
    deliverStatus(CONNECT_STATE_CONNECT_FAILED);
    // Armed at once, or by the pump once the last progress text is shown.
    QTRY_COMPARE(redialWait().attempt, attempt);
    QVERIFY2(redialWait().seconds == seconds || redialWait().seconds == seconds - 1,
        qPrintable(msgDlgState().text));

    // A count left over from an earlier series is kept, whatever the setting says now.
    deliverStatus(CONNECT_STATE_CONNECTED);
    QVERIFY(!msgDlgState().visible);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), QStringLiteral("7"));
    deliverStatus(CONNECT_STATE_CONNECT_FAILED);
    // Armed at once, or by the pump once the last progress text is shown.
    QTRY_COMPARE(redialWait().attempt, attempt);
}

void TestController::redialTickWhileConnectingWaits()
{
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Fail);
    armRedialSeries(2);
    logic()->SetConnectState(CONNECT_STATE_CONNECTING);

    svc()->onRedialTimeOut();
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    // The tick that waited took no attempt: the next one dials the first of two.
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);
    logic()->SetConnectState(CONNECT_STATE_CONNECT_FAILED);
    svc()->onRedialTimeOut();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QTRY_COMPARE(msgDlgState().text, QStringLiteral("Connecting to Home...\nRedial 1 of 2"));
    // It fails: the series counts down to its last attempt.
    deliverStatus(CONNECT_STATE_CONNECT_FAILED);
    QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 2 of 2"));
}

void TestController::redialSuccessKeepsRemainingCount()
{
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    armRedialSeries(5);
    svc()->onRedialTimeOut();
    waitConnected();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);

    // A tick while connected dials nothing.
    svc()->onRedialTimeOut();
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);

    // The next failure series starts from what was left: four of five.
    deliverStatus(CONNECT_STATE_CONNECT_FAILED);
    // Armed at once, or by the pump once the last progress text is shown.
    QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 2 of 5"));
}

// Two reasons make a tick end the timer: redial is disabled, or the network service status is
// something other than 2. Only the second sets the stop mark. Neither uses up an attempt.
void TestController::redialTickStopsTimer_data()
{
    QTest::addColumn<QString>("enable");
    QTest::addColumn<int>("serviceStatus");
    QTest::newRow("redial disabled") << "0" << 2;
    QTest::newRow("no network service") << "1" << 1;
}

void TestController::redialTickStopsTimer()
{
    QFETCH(QString, enable);
    QFETCH(int, serviceStatus);
    armRedialSeries(3);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), enable);
    SdkSim::setServiceStatus(serviceStatus);

    svc()->onRedialTimeOut();
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    // The countdown ends with the series' timer.
    QTRY_COMPARE(redialWait().seconds, -1);
    QVERIFY(msgDlgState().text.endsWith(keyText("7536")));
    // Without network service the series stops; with redial off it only waits for the setting.
    QCOMPARE(redialTickAsksService(), serviceStatus == 2);
    if (serviceStatus == 2) {
        // Back on, the next failure counts down the attempts still left, afresh.
        m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
        deliverStatus(CONNECT_STATE_CONNECT_FAILED);
        QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 1 of 3"));
        QVERIFY(redialWait().seconds > 55);
    }
}

void TestController::userRedialWithNoAttemptsLeft()
{
    useUpRedialSeries();
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Succeed);
    QVERIFY(msgDlgState().visible);
    QVERIFY(msgDlgState().redialShown);

    DialupMsgDlg::instance()->m_pbuttonMsgDlgRedial->click();
    // The dialog was hidden (and told so) before the new attempt brought it back.
    QVERIFY(notifyCount(NTF_MMS_HIDE_DIALOGS, CLSID_MMS) >= 1);
    waitConnected();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
}

// Three causes, each tried by button and by timer, give six rows. They have in common that the
// redial is begun but never gets as far as a Connect call.
void TestController::redialStartingNoDialClearsMark_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("byTimer");
    for (const char* cause : { "no device", "SDK not ready", "modem held by a call" }) {
        QTest::addRow("%s, Redial button", cause) << QString::fromLatin1(cause) << false;
        QTest::addRow("%s, redial timer", cause) << QString::fromLatin1(cause) << true;
    }
}

void TestController::redialStartingNoDialClearsMark()
{
    QFETCH(QString, cause);
    QFETCH(bool, byTimer);
    if (cause == QLatin1String("no device"))
        m_host->deviceMgr()->setDeviceAvailable(false);
    else if (cause == QLatin1String("SDK not ready"))
        SdkSim::setResult(SdkSim::Fn::IsReady, 1);
    else
        m_host->call()->setReleaseModem(false);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    armRedialSeries(2);

    if (byTimer)
        svc()->onRedialTimeOut();
    else
        svc()->onRedialButtonClicked();
    QCoreApplication::processEvents();
    m_host->call()->setReleaseModem(true);

    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    // The refused attempt left no redial mark behind: the user's own next Connect of a profile
    // that asks for credentials asks for them (a redial would not).
    m_host->deviceMgr()->setDeviceAvailable(true);
    SdkSim::setResult(SdkSim::Fn::IsReady, 0);
    FakeNetConnectSetting* store = m_host->netConnectSetting();
    DialupProfile home = store->profile(QStringLiteral("Home"));
    home.strAuthPrompt = QStringLiteral("true");
    store->addProfile(home);
    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    QTRY_VERIFY(DialupAuthDlg::instance()->m_pAuthDlg && DialupAuthDlg::instance()->m_pAuthDlg->isVisible());
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    DialupAuthDlg::instance()->m_pCancelButton->click();
}

void TestController::usedUpSeriesRenewedByUserConnect()
{
    // A series used up earlier: no attempts left, the timer idling.
    useUpRedialSeries();

    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    // Its failure counts down to a new series.
    QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 1 of 1"));

    svc()->onRedialTimeOut();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 2);
    // That one used up too.
    QTRY_VERIFY(msgDlgState().text.endsWith(keyText("7536")));
    QCOMPARE(redialWait().seconds, -1);
    svc()->onCancelButtonClicked();
}

void TestController::redialArmedOnlyByFailure_data()
{
    QTest::addColumn<int>("endState");
    QTest::newRow("connected") << int(CONNECT_STATE_CONNECTED);
    QTest::newRow("cancelled") << int(CONNECT_STATE_DISCONNECTED);
}

void TestController::redialArmedOnlyByFailure()
{
    QFETCH(int, endState);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("30"));
    // A burst of progress messages that ends in something other than a failure.
    deliverStatus(CONNECT_STATE_CONNECTING);
    svc()->onConnectionMsgUpdated(QStringLiteral("Dialing *99#..."));
    deliverStatus(endState);
    QTRY_VERIFY(!svc()->msgTimer()->isActive());

    // A later failure gets its own full delay, not what was left of a tick armed by the burst:
    // a redial armed now would count down from the 30 s of then.
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("60"));
    deliverStatus(CONNECT_STATE_CONNECTING);
    deliverStatus(CONNECT_STATE_CONNECT_FAILED);
    QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 1 of 3"));
    QVERIFY2(redialWait().seconds > 55, qPrintable(msgDlgState().text));
}

// The failure text must stay visible whatever progress texts come around it. One progress line is
// shown above it, the newest one: with 500 texts before and 500 after, numbered from 0, that is
// "late 499".
void TestController::failureTextWinsOverProgress_data()
{
    QTest::addColumn<int>("before"); // progress texts that arrive just before the failure
    QTest::addColumn<int>("after"); // late progress texts of the same attempt
    QTest::addColumn<QString>("aboveFailure"); // the line shown with the failure text
    // clang-format off
    QTest::newRow("one text before") << 1 << 0 << "text 0";
    QTest::newRow("burst before: the newest, the SDK's reason") << 500 << 0 << "text 499";
    QTest::newRow("burst after") << 0 << 500 << "late 499";
    QTest::newRow("burst before and after") << 500 << 500 << "late 499";
    // clang-format on
}

void TestController::failureTextWinsOverProgress()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, aboveFailure);
    deliverStatus(CONNECT_STATE_CONNECTING);
    // Everything reaches the GUI thread within one pump tick.
    for (int i = 0; i < before; ++i)
        SdkSim::injectMessage(QStringLiteral("text %1").arg(i));
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    SdkSim::injectStatus(CONNECT_STATE_CONNECT_FAILED, CONNECT_TYPE_DIALUP, QStringLiteral("conn"));
    for (int i = 0; i < after; ++i)
        SdkSim::injectMessage(QStringLiteral("late %1").arg(i));
    QVERIFY(SdkSim::waitForIdle());
    QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_CONNECT_FAILED));
    // Whatever waited in the pump ends up above the failure, which stays.
    QTRY_COMPARE(msgDlgState().text, aboveFailure + QLatin1Char('\n') + keyText("7536"));
    QTRY_VERIFY(!svc()->msgTimer()->isActive());

    const MsgDlgState dlg = msgDlgState();
    QVERIFY(dlg.visible);
    QCOMPARE(dlg.text, aboveFailure + QLatin1Char('\n') + keyText("7536"));
    QVERIFY(dlg.redialShown && dlg.redialEnabled);

    // The next attempt's progress texts stand alone again.
    deliverStatus(CONNECT_STATE_CONNECTING);
    SdkSim::injectMessage(QStringLiteral("Dialing again"));
    QTRY_COMPARE(msgDlgState().text, QStringLiteral("Dialing again"));
}

// The expected beginnings leave out the seconds, which change while the test looks. A count of "0"
// selects the wordings without a limit, where the total is left out.
void TestController::redialShowsAttemptAndCountdown_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("firstWait"); // what the dialog says while the first redial waits
    QTest::addColumn<QString>("firstDial"); // and while that redial dials
    QTest::addColumn<QString>("secondWait");
    // clang-format off
    QTest::newRow("three attempts") << "3" << "Redial 1 of 3 in " << "Redial 1 of 3" << "Redial 2 of 3 in ";
    QTest::newRow("no limit") << "0" << "Redial 1 (no limit) in " << "Redial 1 (no limit)" << "Redial 2 (no limit) in ";
    // clang-format on
}

// Follows one series through the dialog: the first dial fails, the wait counts down from 2 s, the
// redial dials with its number, and its failure starts the wait for number 2. The translator with
// real wordings is needed because the suite's own shows only keys, without the numbers.
void TestController::redialShowsAttemptAndCountdown()
{
    QFETCH(QString, count);
    QFETCH(QString, firstWait);
    QFETCH(QString, firstDial);
    QFETCH(QString, secondWait);
    RedialWords words;
    QCoreApplication::installTranslator(&words);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), count);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("2"));
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Fail);
    TextProbe probe(5);
    const QStringList& seen = probe.seen;

    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    // Failed: the failure text, then the attempt to come and the seconds to it, ticking.
    QTRY_VERIFY(msgDlgState().text.endsWith(keyText("7536") + QLatin1Char('\n') + firstWait + "2 s"));
    // Switched during the countdown, so that the coming redial stays in "connecting" and its text
    // can be read at leisure.
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);
    QTRY_VERIFY(msgDlgState().text.endsWith(firstWait + "1 s"));
    QVERIFY(msgDlgState().redialShown);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    // The countdown ends in the dial, which names its attempt.
    QTRY_COMPARE_WITH_TIMEOUT(SdkSim::callCount(SdkSim::Fn::Connect), 2, 5000);
    QTRY_COMPARE(msgDlgState().text, QStringLiteral("Connecting to Home...\n") + firstDial);
    // Gives the position of the first sampled text with that ending, or -1. Comparing positions
    // shows that "2 s" was displayed before "1 s", which a look at the current text alone could
    // not prove.
    const auto shownAt = [&seen](const QString& end) {
        for (int i = 0; i < seen.size(); ++i)
            if (seen.at(i).endsWith(end))
                return i;
        return -1;
    };
    const int waited = shownAt(firstWait + "1 s");
    QVERIFY2(waited >= 0, qPrintable(seen.join(QLatin1String(" | "))));
    const int counted = shownAt(firstWait + "2 s");
    QVERIFY(counted >= 0 && counted < waited);

    // That attempt fails too: the next one is counted down.
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    SdkSim::injectStatus(CONNECT_STATE_CONNECT_FAILED, CONNECT_TYPE_DIALUP, QStringLiteral("Home"));
    // Looks for the text anywhere in the dialog and without the seconds, as the countdown may
    // already have moved on.
    QTRY_VERIFY2(msgDlgState().text.contains(keyText("7536") + QLatin1Char('\n') + secondWait),
        qPrintable(msgDlgState().text));
    probe.stop();
    svc()->onCancelButtonClicked();
    QVERIFY(!msgDlgState().visible);
    QCoreApplication::removeTranslator(&words);
}

// A redial that cannot begin still uses its number. The first attempt of 3 finds no device, so
// Connect stays at 1, and the dialog lists the reason, the earlier failure and the countdown to
// attempt 2 of 3, each on its own line.
void TestController::refusedRedialNamesReason()
{
    RedialWords words;
    QCoreApplication::installTranslator(&words);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), QStringLiteral("3"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("60"));
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Fail);
    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    QTRY_VERIFY(msgDlgState().text.endsWith(QStringLiteral("Redial 1 of 3 in 60 s")));

    // The modem went away before the attempt: the dialog says so with the failure.
    m_host->deviceMgr()->setDeviceAvailable(false);
    svc()->onRedialTimeOut();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    const MsgDlgState dlg = msgDlgState();
    QVERIFY(dlg.visible);
    QVERIFY2(dlg.text.startsWith(keyText("7528") + QLatin1Char('\n') + keyText("7536") + QLatin1Char('\n')
                 + QStringLiteral("Redial 2 of 3 in ")),
        qPrintable(dlg.text));
    svc()->onCancelButtonClicked();
    QCoreApplication::removeTranslator(&words);
}

// Attempts are counted, not reports. A repeated 1 or 5 adds nothing, and neither does the 1 that
// follows a failed disconnect in 1, 4, 6, 1, because that connection never ended. In 1, 0, 3, 1
// the line was down in between, so it counts twice.
void TestController::dialCountsTransitions_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QString>("successes");
    QTest::addColumn<QString>("failures");
    QTest::newRow("dial, then the poll reports it again") << QList<int> { 3, 8, 1, 1, 1 } << "1"
                                                          << "0";
    QTest::newRow("two connections") << QList<int> { 1, 0, 3, 1 } << "2"
                                     << "0";
    QTest::newRow("disconnect failed, still connected") << QList<int> { 1, 4, 6, 1 } << "1"
                                                        << "0";
    QTest::newRow("failure reported twice") << QList<int> { 3, 5, 5 } << "0"
                                            << "1";
    QTest::newRow("two failed attempts") << QList<int> { 3, 5, 3, 5 } << "0"
                                         << "2";
}

void TestController::dialCountsTransitions()
{
    QFETCH(QList<int>, states);
    QFETCH(QString, successes);
    QFETCH(QString, failures);
    for (int state : states)
        deliverStatus(state);
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS")), successes);
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountF")), failures);
}

void TestController::secondInitReusesPanelAndCallback()
{
    DialupUIPanel* panel = panel3G();
    QPushButton* button = panel->m_pButtonConnect;
    const int timers = svc()->findChildren<QTimer*>().size();
    QVERIFY(svc()->Init());
    // The same panel in the window, and nothing built again.
    QCOMPARE(panel3G(), panel);
    QCOMPARE(panel->m_pButtonConnect, button);
    QCOMPARE(svc()->findChildren<QTimer*>().size(), timers);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::RegisterNetConnectEvent), 0);

    // A status report still reaches the controller once.
    deliverStatus(CONNECT_STATE_CONNECTING);
    QCOMPARE(m_host->logCount(QStringLiteral("Entered, state 3")), 1);
}

void TestController::connectOnStartDecidedOnce()
{
    // Pending from the start: neither a signal before the main window nor one too weak
    // decides it.
    m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("1"));
    svc()->Notify(NTF_SIGNAL_CHANGED, 3, 0); // main window not shown yet
    svc()->Notify(NTF_FRAME_SHOWN, 0, 0);
    svc()->Notify(NTF_SIGNAL_CHANGED, 0, 0); // no usable signal
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    svc()->Notify(NTF_SIGNAL_CHANGED, 3, 0);
    waitConnected();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QVERIFY(!progressOpensDialog()); // a success leaves it a connect on start

    logic()->SetConnectState(CONNECT_STATE_DISCONNECTED);
    svc()->Notify(NTF_SIGNAL_CHANGED, 4, 0);
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
}

void TestController::connectOnStartWaitsWhileConnecting()
{
    m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("1"));
    svc()->Notify(NTF_FRAME_SHOWN, 0, 0);
    logic()->SetConnectState(CONNECT_STATE_CONNECTING);
    svc()->Notify(NTF_SIGNAL_CHANGED, 3, 0);
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    // Still to be decided: once that dial is over, the next usable signal connects.
    logic()->SetConnectState(CONNECT_STATE_DISCONNECTED);
    svc()->Notify(NTF_SIGNAL_CHANGED, 3, 0);
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
}

// ---- notifications ----

void TestController::signalNotificationIgnored_data()
{
    QTest::addColumn<bool>("frameShown");
    QTest::addColumn<unsigned int>("level");
    QTest::newRow("before the main window") << false << 3u;
    QTest::newRow("level 0") << true << 0u;
    QTest::newRow("level 6") << true << 6u;
}

void TestController::signalNotificationIgnored()
{
    QFETCH(bool, frameShown);
    QFETCH(unsigned int, level);
    m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    SdkSim::setRfSwitch(1, 1);
    if (frameShown)
        svc()->Notify(NTF_FRAME_SHOWN, 0, 0);
    // Connect on start is on, yet this signal does not start it.
    QCOMPARE(svc()->Notify(NTF_SIGNAL_CHANGED, level, 0), 0);
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    // The connect-on-start decision is taken, and it is not to connect.
    m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("0"));
    svc()->AutoDeviceInitialized();
    // A lost line: the redial waits for the device to be ready, and this signal is not that.
    deliverStatus(CONNECT_STATE_CONNECTED);
    deliverStatus(CONNECT_STATE_DISCONNECTED);
    QCOMPARE(svc()->Notify(NTF_SIGNAL_CHANGED, level, 0), 0);
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    // Once the window is up, a usable level runs the device-ready redial, once.
    if (!frameShown)
        svc()->Notify(NTF_FRAME_SHOWN, 0, 0);
    svc()->Notify(NTF_SIGNAL_CHANGED, 2, 0);
    waitConnected();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
}

void TestController::wifiStatusNotification()
{
    QCOMPARE(svc()->Notify(NTF_CONNECTSTATUS_UPDATED, CONNECT_STATE_CONNECTING, 0), 0);
    QVERIFY(!msgDlgState().visible);

    QCOMPARE(svc()->Notify(NTF_CONNECTSTATUS_UPDATED, CONNECT_STATE_CONNECTING, NTF_STATUS_FROM_WIFI), 0);
    const MsgDlgState dlg = msgDlgState();
    QVERIFY(dlg.visible);
    // The 3G-only panel knows no Wi-Fi network name.
    QCOMPARE(dlg.text, QStringLiteral("Connecting to ..."));

    svc()->Notify(NTF_CONNECTSTATUS_UPDATED, CONNECT_STATE_CONNECT_FAILED, NTF_STATUS_FROM_WIFI);
    QVERIFY(!msgDlgState().visible);
}

void TestController::mmsConnectInWifiAutoModeRefused()
{
    m_host->setSetting(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"), QStringLiteral("Work"));
    m_host->wlan()->setMode(WLAN_MODE_AUTO);
    QCOMPARE(svc()->Notify(NTF_CONNECT, NTF_SENDER_MMS, 0), 0);
    QCoreApplication::processEvents();

    QCOMPARE(m_host->messageBoxCount(), 1);
    const HostApi::MessageBoxRequest box = m_host->messageBoxes().last();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(!box.parent);
    QCOMPARE(box.title, keyText("IDS_DIALUPUI_PROMPT"));
    QCOMPARE(box.text, keyText("IDS_SWITCHTO_DIALUP_FOR_MMS"));
    QCOMPARE(box.button1, QStringLiteral("IDS_OK"));
    QVERIFY(box.button2.isEmpty() && box.button3.isEmpty());
    QCOMPARE(notifyCount(NTF_MMS_RESET_STATUS, CLSID_MMS, 0), 1);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    redialDialsPanelProfile();
}

// Four points at which an MMS request can end before dialling. They differ in what the user and
// the Wi-Fi plug-in get to see; only the declined roaming question sends the abort notification.
void TestController::mmsConnectRefused_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("dialogText"); // empty: the dialog stays hidden
    QTest::addColumn<int>("abortReason"); // -1: no abort notification
    QTest::newRow("no device") << "device" << keyText("7528") << -1;
    QTest::newRow("SDK not ready") << "ready" << QString() << -1;
    QTest::newRow("no MMS profile") << "profile" << keyText("IDS_MSG_DIAPUP_DEFAULTPROFILENULL") << -1;
    QTest::newRow("roaming declined") << "roaming" << QString() << int(DIALUP_ALREAD_ROAM_DECLINED);
}

void TestController::mmsConnectRefused()
{
    QFETCH(QString, refusal);
    QFETCH(QString, dialogText);
    QFETCH(int, abortReason);
    m_host->setSetting(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"),
        refusal == QLatin1String("profile") ? QString() : QStringLiteral("Work"));
    if (refusal == QLatin1String("device"))
        m_host->deviceMgr()->setDeviceAvailable(false);
    if (refusal == QLatin1String("ready"))
        SdkSim::setResult(SdkSim::Fn::IsReady, 1);
    if (refusal == QLatin1String("roaming")) {
        m_host->statusBar()->setAskBeforeConnecting(true);
        m_host->queueMessageResult(65536);
    }

    QCOMPARE(svc()->Notify(NTF_CONNECT, NTF_SENDER_MMS, 0), 0);
    QCoreApplication::processEvents();
    QVERIFY(SdkSim::waitForIdle());

    QCOMPARE(notifyCount(NTF_MMS_RESET_STATUS, CLSID_MMS, 0), 1);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    QCOMPARE(m_host->messageBoxCount(), refusal == QLatin1String("roaming") ? 1 : 0);
    QCOMPARE(notifyCount(NTF_DIALUP_ALREAD, CLSID_WLAN), abortReason < 0 ? 0 : 1);
    if (abortReason >= 0)
        QCOMPARE(notifyCount(NTF_DIALUP_ALREAD, CLSID_WLAN, abortReason), 1);
    const MsgDlgState dlg = msgDlgState();
    QCOMPARE(dlg.visible, !dialogText.isEmpty());
    if (!dialogText.isEmpty())
        QCOMPARE(dlg.text, dialogText);
    redialDialsPanelProfile();
}

// Two codes ask for a disconnect, each tried with and without the MMS sender. With no connection
// they are logged and otherwise without effect, and the MMS sender gets no reset for them.
void TestController::disconnectRequestWhileDisconnected()
{
    for (unsigned int code : { unsigned(NTF_DISCONNECT), unsigned(NTF_CONNECTSTATUS_DISCONNECT) }) {
        QCOMPARE(svc()->Notify(code, 0, 0), 0);
        QCOMPARE(svc()->Notify(code, NTF_SENDER_MMS, 0), 0);
    }
    QCoreApplication::processEvents();
    QVERIFY(m_host->hasLog(QStringLiteral("NTF_DISCONNECT")));
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Disconnect), 0);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    QCOMPARE(notifyCount(NTF_MMS_RESET_STATUS, CLSID_MMS), 0);
}

void TestController::cancelFromWifiAutoConnect()
{
    QCOMPARE(svc()->Notify(NTF_CANCEL, NTF_CANCEL_FROM_WIFI_AUTO, CONNECT_TYPE_WIFI), 0);
    // The logic treats the attempt as connecting, so the cancel reaches the SDK.
    QCOMPARE(logic()->m_enConnectType.load(), int(CONNECT_TYPE_WIFI));
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::CancelConnect), 1);
    QVERIFY(!redialTickAsksService());
}

void TestController::unknownNotificationIgnored()
{
    const QString button = panel3G()->m_pButtonConnect->text();
    QCOMPARE(svc()->Notify(4242, 1, 1), 0);
    QCOMPARE(svc()->Notify(NTF_HIDE_DIALOGS, 1, 1), 0);
    QCoreApplication::processEvents();
    QCOMPARE(panel3G()->m_pButtonConnect->text(), button);
    QVERIFY(m_host->notifyService()->records().isEmpty());
    QVERIFY(SdkSim::calls().isEmpty());
    QVERIFY(!msgDlgState().visible);
}

// Texts change on NTF_LANGUAGE_CHANGED, not when a translator is installed. The notification goes
// to the service, yet the settings page of the other service has to follow too, so one text of
// each is compared.
void TestController::languageChangeRetranslates()
{
    // A second translator, installed last, takes precedence over the suite's own.
    class OtherLanguage : public QTranslator {
    public:
        QString translate(
            const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
        {
            if (qstrcmp(context, "DialupUIPlugin") != 0)
                return QString();
            return QLatin1Char('[') + QString::fromUtf8(sourceText) + QLatin1Char(']');
        }
        bool isEmpty() const override { return false; }
    } other;

    // The redial and connect-on-start options are set visible before the page is built, so that
    // its redial group box exists.
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("visible"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("visible"), QStringLiteral("1"));
    DialupSettingUIService* settings = DialupSettingUIService::instance();
    QVERIFY(settings);
    QWidget host;
    QRect area(0, 0, 400, 300);
    QVERIFY(settings->ShowSettingDialog(&host, area));
    CAutoConnectWidget* page = settings->m_pSettingWidget;
    QVERIFY(page && page->m_pRedialGroupBox);
    QPushButton* button = panel3G()->m_pButtonConnect;
    QCOMPARE(button->text(), keyText("IDS_DIALUPUI_CONNECT"));
    QCOMPARE(page->m_pRedialGroupBox->title(), keyText("IDS_REDIAL_OPTION"));

    // Installing a translator alone changes no text; the notification does.
    QCoreApplication::installTranslator(&other);
    QCOMPARE(button->text(), keyText("IDS_DIALUPUI_CONNECT"));
    QCOMPARE(svc()->Notify(NTF_LANGUAGE_CHANGED, 0, 0), 0);
    // The new texts are copied and the translator, a local object, is taken out again before they
    // are compared, so that a failing check cannot leave the other tests with bracketed texts.
    const QString buttonText = button->text();
    const QString pageTitle = page->m_pRedialGroupBox->title();
    QCoreApplication::removeTranslator(&other);
    svc()->Notify(NTF_LANGUAGE_CHANGED, 0, 0);
    settings->HideSetting();

    QCOMPARE(buttonText, QStringLiteral("[IDS_DIALUPUI_CONNECT]"));
    QCOMPARE(pageTitle, QStringLiteral("[IDS_REDIAL_OPTION]"));
    QCOMPARE(button->text(), keyText("IDS_DIALUPUI_CONNECT"));
    QCOMPARE(page->m_pRedialGroupBox->title(), keyText("IDS_REDIAL_OPTION"));
}

// A new profile in the store stays unknown to the combo box until the notification arrives. The
// service then reloads the list and passes the same code on to the MMS plug-in. The profile is
// removed at the end and the list refreshed, as init() resets only Home and Work.
void TestController::profilesUpdatedReloadsListAndTellsMms()
{
    FakeNetConnectSetting* store = m_host->netConnectSetting();
    store->addProfile(FakeNetConnectSetting::makeProfile(QStringLiteral("Travel")));
    QCOMPARE(panel3G()->m_pComboProfileList->findText(QStringLiteral("Travel")), -1);
    QCOMPARE(svc()->Notify(NTF_PROFILES_UPDATED, 0, 0), 0);
    QVERIFY(panel3G()->m_pComboProfileList->findText(QStringLiteral("Travel")) >= 0);
    QCOMPARE(notifyCount(NTF_PROFILES_UPDATED, CLSID_MMS, 0), 1);
    store->removeProfile(QStringLiteral("Travel"));
    svc()->updateComboBox(-1);
}

void TestController::settingsPagesOpened()
{
    const QStringList before = m_host->settingDialog()->pages();
    svc()->onClickHyperlink();
    svc()->onOptionsButtonClicked();
    QCOMPARE(m_host->settingDialog()->pages().mid(before.size()),
        QStringList({ QStringLiteral("WLANPlugin"), QStringLiteral("NetConnectPlugin") }));

    // The message dialog's settings button opens the page, then cancels.
    svc()->connectionPanel()->ShowMsgDlgOnNoProfile();
    QVERIFY(msgDlgState().visible);
    DialupMsgDlg::instance()->m_pbuttonProfile->click();
    QCOMPARE(m_host->settingDialog()->pages().last(), QStringLiteral("NetConnectPlugin"));
    QCOMPARE(m_host->settingDialog()->pages().size(), before.size() + 3);
    QVERIFY(!msgDlgState().visible);

    m_host->removePlugin(QStringLiteral(CLSID_SETTING_DIALOG));
    svc()->onClickHyperlink();
    m_host->addPlugin(QStringLiteral(CLSID_SETTING_DIALOG));
    QCOMPARE(m_host->settingDialog()->pages().size(), before.size() + 3);
    QVERIFY(m_host->hasLog(QStringLiteral("pISettingUI is NULL")));
}

void TestController::homePageOncePerConnection()
{
    m_host->setSetting(QStringLiteral("ShowHomePage"), QStringLiteral("enable"), QStringLiteral("true"));
    deliverStatus(CONNECT_STATE_CONNECTED);
    QTRY_COMPARE(m_host->openedUrls().size(), 1);
    QCOMPARE(m_host->openedUrls().first(), QUrl(QStringLiteral("http://www.example.com")));

    deliverStatus(CONNECT_STATE_CONNECTED); // the same connection reported again
    QCoreApplication::processEvents();
    QCOMPARE(m_host->openedUrls().size(), 1);

    deliverStatus(CONNECT_STATE_DISCONNECTED);
    deliverStatus(CONNECT_STATE_CONNECTED);
    QTRY_COMPARE(m_host->openedUrls().size(), 2);
}

void TestController::homePageZeroDelayOpensOnNextPass()
{
    m_host->setSetting(QStringLiteral("ShowHomePage"), QStringLiteral("enable"), QStringLiteral("true"));
    // The handler is called directly because deliverStatus() would process events. That way the
    // test can see that a delay of 0 still does not open the page inside the call but on a later
    // pass of the event loop.
    svc()->onConnectionStatusChanged(CONNECT_STATE_CONNECTED);
    QVERIFY(m_host->openedUrls().isEmpty());
    QTRY_COMPARE(m_host->openedUrls().size(), 1);

    // A page still waiting when its connection ends is dropped with it.
    const auto pendingPages = []() {
        int n = 0;
        for (QTimer* t : svc()->findChildren<QTimer*>())
            n += (t->isSingleShot() && t->isActive()) ? 1 : 0;
        return n;
    };
    // With a delay of 30 s the page stays pending for the rest of the test. Disconnecting must
    // cancel it: the pending count goes from 1 to 0 and the number of opened pages stays at 1.
    DialupConfigParse::GetInstance()->m_strHomePageTimeWait = QStringLiteral("30");
    svc()->onConnectionStatusChanged(CONNECT_STATE_DISCONNECTED);
    QCOMPARE(pendingPages(), 0);
    svc()->onConnectionStatusChanged(CONNECT_STATE_CONNECTED);
    QCOMPARE(pendingPages(), 1);
    svc()->onConnectionStatusChanged(CONNECT_STATE_CONNECTED); // no second page for the same connection
    QCOMPARE(pendingPages(), 1);
    svc()->onConnectionStatusChanged(CONNECT_STATE_DISCONNECTED);
    QCOMPARE(pendingPages(), 0);
    QCOMPARE(m_host->openedUrls().size(), 1);
}

void TestController::frameShownStatistics_data()
{
    QTest::addColumn<int>("reportResult");
    QTest::newRow("report available") << 0;
    QTest::newRow("report failing") << 1;
}

void TestController::frameShownStatistics()
{
    QFETCH(int, reportResult);
    SdkSim::setResult(SdkSim::Fn::GetStatisticsReport, reportResult);
    SdkSim::setStatistics(3 * 1048576ull, 1048576ull / 2, 5400);
    SdkSim::setConnections({ { QStringLiteral("conn"), CONNECT_STATE_CONNECTED, CONNECT_TYPE_DIALUP } });

    QCOMPARE(svc()->Notify(NTF_FRAME_SHOWN, 0, 0), 0);
    // The state at start reaches the panel.
    QCOMPARE(panel3G()->m_pButtonConnect->text(), keyText("IDS_DIALUPUI_DISCONNECT"));
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::GetStatisticsReport), 1);
    QCOMPARE(SdkSim::calls(SdkSim::Fn::GetStatisticsReport).first().intArg, UTPS_STATISTICS_KIND_TOTAL);
    if (reportResult == 0) {
        QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("Duration")), QStringLiteral("1.50"));
        QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DownVolume")), QStringLiteral("3.00"));
        QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("UpVolume")), QStringLiteral("0.50"));
    } else {
        QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("Duration")), QStringLiteral("0"));
        QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("UpVolume")), QStringLiteral("0"));
    }
}

// A modem service still starting when the window was shown has no totals then: the end of a
// session records them.
void TestController::sessionEndRecordsTotals()
{
    SdkSim::setResult(SdkSim::Fn::GetStatisticsReport, 1);
    QCOMPARE(svc()->Notify(NTF_FRAME_SHOWN, 0, 0), 0);
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DownVolume")), QString());
    SdkSim::setResult(SdkSim::Fn::GetStatisticsReport, 0);
    SdkSim::setStatistics(2 * 1048576ull, 1048576ull, 1800);
    svc()->onConnectionStatusChanged(CONNECT_STATE_CONNECTED);
    svc()->onConnectionStatusChanged(CONNECT_STATE_DISCONNECTED);
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("Duration")), QStringLiteral("0.50"));
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DownVolume")), QStringLiteral("2.00"));
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("UpVolume")), QStringLiteral("1.00"));
}

void TestController::mmsConnectEndToEnd()
{
    m_host->setSetting(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"), QStringLiteral("Work"));
    selectProfile(QStringLiteral("Home"));
    QCOMPARE(svc()->Notify(NTF_CONNECT, NTF_SENDER_MMS, 0), 0);
    // Not redialled should it fail: its series is stopped from the start.
    QVERIFY(!redialTickAsksService());
    waitConnected();
    QCOMPARE(recordProfileName(SdkSim::lastConnectProfile()), QStringLiteral("Work"));
    QCOMPARE(svc()->getConnectedProfile(), QStringLiteral("Work"));
    // The panel names the profile that is connected, not the one chosen in it.
    QCOMPARE(panel3G()->m_pComboProfileList->currentText(), QStringLiteral("Work"));
    QCOMPARE(notifyCount(NTF_MMS_RESET_STATUS, CLSID_MMS), 0);
    // No default-profile change for an MMS connect.
    QVERIFY(!m_host->netConnectSetting()->calls().contains(QStringLiteral("SetDefaultProfile(Work)")));

    // The MMS plug-in's disconnect request while up.
    SdkSim::clearCalls();
    QCOMPARE(svc()->Notify(NTF_DISCONNECT, NTF_SENDER_MMS, 0), 0);
    QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_DISCONNECTED));
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Disconnect), 1);
}

void TestController::serviceThroughContainer()
{
    HostApi::registerPlugin(QString::fromLatin1(kTestServiceClsid), svc(), PLUGIN_TYPE_DIALUP_SERVICE);
    QObject* object = Startup::GetPluginContainer()->QueryPlugin(
        QString::fromLatin1(kTestServiceClsid), PLUGIN_TYPE_DIALUP_SERVICE);
    HostApi::unregisterPlugin(QString::fromLatin1(kTestServiceClsid));
    QVERIFY(object);
    IDialupUIService* service = qobject_cast<IDialupUIService*>(object);
    QVERIFY(service);
    QCOMPARE(object->qt_metacast("CDialupUIService"), static_cast<void*>(svc()));
    QCOMPARE(object->qt_metacast("IDialupUIService"), static_cast<void*>(service));
    QCOMPARE(object->qt_metacast(IDialupUIService_iid), static_cast<void*>(service));

    selectProfile(QStringLiteral("Work"));
    QString selected;
    service->getSelected3GProfile(&selected);
    QCOMPARE(selected, QStringLiteral("Work"));
    service->getSelected3GProfile(nullptr);
    QString connected = QStringLiteral("untouched");
    QVERIFY(!service->GetConnectedProfile(&connected));
    QCOMPARE(connected, QStringLiteral("untouched"));

    service->EstablishConnection();
    QTRY_VERIFY_WITH_TIMEOUT(service->IsConnected(), 8000);
    waitConnected();
    QCOMPARE(service->GetConnectStatus(), int(CONNECT_STATE_CONNECTED));
    QVERIFY(service->GetConnectedProfile(&connected));
    QCOMPARE(connected, QStringLiteral("Work"));

    SdkSim::setResult(SdkSim::Fn::Disconnect, 1);
    QCOMPARE(service->GlobalDisconnect(false), 23);
    SdkSim::setResult(SdkSim::Fn::Disconnect, 0);
    QCOMPARE(service->GlobalDisconnect(false), 0);
    QCOMPARE(SdkSim::calls(SdkSim::Fn::Disconnect).last().textArg, keyText("IDS_STATIC_DIALUPGPRS"));
    QTRY_VERIFY(!service->IsConnected());
    QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_DISCONNECTED));
    // Not quitting: a later dial's progress is shown; once the host quits it no longer is.
    QVERIFY(progressOpensDialog());

    QCOMPARE(service->GlobalDisconnect(true), 0);
    QVERIFY(!progressOpensDialog());
}

void TestController::soundsAreReleased()
{
    svc()->playSound(1);
    QPointer<LhSound> first = svc()->sound();
    QVERIFY(first);
    QCOMPARE(first->Path(),
        m_host->libraryPath() + QStringLiteral("/plugins/DialupUIPlugin/Engine Start Sound.wav"));
    svc()->playSound(0);
    QPointer<LhSound> second = svc()->sound();
    QVERIFY(second && second != first);
    QCOMPARE(second->Path(),
        m_host->libraryPath() + QStringLiteral("/plugins/DialupUIPlugin/Engine Off Sound.wav"));
    // The replaced one goes at once, the last one when it has finished.
    QTRY_VERIFY(first.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 6000);
    QVERIFY((nullptr == svc()->sound()));
}

void TestController::fullConnectFailRedialDisconnectCycle()
{
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), QStringLiteral("2"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("1"));
    SdkSim::setStepDelay(250);
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Fail);
    selectProfile(QStringLiteral("Work"));

    // Connect: the dialog shows the connecting text with Cancel only.
    panel3G()->m_pButtonConnect->click();
    MsgDlgState dlg = msgDlgState();
    QVERIFY(dlg.visible);
    QCOMPARE(dlg.text, QStringLiteral("Connecting to Work..."));
    QVERIFY(!dlg.redialShown);
    QVERIFY(dlg.cancelShown && dlg.cancelEnabled);

    // Fail: the failure text with Redial offered; the series gets armed.
    QTRY_COMPARE_WITH_TIMEOUT(settledState(svc()), int(CONNECT_STATE_CONNECT_FAILED), 5000);
    QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 1 of 2"));
    dlg = msgDlgState();
    QVERIFY(dlg.visible);
    // The modem's last word of the attempt stays above the failure.
    QCOMPARE(dlg.text,
        keyText("7701") + QLatin1Char('\n') + keyText("7536") + QLatin1Char('\n')
            + QStringLiteral("Redial 1 of 2 in 1 s"));
    QVERIFY(dlg.redialShown && dlg.redialEnabled);
    QVERIFY(dlg.cancelShown && dlg.cancelEnabled);
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountF")), QStringLiteral("1"));

    // Redial by the timer: this time the dial succeeds and the dialog goes away.
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Succeed);
    QTRY_COMPARE_WITH_TIMEOUT(SdkSim::callCount(SdkSim::Fn::Connect), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(
        msgDlgState().text, QStringLiteral("Connecting to Work...\nRedial 1 of 2"), 3000);
    dlg = msgDlgState();
    QVERIFY(dlg.visible);
    QVERIFY(!dlg.redialShown);
    waitConnected();
    QVERIFY(!msgDlgState().visible);
    QCOMPARE(statValue(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS")), QStringLiteral("1"));

    // Disconnect: the dialog shows the disconnecting text, Cancel disabled, then hides.
    panel3G()->m_pButtonConnect->click();
    dlg = msgDlgState();
    QVERIFY(dlg.visible);
    QCOMPARE(dlg.text, keyText("IDS_NET_TIPS_DISCONNECT"));
    QVERIFY(dlg.cancelShown && !dlg.cancelEnabled);
    QTRY_COMPARE_WITH_TIMEOUT(settledState(svc()), int(CONNECT_STATE_DISCONNECTED), 5000);
    QTRY_VERIFY(!msgDlgState().visible);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Disconnect), 1);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 2);
}

// Generates main() with the application object that the widgets need. The include after it brings
// in the moc output, which has to be compiled here because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_MAIN(TestController)
#include "tst_controller.moc"
