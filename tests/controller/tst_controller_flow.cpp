// The controller's flow where an attempt ends other than planned: refused redials, connects
// nobody clicked, the Wi-Fi attempt's name, progress texts in a row, the failure's reason and
// the redial after a lost line. Real panel, dialogs and logic on the simulated modem, with
// recording sibling plug-ins; init() brings every piece back to an idle, disconnected start.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ConnectionPanel.h"
#include "ControllerTestUtil.h"
#include "DialupAuthDlg.h"
#include "DialupConfigParse.h"
#include "DialupSettingUIService.h"
#include "DialupUILogic.h"
#include "DialupUIPanel.h"
#include "DialupUIService.h"
#include "HostApi.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "NotifyService.h"
#include "SdkSim.h"

namespace {

// Looked up again on each use, so the tests keep no pointer that could outlive the Destroy() in
// cleanupTestCase().
CDialupUIService* svc()
{
    return CDialupUIService::instance();
}

DialupUILogic* logic()
{
    return DialupUILogic::Instance();
}

// Null while the service, its connection panel or the UI panel inside it is missing, and also when
// the panel is another variant, because the dynamic_cast then fails. initTestCase() checks the
// result once, and the tests dereference it without a further check.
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
    // The timer only fires while an event loop runs, so a text that comes and goes within one
    // blocking call is not sampled. The lambda holds this; the connection ends with m_timer, which
    // is a member and dies with the probe.
    explicit TextProbe(int everyMs)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { sample(); });
        m_timer.start(everyMs);
    }
    // Collapses only neighbouring repeats: A, A, B, A is kept as A, B, A, so a text that returns
    // after another one still shows. The first sample is recorded even if it is empty.
    void sample()
    {
        const QString text = msgDlgState().text;
        if (seen.isEmpty() || seen.last() != text)
            seen.append(text);
    }
    // Declared before m_timer and therefore destroyed after it, so no timeout can append to a list
    // that is gone.
    QStringList seen;

private:
    QTimer m_timer;
};

// The host's data allowance: answers the question with answer, counting how often it is asked.
class FakeAllowance : public QObject, public IDataAllowance {
    Q_OBJECT
    Q_INTERFACES(IDataAllowance)
public:
    // Answers at once, without a dialog or an event loop; asked rises for an accepted and a
    // declined question alike.
    bool ConfirmConnect() override
    {
        ++asked;
        return answer;
    }
    bool answer = true;
    int asked = 0;
};

} // namespace

class TestControllerFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void userConnectAfterRefusedRedialAsks_data();
    void userConnectAfterRefusedRedialAsks();
    void notReadyToldOnlyForUsersClick_data();
    void notReadyToldOnlyForUsersClick();
    void wifiConnectingTextNamesNetwork_data();
    void wifiConnectingTextNamesNetwork();
    void failureKeepsAttemptsReason_data();
    void failureKeepsAttemptsReason();
    void lostLineSaysItReconnects_data();
    void lostLineSaysItReconnects();
    void allowanceAskedBeforeUsersConnect_data();
    void allowanceAskedBeforeUsersConnect();
    void statusBurstKeepsEveryTransition();

private:
    // The helpers that use QVERIFY or QCOMPARE return only from themselves on a failure. The test
    // is marked as failed, but the calling function runs on.
    void deliverStatus(int state);
    int statCount(const char* tag) const;
    void armRedialSeries(int attempts);
    void selectProfile(const QString& name);

    // Declared before m_frame, so that even without cleanupTestCase() the frame is destroyed
    // before the host.
    std::unique_ptr<HostFixture> m_host;
    std::unique_ptr<QWidget> m_frame;
    // A key without words of its own shows as the key in angle brackets, which is why the tests
    // expect texts such as <7536> or <IDS_DIALUPUI_NOTREADY>.
    KeyTranslator m_translator = KeyTranslator::showingKeys();
};

// The order matters: the translator is installed before any widget asks for a text, and the host,
// its configuration and the data folder stand before the service's Init(). The services, panel and
// frame made here are shared by all tests; init() only brings them back to idle.
void TestControllerFlow::initTestCase()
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
    // The one profile the tests dial with. init() reads it back and resets its prompts, so it must
    // keep this name.
    store->addProfile(FakeNetConnectSetting::makeProfile(
        QStringLiteral("Home"), QStringLiteral("*99#"), QStringLiteral("home.apn")));
    store->setDefaultProfileName(QStringLiteral("Home"));

    // The 3G-only panel: the variant is chosen once, while the Wi-Fi plug-in is absent.
    m_host->removePlugin(QStringLiteral(CLSID_WLAN));
    // First use of the service, made on purpose while the Wi-Fi plug-in is away. Once the plug-in
    // is back, the panel must still be the 3G one, which the panel3G() check below confirms.
    QVERIFY(svc());
    QVERIFY(svc()->Init());
    m_host->addPlugin(QStringLiteral(CLSID_WLAN));
    QVERIFY(panel3G());

    m_frame.reset(new QWidget);
    QRect area(0, 0, 400, 200);
    QCOMPARE(svc()->ShowWindow(m_frame.get(), area), 1);
}

// Runs before every data row, not just every test function. It first lets old work drain, then
// resets the simulator and the sibling plug-ins, then the settings, then the controller and its
// dialogs, and clears the recordings last.
void TestControllerFlow::init()
{
    // Work left by the previous row must finish and its queued events must be handled before the
    // reset, or a late report would arrive in the middle of this row.
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();
    SdkSim::reset();
    SdkSim::setStepDelay(20);
    // Comes after SdkSim::reset(), so the registration is made on the simulator's fresh state; the
    // tests depend on injected reports reaching the logic.
    QVERIFY(logic()->RegisterCallBacks());

    m_host->deviceMgr()->setDeviceAvailable(true);
    m_host->deviceMgr()->setValidSim(true);
    m_host->statusBar()->setRoaming(false);
    m_host->statusBar()->setAskBeforeConnecting(false);
    m_host->wlan()->setMode(WLAN_MODE_MANUAL);
    m_host->wlan()->clearCalls();
    m_host->call()->setReleaseModem(true);

    FakeNetConnectSetting* store = m_host->netConnectSetting();
    // A local copy: the changes count only once addProfile() stores it again under the same name.
    // This undoes the auth prompt that userConnectAfterRefusedRedialAsks() turns on.
    DialupProfile home = store->profile(QStringLiteral("Home"));
    home.strAuthPrompt = QStringLiteral("false");
    home.strRememberPassword = QStringLiteral("false");
    store->addProfile(home);
    store->setDefaultProfileName(QStringLiteral("Home"));

    // Redialling is off by default, so a failed attempt does not start a series unless the test
    // turns it on, as armRedialSeries() does.
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("0"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), QStringLiteral("3"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("0"));
    m_host->setSetting(QStringLiteral("ShowHomePage"), QStringLiteral("enable"), QStringLiteral("false"));
    m_host->setSetting(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"), QString());

    CDialupUIService* s = svc();
    // The logic is put to disconnected before the service is told, so that both agree when the
    // service handles the report.
    logic()->SetConnectState(CONNECT_STATE_DISCONNECTED);
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    s->onConnectionStatusChanged(CONNECT_STATE_DISCONNECTED);
    s->resetToIdle();
    s->connectionPanel()->HideAuthDlg();
    // Destroyed and created again rather than hidden, so that no text or button state of the
    // previous row is left in the dialog.
    s->connectionPanel()->DestroyMsgDlg();
    s->connectionPanel()->CreateMsgDlg();
    s->updateComboBox(-1);

    // Last, because the steps above can leave records of their own, and the tests compare exact
    // counts, such as no Connect call or one message box.
    SdkSim::clearCalls();
    m_host->notifyService()->clearRecords();
    m_host->clearMessageBoxes();
    m_host->clearLog();
}

// Runs after every row and fails it if the fixture reports lost work; the report itself becomes
// the failure message.
void TestControllerFlow::cleanup()
{
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
}

// Takes things down in reverse: the simulator goes idle, the services are destroyed while frame
// and host still exist, then the frame, then the host. The translator is removed last, so texts
// can be looked up until then.
void TestControllerFlow::cleanupTestCase()
{
    SdkSim::waitForIdle();
    CDialupUIService::Destroy();
    DialupSettingUIService::Destroy();
    m_frame.reset();
    m_host.reset();
    QCoreApplication::removeTranslator(&m_translator);
}

void TestControllerFlow::deliverStatus(int state)
{
    // States 0, 5 and 9 drop the logic's connect type; the next report needs it back.
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    // Only queues the report at the simulator; settledState() in the next line gives the state to
    // compare, so callers can go on as soon as this helper returns.
    SdkSim::injectStatus(state, CONNECT_TYPE_DIALUP, QStringLiteral("conn"));
    QCOMPARE(settledState(svc()), state);
}

// A count in the usage statistics file, once everything made so far is written.
int TestControllerFlow::statCount(const char* tag) const
{
    DialupConfigParse::flushStatistics();
    QFile file(m_host->tempPath() + QStringLiteral("/data/OnlineUpdate/UpdateInfo/kpi-dialup.dat"));
    // No file yet means nothing was counted, hence 0. A file that lacks the tag gives -1 instead,
    // which keeps the two cases apart.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The name fills both places of %1: for DialCountS the pattern is
    // <DialCountS>(\d+)</DialCountS>, and a file holding 12 between these tags gives 12.
    const QString name = QString::fromLatin1(tag);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("<%1>(\\d+)</%1>").arg(name))
                                              .match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A failure starts a redial series of this many attempts, a minute apart.
void TestControllerFlow::armRedialSeries(int attempts)
{
    // The settings must be in place before the failure is delivered, since that failure starts the
    // series.
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), QString::number(attempts));
    // Long enough that the wait does not run out during a test. The tests call onRedialTimeOut()
    // or click Redial to start the attempt themselves.
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("60"));
    deliverStatus(CONNECT_STATE_CONNECT_FAILED);
    // The dialog counts down to the first attempt.
    QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 1 of %1").arg(attempts));
}

void TestControllerFlow::selectProfile(const QString& name)
{
    QComboBox* combo = panel3G()->m_pComboProfileList;
    // findText() gives -1 for a name that is not in the list. The check stops that here, since
    // index -1 would clear the selection instead of choosing a profile.
    const int index = combo->findText(name);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
}

// ---- a redial that starts no dial ----

void TestControllerFlow::userConnectAfterRefusedRedialAsks_data()
{
    QTest::addColumn<bool>("byTimer");
    QTest::newRow("redial timer") << true;
    QTest::newRow("Redial button") << false;
}

void TestControllerFlow::userConnectAfterRefusedRedialAsks()
{
    QFETCH(bool, byTimer);
    // With the prompt on, a connect of the user's own has to open the auth dialog, which makes it
    // visible whether the later click was taken as one.
    DialupProfile home = m_host->netConnectSetting()->profile(QStringLiteral("Home"));
    home.strAuthPrompt = QStringLiteral("true");
    m_host->netConnectSetting()->addProfile(home);
    armRedialSeries(3);

    // A voice call holds the modem: the logic refuses the redial's dial.
    m_host->call()->setReleaseModem(false);
    if (byTimer)
        svc()->onRedialTimeOut();
    else
        DialupMsgDlg::instance()->m_pbuttonMsgDlgRedial->click();
    // Handles what the refused redial queued, so the count below would also see a dial started
    // with a delay.
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);

    // The call ended; the user connects: a connect of the user's own, with its questions.
    m_host->call()->setReleaseModem(true);
    m_host->statusBar()->setAskBeforeConnecting(true);
    // Drops the boxes shown so far, so that the single one counted below belongs to the user's
    // click.
    m_host->clearMessageBoxes();
    selectProfile(QStringLiteral("Home"));
    panel3G()->m_pButtonConnect->click();
    // Both questions have to come, the message box and then the auth dialog. If the click were
    // still treated as part of the refused redial, a missing question would show it here.
    QCOMPARE(m_host->messageBoxCount(), 1);
    QVERIFY(svc()->connectionPanel()->IsAuthDlgShown());
    // The auth dialog is still waiting for an answer, so nothing may have been dialled yet.
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    svc()->onAuthDlgCancelBtnClicked();
}

// ---- a modem that is not ready ----

void TestControllerFlow::notReadyToldOnlyForUsersClick_data()
{
    // Selects the branch in the test: click, start and notify are compared by name, and service is
    // what the final else handles.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("told");
    QTest::newRow("the user's click") << "click" << true;
    QTest::newRow("connect on start") << "start" << false;
    QTest::newRow("another plug-in's request (531)") << "notify" << false;
    QTest::newRow("another plug-in through the service") << "service" << false;
}

void TestControllerFlow::notReadyToldOnlyForUsersClick()
{
    QFETCH(QString, source);
    QFETCH(bool, told);
    // A result of 1 stands for a modem that is not ready, whichever way the connect is requested.
    SdkSim::setResult(SdkSim::Fn::IsReady, 1);
    if (source == QLatin1String("click")) {
        selectProfile(QStringLiteral("Home"));
        panel3G()->m_pButtonConnect->click();
    } else if (source == QLatin1String("start")) {
        // Connect on start needs three things in this order: the setting, the shown frame, and a
        // signal report after the simulator has gone idle. The request is made only at that last
        // step.
        m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("1"));
        svc()->Notify(NTF_FRAME_SHOWN, 0, 0);
        QVERIFY(SdkSim::waitForIdle());
        QCoreApplication::processEvents();
        svc()->Notify(NTF_SIGNAL_CHANGED, 3, 0);
    } else if (source == QLatin1String("notify")) {
        svc()->Notify(NTF_CONNECT, 0, 0);
    } else {
        svc()->EstablishConnection();
    }
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    // Proves that the request got as far as the readiness check. Without this, the rows that
    // expect no dialog would also pass if nothing had happened at all.
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::IsReady) > 0, true);
    const MsgDlgState dlg = msgDlgState();
    QCOMPARE(dlg.visible, told);
    if (told)
        QCOMPARE(dlg.text, QStringLiteral("<IDS_DIALUPUI_NOTREADY>"));
}

// ---- a Wi-Fi attempt ----

void TestControllerFlow::wifiConnectingTextNamesNetwork_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the Wi-Fi plug-in names it") << "HomeNet"
                                                << "Connecting to HomeNet...";
    // The tags must arrive as plain characters: the network name comes from outside and may not be
    // read as formatting.
    QTest::newRow("markup stays text") << "<b>Cafe</b>"
                                       << "Connecting to <b>Cafe</b>...";
    QTest::newRow("no name known") << ""
                                   << "Connecting to ...";
}

void TestControllerFlow::wifiConnectingTextNamesNetwork()
{
    QFETCH(QString, reported);
    QFETCH(QString, shown);
    // The Wi-Fi plug-in starts an attempt of its own: nobody chose the network in the panel.
    m_host->wlan()->setCurrentInfo(reported, 3, 0, !reported.isEmpty());
    svc()->Notify(NTF_CONNECTSTATUS_UPDATED, CONNECT_STATE_CONNECTING, NTF_STATUS_FROM_WIFI);
    // Read straight after Notify(), without running the event loop, so the text must already be in
    // the dialog when the call returns.
    const MsgDlgState dlg = msgDlgState();
    QVERIFY(dlg.visible);
    QCOMPARE(dlg.text, shown);
    // Ends the attempt and clears the network, because init() resets only the mode and the
    // recorded calls of the Wi-Fi plug-in.
    svc()->Notify(NTF_CONNECTSTATUS_UPDATED, CONNECT_STATE_DISCONNECTED, NTF_STATUS_FROM_WIFI);
    m_host->wlan()->setCurrentInfo(QString(), 0, 0, false);
}

// ---- why an attempt failed ----

void TestControllerFlow::failureKeepsAttemptsReason_data()
{
    QTest::addColumn<QStringList>("earlier"); // messages of an earlier, failed attempt
    QTest::addColumn<QStringList>("messages"); // this attempt's, each shown before the next
    // The reason comes first, then the failure text 7536 on a new line. Only the last message
    // counts: after "Dialing *99#..." and "7528" the dialog shows <7528> and below it <7536>. With
    // no message, or with 7536 itself as the message, the failure text stands alone.
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("the modem's last word, shown before the failure") << QStringList() << QStringList { "Dialing *99#...", "7528" } << "<7528>\n<7536>";
    QTest::newRow("the daemon's reason in words") << QStringList() << QStringList { "Registering", "The network denied the registration" } << "The network denied the registration\n<7536>";
    QTest::newRow("nothing said") << QStringList() << QStringList() << "<7536>";
    QTest::newRow("an earlier attempt's word is not this one's") << QStringList { "SIM busy" } << QStringList() << "<7536>";
    QTest::newRow("the failure text itself is not repeated") << QStringList() << QStringList { "7536" } << "<7536>";
    // clang-format on
}

void TestControllerFlow::failureKeepsAttemptsReason()
{
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, messages);
    QFETCH(QString, shown);
    // Plays a whole attempt that fails with a message of its own. The next CONNECTING report must
    // drop that message, or "SIM busy" would turn up as the reason of the second failure.
    if (!earlier.isEmpty()) {
        deliverStatus(CONNECT_STATE_CONNECTING);
        for (const QString& message : earlier)
            SdkSim::injectMessage(message);
        QVERIFY(SdkSim::waitForIdle());
        // Compares with the raw message, so the earlier column has to hold words and not a number,
        // which would be shown as a key.
        QTRY_COMPARE(msgDlgState().text, earlier.last());
        deliverStatus(CONNECT_STATE_CONNECT_FAILED);
        QTRY_VERIFY(!svc()->msgTimer()->isActive());
    }
    deliverStatus(CONNECT_STATE_CONNECTING);
    for (const QString& message : messages) {
        // A message that is a positive number is looked up as a key and shown in brackets, so
        // "7528" appears as <7528>. For "Registering" toInt() gives 0, and the text is expected
        // unchanged.
        SdkSim::injectMessage(message);
        QVERIFY(SdkSim::waitForIdle());
        // The pump has shown it and gone idle before the next word.
        QTRY_COMPARE(msgDlgState().text, message.toInt() > 0 ? '<' + message + '>' : message);
        QTRY_VERIFY(!svc()->msgTimer()->isActive());
    }
    // The pump is idle here, so the reason can no longer come from a waiting message; it must have
    // been remembered from what was shown.
    deliverStatus(CONNECT_STATE_CONNECT_FAILED);
    QCOMPARE(msgDlgState().text, shown);
    // It stays while the dialog shows the failure: the pump has nothing to replace it with.
    TextProbe probe(2);
    QTRY_VERIFY(!svc()->msgTimer()->isActive());
    // Gives the event loop one more turn even if the timer was already idle. The sample taken by
    // hand then makes sure that seen holds at least one text, even if the probe's timer never
    // fired.
    QTest::qWait(0);
    probe.sample();
    QCOMPARE(probe.seen, QStringList { shown });
    const MsgDlgState dlg = msgDlgState();
    QVERIFY(dlg.visible);
    // The automatic series is off in this test, and the dialog must offer a redial all the same.
    QVERIFY(dlg.redialShown);
}

// ---- a line that dropped by itself ----

void TestControllerFlow::lostLineSaysItReconnects_data()
{
    // The value of the redial count setting; "0" means that there is no limit, so the texts of
    // that row carry no total.
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("reconnecting");
    QTest::addColumn<QString>("nextWait"); // the series goes on from there when it fails
    QTest::newRow("three attempts") << "3"
                                    << "Lost (1 of 3)"
                                    << "Wait 2 of 3";
    QTest::newRow("no limit") << "0"
                              << "Lost (1, no limit)"
                              << "Wait 2 (no limit)";
}

void TestControllerFlow::lostLineSaysItReconnects()
{
    QFETCH(QString, count);
    QFETCH(QString, reconnecting);
    QFETCH(QString, nextWait);
    // Short words with the numbers in them, so the test can read attempt and total from the
    // dialog. The unlimited variants have only %1, the attempt.
    m_translator.set(
        QStringLiteral("IDS_DIALUPUI_LINE_LOST_RECONNECTING"), QStringLiteral("Lost (%1 of %2)"));
    m_translator.set(QStringLiteral("IDS_DIALUPUI_LINE_LOST_RECONNECTING_UNLIMITED"),
        QStringLiteral("Lost (%1, no limit)"));
    m_translator.set(QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT"), QStringLiteral("Wait %1 of %2"));
    m_translator.set(
        QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED"), QStringLiteral("Wait %1 (no limit)"));
    // Not done through armRedialSeries(), because that starts the series with a failed attempt,
    // while here the lost line has to start it.
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), count);
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("60"));
    // The window is up and the connect-on-start decision is behind us.
    svc()->Notify(NTF_FRAME_SHOWN, 0, 0);
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();
    svc()->Notify(NTF_SIGNAL_CHANGED, 4, 0);
    deliverStatus(CONNECT_STATE_CONNECTED);
    // Nobody asked for this disconnect: no cancel and no click came before it, so the controller
    // has to take it as a lost line and plan a redial.
    deliverStatus(CONNECT_STATE_DISCONNECTED);

    // The device reports ready again: the redial goes, and says why.
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);
    svc()->Notify(NTF_SIGNAL_CHANGED, 4, 0);
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    MsgDlgState dlg = msgDlgState();
    QVERIFY(dlg.visible);
    // The reason stands above the usual progress text: with a count of 3, "Lost (1 of 3)" and
    // below it "Connecting to Home...".
    QCOMPARE(dlg.text, reconnecting + QStringLiteral("\nConnecting to Home..."));

    // The reconnect was attempt 1 of the series, so its failure must lead to the wait for attempt
    // 2 and not begin again at 1.
    deliverStatus(CONNECT_STATE_CONNECT_FAILED);
    QTRY_VERIFY(msgDlgState().text.contains(nextWait));
    // Ends the series, which would otherwise keep waiting for its next attempt.
    svc()->onCancelButtonClicked();
    for (const char* key :
        { "IDS_DIALUPUI_LINE_LOST_RECONNECTING", "IDS_DIALUPUI_LINE_LOST_RECONNECTING_UNLIMITED",
            "IDS_DIALUPUI_REDIAL_WAIT", "IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED" })
        m_translator.unset(QString::fromLatin1(key));
    // Has to follow the loop, which also removes the wait texts that other tests need.
    // armRedialSeries() expects "Redial 1 of 3" again, and init() does not set any words.
    setRedialWords(m_translator);
}

// ---- the host's data allowance ----

void TestControllerFlow::allowanceAskedBeforeUsersConnect_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("answer");
    // How often the question must be put, and how many Connect calls must follow. A redial gives 0
    // and 1 although the answer would be no, since it is never asked.
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("dials");
    QTest::newRow("the user's click, declined") << "click" << false << 1 << 0;
    QTest::newRow("the user's click, accepted") << "click" << true << 1 << 1;
    QTest::newRow("another plug-in's request, declined") << "notify" << false << 1 << 0;
    QTest::newRow("a redial is not asked") << "redial" << false << 0 << 1;
}

void TestControllerFlow::allowanceAskedBeforeUsersConnect()
{
    QFETCH(QString, request);
    QFETCH(bool, answer);
    QFETCH(int, asked);
    QFETCH(int, dials);
    FakeAllowance allowance;
    allowance.answer = answer;
    // Armed before the allowance is registered and the records are cleared, so that what is
    // counted comes from the redial alone.
    if (request == QLatin1String("redial"))
        armRedialSeries(3);
    HostApi::registerPlugin(QStringLiteral(CLSID_DATA_ALLOWANCE), &allowance, PLUGIN_TYPE_DATA_ALLOWANCE);
    m_host->notifyService()->clearRecords();
    if (request == QLatin1String("click")) {
        selectProfile(QStringLiteral("Home"));
        panel3G()->m_pButtonConnect->click();
    } else if (request == QLatin1String("notify")) {
        svc()->Notify(NTF_CONNECT, 0, 0);
    } else {
        svc()->onRedialTimeOut();
    }
    QCoreApplication::processEvents();
    QVERIFY(SdkSim::waitForIdle());
    // Done before the comparisons: a failing QCOMPARE returns from the function and destroys
    // allowance, and the host must not keep a pointer to it.
    HostApi::unregisterPlugin(QStringLiteral(CLSID_DATA_ALLOWANCE));
    QCOMPARE(allowance.asked, asked);
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), dials);
    // A declined connect must be announced exactly once through NTF_DIALUP_ALREAD, and a connect
    // that dials not at all. Other reasons sent with the same notification are not counted.
    int declined = 0;
    for (const HostNotifyService::Record& record : m_host->notifyService()->records(NTF_DIALUP_ALREAD))
        declined += record.wParam == unsigned(DIALUP_ALREAD_ALLOWANCE_DECLINED) ? 1 : 0;
    QCOMPARE(declined, dials == 0 ? 1 : 0);
    // Stops the attempt that was started, so it does not run on into the next row.
    if (dials > 0)
        svc()->onCancelButtonClicked();
}

// Sessions by the hundred, all queued before the GUI thread handles any: the controller sees
// each transition in order (every connection is a new one and is counted), and the usage
// figures they make reach the file with one look at the SDK's data folder, not one per event.
void TestControllerFlow::statusBurstKeepsEveryTransition()
{
    constexpr int kSessions = 100;
    const int countedBefore = statCount("DialCountS");
    const int failedBefore = statCount("DialCountF");
    // After the two readings above, because each of them flushes the statistics and could ask for
    // the data folder itself.
    SdkSim::clearCalls();
    for (int i = 0; i < kSessions; ++i) {
        // Injected directly and not through deliverStatus(), which would settle each state before
        // the next. This way 300 reports are queued while the GUI thread is still in the loop.
        for (int state : { CONNECT_STATE_CONNECTED, CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECTED })
            SdkSim::injectStatus(state, CONNECT_TYPE_DIALUP, QStringLiteral("conn"));
    }
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();
    QCOMPARE(svc()->GetConnectStatus(), int(CONNECT_STATE_DISCONNECTED));
    // Each CONNECTED starts a new session, so 100 of them add exactly 100. A transition merged
    // with its neighbour would lower the figure.
    QCOMPARE(statCount("DialCountS"), countedBefore + kSessions);
    QCOMPARE(statCount("DialCountF"), failedBefore);
    // Covers everything since clearCalls(), including the flushes of the two statCount() calls
    // just above.
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::GetUserDataDirectory), 1);
}

QTEST_MAIN(TestControllerFlow)
#include "tst_controller_flow.moc"
