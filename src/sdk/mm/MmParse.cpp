#include "MmParse.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QSet>

#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcMm)

namespace Mm {

namespace {

// A sender that keeps sending a wrong type must not flood the log.
void rejectOnce(const QString& what, const QString& expected, const QString& got)
{
    static std::mutex mutex;
    static QSet<QString> seen;
    const QString key = what + QLatin1Char('/') + got;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (seen.contains(key) || seen.size() > 1000)
            return;
        seen.insert(key);
    }
    qCWarning(lcMm).noquote() << "ignoring" << what << "of type"
                              << (got.isEmpty() ? QStringLiteral("?") : got) << "(expected"
                              << expected + QLatin1Char(')');
}

// The value when its signature is the expected one.
bool expect(const QString& what, const QVariant& value, const char* signature)
{
    const QString got = signatureOf(value);
    if (got == QLatin1String(signature))
        return true;
    rejectOnce(what, QLatin1String(signature), got);
    return false;
}

bool expectMessage(const QDBusMessage& message, const char* signature)
{
    if (message.signature() == QLatin1String(signature))
        return true;
    rejectOnce(message.interface() + QLatin1Char('.') + message.member(), QLatin1String(signature),
        message.signature());
    return false;
}

QVariantMap mapOf(const QVariant& value)
{
    return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
}

template <typename T> std::optional<T> take(const QVariantMap& props, const char* key, const char* signature)
{
    const auto it = props.constFind(QLatin1String(key));
    if (it == props.constEnd() || !expect(QLatin1String(key), *it, signature))
        return std::nullopt;
    return it->value<T>();
}

std::optional<QString> takePath(const QVariantMap& props, const char* key)
{
    const auto it = props.constFind(QLatin1String(key));
    if (it == props.constEnd() || !expect(QLatin1String(key), *it, "o"))
        return std::nullopt;
    return it->value<QDBusObjectPath>().path();
}

std::optional<QStringList> takePaths(const QVariantMap& props, const char* key)
{
    const auto it = props.constFind(QLatin1String(key));
    if (it == props.constEnd() || !expect(QLatin1String(key), *it, "ao"))
        return std::nullopt;
    return pathsOf(*it);
}

std::optional<QVariantMap> takeMap(const QVariantMap& props, const char* key)
{
    const auto it = props.constFind(QLatin1String(key));
    if (it == props.constEnd() || !expect(QLatin1String(key), *it, "a{sv}"))
        return std::nullopt;
    return mapOf(*it);
}

std::optional<bool> netPortOf(const QVariantMap& props)
{
    const auto it = props.constFind(QStringLiteral("Ports"));
    if (it == props.constEnd() || !expect(QStringLiteral("Ports"), *it, "a(su)"))
        return std::nullopt;
    return hasNetPort(*it);
}

} // namespace

QStringList pathsOf(const QVariant& value)
{
    QStringList paths;
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusObjectPath path;
            arg >> path;
            paths << path.path();
        }
        arg.endArray();
    } else {
        for (const QDBusObjectPath& path : value.value<QList<QDBusObjectPath>>())
            paths << path.path();
    }
    return paths;
}

bool hasNetPort(const QVariant& value)
{
    const QDBusArgument arg = value.value<QDBusArgument>();
    bool net = false;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString name;
        uint type = 0;
        arg.beginStructure();
        arg >> name >> type;
        arg.endStructure();
        net = net || type == 2; // a network port: NDIS
    }
    arg.endArray();
    return net;
}

QString signatureOf(const QVariant& value)
{
    const int type = value.userType();
    switch (type) {
    case QMetaType::Bool:
        return QStringLiteral("b");
    case QMetaType::UChar:
        return QStringLiteral("y");
    case QMetaType::Short:
        return QStringLiteral("n");
    case QMetaType::UShort:
        return QStringLiteral("q");
    case QMetaType::Int:
        return QStringLiteral("i");
    case QMetaType::UInt:
        return QStringLiteral("u");
    case QMetaType::LongLong:
        return QStringLiteral("x");
    case QMetaType::ULongLong:
        return QStringLiteral("t");
    case QMetaType::Double:
        return QStringLiteral("d");
    case QMetaType::QString:
        return QStringLiteral("s");
    case QMetaType::QStringList:
        return QStringLiteral("as");
    case QMetaType::QByteArray:
        return QStringLiteral("ay");
    default:
        break;
    }
    if (type == qMetaTypeId<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    if (type == qMetaTypeId<QDBusObjectPath>())
        return QStringLiteral("o");
    if (type == qMetaTypeId<QDBusSignature>())
        return QStringLiteral("g");
    if (type == qMetaTypeId<QDBusVariant>())
        return QStringLiteral("v");
    if (type == qMetaTypeId<QDBusUnixFileDescriptor>())
        return QStringLiteral("h");
    if (type == qMetaTypeId<QList<QDBusObjectPath>>())
        return QStringLiteral("ao");
    return QString();
}

ModemUpdate parseModemProperties(const QString& iface, const QVariantMap& props)
{
    ModemUpdate update;
    if (iface == QLatin1String("org.freedesktop.ModemManager1.Modem.Modem3gpp")) {
        update.registration = take<uint>(props, "RegistrationState", "u");
        return update;
    }
    if (iface != QLatin1String("org.freedesktop.ModemManager1.Modem"))
        return update;
    update.state = take<int>(props, "State", "i");
    update.unlockRequired = take<uint>(props, "UnlockRequired", "u");
    update.powerState = take<uint>(props, "PowerState", "u");
    update.model = take<QString>(props, "Model", "s");
    update.equipmentId = take<QString>(props, "EquipmentIdentifier", "s");
    update.netPort = netPortOf(props);
    update.simPath = takePath(props, "Sim");
    update.bearers = takePaths(props, "Bearers");
    update.stateFailedReason = take<uint>(props, "StateFailedReason", "u");
    return update;
}

BearerUpdate parseBearerProperties(const QVariantMap& props)
{
    BearerUpdate update;
    update.connected = take<bool>(props, "Connected", "b");
    update.interfaceName = take<QString>(props, "Interface", "s");
    update.statsReported = take<bool>(props, "ReloadStatsSupported", "b");
    for (const char* key : { "Ip4Config", "Ip6Config" }) {
        const std::optional<QVariantMap> config = takeMap(props, key);
        if (!config)
            continue;
        const std::optional<uint> method = take<uint>(*config, "method", "u");
        if (method && *method != 0) {
            update.ipMethod = method;
            break;
        }
    }
    if (const std::optional<QVariantMap> settings = takeMap(props, "Properties")) {
        // A connection without an APN has none in its settings.
        update.apn = take<QString>(*settings, "apn", "s").value_or(QString());
    }
    if (const std::optional<QVariantMap> stats = takeMap(props, "Stats")) {
        update.rxBytes = take<quint64>(*stats, "rx-bytes", "t");
        update.txBytes = take<quint64>(*stats, "tx-bytes", "t");
        if (const std::optional<uint> seconds = take<uint>(*stats, "duration", "u"))
            update.duration = qint64(*seconds);
    }
    const auto error = props.constFind(QStringLiteral("ConnectionError"));
    if (error != props.constEnd() && expect(QStringLiteral("ConnectionError"), *error, "(ss)")) {
        const QDBusArgument arg = error->value<QDBusArgument>();
        QString name;
        QString text;
        arg.beginStructure();
        arg >> name >> text;
        arg.endStructure();
        update.connectionError = name;
    }
    return update;
}

std::optional<QString> parseSimImsi(const QVariantMap& props)
{
    return take<QString>(props, "Imsi", "s");
}

namespace {

struct ErrorWords {
    const char* name; // after "org.freedesktop.ModemManager1.Error."
    SdkText::Words words;
};

using W = SdkText::Words;

const ErrorWords kErrorWords[] = {
    // The network refused the context for its APN (e.g. +CME ERROR: 133).
    { "MobileEquipment.ServiceOptionNotSubscribed", W::ApnRefused },
    { "MobileEquipment.ServiceOptionNotSupported", W::ApnRefused },
    { "MobileEquipment.ServiceOptionNotAuthorizedInPlmn", W::ApnRefused },
    { "MobileEquipment.MissingOrUnknownApn", W::ApnRefused },
    { "MobileEquipment.RequestedApnNotSupported", W::ApnRefused },
    { "MobileEquipment.MissingOrUnknownDnnInSlice", W::ApnRefused },
    { "MobileEquipment.DnnNotSupportedInSlice", W::ApnRefused },
    { "MobileEquipment.UserAuthenticationFailed", W::AuthRefused },
    { "MobileEquipment.PdpAuthFailure", W::AuthRefused },
    { "MobileEquipment.SimNotInserted", W::NoSim },
    { "MobileEquipment.SimPin", W::SimPin },
    { "MobileEquipment.PhSimPin", W::SimPin },
    { "MobileEquipment.SimPuk", W::SimPuk },
    { "MobileEquipment.SimFailure", W::SimUnusable },
    { "MobileEquipment.SimWrong", W::SimUnusable },
    { "MobileEquipment.SimBusy", W::SimUnusable },
    { "MobileEquipment.IncorrectPassword", W::SimWrongPin },
    { "MobileEquipment.NoNetwork", W::NoNetwork },
    { "MobileEquipment.NoCellsInArea", W::NoNetwork },
    { "MobileEquipment.NetworkTimeout", W::TimedOut },
    { "MobileEquipment.RoamingNotAllowedInArea", W::RoamingNotAllowed },
    { "MobileEquipment.NetworkNotAllowed", W::RegistrationDenied },
    { "MobileEquipment.NotAllowedEmergencyOnly", W::RegistrationDenied },
    { "MobileEquipment.NotAttachedRestricted", W::RegistrationDenied },
    { "MobileEquipment.NotAllowedRestricted", W::RegistrationDenied },
    { "MobileEquipment.IllegalMe", W::RegistrationDenied },
    { "MobileEquipment.IllegalUe", W::RegistrationDenied },
    { "MobileEquipment.ImsiUnknownInHss", W::RegistrationDenied },
    { "MobileEquipment.ImsiUnknownInVlr", W::RegistrationDenied },
    { "MobileEquipment.ImeiNotAccepted", W::RegistrationDenied },
    { "MobileEquipment.PsServicesNotAllowed", W::RegistrationDenied },
    { "MobileEquipment.PsAndNonPsServicesNotAllowed", W::RegistrationDenied },
    { "MobileEquipment.PlmnNotAllowed", W::RegistrationDenied },
    { "MobileEquipment.AreaNotAllowed", W::RegistrationDenied },
    { "MobileEquipment.PsServicesNotAllowedInPlmn", W::RegistrationDenied },
    { "MobileEquipment.OperatorDeterminedBarring", W::RegistrationDenied },
    { "Connection.NoCarrier", W::NoCarrier },
    { "Connection.NoDialtone", W::NoDialTone },
    { "Connection.Busy", W::ModemBusy },
    { "Connection.NoAnswer", W::ModemNoAnswer },
    // The modem's data port is still taken by the dial before.
    { "Core.Connected", W::StillFinishing },
    { "Core.InProgress", W::StillFinishing },
    { "Core.WrongState", W::ModemNotReady },
    { "Core.Retry", W::ModemBusy },
    { "Core.NotFound", W::NoModem },
    { "Serial.ResponseTimeout", W::ModemNoAnswer },
    { "Serial.OpenFailed", W::ModemFailed },
    { "Serial.OpenFailedNoDevice", W::ModemRemoved },
    { "Serial.NotOpen", W::ModemFailed },
    { "Serial.SendFailed", W::ModemFailed },
};

} // namespace

SdkText::Words wordsOfError(const QString& errorName)
{
    static const QString prefix = QStringLiteral("org.freedesktop.ModemManager1.Error.");
    if (errorName.startsWith(prefix)) {
        const QStringRef rest = errorName.midRef(prefix.size());
        for (const ErrorWords& entry : kErrorWords) {
            if (rest == QLatin1String(entry.name))
                return entry.words;
        }
        // Any other refusal the modem got from the network.
        if (rest.startsWith(QLatin1String("MobileEquipment.")))
            return W::NetworkRefused;
        return W::ConnectFailed;
    }
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.Timeout")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.TimedOut"))
        return W::MmNoAnswer;
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return W::MmNotRunning;
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        return W::ModemRemoved;
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.InvalidSignature"))
        return W::MmBadAnswer;
    return W::ConnectFailed;
}

std::optional<SdkText::Words> wordsOfFailedReason(uint reason)
{
    switch (reason) {
    case 0:
        return std::nullopt;
    case 2: // SIM missing
        return W::NoSim;
    case 3: // SIM unusable (e.g. permanently locked)
        return W::SimUnusable;
    default:
        return W::ModemFailed;
    }
}

bool parsePropertiesChanged(const QDBusMessage& message, QString* iface, QVariantMap* changed)
{
    if (!expectMessage(message, "sa{sv}as"))
        return false;
    const QList<QVariant> args = message.arguments();
    *iface = args.at(0).toString();
    *changed = mapOf(args.at(1));
    return true;
}

bool parseInterfacesAdded(const QDBusMessage& message, QString* path, InterfaceMap* interfaces)
{
    if (!expectMessage(message, "oa{sa{sv}}"))
        return false;
    const QList<QVariant> args = message.arguments();
    *path = args.at(0).value<QDBusObjectPath>().path();
    *interfaces = qdbus_cast<InterfaceMap>(args.at(1).value<QDBusArgument>());
    return true;
}

bool parseInterfacesRemoved(const QDBusMessage& message, QString* path, QStringList* interfaces)
{
    if (!expectMessage(message, "oas"))
        return false;
    const QList<QVariant> args = message.arguments();
    *path = args.at(0).value<QDBusObjectPath>().path();
    *interfaces = args.at(1).toStringList();
    return true;
}

bool parseStateChanged(const QDBusMessage& message, int* from, int* to)
{
    if (!expectMessage(message, "iiu"))
        return false;
    const QList<QVariant> args = message.arguments();
    *from = args.at(0).toInt();
    *to = args.at(1).toInt();
    return true;
}

bool parseManagedObjects(const QDBusMessage& reply, ObjectMap* objects)
{
    if (!expectMessage(reply, "a{oa{sa{sv}}}"))
        return false;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    objects->clear();
    arg.beginMap();
    while (!arg.atEnd()) {
        QDBusObjectPath path;
        InterfaceMap interfaces;
        arg.beginMapEntry();
        arg >> path >> interfaces;
        arg.endMapEntry();
        objects->insert(path.path(), interfaces);
    }
    arg.endMap();
    return true;
}

bool parseProperties(const QDBusMessage& reply, QVariantMap* props)
{
    if (!expectMessage(reply, "a{sv}"))
        return false;
    *props = mapOf(reply.arguments().constFirst());
    return true;
}

bool parseObjectPath(const QDBusMessage& reply, QString* path)
{
    if (!expectMessage(reply, "o"))
        return false;
    *path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    return true;
}

} // namespace Mm
