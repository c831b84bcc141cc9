/*
 * Picks the modem daemon to use with a few blocking calls on the system bus. look() asks the bus
 * which daemons run, then asks NetworkManager for its devices and their types, and stops as soon
 * as the answers settle the choice. Silence is kept apart from a plain no, because it must lead to
 * another look and not to a choice. Nothing is remembered between looks.
 */
#include "BackendProbe.h"
#include "DaemonBackend.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kNmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kMmService = QStringLiteral("org.freedesktop.ModemManager1");
constexpr uint kDeviceTypeModem = 8;

// Asks the bus and not the service itself, so the question does not start a daemon. An error, a
// timeout or another signature counts as no owner; the "b" check also guarantees that constFirst()
// has a value to read.
bool hasOwner(const QDBusConnection& bus, const QString& service, int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("NameHasOwner"));
    call << service;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("b")
        && reply.arguments().constFirst().toBool();
}

enum class Modem { Yes, No, NoAnswer };

// Walks the device list until a modem turns up: with types 1 and 8 the second Get answers Yes. A
// timeout ends the walk with NoAnswer, while any other error on GetDevices means No.
Modem managesModem(const QDBusConnection& bus, int timeoutMs)
{
    const QDBusMessage devices = bus.call(
        QDBusMessage::createMethodCall(kNmService, QStringLiteral("/org/freedesktop/NetworkManager"),
            QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("GetDevices")),
        QDBus::Block, timeoutMs);
    if (devices.type() == QDBusMessage::ErrorMessage && Daemon::isNoAnswer(QDBusError(devices)))
        return Modem::NoAnswer;
    if (devices.type() != QDBusMessage::ReplyMessage || devices.signature() != QLatin1String("ao"))
        return Modem::No;
    const QList<QDBusObjectPath> paths = qdbus_cast<QList<QDBusObjectPath>>(devices.arguments().constFirst());
    for (const QDBusObjectPath& path : paths) {
        QDBusMessage get = QDBusMessage::createMethodCall(kNmService, path.path(),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.NetworkManager.Device") << QStringLiteral("DeviceType");
        const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage && Daemon::isNoAnswer(QDBusError(reply)))
            return Modem::NoAnswer;
        // A device may be gone since the list was made; its error must not hide a modem further
        // on.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("v"))
            continue;
        const QVariant type = reply.arguments().constFirst().value<QDBusVariant>().variant();
        if (type.userType() == QMetaType::UInt && type.toUInt() == kDeviceTypeModem)
            return Modem::Yes;
    }
    return Modem::No;
}

} // namespace

namespace BackendProbe {

Found look(const QDBusConnection& bus, int timeoutMs)
{
    if (!bus.isConnected())
        return Found::NoBus;
    const bool nm = hasOwner(bus, kNmService, timeoutMs);
    if (nm) {
        switch (managesModem(bus, timeoutMs)) {
        case Modem::Yes:
            return Found::NetworkManager;
        case Modem::NoAnswer:
            // Whether it manages a modem is not known: ModemManager beside it would be a guess.
            return Found::Undecided;
        case Modem::No:
            break;
        }
    }
    if (hasOwner(bus, kMmService, timeoutMs))
        return Found::ModemManager;
    // NetworkManager without a modem is the last resort, so it wins here only when ModemManager
    // has no owner.
    return nm ? Found::NetworkManager : Found::None;
}

QString nameOf(Found found)
{
    switch (found) {
    case Found::NetworkManager:
        return QStringLiteral("networkmanager");
    case Found::ModemManager:
        return QStringLiteral("modemmanager");
    case Found::NoBus:
    case Found::None:
    case Found::Undecided:
        break;
    }
    return QString();
}

} // namespace BackendProbe
