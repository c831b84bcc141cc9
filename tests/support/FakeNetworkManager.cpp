/*
 * Runs a fake NetworkManager as a child process on a given bus and talks to it over D-Bus. start()
 * has to come first, because it launches the process and opens the named control connection that
 * later calls look up. Steering calls go through mock() and callDaemon(), which block until the
 * reply arrives, and the readers of recorded calls decode those replies into plain Qt types.
 * stop() ends the process and also runs on destruction.
 */
#include "FakeNetworkManager.h"
#include "FakeModemManager.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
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

bool FakeNetworkManager::start(const QString& address, const QString& modemUdi)
{
    // QtDBus can marshal an NmConnection held in a QVariant only once the type is registered, so
    // this precedes any call that passes one.
    qDBusRegisterMetaType<NmConnection>();
    m_address = address;
    // An empty modemUdi passes no parameters, while "/m/0" becomes {"modem_udi":"/m/0"}.
    const QString parameters = modemUdi.isEmpty()
        ? QString()
        : QString::fromUtf8(
            QJsonDocument(QJsonObject { { "modem_udi", modemUdi } }).toJson(QJsonDocument::Compact));
    return FakeModemManager::startDbusMock(m_mock, address,
        QStringLiteral(DIALUP_FIXTURE_DIR "/nm/networkmanager_template.py"), kService, kConnection,
        parameters);
}

void FakeNetworkManager::stop()
{
    if (m_mock.state() == QProcess::NotRunning)
        return;
    // kill() only sends the signal; the wait makes sure the process is gone before m_mock is
    // destroyed or started again.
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
    // An error is logged but still returned, so a test can check for an expected refusal.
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
    // The array of structures arrives undecoded and is walked by hand. The argument must be const,
    // since the const overloads of beginArray() and beginStructure() read while the others write.
    // The fields are read in the order in which the fake sends them.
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
    // Built here and not through callDaemon(), so a failed read gives an invalid QVariant without
    // a warning.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = QDBusConnection(kConnection).call(call, QDBus::Block, 15000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    // Get wraps the value in a D-Bus variant, so it is unwrapped once before it is returned.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}
