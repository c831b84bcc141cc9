/*
 * Builds a private message bus and puts two python3-dbusmock processes on it, which can then be
 * stopped and resumed by signal. start() has to read the bus address first, because the control
 * connection and the mocks' environment both depend on it; ModemManager's mock follows, then
 * NetworkManager's, and the modem is added last through the control connection. The destructor
 * resumes the two mocks, kills all three processes and drops that connection.
 */
#include "BenchDaemons.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace {

const QString kNm = QStringLiteral("org.freedesktop.NetworkManager");
const QString kMm = QStringLiteral("org.freedesktop.ModemManager1");
const QString kControl = QStringLiteral("benchdaemons-control");

// Needs the kControl connection open already, since a started process may not own its bus name yet
// and readiness is read from that bus. Polls every 20 ms for up to 10 s; false means either a
// failed launch or a name that did not appear in time.
bool startMock(QProcess& process, const QString& address, const QString& templ, const QString& name,
    const QString& parameters = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    QStringList args { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
        templ };
    if (!parameters.isEmpty())
        args << QStringLiteral("--parameters") << parameters;
    process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process.waitForStarted())
        return false;
    QDBusConnection control(kControl);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        if (control.interface()->isServiceRegistered(name))
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace

BenchDaemons::~BenchDaemons()
{
    thaw(nm);
    thaw(mm);
    for (QProcess* p : { &nm, &mm, &bus }) {
        p->kill();
        p->waitForFinished(2000);
    }
    QDBusConnection::disconnectFromBus(kControl);
}

void BenchDaemons::freeze(QProcess& daemon)
{
    // processId() is 0 when the process is not running, and kill() with pid 0 would signal the
    // caller's whole process group.
    if (daemon.processId() > 0)
        ::kill(pid_t(daemon.processId()), SIGSTOP);
}

void BenchDaemons::thaw(QProcess& daemon)
{
    if (daemon.processId() > 0)
        ::kill(pid_t(daemon.processId()), SIGCONT);
}

QString BenchDaemons::start()
{
    bus.start(QStringLiteral("/usr/bin/dbus-daemon"),
        { QStringLiteral("--config-file=" DIALUP_BENCH_FIXTURE_DIR "/mm/private-bus.conf"),
            QStringLiteral("--print-address"), QStringLiteral("--nofork") });
    if (!bus.waitForStarted())
        return QStringLiteral("dbus-daemon does not start");
    QElapsedTimer timer;
    timer.start();
    // Waits for a complete line, so that readLine() cannot return half an address. After 5 s it
    // reads whatever has come, and an empty result is reported as an error.
    while (!bus.canReadLine() && timer.elapsed() < 5000)
        bus.waitForReadyRead(100);
    address = QString::fromUtf8(bus.readLine()).trimmed();
    if (address.isEmpty())
        return QStringLiteral("dbus-daemon gave no address");
    QDBusConnection::connectToBus(address, kControl);
    const QString nmParameters = QString::fromUtf8(QJsonDocument(
        QJsonObject { { "modem_udi", QStringLiteral("/org/freedesktop/ModemManager1/Modem/0") } })
                                                       .toJson(QJsonDocument::Compact));
    if (!startMock(mm, address, QStringLiteral(DIALUP_BENCH_FIXTURE_DIR "/mm/modemmanager_template.py"), kMm)
        || !startMock(nm, address, QStringLiteral(DIALUP_BENCH_FIXTURE_DIR "/nm/networkmanager_template.py"),
            kNm, nmParameters))
        return QStringLiteral("python3-dbusmock does not start");
    QDBusMessage add = QDBusMessage::createMethodCall(kMm, QStringLiteral("/org/freedesktop/ModemManager1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddModem"));
    add << QStringLiteral("0") << QStringLiteral("IMEI-A") << QVariantMap();
    if (QDBusConnection(kControl).call(add, QDBus::Block, 10000).type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("the fake ModemManager takes no modem");
    return QString();
}
