// The data allowance's arithmetic: periods on the calendar (month lengths, every N days, summer
// time), a session's share of a period, the plan's stored values, and following the session log
// without reading it all again.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

#include "AllowanceLogScan.h"
#include "AllowancePage.h"
#include "AllowancePlan.h"
#include "CommonUtils.h"
#include "DataAllowance.h"
#include "HostApi.h"
#include "SessionLog.h"
#include "TestFiles.h"

#include <cstdlib>
#include <ctime>

namespace {

// The zone is process-wide: tzset() makes the C library read TZ again, and each later local
// QDateTime follows it. A test that switches zones has to switch back, or the tests after it
// compute their midnights elsewhere.
void useZone(const char* zone)
{
    qputenv("TZ", zone);
    tzset();
}

// Builds one log line of tab-separated fields: local start time, seconds, bytes down, bytes up,
// and a fifth field only when marks are given. For 4 March 2026 at midnight, 60 s, 1000 down and
// 100 up it gives "2026-03-04T00:00:00", "60", "1000", "100" and a newline.
QByteArray line(const QDateTime& start, int seconds, int down, int up, const char* marks = nullptr)
{
    QByteArray text = start.toString(Qt::ISODate).toLatin1() + '\t' + QByteArray::number(seconds) + '\t'
        + QByteArray::number(down) + '\t' + QByteArray::number(up);
    if (marks)
        text += QByteArray("\t") + marks;
    return text + '\n';
}

// The file is closed when the function returns, which flushes the bytes, so a scan started
// afterwards sees them. A partly accepted write counts as a failure.
bool appendTo(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name. The tests that depend
// on stored settings rewrite the whole settings file first, so they do not depend on what an
// earlier test left there; the log tests each use a directory of their own.
class TestAllowance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void periodAt_data();
    void periodAt();
    void summerTimeMovesNoEdge();
    void share_data();
    void share();
    void planKeepsItsBounds_data();
    void planKeepsItsBounds();
    void settingsPageWritesThePlan();
    void scanReadsOnlyWhatWasAdded();
    void scanFollowsTheLogWhenItMoves();
    void scanStartsOverWhenItMust_data();
    void scanStartsOverWhenItMust();
    void endedSessionIsCountedOnce_data();
    void endedSessionIsCountedOnce();

private:
    // Holds settings.ini for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
};

void TestAllowance::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The expected values rely on Berlin's calendar: March 2026 has to contain the change to
    // summer time.
    useZone("Europe/Berlin");
    // Redirected before any plan is loaded or saved, so the tests never touch the user's own
    // settings.
    HostApi::setSettingsFile(m_dir.filePath("settings.ini"));
}

// In each row, begin is the first day inside the period and end is the first day after it, so one
// period's end is the next one's begin.
void TestAllowance::periodAt_data()
{
    QTest::addColumn<bool>("everyDays");
    QTest::addColumn<int>("startDay"); // of the month, or the number of days
    QTest::addColumn<QDate>("startDate");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    const QDate none;
    // clang-format off
    QTest::newRow("monthly from the 1st") << false << 1 << none << QDate(2026, 5, 17) << QDate(2026, 5, 1) << QDate(2026, 6, 1);
    // The 3rd lies before the 15th, so the period began in the month before.
    QTest::newRow("monthly, before the start day") << false << 15 << none << QDate(2026, 5, 3) << QDate(2026, 4, 15) << QDate(2026, 5, 15);
    QTest::newRow("monthly, on the start day") << false << 15 << none << QDate(2026, 5, 15) << QDate(2026, 5, 15) << QDate(2026, 6, 15);
    // February has no 31st, so its edge falls on the 28th. The 15th is before that edge and still
    // belongs to the period begun on 31 January.
    QTest::newRow("31st: February ends on its last day") << false << 31 << none << QDate(2026, 2, 15) << QDate(2026, 1, 31) << QDate(2026, 2, 28);
    // Shortening the day to 28 holds for February only: the next edge is 31 March again, not 28
    // March.
    QTest::newRow("31st: 28 February starts one") << false << 31 << none << QDate(2026, 2, 28) << QDate(2026, 2, 28) << QDate(2026, 3, 31);
    QTest::newRow("31st: a leap February") << false << 31 << none << QDate(2028, 2, 29) << QDate(2028, 2, 29) << QDate(2028, 3, 31);
    QTest::newRow("31st: April has 30 days") << false << 31 << none << QDate(2026, 4, 30) << QDate(2026, 4, 30) << QDate(2026, 5, 31);
    // Stepping back from January has to change the year as well as the month.
    QTest::newRow("monthly across the new year") << false << 10 << none << QDate(2027, 1, 5) << QDate(2026, 12, 10) << QDate(2027, 1, 10);
    // 5 March is 63 days after 1 January; 63 / 30 gives two whole periods, so this one begins 60
    // days in, on 2 March.
    QTest::newRow("every 30 days, third period") << true << 30 << QDate(2026, 1, 1) << QDate(2026, 3, 5) << QDate(2026, 3, 2) << QDate(2026, 4, 1);
    QTest::newRow("every 7 days, on an edge") << true << 7 << QDate(2026, 1, 1) << QDate(2026, 1, 8) << QDate(2026, 1, 8) << QDate(2026, 1, 15);
    // Today is 5 days before the start date, so the count of periods must round down to -1.
    // Rounding towards zero would give a period beginning on 20 June, which does not contain
    // today.
    QTest::newRow("every 10 days, start date ahead") << true << 10 << QDate(2026, 6, 20) << QDate(2026, 6, 15) << QDate(2026, 6, 10) << QDate(2026, 6, 20);
    // 29 March 2026 has only 23 hours in Berlin, so adding 24 hours instead of one calendar day
    // would miss the next midnight.
    QTest::newRow("every day") << true << 1 << QDate(2026, 1, 1) << QDate(2026, 3, 29) << QDate(2026, 3, 29) << QDate(2026, 3, 30);
    // clang-format on
}

// The startDay column fills either plan.everyDays or plan.startDay, depending on the kind; the
// other field keeps its default.
void TestAllowance::periodAt()
{
    QFETCH(bool, everyDays);
    QFETCH(int, startDay);
    QFETCH(QDate, startDate);
    QFETCH(QDate, today);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    AllowancePlan plan;
    plan.kind = everyDays ? AllowancePlan::Kind::EveryDays : AllowancePlan::Kind::Monthly;
    if (everyDays)
        plan.everyDays = startDay;
    else
        plan.startDay = startDay;
    plan.startDate = startDate;
    // The first and the last moment of the day give the same period.
    for (const QTime& time : { QTime(0, 0), QTime(23, 59, 59) }) {
        const AllowancePlan::Period period = plan.periodAt(QDateTime(today, time));
        QCOMPARE(period.begin, QDateTime(begin, QTime(0, 0)));
        QCOMPARE(period.end, QDateTime(end, QTime(0, 0)));
        // Matters most for the one-day period, where 23:59:59 is the last second before the
        // exclusive end.
        QVERIFY(period.contains(QDateTime(today, time)));
    }
    // Days left are counted by date and include today: on 17 May with the end on 1 June there are
    // 15, whatever the hour.
    QCOMPARE(AllowancePlan::daysLeft(plan.periodAt(QDateTime(today, QTime(12, 0))), today),
        int(today.daysTo(end)));
}

void TestAllowance::summerTimeMovesNoEdge()
{
    AllowancePlan plan;
    // March 2026 in Berlin is an hour short: the period still runs midnight to midnight.
    const AllowancePlan::Period march = plan.periodAt(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
    QCOMPARE(march.begin.time(), QTime(0, 0));
    QCOMPARE(march.end.time(), QTime(0, 0));
    // secsTo() measures elapsed time, not clock faces: 31 * 24 - 1 = 743 hours, or 2674800
    // seconds.
    QCOMPARE(march.begin.secsTo(march.end), qint64(31 * 24 - 1) * 3600);
    // Where summer time once began at midnight (Brazil, 2018), the day starts when it exists, and
    // the day before ends there: no gap, no overlap.
    useZone("America/Sao_Paulo");
    // One-day periods put an edge on each midnight, including that of 4 November 2018, which the
    // clocks in Sao Paulo skipped.
    plan.kind = AllowancePlan::Kind::EveryDays;
    plan.everyDays = 1;
    plan.startDate = QDate(2018, 11, 1);
    const AllowancePlan::Period first = plan.periodAt(QDateTime(QDate(2018, 11, 4), QTime(12, 0)));
    const AllowancePlan::Period before = plan.periodAt(QDateTime(QDate(2018, 11, 3), QTime(12, 0)));
    // Set back before the checks, because a failing QVERIFY or QCOMPARE leaves the function at
    // once and the remaining tests would run in the wrong zone.
    useZone("Europe/Berlin");
    QVERIFY(first.begin.isValid());
    QCOMPARE(first.begin.date(), QDate(2018, 11, 4));
    QCOMPARE(before.end, first.begin);
}

// The bytes are taken as spread evenly over the session's duration, and the part that overlaps the
// period counts.
void TestAllowance::share_data()
{
    QTest::addColumn<qint64>("start"); // seconds after the period began; from its end with fromEnd
    QTest::addColumn<bool>("fromEnd");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<qint64>("now"); // seconds after the period began
    QTest::addColumn<int>("expected"); // of 1000 bytes
    // 40 days after the beginning is past the end of a 31-day March, so in the rows using it no
    // session reaches beyond now.
    const qint64 late = 40 * 86400;
    // clang-format off
    QTest::newRow("inside") << qint64(3600) << false << 600 << late << 1000;
    // Runs from -300 to 300 s: 300 of 600 seconds lie inside, so 500 of 1000 bytes.
    QTest::newRow("half before the start") << qint64(-300) << false << 600 << late << 500;
    // Starts 150 s before the end, so 150 of 600 seconds lie inside, which is 250 bytes.
    QTest::newRow("a quarter before the end") << qint64(-150) << true << 600 << late << 250;
    QTest::newRow("before the period") << qint64(-7200) << false << 600 << late << 0;
    QTest::newRow("after the period") << qint64(10) << true << 600 << late << 0;
    // With no duration there is nothing to divide by: the start alone decides, all or nothing. The
    // begin belongs to the period, the end, in the next row, does not.
    QTest::newRow("no duration, at the start") << qint64(0) << false << 0 << late << 1000;
    QTest::newRow("no duration, at the end") << qint64(0) << true << 0 << late << 0;
    QTest::newRow("clock set back: it ended after now") << qint64(1000) << false << 600 << qint64(1300) << 1000;
    // The stored start is already past now, yet the bytes count in full: traffic is not lost
    // because the clock moved.
    QTest::newRow("clock set back: it began after now") << qint64(5000) << false << 600 << qint64(100) << 1000;
    // By its stored times, -300 to 300 s, half would count. Cut off at now, which is the period's
    // first moment, the session lies wholly before the period, so nothing does.
    QTest::newRow("clock set back across the start") << qint64(-300) << false << 600 << qint64(0) << 0;
    // clang-format on
}

void TestAllowance::share()
{
    QFETCH(qint64, start);
    QFETCH(bool, fromEnd);
    QFETCH(int, seconds);
    QFETCH(qint64, now);
    QFETCH(int, expected);
    const AllowancePlan::Period period
        = AllowancePlan().periodAt(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
    // Only the session's start is measured from the chosen edge; now is counted from the period's
    // begin in every row. Epoch milliseconds keep the hour missing in March out of the sums.
    const qint64 base = (fromEnd ? period.end : period.begin).toMSecsSinceEpoch();
    QCOMPARE(AllowancePlan::share(
                 1000, base + start * 1000, seconds, period, period.begin.toMSecsSinceEpoch() + now * 1000),
        quint64(expected));
}

// The stored text follows the section header and "enabled=1". Keys a row leaves out must come back
// as defaults, as startday does in the second row.
void TestAllowance::planKeepsItsBounds_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<quint64>("limit");
    QTest::addColumn<int>("startDay");
    QTest::addColumn<int>("warnPercent");
    QTest::addColumn<quint64>("warnBytes");
    const quint64 mb = 1024 * 1024;
    // clang-format off
    QTest::newRow("as set") << "amount=5\nunit=GB\nstartday=31\nwarnpercent=80\n" << 5 * 1024 * mb << 31 << 80 << 4 * 1024 * mb;
    QTest::newRow("megabytes, warning at the limit") << "amount=500\nunit=MB\nwarnpercent=100\n" << 500 * mb << 1 << 100 << 500 * mb;
    // Each bad value falls back on its own: the amount to 0, the day to 1, the percentage to 80. A
    // limit of 0 also makes the warning threshold 0.
    QTest::newRow("out of range: defaults") << "amount=-3\nstartday=32\nwarnpercent=0\n" << quint64(0) << 1 << 80 << quint64(0);
    QTest::newRow("not numbers: defaults") << "amount=lots\nstartday=x\nwarnpercent=%\n" << quint64(0) << 1 << 80 << quint64(0);
    // 33 % of 1048576 bytes is 346030.08, so the threshold is the next whole byte, 346031.
    QTest::newRow("a warning share rounds up") << "amount=1\nunit=MB\nwarnpercent=33\n" << mb << 1 << 33 << quint64(346031);
    // clang-format on
}

void TestAllowance::planKeepsItsBounds()
{
    QFETCH(QString, stored);
    QFETCH(quint64, limit);
    QFETCH(int, startDay);
    QFETCH(int, warnPercent);
    QFETCH(quint64, warnBytes);
    QVERIFY(
        TestFiles::writeAll(m_dir.filePath("settings.ini"), ("[Allowance]\nenabled=1\n" + stored).toUtf8()));
    // Loaded only after the file is written, so the plan is checked against this row's text.
    AllowancePlan plan = AllowancePlan::load();
    QVERIFY(plan.enabled);
    QCOMPARE(plan.limitBytes(), limit);
    QCOMPARE(plan.startDay, startDay);
    QCOMPARE(plan.warnPercent, warnPercent);
    QCOMPARE(plan.warnBytes(), warnBytes);
    // What is saved reads back the same.
    plan.save();
    const AllowancePlan again = AllowancePlan::load();
    QCOMPARE(again.limitBytes(), plan.limitBytes());
    QCOMPARE(again.startDay, plan.startDay);
    QCOMPARE(again.warnPercent, plan.warnPercent);
}

// The page shows what is stored and writes what the user set; another allowance is told of its
// warning and limit afresh, the same one is not.
void TestAllowance::settingsPageWritesThePlan()
{
    // The two dates stand for notices already given, so the test can see whether apply() keeps or
    // clears them.
    QVERIFY(TestFiles::writeAll(m_dir.filePath("settings.ini"),
        "[Allowance]\nenabled=1\namount=2\nunit=GB\nstartday=31\nwarnpercent=90\nwarned=2026-03-01\n"
        "reached=2026-03-01\n"));
    {
        AllowancePage page;
        QCOMPARE(page.findChild<QSpinBox*>("Frame_spinAllowanceAmount")->value(), 2);
        QCOMPARE(page.findChild<QSpinBox*>("Frame_spinAllowanceStartDay")->value(), 31);
        QCOMPARE(page.findChild<QSpinBox*>("Frame_spinAllowanceWarn")->value(), 90);
        QVERIFY(page.findChild<QRadioButton*>("Frame_radioAllowanceMonthly")->isChecked());
        // The number of days can be edited only while the plan is not monthly.
        QVERIFY(!page.findChild<QSpinBox*>("Frame_spinAllowanceDays")->isEnabled());
        // Nothing was changed on the page, so saving the same allowance must leave the notice
        // dates alone.
        page.apply();
        QCOMPARE(CommonUtils::GetSettings("Allowance", "warned"), QString("2026-03-01"));
        page.findChild<QSpinBox*>("Frame_spinAllowanceAmount")->setValue(500);
        // Index 0 is the megabyte unit: the limit read back below is 500 * 1024 * 1024.
        page.findChild<QComboBox*>("Frame_comboAllowanceUnit")->setCurrentIndex(0);
        // Has to come before the check of the days field, which this choice enables.
        page.findChild<QRadioButton*>("Frame_radioAllowanceEvery")->setChecked(true);
        QVERIFY(page.findChild<QSpinBox*>("Frame_spinAllowanceDays")->isEnabled());
        page.findChild<QSpinBox*>("Frame_spinAllowanceDays")->setValue(7);
        page.findChild<QCheckBox*>("Frame_checkBoxAllowanceDisconnect")->setChecked(true);
        page.apply();
    }
    const AllowancePlan plan = AllowancePlan::load();
    QVERIFY(plan.enabled);
    QCOMPARE(plan.limitBytes(), quint64(500) * 1024 * 1024);
    QCOMPARE(plan.kind, AllowancePlan::Kind::EveryDays);
    QCOMPARE(plan.everyDays, 7);
    // The page was given no start date here; switching to periods of days makes them count from
    // today.
    QCOMPARE(plan.startDate, QDate::currentDate());
    QVERIFY(plan.disconnectAtLimit);
    QVERIFY(CommonUtils::GetSettings("Allowance", "warned").isEmpty());
    QVERIFY(CommonUtils::GetSettings("Allowance", "reached").isEmpty());
}

// The state returned by one scan is handed to the next, which carries on from its offset. Totals
// therefore grow by what was added, while fullScans stays at 1.
void TestAllowance::scanReadsOnlyWhatWasAdded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sessions.log");
    const AllowancePlan::Period period
        = AllowancePlan().periodAt(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
    // 20 days into the period, later than each session written here, so none is treated as lying
    // in the future.
    const qint64 now = period.begin.addDays(20).toMSecsSinceEpoch();
    const QDateTime day = period.begin.addDays(3);
    // Last month's session, one that is not a session, one at home, one roaming.
    QVERIFY(TestFiles::writeAll(path,
        line(period.begin.addDays(-5), 60, 5000, 5000) + "not a session\n" + line(day, 60, 1000, 100)
            + line(day.addSecs(3600), 60, 2000, 200, "roaming")));
    AllowanceLogScan::State state = AllowanceLogScan::scan(path, {}, period, now);
    QVERIFY2(state.problem.isEmpty(), qPrintable(state.problem));
    // 1000 + 100 at home and 2000 + 200 roaming. Last month's 10000 bytes and the unreadable line
    // add nothing.
    QCOMPARE(state.total, quint64(3300));
    QCOMPARE(state.roaming, quint64(2200));
    QCOMPARE(state.sessions, 2);
    QCOMPARE(state.fullScans, 1);

    // Another frame is writing a line: counted once it is whole, and never twice.
    const QByteArray next = line(day.addSecs(7200), 60, 400, 40, "stall");
    // Adds a whole line of 11 bytes of traffic and the first 12 characters of the next, which
    // break off inside its time. The scan must stop in front of that fragment: 3300 + 11 = 3311.
    QVERIFY(appendTo(path, line(day.addSecs(5400), 60, 10, 1) + next.left(12)));
    state = AllowanceLogScan::scan(path, state, period, now);
    QCOMPARE(state.total, quint64(3311));
    QVERIFY(appendTo(path, next.mid(12)));
    // The rest has arrived, so the line is read from its beginning: 3311 + 400 + 40 = 3751. Its
    // mark is "stall", so the roaming share stays as it was.
    state = AllowanceLogScan::scan(path, state, period, now);
    QCOMPARE(state.total, quint64(3751));
    QCOMPARE(state.roaming, quint64(2200));
    state = AllowanceLogScan::scan(path, state, period, now);
    QCOMPARE(state.total, quint64(3751));
    QCOMPARE(state.fullScans, 1);
    // The offset has reached the end of the file, so no byte is left unread.
    QCOMPARE(state.offset, QFileInfo(path).size());
}

void TestAllowance::scanFollowsTheLogWhenItMoves()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sessions.log");
    const AllowancePlan::Period period
        = AllowancePlan().periodAt(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
    const qint64 now = period.begin.addDays(20).toMSecsSinceEpoch();
    const QDateTime day = period.begin.addDays(3);
    // No log yet, then one.
    AllowanceLogScan::State state = AllowanceLogScan::scan(path, {}, period, now);
    QCOMPARE(state.total, quint64(0));
    QVERIFY(TestFiles::writeAll(path, line(day, 60, 1000, 0)));
    state = AllowanceLogScan::scan(path, state, period, now);
    QCOMPARE(state.total, quint64(1000));
    // A line lands, then the full log moves to .1 and a new one starts.
    QVERIFY(appendTo(path, line(day, 60, 200, 0)));
    QVERIFY(QFile::rename(path, path + ".1"));
    // Nothing exists at the path now, so the unread 200 bytes can come only from the moved file:
    // 1000 + 200.
    state = AllowanceLogScan::scan(path, state, period, now);
    QCOMPARE(state.total, quint64(1200));
    QVERIFY(TestFiles::writeAll(path, line(day, 60, 30, 0)));
    state = AllowanceLogScan::scan(path, state, period, now);
    QCOMPARE(state.total, quint64(1230));
    QCOMPARE(state.fullScans, 1);
    // Moved again with a line unread: the older .1 is replaced, nothing is lost or doubled.
    QVERIFY(appendTo(path, line(day, 60, 4, 0)));
    // QFile::rename() does not overwrite an existing file, so the old .1 has to go first.
    QVERIFY(QFile::remove(path + ".1"));
    QVERIFY(QFile::rename(path, path + ".1"));
    QVERIFY(TestFiles::writeAll(path, line(day, 60, 5000, 0)));
    state = AllowanceLogScan::scan(path, state, period, now);
    // 1230 so far, 4 from the unread line in the moved log and 5000 from the new one.
    QCOMPARE(state.total, quint64(6234));
    QCOMPARE(state.fullScans, 1);
}

void TestAllowance::scanStartsOverWhenItMust_data()
{
    QTest::addColumn<int>("change"); // 0 a new period, 1 the log cut, 2 the log replaced
    QTest::addColumn<quint64>("total");
    QTest::newRow("a new period") << 0 << quint64(7);
    QTest::newRow("the log cut") << 1 << quint64(1000);
    QTest::newRow("the log replaced by another") << 2 << quint64(50);
}

// The first scan counts March and leaves a state that no longer fits; the second must drop its
// total and read the log again, which raises fullScans to 2.
void TestAllowance::scanStartsOverWhenItMust()
{
    QFETCH(int, change);
    QFETCH(quint64, total);
    QTemporaryDir dir;
    const QString path = dir.filePath("sessions.log");
    AllowancePlan::Period period = AllowancePlan().periodAt(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
    const QDateTime day = period.begin.addDays(3);
    const QByteArray first = line(day, 60, 1000, 0);
    QVERIFY(
        TestFiles::writeAll(path, first + line(day, 60, 2000, 0) + line(period.end.addDays(1), 60, 7, 0)));
    // After the next period's session: none of them is taken for a clock set back.
    const qint64 now = period.end.addDays(2).toMSecsSinceEpoch();
    AllowanceLogScan::State state = AllowanceLogScan::scan(path, {}, period, now);
    // The 7 bytes of 2 April lie outside the March period.
    QCOMPARE(state.total, quint64(3000));
    if (0 == change) {
        // The log is the same but the period is now April, so only its 7 bytes may count.
        period = AllowancePlan().periodAt(period.end.addDays(2));
    } else if (1 == change) {
        // The file is now shorter than the offset already read.
        QVERIFY(TestFiles::writeAll(path, first));
    } else {
        const QString other = dir.filePath("other.log");
        // The filler makes this log longer than the old one, 229 bytes against 87, so its size
        // alone does not show that it is another file. The filler line is no session and adds
        // nothing.
        QVERIFY(TestFiles::writeAll(other, line(day, 60, 50, 0) + QByteArray(200, '#') + '\n'));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
    }
    state = AllowanceLogScan::scan(path, state, period, now);
    QCOMPARE(state.total, total);
    QCOMPARE(state.fullScans, 2);
}

void TestAllowance::endedSessionIsCountedOnce_data()
{
    QTest::addColumn<bool>("written");
    QTest::newRow("the log takes it") << true;
    QTest::newRow("the log refuses it") << false;
}

// From the live line to the log: the bytes are counted all the way, and never twice.
void TestAllowance::endedSessionIsCountedOnce()
{
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath("sessions.log");
    // Periods of days starting today make sure that sessions dated now fall inside the current
    // one.
    QVERIFY(TestFiles::writeAll(m_dir.filePath("settings.ini"),
        QStringLiteral("[Allowance]\nenabled=1\namount=1\nunit=GB\nperiod=days\ndays=30\nstartdate=%1\n")
            .arg(QDate::currentDate().toString(Qt::ISODate))
            .toUtf8()));
    ConnectionHistory::Session earlier;
    earlier.start = QDateTime::currentDateTime();
    earlier.bytesReceived = 5000;
    QString why;
    QVERIFY2(SessionLog::append(path, earlier, &why), qPrintable(why));
    DataAllowance allowance(path, nullptr);
    // The first count of the log arrives later than the constructor returns, so the test waits for
    // it before adding live traffic.
    QTRY_VERIFY(allowance.usage().counted);
    QCOMPARE(allowance.usage().used, quint64(5000));

    allowance.lineUp(QDateTime::currentMSecsSinceEpoch(), true);
    allowance.liveTraffic(700, true);
    allowance.tick();
    QCOMPARE(allowance.usage().used, quint64(5700));
    QCOMPARE(allowance.usage().roaming, quint64(700));
    ConnectionHistory::Session ended;
    ended.start = QDateTime::currentDateTime();
    // 600 + 100 equals the 700 live bytes, so the total must not move when the session replaces
    // them.
    ended.bytesReceived = 600;
    ended.bytesSent = 100;
    ended.roaming = allowance.liveRoaming();
    allowance.lineDown(ended);
    // The line is down but the log does not have the session yet: its bytes must still be counted.
    QCOMPARE(allowance.usage().used, quint64(5700));
    if (written)
        QVERIFY2(SessionLog::append(path, ended, &why), qPrintable(why));
    // Taken before the report, to show that neither the new line nor the later reload causes a
    // full scan.
    const int scans = allowance.logState().fullScans;
    allowance.sessionsWritten(1, written);
    // Once the scan has read the line, the count is the log's alone.
    QTRY_COMPARE(allowance.logState().offset, QFileInfo(path).size());
    allowance.tick();
    // Accepted, the log holds 5000 + 700. Refused, it holds only 5000 and the 700 must still be
    // kept beside it.
    QCOMPARE(allowance.usage().used, quint64(5700));
    QCOMPARE(allowance.usage().roaming, quint64(700));
    // A rescan reads only what was added.
    allowance.reloadPlan();
    QTRY_COMPARE(allowance.usage().used, quint64(5700));
    QCOMPARE(allowance.logState().fullScans, scans);
}

// The settings page is a widget and needs a QApplication, which this macro creates in a build with
// Qt Widgets.
QTEST_MAIN(TestAllowance)
#include "tst_allowance.moc"
