// Arbitrary D-Bus messages through the ModemManager backend's readers. The bytes choose a
// message kind, its arguments and their (possibly wrong) types; the message goes through a
// real marshal and demarshal round trip over a private peer connection (no bus), so that the
// readers see exactly what a hostile daemon could send.
#include "FuzzEntries.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "MmParse.h"

namespace {

// Goes over the wire as the structure (su). A list of them is a(su), the signature checkFields()
// expects for "Ports".
struct Port {
    QString name;
    uint type = 0;
};

// qDBusRegisterMetaType() binds this operator to the type. The order of the fields between
// beginStructure() and endStructure() fixes the signature: name first gives (su), the other way
// round would give (us).
QDBusArgument& operator<<(QDBusArgument& arg, const Port& port)
{
    arg.beginStructure();
    arg << port.name << port.type;
    arg.endStructure();
    return arg;
}

// Must read the fields in the order in which the writing operator above puts them, or the two no
// longer describe the same signature.
const QDBusArgument& operator>>(const QDBusArgument& arg, Port& port)
{
    arg.beginStructure();
    arg >> port.name >> port.type;
    arg.endStructure();
    return arg;
}

} // namespace

// The macro specialises a Qt template at global scope, which is why the unnamed namespace is
// closed before it and opened again after it.
Q_DECLARE_METATYPE(Port)
Q_DECLARE_METATYPE(QList<Port>)

namespace {

using StringMap = QMap<QString, QString>;
using PathObjects = QMap<QDBusObjectPath, Mm::InterfaceMap>;

// Used for map keys as well as for string values, so the property names that checkFields() looks
// up turn up often. The last entry is non-ASCII UTF-8, hence fromUtf8() in Reader::word().
const char* const kWords[]
    = { "State", "UnlockRequired", "PowerState", "Model", "EquipmentIdentifier", "Ports", "Sim", "Bearers",
          "RegistrationState", "Connected", "Interface", "Ip4Config", "Ip6Config", "Properties", "Stats",
          "method", "apn", "rx-bytes", "tx-bytes", "duration", "Imsi", "", "wwan0", "\xc3\xa9t\xc3\xa9" };
// Order matters: checkFields() takes entry 0 for the modem properties and entry 1 for the 3GPP
// ones.
const char* const kInterfaces[] = { "org.freedesktop.ModemManager1.Modem",
    "org.freedesktop.ModemManager1.Modem.Modem3gpp", "org.freedesktop.ModemManager1.Bearer",
    "org.freedesktop.ModemManager1.Sim", "org.freedesktop.ModemManager1.Modem.Simple", "org.example.Other" };
// Entry 1 is also the object path to which dbus() addresses its message. Entries must be valid
// object paths.
const char* const kPaths[] = { "/", "/org/freedesktop/ModemManager1/Modem/0",
    "/org/freedesktop/ModemManager1/Bearer/1", "/org/freedesktop/ModemManager1/SIM/0", "/a/b_c/D9" };
const char* const kSignatures[] = { "v", "s", "a{sv}", "(su)", "aai" }; // Qt refuses an empty one

// Array length taken from the type, so the modulus in the pickers follows when an entry is added
// to a table.
template <typename T, size_t N> constexpr size_t count(const T (&)[N])
{
    return N;
}

// Turns the fuzzer's bytes into choices. Past the end it yields zeros, and a zero means an empty
// container or a plain boolean in the generators below, so generation ends soon after the input
// does.
class Reader {
public:
    Reader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    bool done() const { return m_pos >= m_size; }
    // The byte is reduced modulo the table length: with 24 words, 5 gives "Ports", and so does 29.
    QString word() { return QString::fromUtf8(kWords[next() % count(kWords)]); }
    QString iface() { return QLatin1String(kInterfaces[next() % count(kInterfaces)]); }
    QDBusObjectPath path() { return QDBusObjectPath(QLatin1String(kPaths[next() % count(kPaths)])); }

private:
    // Borrowed from the caller; the buffer must outlive the reader.
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// From this nesting depth on, value() picks among the scalar kinds 0 to 11, which bounds the
// recursion.
constexpr int kMaxDepth = 4;
// Used as a modulus, so containers get 0 to 5 items: a byte of 13 gives 1.
constexpr int kMaxItems = 6;

// Declared ahead because value() and the two map builders call one another.
QVariant value(Reader& in, int depth);

// Builds an a{sv} map. A key drawn twice replaces the earlier value, so the map can hold fewer
// entries than the count byte asked for.
QVariantMap propertyMap(Reader& in, int depth)
{
    QVariantMap map;
    for (int n = in.next() % kMaxItems; n > 0; --n) {
        // Key first: the bytes are read in a fixed order.
        const QString key = in.word();
        // The extra level counts towards kMaxDepth, so maps nested in maps come to an end.
        map.insert(key, value(in, depth + 1));
    }
    return map;
}

Mm::InterfaceMap interfaceMap(Reader& in, int depth)
{
    Mm::InterfaceMap map;
    for (int n = in.next() % 4; n > 0; --n) {
        // Drawn in a statement of its own, because C++ does not fix the order in which the
        // arguments of one call are evaluated, and the same bytes must give the same message.
        const QString iface = in.iface();
        map.insert(iface, propertyMap(in, depth + 1));
    }
    return map;
}

// Uses two bytes, a payload b and then a kind. Bytes 5 and 13 at depth 0 select kind 13, a list of
// 5 % 6 = 5 numbers; at depth 4 the same bytes give 13 % 12 = 1, a single uchar of 5.
QVariant value(Reader& in, int depth)
{
    const int kinds = depth >= kMaxDepth ? 12 : 21;
    const uint8_t b = in.next();
    switch (in.next() % kinds) {
    case 0:
        return QVariant::fromValue(bool(b & 1));
    case 1:
        return QVariant::fromValue(uchar(b));
    case 2:
        // Going through int8_t brings in negative numbers: 0xFF becomes -1.
        return QVariant::fromValue(short(int8_t(b)));
    case 3:
        return QVariant::fromValue(ushort(b));
    case 4:
        return QVariant::fromValue(int(int8_t(b)));
    case 5:
        return QVariant::fromValue(uint(b));
    case 6:
        // A multiplication and not a shift, since b may be negative here. The factor 2^40 takes
        // every non-zero value outside the 32-bit range.
        return QVariant::fromValue(qlonglong(int8_t(b)) * (qlonglong(1) << 40));
    case 7:
        return QVariant::fromValue(qulonglong(b) << 33);
    case 8:
        return QVariant::fromValue(double(b) / 3);
    case 9:
        return in.word();
    case 10:
        return QVariant::fromValue(in.path());
    case 11:
        return QVariant::fromValue(QDBusSignature(QLatin1String(kSignatures[b % count(kSignatures)])));
    case 12:
        // A variant within a variant; the depth grows here too, so a chain of them is cut off at
        // kMaxDepth.
        return QVariant::fromValue(QDBusVariant(value(in, depth + 1)));
    case 13: {
        QList<uint> list;
        for (int n = b % kMaxItems; n > 0; --n)
            list << in.next();
        return QVariant::fromValue(list);
    }
    case 14: {
        QStringList list;
        for (int n = b % kMaxItems; n > 0; --n)
            list << in.word();
        return list;
    }
    case 15: {
        // Sent as ao, the signature checkFields() expects for "Bearers".
        QList<QDBusObjectPath> list;
        for (int n = b % kMaxItems; n > 0; --n)
            list << in.path();
        return QVariant::fromValue(list);
    }
    case 16:
        // Passes the depth on unchanged, as propertyMap() adds the level itself when it calls
        // back.
        return propertyMap(in, depth);
    case 17: {
        // Sent as a{ss}, which resembles a property map but has a different signature from a{sv}.
        StringMap map;
        for (int n = b % kMaxItems; n > 0; --n) {
            const QString key = in.word();
            map.insert(key, in.word());
        }
        return QVariant::fromValue(map);
    }
    case 18: {
        QList<Port> ports;
        // Braced initialisers are evaluated from left to right, so the name byte comes before the
        // type byte.
        for (int n = b % kMaxItems; n > 0; --n)
            ports << Port { in.word(), in.next() };
        return QVariant::fromValue(ports);
    }
    case 19:
        return QVariant::fromValue(interfaceMap(in, depth));
    // Kind 20, an array of variants (av), whose items can be of different types.
    default: {
        QVariantList list;
        for (int n = b % kMaxItems; n > 0; --n)
            list << value(in, depth + 1);
        return list;
    }
    }
}

// Receives every method call on the server side of the peer connection.
class Sink : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return QString(); }
    // Returning true tells Qt that the call was dealt with; after false Qt would answer it with an
    // error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        received = message;
        got = true;
        return true;
    }
    QDBusMessage received;
    // Cleared by roundTrip() before it sends, so a message left from an earlier run does not count
    // as the new one.
    bool got = false;
};

// Holds both ends of the connection in one process. Members are destroyed in reverse order, so the
// connections go before the server, the server before the directory with its socket, and the
// application last.
struct Peer {
    Peer()
    {
        // A process can have just one application object, so one that already exists is used and
        // not owned.
        if (!QCoreApplication::instance()) {
            // Static, because QCoreApplication keeps referring to argc and argv for as long as it
            // lives.
            static int argc = 1;
            static char name[] = "dialup-fuzz";
            static char* argv[] = { name, nullptr };
            app.reset(new QCoreApplication(argc, argv));
        }
        // Must be done before a message with these types is sent or read; Qt can marshal custom
        // types and containers of them only once they are registered.
        qDBusRegisterMetaType<Port>();
        qDBusRegisterMetaType<QList<Port>>();
        qDBusRegisterMetaType<QList<uint>>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        qDBusRegisterMetaType<StringMap>();
        qDBusRegisterMetaType<Mm::InterfaceMap>();
        qDBusRegisterMetaType<PathObjects>();
        // With unix:dir= the D-Bus library picks a socket name inside that directory, so the
        // client has to ask the server for the real address.
        server.reset(new QDBusServer(QStringLiteral("unix:dir=") + dir.path()));
        QObject::connect(
            server.get(), &QDBusServer::newConnection, [this](const QDBusConnection& connection) {
                // A copy on the heap keeps the connection after the handler returns, and its
                // presence is what the loop below waits for.
                serverSide.reset(new QDBusConnection(connection));
                // SubPath makes the sink answer for paths below "/" as well, which the path used
                // by dbus() needs.
                serverSide->registerVirtualObject(QStringLiteral("/"), &sink, QDBusConnection::SubPath);
            });
        client.reset(
            new QDBusConnection(QDBusConnection::connectToPeer(server->address(), QStringLiteral("fuzz"))));
        // The new connection is announced through the event loop, so events are processed for up
        // to ten seconds. On a timeout serverSide stays null, which dbus() reports.
        QElapsedTimer timer;
        timer.start();
        while (!serverSide && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    // The message as the other side reads it; false when it did not arrive.
    bool roundTrip(const QDBusMessage& message, QDBusMessage* received)
    {
        sink.got = false;
        // A message that cannot be sent fails at once, without the ten-second wait.
        if (!serverSide || !client->send(message))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (!sink.got && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        *received = sink.received;
        return sink.got;
    }

    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
    std::unique_ptr<QDBusServer> server;
    std::unique_ptr<QDBusConnection> serverSide;
    std::unique_ptr<QDBusConnection> client;
    Sink sink;
};

// Indexed by kind. The cases in arguments() and readAll() must keep this order, and the number of
// entries sets the range of kinds in dbus(); the last one is handled by the default branches.
const char* const kExpected[] = { "sa{sv}as", "oa{sa{sv}}", "oas", "iiu", "a{oa{sa{sv}}}", "a{sv}", "o" };

// A well-shaped list has the signature kExpected[kind], though the values inside its maps stay
// arbitrary. Otherwise it holds 0 to 4 values of random types, which may match by chance;
// readAll() allows for that.
QList<QVariant> arguments(Reader& in, int kind, bool wellShaped)
{
    QList<QVariant> args;
    if (!wellShaped) {
        for (int n = in.next() % 5; n > 0; --n)
            args << value(in, 0);
        return args;
    }
    switch (kind) {
    case 0: {
        // Filled first, although it is the last argument.
        QStringList invalidated;
        for (int n = in.next() % 3; n > 0; --n)
            invalidated << in.word();
        args << in.iface() << propertyMap(in, 0) << invalidated;
        break;
    }
    case 1:
        args << QVariant::fromValue(in.path()) << QVariant::fromValue(interfaceMap(in, 0));
        break;
    case 2: {
        QStringList ifaces;
        for (int n = in.next() % 4; n > 0; --n)
            ifaces << in.iface();
        args << QVariant::fromValue(in.path()) << ifaces;
        break;
    }
    case 3:
        args << int(int8_t(in.next())) << int(int8_t(in.next())) << uint(in.next());
        break;
    case 4: {
        PathObjects objects;
        for (int n = in.next() % 3; n > 0; --n) {
            const QDBusObjectPath path = in.path();
            objects.insert(path, interfaceMap(in, 0));
        }
        args << QVariant::fromValue(objects);
        break;
    }
    case 5:
        args << propertyMap(in, 0);
        break;
    default:
        args << QVariant::fromValue(in.path());
        break;
    }
    return args;
}

// A field is read exactly when it came with the expected type.
QString checkFields(const QVariantMap& props)
{
    // True when the key is present and its value has exactly this signature: "State" sent as u
    // instead of i counts as wrong.
    const auto typed = [&props](const char* key, const char* signature) {
        return props.contains(QLatin1String(key))
            && Mm::signatureOf(props.value(QLatin1String(key))) == QLatin1String(signature);
    };
    const Mm::ModemUpdate modem = Mm::parseModemProperties(QLatin1String(kInterfaces[0]), props);
    // Comparing for inequality catches both directions: a field read from a wrong type, and a
    // field of the right type left out.
    if (modem.state.has_value() != typed("State", "i") || modem.bearers.has_value() != typed("Bearers", "ao")
        || modem.netPort.has_value() != typed("Ports", "a(su)")
        || modem.simPath.has_value() != typed("Sim", "o"))
        return QStringLiteral(
            "a modem property was read although its type was wrong, or dropped although right");
    // Registration belongs to the 3GPP interface, so the same map is parsed a second time under
    // that name.
    const Mm::ModemUpdate gpp = Mm::parseModemProperties(QLatin1String(kInterfaces[1]), props);
    if (gpp.registration.has_value() != typed("RegistrationState", "u"))
        return QStringLiteral("RegistrationState read against its type");
    const Mm::BearerUpdate bearer = Mm::parseBearerProperties(props);
    if (bearer.connected.has_value() != typed("Connected", "b"))
        return QStringLiteral("Connected read against its type");
    if (Mm::parseSimImsi(props).has_value() != typed("Imsi", "s"))
        return QStringLiteral("Imsi read against its type");
    return QString();
}

// Expectation comes from the signature that really arrived, not from how the arguments were made.
// Returns an empty string when the reader accepted or refused the message accordingly and its
// fields pass checkFields().
QString readAll(int kind, const QDBusMessage& message)
{
    const bool expected = message.signature() == QLatin1String(kExpected[kind]);
    bool parsed = false;
    QString failure;
    switch (kind) {
    case 0: {
        QString iface;
        QVariantMap changed;
        parsed = Mm::parsePropertiesChanged(message, &iface, &changed);
        if (parsed)
            failure = checkFields(changed);
        break;
    }
    case 1: {
        QString path;
        Mm::InterfaceMap interfaces;
        parsed = Mm::parseInterfacesAdded(message, &path, &interfaces);
        // qAsConst() keeps the loop from detaching the shared container. The first failure is
        // kept.
        for (const QVariantMap& props : qAsConst(interfaces)) {
            if (failure.isEmpty())
                failure = checkFields(props);
        }
        break;
    }
    case 2: {
        QString path;
        QStringList interfaces;
        parsed = Mm::parseInterfacesRemoved(message, &path, &interfaces);
        break;
    }
    case 3: {
        int from = 0;
        int to = 0;
        parsed = Mm::parseStateChanged(message, &from, &to);
        break;
    }
    case 4: {
        Mm::ObjectMap objects;
        parsed = Mm::parseManagedObjects(message, &objects);
        for (const Mm::InterfaceMap& interfaces : qAsConst(objects)) {
            for (const QVariantMap& props : interfaces) {
                if (failure.isEmpty())
                    failure = checkFields(props);
            }
        }
        break;
    }
    case 5: {
        QVariantMap props;
        parsed = Mm::parseProperties(message, &props);
        if (parsed)
            failure = checkFields(props);
        break;
    }
    default: {
        QString path;
        parsed = Mm::parseObjectPath(message, &path);
        break;
    }
    }
    // Takes precedence over a field failure, since a wrong verdict on the whole message says more.
    if (parsed != expected)
        return QStringLiteral("message of signature \"%1\" %2")
            .arg(message.signature(), parsed ? "read" : "refused");
    return failure;
}

} // namespace

namespace FuzzEntries {

// The first byte picks the kind, the second the shape, and the rest feeds the arguments. Returns a
// description of the failure, or an empty string when the readers behaved as expected.
QString dbus(const uint8_t* data, size_t size)
{
    // Built on the first run and shared by later ones, as setting up a connection per input would
    // be slow.
    static Peer peer;
    if (!peer.serverSide)
        return QStringLiteral("the peer connection did not come up");
    Reader in(data, size);
    const int kind = in.next() % int(count(kExpected));
    // One second byte in four, those with remainder 3, gives arguments of arbitrary types.
    const bool wellShaped = in.next() % 4 != 3;
    // The service name is empty because a peer connection has no bus to resolve names.
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString(), QLatin1String(kPaths[1]), QStringLiteral("org.example.Fuzz"), QStringLiteral("Deliver"));
    message.setArguments(arguments(in, kind, wellShaped));
    QDBusMessage received;
    if (!peer.roundTrip(message, &received))
        return QStringLiteral("the message did not arrive");
    return readAll(kind, received);
}

} // namespace FuzzEntries
