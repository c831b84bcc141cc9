/*
 * Runs the SDK against fake daemons on a private bus, set up once per suite, with a fresh modem
 * for each case. The bus has to start first, because its address is what the backend and the fakes
 * are given. Each case then begins and ends by polling the SDK until it has noticed the change,
 * since the daemons' news reaches it with a delay.
 */
#include "DaemonSdkFixture.h"

#include <QtTest>

#include "SdkBackend.h"
#include "SdkEventLog.h"

const QString DaemonSdkFixture::kModemPath = QStringLiteral("/org/freedesktop/ModemManager1/Modem/0");

DaemonSdkFixture::DaemonSdkFixture(Backend backend, const Setup& setup)
    : m_backend(backend)
    , m_setup(setup)
{
}

_UTPS_EN_CONNECT_TYPE DaemonSdkFixture::type() const
{
    // NetworkManager takes a modem only with its network port.
    return m_backend == Backend::NetworkManager ? CONNECT_TYPE_NDIS : CONNECT_TYPE_DIALUP;
}

void DaemonSdkFixture::initTestCase()
{
    const QString missing = FakeModemManager::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_dir.isValid());
    QVERIFY(m_mm.startBus());
    const bool nm = m_backend == Backend::NetworkManager;
    SdkEventLog::prepareBackend(m_mm.address(), nm ? "networkmanager" : "modemmanager", dataDir(),
        nm ? "NM_TEST_VERBOSE" : "MM_TEST_VERBOSE");
    QVERIFY(m_mm.startMock());
    if (nm)
        QVERIFY(m_nm.start(m_mm.address()));
    QCOMPARE(UTPS_NetConnectSrv_RegisterNetConnectEvent(SdkEventLog::recordEvent), 0);
    QCOMPARE(SdkBackend::current(), QString::fromLatin1(nm ? "networkmanager" : "modemmanager"));
}

void DaemonSdkFixture::cleanupTestCase()
{
    // Goes before the fakes stop, so that their disappearance is not recorded as events.
    UTPS_NetConnectSrv_UnRegisterNetConnectEvent(SdkEventLog::recordEvent);
    m_nm.stop();
    m_mm.stop();
    SdkEventLog::releaseLog();
}

void DaemonSdkFixture::init()
{
    const bool nm = m_backend == Backend::NetworkManager;
    if (!m_mm.isMockRunning())
        QVERIFY(m_mm.startMock());
    if (nm && !m_nm.isRunning())
        QVERIFY(m_nm.start(m_mm.address()));
    // Steered on the daemon the backend dials through.
    const auto steer = [&](const QString& method, const QList<QVariant>& args) {
        return nm ? m_nm.mock(method, args) : m_mm.mock(method, args);
    };
    // Set anew for each case, since the fake keeps its behaviour between cases.
    steer(QStringLiteral("SetConnectBehaviour"),
        { QStringLiteral("succeed"), QVariantMap { { "delay", m_setup.connectDelayMs } } });
    steer(QStringLiteral("ClearCalls"), {});
    addModem();
    // A failed QVERIFY returns from addModem() only; without this check the wait below would still
    // run to its timeout.
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(UTPS_NetConnectSrv_IsReady(type()), 0);
    SdkEventLog::clearEvents();
}

void DaemonSdkFixture::addModem()
{
    QVERIFY(m_mm.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A"), m_setup.modem));
    m_device.clear();
    if (m_backend != Backend::NetworkManager)
        return;
    // The other device takes index 0 and the modem always index 1, so the modem's device path is
    // the same with or without it.
    if (m_setup.otherDeviceFirst)
        m_nm.mock(QStringLiteral("AddOtherDevice"), { QStringLiteral("0"), QStringLiteral("ethernet") });
    m_device = m_nm.addModemDevice(QStringLiteral("1"), kModemPath);
    QVERIFY(!m_device.isEmpty());
}

void DaemonSdkFixture::cleanup()
{
    if (m_backend == Backend::NetworkManager) {
        m_nm.mock(QStringLiteral("RemoveAllDevices"));
        m_mm.mock(QStringLiteral("RemoveAllModems"));
        // Asked of the device: the call fails once the backend has none.
        int mode = 0;
        // 1 is the answer that ends the wait; mode is only there to be filled in.
        QTRY_COMPARE(UTPS_NetConnectSrv_DSGetDialMode(&mode), 1);
    } else {
        m_mm.mock(QStringLiteral("RemoveAllModems"));
        QTRY_VERIFY(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP) != 0);
    }
    SdkEventLog::clearEvents();
}
