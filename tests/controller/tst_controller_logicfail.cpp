// A controller whose logic cannot register with the SDK still initialises, and the logic's
// two signals reach it, directly from the GUI thread and queued from any other thread.

#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>

#include "ConnectionPanel.h"
#include "ControllerTestUtil.h"
#include "DialupUILogic.h"
#include "DialupUIService.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "SdkSim.h"

// Qt Test runs the private slots in the order they are declared, and these rely on it: the values
// after construction can only be read before Init(), and the signal and window slots use the
// controller that the Init slot has set up.
class TestControllerLogicFail : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesAfterConstruction();
    void initSucceedsWhenLogicInitFails();
    void logicSignalsReachController();
    void windowOperationsAfterInit();
    void cleanupTestCase();

private:
    std::unique_ptr<HostFixture> m_host;
    std::unique_ptr<QWidget> m_frame;
    KeyTranslator m_translator = KeyTranslator::showingKeys();
};

void TestControllerLogicFail::initTestCase()
{
    QCoreApplication::installTranslator(&m_translator);
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    QVERIFY(installConfig(m_host->pluginDataPath()));
    m_host->removePlugin(QStringLiteral(CLSID_WLAN));
    m_host->netConnectSetting()->addProfile(FakeNetConnectSetting::makeProfile(QStringLiteral("Home")));
    SdkSim::reset();
    // With registration scripted to return 1 the logic cannot register its callback. This has to
    // be in place before the slot that calls Init().
    SdkSim::setResult(SdkSim::Fn::RegisterNetConnectEvent, 1);
    m_frame.reset(new QWidget);
}

void TestControllerLogicFail::valuesAfterConstruction()
{
    // Constructed idle (the state resetToIdle() restores, whose parts the controller suite
    // checks by their effects): no panel, no connection, nothing running, nothing playing.
    CDialupUIService* s = CDialupUIService::instance();
    QVERIFY(s);
    QVERIFY(!s->connectionPanel());
    QRect area(0, 0, 320, 120);
    QCOMPARE(s->ShowWindow(m_frame.get(), area), 0);
    QVERIFY(s->getConnectedProfile().isEmpty());
    QString out = QStringLiteral("untouched");
    QVERIFY(!s->GetConnectedProfile(&out));
    QVERIFY(s->findChildren<QTimer*>().isEmpty());
    QVERIFY((nullptr == s->sound()));
    QVERIFY(!s->parent());
    QVERIFY(SdkSim::calls().isEmpty());
}

void TestControllerLogicFail::initSucceedsWhenLogicInitFails()
{
    CDialupUIService* s = CDialupUIService::instance();
    QVERIFY(s->Init());
    QVERIFY(m_host->hasLog(QStringLiteral("DialupUILogic init failed")));
    QVERIFY(!SdkSim::callbackRegistered());
    QVERIFY(s->connectionPanel() && s->connectionPanel()->m_pUIPanel);
    // Its timers are the controller's, and none runs yet.
    QVERIFY(!s->findChildren<QTimer*>().isEmpty());
    for (const QTimer* timer : s->findChildren<QTimer*>())
        QVERIFY(!timer->isActive());
}

void TestControllerLogicFail::logicSignalsReachController()
{
    CDialupUIService* s = CDialupUIService::instance();
    DialupUILogic* logic = DialupUILogic::Instance();
    // The user connects "Home"; the logic announces "connecting" from the GUI thread, which is
    // delivered at once.
    s->updateComboBox(-1);
    s->onConnectButtonClicked();
    MsgDlgState dlg = msgDlgState();
    QVERIFY(dlg.visible);
    QCOMPARE(dlg.text, QStringLiteral("Connecting to Home..."));

    // From another thread: queued, in the order emitted.
    std::thread sdkThread([logic]() {
        emit logic->connectionMsgUpdated(QStringLiteral("dialling"));
        emit logic->connectStatusChanged(CONNECT_STATE_CONNECT_FAILED);
    });
    sdkThread.join();
    QCOMPARE(msgDlgState().text, QStringLiteral("Connecting to Home..."));
    // The progress text that was still queued is shown with the failure, not instead of it.
    QTRY_COMPARE(msgDlgState().text, QStringLiteral("dialling\n") + keyText("7536"));
    QVERIFY(msgDlgState().redialShown);
    QVERIFY(m_host->lostWorkReport().isEmpty());
}

void TestControllerLogicFail::windowOperationsAfterInit()
{
    CDialupUIService* s = CDialupUIService::instance();
    QRect area(0, 0, 320, 120);
    // ShowWindow() returns 1 and DoModal() returns 0 now that a panel exists. Hide() and FitSize()
    // return 0 with or without one, so their results say nothing about Init().
    QCOMPARE(s->ShowWindow(m_frame.get(), area), 1);
    QCOMPARE(s->Hide(), 0);
    QRect other(0, 0, 200, 80);
    QCOMPARE(s->FitSize(other), 0);
    QCOMPARE(s->DoModal(), 0);
    QVERIFY(!s->IfNoProfile());
}

void TestControllerLogicFail::cleanupTestCase()
{
    // The controller goes first, while the frame it was shown in and the host it works with still
    // exist.
    CDialupUIService::Destroy();
    QVERIFY(!CDialupUIService::instance());
    m_frame.reset();
    m_host.reset();
    QCoreApplication::removeTranslator(&m_translator);
}

QTEST_MAIN(TestControllerLogicFail)
#include "tst_controller_logicfail.moc"
