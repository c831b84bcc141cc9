// The simulated modem's traffic: counters that grow while the line is up, and a line that
// stops passing data taken down as a lost line, while an idle line is left alone.

#include "LinkPolicy.h"
#include "SdkSim.h"
#include "UtpsSdk.h"

#include <QtTest>

#include <cstring>
#include <mutex>

namespace {

std::mutex g_mutex;
QStringList g_events;

int record(int event, void* payload)
{
    if (!payload)
        return 0;
    QString line;
    if (event == EVENT_NETCONNECT_NETSTATUS)
        line = QStringLiteral("state %1").arg(static_cast<const _UTPS_ST_CONNECTSTATUS*>(payload)->enState);
    else
        line = QStringLiteral("message ") + QString::fromUtf16(static_cast<const UTPS_WCHAR*>(payload));
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events << line;
    return 1;
}

QStringList events()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_events;
}

struct Counters {
    quint64 received = 0;
    quint64 sent = 0;
};

// Copied out of the packed record: its counters are only 4-byte aligned.
Counters counters()
{
    _UTPS_ST_STATISTICSREPORT report;
    std::memset(&report, 0, sizeof(report));
    UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0);
    Counters c;
    c.received = report.ulBytesReceived;
    c.sent = report.ulBytesSent;
    return c;
}

void dial()
{
    _UTPS_ST_DIALUPPROFILE record;
    std::memset(&record, 0, sizeof(record));
    const QString name = QStringLiteral("Net");
    std::memcpy(record.szProfileName, name.utf16(), size_t(name.size()) * 2);
    const int connected = events().count(QStringLiteral("state 1"));
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, record), 0);
    QTRY_COMPARE(events().count(QStringLiteral("state 1")), connected + 1);
}

} // namespace

class TestSimTraffic : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void trafficIsCounted();
    void stalledLineIsTakenDown();
    void quietLineIsNotJudged_data();
    void quietLineIsNotJudged();
};

void TestSimTraffic::init()
{
    SdkSim::reset();
    SdkSim::setStepDelay(10);
    SdkBackend::setStallTimeout(1);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_events.clear();
    }
    QCOMPARE(UTPS_NetConnectSrv_RegisterNetConnectEvent(record), 0);
}

void TestSimTraffic::cleanup()
{
    SdkSim::reset();
    SdkBackend::clearStallTimeout();
}

void TestSimTraffic::trafficIsCounted()
{
    SdkSim::setStatistics(0, 0, 0);
    SdkSim::setTraffic(100000, 10000);
    // Nothing flows before the line is up.
    QCOMPARE(counters().received, quint64(0));
    dial();
    QTRY_VERIFY(counters().received >= 50000);
    const Counters c = counters();
    // Both ways at their rates, within a tenth (a reading comes between the two counts).
    QVERIFY2(c.sent * 10 >= c.received * 9 / 10 && c.sent * 10 <= c.received * 11 / 10,
        qPrintable(QStringLiteral("%1 down %2 up").arg(c.received).arg(c.sent)));
    QCOMPARE(SdkBackend::dataStall().state, StallWatch::State::Flowing);
}

// Sends go unanswered: told first (suspect), then the reason and the lost line, and the
// verdict stays readable for the host's history until the next line is up.
void TestSimTraffic::stalledLineIsTakenDown()
{
    SdkSim::setTraffic(5000, 500);
    dial();
    const int before = events().size();
    const qint64 stalledAt = QDateTime::currentMSecsSinceEpoch();
    SdkSim::setStalled(true);
    QTRY_VERIFY(events().contains(QStringLiteral("state 0")));
    QCOMPARE(events().mid(before), (QStringList { "message 7645", "state 0" }));
    QVERIFY(SdkSim::connections().isEmpty());
    const SdkBackend::DataStall stall = SdkBackend::dataStall();
    QCOMPARE(stall.state, StallWatch::State::Stalled);
    QCOMPARE(stall.cause, StallWatch::Cause::NoReplies);
    QVERIFY(stall.endedByStall);
    // Since the first reading that found sends unanswered: the reading after the stall began
    // may still count the bytes that came in before it, so the one after that at the latest.
    QVERIFY2(stall.quietSinceMs >= stalledAt - 100 && stall.quietSinceMs <= stalledAt + 2200,
        qPrintable(QString::number(stall.quietSinceMs - stalledAt)));

    SdkSim::setStalled(false);
    dial();
    QVERIFY(!SdkBackend::dataStall().endedByStall);
}

void TestSimTraffic::quietLineIsNotJudged_data()
{
    QTest::addColumn<quint64>("up");
    QTest::addColumn<int>("window");
    QTest::newRow("nothing sent") << quint64(0) << 1;
    QTest::newRow("judging off") << quint64(500) << 0;
}

// A stalled line on which nothing is sent, or with judging off, stays up: checked over three
// windows of one second (the modem reads its counters each second).
void TestSimTraffic::quietLineIsNotJudged()
{
    QFETCH(quint64, up);
    QFETCH(int, window);
    SdkBackend::setStallTimeout(window);
    SdkSim::setTraffic(5000, up);
    dial();
    SdkSim::setStalled(true);
    QTest::qWait(3500);
    QVERIFY(!events().contains(QStringLiteral("state 0")));
    QCOMPARE(SdkSim::connections().size(), 1);
    QCOMPARE(SdkBackend::dataStall().state, StallWatch::State::Flowing);
}

QTEST_GUILESS_MAIN(TestSimTraffic)
#include "tst_simtraffic.moc"
