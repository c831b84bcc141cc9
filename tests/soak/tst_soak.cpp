#include <QApplication>
#include <QtTest>
#include <cstdio>
#include <malloc.h>

#include "FrameHost.h"
#include "FrameSoak.h"
#include "NotifyService.h"
#include "TimerCensus.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {
// Enough for every bounded log (the simulator's calls, the host's records) to fill up.
constexpr int kWarmUpCycles = 60;
constexpr int kCycles = 200;
// Generous: a session measures 1-2.5 KB a cycle here (allocator noise included); a copy of
// every connect record kept for good adds about 3 KB.
constexpr double kGrowthKbPerCycle = 4.0;
// A timer or two may be pending at any moment (a sound's start limit, a dialog's hide).
constexpr int kTimerSlack = 3;
} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void longSessionKeepsItsSize();

private:
    FrameSoak m_soak;
};

void TestSoak::initTestCase()
{
    QVERIFY2(TimerCensus::liveTimers() >= 0, "timer census not installed");
    QVERIFY2(m_soak.start(), qPrintable(m_soak.error()));
}

void TestSoak::cleanupTestCase()
{
    m_soak.stop();
}

void TestSoak::longSessionKeepsItsSize()
{
    QVERIFY2(m_soak.cycle(), qPrintable(m_soak.error()));
    const int timersAfterFirst = TimerCensus::liveTimers();
    for (int i = 1; i < kWarmUpCycles; ++i)
        QVERIFY2(m_soak.cycle(), qPrintable(m_soak.error()));

    // Freed memory goes back first, so that only what is still held counts.
    // Measured over two halves: a leak grows in both, while a one-time step (a thread's
    // allocator arena touched for the first time, about 1 MB) lands in one of them only.
    double perCycle = 0;
    for (int half = 0; half < 2; ++half) {
        malloc_trim(0);
        const qint64 before = FrameSoak::residentKb();
        for (int i = 0; i < kCycles / 2; ++i)
            QVERIFY2(m_soak.cycle(), qPrintable(QStringLiteral("cycle %1: %2").arg(i).arg(m_soak.error())));
        malloc_trim(0);
        const qint64 after = FrameSoak::residentKb();
        QVERIFY(before > 0 && after > 0);
        const double growth = double(after - before) / (kCycles / 2);
        std::printf("resident size %lld KB -> %lld KB: %.2f KB per cycle\n", before, after, growth);
        perCycle = 0 == half ? growth : qMin(perCycle, growth);
    }
    // The sanitizer's quarantine holds freed memory back; only the timers count there.
    if (!kAddressSanitizer)
        QVERIFY2(perCycle <= kGrowthKbPerCycle, qPrintable(QString::number(perCycle)));

    // Nothing in the frame reads the notifications back, so none is kept; of the states, the newest.
    QVERIFY(m_soak.host()->notifyService()->records().isEmpty());
    QVERIFY(m_soak.host()->announcedDropped() > 0);
    QVERIFY(m_soak.host()->announcedStates().size() <= FrameHost::kAnnouncedKept);

    // Timers still pending from the last cycles run out; none may outlive them for long.
    QTRY_VERIFY2_WITH_TIMEOUT(TimerCensus::liveTimers() <= timersAfterFirst + kTimerSlack,
        qPrintable(QStringLiteral("%1 live timers, %2 after the first cycle")
                       .arg(TimerCensus::liveTimers())
                       .arg(timersAfterFirst)),
        10000);
}

int main(int argc, char** argv)
{
    TimerCensus::install();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestSoak test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soak.moc"
