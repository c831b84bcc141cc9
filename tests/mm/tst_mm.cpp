// The ModemManager backend against a fake daemon (python-dbusmock with our own template) on a
// private bus that stands in for the system bus.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <functional>

#include "DaemonSdkFixture.h"
#include "ModemInfo.h"
#include "SdkBackend.h"
#include "SdkEventLog.h"
#include "SimUnlock.h"
#include "UtpsSdk.h"

namespace {

// The interface names and object paths are used in both directions: as arguments that tell the
// fake daemon what to change, and as expected values when its recorded calls are compared. Index
// "0" given to addModem() leads to kModem0, and "1" to kModem1.
const QString kModemIface = QStringLiteral("org.freedesktop.ModemManager1.Modem");
const QString k3gppIface = QStringLiteral("org.freedesktop.ModemManager1.Modem.Modem3gpp");
const QString kBearerIface = QStringLiteral("org.freedesktop.ModemManager1.Bearer");
const QString kModem0 = QStringLiteral("/org/freedesktop/ModemManager1/Modem/0");
const QString kModem1 = QStringLiteral("/org/freedesktop/ModemManager1/Modem/1");
// The &, < and > show whether the password is escaped or changed on its way: connectSucceeds()
// expects these exact characters at the daemon. cleanupTestCase() searches the log for the same
// string.
const QString kPassword = QStringLiteral("s3cr&t<pw>");

using SdkEventLog::clearEvents;
using SdkEventLog::connectionList;
using SdkEventLog::Entry;
using SdkEventLog::Event;
using SdkEventLog::events;
using SdkEventLog::recordEvent;
using SdkEventLog::states;
using SdkEventLog::texts;

// Only number, user, password and auth are set here. The name "Home LTE" and the APN
// "internet.example" that the tests expect are not, so they come from profileRecord().
_UTPS_ST_DIALUPPROFILE profile(const QString& auth = QStringLiteral("PAP"))
{
    SdkEventLog::ProfileFields fields;
    fields.number = QStringLiteral("*99#");
    fields.user = QStringLiteral("alice");
    fields.password = kPassword;
    fields.auth = auth;
    return SdkEventLog::profileRecord(fields);
}

DaemonSdkFixture::Setup sdkSetup()
{
    DaemonSdkFixture::Setup setup;
    setup.connectDelayMs = 200;
    return setup;
}

// The answers to one PIN sent through the backend; they come on its thread.
class PinAnswers {
public:
    // Sending starts in the constructor, and the callback holds a plain pointer to this object, so
    // the object has to outlive the answer. The constructor does not wait; a test polls count()
    // until the answer is in.
    explicit PinAnswers(const QString& pin)
    {
        SimUnlock::sendPin(pin, [this](const SimUnlock::Result& result) {
            // The append runs on the backend's thread while the test thread polls count(), so both
            // sides take the same mutex.
            QMutexLocker lock(&m_mutex);
            m_answers << result;
        });
    }
    int count()
    {
        QMutexLocker lock(&m_mutex);
        return m_answers.size();
    }
    SimUnlock::Result first()
    {
        QMutexLocker lock(&m_mutex);
        // value(0) gives a default-constructed Result while the list is empty instead of
        // asserting. Such a result looks like an answer, so check count() first.
        return m_answers.value(0);
    }

private:
    QMutex m_mutex;
    QList<SimUnlock::Result> m_answers;
};

} // namespace

// The tests call the UTPS functions as a host would and compare two records: the events and states
// that came back through the callback, and the calls the fake daemon received. The backend works
// on its own thread, so a change made in the daemon has to be awaited with a QTRY macro before
// plain comparisons follow. Qt Test runs the slots in the order they are declared here, so a new
// test belongs above busLostWhileConnected().
class TestMm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void connectSucceeds_data();
    void connectSucceeds();
    void cancelWhileConnecting();
    void disconnect_data();
    void disconnect();
    void deviceQueries_data();
    void deviceQueries();
    void serviceStatus_data();
    void serviceStatus();
    void readyWhileRegistering_data();
    void readyWhileRegistering();
    void malformedInputIgnored_data();
    void malformedInputIgnored();
    void statistics();
    void queriesAnswerWhileDaemonHangs();
    void modemRemovedMidConnect();
    void modemInfoFollowsTheModem();
    void pinSentWithoutWaiting();
    void connectRightAfterThePin();
    void daemonRestart_data();
    void daemonRestart();
    void modemFollowedByEquipmentIdentifier();
    void unregisterStopsEvents();
    void userDataDirectory();
    // Last: the bus does not come back.
    void busLostWhileConnected();

private:
    QDBusMessage mock(const QString& method, const QList<QVariant>& args = {})
    {
        return m_fake.mock(method, args);
    }
    void addModem(const QString& index, const QString& equipmentId, const QVariantMap& overrides = {});
    QList<QPair<QString, QVariantMap>> connectCalls() { return m_fake.connectCalls(); }
    QList<QPair<QString, QString>> disconnectCalls() { return m_fake.disconnectCalls(); }
    QString lastBearer();
    void connectNow(const QString& auth = QStringLiteral("PAP"), int type = CONNECT_TYPE_DIALUP);

    // m_fake refers to an object reached through m_sdk, and members are initialised in the order
    // of declaration, so m_sdk has to stay first.
    DaemonSdkFixture m_sdk { DaemonSdkFixture::Backend::ModemManager, sdkSetup() };
    FakeModemManager& m_fake = m_sdk.mm();
};

void TestMm::initTestCase()
{
    m_sdk.initTestCase();
}

void TestMm::cleanupTestCase()
{
    m_sdk.cleanupTestCase();
    // profile() puts kPassword into the profiles that the tests dial with, so by now it has passed
    // through the backend many times. None of that may have reached the log.
    QCOMPARE(SdkEventLog::logCount(kPassword), 0);
}

void TestMm::addModem(const QString& index, const QString& equipmentId, const QVariantMap& overrides)
{
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but the
    // calling function carries on with its next line.
    QVERIFY(m_fake.addModem(index, equipmentId, overrides));
}

// Asks the daemon itself, not the backend, for the bearers of modem 0 and takes the last in the
// list. The result is empty when there are none, so a caller has to check it before using it as a
// path.
QString TestMm::lastBearer()
{
    const QStringList bearers
        = FakeModemManager::paths(m_fake.property(kModem0, kModemIface, QStringLiteral("Bearers")));
    return bearers.isEmpty() ? QString() : bearers.constLast();
}

// Dials and waits until the connection is up. The whole list of states is compared, so it has to
// be empty on entry: a state left from an earlier step would keep the comparison from ever
// matching, which is why tests call clearEvents() before a second use. As in addModem(), a failure
// here does not stop the caller.
void TestMm::connectNow(const QString& auth, int type)
{
    QCOMPARE(UTPS_NetConnectSrv_Connect(_UTPS_EN_CONNECT_TYPE(type), profile(auth)), 0);
    QTRY_COMPARE(states(),
        (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_SUCCESS, CONNECT_STATE_CONNECTED }));
}

void TestMm::init()
{
    m_sdk.init();
}

void TestMm::cleanup()
{
    m_sdk.cleanup();
}

void TestMm::connectSucceeds_data()
{
    QTest::addColumn<QString>("auth");
    QTest::addColumn<int>("allowedAuth"); // -1: not passed
    QTest::addColumn<int>("ipMethod");
    QTest::addColumn<bool>("netPort");
    QTest::addColumn<int>("type");

    QTest::newRow("dial-up over PPP, PAP") << "PAP" << 2 << 1 << false << int(CONNECT_TYPE_DIALUP);
    // allowed-auth is a bit mask in ModemManager: PAP is 2 and CHAP is 4, so "pap/chap" has to
    // give 2 + 4 = 6. MSCHAPv2 is the single bit 16. The rows also show the daemon's IP methods: 1
    // is PPP, 2 static and 3 DHCP.
    QTest::newRow("NDIS over DHCP, PAP or CHAP") << "pap/chap" << 6 << 3 << true << int(CONNECT_TYPE_NDIS);
    QTest::newRow("NDIS with static IP, auth unnamed") << "" << -1 << 2 << true << int(CONNECT_TYPE_NDIS);
    QTest::newRow("MSCHAPv2") << "MSCHAPv2" << 16 << 1 << false << int(CONNECT_TYPE_DIALUP);
}

void TestMm::connectSucceeds()
{
    QFETCH(QString, auth);
    QFETCH(int, allowedAuth);
    QFETCH(int, ipMethod);
    QFETCH(bool, netPort);
    QFETCH(int, type);

    if (netPort) {
        // The modem already present has no net port, so it is replaced by one that has. The rows
        // for dial-up keep the one they were given.
        mock(QStringLiteral("RemoveAllModems"));
        addModem(QStringLiteral("0"), QStringLiteral("IMEI-A"), { { "NetPort", true } });
    }
    int mode = -1;
    // The backend learns of the new modem through signals. The dial mode tells when it has: 1 with
    // a net port, 0 without. Connecting earlier could still meet the old modem.
    QTRY_VERIFY(UTPS_NetConnectSrv_DSGetDialMode(&mode) == 0 && mode == (netPort ? 1 : 0));
    mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", 200 }, { "ip_method", ipMethod } } });
    clearEvents();

    // The attempt runs on the backend's thread: the call itself returns at once.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(UTPS_NetConnectSrv_Connect(_UTPS_EN_CONNECT_TYPE(type), profile(auth)), 0);
    // The fake takes 200 ms to connect, so a call that waited for the daemon could not return in
    // less than 150 ms.
    QVERIFY(timer.elapsed() < 150);
    QTRY_COMPARE(states(),
        (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_SUCCESS, CONNECT_STATE_CONNECTED }));
    for (const Event& e : events()) {
        QVERIFY(e.thread != QThread::currentThreadId());
        if (e.event == EVENT_NETCONNECT_NETSTATUS) {
            QCOMPARE(e.type, type);
            QCOMPARE(e.text, QStringLiteral("Home LTE"));
        }
    }

    const auto calls = connectCalls();
    // The events show what the caller was told; this shows what the daemon was asked. One Connect
    // call has to be there, not a repeated one, with the profile's fields passed on unchanged.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).first, kModem0);
    const QVariantMap props = calls.at(0).second;
    QCOMPARE(props.value("apn").toString(), QStringLiteral("internet.example"));
    QCOMPARE(props.value("user").toString(), QStringLiteral("alice"));
    QCOMPARE(props.value("password").toString(), kPassword);
    // A missing key is mapped to -1 so that it differs from any mask that was really sent. With no
    // authentication named in the profile, the key has to be left out altogether.
    QCOMPARE(props.contains("allowed-auth") ? int(props.value("allowed-auth").toUInt()) : -1, allowedAuth);

    const QVector<Entry> list = connectionList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).name, QStringLiteral("Home LTE"));
    QCOMPARE(list.at(0).state, int(CONNECT_STATE_CONNECTED));
    QCOMPARE(list.at(0).type, type);
}

void TestMm::cancelWhileConnecting()
{
    // With "hang" the attempt does not complete, so it stays in the connecting state until the
    // test cancels it.
    mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("hang"), QVariantMap() });
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile()), 0);
    QTRY_COMPARE(states(), QVector<int> { CONNECT_STATE_CONNECTING });
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 0);
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CANCEL_SUCCESS }));
    QCOMPARE(events().last().type, int(CONNECT_TYPE_NDIS));
    // The attempt has no bearer path yet that could be named. ModemManager takes "/" in Disconnect
    // as all bearers of the modem, which also ends a connect still in progress.
    QVERIFY(disconnectCalls().contains(qMakePair(kModem0, QStringLiteral("/"))));
    QVERIFY(!texts().contains(QStringLiteral("Connection attempt cancelled")));
    // Nothing left to cancel: no event.
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 0);
    // No event can be awaited here because none is expected. The pause gives a wrong one time to
    // arrive before the count is checked: still the two states from above.
    QTest::qWait(100);
    QCOMPARE(states().size(), 2);
}

void TestMm::disconnect_data()
{
    QTest::addColumn<QString>("errorName");
    QTest::addColumn<int>("bearerDelay"); // ms the daemon announces the bearer down after answering
    QTest::addColumn<QVector<int>>("expected");
    QTest::addColumn<int>("remaining");

    QTest::newRow("accepted") << QString() << 0
                              << QVector<int> { CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECTED }
                              << 0;
    // The daemon's answer and its signal that the bearer is down are 500 ms apart here. The caller
    // has to see the same two states as when they come together.
    QTest::newRow("accepted, bearer announced later")
        << QString() << 500 << QVector<int> { CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECTED } << 0;
    QTest::newRow("refused") << "org.freedesktop.ModemManager1.Error.Core.Failed" << 0
                             << QVector<int> { CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECT_FAILED }
                             << 1;
}

void TestMm::disconnect()
{
    QFETCH(QString, errorName);
    QFETCH(int, bearerDelay);
    QFETCH(QVector<int>, expected);
    QFETCH(int, remaining);

    connectNow();
    // Read while the connection is up, because this is the path that the daemon's Disconnect call
    // is compared with later. The check below also rejects the empty string that lastBearer()
    // returns when there is no bearer.
    const QString bearer = lastBearer();
    QVERIFY(bearer.startsWith(QStringLiteral("/org/freedesktop/ModemManager1/Bearer/")));
    // The same call that sets how a connect ends also sets how a disconnect is answered. It comes
    // after connectNow(), so the connection itself is made with the earlier settings.
    mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"),
            QVariantMap { { "disconnect_error_name", errorName },
                { "disconnect_error_message", "Modem busy" }, { "bearer_delay", bearerDelay } } });
    clearEvents();
    const QString name = QStringLiteral("Home LTE");
    // The connection is chosen by its name and type. utf16() points into the QString, so name has
    // to stay alive and unchanged during the call.
    QCOMPARE(
        UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(name.utf16()), CONNECT_TYPE_DIALUP),
        0);
    QTRY_COMPARE(states(), expected);
    QCOMPARE(disconnectCalls(), (QList<QPair<QString, QString>> { qMakePair(kModem0, bearer) }));
    // Read without waiting: by the time the final state is reported, the list has to agree with it
    // already. An accepted disconnect leaves 0 entries; a refused one leaves the connection in
    // place, so 1.
    QCOMPARE(connectionList().size(), remaining);
    // The daemon's own wording is not passed on to the user. A refusal gives the backend's general
    // sentence instead, and a disconnect that worked gives no such text.
    QVERIFY(!texts().contains(QStringLiteral("Modem busy")));
    QCOMPARE(texts().contains(QStringLiteral("The connection could not be ended.")), remaining == 1);
}

void TestMm::deviceQueries_data()
{
    QTest::addColumn<QVariantMap>("overrides");
    QTest::addColumn<int>("ready");
    QTest::addColumn<int>("sim");
    QTest::addColumn<int>("pin");
    QTest::addColumn<int>("hardware");
    QTest::addColumn<int>("software");
    QTest::addColumn<QByteArray>("imsi"); // empty: the query fails

    // The baseline for the other rows. Ready is 0 when a Connect would be taken and 1 when not;
    // SIM is 1 when present and 255 when missing; PIN is 8 without a lock, 1 for a PIN lock and 2
    // for a PUK lock. Each later row overrides only the properties it is about.
    QTest::newRow("healthy") << QVariantMap() << 0 << 1 << 8 << 1 << 1 << QByteArray("262011234567890");
    QTest::newRow("PIN locked") << QVariantMap { { "UnlockRequired", 2u }, { "State", 2 } } << 1 << 1 << 1
                                << 1 << 0 << QByteArray("262011234567890");
    QTest::newRow("PUK locked") << QVariantMap { { "UnlockRequired", 4u }, { "State", 2 } } << 1 << 1 << 2
                                << 1 << 0 << QByteArray("262011234567890");
    // As the daemon says it: a Connect is taken and waits for the network.
    QTest::newRow("searching") << QVariantMap { { "State", 7 }, { "RegistrationState", 2u } } << 0 << 1 << 8
                               << 1 << 1 << QByteArray("262011234567890");
    // Only this row clears the hardware switch. The software switch is also 0 for the locked
    // modems and for the one without a SIM, so the two fields follow different properties.
    QTest::newRow("radio off") << QVariantMap { { "PowerState", 2u }, { "State", 3 } } << 1 << 1 << 8 << 0
                               << 0 << QByteArray("262011234567890");
    QTest::newRow("no SIM") << QVariantMap { { "Sim", QVariant::fromValue(QDBusObjectPath("/")) },
        { "State", 3 } } << 1
                            << 255 << 8 << 1 << 0 << QByteArray();
    // 40 digits go in and one less than the buffer size comes out, as the last byte is needed for
    // the terminating zero. The query still succeeds; an IMSI that is too long is cut, not
    // refused.
    QTest::newRow("long IMSI is cut") << QVariantMap { { "Imsi", QString(40, QLatin1Char('7')) } } << 0 << 1
                                      << 8 << 1 << 1 << QByteArray(UTPS_IMSI_BUFFER_SIZE - 1, '7');
    // A caller printing the IMSI must not be handed terminal controls from outside.
    QTest::newRow("controls in IMSI")
        << QVariantMap { { "Imsi", QStringLiteral("26201\u001b[2J\u007f\u00e99") } } << 0 << 1 << 8 << 1 << 1
        << QByteArray("26201?[2J??9");
}

void TestMm::deviceQueries()
{
    QFETCH(QVariantMap, overrides);
    QFETCH(int, ready);
    QFETCH(int, sim);
    QFETCH(int, pin);
    QFETCH(int, hardware);
    QFETCH(int, software);
    QFETCH(QByteArray, imsi);

    mock(QStringLiteral("RemoveAllModems"));
    // Wait until the old modem is gone. Otherwise the wait for a model name below could be met by
    // the old modem, and the checks would read its values.
    QTRY_VERIFY(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP) != 0);
    addModem(QStringLiteral("0"), QStringLiteral("IMEI-A"), overrides);
    char model[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE] = {};
    // Once the name can be read, the backend knows the new modem. The queries that follow are
    // compared at once, so the modem's other values have to be known by then too.
    QTRY_COMPARE(UTPS_DevSrv_GetCustomizeName(model), 0);
    QCOMPARE(QByteArray(model), QByteArray("Fake LTE Modem"));

    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), ready);
    // Wi-Fi is not ready whatever state the modem is in; the same 1 is expected for every row.
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_WIFI), 1);
    int simStatus = 0;
    QCOMPARE(UTPS_DevSrv_GetSimStatus(&simStatus), 0);
    QCOMPARE(simStatus, sim);
    int pinStatus = 0;
    unsigned char b1 = '0', b2 = '0', b3 = '1';
    QCOMPARE(UTPS_DevSrv_GetPinStatus(0, &pinStatus, &b1, &b2, &b3), 0);
    QCOMPARE(pinStatus, pin);
    _UTPS_ST_RFSWITCH rf = { 0, 0 };
    QCOMPARE(UTPS_DevSrv_GetRFSwitch(&rf), 0);
    QCOMPARE(rf.iHardwareSwitch, hardware);
    QCOMPARE(rf.iSoftwareSwitch, software);
    // Eight bytes longer than the size the function may use, and filled with 'x' instead of zeros.
    // A write past the end changes the first spare byte, and a missing terminator makes the string
    // longer than expected.
    char buffer[UTPS_IMSI_BUFFER_SIZE + 8];
    std::memset(buffer, 'x', sizeof(buffer));
    const int rc = UTPS_DevSrv_GetImsiInfo(buffer);
    QCOMPARE(rc, imsi.isEmpty() ? 1 : 0);
    if (rc == 0) {
        QCOMPARE(QByteArray(buffer), imsi);
        QCOMPARE(buffer[UTPS_IMSI_BUFFER_SIZE], 'x'); // nothing written past the buffer
    }
}

void TestMm::serviceStatus_data()
{
    QTest::addColumn<uint>("registration");
    QTest::addColumn<int>("status");

    // Three results are told apart: 2 when registered, at home or roaming; 0 while there is no
    // registration yet; 1 when the network gives no normal service.
    QTest::newRow("home") << 1u << 2;
    QTest::newRow("roaming") << 5u << 2;
    QTest::newRow("searching") << 2u << 0;
    QTest::newRow("idle") << 0u << 0;
    QTest::newRow("denied") << 3u << 1;
    QTest::newRow("emergency only") << 8u << 1;
}

void TestMm::serviceStatus()
{
    QFETCH(uint, registration);
    QFETCH(int, status);

    // Start from the other side so that the change itself is what is seen.
    const uint other = status == 2 ? 2u : 1u;
    mock(QStringLiteral("SetProperties"),
        { kModem0, k3gppIface, QVariantMap { { "RegistrationState", other } } });
    int value = -1;
    // Wait until the backend shows the starting side, or the final check could pass on an old
    // value. For "denied" (1) the start is home, so value becomes 2 and the two comparisons
    // differ; for "home" (2) the start is searching, and value becomes 0.
    QTRY_VERIFY(UTPS_NetSrv_GetSrvStatus(&value) == 0 && (value == 2) != (status == 2));
    mock(QStringLiteral("SetProperties"),
        { kModem0, k3gppIface, QVariantMap { { "RegistrationState", registration } } });
    QTRY_VERIFY(UTPS_NetSrv_GetSrvStatus(&value) == 0 && value == status);
}

void TestMm::readyWhileRegistering_data()
{
    QTest::addColumn<bool>("stateFirst");
    // The daemon sends the modem's state and its registration in separate signals, either first.
    QTest::newRow("state, then registration") << true;
    QTest::newRow("registration, then state") << false;
}

void TestMm::readyWhileRegistering()
{
    QFETCH(bool, stateFirst);
    mock(QStringLiteral("RemoveAllModems"));
    QTRY_VERIFY(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP) != 0);
    addModem(QStringLiteral("0"), QStringLiteral("IMEI-A"), { { "State", 7 }, { "RegistrationState", 2u } });
    char model[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE] = {};
    QTRY_COMPARE(UTPS_DevSrv_GetCustomizeName(model), 0);
    // Registering: a Connect is taken and waits for the modem.
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0);

    // Each of these two lambdas sends one half of a finished registration: this one the modem's
    // state, the next one the registration on the 3GPP interface. stateFirst decides only their
    // order.
    const auto registered = [&]() { mock(QStringLiteral("SetModemState"), { kModem0, 8 }); };
    const auto home = [&]() {
        mock(QStringLiteral("SetProperties"),
            { kModem0, k3gppIface, QVariantMap { { "RegistrationState", 1u } } });
    };
    // A model change after a signal shows when the backend has seen it.
    const auto seen = [&](const char* marker) {
        // Each use needs a marker of its own: "Whole" cannot be met by the "Half" that is still
        // stored from the first step.
        mock(QStringLiteral("SetProperties"), { kModem0, kModemIface, QVariantMap { { "Model", marker } } });
        QTRY_VERIFY(UTPS_DevSrv_GetCustomizeName(model) == 0 && QByteArray(model) == marker);
    };
    stateFirst ? registered() : home();
    seen("Half");
    int status = -1;
    QCOMPARE(UTPS_NetSrv_GetSrvStatus(&status), 0);
    // The service status follows the registration, not the modem's state. After the state alone it
    // is still 0 (searching); after the registration alone it is already 2.
    QCOMPARE(status, stateFirst ? 0 : 2);
    // One half alone is still coming up: a Connect is taken, never refused as not ready.
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0);

    stateFirst ? home() : registered();
    seen("Whole");
    QCOMPARE(UTPS_NetSrv_GetSrvStatus(&status), 0);
    QCOMPARE(status, 2);
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0);
}

void TestMm::malformedInputIgnored_data()
{
    QTest::addColumn<QString>("path"); // of the object that sends
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QVariantList>("args");

    const QString manager = QStringLiteral("/org/freedesktop/ModemManager1");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QVariant uints = QVariant::fromValue(QList<uint> { 2, 3 });
    // Builds a PropertiesChanged body whose outer signature is right, so that only the type of the
    // value inside the variant is wrong. A check of the message signature alone would let these
    // rows through.
    const auto changed = [&](const char* key, const QVariant& value) {
        return QVariantList { kModemIface, QVariantMap { { key, value } }, QStringList() };
    };
    QTest::newRow("Ports as au") << kModem0 << properties << "PropertiesChanged"
                                 << "sa{sv}as" << changed("Ports", uints);
    QTest::newRow("Bearers as au") << kModem0 << properties << "PropertiesChanged"
                                   << "sa{sv}as" << changed("Bearers", uints);
    QTest::newRow("State as a string") << kModem0 << properties << "PropertiesChanged"
                                       << "sa{sv}as" << changed("State", QStringLiteral("8"));
    // Here the body itself has the wrong shape: strings in place of variants, and no third
    // argument for the invalidated properties.
    QTest::newRow("PropertiesChanged with sa{ss}")
        << kModem0 << properties << "PropertiesChanged"
        << "sa{ss}"
        << QVariantList { kModemIface, QVariant::fromValue(QMap<QString, QString> { { "State", "3" } }) };
    QTest::newRow("InterfacesAdded with oa{sv}")
        << manager << "org.freedesktop.DBus.ObjectManager"
        << "InterfacesAdded"
        << "oa{sv}"
        << QVariantList { QVariant::fromValue(QDBusObjectPath(kModem1)), QVariantMap { { "State", 8 } } };
    // If this were believed, modem 0 would be dropped, and the readiness check at the end of the
    // test would fail.
    QTest::newRow("InterfacesRemoved with ou")
        << manager << "org.freedesktop.DBus.ObjectManager"
        << "InterfacesRemoved"
        << "ou" << QVariantList { QVariant::fromValue(QDBusObjectPath(kModem0)), 1u };
    QTest::newRow("StateChanged with ss")
        << kModem0 << kModemIface << "StateChanged"
        << "ss" << QVariantList { QStringLiteral("8"), QStringLiteral("3") };
}

void TestMm::malformedInputIgnored()
{
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QString, name);
    QFETCH(QString, signature);
    QFETCH(QVariantList, args);

    // QtDBus can send a container held in a QVariant only if it knows how to marshal the type, so
    // the types of the malformed arguments are registered before the first signal is emitted.
    qDBusRegisterMetaType<QList<uint>>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    // The log may already hold such warnings from before, so only the difference is compared at
    // the end.
    const int warnedBefore = SdkEventLog::logCount(QStringLiteral("ignoring"));
    // The row's name and the round make each model name unique: "After Ports as au0", then "After
    // Ports as au1". A name left by an earlier row or round cannot end the wait too soon.
    const QString marker = QStringLiteral("After ") + QString::fromLatin1(QTest::currentDataTag());
    // The same bad signal is sent twice because the warning has to be logged once only: two
    // signals, but a difference of 1 in the count.
    for (int round = 0; round < 2; ++round) {
        // The fake has to confirm that it sent the signal. Without this check, a signal that never
        // went out would look like one that was ignored.
        QCOMPARE(
            m_fake.emitSignal(path, interface, name, signature, args).type(), QDBusMessage::ReplyMessage);
        // Signals arrive in order: once the model that follows is seen, the bad one was handled.
        mock(QStringLiteral("SetProperties"),
            { kModem0, kModemIface, QVariantMap { { "Model", marker + QString::number(round) } } });
        char model[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE] = {};
        QTRY_VERIFY(UTPS_DevSrv_GetCustomizeName(model) == 0
            && QString::fromLatin1(model) == marker + QString::number(round));
    }
    // What was malformed changed nothing, and it was logged once.
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0);
    int mode = -1;
    QCOMPARE(UTPS_NetConnectSrv_DSGetDialMode(&mode), 0);
    QCOMPARE(mode, 0);
    QVERIFY(connectionList().isEmpty());
    QCOMPARE(SdkEventLog::logCount(QStringLiteral("ignoring")) - warnedBefore, 1);
    // A full connect shows that the backend still handles correct signals after the bad ones.
    connectNow();
}

void TestMm::statistics()
{
    _UTPS_ST_STATISTICSREPORT report;
    std::memset(&report, 0, sizeof(report));
    QCOMPARE(UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0), 1); // no bearer yet

    connectNow();
    const QString bearer = lastBearer();
    // The received count does not fit into 32 bits: cut to that width, 123456789012 would become
    // 3197704724. The duration of 3725 seconds is 1 h 2 min 5 s.
    const QVariantMap stats { { "rx-bytes", QVariant::fromValue(Q_UINT64_C(123456789012)) },
        { "tx-bytes", QVariant::fromValue(Q_UINT64_C(4567)) }, { "duration", 3725u } };
    mock(QStringLiteral("SetProperties"), { bearer, kBearerIface, QVariantMap { { "Stats", stats } } });
    QTRY_VERIFY(UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0) == 0
        && report.ulBytesReceived == Q_UINT64_C(123456789012));
    // Copies: the packed record's 64-bit fields are not aligned for a reference.
    QCOMPARE(quint64(report.ulBytesSent), Q_UINT64_C(4567));
    QCOMPARE(qint64(report.llConnectedSeconds), Q_INT64_C(3725));
    // A kind other than the total is refused, even though counters are available at this point.
    QCOMPARE(UTPS_Statistics_GetReport(1, &report, 0), 1);

    // After the disconnect the last counters of the connection are still reported.
    const QString name = QStringLiteral("Home LTE");
    QCOMPARE(
        UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(name.utf16()), CONNECT_TYPE_DIALUP),
        0);
    QTRY_COMPARE(states().last(), int(CONNECT_STATE_DISCONNECTED));
    // Cleared so that the count checked below has to come from this call and cannot be left over
    // from the one before the disconnect.
    std::memset(&report, 0, sizeof(report));
    QCOMPARE(UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0), 0);
    QCOMPARE(quint64(report.ulBytesReceived), Q_UINT64_C(123456789012));
}

void TestMm::queriesAnswerWhileDaemonHangs()
{
    // Each query as the plug-in asks it on its GUI thread, and whether the answer is the
    // healthy, connected modem's.
    const QList<QPair<const char*, std::function<bool()>>> queries {
        { "IsReady", [] { return UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP) == 0; } },
        { "DSGetDialMode",
            [] {
                int mode = -1;
                return UTPS_NetConnectSrv_DSGetDialMode(&mode) == 0 && mode == 0;
            } },
        { "SIM status",
            [] {
                int status = 0;
                return UTPS_DevSrv_GetSimStatus(&status) == 0 && status == 1;
            } },
        { "PIN status",
            [] {
                int pin = 0;
                unsigned char b1 = '0', b2 = '0', b3 = '1';
                return UTPS_DevSrv_GetPinStatus(0, &pin, &b1, &b2, &b3) == 0 && pin == 8;
            } },
        { "RF switch",
            [] {
                _UTPS_ST_RFSWITCH rf = { 0, 0 };
                return UTPS_DevSrv_GetRFSwitch(&rf) == 0 && rf.iHardwareSwitch == 1
                    && rf.iSoftwareSwitch == 1;
            } },
        { "service status",
            [] {
                int status = 0;
                return UTPS_NetSrv_GetSrvStatus(&status) == 0 && status == 2;
            } },
        { "IMSI",
            [] {
                char buffer[UTPS_IMSI_BUFFER_SIZE] = {};
                return UTPS_DevSrv_GetImsiInfo(buffer) == 0 && QByteArray(buffer) == "262011234567890";
            } },
        { "model",
            [] {
                char buffer[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE] = {};
                return UTPS_DevSrv_GetCustomizeName(buffer) == 0 && QByteArray(buffer) == "Fake LTE Modem";
            } },
        { "statistics",
            [] {
                _UTPS_ST_STATISTICSREPORT report;
                std::memset(&report, 0, sizeof(report));
                return UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0) == 0;
            } },
        { "connection list",
            [] {
                const QVector<Entry> list = connectionList();
                return list.size() == 1 && list.at(0).state == CONNECT_STATE_CONNECTED;
            } },
    };

    // The connection has to be up before the daemon hangs, since the statistics and the connection
    // list are among the queries.
    connectNow();
    // The SIM announced anew makes the backend's worker read it from the daemon, which then
    // hangs for longer than the worker waits: the worker is stuck in that call meanwhile.
    mock(QStringLiteral("SetProperties"),
        { kModem0, kModemIface,
            QVariantMap {
                { "Sim", QVariant::fromValue(QDBusObjectPath("/org/freedesktop/ModemManager1/SIM/0")) } } });
    // Sent as an asynchronous call on a named connection, as mock() returns the daemon's reply and
    // would block the test for the whole freeze. The reply comes only after the 6500 ms, so the
    // limit of 15000 ms leaves room for it.
    QDBusMessage freeze = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ModemManager1"),
        QStringLiteral("/org/freedesktop/ModemManager1"), QStringLiteral("org.freedesktop.DBus.Mock"),
        QStringLiteral("Freeze"));
    freeze << 6500u;
    QDBusPendingCallWatcher hung(QDBusConnection(QStringLiteral("mm-control")).asyncCall(freeze, 15000));
    // The queries run without a retry, so each has to give the right answer the first time it is
    // asked.
    for (const auto& query : queries)
        QVERIFY2(query.second(), query.first);
    // Every answer came while the daemon was still blocked.
    QVERIFY(!hung.isFinished());
    // The reply marks the end of the freeze. It has to be a real reply: a failed Freeze call would
    // mean that the daemon never hung and the answers above proved nothing.
    hung.waitForFinished();
    QVERIFY(!hung.isError());
    // A read the daemon did not answer in time keeps what was known.
    for (const auto& query : queries)
        QVERIFY2(query.second(), query.first);
}

void TestMm::modemInfoFollowsTheModem()
{
    QTRY_COMPARE(ModemInfo::instance()->state().operatorName, QStringLiteral("Fake Net"));
    ModemInfo::State state = ModemInfo::instance()->state();
    QCOMPARE(state.signalPercent, 55);
    QCOMPARE(state.accessTechnology, QStringLiteral("LTE"));
    QCOMPARE(state.lock, ModemInfo::Lock::None);
    QCOMPARE(state.pinRetries, 3);
    QCOMPARE(state.pukRetries, 10);
    // Access technologies are a bit mask in ModemManager, and 1u << 5 is the bit for UMTS. The
    // test waits for the new signal strength only and then compares the technology at once, so
    // both have to change together.
    mock(QStringLiteral("SetSignal"), { kModem0, 12u, 1u << 5 });
    QTRY_COMPARE(ModemInfo::instance()->state().signalPercent, 12);
    QCOMPARE(ModemInfo::instance()->state().accessTechnology, QStringLiteral("UMTS"));
    mock(QStringLiteral("RemoveModem"), { kModem0 });
    // Nothing of a modem that is gone stays on screen.
    QTRY_COMPARE(ModemInfo::instance()->state(), ModemInfo::State());
}

void TestMm::pinSentWithoutWaiting()
{
    mock(QStringLiteral("SetProperties"), { kModem0, kModemIface, QVariantMap { { "UnlockRequired", 2u } } });
    // The backend has to know of the lock before the daemon is frozen, because it could not learn
    // of it during the freeze.
    QTRY_COMPARE(ModemInfo::instance()->state().lock, ModemInfo::Lock::Pin);
    QDBusMessage freeze = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ModemManager1"),
        QStringLiteral("/org/freedesktop/ModemManager1"), QStringLiteral("org.freedesktop.DBus.Mock"),
        QStringLiteral("Freeze"));
    freeze << 1500u;
    QDBusPendingCallWatcher hung(QDBusConnection(QStringLiteral("mm-control")).asyncCall(freeze, 15000));
    // Constructing the object sends the PIN, so this line runs during the 1500 ms freeze and has
    // to return before it ends.
    PinAnswers answers(QStringLiteral("4711"));
    // The daemon is frozen: a caller that waited for it would have its answer by now.
    QCOMPARE(answers.count(), 0);
    QVERIFY(!hung.isFinished());
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 15000);
    QCOMPARE(answers.first().outcome, SimUnlock::Outcome::Unlocked);
    QTRY_COMPARE(ModemInfo::instance()->state().lock, ModemInfo::Lock::None);
    // The daemon counts one PIN. A slow answer must not lead to a second attempt, since a SIM
    // allows only a few tries.
    QCOMPARE(m_fake.mock(QStringLiteral("GetSendPinCount")).arguments().value(0).toUInt(), 1u);
}

// The daemon answers a right PIN and says the modem is unlocked only after: a Connect sent on
// its answer finds the modem coming up, and dials once it is.
void TestMm::connectRightAfterThePin()
{
    mock(QStringLiteral("SetProperties"),
        { kModem0, kModemIface, QVariantMap { { "UnlockRequired", 2u }, { "State", 2 } } });
    QTRY_COMPARE(ModemInfo::instance()->state().lock, ModemInfo::Lock::Pin);
    // Puts 1500 ms between the daemon's answer to the PIN and its report that the modem is
    // unlocked, which gives the test time to send a Connect in between.
    mock(QStringLiteral("SetUnlockDelay"), { 1500u });
    PinAnswers answers(QStringLiteral("4711"));
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 10000);
    QCOMPARE(answers.first().outcome, SimUnlock::Outcome::Unlocked);
    // Read from the daemon directly: it still reports the PIN lock although the PIN was accepted.
    // This proves that the Connect below really falls into the gap.
    QCOMPARE(m_fake.property(kModem0, kModemIface, QStringLiteral("UnlockRequired")).toUInt(), 2u);
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 0);
    // The list may still be empty on the first tries. value() then gives 0 where last() would
    // assert.
    QTRY_COMPARE_WITH_TIMEOUT(states().value(states().size() - 1), int(CONNECT_STATE_CONNECTED), 15000);
    QVERIFY2(!states().contains(CONNECT_STATE_CONNECT_FAILED), qPrintable(texts().join('|')));
}

void TestMm::modemRemovedMidConnect()
{
    mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("hang"), QVariantMap() });
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 0);
    QTRY_COMPARE(states(), QVector<int> { CONNECT_STATE_CONNECTING });
    mock(QStringLiteral("RemoveModem"), { kModem0 });
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_FAILED }));
    QVERIFY(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP) != 0);
    // Without a modem the dial is refused by its return value alone. Together with the cancel that
    // finds nothing to end, it must add no state, so the count stays at 2.
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 1);
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 0);
    QCOMPARE(states().size(), 2);
}

void TestMm::daemonRestart_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("end");

    QTest::newRow("while connecting") << false << int(CONNECT_STATE_CONNECT_FAILED);
    QTest::newRow("while connected") << true << int(CONNECT_STATE_DISCONNECTED);
}

void TestMm::daemonRestart()
{
    QFETCH(bool, connected);
    QFETCH(int, end);

    if (connected) {
        connectNow();
    } else {
        mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("hang"), QVariantMap() });
        QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 0);
        QTRY_COMPARE(states(), QVector<int> { CONNECT_STATE_CONNECTING });
    }
    // Drops the states of the dial, so that what is compared next comes from the loss of the
    // daemon alone.
    clearEvents();
    m_fake.stopMock();
    QTRY_COMPARE(states(), QVector<int> { end });
    // The user is told why, before the state that ends the line.
    QCOMPARE(texts(), QStringList { QStringLiteral("The modem service (ModemManager) stopped") });
    QCOMPARE(events().constFirst().event, int(EVENT_NETCONNECT_ONCONNECTMESSAGE));
    QVERIFY(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP) != 0);
    QVERIFY(connectionList().isEmpty());
    // What the host tells the user instead of "insert the modem".
    QTRY_COMPARE(int(SdkBackend::noModemReason()), int(SdkBackend::Reason::DaemonNotRunning));

    QVERIFY(m_fake.startMock());
    // Awaited before the modem is added below: None says that the service is back, not that there
    // is a modem.
    QTRY_COMPARE(int(SdkBackend::noModemReason()), int(SdkBackend::Reason::None));
    mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", 100 } } });
    // The behaviour and the modem are set up again after the restart. The second connect then
    // shows that the backend picks up the new daemon without being restarted itself.
    addModem(QStringLiteral("0"), QStringLiteral("IMEI-A"));
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0);
    clearEvents();
    connectNow();
}

void TestMm::modemFollowedByEquipmentIdentifier()
{
    addModem(QStringLiteral("1"), QStringLiteral("IMEI-B"));
    connectNow(); // on the first modem, IMEI-A
    QCOMPARE(connectCalls().constFirst().first, kModem0);

    // After a restart the daemon numbers the modems the other way round.
    clearEvents();
    m_fake.stopMock();
    QTRY_COMPARE(states(), QVector<int> { CONNECT_STATE_DISCONNECTED });
    QVERIFY(m_fake.startMock());
    mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", 100 } } });
    // The first modem by path is not ready: readiness can only come from IMEI-A, and the
    // daemon's signals arrive in order, so both modems are known once it is seen.
    addModem(QStringLiteral("0"), QStringLiteral("IMEI-B"), { { "State", 7 } });
    addModem(QStringLiteral("1"), QStringLiteral("IMEI-A"));
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0);
    clearEvents();
    connectNow();
    // IMEI-A was at path 0 and is now at path 1. The connect has to go to kModem1; a backend that
    // remembered the path would have dialled IMEI-B at kModem0.
    QCOMPARE(connectCalls().constFirst().first, kModem1);
}

void TestMm::unregisterStopsEvents()
{
    QCOMPARE(UTPS_NetConnectSrv_UnRegisterNetConnectEvent(recordEvent), 0);
    // A callback can be removed only once: the second call finds nothing registered and returns 1.
    QCOMPARE(UTPS_NetConnectSrv_UnRegisterNetConnectEvent(recordEvent), 1);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 0);
    // The connection list fills even though no callback is registered, so it can stand in for the
    // events that must not come.
    QTRY_COMPARE(connectionList().size(), 1);
    QVERIFY(events().isEmpty());

    QCOMPARE(UTPS_NetConnectSrv_RegisterNetConnectEvent(recordEvent), 0);
    const QString name = QStringLiteral("Home LTE");
    QCOMPARE(
        UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(name.utf16()), CONNECT_TYPE_DIALUP),
        0);
    // The earlier dial's connected report may still arrive after registering again (the
    // daemon's reply and the bearer's change can come in either order); the hang-up follows.
    const QVector<int> hangUp { CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECTED };
    // The size is checked first, because the last two entries are cut out by position. Only the
    // end of the list is compared, as late reports of the dial may stand before it.
    QTRY_VERIFY(states().size() >= 2 && states().mid(states().size() - 2) == hangUp);
    // Of the earlier dial only success and connected may appear. A connecting state here would be
    // an event from the time without a callback, and a failure would be wrong altogether.
    for (int state : states())
        QVERIFY2(hangUp.contains(state) || state == CONNECT_STATE_CONNECT_SUCCESS
                || state == CONNECT_STATE_CONNECTED,
            qPrintable(QString::number(state)));
}

void TestMm::userDataDirectory()
{
    UTPS_WCHAR* path = nullptr;
    QCOMPARE(UTPS_GetUserDataDirectory(&path), 0);
    QVERIFY(path);
    const QString dir = QString::fromUtf16(path);
    // The function allocates the string and the caller frees it with delete[]. fromUtf16() has
    // made a copy by then, so dir stays valid.
    delete[] path;
    QCOMPARE(dir, m_sdk.dataDir() + QStringLiteral("/dialup"));
    // The directory has to exist when the call returns; the caller does not create it.
    QVERIFY(QFileInfo(dir).isDir());
}

void TestMm::busLostWhileConnected()
{
    connectNow();
    clearEvents();
    // Ends the bus itself, not only the daemon on it as stopMock() does. The backend has to tell
    // the two apart: the text names the system bus, and the reason is NoSystemBus, not
    // DaemonNotRunning.
    m_fake.killBus();
    QTRY_COMPARE(states(), QVector<int> { CONNECT_STATE_DISCONNECTED });
    QCOMPARE(texts(), QStringList { QStringLiteral("The connection to the system bus was lost") });
    QCOMPARE(int(SdkBackend::noModemReason()), int(SdkBackend::Reason::NoSystemBus));
    QVERIFY(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP) != 0);
    QVERIFY(connectionList().isEmpty());
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 1);
}

// Runs with a QCoreApplication, so no display is needed. The event loop that the QTRY macros run
// while they wait is still available.
QTEST_GUILESS_MAIN(TestMm)
#include "tst_mm.moc"
