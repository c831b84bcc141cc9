/*
 * Runs a private dbus-daemon and a python-dbusmock process that plays ModemManager on it, and
 * steers that process with blocking D-Bus calls. The address the bus prints ties the parts
 * together: the mock gets it through its environment, the control connection through
 * connectToBus(). So startBus() comes first, then startMock(), which opens the connection that
 * mock(), emitSignal() and property() look up by name. Replies that hold arrays are unpacked by
 * hand from QDBusArgument.
 */
#include "FakeModemManager.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kManager = QStringLiteral("/org/freedesktop/ModemManager1");
// QtDBus keeps connections by name for the whole process, so the calls below reach the one
// startMock() opened without a member for it.
const QString kConnection = QStringLiteral("mm-control");
const QString kPython = QStringLiteral("/usr/bin/python3");

} // namespace

FakeModemManager::~FakeModemManager()
{
    // Ends both processes before their QProcess members are destroyed; QProcess warns when it goes
    // while its program still runs.
    stop();
}

QString FakeModemManager::missingTools()
{
    if (!QFileInfo(QStringLiteral("/usr/bin/dbus-daemon")).isExecutable())
        return QStringLiteral("dbus-daemon is not installed");
    // execute() returns a negative value when Python itself cannot be started, so a missing
    // interpreter ends up here too.
    if (QProcess::execute(kPython, { QStringLiteral("-c"), QStringLiteral("import dbusmock") }) != 0)
        return QStringLiteral("python3-dbusmock is not installed");
    return QString();
}

bool FakeModemManager::startBus()
{
    // With --nofork the daemon stays our direct child, so killing m_bus really ends it.
    // --print-address writes the address to the output read below.
    m_bus.start(QStringLiteral("/usr/bin/dbus-daemon"),
        { QStringLiteral("--config-file=" DIALUP_FIXTURE_DIR "/mm/private-bus.conf"),
            QStringLiteral("--print-address"), QStringLiteral("--nofork") });
    if (!m_bus.waitForStarted())
        return false;
    QElapsedTimer timer;
    timer.start();
    // Waits in steps of 100 ms for a complete line, about 5 s at most. If none comes, readLine()
    // gives nothing and the empty address makes the start fail.
    while (!m_bus.canReadLine() && timer.elapsed() < 5000)
        m_bus.waitForReadyRead(100);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    return !m_address.isEmpty();
}

bool FakeModemManager::startDbusMock(QProcess& process, const QString& address, const QString& templateFile,
    const QString& service, const QString& connection, const QString& parameters)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The fake echoes every call on its output; nobody reads it.
    process.setStandardOutputFile(QProcess::nullDevice());
    // Begins with a copy of our own environment, because setProcessEnvironment() replaces the
    // child's whole environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes the private bus the system bus for the child, so the fake never claims its name on the
    // real one.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    process.setProcessEnvironment(env);
    QStringList args { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
        templateFile };
    if (!parameters.isEmpty())
        args << QStringLiteral("--parameters") << parameters;
    process.start(kPython, args);
    if (!process.waitForStarted())
        return false;
    // Anew each time: the bus may have been replaced since.
    QDBusConnection::disconnectFromBus(connection);
    QDBusConnection control = QDBusConnection::connectToBus(address, connection);
    QElapsedTimer timer;
    timer.start();
    // Started means that the service name is owned on the bus, not just that the process runs. A
    // mock that exits early, say on a broken template, ends the loop before the 10 s are up.
    while (timer.elapsed() < 10000 && process.state() == QProcess::Running) {
        if (control.interface()->isServiceRegistered(service))
            return true;
        // Runs the event loop while waiting, which also lets QProcess notice an exit and update
        // state().
        QTest::qWait(20);
    }
    return false;
}

QStringList FakeModemManager::paths(const QVariant& value)
{
    QStringList list;
    // QtDBus leaves an array of object paths undecoded, so the elements are read one after the
    // other between beginArray() and endArray().
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusObjectPath path;
        arg >> path;
        list << path.path();
    }
    arg.endArray();
    return list;
}

bool FakeModemManager::startMock()
{
    return startDbusMock(m_mock, m_address, QStringLiteral(DIALUP_FIXTURE_DIR "/mm/modemmanager_template.py"),
        kService, kConnection);
}

void FakeModemManager::stopMock()
{
    if (m_mock.state() == QProcess::NotRunning)
        return;
    m_mock.kill();
    // Waits until the process is gone, because QProcess refuses to start again while it still
    // runs, and init() of a fixture may call startMock() next.
    m_mock.waitForFinished();
}

void FakeModemManager::killBus()
{
    if (m_bus.state() == QProcess::NotRunning)
        return;
    // Takes only the bus away; the mock process is not touched here, and m_address keeps the old
    // value until the next startBus().
    m_bus.kill();
    m_bus.waitForFinished();
}

void FakeModemManager::stop()
{
    // The mock goes before the bus it is connected to. What is not running is skipped, so the
    // destructor can call this again after an explicit stop().
    stopMock();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished();
    }
}

QDBusMessage FakeModemManager::mock(const QString& method, const QList<QVariant>& args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kManager, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(args);
    // Blocks for up to 5 s without running the event loop, so slots for signals the call sets off
    // run only later. An error is logged and still returned, for the caller to check.
    const QDBusMessage reply = QDBusConnection(kConnection).call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qWarning() << "mock" << method << reply.errorMessage();
    return reply;
}

QDBusMessage FakeModemManager::emitSignal(const QString& path, const QString& interface, const QString& name,
    const QString& signature, const QVariantList& args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    // args goes in as a single list argument, so EmitSignal gets four arguments however many
    // values the signal carries.
    call << interface << name << signature << args;
    const QDBusMessage reply = QDBusConnection(kConnection).call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qWarning() << "EmitSignal" << name << reply.errorMessage();
    return reply;
}

bool FakeModemManager::addModem(
    const QString& index, const QString& equipmentId, const QVariantMap& overrides)
{
    return mock(QStringLiteral("AddModem"), { index, equipmentId, overrides }).type()
        == QDBusMessage::ReplyMessage;
}

QList<QPair<QString, QVariantMap>> FakeModemManager::connectCalls()
{
    QList<QPair<QString, QVariantMap>> calls;
    const QDBusMessage reply = mock(QStringLiteral("GetConnectCalls"));
    if (reply.arguments().isEmpty())
        return calls;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString path;
        QVariantMap props;
        // Each entry is a structure whose fields must be read in the order they were written: the
        // path, then the properties.
        arg.beginStructure();
        arg >> path >> props;
        arg.endStructure();
        calls << qMakePair(path, props);
    }
    arg.endArray();
    return calls;
}

QList<QPair<QString, QString>> FakeModemManager::disconnectCalls()
{
    QList<QPair<QString, QString>> calls;
    const QDBusMessage reply = mock(QStringLiteral("GetDisconnectCalls"));
    if (reply.arguments().isEmpty())
        return calls;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString modem;
        QString bearer;
        // The same walk as in connectCalls(), with two strings per entry: the modem, then the
        // bearer.
        arg.beginStructure();
        arg >> modem >> bearer;
        arg.endStructure();
        calls << qMakePair(modem, bearer);
    }
    arg.endArray();
    return calls;
}

QVariant FakeModemManager::property(const QString& path, const QString& interface, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = QDBusConnection(kConnection).call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    // Get wraps the value in a D-Bus variant, which is taken off here. On failure the caller gets
    // an invalid QVariant, without the warning that mock() logs.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}
