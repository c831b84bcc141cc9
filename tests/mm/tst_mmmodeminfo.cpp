// What the backends read from ModemManager's Modem and Modem3gpp properties for the frame:
// signal quality, operator, access technology, SIM lock and tries left. Values go through a
// real marshal and demarshal (a private peer connection), so the reader sees what a daemon
// sends; a value of the wrong signature must be left out, never read as something else.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "mm/MmModemInfo.h"

namespace {

// (ub) and (us): SignalQuality as sent, and a look-alike of the wrong shape.
struct Quality {
    // Field order and types make the D-Bus signature: a uint and a bool travel as (ub).
    // QualityText differs in its second field alone, so a reader that looked only at the first
    // field would take both.
    uint percent = 0;
    bool recent = false;
};
struct QualityText {
    uint percent = 0;
    QString recent;
};

// beginStructure() and endStructure() wrap both fields into one D-Bus struct; without them two
// loose values would be sent. The fields must be written in the order in which operator>> reads
// them back.
QDBusArgument& operator<<(QDBusArgument& arg, const Quality& q)
{
    arg.beginStructure();
    arg << q.percent << q.recent;
    arg.endStructure();
    return arg;
}
// qDBusRegisterMetaType() accepts a type only if it has both operators, so the reading half is
// needed even though values() never demarshals into Quality itself.
const QDBusArgument& operator>>(const QDBusArgument& arg, Quality& q)
{
    arg.beginStructure();
    arg >> q.percent >> q.recent;
    arg.endStructure();
    return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const QualityText& q)
{
    arg.beginStructure();
    arg << q.percent << q.recent;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, QualityText& q)
{
    arg.beginStructure();
    arg >> q.percent >> q.recent;
    arg.endStructure();
    return arg;
}

using Retries = QMap<uint, uint>;
using RetriesText = QMap<uint, QString>;

} // namespace

// Q_DECLARE_METATYPE specialises a template in the global namespace, so the unnamed namespace is
// closed before it and opened again after it. The map goes in under its alias because a comma in
// the type would split the macro's argument. std::optional<int> is declared for a column of the
// test table, not for D-Bus.
Q_DECLARE_METATYPE(Quality)
Q_DECLARE_METATYPE(QualityText)
Q_DECLARE_METATYPE(RetriesText)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

const QString kModem = QStringLiteral("org.freedesktop.ModemManager1.Modem");
const QString k3gpp = QStringLiteral("org.freedesktop.ModemManager1.Modem.Modem3gpp");

// Receiving end of the private connection. It takes whatever call comes in, keeps the message for
// overTheWire() and sends no reply, which is enough because the sender does not wait for one.
class Sink : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        received = message;
        got = true;
        // True tells QtDBus that the call is handled; on false it would answer the caller with an
        // error.
        return true;
    }
    QDBusMessage received;
    bool got = false;
};

} // namespace

class TestMmModemInfo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void values_data();
    void values();
    void technologyNames_data();
    void technologyNames();

private:
    // props as the other end of a D-Bus connection reads them.
    QVariantMap overTheWire(const QVariantMap& props);

    QTemporaryDir m_dir;
    // Both ends live in this process: the server accepts the connection that m_client opens, and
    // m_serverSide is the accepted end on which m_sink listens.
    QScopedPointer<QDBusServer> m_server;
    QScopedPointer<QDBusConnection> m_serverSide;
    QScopedPointer<QDBusConnection> m_client;
    Sink m_sink;
};

// Registers the types first, because a QVariant holding an unregistered type cannot be marshalled,
// then builds the peer connection that overTheWire() uses for each row.
void TestMmModemInfo::initTestCase()
{
    qDBusRegisterMetaType<Quality>();
    qDBusRegisterMetaType<QualityText>();
    qDBusRegisterMetaType<Retries>();
    qDBusRegisterMetaType<RetriesText>();
    QVERIFY(m_dir.isValid());
    // The server picks the socket's name in the temporary directory itself, so the client has to
    // ask it for the address.
    m_server.reset(new QDBusServer(QStringLiteral("unix:dir=") + m_dir.path()));
    QVERIFY(m_server->isConnected());
    connect(m_server.data(), &QDBusServer::newConnection, this, [this](const QDBusConnection& connection) {
        // The signal hands over a const reference, and registering an object needs a connection
        // that can be changed, so a copy is kept. SubPath lets the object at / also receive calls
        // for paths below it, such as /modem.
        m_serverSide.reset(new QDBusConnection(connection));
        m_serverSide->registerVirtualObject(QStringLiteral("/"), &m_sink, QDBusConnection::SubPath);
    });
    m_client.reset(
        new QDBusConnection(QDBusConnection::connectToPeer(m_server->address(), QStringLiteral("client"))));
    // The accepted end arrives through the event loop. Without this wait the first row could send
    // its call before m_sink is registered.
    QTRY_VERIFY(m_serverSide);
}

// Sends props as the one argument of a method call and reads them back from the message that
// m_sink received. Nested values such as the signal struct stay QDBusArgument inside the returned
// map. The map is empty when the call cannot be sent or does not arrive within 10 s.
QVariantMap TestMmModemInfo::overTheWire(const QVariantMap& props)
{
    // No service name: a peer connection has no bus daemon that could resolve one.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString(), QStringLiteral("/modem"), kModem, QStringLiteral("Props"));
    call << props;
    // Has to be cleared before sending, or the wait below would end at once with the previous
    // row's message.
    m_sink.got = false;
    if (!m_client->send(call))
        return {};
    QElapsedTimer timer;
    timer.start();
    while (!m_sink.got && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!m_sink.got)
        return {};
    return qdbus_cast<QVariantMap>(m_sink.received.arguments().value(0).value<QDBusArgument>());
}

void TestMmModemInfo::values_data()
{
    QTest::addColumn<QString>("iface");
    QTest::addColumn<QVariantMap>("props");
    QTest::addColumn<std::optional<int>>("signal");
    QTest::addColumn<QString>("operatorName"); // "-": not read
    QTest::addColumn<QString>("technology"); // "-": not read
    QTest::addColumn<int>("lock"); // -1: not read
    QTest::addColumn<QString>("retries"); // "lock:count ...", "-": not read
    QTest::addColumn<QString>("sim"); // "-": not read

    // Each value here has the signature that the parser accepts. The same map is sent under
    // another interface name further down, where nothing may be read, so that only the name can be
    // the cause.
    const QVariantMap good { { "SignalQuality", QVariant::fromValue(Quality { 55, true }) },
        { "AccessTechnologies", 1u << 14 }, { "UnlockRequired", 2u },
        { "UnlockRetries", QVariant::fromValue(Retries { { 2u, 3u }, { 4u, 10u } }) },
        { "Sim", QVariant::fromValue(QDBusObjectPath("/org/freedesktop/ModemManager1/SIM/0")) } };
    // clang-format off
    QTest::newRow("modem, all well typed") << kModem << good << std::optional<int>(55) << "-" << "LTE" << 2 << "2:3 4:10" << "/org/freedesktop/ModemManager1/SIM/0";
    QTest::newRow("operator on 3gpp") << k3gpp << QVariantMap { { "OperatorName", "Fake <b>Net</b>" } } << std::optional<int>() << "Fake <b>Net</b>" << "-" << -1 << "-" << "-";
    QTest::newRow("3gpp values on the modem interface say nothing") << kModem << QVariantMap { { "OperatorName", "Fake Net" } } << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    QTest::newRow("other interface") << QStringLiteral("org.freedesktop.ModemManager1.Bearer") << good << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    // The number is a valid percentage, but a bare uint (u) is not a (ub) struct.
    QTest::newRow("signal without a struct") << kModem << QVariantMap { { "SignalQuality", 55u } } << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    QTest::newRow("signal struct of the wrong shape") << kModem << QVariantMap { { "SignalQuality", QVariant::fromValue(QualityText { 55, "yes" }) } } << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    // Read but no figure: a percentage over 100 is nonsense.
    QTest::newRow("signal over 100 %") << kModem << QVariantMap { { "SignalQuality", QVariant::fromValue(Quality { 150, true }) } } << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    // Zero must come out as a set optional, unlike the unset one of a signal that was not read.
    QTest::newRow("signal 0 % is a figure") << kModem << QVariantMap { { "SignalQuality", QVariant::fromValue(Quality { 0, false }) } } << std::optional<int>(0) << "-" << "-" << -1 << "-" << "-";
    QTest::newRow("technology as text") << kModem << QVariantMap { { "AccessTechnologies", "LTE" } } << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    // 0u has the right type, so it counts as read: the expected name is the empty text and not
    // "-".
    QTest::newRow("technology none known") << kModem << QVariantMap { { "AccessTechnologies", 0u } } << std::optional<int>() << "-" << "" << -1 << "-" << "-";
    // The literal 2 is an int and travels as i, while the 2u of the good row travels as u.
    QTest::newRow("lock signed") << kModem << QVariantMap { { "UnlockRequired", 2 } } << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    QTest::newRow("retries of the wrong value type") << kModem << QVariantMap { { "UnlockRetries", QVariant::fromValue(RetriesText { { 2u, "3" } }) } } << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    QTest::newRow("retries empty") << kModem << QVariantMap { { "UnlockRetries", QVariant::fromValue(Retries()) } } << std::optional<int>() << "-" << "-" << -1 << "" << "-";
    QTest::newRow("operator as a number") << k3gpp << QVariantMap { { "OperatorName", 26201 } } << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    // The same path as in the good row, but sent as a string (s) and not as an object path (o).
    QTest::newRow("SIM as text") << kModem << QVariantMap { { "Sim", "/org/freedesktop/ModemManager1/SIM/0" } } << std::optional<int>() << "-" << "-" << -1 << "-" << "-";
    // clang-format on
}

void TestMmModemInfo::values()
{
    QFETCH(QString, iface);
    QFETCH(QVariantMap, props);
    QFETCH(std::optional<int>, signal);
    QFETCH(QString, operatorName);
    QFETCH(QString, technology);
    QFETCH(int, lock);
    QFETCH(QString, retries);
    QFETCH(QString, sim);

    const QVariantMap received = overTheWire(props);
    // Guards the rows that expect nothing: if the call got lost, overTheWire() would return an
    // empty map and those rows would pass without testing the parser.
    QCOMPARE(received.keys(), props.keys());
    const Mm::ModemInfoUpdate update = Mm::parseModemInfo(iface, received);
    QCOMPARE(update.signalPercent, signal);
    QCOMPARE(update.operatorName.value_or("-"), operatorName);
    QCOMPARE(update.accessTechnologies ? Mm::accessTechnologyName(*update.accessTechnologies) : QString("-"),
        technology);
    QCOMPARE(update.unlockRequired ? int(*update.unlockRequired) : -1, lock);
    QString retriesText = QStringLiteral("-");
    if (update.unlockRetries) {
        QStringList entries;
        // Turns the map into the form of the column: 2 with 3 tries and 4 with 10 tries become
        // "2:3 4:10". A map that was read but holds nothing gives an empty text, while "-" stays
        // for one that was not read.
        for (auto it = update.unlockRetries->cbegin(); it != update.unlockRetries->cend(); ++it)
            entries << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
        retriesText = entries.join(' ');
    }
    QCOMPARE(retriesText, retries);
    QCOMPARE(update.simPath.value_or("-"), sim);
}

// Several bits can be set at once, yet one name must come out. The rows fix which one wins: bits
// 5, 8 and 9 together give HSPA+, bits 14 and 15 together give 5G.
void TestMmModemInfo::technologyNames_data()
{
    QTest::addColumn<uint>("bits");
    QTest::addColumn<QString>("name");

    // clang-format off
    QTest::newRow("unknown") << 0u << "";
    // An unknown bit gives the same empty name as no bit at all.
    QTest::newRow("only a bit no one knows") << (1u << 20) << "";
    QTest::newRow("GSM") << (1u << 1) << "GSM";
    QTest::newRow("EDGE over GPRS") << ((1u << 3) | (1u << 4)) << "EDGE";
    QTest::newRow("UMTS") << (1u << 5) << "UMTS";
    QTest::newRow("HSPA+ over UMTS and HSPA") << ((1u << 5) | (1u << 8) | (1u << 9)) << "HSPA+";
    QTest::newRow("LTE over UMTS") << ((1u << 5) | (1u << 14)) << "LTE";
    QTest::newRow("5G with an LTE anchor") << ((1u << 14) | (1u << 15)) << "5G";
    // clang-format on
}

void TestMmModemInfo::technologyNames()
{
    QFETCH(uint, bits);
    QFETCH(QString, name);
    QCOMPARE(Mm::accessTechnologyName(bits), name);
}

QTEST_GUILESS_MAIN(TestMmModemInfo)
#include "tst_mmmodeminfo.moc"
