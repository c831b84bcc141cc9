#ifndef FAKENETWORKMANAGER_H
#define FAKENETWORKMANAGER_H

// Our fake NetworkManager (python3-dbusmock's networkmanager template extended by
// tests/fixtures/nm/networkmanager_template.py) on a private bus that stands in for the system
// bus; the bus itself and a fake ModemManager beside it come from FakeModemManager. Tests
// steer the fake through the org.freedesktop.DBus.Mock methods of /org/freedesktop.

#include <QDBusMessage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

using NmConnection = QMap<QString, QVariantMap>;

struct NmActivateCall {
    NmConnection connection;
    QString device;
    QString specificObject;
    QVariantMap options;
};

class FakeNetworkManager {
public:
    ~FakeNetworkManager();

    // Starts the fake on the bus at address and waits until it owns its name. With modemUdi,
    // the fake announces modem device 0 of that Udi as soon as it owns its name, as the daemon
    // does with the modems it finds at start.
    bool start(const QString& address, const QString& modemUdi = QString());
    bool isRunning() const { return m_mock.state() != QProcess::NotRunning; }
    // The fake's process, to freeze it (SIGSTOP) as a daemon that hangs.
    qint64 pid() const { return m_mock.processId(); }
    void stop();

    QDBusMessage mock(const QString& method, const QList<QVariant>& args = {});
    // Adds modem device index whose Udi is a ModemManager modem path; returns its path.
    QString addModemDevice(const QString& index, const QString& udi, const QVariantMap& overrides = {});
    QList<NmActivateCall> activateCalls();
    QStringList deactivateCalls();
    QVariant property(const QString& path, const QString& interface, const QString& name);
    // Calls a method of the fake daemon's own API (as another tool would).
    QDBusMessage callDaemon(const QString& path, const QString& interface, const QString& method,
        const QList<QVariant>& args = {});

private:
    QProcess m_mock;
    QString m_address;
};

#endif // FAKENETWORKMANAGER_H
