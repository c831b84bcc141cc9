// Event storm: SDK status and message events from several threads while the user keeps
// pressing Connect and Cancel. The plug-in must neither crash nor lock up, must end in the
// state of the last event, and must show messages in the order they came, the newest last
// (a burst shows its newest text only).

#include <QElapsedTimer>
#include <QLabel>
#include <QMutex>
#include <QRandomGenerator>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "DialupMsgDlg.h"
#include "FaultTestUtil.h"

using namespace Fault;

class TestFaultStorm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stormWhileUserClicks();
    void cleanupTestCase();

private:
    std::unique_ptr<HostFixture> m_host;
    std::unique_ptr<QWidget> m_frame;
    KeyTranslator m_translator = KeyTranslator::showingKeys();
    // Message texts in the order the pump showed them.
    QStringList m_shown;
};

void TestFaultStorm::initTestCase()
{
    QCoreApplication::installTranslator(&m_translator);
    m_host.reset(new HostFixture);
    QVERIFY(prepareHost(*m_host, false));
    m_frame.reset(new QWidget);
    QVERIFY(startController(*m_host, m_frame.get()));
    QVERIFY(connectButton(m_frame.get()));

    // The pump's timer exists once a message came; the recorder runs after each of its ticks.
    svc()->onConnectionMsgUpdated(QStringLiteral("warm-up"));
    QVERIFY(svc()->msgTimer());
    connect(svc()->msgTimer(), &QTimer::timeout, this, [this]() {
        DialupMsgDlg* dlg = DialupMsgDlg::instance();
        if (!dlg || !dlg->m_plabelMsgDlgText)
            return;
        const QString line = dlg->m_plabelMsgDlgText->text().section(QLatin1Char('\n'), 0, 0);
        if (line.startsWith(QLatin1String("storm-")) && (m_shown.isEmpty() || m_shown.last() != line))
            m_shown.append(line);
    });
}

void TestFaultStorm::stormWhileUserClicks()
{
    // Dials fail fast so the clicks keep starting new ones.
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Fail);
    SdkSim::setStepDelay(3);

    const int kStatusThreads = 3;
    const int kMessageThreads = 2;
    const int kMessagesPerThread = 15; // spread over the storm, so most are shown
    const int kStormMs = 2500;
    // Each status thread sends at most this many events: a slow (sanitizer) build works the
    // backlog off instead of falling ever further behind.
    const int kStatusEventsPerThread = 1200;
    std::atomic<bool> stop { false };
    QMutex sentMutex;
    QStringList sent; // message texts in the order they were injected

    std::vector<std::thread> threads;
    for (int t = 0; t < kStatusThreads; ++t) {
        threads.emplace_back([t, kStatusEventsPerThread, &stop]() {
            QRandomGenerator rng(1000 + t);
            for (int sent = 0; sent < kStatusEventsPerThread && !stop.load(); ++sent) {
                const int state = rng.bounded(0, 10);
                const int type = rng.bounded(2) ? CONNECT_TYPE_DIALUP : CONNECT_TYPE_NDIS;
                SdkSim::injectStatus(state, type, QStringLiteral("storm"));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    for (int t = 0; t < kMessageThreads; ++t) {
        threads.emplace_back([t, kMessagesPerThread, kStormMs, &sentMutex, &sent]() {
            for (int n = 0; n < kMessagesPerThread; ++n) {
                {
                    // Injection and its record under one lock: the record is the event order.
                    QMutexLocker locker(&sentMutex);
                    const QString text = QStringLiteral("storm-%1-%2").arg(t).arg(n);
                    SdkSim::injectMessage(text);
                    sent.append(text);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(kStormMs / kMessagesPerThread));
            }
        });
    }

    QAbstractButton* button = connectButton(m_frame.get());
    QElapsedTimer clock;
    clock.start();
    int clicks = 0;
    // At least the storm's length and 40 clicks; a loaded or slow machine (each connected or
    // failed event rewrites the statistics file) gets more time, up to a bound.
    while ((clock.elapsed() < kStormMs || clicks < 40) && clock.elapsed() < 60 * 1000) {
        button = connectButton(m_frame.get());
        QVERIFY(button);
        if (clicks % 2 == 0)
            button->click();
        else
            svc()->onCancelButtonClicked();
        ++clicks;
        QTest::qWait(15); // the user's pace
    }
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    QVERIFY2(clicks >= 10, qPrintable(QString::number(clicks)));

    // Quiet the modem: no late request may start anything after the final state.
    for (SdkSim::Fn fn : { SdkSim::Fn::Connect, SdkSim::Fn::Disconnect, SdkSim::Fn::CancelConnect })
        SdkSim::setResult(fn, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!SdkSim::dialInProgress(), 10000);
    QVERIFY(SdkSim::waitForIdle(10000));
    // The dials' own progress texts came in between, so a newer text may have replaced the
    // storm's last one; once all is quiet, the newest text is the one shown, and the pump stops.
    QCOMPARE(sent.size(), kMessageThreads * kMessagesPerThread);
    SdkSim::injectMessage(QStringLiteral("storm-last"));
    sent.append(QStringLiteral("storm-last"));
    QVERIFY(SdkSim::waitForIdle());
    QTRY_COMPARE(m_shown.isEmpty() ? QString() : m_shown.last(), QStringLiteral("storm-last"));
    QTRY_VERIFY(!svc()->msgTimer()->isActive());

    // Messages shown once each, in the order the SDK reported them (older ones of a burst are
    // dropped).
    int at = -1;
    for (const QString& text : m_shown) {
        const int next = sent.indexOf(text, at + 1);
        QVERIFY2(next > at, qPrintable(text + QStringLiteral(" out of order")));
        at = next;
    }

    // The last event decides what the panel shows.
    struct Final {
        int state;
        const char* button;
    };
    for (const Final& f : { Final { CONNECT_STATE_CONNECTED, "IDS_DIALUPUI_DISCONNECT" },
             Final { CONNECT_STATE_DISCONNECTED, "IDS_DIALUPUI_CONNECT" } }) {
        logic()->SetConnectType(CONNECT_TYPE_DIALUP);
        SdkSim::injectStatus(f.state, CONNECT_TYPE_DIALUP, QStringLiteral("final"));
        QTRY_COMPARE(settledState(svc()), f.state);
        QCOMPARE(logicState(), f.state);
        QTRY_COMPARE(connectButton(m_frame.get())->text(), keyText(f.button));
    }
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
}

void TestFaultStorm::cleanupTestCase()
{
    SdkSim::waitForIdle();
    CDialupUIService::Destroy();
    QVERIFY(!CDialupUIService::instance());
    QTRY_COMPARE(HostApi::totalThreadCount(), 0);
    m_frame.reset();
    m_host.reset();
    QCoreApplication::removeTranslator(&m_translator);
}

QTEST_MAIN(TestFaultStorm)
#include "tst_fault_storm.moc"
