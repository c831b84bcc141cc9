// A line that is up but passes no data, as a user meets it in dialup-frame run as a process
// on the simulated modem: noticed, taken down, redialled or offered again, and recorded.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FrameRun.h"
#include "TestFiles.h"

namespace {

using FrameRun::missingInOrder;
using FrameRun::Run;
using FrameRun::tail;
using TestFiles::writeAll;

// Two seconds of unanswered sends make a stall here; the modem reads its counters each second.
const QString kStallSettings = QStringLiteral("[Modem]\nstallTimeout=2\n");

} // namespace

class TestFrameStall : public QObject {
    Q_OBJECT

private slots:
    void stall_data();
    void stall();
};

void TestFrameStall::stall_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("log"); // the words after the counters of each line

    const QString redialOn = "[REDIAL]\nenable=1\ncount=3\ntime=1\n";
    const QString redialOff = "[REDIAL]\nenable=0\n";
    // The host's "state 0" and the dialog's words come on two channels: either may print first
    // (the scripts' wait-next-state 0 checks the state).
    // clang-format off
    QTest::newRow("stall with redial on: told, redialled, recorded")
        << redialOn + kStallSettings
        << "click connect\nwait-state 1\nmodem traffic 5000 500\nmodem stall on\n"
           "wait-label Frame_labelStall 5000 \"Connected, but no data is coming through (since\"\n"
           "wait-next-state 0 8000\nmodem stall off\nwait-next-state 1 15000\n"
           "history open\nwait-label Frame_labelHistoryStalls 5000 \"1 of the sessions\"\n"
           "click connect\nwait-state 0\nquit\n"
        << QStringList { "> modem stall on", "stall noticed since", "dialog-text No data came through the connection any more, so it was ended. The connection was lost. Reconnecting (1 of 3)…", "state 1", "window shown Frame_windowHistory", "state 0", "exit 0" }
        << QStringList()
        << QStringList { "stall", "" };
    QTest::newRow("stall with redial off: told, reconnect offered")
        << redialOff + kStallSettings
        << "click connect\nwait-state 1\nmodem traffic 5000 500\nmodem stall on\nwait-next-state 0 8000\n"
           "expect-dialog shown\nexpect-text \"No data came through the connection any more\"\n"
           "expect-button redial visible\nmodem stall off\nclick redial\nwait-next-state 1 8000\n"
           "click connect\nwait-state 0\nquit\n"
        << QStringList { "stall noticed since", "dialog-text No data came through", "> click redial", "state 3", "state 1", "exit 0" }
        << QStringList()
        << QStringList { "stall", "" };
    // Receiving nothing while sending nothing is an idle line, and a stall with judging off is
    // left to the user: three windows pass without a word.
    QTest::newRow("idle line: no stall")
        << redialOn + kStallSettings
        << "click connect\nwait-state 1\nmodem traffic 5000 0\nmodem stall on\nsleep 6000\n"
           "expect-state 1\nexpect-label Frame_labelLine Connected\nclick connect\nwait-state 0\nquit\n"
        << QStringList { "> modem stall on", "> sleep 6000", "> expect-state 1", "state 0", "exit 0" }
        << QStringList { "stall noticed", "No data came through" }
        << QStringList { "" };
    QTest::newRow("judging off: no stall")
        << redialOn + "[Modem]\nstallTimeout=0\n"
        << "click connect\nwait-state 1\nmodem traffic 5000 500\nmodem stall on\nsleep 5000\n"
           "expect-state 1\nclick connect\nwait-state 0\nquit\n"
        << QStringList { "> modem stall on", "> expect-state 1", "state 0", "exit 0" }
        << QStringList { "stall noticed", "No data came through" }
        << QStringList { "" };
    // clang-format on
}

void TestFrameStall::stall()
{
    QFETCH(QString, settings);
    QFETCH(QString, script);
    QFETCH(QStringList, sequence);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, log);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath("config")));
    QVERIFY(writeAll(dir.filePath("config/settings.ini"), settings.toUtf8()));
    const QString scriptPath = dir.filePath("run.script");
    QVERIFY(writeAll(scriptPath, script.toUtf8()));
    const Run run = FrameRun::run(QStringList { "--config-dir", dir.filePath("config"), "--data-dir",
                                      dir.filePath("data"), "--sim-step-ms", "50", "--script", scriptPath },
        {}, 60000);
    QVERIFY2(run.finished, qPrintable(tail(run)));
    QVERIFY2(
        0 == run.exitCode, qPrintable(QString("exit %1\n%2").arg(run.exitCode).arg(run.lines.join('\n'))));
    const QString missing = missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // Told once per quiet spell: the time shown does not wobble from one reading to the next.
    QVERIFY2(run.lines.filter("stall noticed since").size() <= 1, qPrintable(run.lines.join('\n')));
    for (const QString& word : absent) {
        for (const QString& line : run.lines)
            QVERIFY2(!line.contains(word), qPrintable(line));
    }

    // Each session's line: start, seconds, bytes down and up, then how it ended.
    QFile file(dir.filePath("data/sessions.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList ends;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            ends << QString::fromLatin1(line.split('\t').mid(4).join(' '));
    }
    QCOMPARE(ends, log);
}

QTEST_GUILESS_MAIN(TestFrameStall)
#include "tst_framestall.moc"
