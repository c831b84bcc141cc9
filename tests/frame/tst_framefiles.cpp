// The frame's own files met as a user meets them: what sits at settings.ini or sessions.log
// (links, FIFOs, devices, another user's file, modes the user set, years of sessions), and
// script numbers out of range. Each case runs dialup-frame as a process with its own folders.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "FrameRun.h"
#include "TestFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using FrameRun::findLine;
using FrameRun::Run;
using FrameRun::tail;
using TestFiles::writeAll;

// The config and data folders of a run lie below the temporary folder of the calling case, so runs
// of different rows do not meet. What is passed in extra follows the shared options; the callers
// here name their script that way.
Run runFrame(const QTemporaryDir& dir, const QStringList& extra)
{
    return FrameRun::run(QStringList { "--config-dir", dir.filePath("config"), "--data-dir",
                             dir.filePath("data"), "--sim-step-ms", "50" }
            + extra,
        {}, 45000);
}

} // namespace

// Qt Test calls a slot ending in _data to fill a table, then the slot of the same name once per
// row. The class has no fields: a case builds its files in a local QTemporaryDir, which is removed
// when the case returns.
class TestFrameFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hostileFileIsLeftAlone_data();
    void hostileFileIsLeftAlone();
    void longSessionLogKeepsItsHistory();
    void twoFramesOnOneFolderLoseNoSession();
    void protectedFileIsNotReplaced_data();
    void protectedFileIsNotReplaced();
    void outOfRangeNumberEndsTheScript_data();
    void outOfRangeNumberEndsTheScript();
};

void TestFrameFiles::initTestCase()
{
    // Every run reads our small provider database, never the system's.
    qputenv("DIALUP_PROVIDERS_FILE", QByteArray(DIALUP_FIXTURE_DIR "/frame/providers.xml"));
}

// What sits at settings.ini or sessions.log when the frame starts: the frame must neither
// write through it nor hang on it, must start, and must say so in the window.
void TestFrameFiles::hostileFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("file"); // relative to the run's folder
    QTest::addColumn<QString>("kind");
    // The reason in the frame's own words. It is looked for in the error line and in the message
    // box, so new wording in the frame has to be taken over here.
    QTest::addColumn<QString>("problem");
    const QStringList files { "config/settings.ini", "data/sessions.log" };
    for (const QString& file : files) {
        // Goes into the row names, which would otherwise be the same for both files. Six kinds for
        // two files make twelve rows.
        const char* name = file.endsWith(".ini") ? "settings" : "session log";
        // clang-format off
        QTest::addRow("%s: link to a user's file elsewhere", name) << file << "link-out" << "it is a link out of its folder";
        QTest::addRow("%s: dangling link", name) << file << "dangling" << "it is a link to nothing";
        QTest::addRow("%s: link to a device", name) << file << "device" << "it is a link out of its folder";
        QTest::addRow("%s: a device itself", name) << file << "device-here" << "it is a device";
        QTest::addRow("%s: FIFO", name) << file << "fifo" << "it is a FIFO";
        QTest::addRow("%s: another user's file", name) << file << "other-user" << "it belongs to another user";
        // clang-format on
    }
    // The filler alone is 2097152 bytes, twice the limit of 1048576 that the message names.
    QTest::newRow("settings: 2 MiB") << files.first() << "huge"
                                     << "it is larger than 1048576 bytes";
}

// Puts the node in place, records it with lstat, runs the frame over it and compares. The record
// has to be taken between the preparation and the run, so that a difference can come only from the
// run.
void TestFrameFiles::hostileFileIsLeftAlone()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    const bool root = ::geteuid() == 0;
    if ((kind.startsWith("device") || kind == "other-user") && !root)
        QSKIP("needs root to make a device node or another user's file");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder "elsewhere" lies beside config and data, so a link from either of them into it
    // leaves its own folder.
    QVERIFY(QDir().mkpath(dir.filePath("config")) && QDir().mkpath(dir.filePath("data"))
        && QDir().mkpath(dir.filePath("elsewhere")));
    const QString path = dir.filePath(file);
    const QString target = dir.filePath("elsewhere/target");
    const QByteArray mine("the user's own notes\n");
    // The POSIX calls take bytes, not a QString. The array is kept in a variable because the
    // pointers from constData() live no longer than it does.
    const QByteArray native = QFile::encodeName(path);
    // A node like /dev/zero's, made here so that a fault never touches the real one.
    auto makeDevice = [](const QString& at) {
        // On Linux major 1, minor 5 is the zero device. The umask may take bits from 0666, which
        // does not matter, as the mode is compared with what lstat found.
        return ::mknod(QFile::encodeName(at).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    };
    if (kind == "link-out") {
        QVERIFY(writeAll(target, mine));
        QVERIFY(QFile::link(target, path));
    } else if (kind == "dangling") {
        // The target is not created, and after the run it must still be missing.
        QVERIFY(QFile::link(target, path));
    } else if (kind == "device") {
        QVERIFY(makeDevice(target));
        QVERIFY(QFile::link(target, path));
    } else if (kind == "device-here") {
        QVERIFY(makeDevice(path));
    } else if (kind == "fifo") {
        // A plain open of a FIFO for reading blocks until a writer comes, so a frame that did so
        // would not get to the end of its script.
        QVERIFY(::mkfifo(native.constData(), 0600) == 0);
    } else if (kind == "other-user") {
        const struct passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        QVERIFY(writeAll(path, mine));
        QVERIFY(::chown(native.constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    } else {
        // What is left is "huge". The text is valid ini with one long value, so its size is the
        // reason to refuse it and not its form.
        QVERIFY(writeAll(path, "[REDIAL]\nnote=" + QByteArray(2 * 1024 * 1024, 'x') + "\n"));
    }
    struct stat before;
    // lstat does not follow links, so for the link rows the inode, mode and size below are those
    // of the link itself.
    QVERIFY(::lstat(native.constData(), &before) == 0);

    // Both files are written to: a setting is changed and a session ends.
    const QString script = dir.filePath("run.script");
    // The waits keep the clicks apart: the second click is meant to end a session that is up, not
    // to meet one that is still being dialled.
    QVERIFY(writeAll(
        script, "setting REDIAL time 7\nclick connect\nwait-state 1\nclick connect\nwait-state 0\nquit\n"));
    const Run run = runFrame(dir, { "--script", script });
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    // The same node, unchanged, and nothing made where a link leads.
    struct stat after;
    QVERIFY(::lstat(native.constData(), &after) == 0);
    // A new file renamed over the path would bring its own inode, even if its content were the
    // same.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtime, before.st_mtime);
    QCOMPARE(after.st_uid, before.st_uid);
    struct stat leads;
    if (kind == "dangling")
        QVERIFY(::lstat(QFile::encodeName(target).constData(), &leads) != 0);
    if (kind == "link-out")
        QCOMPARE(TestFiles::readAll(target), mine);
    if (kind == "device") {
        // A frame that replaced files by renaming could, as root, leave a plain file where the
        // device was.
        QVERIFY(::lstat(QFile::encodeName(target).constData(), &leads) == 0);
        QVERIFY(S_ISCHR(leads.st_mode));
    }
    if (kind == "other-user")
        QCOMPARE(TestFiles::readAll(path), mine);

    // In words, in front of the user.
    const QString what = file.endsWith(".ini") ? "settings" : "sessions";
    // The three values are filled in by one call of arg(), so a percent sign in the path or the
    // reason is not taken as a place for the next one.
    const int error
        = findLine(run.lines, QStringLiteral("error %1 %2 cannot be used: %3").arg(what, path, problem));
    QVERIFY2(error >= 0, qPrintable(tail(run)));
    const QString told = file.endsWith(".ini") ? "The settings file " : "The session log ";
    QVERIFY2(!run.lines
                  .filter(QRegularExpression("^message-box .*\\| .*"
                      + QRegularExpression::escape(told + path + " cannot be used (" + problem + ")")))
                  .isEmpty(),
        qPrintable(tail(run)));
}

void TestFrameFiles::longSessionLogKeepsItsHistory()
{
    // Years of sessions, three lines among the newest damaged: the next session is added, the
    // old ones move to sessions.log.1 whole, and the history says what it could not read.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath("data")));
    QByteArray before;
    // A line has 39 bytes, so the loop ends after 24359 lines with 950001 bytes. That is enough
    // for the frame to start a new log when the next session ends.
    while (before.size() < 950000)
        before += "2025-06-01T08:00:00\t600\t2000000\t300000\n";
    // Three kinds of damage: a word where a number belongs, bytes that form no fields, and a line
    // with too few of them. The good line added next means that reading has to go on past the
    // damage.
    before += "2025-06-01T09:00:00\tnot a number\t1\t1\n\x01\x02\xff\n2025-06-01T10:00:00\t1\n";
    before += "2025-06-01T11:00:00\t600\t2000000\t300000\n";
    const QString log = dir.filePath("data/sessions.log");
    QVERIFY(writeAll(log, before));
    const QString script = dir.filePath("run.script");
    QVERIFY(writeAll(script,
        "click connect\nwait-state 1\nclick connect\nwait-state 0\nhistory open\n"
        "expect-label Frame_labelHistorySessions \"3 lines of the session log\"\nquit\n"));
    const Run run = runFrame(dir, { "--script", script });
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    QVERIFY2(findLine(run.lines, "session recorded", 0) >= 0, qPrintable(tail(run)));
    // The damaged lines are part of the comparison, so dropping what cannot be read while moving
    // the log would fail here.
    QCOMPARE(TestFiles::readAll(log + ".1"), before);
    QCOMPARE(TestFiles::readAll(log).count('\n'), 1);
}

// Modes the user set on a file of ours hold: run as nobody, since root passes every mode.
void TestFrameFiles::protectedFileIsNotReplaced_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mode");
    // clang-format off
    QTest::newRow("read-only session log") << "data/sessions.log" << 0444;
    // Mode 0200 lets the owner write but not read. The old count=9 could not be carried over into
    // a new file, so the frame has to leave this one alone.
    QTest::newRow("write-only settings") << "config/settings.ini" << 0200;
    // clang-format on
}

// The folders belong to nobody too, so the system would allow the frame to rename a new file over
// the protected one. The case checks that it does not take that way.
void TestFrameFiles::protectedFileIsNotReplaced()
{
    QFETCH(QString, file);
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        QSKIP("no user nobody");
    const QByteArray kept
        = file.endsWith(".ini") ? "[REDIAL]\ncount=9\n" : "2025-06-01T08:00:00\t600\t2\t3\n";
    const QString path = dir.filePath(file);
    QVERIFY(QDir().mkpath(dir.filePath("config")) && QDir().mkpath(dir.filePath("data")));
    QVERIFY(writeAll(path, kept));
    const QString script = dir.filePath("run.script");
    QVERIFY(writeAll(
        script, "setting REDIAL time 7\nclick connect\nwait-state 1\nclick connect\nwait-state 0\nquit\n"));
    // The empty entry is the temporary folder itself. QTemporaryDir opens it to its owner alone,
    // so without this step nobody could not reach the files inside.
    for (const QString& entry :
        { QString(), QString("config"), QString("data"), file, QString("run.script") }) {
        const QByteArray native = QFile::encodeName(entry.isEmpty() ? dir.path() : dir.filePath(entry));
        QVERIFY(::chown(native.constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    QProcess* frame
        = FrameRun::startAsNobody({ "--config-dir", dir.filePath("config"), "--data-dir",
                                      dir.filePath("data"), "--sim-step-ms", "50", "--script", script },
            { { "HOME", dir.path() } });
    if (!frame)
        QSKIP("needs root and setpriv to run the frame as nobody");
    const Run run = FrameRun::finish(frame, 45000);
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    QCOMPARE(TestFiles::readAll(path), kept);
    const QString what = file.endsWith(".ini") ? "settings" : "sessions";
    // The text stops at the colon; what the frame adds after it is not compared.
    QVERIFY2(
        findLine(run.lines,
            QStringLiteral("error %1 %2 cannot be used: it cannot be read and written: ").arg(what, path))
            >= 0,
        qPrintable(tail(run)));
}

void TestFrameFiles::outOfRangeNumberEndsTheScript_data()
{
    // 2147483647 still fits an int, so it is the range check that has to refuse it and not the
    // conversion of the text.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("failure");
    // clang-format off
    QTest::newRow("sleep of the largest int") << "sleep 2147483647" << "out of range: 2147483647 (0 to 3600000)";
    QTest::newRow("negative sleep") << "sleep -1" << "out of range: -1 (0 to 3600000)";
    QTest::newRow("wait of the largest int") << "wait-state 1 2147483647" << "out of range: 2147483647 (0 to 3600000)";
    QTest::newRow("PIN attempts") << "modem pin 4711 2147483647" << "out of range: 2147483647 (1 to 99)";
    // clang-format on
}

void TestFrameFiles::outOfRangeNumberEndsTheScript()
{
    QFETCH(QString, line);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath("run.script");
    // The quit line would end the run with exit code 0 if the line before it were accepted, and
    // the check for exit code 1 would then fail.
    QVERIFY(writeAll(script, line.toUtf8() + "\nquit\n"));
    const Run run = runFrame(dir, { "--script", script });
    QVERIFY2(run.finished && 1 == run.exitCode, qPrintable(tail(run)));
    QVERIFY2(findLine(run.lines, "FAIL line 1: " + failure, 0) >= 0, qPrintable(tail(run)));
}

void TestFrameFiles::twoFramesOnOneFolderLoseNoSession()
{
    // Two frames, each with its own config, end their sessions into one data folder at once.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr int kEach = 12;
    QString script;
    for (int i = 0; i < kEach; ++i)
        script += "click connect\nwait-state 1\nclick connect\nwait-state 0\n";
    QVERIFY(writeAll(dir.filePath("run.script"), script.toUtf8() + "quit\n"));
    // Both frames are started before either is waited for. Finishing one inside this loop would
    // run them one after the other, and they would not write to the log together.
    QList<QProcess*> frames;
    for (const char* config : { "config-a", "config-b" }) {
        frames << FrameRun::start({ "--config-dir", dir.filePath(config), "--data-dir", dir.filePath("data"),
            "--sim-step-ms", "10", "--script", dir.filePath("run.script") });
    }
    for (QProcess* frame : frames) {
        const Run run = FrameRun::finish(frame, 90000);
        QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
        // Counts what the frame says it recorded, apart from the file. A session that was not
        // recorded can so be told from one that was lost in the shared log.
        const int recorded = run.lines.filter(QRegularExpression("^session recorded ")).size();
        QVERIFY2(recorded == kEach,
            qPrintable(QString("%1 recorded\n%2").arg(recorded).arg(run.lines.join('\n'))));
    }
    // Two frames with 12 sessions make 24 lines; fewer would mean that one frame wrote over a line
    // of the other.
    QCOMPARE(TestFiles::readAll(dir.filePath("data/sessions.log")).count('\n'), 2 * kEach);
}

QTEST_GUILESS_MAIN(TestFrameFiles)
#include "tst_framefiles.moc"
