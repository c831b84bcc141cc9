#include "FakeNetworkManager.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDebug>
#include <QElapsedTimer>
#include <QTest>

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kMain = QStringLiteral("/org/freedesktop");
const QString kConnection = QStringLiteral("nm-control");

} // namespace

FakeNetworkManager::~FakeNetworkManager()
{
    stop();
}

bool FakeNetworkManager::start(const QString& address)
{
    qDBusRegisterMetaType<NmConnection>();
    m_address = address;
    m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The fake echoes every call on its output; nobody reads it.
    m_mock.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    m_mock.setProcessEnvironment(env);
    m_mock.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
            QStringLiteral(DIALUP_FIXTURE_DIR "/nm/networkmanager_template.py") });
    if (!m_mock.waitForStarted())
        return false;
    QDBusConnection control = QDBusConnection::connectToBus(address, kConnection);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000 && m_mock.state() == QProcess::Running) {
        if (control.interface()->isServiceRegistered(kService))
            return true;
        QTest::qWait(20);
    }
    return false;
}

void FakeNetworkManager::stop()
{
    if (m_mock.state() == QProcess::NotRunning)
        return;
    m_mock.kill();
    m_mock.waitForFinished();
}

QDBusMessage FakeNetworkManager::mock(const QString& method, const QList<QVariant>& args)
{
    return callDaemon(kMain, QStringLiteral("org.freedesktop.DBus.Mock"), method, args);
}

QDBusMessage FakeNetworkManager::callDaemon(
    const QString& path, const QString& interface, const QString& method, const QList<QVariant>& args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    call.setArguments(args);
    const QDBusMessage reply = QDBusConnection(kConnection).call(call, QDBus::Block, 15000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qWarning() << "fake NetworkManager" << method << reply.errorMessage();
    return reply;
}

QString FakeNetworkManager::addModemDevice(
    const QString& index, const QString& udi, const QVariantMap& overrides)
{
    const QDBusMessage reply = mock(QStringLiteral("AddModemDevice"), { index, udi, overrides });
    return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
}

QList<NmActivateCall> FakeNetworkManager::activateCalls()
{
    QList<NmActivateCall> calls;
    const QDBusMessage reply = mock(QStringLiteral("GetActivateCalls"));
    if (reply.arguments().isEmpty())
        return calls;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        NmActivateCall call;
        arg.beginStructure();
        arg >> call.connection >> call.device >> call.specificObject >> call.options;
        arg.endStructure();
        calls << call;
    }
    arg.endArray();
    return calls;
}

QStringList FakeNetworkManager::deactivateCalls()
{
    const QDBusMessage reply = mock(QStringLiteral("GetDeactivateCalls"));
    return reply.arguments().isEmpty() ? QStringList() : reply.arguments().constFirst().toStringList();
}

QVariant FakeNetworkManager::property(const QString& path, const QString& interface, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = QDBusConnection(kConnection).call(call, QDBus::Block, 15000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}
