// Controller lifecycle with an unusable panel configuration: window operations before Init,
// a failing Init, operations without a logic, and a teardown that must wait for the message
// thread. Destroy() is final for the process, so this runs on its own.

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <memory>

#include "ConnectionPanel.h"
#include "ControllerTestUtil.h"
#include "DialupUILogic.h"
#include "DialupUIService.h"
#include "HostApi.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "LhSound.h"
#include "SdkSim.h"

class TestControllerLifecycle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowOperationsBeforeInit();
    void initFailsWithUnreadableConfiguration();
    void operationsWithoutLogic();
    void destroyWhilePumpRuns();
    void destroyTwice();

private:
    std::unique_ptr<HostFixture> m_host;
    KeyTranslator m_translator = KeyTranslator::showingKeys();
};

void TestControllerLifecycle::initTestCase()
{
    QCoreApplication::installTranslator(&m_translator);
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    m_host->removePlugin(QStringLiteral(CLSID_WLAN));
    SdkSim::reset();
    // A directory where the configuration file should be: the panel cannot read it.
    const QString config = m_host->pluginDataPath() + QStringLiteral("DialupUIConfig.xml");
    QFile::remove(config);
    QVERIFY(QDir().mkpath(config));
}

void TestControllerLifecycle::windowOperationsBeforeInit()
{
    CDialupUIService* s = CDialupUIService::instance();
    QVERIFY(s);
    QCOMPARE(CDialupUIService::instance(), s);
    QWidget parent;
    QRect area(0, 0, 300, 100);
    QCOMPARE(s->DoModal(), -1);
    QCOMPARE(s->ShowWindow(&parent, area), 0);
    QCOMPARE(s->Hide(), 0);
    QCOMPARE(s->FitSize(area), 0);
    QVERIFY(!s->IfNoProfile());
    s->setLanguage();
    QString out = QStringLiteral("untouched");
    s->getSelected3GProfile(&out);
    s->GetCurrentConnectWiFiProfile(&out);
    QCOMPARE(out, QStringLiteral("untouched"));
    QCOMPARE(s->Notify(NTF_PROFILES_UPDATED, 0, 0), 0);
    QVERIFY(!s->connectionPanel());
}

void TestControllerLifecycle::initFailsWithUnreadableConfiguration()
{
    CDialupUIService* s = CDialupUIService::instance();
    QVERIFY(!s->Init());
    QVERIFY(m_host->hasLog(QStringLiteral("ConnectionPanel init failed")));
    QVERIFY(s->connectionPanel());
    // The logic was started all the same.
    QVERIFY(SdkSim::callbackRegistered());

    // Nothing is connected: the logic's reports do not reach the controller.
    DialupUILogic* logic = DialupUILogic::Instance();
    QVERIFY(logic);
    emit logic->connectStatusChanged(CONNECT_STATE_CONNECTING);
    emit logic->connectionMsgUpdated(QStringLiteral("progress"));
    logic->SetConnectType(CONNECT_TYPE_DIALUP);
    SdkSim::injectStatus(CONNECT_STATE_CONNECT_FAILED, CONNECT_TYPE_DIALUP);
    QVERIFY(SdkSim::waitForIdle());
    QTRY_COMPARE(logic->m_enConnectState.load(), int(CONNECT_STATE_CONNECT_FAILED));
    QCoreApplication::processEvents();
    QVERIFY(!m_host->hasLog(QStringLiteral("Entered, state")));
    QVERIFY(!msgDlgState().visible);
    // No message pump was started for the progress text.
    QVERIFY(!s->msgTimer());
}

void TestControllerLifecycle::operationsWithoutLogic()
{
    CDialupUIService* s = CDialupUIService::instance();
    DialupUILogic::Destroy();
    QVERIFY(!DialupUILogic::Instance());
    SdkSim::clearCalls();

    QCOMPARE(s->GlobalDisconnect(true), 13);
    QVERIFY(m_host->hasLog(QStringLiteral("Logic instance is NULL. Did not call Disconnect")));
    QVERIFY(!s->IsConnected());
    QCOMPARE(s->GetConnectStatus(), 0);
    QString out = QStringLiteral("untouched");
    QVERIFY(!s->GetConnectedProfile(&out));
    QCOMPARE(out, QStringLiteral("untouched"));
    QVERIFY(!s->CancelWifi());
    QVERIFY(!s->IsDeviceAvailable());
    s->EstablishConnection();
    s->onCancelButtonClicked();
    s->onRedialTimeOut();
    QCOMPARE(s->Notify(NTF_CONNECT, NTF_SENDER_MMS, 0), 0);
    QCOMPARE(s->Notify(NTF_DISCONNECT, 0, 0), 0);
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Disconnect), 0);
    // Without a logic the MMS plug-in is not told anything either.
    QVERIFY(m_host->notifyService()->records(NTF_MMS_RESET_STATUS).isEmpty());
}

void TestControllerLifecycle::destroyWhilePumpRuns()
{
    CDialupUIService* s = CDialupUIService::instance();
    s->onConnectionMsgUpdated(QStringLiteral("first"));
    QPointer<const QTimer> msgTimer = s->msgTimer();
    QVERIFY(msgTimer && msgTimer->isActive());
    // A sound still playing at teardown is released with the controller.
    s->playSound(1);
    QPointer<LhSound> sound = s->sound();
    QVERIFY(sound);

    CDialupUIService::Destroy();
    QVERIFY(sound.isNull());
    QVERIFY(msgTimer.isNull());
    QVERIFY(!CDialupUIService::instance());
    // The pump runs no thread of its own.
    QCOMPARE(HostApi::totalThreadCount(), 0);
    m_host->clearLog();
    QCoreApplication::processEvents();
    QVERIFY(!m_host->hasLog(QStringLiteral("dequeue from queue")));
}

void TestControllerLifecycle::destroyTwice()
{
    CDialupUIService::Destroy();
    QVERIFY(!CDialupUIService::instance());
    QVERIFY(!DialupUILogic::Instance());
    m_host.reset();
    QCoreApplication::removeTranslator(&m_translator);
}

QTEST_MAIN(TestControllerLifecycle)
#include "tst_controller_lifecycle.moc"
