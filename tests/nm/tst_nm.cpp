// The NetworkManager backend against a fake NetworkManager and a fake ModemManager
// (python-dbusmock with our templates) on a private bus that stands in for the system bus.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QLoggingCategory>
#include <QMutex>
#include <QtEndian>
#include <QtTest>

#include <functional>

#include "DaemonSdkFixture.h"
#include "DaemonSignals.h"
#include "FakeModemManager.h"
#include "FakeNetworkManager.h"
#include "SdkBackend.h"
#include "SdkEventLog.h"
#include "UtpsSdk.h"
#include "nm/NmValues.h"

namespace {

// Path of the modem object in the fake ModemManager. Tests that start the NetworkManager fake
// again hand it to addModemDevice, so that the new device belongs to the same modem.
const QString kMmModem = QStringLiteral("/org/freedesktop/ModemManager1/Modem/0");
const QString kManager = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerIface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDeviceIface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kStatsIface = QStringLiteral("org.freedesktop.NetworkManager.Device.Statistics");
const QString kMockIface = QStringLiteral("org.freedesktop.DBus.Mock");
// Distinctive enough that a hit in the log means the password itself was written. The & and the
// angle brackets must reach the daemon unchanged, since the gsm settings are compared exactly.
const QString kPassword = QStringLiteral("s3cr&t<pw>");

using SdkEventLog::clearEvents;
using SdkEventLog::connectionList;
using SdkEventLog::Entry;
using SdkEventLog::logCount;
using SdkEventLog::states;
using SdkEventLog::texts;

using Record = SdkEventLog::ProfileFields;

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// happen at global scope. The Record column of connectSendsTheProfile needs it.
Q_DECLARE_METATYPE(Record)

namespace {

// A default Record gives the profile that the tests expect by name: "Home LTE" with the APN
// "internet.example" and without user, password, number or DNS servers.
_UTPS_ST_DIALUPPROFILE profile(const Record& r = Record())
{
    return SdkEventLog::profileRecord(r);
}

DaemonSdkFixture::Setup sdkSetup()
{
    DaemonSdkFixture::Setup setup;
    setup.modem = { { "NetPort", true } };
    // A device that is no modem comes first by path: the backend must pass it by.
    setup.otherDeviceFirst = true;
    return setup;
}

// The whole state sequence of a dial that works. Tests compare it with the complete list from
// states(), so an extra, missing or repeated state fails them.
const QVector<int> kConnected { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_SUCCESS,
    CONNECT_STATE_CONNECTED };

} // namespace

// Drives the UTPS calls from the plug-in's side and compares what comes back as events with what
// the two fakes were asked to do. QtTest runs the private slots in order, calls a slot with the
// suffix _data first for its rows, and puts init() and cleanup() around each row. All cases share
// one fixture object, so whatever a case replaces has to be set again in init().
class TestNm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void connectSendsTheProfile_data();
    void connectSendsTheProfile();
    void failureReasons_data();
    void failureReasons();
    void modemRefusalInWords_data();
    void modemRefusalInWords();
    void statesAsTheRealDaemons_data();
    void statesAsTheRealDaemons();
    void cancelWhileActivating();
    void disconnectFromOutside_data();
    void disconnectFromOutside();
    void daemonRestart_data();
    void daemonRestart();
    void connectWaitsWhileTheDaemonTakesUpTheModem();
    void lostLineRedialledThroughTheRestart_data();
    void lostLineRedialledThroughTheRestart();
    void deviceRemovedMidConnect();
    void queriesAnswerWhileDaemonsHang();
    void valuesOfTheWrongTypeAreIgnored();
    void dnsAddress_data();
    void dnsAddress();

public slots:
    // A public slot, because QtTest would run a private one as a test. It is connected by its name
    // through SLOT(), so a rename has to be made there too.
    void onFrozen() { ++m_frozen; }

private:
    // Dials and waits until the line is up. The list of states must be empty on entry, as it is
    // compared as a whole: a test that has already seen events calls clearEvents() first.
    void connectNow(const Record& record = Record());
    QString activePath();

    // Must stay ahead of the two references below, which are initialised from it in declaration
    // order.
    DaemonSdkFixture m_sdk { DaemonSdkFixture::Backend::NetworkManager, sdkSetup() };
    FakeModemManager& m_mm = m_sdk.mm();
    FakeNetworkManager& m_nm = m_sdk.nm();
    QString m_device; // a case that adds the device anew sets it
    // Number of "Frozen" signals seen; queriesAnswerWhileDaemonsHang sets it to 0 and waits for 2,
    // one from each daemon.
    int m_frozen = 0;
};

void TestNm::initTestCase()
{
    m_sdk.initTestCase();
}

void TestNm::cleanupTestCase()
{
    m_sdk.cleanupTestCase();
    // Looked up after the fixture has shut down, so that lines logged during the shutdown count as
    // well.
    QCOMPARE(logCount(kPassword), 0);
}

void TestNm::init()
{
    m_sdk.init();
    // Undoes what a restart case did: it leaves here the path of a device it added to its own new
    // daemon.
    m_device = m_sdk.device();
}

void TestNm::cleanup()
{
    m_sdk.cleanup();
}

void TestNm::connectNow(const Record& record)
{
    // The return value 0 says only that the dial was taken. Its outcome arrives later as events,
    // hence the waiting comparison that follows.
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile(record)), 0);
    QTRY_COMPARE(states(), kConnected);
}

// Asks the fake daemon directly, not the backend, so the result can serve as the independent value
// to hold deactivateCalls() against. Gives the last path of the list, or an empty string when
// nothing is active.
QString TestNm::activePath()
{
    const QStringList paths = FakeModemManager::paths(
        m_nm.property(kManager, kManagerIface, QStringLiteral("ActiveConnections")));
    return paths.isEmpty() ? QString() : paths.constLast();
}

void TestNm::connectSendsTheProfile_data()
{
    QTest::addColumn<Record>("record");
    QTest::addColumn<QVariantMap>("gsm"); // exactly
    QTest::addColumn<QList<uint>>("dns"); // ipv4.dns, in network byte order

    Record full;
    full.user = QStringLiteral("alice");
    full.password = kPassword;
    full.number = QStringLiteral("*99#");
    full.dns1 = QStringLiteral("10.0.0.53");
    // Not an IPv4 address, so it must be dropped without harm to the first server: the row expects
    // a list of one entry.
    full.dns2 = QStringLiteral("not-an-address");
    QTest::newRow("user, password, number, DNS")
        << full
        << QVariantMap { { "apn", "internet.example" }, { "username", "alice" }, { "password", kPassword },
               { "number", "*99#" } }
        << QList<uint> { qToBigEndian<quint32>(0x0a000035) };
    // The map is compared exactly, so fields left empty in the profile must be absent from the
    // settings; an empty "username" or "number" would fail the row.
    QTest::newRow("APN only") << Record() << QVariantMap { { "apn", "internet.example" } } << QList<uint>();
}

// Follows one line through its life: the dial and its progress texts, the arguments of the
// activation, the list and the counters while connected, then the disconnect by name. The later
// steps build on the line the first one set up.
void TestNm::connectSendsTheProfile()
{
    QFETCH(Record, record);
    QFETCH(QVariantMap, gsm);
    QFETCH(QList<uint>, dns);

    connectNow(record);
    const QStringList progress { "Preparing the modem", "Connecting to the network", "Getting an IP address",
        "Checking the connection" };
    QCOMPARE(texts(), progress);
    // The attempt is in the log (checked for the password at the end), the password is not.
    QCOMPARE(logCount(QStringLiteral("password given ") + (record.password.isEmpty() ? "false" : "true")), 1);
    QCOMPARE(logCount(kPassword), 0);

    const QList<NmActivateCall> calls = m_nm.activateCalls();
    // One dial must lead to exactly one activation, with no second try behind the caller's back.
    QCOMPARE(calls.size(), 1);
    const NmActivateCall& call = calls.constFirst();
    QCOMPARE(call.device, m_device);
    // A lone slash is how D-Bus calls to NetworkManager say that no specific object is meant.
    QCOMPARE(call.specificObject, QStringLiteral("/"));
    // Volatile keeps the profile off the disk and lets it go with the connection; dbus-client ties
    // the activation to the client's presence on the bus, so the line does not outlive the program
    // that dialled it.
    QCOMPARE(call.options,
        (QVariantMap { { "persist", QStringLiteral("volatile") },
            { "bind-activation", QStringLiteral("dbus-client") } }));
    QCOMPARE(call.connection.value("gsm"), gsm);
    const QVariantMap connection = call.connection.value("connection");
    QCOMPARE(connection.value("type").toString(), QStringLiteral("gsm"));
    QCOMPARE(connection.value("id").toString(), QStringLiteral("Home LTE"));
    // With autoconnect on, the daemon could dial by itself after the user had disconnected.
    QCOMPARE(connection.value("autoconnect").toBool(), false);
    const QVariantMap ipv4 = call.connection.value("ipv4");
    QCOMPARE(ipv4.value("method").toString(), QStringLiteral("auto"));
    // The nested list arrives as a raw D-Bus argument, which qdbus_cast unpacks. Without a "dns"
    // entry the cast gives an empty list, which is what the row with the APN alone expects.
    QCOMPARE(qdbus_cast<QList<uint>>(ipv4.value("dns")), dns);
    // The network's own servers are set aside only if the profile brings a usable one; otherwise
    // the connection would be left without any DNS server.
    QCOMPARE(ipv4.value("ignore-auto-dns").toBool(), !dns.isEmpty());
    QCOMPARE(call.connection.value("ipv6").value("method").toString(), QStringLiteral("auto"));

    // Connected: listed, and the statistics follow the device's counters.
    const QVector<Entry> list = connectionList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).name, QStringLiteral("Home LTE"));
    QCOMPARE(list.at(0).state, int(CONNECT_STATE_CONNECTED));
    // NetworkManager publishes the traffic counters only while this rate is above 0, so the test
    // waits for it before it changes them.
    QTRY_VERIFY(m_nm.property(m_device, kStatsIface, QStringLiteral("RefreshRateMs")).toUInt() > 0);
    m_nm.mock(QStringLiteral("SetStatistics"), { m_device, qulonglong(5000), qulonglong(1200) });
    _UTPS_ST_STATISTICSREPORT report;
    // The fields are read only once the call has returned 0, as the report is not initialised. The
    // wait covers the time the change needs to travel from the fake to the backend.
    QTRY_VERIFY(UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0) == 0
        && report.ulBytesReceived == 5000 && report.ulBytesSent == 1200);

    // Has to be read before the disconnect, after which the daemon no longer lists the path.
    const QString active = activePath();
    const UTPS_WCHAR name[] = { 'H', 'o', 'm', 'e', ' ', 'L', 'T', 'E', 0 };
    clearEvents();
    QCOMPARE(UTPS_NetConnectSrv_Disconnect(name, CONNECT_TYPE_NDIS), 0);
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECTED }));
    QCOMPARE(m_nm.deactivateCalls(), QStringList { active });
    // The rate goes back to 0 with the line, so the daemon is not left refreshing counters that
    // nobody reads.
    QTRY_COMPARE(m_nm.property(m_device, kStatsIface, QStringLiteral("RefreshRateMs")).toUInt(), 0u);
    QTRY_VERIFY(connectionList().isEmpty());
}

void TestNm::failureReasons_data()
{
    // Unsigned like the column's values, since QFETCH needs the same type and the reason goes into
    // the fake's options as it is.
    QTest::addColumn<uint>("deviceReason");
    QTest::addColumn<QString>("text");

    // 29 is NetworkManager's own APN lookup; a modem's refusal is "unknown" (see below). The
    // active connection says only "device disconnected" (3) with a modem, whatever the cause.
    QTest::newRow("APN lookup failed")
        << 29u << "The network refused the access point name (APN). Check the APN of the profile.";
    QTest::newRow("SIM PIN required") << 46u << "The SIM card needs its PIN.";
    QTest::newRow("registration denied") << 31u << "The network denied the registration.";
    QTest::newRow("modem busy") << 23u << "The modem is busy.";
    QTest::newRow("PPP failed") << 14u << "The link to the modem could not be set up (PPP failed).";
    QTest::newRow("no secrets") << 7u << "The user name or password is missing.";
    // A number without a text of its own and the reason 0 must both end in the same general
    // sentence, so a newer daemon's reasons still give the user something readable.
    QTest::newRow("reason we do not know") << 999u << "The modem could not connect to the network.";
    QTest::newRow("no reason at all") << 0u << "The modem could not connect to the network.";
}

// The fake fails the activation with the row's device reason. The user must see a single failure,
// and its text is the last one after the progress texts.
void TestNm::failureReasons()
{
    QFETCH(uint, deviceReason);
    QFETCH(QString, text);

    m_nm.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("fail"), QVariantMap { { "delay", 30 }, { "device_reason", deviceReason } } });
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 0);
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_FAILED }));
    QCOMPARE(texts().constLast(), text);
    // The modem is ready for the next attempt.
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 0);
    // A dial that failed must leave no entry behind in the connection list.
    QVERIFY(connectionList().isEmpty());
}

void TestNm::modemRefusalInWords_data()
{
    QTest::addColumn<QString>("errorName"); // ModemManager's, behind NetworkManager's reason 1
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QString>("text");

    // Common prefix of the error names; each row appends the last part.
    const QString me = QStringLiteral("org.freedesktop.ModemManager1.Error.MobileEquipment.");
    QTest::newRow("APN refused (CME 133)")
        << me + "ServiceOptionNotSubscribed"
        << "Requested service option not subscribed"
        << "The network refused the access point name (APN). Check the APN of the profile.";
    QTest::newRow("login refused") << me + "UserAuthenticationFailed"
                                   << "User authentication failed"
                                   << "The network refused the user name or password.";
    // The daemon's text carries a bare number here. The row expects the general sentence about a
    // refusal, without that number.
    QTest::newRow("error the daemon does not know") << me + "Unknown"
                                                    << "Unknown mobile equipment error: 533"
                                                    << "The network refused the connection.";
}

// A modem's refusal reaches NetworkManager 1.42 as an error it has no reason for: the device
// fails with reason 1, and the words come from ModemManager's bearer.
void TestNm::modemRefusalInWords()
{
    QFETCH(QString, errorName);
    QFETCH(QString, errorText);
    QFETCH(QString, text);

    // In this mode NetworkManager's fake dials through the fake ModemManager, whose behaviour is
    // set next. The error therefore starts at the modem, as the rows need.
    m_nm.mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("modem"), QVariantMap() });
    m_mm.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("fail"),
            QVariantMap { { "delay", 30 }, { "error_name", errorName }, { "error_message", errorText } } });
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 0);
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_FAILED }));
    QCOMPARE(texts().constLast(), text);
    // The daemon's raw wording must not reach the user, while its error name has to be in the log,
    // where it helps to find the cause.
    QVERIFY(!texts().contains(errorText));
    QVERIFY(logCount(errorName) > 0);
}

void TestNm::statesAsTheRealDaemons_data()
{
    QTest::addColumn<bool>("refused"); // by the modem, else connected and disconnected
    QTest::newRow("connected, then disconnected") << false;
    QTest::newRow("refused by the modem") << true;
}

// Both fakes announce the states the real daemons do for the same dial (the real-daemon suite
// checks the same lines), in order and with their reasons.
void TestNm::statesAsTheRealDaemons()
{
    QFETCH(bool, refused);

    // Created before the dial so that it hears the first state change too. The address of one fake
    // is enough, as both daemons sit on the same private bus.
    DaemonSignals seen(m_mm.address());
    m_nm.mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("modem"), QVariantMap() });
    m_mm.mock(QStringLiteral("SetConnectBehaviour"),
        { refused ? QStringLiteral("fail") : QStringLiteral("succeed"),
            QVariantMap { { "delay", 30 },
                { "error_name",
                    "org.freedesktop.ModemManager1.Error.MobileEquipment.ServiceOptionNotSubscribed" },
                { "error_message", "Requested service option not subscribed" } } });
    if (refused) {
        QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 0);
        QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_FAILED }));
        QTRY_COMPARE(seen.nm(), DaemonSignals::nmRefused());
        // One Connect that is refused shows three refused attempts at ModemManager, while
        // NetworkManager's sequence appears once and the user is told of one failure.
        QTRY_COMPARE(
            seen.mm(), DaemonSignals::mmRefused() + DaemonSignals::mmRefused() + DaemonSignals::mmRefused());
        return;
    }
    connectNow();
    QTRY_COMPARE(seen.nm(), DaemonSignals::nmConnect());
    const UTPS_WCHAR name[] = { 'H', 'o', 'm', 'e', ' ', 'L', 'T', 'E', 0 };
    QCOMPARE(UTPS_NetConnectSrv_Disconnect(name, CONNECT_TYPE_NDIS), 0);
    // The recorder is not cleared in between, so the expected list is the connect sequence
    // followed by the one of the disconnect.
    QTRY_COMPARE(seen.nm(), DaemonSignals::nmConnect() + DaemonSignals::nmDeactivate());
    QTRY_COMPARE(seen.mm(), DaemonSignals::mmConnect() + DaemonSignals::mmDisconnect());
}

void TestNm::cancelWhileActivating()
{
    // With "hang" the activation comes to no result of its own, so the cancel is sure to hit it
    // midway.
    m_nm.mock(
        QStringLiteral("SetConnectBehaviour"), { QStringLiteral("hang"), QVariantMap { { "delay", 30 } } });
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 0);
    // This text shows that the activation is under way; a cancel before it might find no active
    // connection, and the path read next would be empty.
    QTRY_VERIFY(texts().contains(QStringLiteral("Connecting to the network")));
    const QString active = activePath();
    QVERIFY(!active.isEmpty());
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 0);
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CANCEL_SUCCESS }));
    // Cancelling works by deactivating the very connection that the dial had created, once.
    QCOMPARE(m_nm.deactivateCalls(), QStringList { active });
    // Checked without waiting: when the cancel is reported as successful, the daemon must already
    // have dropped the connection.
    QVERIFY(activePath().isEmpty());
    // Nothing dials any more: a second cancel has nothing to cancel and says so.
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 1);
    // The refused second cancel adds no state either; the two are those of the dial and the first
    // cancel.
    QCOMPARE(states().size(), 2);
}

void TestNm::disconnectFromOutside_data()
{
    QTest::addColumn<bool>("ours"); // dialled through the backend, else by another tool
    QTest::addColumn<QString>("name"); // in the connection list

    QTest::newRow("our connection") << true << "Home LTE";
    QTest::newRow("another tool's connection") << false << "nmcli-lte";
}

void TestNm::disconnectFromOutside()
{
    QFETCH(bool, ours);
    QFETCH(QString, name);

    // The line comes up either by our dial or by a call the backend did not make. In the second
    // case the states hold CONNECTED alone, without the CONNECTING that a dial of ours reports
    // first. From there on both rows must behave alike.
    if (ours) {
        connectNow();
    } else {
        // Without the registration QtDBus cannot marshal the nested settings map that is passed
        // inside a QVariant below.
        qDBusRegisterMetaType<NmConnection>();
        const NmConnection settings { { "connection", { { "id", name }, { "type", "gsm" } } },
            { "gsm", { { "apn", "other.apn" } } } };
        const QDBusMessage up
            = m_nm.callDaemon(kManager, kManagerIface, QStringLiteral("AddAndActivateConnection2"),
                { QVariant::fromValue(settings), QVariant::fromValue(QDBusObjectPath(m_device)),
                    QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))), QVariantMap() });
        QCOMPARE(up.type(), QDBusMessage::ReplyMessage);
        // Followed once it is up, without a dial of ours.
        QTRY_COMPARE(states(), QVector<int> { CONNECT_STATE_CONNECTED });
    }
    QTRY_COMPARE(connectionList().size(), 1);
    QCOMPARE(connectionList().at(0).name, name);
    clearEvents();
    // As nmcli would: another client of the daemon takes our connection down.
    const QDBusMessage reply = m_nm.callDaemon(kManager, kManagerIface,
        QStringLiteral("DeactivateConnection"), { QVariant::fromValue(QDBusObjectPath(activePath())) });
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // Same two states as after a Disconnect of our own, so the plug-in need not care who took the
    // line down.
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECTED }));
    QTRY_VERIFY(connectionList().isEmpty());
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 0);
}

void TestNm::daemonRestart_data()
{
    QTest::addColumn<bool>("connected"); // else still activating
    QTest::addColumn<bool>("quits"); // takes its connections down before it goes, as on SIGTERM
    // Gone for good: the modem kept for the redial of the lost line is let go after a while.
    QTest::newRow("while connected") << true << false;
    QTest::newRow("while connected, quitting") << true << true;
    QTest::newRow("while activating") << false << false;
}

// Takes the daemon away in the state the row asks for, checks what the user is told, then starts a
// new daemon with a new device and dials again to show that nothing of the old one lingers.
void TestNm::daemonRestart()
{
    QFETCH(bool, connected);
    QFETCH(bool, quits);
    if (connected) {
        connectNow();
        clearEvents();
    } else {
        m_nm.mock(QStringLiteral("SetConnectBehaviour"),
            { QStringLiteral("hang"), QVariantMap { { "delay", 30 } } });
        QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 0);
        QTRY_VERIFY(texts().contains(QStringLiteral("Connecting to the network")));
    }
    // Quit makes the daemon take down its connections first. The stop() after it follows in both
    // cases, so without Quit the daemon vanishes with the line still up.
    if (quits)
        QCOMPARE(m_nm.mock(QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
    m_nm.stop();
    // Connected, a lost line (nobody asked to disconnect); activating, a failure that says why.
    if (connected) {
        // DISCONNECTED alone: a DISCONNECTING before it would mean that someone had asked for the
        // disconnect.
        QTRY_COMPARE(states(), QVector<int> { CONNECT_STATE_DISCONNECTED });
    } else {
        QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_FAILED }));
        QCOMPARE(texts().constLast(), QStringLiteral("NetworkManager stopped."));
    }
    // A return of 1 means not ready. After a lost line the modem is kept for a while, so the wait
    // is 20 s instead of the 5 s QTRY_COMPARE grants by default.
    QTRY_COMPARE_WITH_TIMEOUT(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 1, 20000);
    QVERIFY(connectionList().isEmpty());
    QTRY_COMPARE(int(SdkBackend::noModemReason()), int(SdkBackend::Reason::DaemonNotRunning));

    // The new daemon knows nothing of the old one: its behaviour and its device have to be set
    // again, and its list of activations starts empty, which is why the last line expects 1 and
    // not 2.
    QVERIFY(m_nm.start(m_mm.address()));
    QTRY_COMPARE(int(SdkBackend::noModemReason()), int(SdkBackend::Reason::None));
    m_nm.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", 30 } } });
    m_device = m_nm.addModemDevice(QStringLiteral("1"), kMmModem);
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 0);
    // The list still holds the states of the lost line or the failed dial, which connectNow()
    // would trip over.
    clearEvents();
    connectNow();
    QCOMPARE(m_nm.activateCalls().size(), 1);
}

// A restarted NetworkManager holds the device unavailable for a moment after ModemManager has
// the modem in service: a Connect then (the redial of a line lost to the restart) is taken and
// waits, unless the daemon has the mobile radio switched off.
void TestNm::connectWaitsWhileTheDaemonTakesUpTheModem()
{
    // The state goes out as an unsigned number, the type the backend accepts for it; see
    // valuesOfTheWrongTypeAreIgnored.
    auto setDevice = [this](uint state) {
        m_nm.mock(
            QStringLiteral("SetProperties"), { m_device, kDeviceIface, QVariantMap { { "State", state } } });
    };
    auto setWwan = [this](bool on) {
        m_nm.mock(QStringLiteral("SetProperties"),
            { kManager, kManagerIface, QVariantMap { { "WwanEnabled", on } } });
    };
    // Starts from a state that counts as not ready whatever the radio switch says, so that the
    // steps below begin from a known answer.
    setDevice(10);
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 1);
    setWwan(false);
    setDevice(20);
    // Counters changed after the state: once they are seen, so is the state.
    m_nm.mock(QStringLiteral("SetStatistics"), { m_device, quint64(4242), quint64(0) });
    _UTPS_ST_STATISTICSREPORT report {};
    QTRY_VERIFY(UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0) == 0
        && report.ulBytesReceived == 4242);
    // No waiting here: the new state is known to have arrived, so the answer 1 is due to the radio
    // switch and not to the state set before.
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 1);
    // The device state stays at 20. Switching the radio on is enough to turn the answer to ready.
    setWwan(true);
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 0);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 0);
    QTRY_VERIFY(texts().contains(QStringLiteral("Waiting for the modem to be ready\u2026")));
    // The dial is held back in the backend; the daemon must not be asked while it could only
    // refuse.
    QVERIFY(m_nm.activateCalls().isEmpty());
    setDevice(30);
    // The wait belongs to the same attempt: CONNECTING is reported once, and not again when the
    // held dial goes out.
    QTRY_COMPARE(states(), kConnected);
    QCOMPARE(m_nm.activateCalls().size(), 1);
}

void TestNm::lostLineRedialledThroughTheRestart_data()
{
    QTest::addColumn<bool>("quits"); // takes the line down before it goes (SIGTERM), else killed
    QTest::newRow("quitting") << true;
    QTest::newRow("killed") << false;
}

// The host announces the modem again as soon as a line drops, and the plug-in redials then,
// with NetworkManager still quitting or already gone. That Connect is taken, waits for the
// daemon to come back with the modem, and dials.
void TestNm::lostLineRedialledThroughTheRestart()
{
    QFETCH(bool, quits);
    connectNow();
    clearEvents();
    if (quits)
        QCOMPARE(m_nm.mock(QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
    else
        m_nm.stop();
    QTRY_COMPARE(states(), QVector<int> { CONNECT_STATE_DISCONNECTED });
    // Asked at once, without waiting, as the plug-in would. The modem still counts as ready
    // although its daemon is quitting or gone.
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 0);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 0);
    // Ends the daemon that was told to quit. In the other row it is already stopped and this is a
    // second call.
    m_nm.stop();
    // The backend must have noticed that the daemon is gone before a new one starts; otherwise the
    // wait for Reason::None below could be met by the old state.
    QTRY_COMPARE(int(SdkBackend::noModemReason()), int(SdkBackend::Reason::DaemonNotRunning));
    QVERIFY(m_nm.start(m_mm.address()));
    m_nm.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", 30 } } });
    // The device comes back in state 20, in which NetworkManager holds it unavailable. It is
    // present but cannot be dialled on yet.
    m_device = m_nm.addModemDevice(QStringLiteral("1"), kMmModem, { { "State", 20u } });
    QTRY_COMPARE(int(SdkBackend::noModemReason()), int(SdkBackend::Reason::None));
    // Seeing the daemon and its device again must not release the waiting dial; the change to
    // state 30 does.
    QVERIFY(m_nm.activateCalls().isEmpty());
    m_nm.mock(QStringLiteral("SetProperties"), { m_device, kDeviceIface, QVariantMap { { "State", 30u } } });
    // Events were last cleared before the line was lost, so the list is that one DISCONNECTED and
    // then the three states of the redial, four in all.
    QTRY_COMPARE(states(), QVector<int> { CONNECT_STATE_DISCONNECTED } + kConnected);
    QCOMPARE(m_nm.activateCalls().size(), 1);
}

void TestNm::deviceRemovedMidConnect()
{
    m_nm.mock(
        QStringLiteral("SetConnectBehaviour"), { QStringLiteral("hang"), QVariantMap { { "delay", 30 } } });
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 0);
    // Makes sure the device vanishes during the activation and not before it has begun.
    QTRY_VERIFY(texts().contains(QStringLiteral("Connecting to the network")));
    m_nm.mock(QStringLiteral("RemoveDevice"), { m_device });
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_FAILED }));
    QCOMPARE(texts().constLast(), QStringLiteral("The modem was removed."));
    // The removal takes the modem away for good here, unlike a lost line, after which it is kept
    // for a redial.
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 1);
    // Nothing is left to dial on.
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 1);
}

// Both daemons stop answering for 5 s; every query the plug-in makes on its GUI thread still
// answers, from what the backend already knows, before either daemon is back.
void TestNm::queriesAnswerWhileDaemonsHang()
{
    connectNow();
    // The counters must be known to the backend before the daemons freeze, because the query below
    // expects 777 and 333 from what it has stored.
    m_nm.mock(QStringLiteral("SetStatistics"), { m_device, qulonglong(777), qulonglong(333) });
    _UTPS_ST_STATISTICSREPORT report;
    QTRY_VERIFY(UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0) == 0
        && report.ulBytesReceived == 777);

    // ModemManager's template has no such method; dbusmock adds it.
    QCOMPARE(m_mm.mock(QStringLiteral("AddMethod"),
                     { kMockIface, QStringLiteral("Freeze"), QStringLiteral("u"), QString(),
                         QStringLiteral("self.EmitSignal('%1', 'Frozen', '', []); self.connection.flush(); "
                                        "time.sleep(args[0] / 1000.0)")
                             .arg(kMockIface) })
                 .type(),
        QDBusMessage::ReplyMessage);
    // Looks up a connection that is already open under this name; it does not open one.
    QDBusConnection nmControl(QStringLiteral("nm-control"));
    QDBusConnection mmControl(QStringLiteral("mm-control"));
    m_frozen = 0;
    // The signal has to be subscribed to before Freeze is called, or it could pass unheard and the
    // wait for both daemons would fail.
    QVERIFY(nmControl.connect(QStringLiteral("org.freedesktop.NetworkManager"),
        QStringLiteral("/org/freedesktop"), kMockIface, QStringLiteral("Frozen"), this, SLOT(onFrozen())));
    QVERIFY(mmControl.connect(QStringLiteral("org.freedesktop.ModemManager1"),
        QStringLiteral("/org/freedesktop/ModemManager1"), kMockIface, QStringLiteral("Frozen"), this,
        SLOT(onFrozen())));
    // Freeze emits its signal before it sleeps; the method added to ModemManager above also
    // flushes it, as it would otherwise sit in the queue until the sleep is over. The argument is
    // in milliseconds: 5000 / 1000.0 gives 5 s.
    QDBusMessage nmFreeze = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.NetworkManager"),
        QStringLiteral("/org/freedesktop"), kMockIface, QStringLiteral("Freeze"));
    nmFreeze << 5000u;
    QDBusMessage mmFreeze = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ModemManager1"),
        QStringLiteral("/org/freedesktop/ModemManager1"), kMockIface, QStringLiteral("Freeze"));
    mmFreeze << 5000u;
    // Sent without waiting, since a blocking call would return only when the freeze is over. The
    // timeout of 20 s is well above the 5 s of sleep, so the call does not end early with an
    // error.
    const QDBusPendingCall nmPending = nmControl.asyncCall(nmFreeze, 20000);
    const QDBusPendingCall mmPending = mmControl.asyncCall(mmFreeze, 20000);
    // Each daemon has announced its freeze, so the queries that follow cannot be answered by one
    // that is still awake.
    QTRY_COMPARE(m_frozen, 2);

    // A query returns its answer as text so that calls with different results fit one table; the
    // name is what a failure prints.
    struct Query {
        const char* name;
        std::function<QString()> ask;
        QString expected;
    };
    // Most answers are the return code followed by the values filled in. The numbers start at -1,
    // so a call that returns 0 without setting its result does not match the expected text.
    const Query queries[] = {
        { "IsReady", [] { return QString::number(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS)); }, "0" },
        { "DSGetDialMode",
            [] {
                int mode = -1;
                const int rc = UTPS_NetConnectSrv_DSGetDialMode(&mode);
                return QStringLiteral("%1 %2").arg(rc).arg(mode);
            },
            "0 1" },
        { "GetSimStatus",
            [] {
                int status = -1;
                const int rc = UTPS_DevSrv_GetSimStatus(&status);
                return QStringLiteral("%1 %2").arg(rc).arg(status);
            },
            "0 1" },
        { "GetPinStatus",
            [] {
                int pin = -1;
                const int rc = UTPS_DevSrv_GetPinStatus(0, &pin, nullptr, nullptr, nullptr);
                return QStringLiteral("%1 %2").arg(rc).arg(pin);
            },
            "0 8" },
        { "GetSrvStatus",
            [] {
                int status = -1;
                const int rc = UTPS_NetSrv_GetSrvStatus(&status);
                return QStringLiteral("%1 %2").arg(rc).arg(status);
            },
            "0 2" },
        { "GetImsiInfo",
            [] {
                char buffer[UTPS_IMSI_BUFFER_SIZE] = {};
                const int rc = UTPS_DevSrv_GetImsiInfo(buffer);
                return QStringLiteral("%1 %2").arg(rc).arg(QString::fromLatin1(buffer));
            },
            "0 262011234567890" },
        { "GetCustomizeName",
            [] {
                char buffer[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE] = {};
                const int rc = UTPS_DevSrv_GetCustomizeName(buffer);
                return QStringLiteral("%1 %2").arg(rc).arg(QString::fromLatin1(buffer));
            },
            "0 Fake LTE Modem" },
        { "GetRFSwitch",
            [] {
                _UTPS_ST_RFSWITCH rf = { -1, -1 };
                const int rc = UTPS_DevSrv_GetRFSwitch(&rf);
                return QStringLiteral("%1 %2 %3").arg(rc).arg(rf.iHardwareSwitch).arg(rf.iSoftwareSwitch);
            },
            "0 1 1" },
        { "GetStatisticsReport",
            [] {
                _UTPS_ST_STATISTICSREPORT r;
                const int rc = UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &r, 0);
                return QStringLiteral("%1 %2 %3").arg(rc).arg(r.ulBytesReceived).arg(r.ulBytesSent);
            },
            "0 777 333" },
        { "GetConnectionStatus",
            [] {
                // With other than one entry the answer is the bare number of entries, which cannot
                // match the expected name and state.
                const QVector<Entry> list = connectionList();
                return list.size() == 1 ? QStringLiteral("%1 %2").arg(list.at(0).name).arg(list.at(0).state)
                                        : QString::number(list.size());
            },
            "Home LTE 1" },
    };
    for (const Query& query : queries)
        QVERIFY2(query.ask() == query.expected, query.name);
    // All of it was answered while both daemons were still frozen.
    QVERIFY(!nmPending.isFinished());
    // A query that had waited for a daemon would have used up the freeze, and the pending call
    // would be finished by now.
    QVERIFY(!mmPending.isFinished());
    // Lets both daemons wake up before the cleanup, which would otherwise meet them asleep.
    QTRY_VERIFY_WITH_TIMEOUT(nmPending.isFinished() && mmPending.isFinished(), 20000);
}

void TestNm::valuesOfTheWrongTypeAreIgnored()
{
    // The letter at the end is the D-Bus type: s for a string here, i for a signed 32-bit number
    // below, where both properties should be unsigned.
    const QString warning = QStringLiteral("org.freedesktop.NetworkManager.Device.State of type s");
    // Must be zero beforehand, so that the count of 1 further down can only come from this test.
    QCOMPARE(logCount(warning), 0);
    // Each wrong value is sent twice while one log line is expected, so a daemon that keeps
    // sending it does not fill the log.
    for (int i = 0; i < 2; ++i) {
        // A state as text and a lock as a signed number: neither may be read.
        m_nm.mock(QStringLiteral("SetProperties"),
            { m_device, kDeviceIface, QVariantMap { { "State", QStringLiteral("20") } } });
        m_mm.mock(QStringLiteral("SetProperties"),
            { kMmModem, QStringLiteral("org.freedesktop.ModemManager1.Modem"),
                QVariantMap { { "UnlockRequired", int(2) } } });
    }
    QTRY_COMPARE(logCount(warning), 1);
    QTRY_COMPARE(logCount(QStringLiteral("org.freedesktop.ModemManager1.Modem.UnlockRequired of type i")), 1);
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 0);
    int pin = -1;
    QCOMPARE(UTPS_DevSrv_GetPinStatus(0, &pin, nullptr, nullptr, nullptr), 0);
    // Same value as queriesAnswerWhileDaemonsHang expects of an undisturbed modem: the wrongly
    // typed lock has not replaced the known one.
    QCOMPARE(pin, 8);
    // A well-typed change still arrives.
    m_nm.mock(QStringLiteral("SetProperties"), { m_device, kDeviceIface, QVariantMap { { "State", 10u } } });
    // The property is still followed after the ignored values: state 10 makes the modem not ready.
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 1);
}

void TestNm::dnsAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("host"); // 0: not used

    QTest::newRow("address") << "10.0.0.53" << 0x0a000035u;
    QTest::newRow("blanks around") << " 8.8.4.4 " << 0x08080404u;
    QTest::newRow("octet too large") << "256.1.1.1" << 0u;
    QTest::newRow("three parts") << "1.2.3" << 0u;
    // Plain number parsing would take "+1" as 1 and also skip the blank in the next row, so both
    // need a stricter check of each part.
    QTest::newRow("sign") << "+1.2.3.4" << 0u;
    QTest::newRow("blank inside") << "1. 2.3.4" << 0u;
    // A well-formed address, but its value is the same 0 that stands for "not used", so it is
    // dropped like the malformed ones.
    QTest::newRow("unspecified") << "0.0.0.0" << 0u;
    QTest::newRow("IPv6") << "::1" << 0u;
}

// Only what is an IPv4 address reaches the daemon's DNS list, in network byte order.
void TestNm::dnsAddress()
{
    QFETCH(QString, text);
    QFETCH(uint, host);
    // The swap leaves 0 as it is, so one comparison serves both the accepted and the rejected
    // rows.
    QCOMPARE(Nm::ipv4Wire(text), qToBigEndian<quint32>(host));
}

// Runs without a display. The application object it creates is still needed, as D-Bus signals and
// the QTRY waits depend on its event processing.
QTEST_GUILESS_MAIN(TestNm)
#include "tst_nm.moc"
