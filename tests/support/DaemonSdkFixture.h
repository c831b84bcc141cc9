#ifndef DAEMONSDKFIXTURE_H
#define DAEMONSDKFIXTURE_H

// The SDK on one of its daemon backends for a test class: a private bus with our fake
// ModemManager (and, for the NetworkManager backend, our fake NetworkManager beside it), the
// backend chosen and pointed at that bus, and the event callback registered, once per suite;
// one modem per case. Each step fails (or, without the tools, skips) the running test the way
// QVERIFY does, from the slot of the same name.

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include "FakeModemManager.h"
#include "FakeNetworkManager.h"
#include "UtpsSdk.h"

class DaemonSdkFixture {
public:
    enum class Backend { ModemManager, NetworkManager };

    struct Setup {
        // The fake's dial: it succeeds after this long.
        int connectDelayMs = 30;
        // Of ModemManager's modem 0 (see AddModem in its template).
        QVariantMap modem;
        // NetworkManager: a device that is no modem, first by path, for the backend to pass by.
        bool otherDeviceFirst = false;
    };

    DaemonSdkFixture(Backend backend, const Setup& setup);

    // initTestCase: the bus, the fakes, the backend and its callback.
    void initTestCase();
    // cleanupTestCase: the callback goes, the fakes and the bus stop, the log is no longer kept
    // (what it holds stays readable).
    void cleanupTestCase();
    // init: starts again a fake a case stopped, resets its dial and its record of calls, adds
    // the modem (and its NetworkManager device), and waits until the SDK calls it ready. The
    // events told so far are cleared.
    void init();
    // cleanup: every modem and device goes; waits until the SDK has none.
    void cleanup();

    FakeModemManager& mm() { return m_mm; }
    FakeNetworkManager& nm() { return m_nm; }
    // The path of the modem's NetworkManager device, as added by init().
    QString device() const { return m_device; }
    // The connection type the backend dials with the modem of init().
    _UTPS_EN_CONNECT_TYPE type() const;
    // What the backend was given as the user's data folder.
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    static const QString kModemPath; // ModemManager's modem 0

private:
    void addModem();

    Backend m_backend;
    Setup m_setup;
    QTemporaryDir m_dir;
    FakeModemManager m_mm;
    FakeNetworkManager m_nm;
    QString m_device;
};

#endif // DAEMONSDKFIXTURE_H
