// Choosing the backend, and the ModemManager backend without any bus to talk to.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include "SdkBackend.h"
#include "UtpsSdk.h"

namespace {

int ignoreEvent(int, void* payload)
{
    return payload ? 1 : 0;
}

} // namespace

class TestMmSelect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest runs the slots in the order of their declaration. This one has to come first, because
    // it chooses the backend before any SDK call, and the next one relies on that choice.
    void selectIsFixedByTheFirstCall();
    void withoutBusEveryCallFailsAtOnce();

private:
    QTemporaryDir m_dir;
};

void TestMmSelect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The environment says sim; select() before the first call wins over it.
    qputenv("DIALUP_MODEM", "sim");
    // Nothing listens at this path, so an attempt to connect is refused without a wait.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QFile::encodeName("unix:path=" + m_dir.path() + "/no-bus"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
}

void TestMmSelect::selectIsFixedByTheFirstCall()
{
    QCOMPARE(SdkBackend::names(), (QStringList { "sim", "modemmanager", "networkmanager", "auto" }));
    QVERIFY(!SdkBackend::select(QStringLiteral("ofono")));
    QVERIFY(SdkBackend::select(QStringLiteral("sim")));
    // Names match whatever their case, and until the backend is first used a later choice replaces
    // an earlier one.
    QVERIFY(SdkBackend::select(QStringLiteral("ModemManager")));
    QCOMPARE(SdkBackend::current(), QStringLiteral("modemmanager"));
    // Once the backend is fixed, naming the same one again still succeeds; another one is refused
    // and changes nothing.
    QVERIFY(SdkBackend::select(QStringLiteral("modemmanager")));
    QVERIFY(!SdkBackend::select(QStringLiteral("sim")));
    QCOMPARE(SdkBackend::current(), QStringLiteral("modemmanager"));
}

void TestMmSelect::withoutBusEveryCallFailsAtOnce()
{
    // The backend starts in the background; its first look finds no bus.
    QTRY_COMPARE(int(SdkBackend::noModemReason()), int(SdkBackend::Reason::NoSystemBus));
    QElapsedTimer timer;
    timer.start();
    _UTPS_ST_DIALUPPROFILE profile;
    std::memset(&profile, 0, sizeof(profile));
    const UTPS_WCHAR name[] = { 'x', 0 };
    int value = 0;
    char buffer[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE] = {};
    _UTPS_ST_RFSWITCH rf = { 0, 0 };
    _UTPS_ST_STATISTICSREPORT report;
    _UTPS_ST_CONNECTSTATUS* list = nullptr;
    // Registration never depends on the daemon: the callback hears of it once it answers.
    QCOMPARE(UTPS_NetConnectSrv_RegisterNetConnectEvent(ignoreEvent), 0);
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 1);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profile), 1);
    QCOMPARE(UTPS_NetConnectSrv_Disconnect(name, CONNECT_TYPE_DIALUP), 1);
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 1);
    QCOMPARE(UTPS_NetConnectSrv_GetConnectionStatus(&list, &value), 1);
    QCOMPARE(UTPS_NetConnectSrv_DSGetDialMode(&value), 1);
    QCOMPARE(UTPS_DevSrv_GetSimStatus(&value), 1);
    QCOMPARE(UTPS_DevSrv_GetRFSwitch(&rf), 1);
    QCOMPARE(UTPS_DevSrv_GetCustomizeName(buffer), 1);
    QCOMPARE(UTPS_NetSrv_GetSrvStatus(&value), 1);
    QCOMPARE(UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0), 1);
    QVERIFY(timer.elapsed() < 3000);
    QCOMPARE(UTPS_NetConnectSrv_UnRegisterNetConnectEvent(ignoreEvent), 0);

    // The user data directory does not depend on the daemon.
    UTPS_WCHAR* path = nullptr;
    QCOMPARE(UTPS_GetUserDataDirectory(&path), 0);
    QCOMPARE(QString::fromUtf16(path), m_dir.path() + QStringLiteral("/dialup"));
    delete[] path;
}

QTEST_GUILESS_MAIN(TestMmSelect)
#include "tst_mmselect.moc"
