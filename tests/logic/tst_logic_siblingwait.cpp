// Teardown while the connect worker waits for a settings plug-in that answers on the GUI thread.

#include <QSemaphore>
#include <QtTest>

#include "DialupSynchroniseThread.h"
#include "DialupUILogic.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "SdkSim.h"
#include "SiblingInterfaces.h"

namespace {

// Answers GetProfile from other threads through a blocking call into its own (GUI) thread,
// as a profile store built on widgets does.
class GuiThreadSetting : public FakeNetConnectSetting {
public:
    int GetProfile(const QString& name, DialupProfile* profile) override
    {
        if (QThread::currentThread() == thread()) {
            return FakeNetConnectSetting::GetProfile(name, profile);
        }
        int rc = 1;
        entered.release();
        QMetaObject::invokeMethod(
            this, [&] { rc = FakeNetConnectSetting::GetProfile(name, profile); },
            Qt::BlockingQueuedConnection);
        return rc;
    }

    QSemaphore entered;
};

} // namespace

class TestLogicSiblingWait : public QObject {
    Q_OBJECT

private slots:
    void destroyWhileProfileIsAsked()
    {
        HostFixture host;
        QVERIFY(host.isValid());
        host.removePlugin(QStringLiteral(CLSID_NETCONNECT_SETTING));
        GuiThreadSetting setting;
        setting.addProfile(FakeNetConnectSetting::makeProfile(QStringLiteral("Home")));
        HostApi::registerPlugin(
            QStringLiteral(CLSID_NETCONNECT_SETTING), &setting, PLUGIN_TYPE_NETCONNECT_SETTING);
        SdkSim::reset();

        DialupUILogic* logic = DialupUILogic::Instance();
        QVERIFY(logic);
        QVERIFY(logic->Init());
        const QString workerFile = DialupSynchroniseThread::threadCountFile();
        QTRY_COMPARE(HostApi::threadCount(workerFile), 1);

        logic->ConnectButtonClicked(QStringLiteral("Home"));
        // Without running the event loop: that would answer the worker's call.
        QVERIFY(setting.entered.tryAcquire(1, 10000));

        // Must come back although the worker waits for this very thread (a hang here ends
        // at the suite's time limit).
        DialupUILogic::Destroy();
        QCOMPARE(DialupUILogic::Instance(), nullptr);
        QVERIFY(host.hasLog("still in use on another thread"));

        // Once answered, the worker dials nothing for a plug-in that is gone, and ends.
        QTRY_COMPARE_WITH_TIMEOUT(HostApi::threadCount(workerFile), 0, 10000);
        QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 0);
        QTRY_VERIFY(host.hasLog("~DialupUILogic: Entered"));
        HostApi::unregisterPlugin(QStringLiteral(CLSID_NETCONNECT_SETTING));
    }
};

QTEST_MAIN(TestLogicSiblingWait)
#include "tst_logic_siblingwait.moc"
