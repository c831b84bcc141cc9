// Teardown of the logic while its connect worker is held inside a blocking SDK call.

#include <QtTest>
#include <cstring>

#include "DialupSynchroniseThread.h"
#include "DialupUILogic.h"
#include "HostFixture.h"
#include "SdkSim.h"

using SdkSim::Fn;

class TestLogicShutdown : public QObject {
    Q_OBJECT

private slots:
    void destroyWhileConnectBlocks()
    {
        HostFixture host;
        QVERIFY(host.isValid());
        host.netConnectSetting()->addProfile(FakeNetConnectSetting::makeProfile(QStringLiteral("Home")));
        SdkSim::reset();
        SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);

        DialupUILogic* logic = DialupUILogic::Instance();
        QVERIFY(logic);
        QVERIFY(logic->Init());
        const QString workerFile = DialupSynchroniseThread::threadCountFile();
        QTRY_COMPARE(HostApi::threadCount(workerFile), 1);

        // Longer than the 5 s the teardown waits for the worker.
        SdkSim::blockNextCall(Fn::Connect, 6500);
        logic->ConnectButtonClicked(QStringLiteral("Home"));
        QTRY_COMPARE(SdkSim::callCount(Fn::Connect), 1);

        DialupUILogic::Destroy();
        QCOMPARE(DialupUILogic::Instance(), nullptr);
        QVERIFY(!SdkSim::callbackRegistered());
        // Still inside the SDK call: the teardown did not wait for it to return.
        QCOMPARE(HostApi::threadCount(workerFile), 1);
        QVERIFY(host.hasLog("ReleaseThread: thread still running, deleted when it finishes"));
        QVERIFY(host.hasLog("m_pSyncThread deleted"));

        // Events that still arrive change nothing and reach nobody.
        _UTPS_ST_CONNECTSTATUS status;
        std::memset(&status, 0, sizeof(status));
        status.enState = CONNECT_STATE_CONNECTED;
        status.enType = CONNECT_TYPE_DIALUP;
        QCOMPARE(DialupUILogic::LogicCallBackMethod(EVENT_NETCONNECT_NETSTATUS, &status), 1);

        // When the call returns the worker takes the quit request and its object goes.
        QTRY_COMPARE_WITH_TIMEOUT(HostApi::threadCount(workerFile), 0, 5000);
        QVERIFY(host.hasLog("QUIT_REQUEST"));
        QTRY_VERIFY(host.hasLog("~DialupSynchroniseThread: Exit"));
        QCOMPARE(HostApi::totalThreadCount(), 0);

        DialupUILogic::Destroy(); // a second teardown is harmless
        QCOMPARE(DialupUILogic::Instance(), nullptr);
    }
};

QTEST_MAIN(TestLogicShutdown)
#include "tst_logic_shutdown.moc"
