// Bad input from the host, the SDK and the profile store reaching the real controller with
// the combined 3G and Wi-Fi panel: nothing crashes, nothing is left hanging, outside text is
// shown as typed and never rendered.

#include <QApplication>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

#include "DialupMsgDlg.h"
#include "FaultTestUtil.h"

using namespace Fault;

class TestFaultInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void everyNotificationCode();
    void connectStatesAndTypes_data();
    void connectStatesAndTypes();
    void extremeProfileNames_data();
    void extremeProfileNames();
    void markupShownAsText();
    void cleanupTestCase();

private:
    void backToIdle();
    // What the combined panel's 3G Connect/Disconnect button says: a text too wide for it is
    // elided, and whole in its tool tip.
    QString button3G() const
    {
        const QAbstractButton* button
            = m_frame->findChild<QAbstractButton*>(QStringLiteral("DialupUIPlugin_Button3GConnect"));
        if (nullptr == button)
            return QStringLiteral("<no button>");
        return button->toolTip().isEmpty() ? button->text() : button->toolTip();
    }

    std::unique_ptr<HostFixture> m_host;
    std::unique_ptr<QWidget> m_frame;
    KeyTranslator m_translator = KeyTranslator::showingKeys();
};

void TestFaultInput::initTestCase()
{
    // Installed before the controller starts, so that texts built during start-up already go
    // through it.
    QCoreApplication::installTranslator(&m_translator);
    m_host.reset(new HostFixture);
    QVERIFY(prepareHost(*m_host, true));
    m_frame.reset(new QWidget);
    QVERIFY(startController(*m_host, m_frame.get()));
}

void TestFaultInput::init()
{
    backToIdle();
}

void TestFaultInput::backToIdle()
{
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();
    SdkSim::reset();
    SdkSim::setStepDelay(5);
    QVERIFY(logic()->RegisterCallBacks());
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    SdkSim::injectStatus(CONNECT_STATE_DISCONNECTED, CONNECT_TYPE_DIALUP);
    QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_DISCONNECTED));
    QTRY_COMPARE(button3G(), keyText("IDS_DIALUPUI_CONNECT"));
    // Wi-Fi reports itself down, so no Wi-Fi attempt is taken for running.
    svc()->Notify(NTF_CONNECTSTATUS_UPDATED, CONNECT_STATE_DISCONNECTED, NTF_STATUS_FROM_WIFI);
    svc()->connectionPanel()->HideAuthDlg();
    svc()->connectionPanel()->HideMsgDlg();
    // Nothing of the last case is left to show.
    QTRY_VERIFY(!svc()->msgTimer() || !svc()->msgTimer()->isActive());
    SdkSim::clearCalls();
    m_host->clearLog();
}

void TestFaultInput::everyNotificationCode()
{
    const QList<unsigned int> known { NTF_FRAME_SHOWN, NTF_SET_MIN_SIZE, NTF_LANGUAGE_CHANGED,
        NTF_PROFILES_UPDATED, NTF_SIGNAL_CHANGED, NTF_CONNECTSTATUS_UPDATED, NTF_DISCONNECT, NTF_CONNECT,
        NTF_CANCEL, NTF_CONNECTSTATUS_DISCONNECT, NTF_WIFI_SIGNAL_STRENGTH, NTF_WIFI_AVAILABLE_NETWORK,
        NTF_WIFI_SWITCH, NTF_WIFI_PANEL_MODE, NTF_DIALUP_ALREAD, NTF_HIDE_DIALOGS, NTF_MMS_RESET_STATUS,
        NTF_MMS_HIDE_DIALOGS };
    // Parameters that pick every branch, the extremes, and random words.
    const QList<unsigned int> fixed { 0, 1, 2, 3, 5, 6, NTF_SENDER_MMS, 0x7fffffffu, 0x80000000u,
        0xffffffffu };
    QRandomGenerator rng(20240611);

    auto notify = [&](unsigned int code, unsigned int w, unsigned int l) {
        const int rc = svc()->Notify(code, w, l);
        QVERIFY2(
            rc == 0, qPrintable(QStringLiteral("code %1 (%2, %3) -> %4").arg(code).arg(w).arg(l).arg(rc)));
    };
    for (unsigned int code : known) {
        for (unsigned int w : fixed) {
            for (unsigned int l : { 0u, 1u, 2u, 0xffffffffu, rng.generate() }) {
                notify(code, w, l);
                QCoreApplication::processEvents();
            }
        }
        notify(code, rng.generate(), rng.generate());
        QVERIFY(SdkSim::waitForIdle());
        QCoreApplication::processEvents();
    }
    for (unsigned int code = 0; code <= 3000; ++code) {
        notify(code, rng.generate(), rng.bounded(3u));
        if (code % 100 == 0) {
            QVERIFY(SdkSim::waitForIdle());
            QCoreApplication::processEvents();
        }
    }
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();

    // No real message box was ever shown. A dial the last requests started may still show
    // the (window-modal, non-blocking) message dialog; back at idle nothing modal is left.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QMessageBox*>(w) || !w->isVisible(), "a real message box is open");
    backToIdle();
    QVERIFY(!QApplication::activeModalWidget());
    // The controller still works: a connect from idle dials.
    svc()->onConnectButtonClicked();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_CONNECTED));
    QTRY_COMPARE(button3G(), keyText("IDS_DIALUPUI_DISCONNECT"));
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
}

void TestFaultInput::connectStatesAndTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("followed");
    // clang-format off
    QTest::newRow("dial-up") << int(CONNECT_TYPE_DIALUP) << true;
    QTest::newRow("NDIS") << int(CONNECT_TYPE_NDIS) << true;
    // Values below and above the two followed types; a status carrying one of them must leave the
    // logic state as it was.
    for (int type : { -1, 3, 7, 1000 })
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type))) << type << false;
    // clang-format on
}

void TestFaultInput::connectStatesAndTypes()
{
    QFETCH(int, type);
    QFETCH(bool, followed);
    // What the panel's button says follows the states the controller is handed.
    QString button = button3G();
    for (int state = -3; state <= 20; ++state) {
        const int before = logicState();
        logic()->SetConnectType(static_cast<_UTPS_EN_CONNECT_TYPE>(type));
        SdkSim::injectStatus(state, type, QStringLiteral("odd"));
        QVERIFY(SdkSim::waitForIdle());
        QCoreApplication::processEvents();
        // Cancel success is reported on as disconnected.
        const int expected = !followed ? before : (state == CONNECT_STATE_CANCEL_SUCCESS ? 0 : state);
        QCOMPARE(logicState(), expected);
        if (followed && (expected == CONNECT_STATE_DISCONNECTED || expected == CONNECT_STATE_CONNECT_FAILED))
            button = keyText("IDS_DIALUPUI_CONNECT");
        else if (followed
            && (expected == CONNECT_STATE_CONNECTED || expected == CONNECT_STATE_CONNECT_SUCCESS))
            button = keyText("IDS_DIALUPUI_DISCONNECT");
        QTRY_COMPARE(button3G(), button);
    }
    backToIdle();
    svc()->onConnectButtonClicked();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
}

void TestFaultInput::extremeProfileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dials");
    // clang-format off
    QTest::newRow("10000 characters") << QString(10000, QLatin1Char('N')) << true;
    // 8 characters times 1250 gives the same length of 10,000 as the row above.
    QTest::newRow("10000 with markup") << QStringLiteral("<b>x</b>").repeated(1250) << true;
    QTest::newRow("empty") << QString() << false;
    // clang-format on
}

void TestFaultInput::extremeProfileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, dials);
    FakeNetConnectSetting* store = m_host->netConnectSetting();
    store->addProfile(FakeNetConnectSetting::makeProfile(name, QStringLiteral("*99#")));
    store->setDefaultProfileName(name);
    QCOMPARE(svc()->Notify(NTF_PROFILES_UPDATED, 0, 0), 0);
    QString selected = QStringLiteral("unset");
    svc()->getSelected3GProfile(&selected);
    QCOMPARE(selected, name);

    svc()->onConnectButtonClicked();
    if (dials) {
        QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
        // The record holds the first 255 characters and its terminator.
        QCOMPARE(recordProfileName(SdkSim::lastConnectProfile()), name.left(255));
        QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_CONNECTED));
        QCOMPARE(svc()->getConnectedProfile(), name);
    } else {
        QTRY_VERIFY(m_host->hasLog(QStringLiteral("Cannot call connect as the profile was not retrieved")));
        QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
        // A dial that could not even start must not stay "connecting" (with Cancel disabled
        // once pressed): the panel has to come back to idle.
        QTRY_VERIFY2_WITH_TIMEOUT(
            logicState() == CONNECT_STATE_CONNECT_FAILED || logicState() == CONNECT_STATE_DISCONNECTED,
            qPrintable(QStringLiteral("logic state %1").arg(logicState())), 3000);
    }
    // The message window shows the name as typed.
    const MsgDlgState dlg = msgDlgState();
    QVERIFY(dlg.exists);
    QCOMPARE(DialupMsgDlg::instance()->m_plabelMsgDlgText->textFormat(), Qt::PlainText);

    store->removeProfile(name);
    store->setDefaultProfileName(QStringLiteral("Home"));
    svc()->Notify(NTF_PROFILES_UPDATED, 0, 0);
}

void TestFaultInput::markupShownAsText()
{
    const QString markup = QStringLiteral("<b>bold</b><img src=x>");
    // An SDK message while connecting.
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    // Puts the logic into the connecting state first, so that the message arrives as it would
    // during a dial.
    SdkSim::injectStatus(CONNECT_STATE_CONNECTING, CONNECT_TYPE_DIALUP);
    SdkSim::injectMessage(markup);
    QVERIFY(SdkSim::waitForIdle());
    // Messages pass through a queue emptied by a timer, so the text appears some time after the
    // SDK has gone idle.
    QTRY_COMPARE(msgDlgState().text, markup);
    QLabel* text = DialupMsgDlg::instance()->m_plabelMsgDlgText;
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->text(), markup);
}

void TestFaultInput::cleanupTestCase()
{
    SdkSim::waitForIdle();
    CDialupUIService::Destroy();
    // The controller's threads must have ended before the frame and the host are released;
    // Destroy() may return while a worker is still finishing.
    QTRY_COMPARE(HostApi::totalThreadCount(), 0);
    m_frame.reset();
    m_host.reset();
    QCoreApplication::removeTranslator(&m_translator);
}

QTEST_MAIN(TestFaultInput)
#include "tst_fault_input.moc"
