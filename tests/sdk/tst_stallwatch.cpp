// The judge of a connection that is up but dead, alone: readings in, verdict out.

#include <QtTest>

#include "StallWatch.h"

namespace {

// One reading: counters at a time, or a connectivity value (conn >= 0).
struct Step {
    qint64 ms;
    quint64 received;
    quint64 sent;
    int conn = -1;
};

constexpr qint64 kWindow = 60000;

// A line sending every second from..to with the received counter held at rx.
QVector<Step> sending(qint64 fromMs, qint64 toMs, quint64 rx, quint64 tx0)
{
    QVector<Step> steps;
    for (qint64 t = fromMs; t <= toMs; t += 1000)
        steps.append({ t, rx, tx0 + quint64(t / 1000) * 100 });
    return steps;
}

} // namespace

Q_DECLARE_METATYPE(QVector<Step>)
Q_DECLARE_METATYPE(StallWatch::State)
Q_DECLARE_METATYPE(StallWatch::Cause)

class TestStallWatch : public QObject {
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void endedWatchJudgesNothing();
};

void TestStallWatch::verdict_data()
{
    QTest::addColumn<QVector<Step>>("steps");
    QTest::addColumn<StallWatch::State>("state");
    QTest::addColumn<StallWatch::Cause>("cause");
    QTest::addColumn<qint64>("quietSince");

    using S = StallWatch::State;
    using C = StallWatch::Cause;
    // Nothing moves for ten minutes: an idle line is never judged.
    QVector<Step> idle;
    for (qint64 t = 0; t <= 600000; t += 1000)
        idle.append({ t, 5000, 700 });
    QTest::newRow("idle") << idle << S::Flowing << C::None << qint64(-1);

    QTest::newRow("sending without receiving")
        << sending(0, 61000, 5000, 700) << S::Stalled << C::NoReplies << qint64(1000);
    QTest::newRow("half the window: told, not judged")
        << sending(0, 31000, 5000, 700) << S::Suspect << C::None << qint64(1000);
    QTest::newRow("short of half the window")
        << sending(0, 30000, 5000, 700) << S::Flowing << C::None << qint64(-1);

    QVector<Step> resumes = sending(0, 50000, 5000, 700);
    resumes.append({ 51000, 5100, 6000 });
    resumes += sending(52000, 100000, 5100, 6000);
    QTest::newRow("receiving resumes, the count starts again")
        << resumes << S::Suspect << C::None << qint64(52000);

    // After a long idle time one packet goes out: the wait starts with it, not with the idle time.
    QVector<Step> lone = idle;
    lone.append({ 601000, 5000, 800 });
    lone.append({ 662000, 5000, 800 });
    QTest::newRow("a lone packet after idling") << lone << S::Flowing << C::None << qint64(-1);

    QVector<Step> reset = sending(0, 40000, 5000, 700);
    reset.append({ 41000, 0, 0 });
    reset += sending(42000, 90000, 0, 0);
    QTest::newRow("counter reset: a base, not a stall") << reset << S::Suspect << C::None << qint64(42000);

    const quint64 top = ~quint64(0) - 50;
    QVector<Step> wrap = { { 0, top, 10 }, { 1000, 20, 110 } };
    wrap += sending(2000, 40000, 20, 110);
    QTest::newRow("received counter wraps") << wrap << S::Suspect << C::None << qint64(2000);

    QTest::newRow("connectivity full, then limited")
        << QVector<Step> { { 0, 0, 0, 4 }, { 5000, 100, 100 }, { 9000, 0, 0, 3 } } << S::Stalled
        << C::Connectivity << qint64(9000);
    QTest::newRow("connectivity full, then none") << QVector<Step> { { 0, 0, 0, 4 }, { 9000, 0, 0, 1 } }
                                                  << S::Stalled << C::Connectivity << qint64(9000);
    QTest::newRow("limited from the start")
        << QVector<Step> { { 0, 0, 0, 3 }, { 5000, 0, 0, 3 }, { 9000, 0, 0, 1 } } << S::Flowing << C::None
        << qint64(-1);
    QTest::newRow("portal and unknown after full")
        << QVector<Step> { { 0, 0, 0, 4 }, { 5000, 0, 0, 2 }, { 9000, 0, 0, 0 } } << S::Flowing << C::None
        << qint64(-1);

    // Once judged it stays so: data coming back afterwards does not undo the takedown.
    QVector<Step> late = sending(0, 61000, 5000, 700);
    late.append({ 62000, 9000, 9000 });
    QTest::newRow("judged stays judged") << late << S::Stalled << C::NoReplies << qint64(1000);
}

void TestStallWatch::verdict()
{
    QFETCH(QVector<Step>, steps);
    QFETCH(StallWatch::State, state);
    QFETCH(StallWatch::Cause, cause);
    QFETCH(qint64, quietSince);

    StallWatch watch;
    watch.begin(0);
    for (const Step& s : qAsConst(steps)) {
        if (s.conn >= 0)
            watch.connectivity(s.ms, uint(s.conn));
        else
            watch.count(s.ms, s.received, s.sent, kWindow);
    }
    QCOMPARE(watch.state(), state);
    QCOMPARE(watch.cause(), cause);
    QCOMPARE(watch.quietSinceMs(), quietSince);
}

// After the line went down, or with judging by bytes off, readings change nothing; the next
// begin() forgets the last verdict.
void TestStallWatch::endedWatchJudgesNothing()
{
    StallWatch watch;
    watch.begin(0);
    for (const Step& s : sending(0, 61000, 1, 1))
        watch.count(s.ms, s.received, s.sent, 0);
    QCOMPARE(watch.state(), StallWatch::State::Flowing);

    for (const Step& s : sending(0, 61000, 1, 1))
        watch.count(s.ms, s.received, s.sent, kWindow);
    QCOMPARE(watch.state(), StallWatch::State::Stalled);
    watch.begin(70000);
    QCOMPARE(watch.state(), StallWatch::State::Flowing);
    QCOMPARE(watch.quietSinceMs(), qint64(-1));

    watch.end();
    watch.connectivity(71000, StallWatch::ConnFull);
    watch.connectivity(72000, StallWatch::ConnLimited);
    for (const Step& s : sending(73000, 140000, 1, 1))
        watch.count(s.ms, s.received, s.sent, kWindow);
    QCOMPARE(watch.state(), StallWatch::State::Flowing);
}

QTEST_APPLESS_MAIN(TestStallWatch)
#include "tst_stallwatch.moc"
