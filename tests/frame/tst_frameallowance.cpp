// The data allowance through dialup-frame run as a process on the simulated modem (its line
// carries 67 KiB a second): the warning and the limit with "disconnect" on and off, the count
// and the notices across a restart, and the question before a connect past the limit.
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "FrameRun.h"
#include "TestFiles.h"

namespace {

using FrameRun::findLine;
using FrameRun::missingInOrder;
using FrameRun::Run;
using FrameRun::tail;
using TestFiles::writeAll;

// 1 MB every 30 days from today, so that the sessions of the fixture fall in the period.
QByteArray settings(bool disconnect)
{
    return QStringLiteral("[Allowance]\nenabled=1\namount=1\nunit=MB\nperiod=days\ndays=30\nstartdate=%1\n"
                          "warnpercent=80\ndisconnect=%2\n[REDIAL]\nenable=1\ncount=3\ntime=1\n")
        .arg(QDate::currentDate().toString(Qt::ISODate))
        .arg(disconnect ? 1 : 0)
        .toUtf8();
}

// A session of the period that carried bytes, as an earlier start of the frame logged it.
QByteArray sessionLine(quint64 bytes, const char* marks = nullptr)
{
    QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + "\t0\t"
        + QByteArray::number(bytes - bytes / 10) + '\t' + QByteArray::number(bytes / 10);
    if (marks)
        line += QByteArray("\t") + marks;
    return line + '\n';
}

bool prepare(const QTemporaryDir& dir, bool disconnect, const QByteArray& sessions)
{
    return QDir().mkpath(dir.filePath("config")) && QDir().mkpath(dir.filePath("data"))
        && writeAll(dir.filePath("config/settings.ini"), settings(disconnect))
        && writeAll(dir.filePath("data/sessions.log"), sessions);
}

Run runScript(const QTemporaryDir& dir, const QByteArray& script)
{
    const QString path = dir.filePath("run.script");
    if (!writeAll(path, script))
        return Run();
    return FrameRun::run(QStringList { "--config-dir", dir.filePath("config"), "--data-dir",
                             dir.filePath("data"), "--sim-step-ms", "50", "--script", path },
        {}, 60000);
}

// As the status panel writes a volume below 10 MB in KB.
QString kilobytes(quint64 bytes)
{
    return QString::number(double(bytes) / 1024.0, 'f', 0) + " KB";
}

} // namespace

class TestFrameAllowance : public QObject {
    Q_OBJECT
private slots:
    void warningAndLimit_data();
    void warningAndLimit();
    void countAndNoticesSurviveARestart();
    void connectPastTheLimitAsks();
    void roamingSessionIsMarked();
};

void TestFrameAllowance::warningAndLimit_data()
{
    QTest::addColumn<bool>("disconnect");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("sequence");
    const QString used
        = "message-box Mobile Broadband | Your data allowance of 1 MB for this period is used up. "
          "The connection was ended.";
    // clang-format off
    QTest::newRow("disconnect on: the line goes down and stays down") << true
        << QByteArray("expect-label Frame_labelAllowance \"Data allowance: 781 KB of 1 MB used, \"\nexpect-label Frame_labelAllowance \" days left\"\nclick connect\nwait-state 1\nwait-next-state 0 20000\nsleep 1500\nexpect-state 0\nexpect-label Frame_labelAllowance \"Data allowance used up\"\nquit\n")
        << QStringList { "state 1", "allowance warning 8", "desktop-notice Data allowance almost used | 8", "allowance limit disconnect", "desktop-notice Data allowance used up | Your data allowance of 1 MB for this period is used up. The connection was ended.", "allowance disconnect 0", used, "state 0", "> sleep 1500", "> expect-state 0", "exit 0" };
    QTest::newRow("disconnect off: told, the line stays up") << false
        << QByteArray("click connect\nwait-state 1\nwait-label Frame_labelAllowance 20000 \"Data allowance used up\"\nsleep 1500\nexpect-state 1\nclick connect\nwait-state 0\nquit\n")
        << QStringList { "state 1", "allowance warning 8", "allowance limit", "desktop-notice Data allowance used up | Your data allowance of 1 MB for this period is used up.", "> sleep 1500", "> expect-state 1", "state 0", "exit 0" };
    // clang-format on
}

void TestFrameAllowance::warningAndLimit()
{
    QFETCH(bool, disconnect);
    QFETCH(QByteArray, script);
    QFETCH(QStringList, sequence);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(prepare(dir, disconnect, sessionLine(800000)));
    const Run run = runScript(dir, script);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString missing = missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing + "\n" + tail(run)));
    // Each once, however many seconds the line ran past them.
    QCOMPARE(run.lines.filter("allowance warning").size(), 1);
    QCOMPARE(run.lines.filter(QRegularExpression("^allowance limit")).size(), 1);
    QCOMPARE(run.lines.filter("allowance disconnect").size(), disconnect ? 1 : 0);
}

// What the sessions carried is counted again at the next start from the session log, and a
// notice given in this period is not given again.
void TestFrameAllowance::countAndNoticesSurviveARestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(prepare(dir, false, sessionLine(800000)));
    const Run first
        = runScript(dir, "click connect\nwait-state 1\nsleep 1500\nclick connect\nwait-state 0\nquit\n");
    QVERIFY2(first.finished && first.exitCode == 0, qPrintable(tail(first)));
    QCOMPARE(first.lines.filter("allowance warning").size(), 1);
    const int recorded = findLine(first.lines, "session recorded ");
    QVERIFY2(recorded >= 0, qPrintable(tail(first)));
    // "session recorded S s DOWN down UP up"
    const QStringList words = first.lines.at(recorded).split(' ');
    const quint64 used = 800000 + words.value(4).toULongLong() + words.value(6).toULongLong();
    QVERIFY(used < 1024 * 1024);

    const Run second = runScript(dir,
        QStringLiteral("expect-label Frame_labelAllowance \"Data allowance: %1 of 1 MB used\"\nquit\n")
            .arg(kilobytes(used))
            .toUtf8());
    QVERIFY2(second.finished && second.exitCode == 0, qPrintable(tail(second)));
    QVERIFY2(second.lines.filter("allowance warning").isEmpty(), qPrintable(tail(second)));
}

// Past the limit a connect the user starts asks first; a no dials nothing, a yes connects and
// the line is not taken down again in this period, not even with "disconnect" on.
void TestFrameAllowance::connectPastTheLimitAsks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(prepare(dir, true, sessionLine(900000) + sessionLine(200000, "roaming")));
    const QString asked
        = "message-box Mobile Broadband | Your data allowance of 1 MB for this period is used up "
          "(1.0 MB used). Connect anyway?";
    const Run run = runScript(dir,
        // The days left follow the clock: a run across midnight sees one less.
        "expect-label Frame_labelAllowance \"Data allowance used up: 1.0 MB of 1 MB, \"\n"
        "expect-label Frame_labelAllowance \" days left (195 KB of it while roaming)\"\nanswer no\nclick "
        "connect\nsleep 1000\nexpect-state 0\nanswer yes\nclick connect\n"
        "wait-state 1\nsleep 2000\nexpect-state 1\nquit\n");
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString missing = missingInOrder(run.lines,
        { "allowance limit", "> answer no", "allowance ask", asked, "answer no (scripted)",
            "allowance connect declined", "> sleep 1000", "> answer yes", "allowance ask", asked,
            "answer yes (scripted)", "allowance connect anyway", "call release-modem yes", "state 1",
            "> expect-state 1", "quit" });
    QVERIFY2(missing.isEmpty(), qPrintable(missing + "\n" + tail(run)));
    // The declined connect never reached the modem.
    const int declined = findLine(run.lines, "allowance connect declined");
    QVERIFY(findLine(run.lines, "call release-modem") > findLine(run.lines, "> answer yes"));
    QVERIFY(declined >= 0);
    QVERIFY(run.lines.filter("allowance disconnect").isEmpty());

    // Told once this period: the next start gives no notice, and still asks. A lost line is
    // redialled without asking: the user chose to go on past the limit.
    const Run again = runScript(dir,
        "answer no\nclick connect\nsleep 1000\nexpect-state 0\nanswer yes\nclick connect\nwait-state 1\n"
        "modem drop\nwait-next-state 3\nwait-state 1\nquit\n");
    QVERIFY2(again.finished && again.exitCode == 0, qPrintable(tail(again)));
    QVERIFY(again.lines.filter(QRegularExpression("^allowance limit")).isEmpty());
    QVERIFY2(findLine(again.lines, "allowance connect declined") >= 0, qPrintable(tail(again)));
    QCOMPARE(again.lines.filter("allowance ask").size(), 2);
}

// A session carried while roaming is marked so in the log and shown apart; one at home keeps
// the line older frames read.
void TestFrameAllowance::roamingSessionIsMarked()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(prepare(dir, false, QByteArray()));
    const Run run = runScript(dir,
        "click connect\nwait-state 1\nsleep 1500\nclick connect\nwait-state 0\n"
        "modem roaming on\nanswer yes\nclick connect\nwait-state 1\nsleep 1500\nclick connect\nwait-state 0\n"
        "expect-label Frame_labelAllowance \"of it while roaming)\"\nquit\n");
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QList<QByteArray> lines
        = TestFiles::readAll(dir.filePath("data/sessions.log")).trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).split('\t').size(), 4);
    QCOMPARE(lines.at(1).split('\t').size(), 5);
    QVERIFY(lines.at(1).endsWith("\troaming"));
}

QTEST_GUILESS_MAIN(TestFrameAllowance)
#include "tst_frameallowance.moc"
