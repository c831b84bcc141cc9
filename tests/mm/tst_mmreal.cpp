// The ModemManager backend against the real ModemManager daemon in its test mode, on a private
// bus. The modem is our AT script (tests/fixtures/mm/at_modem.py) behind a unix socket that the
// daemon takes as a virtual serial port. Skips when the daemon or its test mode is not there.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include "FakeModemManager.h"
#include "SdkBackend.h"
#include "SdkEventLog.h"
#include "UtpsSdk.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kManager = QStringLiteral("/org/freedesktop/ModemManager1");
const QString kModemIface = QStringLiteral("org.freedesktop.ModemManager1.Modem");
// Name under which initTestCase() registers the test's own bus connection; call() looks it up
// again by this name, so both must use the same one.
const QString kControl = QStringLiteral("mmreal-control");
const QString kImsi = QStringLiteral("001019876543210");
const QString kModel = QStringLiteral("RX-7 LTE");
const QString kApn = QStringLiteral("real.apn.example");
const QString kProfileName = QStringLiteral("Real Daemon");
// These two are values of ModemManager's MMModemState. They rise as the modem comes up, so "at
// least disabled" means that initialising (1) and any SIM lock (2) are behind it.
const uint kStateDisabled = 3;
const uint kStateRegistered = 8;

using SdkEventLog::copyText;
using SdkEventLog::recordEvent;
using SdkEventLog::states;

QString daemonPath()
{
    // The daemon usually sits in an sbin directory that a user's PATH leaves out. A search with a
    // directory list looks only there, so PATH is tried separately when that finds nothing.
    const QString found = QStandardPaths::findExecutable(
        QStringLiteral("ModemManager"), { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin") });
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("ModemManager")) : found;
}

QString imsi()
{
    char buffer[UTPS_IMSI_BUFFER_SIZE] = {};
    // A failed call gives an empty string, which never equals kImsi, so a polling comparison
    // simply tries again.
    return UTPS_DevSrv_GetImsiInfo(buffer) == 0 ? QString::fromLatin1(buffer) : QString();
}

} // namespace

// The slots run in declaration order against one daemon and one modem, so the modem's state
// carries over from test to test. m_dir is declared first and thus destroyed last, after the
// processes whose socket and logs lie in it.
class TestMmReal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void modemIdentity();
    void readyOnceRegistered();
    void connectAndDisconnect();

private:
    QDBusMessage call(const QString& path, const QString& iface, const QString& method,
        const QList<QVariant>& args = {}, int timeout = 10000);
    uint modemState();
    QString atLog() const;

    QTemporaryDir m_dir;
    // Only the private bus of the fake is used here; its mock is not started, since the real
    // daemon takes the service name.
    FakeModemManager m_bus;
    QProcess m_modem;
    QProcess m_daemon;
    QString m_modemPath;
};

QDBusMessage TestMmReal::call(const QString& path, const QString& iface, const QString& method,
    const QList<QVariant>& args, int timeout)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, iface, method);
    message.setArguments(args);
    // Blocks without running the event loop. A failure or timeout comes back as an error message
    // rather than a reply, so callers check type() before reading arguments.
    return QDBusConnection(kControl).call(message, QDBus::Block, timeout);
}

uint TestMmReal::modemState()
{
    const QDBusMessage reply = call(m_modemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), { kModemIface, QStringLiteral("State") });
    // 0 is "unknown" in ModemManager's states and lies below both constants, so a failed query
    // reads as "not there yet" and the polling goes on.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return uint(reply.arguments().constFirst().value<QDBusVariant>().variant().toInt());
}

QString TestMmReal::atLog() const
{
    QFile file(m_dir.filePath(QStringLiteral("at.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the machine may lack (tools, a daemon with a usable test mode) skips the suite; what the
// test itself provides (directory, bus, AT script) fails it. The order is fixed: bus, environment
// and backend choice, AT script, daemon, profile, and only then the first SDK calls.
void TestMmReal::initTestCase()
{
    const QString daemon = daemonPath();
    if (daemon.isEmpty())
        QSKIP("ModemManager is not installed");
    if (!QFileInfo(QStringLiteral("/usr/bin/dbus-daemon")).isExecutable())
        QSKIP("dbus-daemon is not installed");
    if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        QSKIP("python3 is not installed");
    QVERIFY(m_dir.isValid());
    QVERIFY(m_bus.startBus());

    // Read by the backend at its first call, which comes after this.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8());
    // Keeps the backend's user data inside the temporary directory, away from the data of whoever
    // runs the test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    // Has to come before the first SDK call, which fixes the backend for the rest of the process.
    QVERIFY(SdkBackend::select(QStringLiteral("modemmanager")));

    const QString socket = m_dir.filePath(QStringLiteral("modem.sock"));
    // The script's errors go straight to the test's own error output, while its standard output
    // stays readable here for the line awaited below.
    m_modem.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_modem.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(DIALUP_FIXTURE_DIR "/mm/at_modem.py"), QStringLiteral("--name"), socket,
            QStringLiteral("--imsi"), kImsi, QStringLiteral("--model"), kModel, QStringLiteral("--log"),
            m_dir.filePath(QStringLiteral("at.log")) });
    QVERIFY(m_modem.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    // The script reports its socket path as its first line. If it exits early or stays silent for
    // 5 s the loop ends, readLine() gives nothing and the comparison fails.
    while (!m_modem.canReadLine() && timer.elapsed() < 5000 && m_modem.state() == QProcess::Running)
        m_modem.waitForReadyRead(100);
    QCOMPARE(QString::fromUtf8(m_modem.readLine()).trimmed(), socket);

    // The daemon's test mode serves the session bus; here that is the same private bus.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_bus.address());
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // Both output channels land in this file, from which cleanup() prints the end after a failed
    // test.
    m_daemon.setStandardOutputFile(m_dir.filePath(QStringLiteral("daemon.log")));
    // With no udev and no automatic scan the daemon looks for no hardware of the machine; its port
    // comes from SetProfile below. --test-enable provides the interface which that call needs.
    m_daemon.start(daemon,
        { QStringLiteral("--test-session"), QStringLiteral("--test-enable"), QStringLiteral("--test-no-udev"),
            QStringLiteral("--test-no-suspend-resume"), QStringLiteral("--no-auto-scan"),
            QStringLiteral("--log-level=DEBUG") });
    if (!m_daemon.waitForStarted())
        QSKIP("ModemManager does not start");

    QDBusConnection control = QDBusConnection::connectToBus(m_bus.address(), kControl);
    QVERIFY(control.isConnected());
    timer.restart();
    // qWait() runs the event loop, so an exit of the daemon is noticed and ends the wait before
    // the 10 s are over.
    while (!control.interface()->isServiceRegistered(kService) && timer.elapsed() < 10000
        && m_daemon.state() == QProcess::Running)
        QTest::qWait(50);
    if (!control.interface()->isServiceRegistered(kService))
        QSKIP("ModemManager did not come up in its test mode on the private bus");

    const QDBusMessage profile
        = call(kManager, QStringLiteral("org.freedesktop.ModemManager1.Test"), QStringLiteral("SetProfile"),
            { QStringLiteral("mmreal"), QStringLiteral("generic"), QStringList { socket } });
    if (profile.type() != QDBusMessage::ReplyMessage)
        QSKIP(qPrintable(
            QStringLiteral("ModemManager has no usable test interface: ") + profile.errorMessage()));

    // Whether the daemon made a modem of it is asked of the daemon itself, not of our backend,
    // so that a backend fault fails the tests instead of skipping them.
    timer.restart();
    while (m_modemPath.isEmpty() && timer.elapsed() < 15000) {
        const QDBusMessage list = call(kManager, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
            QStringLiteral("GetManagedObjects"));
        if (list.type() == QDBusMessage::ReplyMessage && !list.arguments().isEmpty()) {
            const QDBusArgument arg = list.arguments().constFirst().value<QDBusArgument>();
            arg.beginMap();
            while (!arg.atEnd()) {
                QDBusObjectPath path;
                arg.beginMapEntry();
                // Only the key of each entry is read. Closing the entry passes over its map of
                // interfaces, so that type needs no registration.
                arg >> path;
                arg.endMapEntry();
                // The prefix leaves out other objects in the reply, such as SIMs.
                if (path.path().startsWith(kManager + QStringLiteral("/Modem/")))
                    m_modemPath = path.path();
            }
            arg.endMap();
        }
        if (m_modemPath.isEmpty())
            QTest::qWait(100);
    }
    if (m_modemPath.isEmpty())
        QSKIP("ModemManager made no modem of the AT script in time");
    // The object can appear on the bus while the modem is still initialising.
    QTRY_VERIFY_WITH_TIMEOUT(modemState() >= kStateDisabled, 10000);

    QCOMPARE(UTPS_NetConnectSrv_RegisterNetConnectEvent(recordEvent), 0);
    QCOMPARE(SdkBackend::current(), QStringLiteral("modemmanager"));
}

void TestMmReal::cleanupTestCase()
{
    UTPS_NetConnectSrv_UnRegisterNetConnectEvent(recordEvent);
    // The daemon goes first, while its serial port still has a script behind it, and the bus last.
    // A process that never started is already NotRunning and is passed over.
    for (QProcess* process : { &m_daemon, &m_modem }) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }
    m_bus.stop();
}

void TestMmReal::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    QFile log(m_dir.filePath(QStringLiteral("daemon.log")));
    if (log.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = log.readAll().split('\n');
        // Starts at 0 for a short log. The newline at the end of the log yields an empty last
        // piece: 100 lines split into 101 pieces, so the loop runs from 41 to 100 and prints 59
        // lines and a blank.
        for (int i = std::max(0, lines.size() - 60); i < lines.size(); ++i)
            qWarning("daemon: %s", lines.at(i).constData());
    }
    qWarning("AT commands: %s", qPrintable(atLog().replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

void TestMmReal::modemIdentity()
{
    // The values travel from the AT replies through the daemon's SIM and modem objects.
    QTRY_COMPARE_WITH_TIMEOUT(imsi(), kImsi, 10000);
    char name[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE] = {};
    QCOMPARE(UTPS_DevSrv_GetCustomizeName(name), 0);
    QCOMPARE(QString::fromLatin1(name), kModel);
}

void TestMmReal::readyOnceRegistered()
{
    // The daemon leaves a new modem disabled; the backend brings the modem it finds up, so
    // it registers and becomes ready without anyone else enabling it.
    QTRY_COMPARE_WITH_TIMEOUT(modemState(), kStateRegistered, 20000);
    // The daemon signals the state before the registration, and its answer above may come in
    // between; a modem still coming up is ready too (a Connect waits for it). So the service is
    // waited for.
    int status = -1;
    QTRY_VERIFY_WITH_TIMEOUT(UTPS_NetSrv_GetSrvStatus(&status) == 0 && status != 0, 5000);
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0);
}

void TestMmReal::connectAndDisconnect()
{
    // Waits for readiness itself, so this test does not rely on readyOnceRegistered() having run.
    QTRY_COMPARE_WITH_TIMEOUT(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0, 10000);
    // Drops events from before the dial, as the comparison below wants exactly the three states of
    // this one.
    SdkEventLog::clearEvents();
    _UTPS_ST_DIALUPPROFILE record;
    std::memset(&record, 0, sizeof(record));
    copyText(record.szProfileName, kProfileName);
    copyText(record.szDialNumber, QStringLiteral("*99#"));
    copyText(record.szAPN, kApn);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, record), 0);
    QTRY_COMPARE_WITH_TIMEOUT(states(),
        (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_SUCCESS, CONNECT_STATE_CONNECTED }),
        20000);
    // The daemon set up the context with our APN and dialled it.
    const QString commands = atLog();
    // The context number is the daemon's choice, so it is captured, and the dots of the APN are
    // escaped to match literally. With AT+CGDCONT=1,"IP","real.apn.example" the capture is 1 and
    // the dial must read ATD*99***1#, not the profile's *99#.
    const QRegularExpressionMatch context = QRegularExpression(
        QStringLiteral("AT\\+CGDCONT=(\\d+),\"IP\",\"%1\"").arg(QRegularExpression::escape(kApn)))
                                                .match(commands);
    QVERIFY2(context.hasMatch(), qPrintable(commands));
    QVERIFY2(
        commands.contains(QStringLiteral("ATD*99***%1#").arg(context.captured(1))), qPrintable(commands));

    _UTPS_ST_CONNECTSTATUS* list = nullptr;
    // Starts at a value no list can have, so a call that left it untouched would fail the check.
    int count = -1;
    QCOMPARE(UTPS_NetConnectSrv_GetConnectionStatus(&list, &count), 0);
    QCOMPARE(count, 1);
    QCOMPARE(QString::fromUtf16(list[0].szName), kProfileName);
    QCOMPARE(list[0].enState, int(CONNECT_STATE_CONNECTED));
    // The list comes from the SDK and goes back through its own release call; the entries must not
    // be read after this.
    QCOMPARE(UTPS_NetConnectSrv_ReleaseConnectionStatus(list), 0);

    SdkEventLog::clearEvents();
    QCOMPARE(UTPS_NetConnectSrv_Disconnect(
                 reinterpret_cast<const UTPS_WCHAR*>(kProfileName.utf16()), CONNECT_TYPE_DIALUP),
        0);
    QTRY_COMPARE_WITH_TIMEOUT(
        states(), (QVector<int> { CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECTED }), 20000);
    // Hanging up ends the data connection but leaves the modem enabled and on the network, so the
    // state returns to registered, not disabled.
    QTRY_COMPARE_WITH_TIMEOUT(modemState(), kStateRegistered, 10000);
    QCOMPARE(UTPS_NetConnectSrv_GetConnectionStatus(&list, &count), 0);
    QCOMPARE(count, 0);
    QCOMPARE(UTPS_NetConnectSrv_ReleaseConnectionStatus(list), 0);
}

QTEST_GUILESS_MAIN(TestMmReal)
#include "tst_mmreal.moc"
