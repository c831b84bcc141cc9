// Teardown under load. Built three times, once per case (Destroy() is final for the process):
// a connect blocked inside the SDK, a flood of messages still arriving, a redial series
// running. Each teardown must end in bounded time, leave no worker behind once the SDK
// returns, and nothing may reach the destroyed objects afterwards.

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <memory>

#include "DialupMsgDlg.h"
#include "FaultTestUtil.h"

using namespace Fault;

class TestFaultShutdown : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void destroyUnderLoad();
    void cleanupTestCase();

private:
    // Destroy() and the time it took; checks everything is gone.
    qint64 destroyNow();

    std::unique_ptr<HostFixture> m_host;
    std::unique_ptr<QWidget> m_frame;
    KeyTranslator m_translator = KeyTranslator::showingKeys();
};

void TestFaultShutdown::initTestCase()
{
    setRedialWords(m_translator);
    QCoreApplication::installTranslator(&m_translator);
    m_host.reset(new HostFixture);
    QVERIFY(prepareHost(*m_host, false));
    m_frame.reset(new QWidget);
    QVERIFY(startController(*m_host, m_frame.get()));
}

qint64 TestFaultShutdown::destroyNow()
{
    QElapsedTimer clock;
    clock.start();
    CDialupUIService::Destroy();
    const qint64 elapsed = clock.elapsed();
    [&]() {
        QVERIFY(!CDialupUIService::instance());
        QVERIFY(!DialupUILogic::Instance());
        QVERIFY(!SdkSim::callbackRegistered());
    }();
    return elapsed;
}

#if defined(FAULT_SHUTDOWN_CASE_connect)

void TestFaultShutdown::destroyUnderLoad()
{
    // The connect worker sits in the SDK for 6.5 s; the teardown waits 5 s at most for it.
    SdkSim::blockNextCall(SdkSim::Fn::Connect, 6500);
    connectButton(m_frame.get())->click();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QCOMPARE(logicState(), int(CONNECT_STATE_CONNECTING));
    QVERIFY(HostApi::totalThreadCount() > 0);

    const qint64 elapsed = destroyNow();
    QVERIFY2(elapsed < 6000, qPrintable(QString::number(elapsed)));
    QVERIFY(m_host->hasLog(QStringLiteral("thread still running, deleted when it finishes")));

    // Once the SDK returns the worker ends and deletes itself; its dial events go nowhere.
    QTRY_COMPARE_WITH_TIMEOUT(HostApi::totalThreadCount(), 0, 5000);
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
}

#elif defined(FAULT_SHUTDOWN_CASE_messages)

void TestFaultShutdown::destroyUnderLoad()
{
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    SdkSim::injectStatus(CONNECT_STATE_CONNECTING, CONNECT_TYPE_DIALUP, QStringLiteral("Home"));
    QTRY_COMPARE(settledState(svc()), int(CONNECT_STATE_CONNECTING));
    QTRY_COMPARE(msgDlgState().text, QStringLiteral("Connecting to ..."));

    // A burst of messages the pump has barely started on, and more still being delivered.
    for (int i = 0; i < 300; ++i)
        SdkSim::injectMessage(QStringLiteral("queued %1").arg(i));
    QVERIFY(SdkSim::waitForIdle());
    // Delivered without a pump tick in between: the backlog is full when the teardown comes.
    QCoreApplication::sendPostedEvents(svc(), QEvent::MetaCall);
    for (int i = 0; i < 3000; ++i)
        SdkSim::injectMessage(QStringLiteral("late %1").arg(i));
    QPointer<const QTimer> msgTimer = svc()->msgTimer();
    QVERIFY(msgTimer && msgTimer->isActive());

    const qint64 elapsed = destroyNow();
    QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
    QVERIFY(!msgTimer);
    QVERIFY(SdkSim::waitForIdle(10000));
    QTRY_COMPARE_WITH_TIMEOUT(HostApi::totalThreadCount(), 0, 5000);
    // Signals queued to the destroyed controller are dropped with it.
    m_host->clearLog();
    QCoreApplication::processEvents();
    QVERIFY(!m_host->hasLog(QStringLiteral("dequeue from queue")));
}

#elif defined(FAULT_SHUTDOWN_CASE_redial)

void TestFaultShutdown::destroyUnderLoad()
{
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("1"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("count"), QStringLiteral("5"));
    m_host->setSetting(QStringLiteral("REDIAL"), QStringLiteral("time"), QStringLiteral("1"));
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Fail);
    SdkSim::setStepDelay(20);

    // A failed dial arms the redial timer once its messages are shown.
    connectButton(m_frame.get())->click();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 1);
    QTRY_COMPARE(redialWait().attempt, QStringLiteral("Redial 1 of 5"));
    QCOMPARE(redialWait().seconds, 1);
    // The timer's redial, then the teardown while that dial is on its way.
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);
    svc()->onRedialTimeOut();
    QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 2);
    QList<QPointer<QTimer>> timers;
    for (QTimer* timer : svc()->findChildren<QTimer*>())
        timers << timer;
    QVERIFY(!timers.isEmpty());

    const qint64 elapsed = destroyNow();
    QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
    // Its timers went with it.
    for (const QPointer<QTimer>& timer : timers)
        QVERIFY(timer.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(HostApi::totalThreadCount(), 0, 5000);
    QVERIFY(SdkSim::waitForIdle());
    QCoreApplication::processEvents();
    QCOMPARE(SdkSim::callCount(SdkSim::Fn::Connect), 2);
}

#else
#error "build with one FAULT_SHUTDOWN_CASE_* defined"
#endif

void TestFaultShutdown::cleanupTestCase()
{
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
    CDialupUIService::Destroy();
    m_frame.reset();
    m_host.reset();
    QCoreApplication::removeTranslator(&m_translator);
}

QTEST_MAIN(TestFaultShutdown)
#include "tst_fault_shutdown.moc"
