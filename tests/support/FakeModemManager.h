#ifndef FAKEMODEMMANAGER_H
#define FAKEMODEMMANAGER_H

// A private D-Bus daemon standing in for the system bus, and our fake ModemManager
// (python3-dbusmock with tests/fixtures/mm/modemmanager_template.py) on it. Tests steer the
// fake through the org.freedesktop.DBus.Mock methods of the manager object.

#include <QDBusMessage>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class FakeModemManager {
public:
    ~FakeModemManager();

    // Why the fake cannot run here (dbus-daemon or python3-dbusmock missing), or empty.
    static QString missingTools();
    // Starts python3-dbusmock with the template file (and its JSON parameters, when given) on
    // the bus at address and waits until it owns service there, as seen through a control
    // connection of that name (made anew).
    static bool startDbusMock(QProcess& process, const QString& address, const QString& templateFile,
        const QString& service, const QString& connection, const QString& parameters = QString());
    // The paths of an "ao" value read from a fake.
    static QStringList paths(const QVariant& value);

    // Starts the private bus; address() is valid afterwards.
    bool startBus();
    QString address() const { return m_address; }
    bool isBusRunning() const { return m_bus.state() != QProcess::NotRunning; }

    // Starts the fake and waits until it owns its name on the bus.
    bool startMock();
    bool isMockRunning() const { return m_mock.state() != QProcess::NotRunning; }
    // The fake's process, to freeze it (SIGSTOP) as a daemon that hangs.
    qint64 mockPid() const { return m_mock.processId(); }
    void stopMock();
    // Kills the bus alone, as a bus that goes away under its clients.
    void killBus();
    // Stops the fake and the bus.
    void stop();

    // Calls a method of the fake's Mock interface; errors are warned about and returned.
    QDBusMessage mock(const QString& method, const QList<QVariant>& args = {});
    // Makes the fake's object at path send a signal of any signature (dbusmock's EmitSignal).
    QDBusMessage emitSignal(const QString& path, const QString& interface, const QString& name,
        const QString& signature, const QVariantList& args);
    // Adds a modem with its SIM (see AddModem in the template); true when the fake agreed.
    bool addModem(const QString& index, const QString& equipmentId, const QVariantMap& overrides = {});
    // The recorded Simple.Connect calls: modem path and properties.
    QList<QPair<QString, QVariantMap>> connectCalls();
    // The recorded Simple.Disconnect calls: modem path and bearer path.
    QList<QPair<QString, QString>> disconnectCalls();
    // A property of an object of the fake, read over the bus; invalid when the call fails.
    QVariant property(const QString& path, const QString& interface, const QString& name);

private:
    QProcess m_bus;
    QProcess m_mock;
    QString m_address;
};

#endif // FAKEMODEMMANAGER_H
