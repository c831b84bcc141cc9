// How ModemManager's answers reach the user through the backend: in our words, whatever the
// daemon's own text, a cancel that does not wait for a dial the daemon cannot abort, and the
// line's bytes where the daemon cannot count them.

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "DaemonSdkFixture.h"
#include "DaemonSignals.h"
#include "FakeModemManager.h"
#include "SdkBackend.h"
#include "SdkEventLog.h"
#include "SdkText.h"
#include "UtpsSdk.h"

namespace {

using SdkEventLog::clearEvents;
using SdkEventLog::connectionList;
using SdkEventLog::Event;
using SdkEventLog::events;
using SdkEventLog::states;
using SdkEventLog::texts;

const QVector<int> kConnected { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_SUCCESS,
    CONNECT_STATE_CONNECTED };

_UTPS_ST_DIALUPPROFILE profile()
{
    return SdkEventLog::profileRecord();
}

DaemonSdkFixture::Setup sdkSetup()
{
    DaemonSdkFixture::Setup setup;
    setup.connectDelayMs = 100;
    return setup;
}

} // namespace

class TestMmReasons : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void connectFails_data();
    void connectFails();
    void cancelDoesNotWaitForTheModem();
    void bytesWithoutTheModemsCounters_data();
    void bytesWithoutTheModemsCounters();
    void statesAsTheRealDaemon_data();
    void statesAsTheRealDaemon();

private:
    void connectNow();

    DaemonSdkFixture m_sdk { DaemonSdkFixture::Backend::ModemManager, sdkSetup() };
    FakeModemManager& m_fake = m_sdk.mm();
};

void TestMmReasons::initTestCase()
{
    m_sdk.initTestCase();
}

void TestMmReasons::cleanupTestCase()
{
    m_sdk.cleanupTestCase();
}

void TestMmReasons::init()
{
    m_sdk.init();
}

void TestMmReasons::cleanup()
{
    m_sdk.cleanup();
}

void TestMmReasons::connectNow()
{
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 0);
    QTRY_COMPARE(states(), kConnected);
}

void TestMmReasons::connectFails_data()
{
    QTest::addColumn<QString>("errorName");
    QTest::addColumn<QString>("errorText"); // the daemon's, never shown
    QTest::addColumn<QString>("text");

    const QString me = QStringLiteral("org.freedesktop.ModemManager1.Error.MobileEquipment.");
    QTest::newRow("APN refused (CME 133)")
        << me + "ServiceOptionNotSubscribed"
        << "Requested service option not subscribed"
        << "The network refused the access point name (APN). Check the APN of the profile.";
    QTest::newRow("error the daemon does not know") << me + "Unknown"
                                                    << "Unknown mobile equipment error: 533"
                                                    << "The network refused the connection.";
    QTest::newRow("port still taken by the last dial")
        << "org.freedesktop.ModemManager1.Error.Core.Connected"
        << "port is connected"
        << "The modem is still finishing the last dial in the background.";
    QTest::newRow("SIM PIN") << me + "SimPin"
                             << "SIM PIN required"
                             << "The SIM card needs its PIN.";
    QTest::newRow("daemon did not answer")
        << "org.freedesktop.DBus.Error.NoReply"
        << "Did not receive a reply. Possible causes include: the remote application did not send a reply"
        << "ModemManager did not answer.";
    QTest::newRow("a megabyte of text")
        << me + "GprsUnknown" << QString(1 << 20, QLatin1Char('x')) << "The network refused the connection.";
}

void TestMmReasons::connectFails()
{
    QFETCH(QString, errorName);
    QFETCH(QString, errorText);
    QFETCH(QString, text);

    m_fake.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("fail"),
            QVariantMap { { "delay", 100 }, { "error_name", errorName }, { "error_message", errorText } } });
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 0);
    QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_FAILED }));
    // The reason comes before the failure, so that it is on screen when the failure is shown.
    const QVector<Event> all = events();
    QCOMPARE(all.last().state, int(CONNECT_STATE_CONNECT_FAILED));
    QCOMPARE(SdkEventLog::wordsOf(all.at(all.size() - 2).text), text);
    // The daemon's own text is logged, cut, and never sent on.
    QVERIFY(!texts().contains(errorText));
    QVERIFY(SdkEventLog::logCount(errorText.left(400)) > 0);
    if (errorText.size() > SdkText::kOutsideTextMax)
        QCOMPARE(SdkEventLog::logCount(errorText.left(SdkText::kOutsideTextMax)), 0);
    QVERIFY(connectionList().isEmpty());
    // The modem is free for the next attempt.
    m_fake.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", 100 } } });
    clearEvents();
    connectNow();
}

void TestMmReasons::cancelDoesNotWaitForTheModem()
{
    // The modem holds the dial for seconds; ModemManager answers nothing meanwhile.
    m_fake.mock(
        QStringLiteral("SetConnectBehaviour"), { QStringLiteral("hold"), QVariantMap { { "delay", 2000 } } });
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 0);
    QTRY_COMPARE(m_fake.connectCalls().size(), 1);
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 0);
    // Answered at once: the cancel is already reported, the daemon still works on the dial.
    QCOMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CANCEL_SUCCESS }));
    QCOMPARE(texts().constLast(), SdkText::english(SdkText::Words::StillFinishing));

    // The next dial waits for the modem to answer the first, then goes.
    clearEvents();
    m_fake.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", 100 } } });
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 0);
    QTRY_VERIFY(texts().contains(SdkText::english(SdkText::Words::WaitingLastDial)));
    QCOMPARE(m_fake.connectCalls().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(states(), kConnected, 10000);
    QCOMPARE(m_fake.connectCalls().size(), 2);
}

void TestMmReasons::bytesWithoutTheModemsCounters_data()
{
    QTest::addColumn<QString>("interfaceName"); // the bearer's, as the daemon names it
    QTest::addColumn<bool>("counted");
    QTest::newRow("the kernel's counters") << "lo" << true;
    // Outside text: never a path that leaves the interface's folder.
    QTest::newRow("a name with a path") << "lo/../lo" << false;
}

// The daemon cannot read the modem's counters and says 0 however much passes: the line's bytes
// are the kernel's counters of the bearer's interface since the line came up.
void TestMmReasons::bytesWithoutTheModemsCounters()
{
    QFETCH(QString, interfaceName);
    QFETCH(bool, counted);

    m_fake.mock(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"),
            QVariantMap { { "delay", 100 }, { "interface", interfaceName }, { "reload_stats", false } } });
    connectNow();
    // 200 kB through the loopback interface: sent and received there.
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    QVERIFY(sock >= 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const QByteArray chunk(1000, 'x');
    for (int i = 0; i < 200; ++i)
        ::sendto(sock, chunk.constData(), size_t(chunk.size()), 0, reinterpret_cast<const sockaddr*>(&to),
            sizeof(to));
    ::close(sock);
    const QStringList bearers
        = FakeModemManager::paths(m_fake.property(QStringLiteral("/org/freedesktop/ModemManager1/Modem/0"),
            QStringLiteral("org.freedesktop.ModemManager1.Modem"), QStringLiteral("Bearers")));
    QCOMPARE(bearers.size(), 1);
    // The daemon's own zeros, announced meanwhile, change nothing.
    const QVariantMap zeros { { "rx-bytes", QVariant::fromValue(Q_UINT64_C(0)) },
        { "tx-bytes", QVariant::fromValue(Q_UINT64_C(0)) }, { "duration", 30u } };
    m_fake.mock(QStringLiteral("SetProperties"),
        { bearers.constFirst(), QStringLiteral("org.freedesktop.ModemManager1.Bearer"),
            QVariantMap { { "Stats", zeros } } });
    _UTPS_ST_STATISTICSREPORT report {};
    if (counted) {
        QTRY_VERIFY(UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0) == 0
            && report.ulBytesReceived >= 200000 && report.ulBytesSent >= 200000);
        return;
    }
    QTRY_VERIFY(UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0) == 0
        && report.llConnectedSeconds == 30);
    QCOMPARE(quint64(report.ulBytesReceived), Q_UINT64_C(0));
    QCOMPARE(quint64(report.ulBytesSent), Q_UINT64_C(0));
    QVERIFY(SdkEventLog::logCount(QStringLiteral("no counters for the bearer's interface")) > 0);
}

void TestMmReasons::statesAsTheRealDaemon_data()
{
    QTest::addColumn<bool>("refused"); // else connected and disconnected
    QTest::newRow("connected, then disconnected") << false;
    QTest::newRow("refused") << true;
}

// The fake announces the modem's states as the real daemon does for the same dial (the
// real-daemon suite checks the same lines): the reason is "user requested" throughout.
void TestMmReasons::statesAsTheRealDaemon()
{
    QFETCH(bool, refused);

    DaemonSignals seen(m_fake.address());
    m_fake.mock(QStringLiteral("SetConnectBehaviour"),
        { refused ? QStringLiteral("fail") : QStringLiteral("succeed"),
            QVariantMap { { "delay", 100 },
                { "error_name",
                    "org.freedesktop.ModemManager1.Error.MobileEquipment.ServiceOptionNotSubscribed" },
                { "error_message", "Requested service option not subscribed" } } });
    if (refused) {
        QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile()), 0);
        QTRY_COMPARE(states(), (QVector<int> { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_FAILED }));
        QTRY_COMPARE(seen.mm(), DaemonSignals::mmRefused());
        return;
    }
    connectNow();
    const QString name = QStringLiteral("Home LTE");
    QCOMPARE(
        UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(name.utf16()), CONNECT_TYPE_DIALUP),
        0);
    QTRY_COMPARE(
        states(), kConnected + (QVector<int> { CONNECT_STATE_DISCONNECTING, CONNECT_STATE_DISCONNECTED }));
    QTRY_COMPARE(seen.mm(), DaemonSignals::mmConnect() + DaemonSignals::mmDisconnect());
}

QTEST_GUILESS_MAIN(TestMmReasons)
#include "tst_mmreasons.moc"
