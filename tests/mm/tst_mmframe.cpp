// The demo frame with the whole plug-in on the ModemManager backend: dialup-frame runs as a
// separate process against our fake ModemManager on a private bus, and what it prints and
// what the fake was asked are checked.

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeModemManager.h"
#include "FrameRun.h"
#include "TestScale.h"

namespace {

const QString kModem0 = QStringLiteral("/org/freedesktop/ModemManager1/Modem/0");
const QString kModemIface = QStringLiteral("org.freedesktop.ModemManager1.Modem");
const QString kBearerIface = QStringLiteral("org.freedesktop.ModemManager1.Bearer");
const int kStateRegistered = 8;
const int kStateLocked = 2;
const int kStateConnecting = 10;
const uint kLockSimPin = 2;
const uint kLockSimPuk = 4;
const uint kAccessUmts = 1u << 5;

using FrameRun::finish;
using FrameRun::missingInOrder;
using FrameRun::Run;
using FrameRun::tail;

// Asks the fake at the moment of the call. A bearer that has been disconnected stays in the list,
// so session() can still find it here after the frame has exited and check that it is no longer
// connected.
QStringList bearersOf(FakeModemManager& fake)
{
    return FakeModemManager::paths(fake.property(kModem0, kModemIface, QStringLiteral("Bearers")));
}

} // namespace

class TestMmFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void session_data();
    void session();
    void lineLostTold_data();
    void lineLostTold();
    void connectWhileNotReady_data();
    void connectWhileNotReady();
    void deniedRegistrationIsTold();
    void connectWaitsForTheModem_data();
    void connectWaitsForTheModem();
    void cancelWhileTheModemHoldsTheDial();
    void dialNotAnsweredInTime();
    void quitWhileBusy_data();
    void quitWhileBusy();
    void modemKnowsItsNetwork();
    void simPin_data();
    void simPin();
    void noModemSaysWhy_data();
    void noModemSaysWhy();

private:
    // extra: more options; busAddress: the system bus the frame is given, empty for the fake's.
    QProcess* startFrame(const QString& script, const QString& name, const QStringList& extra = {},
        const QString& busAddress = QString());
    Run runFrame(const QString& script);

    // Lives through the whole run, but single tests stop its daemon or kill its bus; init() brings
    // back whatever is gone.
    FakeModemManager m_fake;
    QTemporaryDir m_dir;
};

void TestMmFrame::initTestCase()
{
    const QString missing = FakeModemManager::missingTools();
    // A skip in initTestCase() skips the whole test class, so a machine without the needed tools
    // reports a skip and not a row of failures.
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_dir.isValid());
    // The bus has to come first, because the fake daemon is started on it.
    QVERIFY(m_fake.startBus());
    QVERIFY(m_fake.startMock());
}

void TestMmFrame::cleanupTestCase()
{
    m_fake.stop();
}

// Repairs from the bottom up: first the bus, then the daemon on it, then the call records. After a
// test that only stopped the daemon, the bus is kept and just the second step does any work.
void TestMmFrame::init()
{
    // A test may have taken the daemon or the whole bus away.
    if (!m_fake.isBusRunning()) {
        m_fake.stop();
        QVERIFY(m_fake.startBus());
    }
    if (!m_fake.isMockRunning())
        QVERIFY(m_fake.startMock());
    // The tests compare the recorded calls exactly (one Connect, or none), so calls left from the
    // row before would make them fail.
    m_fake.mock(QStringLiteral("ClearCalls"));
}

// QtTest calls this after a failed row too. The rows that expect "no device" add no modem
// themselves and rely on this removal. With the daemon stopped there is nobody to ask, hence the
// check.
void TestMmFrame::cleanup()
{
    if (m_fake.isMockRunning())
        m_fake.mock(QStringLiteral("RemoveAllModems"));
}

// Writes the script to a file and starts the frame on it with its own config and data directories,
// all named after the run: "SIM locked" gives SIM-locked.script, SIM-locked/config and
// SIM-locked/data. The name must be unique within the test run, or two frames would share profiles
// and settings, and the first-start row needs an empty directory. Returns null when the script
// cannot be written.
QProcess* TestMmFrame::startFrame(
    const QString& script, const QString& name, const QStringList& extra, const QString& busAddress)
{
    // simPin() builds the same path again to search the written files, so the rule for spaces has
    // to be changed in both places.
    const QString base = m_dir.filePath(QString(name).replace(' ', '-'));
    QFile file(base + ".script");
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return nullptr;
    // QFile buffers its writes; closing puts the script on disk before the other process opens it
    // by name.
    file.close();

    // The option alone must choose the backend.
    return FrameRun::start(QStringList { QStringLiteral("--modem"), QStringLiteral("modemmanager"),
                               QStringLiteral("--config-dir"), base + "/config", QStringLiteral("--data-dir"),
                               base + "/data", QStringLiteral("--script"), file.fileName() }
            + extra,
        { { QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress.isEmpty() ? m_fake.address() : busAddress },
            { QStringLiteral("DIALUP_MODEM"), QString() } },
        this);
}

// Only for tests with data rows: the row's tag becomes the name of the run. A test without rows
// has no tag and must call startFrame() with a name of its own, as modemKnowsItsNetwork() does.
Run TestMmFrame::runFrame(const QString& script)
{
    return finish(startFrame(script, QString::fromLatin1(QTest::currentDataTag())), 20000);
}

void TestMmFrame::lineLostTold_data()
{
    QTest::addColumn<bool>("bus"); // the bus goes away, else the daemon alone
    QTest::addColumn<QString>("text");

    QTest::newRow("daemon stops") << false << "The modem service (ModemManager) stopped";
    QTest::newRow("bus goes away") << true << "The connection to the system bus was lost";
}

// The fault has to hit while the line is up, so the frame runs its script on its own and the test
// follows the output to find the right moment. The script then waits for state 0, which it did not
// ask for by a click.
void TestMmFrame::lineLostTold()
{
    QFETCH(bool, bus);
    QFETCH(QString, text);

    QVERIFY(m_fake.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    // The reply type is checked so that a refused setup fails here, and not later as a puzzling
    // result of the frame.
    QCOMPARE(m_fake.mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("succeed"), QVariantMap() })
                 .type(),
        QDBusMessage::ReplyMessage);
    QProcess* frame = startFrame(
        QStringLiteral("click connect\nwait-state 1\nwait-state 0 15000\nexpect-text \"%1\"\nquit\n")
            .arg(text),
        QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(frame && frame->waitForStarted(5000));
    QElapsedTimer timer;
    timer.start();
    // The script echoes its next line once it has seen the line up.
    while (!frame->peek(1 << 20).contains("\n> wait-state 0 15000\n") && frame->state() == QProcess::Running
        && timer.elapsed() < 15000)
        frame->waitForReadyRead(100);
    // Killing the bus takes the daemon out of reach as well, yet the frame must name the bus as
    // the cause and not the modem service.
    if (bus)
        m_fake.killBus();
    else
        m_fake.stopMock();
    const Run run = finish(frame, 30000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    QVERIFY2(run.lines.contains(QStringLiteral("dialog-text ") + text), qPrintable(tail(run)));
}

void TestMmFrame::connectWhileNotReady_data()
{
    QTest::addColumn<QVariantMap>("overrides"); // of the fake's modem
    QTest::addColumn<QString>("text"); // what the message dialog says

    QTest::newRow("SIM locked") << QVariantMap { { "UnlockRequired", 2u }, { "State", 2 } }
                                << "The SIM card is locked. Enter its PIN, then connect again.";
    QTest::newRow("SIM blocked") << QVariantMap { { "UnlockRequired", 4u },
        { "State", 2 } } << "The SIM card is blocked. Unblock it with its PUK code, then connect again.";
    // The fake has no Enable: the modem the backend tries to bring up stays disabled.
    QTest::newRow("disabled") << QVariantMap { { "State", 3 } }
                              << "The modem is switched off or disabled. Switch it on, then connect again.";
}

// The click must be answered with the reason and nothing else: the state stays 0, state 3
// (dialling) is never printed and the fake gets no Simple.Connect.
void TestMmFrame::connectWhileNotReady()
{
    QFETCH(QVariantMap, overrides);
    QFETCH(QString, text);

    QVERIFY(m_fake.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A"), overrides));
    const Run run
        = runFrame(QStringLiteral("click connect\nexpect-text \"%1\"\nexpect-state 0\nquit\n").arg(text));
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    QVERIFY2(run.lines.contains(QStringLiteral("dialog-text ") + text), qPrintable(tail(run)));
    QVERIFY2(!run.lines.contains(QStringLiteral("state 3")), qPrintable(tail(run)));
    // The output alone would not show a Connect that was sent and then failed quietly; the fake's
    // record does.
    QVERIFY(m_fake.connectCalls().isEmpty());
}

// The real ModemManager keeps such a modem enabled with registration "denied": the Connect is
// taken and fails with the reason instead of "not registered yet", and nothing is dialled.
void TestMmFrame::deniedRegistrationIsTold()
{
    QVERIFY(m_fake.addModem(
        QStringLiteral("0"), QStringLiteral("IMEI-A"), { { "State", 6 }, { "RegistrationState", 3u } }));
    const Run run = runFrame(QStringLiteral("setting REDIAL enable 0\nclick connect\nwait-state 5 15000\n"
                                            "expect-text \"The network denied the registration.\"\nquit\n"));
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    QVERIFY2(missingInOrder(run.lines, { "> click connect", "state 3", "state 5", "exit 0" }).isEmpty(),
        qPrintable(tail(run)));
    QVERIFY2(!run.lines.contains(QStringLiteral("FAIL")), qPrintable(tail(run)));
    QVERIFY(m_fake.connectCalls().isEmpty());
}

void TestMmFrame::connectWaitsForTheModem_data()
{
    QTest::addColumn<QVariantMap>("overrides"); // of the fake's modem at start
    QTest::addColumn<bool>("registers"); // the modem registers while the dial waits

    // Right after start ModemManager is still enabling the modem, then it registers.
    QTest::newRow("enabling, then registered")
        << QVariantMap { { "State", 5 }, { "RegistrationState", 0u } } << true;
    QTest::newRow("searching, then registered")
        << QVariantMap { { "State", 7 }, { "RegistrationState", 2u } } << true;
    // The SIM has just taken its PIN: the daemon says so before the modem leaves its lock.
    QTest::newRow("PIN just taken, then registered")
        << QVariantMap { { "State", 2 }, { "UnlockRequired", 1u }, { "RegistrationState", 0u } } << true;
    QTest::newRow("searching for good")
        << QVariantMap { { "State", 7 }, { "RegistrationState", 2u } } << false;
}

void TestMmFrame::connectWaitsForTheModem()
{
    QFETCH(QVariantMap, overrides);
    QFETCH(bool, registers);

    QVERIFY(m_fake.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A"), overrides));
    QCOMPARE(m_fake.mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("succeed"), QVariantMap() })
                 .type(),
        QDBusMessage::ReplyMessage);
    const QString waiting = QStringLiteral("Waiting for the modem to be ready\u2026");
    const QString script = registers
        ? QStringLiteral("click connect\nexpect-text \"%1\"\nwait-state 1 15000\nquit\n").arg(waiting)
        : QStringLiteral("setting REDIAL enable 0\nclick connect\nexpect-text \"%1\"\nwait-state 5 15000\n"
                         "expect-text \"The modem did not become ready in time.\"\nquit\n")
              .arg(waiting);
    QProcess* frame = startFrame(
        script, QString::fromLatin1(QTest::currentDataTag()), { QStringLiteral("--dial-timeout"), "3" });
    QVERIFY(frame && frame->waitForStarted(5000));
    if (registers) {
        QElapsedTimer timer;
        timer.start();
        while (!frame->peek(1 << 20).contains("\n> wait-state 1 15000\n")
            && frame->state() == QProcess::Running && timer.elapsed() < 15000)
            frame->waitForReadyRead(100);
        // As the daemon says it: the state, then the registration.
        QCOMPARE(m_fake.mock(QStringLiteral("SetModemState"), { kModem0, kStateRegistered }).type(),
            QDBusMessage::ReplyMessage);
        QCOMPARE(m_fake
                     .mock(QStringLiteral("SetProperties"),
                         { kModem0, QStringLiteral("org.freedesktop.ModemManager1.Modem.Modem3gpp"),
                             QVariantMap { { "RegistrationState", 1u } } })
                     .type(),
            QDBusMessage::ReplyMessage);
    }
    const Run run = finish(frame, 30000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    QVERIFY2(!run.lines.contains(QStringLiteral("dialog-text IDS_DIALUPUI_NOTREADY_RADIO")),
        qPrintable(tail(run)));
    QCOMPARE(m_fake.connectCalls().size(), registers ? 1 : 0);
}

void TestMmFrame::cancelWhileTheModemHoldsTheDial()
{
    // ModemManager cannot abort the modem's dial: the frame is idle at once all the same, says
    // so where the user looks (the dialog has closed), and the next Connect waits for the modem
    // instead of hearing "port is connected".
    QVERIFY(m_fake.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    QCOMPARE(m_fake
                 .mock(QStringLiteral("SetConnectBehaviour"),
                     { QStringLiteral("hold"), QVariantMap { { "delay", 3000 } } })
                 .type(),
        QDBusMessage::ReplyMessage);
    const Run run = runFrame(
        QStringLiteral("click connect\nwait-state 3\nclick cancel\nwait-state 0 1000\nexpect-dialog hidden\n"
                       "expect-label Frame_labelNotice \"The modem is still finishing the last dial in the "
                       "background.\"\n"
                       "click connect\nexpect-text \"Waiting for the modem to finish the last dial\u2026\"\n"
                       "wait-state 1 15000\nclick connect\nwait-state 0\nquit\n"));
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString order = missingInOrder(run.lines,
        { "> click cancel", "state 0", "> click connect",
            "dialog-text Waiting for the modem to finish the last dial", "state 1", "exit 0" });
    QVERIFY2(order.isEmpty(), qPrintable(order));
    QVERIFY2(!run.lines.join('\n').contains(QLatin1String("port is connected")), qPrintable(tail(run)));
    // The second dial went out only once the modem had answered the first.
    QCOMPARE(m_fake.connectCalls().size(), 2);
}

void TestMmFrame::dialNotAnsweredInTime()
{
    QVERIFY(m_fake.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    QCOMPARE(
        m_fake.mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("hang"), QVariantMap() }).type(),
        QDBusMessage::ReplyMessage);
    const Run run
        = finish(startFrame(QStringLiteral("setting REDIAL enable 0\nclick connect\nwait-state 5 15000\n"
                                           "expect-text \"The modem did not answer.\"\nquit\n"),
                     QStringLiteral("not-answered"), { QStringLiteral("--dial-timeout"), "2" }),
            30000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    QVERIFY2(!run.lines.contains(QStringLiteral("state 1")), qPrintable(tail(run)));
}

void TestMmFrame::quitWhileBusy_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("runs");

    QTest::newRow("connect pending") << QVariantMap() << "click connect\nwait-state 3\nquit\n"
                                     << TestScale::storm(50);
    // The daemon never answers the cancel either: the plug-in's cancel worker is still waiting
    // for it when the frame exits.
    QTest::newRow("cancel unanswered")
        << QVariantMap { { "disconnect_hang", true } } << "click connect\nwait-state 3\nclick cancel\nquit\n"
        << TestScale::storm(10);
}

// The fake leaves Simple.Connect unanswered, so the frame has to quit with a call still open. What
// counts is a clean end, exit code 0 within the time limit, and that in many repeated runs, since
// a race at exit shows only now and then.
void TestMmFrame::quitWhileBusy()
{
    QFETCH(QVariantMap, options);
    QFETCH(QString, script);
    QFETCH(int, runs);

    QVERIFY(m_fake.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    QCOMPARE(m_fake.mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("hang"), options }).type(),
        QDBusMessage::ReplyMessage);
    // A few frames at a time: the exit races are there under load too.
    const int parallel = 8;
    // 50 runs give seven batches, starting at 0, 8 and so on up to 48, the last with two frames;
    // 10 runs give one of eight and one of two. qMin() cuts the last batch short.
    for (int first = 0; first < runs; first += parallel) {
        QList<QPair<int, QProcess*>> batch;
        for (int i = first; i < qMin(runs, first + parallel); ++i) {
            // The index keeps frames that run at the same time apart, for example
            // connect-pending-0 and connect-pending-1, each with its own script and directories.
            const QString name
                = QStringLiteral("%1-%2").arg(QString::fromLatin1(QTest::currentDataTag())).arg(i);
            batch << qMakePair(i, startFrame(script, name));
        }
        // Waiting begins only after the whole batch has been started; finishing each frame right
        // after its start would run them one by one.
        for (const auto& entry : qAsConst(batch)) {
            const Run run = finish(entry.second, 30000);
            QVERIFY2(run.finished && run.exitCode == 0,
                qPrintable(QString("run %1: exit %2\n%3").arg(entry.first).arg(run.exitCode).arg(tail(run))));
            // Proves that the dial was under way when the frame quit; without it a run that never
            // dialled would pass as well.
            QVERIFY2(run.lines.contains(QStringLiteral("state 3")), qPrintable(tail(run)));
        }
    }
}

void TestMmFrame::session_data()
{
    QTest::addColumn<bool>("modem"); // one is registered
    QTest::addColumn<QString>("outcome"); // of the fake's Simple.Connect
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("script");
    // Line prefixes that must appear in this order, and prefixes that must appear nowhere.
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QStringList>("never");
    // Properties that the one Simple.Connect must have been given (none: no call), and names it
    // must not have been.
    QTest::addColumn<QVariantMap>("connectProperties");
    QTest::addColumn<QStringList>("absentProperties");
    // Bearer given to Simple.Disconnect: "bearer" (the one the fake made), "/" (cancel), or none.
    QTest::addColumn<QString>("disconnect");
    // A secret that must appear in neither the output nor the log.
    QTest::addColumn<QString>("secret");

    const QString connectDisconnect = "click connect\nwait-state 1\nclick connect\nwait-state 0\nquit\n";
    // ModemManager alone configures nothing: said beside the connection. The statistics land
    // in the frame's data folder (expect-file reads them there).
    QTest::newRow("connect and disconnect, first-start profile")
        << true << "succeed" << QVariantMap { { "delay", 300 } }
        << "click connect\nwait-state 1\nexpect-label Frame_labelNotice \"Connected to the network, but "
           "nothing "
           "configures this computer's connection: use NetworkManager\"\nclick connect\nwait-state 0\n"
           "expect-file stats DialCountS 1\nquit\n"
        << QStringList { "profile created Internet", "started", "state 0", "> click connect", "state 3",
               "notice Connected to the network, but nothing configures", "state 1", "> click connect",
               "state 0", "> expect-file stats DialCountS 1", "threads 0", "exit 0" }
        << QStringList { "state 5", "FAIL" } << QVariantMap { { "apn", "internet" } }
        << QStringList { "user", "password" } << "bearer" << QString();
    QTest::newRow("profile with user and password")
        << true << "succeed" << QVariantMap { { "delay", 300 } }
        << "profile add Work work.apn alice s3cr3t-Pw remember\nprofile default Work\n" + connectDisconnect
        << QStringList { "> profile add Work work.apn alice ******** remember", "> click connect", "state 3",
               "state 1", "> click connect", "state 0", "exit 0" }
        << QStringList { "state 5", "FAIL" }
        << QVariantMap { { "apn", "work.apn" }, { "user", "alice" }, { "password", "s3cr3t-Pw" } }
        << QStringList() << "bearer"
        << "s3cr3t-Pw";
    QTest::newRow("cancel while connecting")
        << true << "hang" << QVariantMap()
        << "click connect\nwait-state 3\nexpect-dialog shown\nclick cancel\nwait-state 0 5000\n"
           "expect-dialog hidden\nexpect-state 0 1000\nquit\n"
        // The dialog hides on the cancel's success, the host's "state 0" follows it through the
        // notification service: either may be printed first (the script waits for state 0).
        << QStringList { "> click connect", "state 3", "> click cancel", "dialog hidden", "threads 0",
               "exit 0" }
        << QStringList { "state 1", "state 5", "FAIL" } << QVariantMap { { "apn", "internet" } }
        << QStringList() << "/" << QString();
    // What ModemManager 1.20 answers for +CME ERROR: 133; its text never reaches the window.
    QTest::newRow("connect refused by the network")
        << true << "fail"
        << QVariantMap { { "delay", 200 },
               { "error_name",
                   "org.freedesktop.ModemManager1.Error.MobileEquipment.ServiceOptionNotSubscribed" },
               { "error_message", "Requested service option not subscribed" } }
        << "setting REDIAL enable 0\nclick connect\nwait-state 5\n"
           "expect-text \"The network refused the access point name (APN). Check the APN of the profile.\"\n"
           "quit\n"
        // The failure's words and the state 5 line may come in either order.
        << QStringList { "> click connect", "state 3", "dialog-text The network refused the access",
               "exit 0" }
        << QStringList { "state 1", "FAIL", "dialog-text Requested" } << QVariantMap { { "apn", "internet" } }
        << QStringList() << QString() << QString();
    QTest::newRow("no modem on the bus")
        << false << "succeed" << QVariantMap()
        << "click connect\nexpect-text \"No device found. Insert the modem and try again.\"\n"
           "expect-state 0\nquit\n"
        << QStringList { "> click connect", "dialog-text No device found.", "exit 0" }
        << QStringList { "state 1", "state 3", "FAIL" } << QVariantMap() << QStringList() << QString()
        << QString();
}

void TestMmFrame::session()
{
    QFETCH(bool, modem);
    QFETCH(QString, outcome);
    QFETCH(QVariantMap, options);
    QFETCH(QString, script);
    QFETCH(QStringList, sequence);
    QFETCH(QStringList, never);
    QFETCH(QVariantMap, connectProperties);
    QFETCH(QStringList, absentProperties);
    QFETCH(QString, disconnect);
    QFETCH(QString, secret);

    if (modem)
        QVERIFY(m_fake.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    QCOMPARE(m_fake.mock(QStringLiteral("SetConnectBehaviour"), { outcome, options }).type(),
        QDBusMessage::ReplyMessage);
    const Run run = runFrame(script);
    QVERIFY2(run.finished, qPrintable(tail(run)));
    QVERIFY2(run.exitCode == 0, qPrintable(QString("exit %1\n%2").arg(run.exitCode).arg(tail(run))));

    const QString missing = FrameRun::missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    for (const QString& prefix : qAsConst(never)) {
        for (const QString& line : run.lines)
            QVERIFY2(!line.startsWith(prefix), qPrintable(line + "\n" + tail(run)));
    }

    if (!secret.isEmpty()) {
        QVERIFY2(!run.lines.join('\n').contains(secret), "the password was printed");
        QVERIFY2(!run.errors.contains(secret), "the password was logged");
    }

    const auto connects = m_fake.connectCalls();
    QCOMPARE(connects.size(), connectProperties.isEmpty() ? 0 : 1);
    if (!connects.isEmpty()) {
        QCOMPARE(connects.at(0).first, kModem0);
        for (auto it = connectProperties.cbegin(); it != connectProperties.cend(); ++it)
            QCOMPARE(connects.at(0).second.value(it.key()).toString(), it.value().toString());
        for (const QString& name : qAsConst(absentProperties))
            QVERIFY2(!connects.at(0).second.contains(name), qPrintable(name));
    }
    if (!modem)
        return;

    const auto disconnects = m_fake.disconnectCalls();
    const QStringList bearers = bearersOf(m_fake);
    if (disconnect.isEmpty()) {
        // A refused attempt leaves the daemon's bearer with its error, never connected.
        QVERIFY(disconnects.isEmpty());
        for (const QString& bearer : bearers)
            QVERIFY(!m_fake.property(bearer, kBearerIface, QStringLiteral("Connected")).toBool());
    } else if (disconnect == "/") {
        // The pending Connect was cancelled: the bearer the daemon made for it never connected,
        // and the daemon still waits for the modem, which never answers.
        QCOMPARE(disconnects.size(), 1);
        QCOMPARE(disconnects.at(0), qMakePair(kModem0, QStringLiteral("/")));
        QCOMPARE(bearers.size(), 1);
        QCOMPARE(m_fake.property(bearers.at(0), kBearerIface, QStringLiteral("Connected")).toBool(), false);
        QCOMPARE(m_fake.property(kModem0, kModemIface, QStringLiteral("State")).toInt(), kStateConnecting);
        return;
    } else {
        QCOMPARE(bearers.size(), 1);
        QCOMPARE(disconnects.size(), 1);
        QCOMPARE(disconnects.at(0), qMakePair(kModem0, bearers.at(0)));
        QCOMPARE(m_fake.property(bearers.at(0), kBearerIface, QStringLiteral("Connected")).toBool(), false);
    }
    QCOMPARE(m_fake.property(kModem0, kModemIface, QStringLiteral("State")).toInt(), kStateRegistered);
}

void TestMmFrame::modemKnowsItsNetwork()
{
    // 55 % is three bars; 90 % five.
    QVERIFY(m_fake.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    // The first three lines check the values a new fake modem starts with, the next three those
    // the test sets while the frame runs. The fourth line is the meeting point: it waits for 5/5,
    // which cannot come before the test acts.
    QProcess* frame = startFrame(QStringLiteral("expect-label Frame_labelSignal 3/5\n"
                                                "expect-label Frame_labelOperator \"Fake Net\"\n"
                                                "expect-label Frame_labelTechnology LTE\n"
                                                "expect-label Frame_labelSignal 5/5\n"
                                                "expect-label Frame_labelTechnology UMTS\n"
                                                "expect-label Frame_labelOperator \"Other Net\"\n"
                                                "quit\n"),
        QStringLiteral("modem-knows"));
    QVERIFY(frame && frame->waitForStarted(5000));
    QElapsedTimer timer;
    timer.start();
    // Changing the signal any earlier could overtake the check for 3/5. The echo of the fourth
    // line shows that the first three are done.
    while (!frame->peek(1 << 20).contains("\n> expect-label Frame_labelSignal 5/5\n")
        && frame->state() == QProcess::Running && timer.elapsed() < 15000)
        frame->waitForReadyRead(100);
    QCOMPARE(m_fake.mock(QStringLiteral("SetSignal"), { kModem0, 90u, kAccessUmts }).type(),
        QDBusMessage::ReplyMessage);
    QCOMPARE(m_fake
                 .mock(QStringLiteral("SetProperties"),
                     { kModem0, QStringLiteral("org.freedesktop.ModemManager1.Modem.Modem3gpp"),
                         QVariantMap { { "OperatorName", QStringLiteral("Other Net") } } })
                 .type(),
        QDBusMessage::ReplyMessage);
    const Run run = finish(frame, 20000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    // The plug-ins hear the modem's level, not the frame's default.
    const QString order = missingInOrder(run.lines,
        { "modem signal 3 (55%)", "signal announced 3", "modem signal 5 (90%)", "signal announced 5" });
    QVERIFY2(order.isEmpty(), qPrintable(order));
    // The level goes from 3 straight to 5, so a 4 in between would be a level that the modem never
    // reported.
    QVERIFY2(!run.lines.contains(QStringLiteral("signal announced 4")), qPrintable(tail(run)));
}

void TestMmFrame::simPin_data()
{
    QTest::addColumn<QVariantMap>("overrides"); // of the fake's modem
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sequence"); // line prefixes in this order
    QTest::addColumn<uint>("sendPins"); // SendPin calls the fake must have had
    QTest::addColumn<uint>("lockAfter"); // the fake's UnlockRequired at the end

    // A SIM that waits for its PIN, with the fake's default of three attempts. lastTry is the same
    // SIM with a single attempt left, so one wrong PIN blocks it.
    const QVariantMap locked { { "UnlockRequired", kLockSimPin }, { "State", kStateLocked } };
    QVariantMap lastTry = locked;
    lastTry.insert("PinRetries", 1);
    // clang-format off
    QTest::newRow("right PIN unlocks, then the dial goes") << locked << "expect-label Frame_labelPinAttempts 3\npin 47110815\nexpect-label Frame_labelSim ready\n" "click connect\nwait-state 1\nclick connect\nwait-state 0\nquit\n" << QStringList { "pin dialog shown, 3 attempts left", "> pin ********", "pin sent", "pin accepted", "state 1", "state 0", "exit 0" } << 1u << 1u;
    // 80860808 is not the PIN that simPin() sets, so the attempts go from 3 to 2 and the lock
    // stays on the PIN.
    QTest::newRow("wrong PIN shows the attempts left") << locked << "pin 80860808\nexpect-label Frame_labelPinStatus \"2 attempts left\"\n" "expect-label Frame_labelPinAttempts 2\nquit\n" << QStringList { "pin dialog shown, 3 attempts left", "pin sent", "pin wrong, 2 attempts left", "exit 0" } << 1u << kLockSimPin;
    // The one attempt left is used up: the lock changes from PIN (2) to PUK (4), and the OK button
    // goes away because another PIN would be of no use.
    QTest::newRow("last wrong PIN blocks the SIM") << lastTry << "pin 80860808\nexpect-label Frame_labelPinText PUK\nexpect-button Frame_buttonPinOk hidden\nquit\n" << QStringList { "pin dialog shown, 1 attempts left", "pin sent", "pin blocked, PUK needed", "exit 0" } << 1u << kLockSimPuk;
    QTest::newRow("blocked SIM: the PUK is explained, nothing tried") << QVariantMap { { "UnlockRequired", kLockSimPuk }, { "State", kStateLocked } } << "expect-label Frame_labelPinText \"code that your mobile operator gives you\"\n" "expect-button Frame_buttonPinOk hidden\nexpect-button Frame_buttonPinCancel visible\nquit\n" << QStringList { "pin dialog shown (blocked)", "exit 0" } << 0u << kLockSimPuk;
    // clang-format on
}

void TestMmFrame::simPin()
{
    QFETCH(QVariantMap, overrides);
    QFETCH(QString, script);
    QFETCH(QStringList, sequence);
    QFETCH(uint, sendPins);
    QFETCH(uint, lockAfter);

    QVERIFY(m_fake.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A"), overrides));
    // Eight digits: no counter or time stamp in the written files spells them by chance.
    QCOMPARE(m_fake.mock(QStringLiteral("SetSimPin"), { QStringLiteral("47110815") }).type(),
        QDBusMessage::ReplyMessage);
    QCOMPARE(m_fake.mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("succeed"), QVariantMap() })
                 .type(),
        QDBusMessage::ReplyMessage);
    // Every debug category on: the PIN must not be in any of it.
    const Run run = finish(
        startFrame(script, QString::fromLatin1(QTest::currentDataTag()), { QStringLiteral("--verbose") }),
        20000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString order = missingInOrder(run.lines, sequence);
    QVERIFY2(order.isEmpty(), qPrintable(order));
    // Nor in any file the frame wrote (settings, profiles, statistics, session log).
    QStringList written;
    // Searches only the run's directory. The script file lies beside it, as <tag>.script, and
    // holds the PIN in plain text by necessity, so it must stay outside this search.
    QDirIterator files(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')),
        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        written << files.next();
    // With an empty list the search below would pass without having looked at anything, for
    // instance after a change of the directory names.
    QVERIFY(!written.isEmpty());
    // Both PINs are looked for in every row, as text in the output and as raw bytes in the files.
    for (const char* pin : { "47110815", "80860808" }) {
        QVERIFY2(!run.lines.join('\n').contains(QLatin1String(pin)), "a PIN was printed");
        QVERIFY2(!run.errors.contains(QLatin1String(pin)), "a PIN was logged");
        for (const QString& path : qAsConst(written)) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(pin), qPrintable("a PIN was written to " + path));
        }
    }
    // The count matters because each SendPin with a wrong PIN costs an attempt: one entry by the
    // user must lead to one call, and a blocked SIM to none.
    QCOMPARE(m_fake.mock(QStringLiteral("GetSendPinCount")).arguments().value(0).toUInt(), sendPins);
    QCOMPARE(m_fake.property(kModem0, kModemIface, QStringLiteral("UnlockRequired")).toUInt(), lockAfter);
}

void TestMmFrame::noModemSaysWhy_data()
{
    QTest::addColumn<bool>("daemon"); // the fake ModemManager runs
    QTest::addColumn<bool>("bus"); // the frame reaches a system bus
    QTest::addColumn<QString>("status"); // the status bar's text
    QTest::addColumn<QString>("notice"); // the line above the connection status

    QTest::newRow("no modem plugged in") << true << true << "No device"
                                         << "No modem found. Plug in a modem to connect.";
    QTest::newRow("ModemManager not running")
        << false << true << "ModemManager is not running"
        << "ModemManager is not running, so no modem can be used. Install the modemmanager package if it is "
           "missing (apt install modemmanager) and start it (systemctl start ModemManager); the modem is "
           "found "
           "once it runs.";
    QTest::newRow("no system bus")
        << true << false << "No system bus"
        << "No system bus: the modem service cannot be reached. Log in to a desktop session, or install "
           "and start the system's D-Bus daemon (apt install dbus; systemctl start dbus). To try the program "
           "without a modem: Modem > Use the simulated modem.";
}

// Told at start, before any click; a click still gets the plug-in's own answer.
void TestMmFrame::noModemSaysWhy()
{
    QFETCH(bool, daemon);
    QFETCH(bool, bus);
    QFETCH(QString, status);
    QFETCH(QString, notice);

    if (!daemon)
        m_fake.stopMock();
    // The two-argument arg() replaces both places in one pass, so a percent sign in the status
    // text could not be taken for a placeholder.
    const QString script = QString("expect-label Frame_labelSignal \"%1\"\n"
                                   "expect-label Frame_labelNotice \"%2\"\n"
                                   "click connect\nexpect-text \"No device found. Insert the modem and try "
                                   "again.\"\nquit\n")
                               .arg(status, notice);
    // Nothing creates a socket at this path, so the connection to the bus fails. An empty address
    // makes startFrame() use the fake's bus.
    const QString address = bus ? QString() : "unix:path=" + m_dir.filePath("no-bus-here");
    const Run run
        = finish(startFrame(script, QString::fromLatin1(QTest::currentDataTag()), {}, address), 20000);
    QVERIFY2(run.finished && run.exitCode == 0,
        qPrintable(QString("exit %1\n%2").arg(run.exitCode).arg(tail(run))));
    // The record is kept by the fake daemon and can be read only while it runs.
    if (daemon)
        QVERIFY(m_fake.connectCalls().isEmpty());
}

// The window belongs to the separate frame process; this test needs only an application object
// without a GUI, which is enough for QProcess and QtDBus.
QTEST_GUILESS_MAIN(TestMmFrame)
#include "tst_mmframe.moc"
