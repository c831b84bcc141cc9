// The demo frame with the whole plug-in on the NetworkManager backend: dialup-frame runs as a
// separate process against our fake NetworkManager and ModemManager on a private bus, and what
// it prints and what the fake was asked are checked. Also which backend --modem auto picks.

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeModemManager.h"
#include "FakeNetworkManager.h"
#include "FrameRun.h"

namespace {

// Object path of the modem the fake ModemManager exports for addModem("0"). The tests hand the
// same path to addModemDevice as the device's Udi, so both fakes describe one modem; a different
// id in either call would break that link.
const QString kMmModem = QStringLiteral("/org/freedesktop/ModemManager1/Modem/0");

using FrameRun::missingInOrder;
using FrameRun::Run;
using FrameRun::tail;

} // namespace

// The tests share one private bus and two fakes that stay up from test to test. Each test
// therefore brings the daemons into the state it needs before it runs the frame, and cleanup()
// takes the modems out again. The frame is a child process, so it is judged by its printed lines,
// its exit code and the D-Bus calls the fakes recorded.
class TestNmFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void session_data();
    void session();
    void autoPicksTheRunningDaemon_data();
    void autoPicksTheRunningDaemon();
    void modemManagerThroughTheUdi();
    void connectWaitsForTheModem();
    void deniedRegistrationIsTold();
    void meteredFromTheProfile_data();
    void meteredFromTheProfile();

private:
    // Blocks until the frame has ended or 30 seconds are over, so the fakes must be fully set up
    // before the call. A test that has to change them while the frame runs uses FrameRun::start
    // and finish instead, as connectWaitsForTheModem() does.
    Run runFrame(const QString& modem, const QString& script, const QStringList& extra = {});

    FakeModemManager m_mm;
    FakeNetworkManager m_nm;
    // Holds the script, config and data of the rows, each under a name made from its tag.
    QTemporaryDir m_dir;
};

void TestNmFrame::initTestCase()
{
    const QString missing = FakeModemManager::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_dir.isValid());
    // Starts the bus alone. The daemons are left to the tests, because some rows check what the
    // frame does when one or both are absent.
    QVERIFY(m_mm.startBus());
}

void TestNmFrame::cleanupTestCase()
{
    // NetworkManager goes first: it was started on the bus that m_mm runs.
    m_nm.stop();
    m_mm.stop();
}

// Runs after each data row, also a failed one. The fakes outlive the row, so a modem left behind
// would still be there for the next one. The checks are needed because a row may have stopped
// either fake. Recorded calls are cleared by the tests that count them.
void TestNmFrame::cleanup()
{
    if (m_nm.isRunning())
        m_nm.mock(QStringLiteral("RemoveAllDevices"));
    if (m_mm.isMockRunning())
        m_mm.mock(QStringLiteral("RemoveAllModems"));
}

Run TestNmFrame::runFrame(const QString& modem, const QString& script, const QStringList& extra)
{
    Run run;
    // The row's tag keeps its files apart: "dial and hang up" gives dial-and-hang-up.script,
    // dial-and-hang-up/config and dial-and-hang-up/data. The stats check of that row, DialCountS
    // 1, needs such a fresh data directory. A new row must not reuse the tag of a row in another
    // test, or it would inherit that row's settings. Tests without rows have no tag and share one
    // config and data directory.
    const QString base = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    QFile file(base + ".script");
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return run;
    // Closing flushes the script to disk before the other process opens it.
    file.close();

    // The option alone must choose the backend.
    return FrameRun::run(
        QStringList { QStringLiteral("--modem"), modem, QStringLiteral("--config-dir"), base + "/config",
            QStringLiteral("--data-dir"), base + "/data", QStringLiteral("--script"), file.fileName() }
            + extra,
        { { QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_mm.address() },
            { QStringLiteral("DIALUP_MODEM"), QString() } },
        30000);
}

// One row is one run of the frame. The options go to the fake NetworkManager together with the
// outcome, but session() also reads some itself: mm_error and mm_message become the failure of
// ModemManager's bearer, and dial_timeout becomes the frame's --dial-timeout. With daemon false,
// outcome and options set nothing up.
void TestNmFrame::session_data()
{
    QTest::addColumn<bool>("daemon"); // the fake NetworkManager runs
    QTest::addColumn<QString>("outcome"); // of the fake's activation
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sequence"); // line prefixes, in this order
    QTest::addColumn<QStringList>("never");
    // Counted after the frame has exited. It is 1 where the frame itself has to end an activation
    // the daemon accepted, and 0 where the activation failed by itself, was left unanswered, or
    // was still open when the frame quit.
    QTest::addColumn<int>("deactivations"); // DeactivateConnection calls the fake got

    // The same button dials and hangs up: the second click comes in state 1 and leads to state 0,
    // which costs the one deactivation. State 5 must not show up on the way.
    QTest::newRow("dial and hang up")
        << true << "succeed" << QVariantMap { { "delay", 50 } }
        << "click connect\nwait-state 1\nclick connect\nwait-state 0\n"
           "expect-file stats DialCountS 1\nquit\n"
        << QStringList { "started", "> click connect", "state 3", "state 1", "> click connect", "state 0",
               "> expect-file stats DialCountS 1", "threads 0", "exit 0" }
        << QStringList { "state 5", "FAIL" } << 1;
    // The fake's "hang" leaves the activation pending, so state 0 can come from the cancel alone.
    // The daemon must be told, hence one deactivation, and a cancelled dial must not be reported
    // as state 5.
    QTest::newRow("cancel while activating")
        << true << "hang" << QVariantMap { { "delay", 50 } }
        << "click connect\nwait-state 3\nexpect-dialog shown\nclick cancel\nwait-state 0 5000\n"
           "expect-dialog hidden\nquit\n"
        // The dialog may hide just before or after state 0 is printed; expect-dialog checks it.
        << QStringList { "> click connect", "state 3", "> click cancel", "state 0", "> expect-dialog hidden",
               "exit 0" }
        << QStringList { "state 1", "state 5", "FAIL" } << 1;
    // The modem refuses the context (+CME ERROR: 133): NetworkManager 1.42 fails the device
    // with reason 1, ModemManager's bearer has the error.
    QTest::newRow("wrong APN") << true << "modem"
                               << QVariantMap { { "mm_error",
                                                    "org.freedesktop.ModemManager1.Error.MobileEquipment."
                                                    "ServiceOptionNotSubscribed" },
                                      { "mm_message", "Requested service option not subscribed" } }
                               << "setting REDIAL enable 0\nclick connect\nwait-state 5\n"
                                  "expect-text \"The network refused the access point name (APN). Check the "
                                  "APN of the profile.\"\nquit\n"
                               // expect-text fails the script (FAIL) unless the dialog says it.
                               << QStringList { "> click connect", "state 3", "state 5",
                                      "> expect-text \"The network refused the access point name (APN).",
                                      "exit 0" }
                               << QStringList { "state 1", "FAIL", "dialog-text Requested" } << 0;
    // NetworkManager does not answer the activation: the cancel is idle at once, the next
    // Connect waits for the daemon to finish with the first.
    QTest::newRow("cancel with the activation unanswered")
        << true << "succeed" << QVariantMap { { "activate_hang", true } }
        << "click connect\nwait-state 3\nclick cancel\nwait-state 0 1000\nexpect-dialog hidden\nclick "
           "connect\n"
           "expect-text \"Waiting for the modem to finish the last dial\u2026\"\nquit\n"
        << QStringList { "> click connect", "state 3", "> click cancel", "state 0", "> click connect",
               "dialog-text Waiting for the modem to finish the last dial", "exit 0" }
        << QStringList { "state 1", "FAIL", "dialog-text Did not receive" } << 0;
    // The frame gives up after 2 seconds; the 15 seconds in the script are slack for a slow
    // machine. The activation is still pending then, so giving up has to deactivate it. REDIAL is
    // off because a redial would be a second activation, and session() accepts exactly one.
    QTest::newRow("dial not answered in time")
        << true << "hang" << QVariantMap { { "delay", 50 }, { "dial_timeout", 2 } }
        << "setting REDIAL enable 0\nclick connect\nwait-state 5 15000\nexpect-text \"The modem did not "
           "answer.\"\n"
           "quit\n"
        << QStringList { "> click connect", "state 3", "dialog-text The modem did not answer.", "exit 0" }
        << QStringList { "state 1", "FAIL" } << 1;
    // The daemon never answers the cancel: the plug-in's cancel worker is still waiting for it
    // when the frame exits, which must not crash.
    QTest::newRow("quit while the cancel is unanswered")
        << true << "hang" << QVariantMap { { "delay", 50 }, { "deactivate_hang", true } }
        << "click connect\nwait-state 3\nexpect-text \"Connecting to the network\"\nclick cancel\nquit\n"
        << QStringList { "> click connect", "state 3", "> click cancel", "exit 0" }
        << QStringList { "state 1", "state 5", "FAIL" } << 1;
    // Unlike the cancel rows, nothing asks for the dial to end here: the frame exits with the
    // activation pending and is expected to send no deactivation.
    QTest::newRow("quit while activating")
        << true << "hang" << QVariantMap { { "delay", 50 } } << "click connect\nwait-state 3\nquit\n"
        << QStringList { "> click connect", "state 3", "exit 0" } << QStringList { "state 1", "FAIL" } << 0;
    // Said at start, in the status bar and above the connection status, before any click.
    QTest::newRow("NetworkManager not running")
        << false << "succeed" << QVariantMap()
        << "expect-label Frame_labelSignal \"NetworkManager is not running\"\n"
           "expect-label Frame_labelNotice \"NetworkManager is not running, so no modem can be used. Install "
           "the network-manager and modemmanager packages if they are missing, and start it (systemctl start "
           "NetworkManager); the modem is found once it runs.\"\n"
           "click connect\nexpect-text \"No device found. Insert the modem and try again.\"\nexpect-state "
           "0\nquit\n"
        << QStringList { "> expect-label Frame_labelSignal", "> click connect",
               "dialog-text No device found.", "exit 0" }
        << QStringList { "state 1", "state 3", "FAIL" } << 0;
}

// Sets up the fakes from the row, lets the frame play the script to its end, then checks the
// output and what the fake NetworkManager was asked. The calls are read last, when the frame has
// exited and can add no more.
void TestNmFrame::session()
{
    QFETCH(bool, daemon);
    QFETCH(QString, outcome);
    QFETCH(QVariantMap, options);
    QFETCH(QString, script);
    QFETCH(QStringList, sequence);
    QFETCH(QStringList, never);
    QFETCH(int, deactivations);

    if (!m_mm.isMockRunning())
        QVERIFY(m_mm.startMock());
    QVERIFY(m_mm.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    QString device;
    if (daemon) {
        if (!m_nm.isRunning())
            QVERIFY(m_nm.start(m_mm.address()));
        // The fake is kept from row to row, so without this the calls of an earlier row could be
        // counted in this one.
        m_nm.mock(QStringLiteral("ClearCalls"));
        device = m_nm.addModemDevice(QStringLiteral("0"), kMmModem);
        // The reply type is compared because a call the fake rejects comes back as an error
        // message, and the row would then run with the behaviour of the row before.
        QCOMPARE(m_nm.mock(QStringLiteral("SetConnectBehaviour"), { outcome, options }).type(),
            QDBusMessage::ReplyMessage);
        // Empty when the row has no mm_error, which selects "succeed". The behaviour is set in
        // each row with a daemon, not just in "wrong APN"; otherwise that row's "fail" would stay
        // in force for the rows after it.
        const QString mmError = options.value("mm_error").toString();
        QCOMPARE(m_mm.mock(QStringLiteral("SetConnectBehaviour"),
                         { mmError.isEmpty() ? QStringLiteral("succeed") : QStringLiteral("fail"),
                             QVariantMap { { "delay", 50 }, { "error_name", mmError },
                                 { "error_message", options.value("mm_message").toString() } } })
                     .type(),
            QDBusMessage::ReplyMessage);
    } else {
        // ModemManager and its modem stay on the bus. The row so shows that the networkmanager
        // backend reports no device without its daemon, even though a modem is there to be found.
        m_nm.stop();
    }

    const QStringList extra = options.contains("dial_timeout")
        ? QStringList { QStringLiteral("--dial-timeout"), options.value("dial_timeout").toString() }
        : QStringList();
    const Run run = runFrame(QStringLiteral("networkmanager"), script, extra);
    QVERIFY2(run.finished, qPrintable(tail(run)));
    QVERIFY2(run.exitCode == 0, qPrintable(QString("exit %1\n%2").arg(run.exitCode).arg(tail(run))));
    // Other lines may stand between the expected ones; what counts is that each prefix turns up
    // after the one before it. Lines that must not appear at all are looked for separately below,
    // in the whole output.
    const QString missing = missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    for (const QString& prefix : qAsConst(never)) {
        for (const QString& line : run.lines)
            QVERIFY2(!line.startsWith(prefix), qPrintable(line + "\n" + tail(run)));
    }
    if (!daemon)
        return;

    const QList<NmActivateCall> calls = m_nm.activateCalls();
    // Exactly one: none would mean the click did not reach the daemon, two that the frame dialled
    // again by itself. The device must be the one added above. No profile file is written here, so
    // "internet" is the APN used with a fresh config directory.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).device, device);
    QCOMPARE(calls.at(0).connection.value("gsm").value("apn").toString(), QStringLiteral("internet"));
    QCOMPARE(m_nm.deactivateCalls().size(), deactivations);
}

void TestNmFrame::autoPicksTheRunningDaemon_data()
{
    QTest::addColumn<bool>("networkManager");
    QTest::addColumn<bool>("modemDevice"); // NetworkManager manages a modem
    QTest::addColumn<bool>("modemManager");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("script");

    // The backend is chosen in the background, so the script has to wait for the SIM label, up to
    // 15 seconds, instead of expecting it at once.
    const QString ready = QStringLiteral("wait-label Frame_labelSim 15000 ready\nquit\n");
    QTest::newRow("NetworkManager with a modem")
        << true << true << true << "modem auto: networkmanager" << ready;
    // NetworkManager runs but has just the wifi device that the test adds, so its presence alone
    // must not win: the modem is reachable through ModemManager.
    QTest::newRow("NetworkManager without a modem")
        << true << false << true << "modem auto: modemmanager" << ready;
    QTest::newRow("ModemManager alone") << false << false << true << "modem auto: modemmanager" << ready;
    // Never the simulated modem: the window says what is missing, and no dial leaves.
    QTest::newRow("no daemon") << false << false << false << "modem auto: no modem daemon runs"
                               << "wait-label Frame_labelSignal 15000 No modem service\n"
                                  "expect-label Frame_labelNotice Neither NetworkManager nor ModemManager\n"
                                  "click connect\nexpect-text \"No device found.\"\nquit\n";
}

void TestNmFrame::autoPicksTheRunningDaemon()
{
    QFETCH(bool, networkManager);
    QFETCH(bool, modemDevice);
    QFETCH(bool, modemManager);
    QFETCH(QString, line);
    QFETCH(QString, script);

    // The fakes may be up or down from the previous row, so each is either started or stopped to
    // match the flags. stopMock() leaves the bus running, which the later tests rely on: they call
    // startMock() without starting a bus.
    if (modemManager && !m_mm.isMockRunning())
        QVERIFY(m_mm.startMock());
    if (!modemManager)
        m_mm.stopMock();
    if (networkManager && !m_nm.isRunning())
        QVERIFY(m_nm.start(m_mm.address()));
    if (!networkManager)
        m_nm.stop();
    if (modemManager)
        QVERIFY(m_mm.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    if (networkManager) {
        // Added in both NetworkManager rows, so that the choice has to depend on the kind of
        // device and not on there being one.
        m_nm.mock(QStringLiteral("AddOtherDevice"), { QStringLiteral("5"), QStringLiteral("wifi") });
        if (modemDevice)
            QVERIFY(!m_nm.addModemDevice(QStringLiteral("0"), kMmModem).isEmpty());
    }

    const Run run = runFrame(QStringLiteral("auto"), script);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    // Looked for in the background: the window does not wait for it, so the line may come
    // before or after "started".
    QVERIFY2(FrameRun::findLine(run.lines, "started") >= 0, qPrintable(tail(run)));
    const QString missing = missingInOrder(run.lines, { line, "exit 0" });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    for (const QString& l : run.lines) {
        // "state 3" would mean a dial has started. The check matters for the "no daemon" row, the
        // one whose script clicks connect.
        QVERIFY2(!l.startsWith("FAIL") && !l.startsWith("state 3"), qPrintable(l + "\n" + tail(run)));
        QVERIFY2(!l.contains("SimNet"), qPrintable(l));
    }
}

void TestNmFrame::modemManagerThroughTheUdi()
{
    // NetworkManager does not tell signal, operator or the SIM's tries: the device's Udi leads
    // to ModemManager, which does, and which takes the PIN.
    if (!m_mm.isMockRunning())
        QVERIFY(m_mm.startMock());
    if (!m_nm.isRunning())
        QVERIFY(m_nm.start(m_mm.address()));
    m_mm.mock(QStringLiteral("ClearCalls"));
    // A modem locked by its SIM PIN: in ModemManager's enums UnlockRequired 2 is the SIM PIN and
    // State 2 is locked. The number types matter, as they become D-Bus types: UnlockRequired is
    // unsigned, State is signed.
    QVERIFY(m_mm.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A"),
        { { "UnlockRequired", 2u }, { "State", 2 }, { "OperatorName", QStringLiteral("Udi Net") } }));
    QVERIFY(!m_nm.addModemDevice(QStringLiteral("0"), kMmModem).isEmpty());

    const Run run = runFrame(QStringLiteral("networkmanager"),
        QStringLiteral(
            "expect-label Frame_labelOperator \"Udi Net\"\nexpect-label Frame_labelTechnology LTE\n"
            "expect-label Frame_labelSignal 3/5\npin 4711\nexpect-label Frame_labelSim ready\nquit\n"));
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString missing = missingInOrder(run.lines,
        { "modem signal 3 (55%)", "pin dialog shown, 3 attempts left", "pin sent", "pin accepted",
            "exit 0" });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // The frame echoes script commands as "> ..." lines, so this covers the echo of "pin 4711" as
    // well as its own messages.
    QVERIFY2(!run.lines.join('\n').contains(QLatin1String("4711")), "the PIN was printed");
    // Exactly one, because a SIM allows few tries and a repeated PIN could use them up. The
    // property read next shows that the modem itself was unlocked: 1 means no lock.
    QCOMPARE(m_mm.mock(QStringLiteral("GetSendPinCount")).arguments().value(0).toUInt(), 1u);
    QCOMPARE(m_mm.property(kMmModem, QStringLiteral("org.freedesktop.ModemManager1.Modem"),
                     QStringLiteral("UnlockRequired"))
                 .toUInt(),
        1u);
}

void TestNmFrame::connectWaitsForTheModem()
{
    // Right after start ModemManager is still registering the modem and NetworkManager holds
    // the device unavailable: a Connect waits for them instead of being refused.
    if (!m_mm.isMockRunning())
        QVERIFY(m_mm.startMock());
    if (!m_nm.isRunning())
        QVERIFY(m_nm.start(m_mm.address()));
    m_nm.mock(QStringLiteral("ClearCalls"));
    // State 7 and RegistrationState 2 both say the modem is searching for a network. The device
    // added next has NetworkManager's state 20, unavailable.
    QVERIFY(m_mm.addModem(
        QStringLiteral("0"), QStringLiteral("IMEI-A"), { { "State", 7 }, { "RegistrationState", 2u } }));
    const QString device = m_nm.addModemDevice(QStringLiteral("0"), kMmModem, { { "State", 20u } });
    QVERIFY(!device.isEmpty());
    QCOMPARE(m_nm.mock(QStringLiteral("SetConnectBehaviour"),
                     { QStringLiteral("succeed"), QVariantMap { { "delay", 50 } } })
                 .type(),
        QDBusMessage::ReplyMessage);
    // runFrame() would block until the frame exits, but here the modem must become ready while the
    // frame waits. So the script is written and the frame started by hand, with the same options.
    const QString base = m_dir.filePath(QStringLiteral("waits"));
    QFile file(base + ".script");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "click connect\nexpect-text \"Waiting for the modem to be ready\u2026\"\nwait-state 1 15000\nquit\n");
    file.close();
    QProcess* frame
        = FrameRun::start({ QStringLiteral("--modem"), QStringLiteral("networkmanager"),
                              QStringLiteral("--config-dir"), base + "/config", QStringLiteral("--data-dir"),
                              base + "/data", QStringLiteral("--script"), file.fileName() },
            { { QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_mm.address() },
                { QStringLiteral("DIALUP_MODEM"), QString() } },
            this);
    QVERIFY(frame && frame->waitForStarted(5000));
    QElapsedTimer timer;
    timer.start();
    // Waits for the echo of the last wait, which shows that the expect-text before it has passed.
    // The line breaks on both sides make it match a complete line. peek() leaves the output in the
    // buffer, so finish() can still collect all of it. The loop also ends when the frame exits or
    // after 15 seconds.
    while (!frame->peek(1 << 20).contains("\n> wait-state 1 15000\n") && frame->state() == QProcess::Running
        && timer.elapsed() < 15000)
        frame->waitForReadyRead(100);
    // Must be checked before the states change below; afterwards an activation is expected, and
    // one sent too early could no longer be told apart.
    QVERIFY(m_nm.activateCalls().isEmpty());
    // ModemManager registers the modem, then NetworkManager makes the device available.
    QCOMPARE(m_mm.mock(QStringLiteral("SetModemState"), { kMmModem, 8 }).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_mm.mock(QStringLiteral("SetProperties"),
                     { kMmModem, QStringLiteral("org.freedesktop.ModemManager1.Modem.Modem3gpp"),
                         QVariantMap { { "RegistrationState", 1u } } })
                 .type(),
        QDBusMessage::ReplyMessage);
    QCOMPARE(m_nm.mock(QStringLiteral("SetProperties"),
                     { device, QStringLiteral("org.freedesktop.NetworkManager.Device"),
                         QVariantMap { { "State", 30u } } })
                 .type(),
        QDBusMessage::ReplyMessage);
    const Run run = FrameRun::finish(frame, 30000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString order = missingInOrder(run.lines,
        { "> click connect", "dialog-text Waiting for the modem to be ready", "state 1", "exit 0" });
    QVERIFY2(order.isEmpty(), qPrintable(order));
    // The waiting Connect turns into a single activation, although several changes arrive that
    // could each have set it off.
    QCOMPARE(m_nm.activateCalls().size(), 1);
}

// What the real daemons say when the network denies the registration: ModemManager's modem
// enabled with registration "denied", NetworkManager's device disconnected (an activation
// would only fail with "registration timed out"). The Connect is taken and fails with the
// reason, without an activation.
void TestNmFrame::deniedRegistrationIsTold()
{
    if (!m_mm.isMockRunning())
        QVERIFY(m_mm.startMock());
    if (!m_nm.isRunning())
        QVERIFY(m_nm.start(m_mm.address()));
    m_nm.mock(QStringLiteral("ClearCalls"));
    // State 6 is enabled and RegistrationState 3 is denied, so this modem is refused, not still
    // searching as in connectWaitsForTheModem().
    QVERIFY(m_mm.addModem(
        QStringLiteral("0"), QStringLiteral("IMEI-A"), { { "State", 6 }, { "RegistrationState", 3u } }));
    QVERIFY(!m_nm.addModemDevice(QStringLiteral("0"), kMmModem).isEmpty());
    // REDIAL is off so that the failure stays as state 5 with its text. The click waits for the
    // SIM to be shown as ready, so the frame has found the modem by then.
    const Run run = runFrame(QStringLiteral("networkmanager"),
        QStringLiteral("setting REDIAL enable 0\nwait-label Frame_labelSim 15000 ready\nclick connect\n"
                       "wait-state 5 15000\nexpect-text \"The network denied the registration.\"\nquit\n"));
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString order = missingInOrder(run.lines, { "> click connect", "state 3", "state 5", "exit 0" });
    QVERIFY2(order.isEmpty(), qPrintable(order));
    QCOMPARE(FrameRun::findLine(run.lines, QStringLiteral("FAIL")), -1);
    // This shows where the reason came from: with no activation sent, the failure can only stem
    // from the registration state.
    QVERIFY(m_nm.activateCalls().isEmpty());
}


void TestNmFrame::meteredFromTheProfile_data()
{
    // Added at the end of the file text, so it falls into the [profile_Mobile] section. An empty
    // one leaves the key out.
    QTest::addColumn<QString>("line"); // of the profile, beside its fields
    QTest::addColumn<int>("metered"); // connection.metered the daemon gets

    // Without the key the profile counts as metered. The numbers are NetworkManager's: 1 is yes
    // and 2 is no.
    QTest::newRow("a profile file from before the setting") << QString() << 1;
    QTest::newRow("metered") << "metered=true\n" << 1;
    QTest::newRow("not metered") << "metered=false\n" << 2;
}

// From the profile file through the plug-in's dial to the settings the daemon gets, exactly.
void TestNmFrame::meteredFromTheProfile()
{
    QFETCH(QString, line);
    QFETCH(int, metered);
    if (!m_mm.isMockRunning())
        QVERIFY(m_mm.startMock());
    QVERIFY(m_mm.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    if (!m_nm.isRunning())
        QVERIFY(m_nm.start(m_mm.address()));
    m_nm.mock(QStringLiteral("ClearCalls"));
    m_nm.addModemDevice(QStringLiteral("0"), kMmModem);
    // Both fakes are set, since rows of session() leave other behaviours behind, such as "hang",
    // under which state 1 would not be reached.
    m_nm.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", 50 } } });
    m_mm.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", 50 } } });

    // Must be built just as runFrame() builds its base, because that is the config directory the
    // frame gets. For "not metered" both give not-metered/config; if they differed, the frame
    // would not see the profile written here.
    const QString config
        = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + "/config");
    QVERIFY(QDir().mkpath(config));
    QFile profiles(config + "/profiles.ini");
    QVERIFY(profiles.open(QIODevice::WriteOnly));
    QVERIFY(profiles.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    profiles.write(
        ("[store]\ndefault=Mobile\n[profile_Mobile]\nname=Mobile\napn=internet\nnumber=*99#\n" + line)
            .toUtf8());
    // Written out before the frame starts and reads it.
    profiles.close();

    const Run run = runFrame(
        QStringLiteral("networkmanager"), "click connect\nwait-state 1\nclick connect\nwait-state 0\nquit\n");
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QList<NmActivateCall> calls = m_nm.activateCalls();
    QCOMPARE(calls.size(), 1);
    // The name shows that the profile from the file was dialled and not some other default, which
    // could carry the expected metered value by chance.
    QCOMPARE(calls.at(0).connection.value("connection").value("id").toString(), QStringLiteral("Mobile"));
    const QVariant value = calls.at(0).connection.value("connection").value("metered");
    // The type is checked apart from the value because toInt() would also convert an unsigned
    // number or a string, while the daemon's setting is a signed 32-bit integer on D-Bus.
    QCOMPARE(value.userType(), int(QMetaType::Int));
    QCOMPARE(value.toInt(), metered);
}

// No GUI application is needed: the window belongs to the separate frame process.
QTEST_GUILESS_MAIN(TestNmFrame)
#include "tst_nmframe.moc"
