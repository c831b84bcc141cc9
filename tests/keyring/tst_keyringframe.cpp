// The frame as a process with its passwords in a real desktop keyring (with-keyring.sh): the
// keyring is frozen (SIGSTOP) at chosen moments, and what the first dial carries and whether
// the frame still quits are checked. Also a session bus that is frozen for good.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <qt5keychain/keychain.h>

#include <csignal>
#include <sys/types.h>

#include "FrameRun.h"
#include "ProfileStore.h"

namespace {

using FrameRun::Run;
using FrameRun::tail;

const QString kPassword = QStringLiteral("s3cr#t pass");

// Waits until the frame printed a line that starts with prefix (without consuming it).
bool waitForLine(QProcess* frame, const QString& prefix, int limitMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Peeking leaves the output in the buffer, so lines awaited here, such as "keyring
        // waiting", are still there when FrameRun::finish collects run.lines.
        const QString out = QString::fromUtf8(frame->peek(1 << 22));
        // The prefix must begin a line, either the very first or one after a newline.
        if (out.startsWith(prefix) || out.contains('\n' + prefix))
            return true;
        // Checked after the output, so a line printed just before the process exits still counts.
        if (frame->state() == QProcess::NotRunning || clock.elapsed() > limitMs)
            return false;
        // Short slices let the time limit be checked again, with an overrun of about 100 ms at
        // most.
        frame->waitForReadyRead(100);
    }
}

// Creates an empty file, the signal a script's wait-file step is held up by.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

bool keyringWrite(const QString& key, const QString& password)
{
    QKeychain::WritePasswordJob job(QStringLiteral("dialup-frame"));
    // The job lives on the stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(password);
    // Connected before start(), so the finished signal cannot be missed.
    QSignalSpy done(&job, &QKeychain::Job::finished);
    job.start();
    return done.wait(10000) && job.error() == QKeychain::NoError;
}

// A file that cannot be opened counts as not holding the text.
bool fileHolds(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8());
}

} // namespace

// Each test runs the frame as a separate process driven by a script file and follows it through
// its printed lines. The keyring process is shared by all tests, so its frozen state has to be
// undone between them.
class TestKeyringFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstDialCarriesTheStoredPassword_data();
    void firstDialCarriesTheStoredPassword();
    void passwordSavedWhileTheKeyringHangsSurvivesQuit();
    void quitWithTheSessionBusFrozen();

private:
    QString config() const { return m_dir->filePath("config"); }
    QString profiles() const { return config() + "/profiles.ini"; }
    QStringList args(const QString& script);
    void freezeKeyring(bool frozen);

    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_keyring = 0;
    // Follows the last signal that was sent successfully, so freezing or thawing twice does
    // nothing.
    bool m_bFrozen = false;
};

void TestKeyringFrame::initTestCase()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered("org.freedesktop.secrets"))
        QSKIP(
            "no Secret Service on the session bus: run through with-keyring.sh with gnome-keyring installed");
    // Only a variable that is set but empty skips; an unset one lets the tests run.
    if (qEnvironmentVariableIsSet("KEYRING_UNLOCK") && qgetenv("KEYRING_UNLOCK").isEmpty())
        QSKIP("needs a keyring that stores");
    m_keyring = bus.interface()->servicePid("org.freedesktop.secrets").value();
    // An invalid reply yields 0, and kill() with pid 0 would signal the test's own process group.
    QVERIFY(m_keyring > 0);
}

void TestKeyringFrame::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestKeyringFrame::cleanup()
{
    // Runs after a failed check too, so a test that returned early does not leave the keyring
    // stopped for the next one.
    freezeKeyring(false);
}

void TestKeyringFrame::freezeKeyring(bool frozen)
{
    if (frozen == m_bFrozen)
        return;
    QCOMPARE(::kill(static_cast<pid_t>(m_keyring), frozen ? SIGSTOP : SIGCONT), 0);
    m_bFrozen = frozen;
}

QStringList TestKeyringFrame::args(const QString& script)
{
    // The time stamp gives a second run within one test its own script, while config and data
    // directories stay the same.
    const QString file
        = m_dir->filePath(QStringLiteral("session-%1.script").arg(QDateTime::currentMSecsSinceEpoch()));
    QFile out(file);
    // The file is flushed and closed when this function returns, before the caller starts the
    // frame.
    if (!out.open(QIODevice::WriteOnly) || out.write(script.toUtf8()) < 0)
        return {};
    return { "--config-dir", config(), "--data-dir", m_dir->filePath("data"), "--sim-step-ms", "20",
        "--script", file };
}

void TestKeyringFrame::firstDialCarriesTheStoredPassword_data()
{
    QTest::addColumn<bool>("onStart"); // connect on start instead of a click
    QTest::addColumn<bool>("answers"); // the keyring thaws while the frame waits
    // GO stays a placeholder here: rows are built before init() creates the directory, so the test
    // fills in the path.
    QTest::addColumn<QString>("script");
    // The click is tried while the keyring is still frozen.
    QTest::newRow("click right after launch")
        << false << true
        << QString("click connect\nwait-state 1\nexpect-dial worker \"%1\"\nquit\n").arg(kPassword);
    QTest::newRow("connect on start")
        << true << true << QString("wait-state 1\nexpect-dial worker \"%1\"\nquit\n").arg(kPassword);
    // The keyring never answers: the plug-in asks, and dials with what the user typed.
    QTest::newRow("keyring does not answer")
        << false << false
        << QString("wait-file GO 20000\nclick connect\nauth worker typed remember\nwait-state 1\n"
                   "expect-dial worker typed\nquit\n");
}

void TestKeyringFrame::firstDialCarriesTheStoredPassword()
{
    QFETCH(bool, onStart);
    QFETCH(bool, answers);
    QFETCH(QString, script);

    // A profile whose password lives in the keyring only.
    QVERIFY(QDir().mkpath(config()));
    {
        // This store never calls useKeyring() and the profile has no password set, so the profile
        // file carries none for the frame to fall back on.
        ProfileStore store(profiles());
        DialupProfile profile;
        profile.strProfileName = QStringLiteral("Work");
        profile.strDialNumber = QStringLiteral("*99#");
        profile.strAPN = QStringLiteral("apn.example");
        profile.strUserName = QStringLiteral("worker");
        profile.strAuthPrompt = QStringLiteral("false");
        profile.strRememberPassword = QStringLiteral("true");
        QCOMPARE(store.SaveProfile(profile), 0);
        QCOMPARE(store.SetDefaultProfile(profile.strProfileName), 0);
    }
    // The key is the absolute profile path, a bar and the name, as in
    // ".../config/profiles.ini|Work". It must be written before the freeze, or the job would go
    // unanswered.
    QVERIFY(keyringWrite(QFileInfo(profiles()).absoluteFilePath() + "|Work", kPassword));
    QSettings settings(config() + "/settings.ini", QSettings::IniFormat);
    settings.setValue("AUTODIALONSTART/enable", onStart ? "1" : "0");
    settings.setValue("REDIAL/enable", "0");
    // The frame is another process and reads the file, so the values must be on disk before it
    // starts.
    settings.sync();

    const QString go = m_dir->filePath("go");
    script.replace(QLatin1String("GO"), go);
    // Frozen before the launch, so the frame cannot get its answer before the wait begins.
    freezeKeyring(true);
    QProcess* frame = FrameRun::start(args(script));
    QVERIFY(waitForLine(frame, "keyring waiting"));
    if (answers) {
        // Thawing only after the click is echoed makes sure it fell into the frozen time. With
        // connect on start there is no click to wait for.
        if (!onStart)
            QVERIFY(waitForLine(frame, "> click connect"));
        freezeKeyring(false);
    } else {
        // The script's click is held back by the go file until the frame has given up on the
        // keyring.
        QVERIFY(waitForLine(frame, "keyring wait over"));
        QVERIFY(touch(go));
    }
    const Run run = FrameRun::finish(frame, 60000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    // Nothing was dialled before the keyring's answer, or before giving up on it.
    const QString missing
        = FrameRun::missingInOrder(run.lines, { "keyring waiting", "keyring wait over", "state 3" });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestKeyringFrame::passwordSavedWhileTheKeyringHangsSurvivesQuit()
{
    const QString go = m_dir->filePath("go");
    QProcess* frame = FrameRun::start(args(QString("wait-file %1\nsetting REDIAL enable 0\n"
                                                   "profile add Work apn.example worker \"%2\" remember\n"
                                                   "profile default Work\nquit\n")
                                               .arg(go, kPassword)));
    // Freezing waits for this line so that it hits the password write, not the frame's first
    // contact with the keyring.
    QVERIFY(waitForLine(frame, "passwords in the desktop keyring"));
    freezeKeyring(true);
    // Released only after the freeze, so the script's "profile add" meets a keyring that cannot
    // answer.
    QVERIFY(touch(go));
    QVERIFY(waitForLine(frame, "> quit"));
    QElapsedTimer quitting;
    quitting.start();
    Run run = FrameRun::finish(frame, 60000);
    // The time is only reported; the limit that can fail the test is the 60000 ms given to
    // finish().
    qInfo("quit with the keyring write unanswered: %lld ms", static_cast<long long>(quitting.elapsed()));
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    // Kept where only its owner reads it.
    QVERIFY(fileHolds(profiles(), kPassword));
    // Qt reports the owner's rights twice, as Owner and as User, when the file belongs to the
    // running user. Mode 0600 gives exactly these four flags; 0644 would add group and other
    // reading and fail.
    QCOMPARE(QFile::permissions(profiles()),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    freezeKeyring(false);
    // Uses the same config directory, so the dial depends on what the first run left behind.
    run = FrameRun::run(
        args(QString("click connect\nwait-state 1\nexpect-dial worker \"%1\"\nquit\n").arg(kPassword)), {},
        60000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
}

void TestKeyringFrame::quitWithTheSessionBusFrozen()
{
    QProcess bus;
    // With --nofork the daemon keeps the process id QProcess knows, so the signals below reach it.
    // Its address arrives as the first line on standard output.
    bus.start(QStringLiteral("dbus-daemon"), { "--session", "--nofork", "--print-address=1" });
    QVERIFY(bus.waitForStarted(5000));
    QVERIFY(bus.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
    // Stopped after it began listening, so clients find a socket but get no reply, rather than a
    // refused connection.
    QCOMPARE(::kill(static_cast<pid_t>(bus.processId()), SIGSTOP), 0);
    // A dial plays a sound too.
    QElapsedTimer clock;
    clock.start();
    // The address is passed to the frame alone; the test stays on its own bus.
    const Run run = FrameRun::run(
        args("click connect\nwait-state 1\nquit\n"), { { "DBUS_SESSION_BUS_ADDRESS", address } }, 60000);
    qInfo("session with the session bus frozen: %lld ms", static_cast<long long>(clock.elapsed()));
    ::kill(static_cast<pid_t>(bus.processId()), SIGCONT);
    // A stopped process acts on SIGTERM only once continued. The daemon is ended before the check
    // below, which may return early.
    bus.terminate();
    bus.waitForFinished(5000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
}

QTEST_GUILESS_MAIN(TestKeyringFrame)
#include "tst_keyringframe.moc"
