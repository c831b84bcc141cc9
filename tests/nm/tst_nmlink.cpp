// What the NetworkManager backend adds to a connection beyond the profile record: the metered
// flag in the settings it sends, and the watch that takes a connected line down once it passes
// no data (counters, or the daemon's connectivity check). Against our fake NetworkManager and
// ModemManager on a private bus.
#include <QDBusArgument>
#include <QDBusVariant>
#include <QTimer>
#include <QtTest>

#include "DaemonSdkFixture.h"
#include "LinkPolicy.h"
#include "SdkBackend.h"
#include "SdkEventLog.h"
#include "UtpsSdk.h"

namespace {

const QString kDeviceIface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kStallWords = QStringLiteral("No data came through the connection any more, so it was ended.");

using SdkEventLog::clearEvents;
using SdkEventLog::states;
using SdkEventLog::texts;

_UTPS_ST_DIALUPPROFILE profile(const QString& name)
{
    SdkEventLog::ProfileFields fields;
    fields.name = name;
    return SdkEventLog::profileRecord(fields);
}

DaemonSdkFixture::Setup sdkSetup()
{
    DaemonSdkFixture::Setup setup;
    setup.modem = { { "NetPort", true } };
    return setup;
}

const QVector<int> kConnected { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_SUCCESS,
    CONNECT_STATE_CONNECTED };

} // namespace

class TestNmLink : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void meteredReachesTheDaemon_data();
    void meteredReachesTheDaemon();
    void deadLineIsTakenDown_data();
    void deadLineIsTakenDown();

private:
    void connectNow(const QString& name);
    void hangUp(const QString& name);

    DaemonSdkFixture m_sdk { DaemonSdkFixture::Backend::NetworkManager, sdkSetup() };
    FakeNetworkManager& m_nm = m_sdk.nm();
    QString m_device;
};

void TestNmLink::initTestCase()
{
    m_sdk.initTestCase();
    SdkBackend::setStallTimeout(1);
}

void TestNmLink::cleanupTestCase()
{
    m_sdk.cleanupTestCase();
}

void TestNmLink::init()
{
    m_sdk.init();
    m_device = m_sdk.device();
}

void TestNmLink::cleanup()
{
    m_sdk.cleanup();
}

void TestNmLink::connectNow(const QString& name)
{
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profile(name)), 0);
    QTRY_COMPARE(states(), kConnected);
}

void TestNmLink::hangUp(const QString& name)
{
    clearEvents();
    QCOMPARE(
        UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(name.utf16()), CONNECT_TYPE_NDIS),
        0);
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECTED }));
}

void TestNmLink::meteredReachesTheDaemon_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("told"); // -1: the host said nothing of the profile
    QTest::addColumn<int>("metered"); // NMMetered: yes 1, no 2

    QTest::newRow("mobile broadband by default") << "Never Told" << -1 << 1;
    QTest::newRow("metered") << "Metered" << 1 << 1;
    QTest::newRow("not metered") << "Flat Rate" << 0 << 2;
}

// The exact value and D-Bus type of connection.metered as the daemon receives it: an int32.
void TestNmLink::meteredReachesTheDaemon()
{
    QFETCH(QString, name);
    QFETCH(int, told);
    QFETCH(int, metered);
    if (told >= 0)
        SdkBackend::setProfileMetered(name, told == 1);
    connectNow(name);
    const QList<NmActivateCall> calls = m_nm.activateCalls();
    QCOMPARE(calls.size(), 1);
    const QVariant value = calls.constFirst().connection.value("connection").value("metered");
    QCOMPARE(value.userType(), int(QMetaType::Int));
    QCOMPARE(value.toInt(), metered);
    hangUp(name);
}

void TestNmLink::deadLineIsTakenDown_data()
{
    QTest::addColumn<bool>("byCounters");
    QTest::newRow("sends unanswered") << true;
    QTest::newRow("connectivity full, then limited") << false;
}

// Told as a lost line: the reason, then disconnected without a disconnecting first; the
// daemon is asked to take the connection down, and the verdict stays readable.
void TestNmLink::deadLineIsTakenDown()
{
    QFETCH(bool, byCounters);
    const QString name = QStringLiteral("Dead Line");
    connectNow(name);
    const QStringList active
        = FakeModemManager::paths(m_nm.property(QStringLiteral("/org/freedesktop/NetworkManager"),
            QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("ActiveConnections")));
    QCOMPARE(active.size(), 1);
    clearEvents();
    QTimer sending;
    qulonglong sent = 1000;
    if (byCounters) {
        // The daemon refreshes the counters each second; here faster, received held still.
        m_nm.mock(QStringLiteral("SetStatistics"), { m_device, qulonglong(9000), qulonglong(sent) });
        connect(&sending, &QTimer::timeout, this, [&]() {
            sent += 300;
            m_nm.mock(QStringLiteral("SetStatistics"), { m_device, qulonglong(9000), qulonglong(sent) });
        });
        sending.start(200);
    } else {
        m_nm.mock(QStringLiteral("SetProperties"),
            { m_device, kDeviceIface, QVariantMap { { "Ip4Connectivity", QVariant::fromValue(uint(4)) } } });
        m_nm.mock(QStringLiteral("SetProperties"),
            { m_device, kDeviceIface, QVariantMap { { "Ip4Connectivity", QVariant::fromValue(uint(3)) } } });
    }
    QTRY_COMPARE_WITH_TIMEOUT(states(), QVector<int> { CONNECT_STATE_DISCONNECTED }, 10000);
    sending.stop();
    QCOMPARE(texts(), QStringList { kStallWords });
    QTRY_COMPARE(m_nm.deactivateCalls(), active);
    const SdkBackend::DataStall stall = SdkBackend::dataStall();
    QVERIFY(stall.endedByStall);
    QCOMPARE(stall.cause, byCounters ? StallWatch::Cause::NoReplies : StallWatch::Cause::Connectivity);
}

QTEST_GUILESS_MAIN(TestNmLink)
#include "tst_nmlink.moc"
