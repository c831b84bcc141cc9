// DIALUP_MODEM=auto in a host that never calls select(): the first SDK call looks at the bus
// and settles on NetworkManager, which manages a modem here.

#include <QTemporaryDir>
#include <QtTest>

#include "FakeModemManager.h"
#include "FakeNetworkManager.h"
#include "SdkBackend.h"
#include "UtpsSdk.h"

class TestNmAuto : public QObject {
    Q_OBJECT

private slots:
    void environmentAutoPicksNetworkManager();

private:
    FakeModemManager m_mm;
    FakeNetworkManager m_nm;
};

void TestNmAuto::environmentAutoPicksNetworkManager()
{
    const QString missing = FakeModemManager::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QTemporaryDir dir;
    QVERIFY(m_mm.startBus());
    QVERIFY(m_mm.startMock());
    QVERIFY(m_nm.start(m_mm.address()));
    QVERIFY(m_mm.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    QVERIFY(
        !m_nm.addModemDevice(QStringLiteral("0"), QStringLiteral("/org/freedesktop/ModemManager1/Modem/0"))
             .isEmpty());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_mm.address().toUtf8());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    qputenv("DIALUP_MODEM", "auto");

    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS), 0);
    QCOMPARE(SdkBackend::current(), QStringLiteral("networkmanager"));
    // Settled: "auto" again is what is in use; another name is refused.
    QVERIFY(SdkBackend::select(QStringLiteral("auto")));
    QVERIFY(!SdkBackend::select(QStringLiteral("modemmanager")));
    QVERIFY(SdkBackend::select(QStringLiteral("networkmanager")));
}

QTEST_GUILESS_MAIN(TestNmAuto)
#include "tst_nmauto.moc"
