// The switch between 3G and Wi-Fi as the user lives it: the real controller, logic and
// combined panel in a frame, the simulated modem for 3G, and this test playing the Wi-Fi
// plug-in: it watches what reaches the recording Wi-Fi fake and answers with the
// notifications that plug-in sends through the host.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "3GAndWiFiUIPanel.h"
#include "Change.h"
#include "ConnectionPanel.h"
#include "DialupMsgDlg.h"
#include "DialupUILogic.h"
#include "DialupUIService.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "SdkSim.h"

namespace {

const int kYes = 1024;
const int kNo = 65536;
const int kClosed = 4194304;

CDialupUIService* svc()
{
    return CDialupUIService::instance();
}

DialupUILogic* logic()
{
    return DialupUILogic::Instance();
}

int logicState()
{
    return logic() ? logic()->m_enConnectState.load() : -1;
}

QString text(const char* key)
{
    return Change::tr(QString::fromLatin1(key), QStringLiteral("DialupUIPlugin"));
}

// The whole text of a label or button the panel may have elided to its fixed width.
template <typename W> QString fullText(W* widget)
{
    return widget->toolTip().isEmpty() ? widget->text() : widget->toolTip();
}

QStringList itemTexts(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

CanConnectionNetwork network(const QString& name, int level)
{
    CanConnectionNetwork n;
    n.strNetworkName = name;
    n.iSignalLevel = level;
    return n;
}

} // namespace

class TestWifiE2E : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void switch3GToWifi();
    void switchWifiTo3G_data();
    void switchWifiTo3G();

private:
    template <typename W> W* widget(const char* name)
    {
        W* found = m_frame->findChild<W*>(QString::fromLatin1(name));
        if (!found)
            qWarning("no widget %s in the frame", name);
        return found;
    }
    // What the Wi-Fi plug-in sends through the host when its connection changes.
    void wifiReports(int state) { svc()->Notify(NTF_CONNECTSTATUS_UPDATED, state, NTF_STATUS_FROM_WIFI); }
    void bringWifiUp(const QString& name);
    void dial3G();
    // The one dial of a test ends connected, and the 3G button offers to disconnect.
    void waitDialled();
    bool msgDlgVisible() const;

    std::unique_ptr<HostFixture> m_host;
    std::unique_ptr<QWidget> m_frame;
};

void TestWifiE2E::initTestCase()
{
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    // The panel's Init reads the staged configuration.
    QVERIFY(QFile::exists(m_host->pluginDataPath() + QStringLiteral("DialupUIConfig.xml")));
    QDir().mkpath(m_host->tempPath() + QStringLiteral("/data/OnlineUpdate/UpdateInfo"));
    SdkSim::setUserDataDirectory(m_host->tempPath() + QStringLiteral("/data"));
    SdkSim::reset();
    SdkSim::setStepDelay(20);

    m_host->setSetting(QStringLiteral("WiFiMode"), QStringLiteral("Automatic"), QStringLiteral("false"));
    m_host->setSetting(QStringLiteral("WIFI"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("0"));
    m_host->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("0"));
    m_host->setSetting(QStringLiteral("ShowHomePage"), QStringLiteral("enable"), QStringLiteral("false"));
    m_host->deviceMgr()->setDeviceAvailable(true);
    m_host->deviceMgr()->setValidSim(true);
    m_host->statusBar()->setRoaming(false);
    m_host->statusBar()->setAskBeforeConnecting(false);

    FakeNetConnectSetting* store = m_host->netConnectSetting();
    for (const QString& name : { QStringLiteral("Home"), QStringLiteral("Work") }) {
        DialupProfile p = FakeNetConnectSetting::makeProfile(name);
        p.strAuthPrompt = QStringLiteral("false");
        p.strRememberPassword = QStringLiteral("false");
        store->addProfile(p);
    }
    store->setDefaultProfileName(QStringLiteral("Home"));

    FakeWlan* wlan = m_host->wlan();
    wlan->setMode(WLAN_MODE_MANUAL);
    wlan->setNetworks({ network(QStringLiteral("A"), 3), network(QStringLiteral("B"), 2) });

    // The Wi-Fi plug-in is registered, so the facade builds the combined panel.
    QVERIFY(svc());
    QVERIFY(svc()->Init());
    QVERIFY(svc()->connectionPanel());
    QVERIFY(dynamic_cast<C3GAndWiFiUIPanel*>(svc()->connectionPanel()->m_pUIPanel));

    m_frame.reset(new QWidget);
    m_frame->resize(800, 480);
    m_frame->show();
    QRect area(0, 0, 760, 420);
    QCOMPARE(svc()->ShowWindow(m_frame.get(), area), 1);
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // Manual mode, as the setting says; the Wi-Fi plug-in was told so.
    QVERIFY(widget<QWidget>("DialupUIPlugin_ManualPanelWidget")->isVisible());
    QVERIFY(wlan->calls().contains(QStringLiteral("SetConnectMode(0)")));
    // The Wi-Fi plug-in announces what it sees.
    svc()->Notify(NTF_WIFI_AVAILABLE_NETWORK, 2, NTF_STATUS_FROM_WIFI);
}

void TestWifiE2E::init()
{
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();
    if (1 == logicState() || 8 == logicState()) {
        SdkSim::dropConnection();
        QTRY_COMPARE(logicState(), int(CONNECT_STATE_DISCONNECTED));
    }
    FakeWlan* wlan = m_host->wlan();
    wlan->setConnected(false);
    wlan->setCurrentInfo(QString(), 0, 0, false);
    wifiReports(CONNECT_STATE_DISCONNECTED);
    QCoreApplication::processEvents();

    wlan->clearCalls();
    SdkSim::clearCalls();
    m_host->clearMessageBoxes();
    // A question the test did not expect is closed, never answered yes.
    m_host->setDefaultMessageResult(kClosed);

    QCOMPARE(fullText(widget<QPushButton>("DialupUIPlugin_Button3GConnect")), text("IDS_DIALUPUI_CONNECT"));
    QCOMPARE(fullText(widget<QLabel>("DialupUIPlugin_LabelWifiConnectState")), text("7524"));
    QComboBox* wifiList = widget<QComboBox>("DialupUIPlugin_ComboWifiProfiles");
    QCOMPARE(itemTexts(wifiList), QStringList({ "A", "B", text("IDS_OTHERS") }));
    wifiList->setCurrentIndex(0);
}

void TestWifiE2E::cleanup()
{
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
}

void TestWifiE2E::cleanupTestCase()
{
    SdkSim::waitForIdle();
    CDialupUIService::Destroy();
    QVERIFY(!svc());
    m_frame.reset();
    m_host.reset();
}

void TestWifiE2E::bringWifiUp(const QString& name)
{
    FakeWlan* wlan = m_host->wlan();
    wlan->setCurrentInfo(name, 3, 0);
    wifiReports(CONNECT_STATE_CONNECTING);
    wlan->setConnected(true);
    wifiReports(CONNECT_STATE_CONNECTED);
    QCoreApplication::processEvents();
}

void TestWifiE2E::dial3G()
{
    QTest::mouseClick(widget<QPushButton>("DialupUIPlugin_Button3GConnect"), Qt::LeftButton);
    waitDialled();
}

void TestWifiE2E::waitDialled()
{
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QTRY_COMPARE_WITH_TIMEOUT(logicState(), int(CONNECT_STATE_CONNECTED), 8000);
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();
    QCOMPARE(
        fullText(widget<QPushButton>("DialupUIPlugin_Button3GConnect")), text("IDS_DIALUPUI_DISCONNECT"));
}

bool TestWifiE2E::msgDlgVisible() const
{
    DialupMsgDlg* dlg = DialupMsgDlg::instance();
    return dlg && dlg->m_pdialogDialupMsg && dlg->m_pdialogDialupMsg->isVisible();
}

// 3G up, the user picks B and asks for Wi-Fi: yes to the switch, 3G goes down first, then
// B is connected.
void TestWifiE2E::switch3GToWifi()
{
    FakeWlan* wlan = m_host->wlan();
    dial3G();

    QComboBox* wifiList = widget<QComboBox>("DialupUIPlugin_ComboWifiProfiles");
    QVERIFY(wifiList->isEnabled());
    QTest::keyClick(wifiList, Qt::Key_Down);
    QCOMPARE(wifiList->currentText(), QStringLiteral("B"));

    m_host->queueMessageResult(kYes);
    QTest::mouseClick(widget<QPushButton>("DialupUIPlugin_ButtonWifiConnect"), Qt::LeftButton);
    QCOMPARE(m_host->messageBoxCount(), 1);
    const HostApi::MessageBoxRequest box = m_host->messageBoxes().first();
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.text, text("IDS_DIALUPUI_SWITCHTO_DIALUP"));
    // Wi-Fi waits until the modem has hung up.
    QCOMPARE(wlan->callCount(QStringLiteral("ConnectNetwork")), 0);
    QCOMPARE(logicState(), int(CONNECT_STATE_DISCONNECTING));

    QTRY_COMPARE(wlan->callCount(QStringLiteral("ConnectNetwork")), 1);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Disconnect), 1);
    QCOMPARE(logicState(), int(CONNECT_STATE_DISCONNECTED));
    QVERIFY(wlan->calls().contains(QStringLiteral("ConnectNetwork(B)")));
    QCOMPARE(wlan->callCount(QStringLiteral("DisconnectNetwork")), 0);

    bringWifiUp(QStringLiteral("B"));
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();

    QCOMPARE(fullText(widget<QLabel>("DialupUIPlugin_LabelWifiConnectState")), text("7523"));
    QCOMPARE(
        fullText(widget<QPushButton>("DialupUIPlugin_ButtonWifiConnect")), text("IDS_DIALUPUI_DISCONNECT"));
    QCOMPARE(itemTexts(wifiList), QStringList({ "B" }));
    QVERIFY(!wifiList->isEnabled());
    QCOMPARE(fullText(widget<QPushButton>("DialupUIPlugin_Button3GConnect")), text("IDS_DIALUPUI_CONNECT"));
    QCOMPARE(fullText(widget<QLabel>("DialupUIPlugin_Label3GConnectState")), text("7524"));
    QCOMPARE(logicState(), int(CONNECT_STATE_DISCONNECTED));
    QString current;
    svc()->GetCurrentConnectWiFiProfile(&current);
    QCOMPARE(current, QStringLiteral("B"));
    QVERIFY(!msgDlgVisible());
    // One dial, one hang-up, one Wi-Fi connect: nothing was started twice.
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QCOMPARE(wlan->callCount(QStringLiteral("ConnectNetwork")), 1);
    QCOMPARE(m_host->messageBoxCount(), 1);
}

void TestWifiE2E::switchWifiTo3G_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("switches");
    // clang-format off
    QTest::newRow("declined") << kNo << false;
    QTest::newRow("accepted") << kYes << true;
    // clang-format on
}

// Wi-Fi up, the user asks for 3G: only a yes ends Wi-Fi, and 3G is dialled once Wi-Fi is down.
void TestWifiE2E::switchWifiTo3G()
{
    QFETCH(int, answer);
    QFETCH(bool, switches);
    FakeWlan* wlan = m_host->wlan();
    bringWifiUp(QStringLiteral("A"));
    QCOMPARE(fullText(widget<QLabel>("DialupUIPlugin_LabelWifiConnectState")), text("7523"));
    wlan->clearCalls();

    m_host->queueMessageResult(answer);
    QTest::mouseClick(widget<QPushButton>("DialupUIPlugin_Button3GConnect"), Qt::LeftButton);
    QCOMPARE(m_host->messageBoxCount(), 1);
    QCOMPARE(m_host->messageBoxes().first().text, text("IDS_DIALUPUI_SWITCHTO_DIALUP"));
    // Neither answer dials while Wi-Fi is up.
    QCOMPARE(logicState(), int(CONNECT_STATE_DISCONNECTED));
    QCOMPARE(wlan->callCount(QStringLiteral("DisconnectNetwork")), switches ? 1 : 0);

    // The Wi-Fi connection ends (asked for, or by the user elsewhere).
    wlan->setConnected(false);
    wlan->setCurrentInfo(QString(), 0, 0, false);
    wifiReports(CONNECT_STATE_DISCONNECTING);
    QCOMPARE(logicState(), int(CONNECT_STATE_DISCONNECTED));
    wifiReports(CONNECT_STATE_DISCONNECTED);

    if (!switches) {
        // Nothing was left pending: Wi-Fi going down later starts no dial.
        QCOMPARE(logicState(), int(CONNECT_STATE_DISCONNECTED));
        QVERIFY(SdkSim::waitForIdle());
        QCoreApplication::processEvents();
        QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
        QCOMPARE(
            fullText(widget<QPushButton>("DialupUIPlugin_Button3GConnect")), text("IDS_DIALUPUI_CONNECT"));
        QCOMPARE(m_host->messageBoxCount(), 1);
        return;
    }

    waitDialled();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fullText(widget<QLabel>("DialupUIPlugin_Label3GConnectState")), text("7523"));
    QCOMPARE(fullText(widget<QLabel>("DialupUIPlugin_LabelWifiConnectState")), text("7524"));
    QCOMPARE(fullText(widget<QPushButton>("DialupUIPlugin_ButtonWifiConnect")), text("IDS_DIALUPUI_CONNECT"));
    QCOMPARE(itemTexts(widget<QComboBox>("DialupUIPlugin_ComboWifiProfiles")),
        QStringList({ "A", "B", text("IDS_OTHERS") }));
    QCOMPARE(wlan->callCount(QStringLiteral("ConnectNetwork")), 0);
    QCOMPARE(m_host->messageBoxCount(), 1);
}

QTEST_MAIN(TestWifiE2E)
#include "tst_wifi_e2e.moc"
