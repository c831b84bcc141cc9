#ifndef DAEMONSIGNALS_H
#define DAEMONSIGNALS_H

// The state changes NetworkManager and ModemManager announce on a bus, one short line each, in
// the order each daemon sent them: "device NEW REASON" and "active STATE REASON" from
// NetworkManager, "modem OLD NEW REASON" from ModemManager. The real-daemon suite checks the
// daemons' sequences below; the fakes' suites hold the fakes to the same.

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

class DaemonSignals : public QObject {
    Q_OBJECT
public:
    // Listens on the bus at address from now on.
    explicit DaemonSignals(const QString& address);

    QStringList nm() const { return m_nm; }
    QStringList mm() const { return m_mm; }
    // The count lines of mm() from the first that starts with first; fewer where they end.
    QStringList mmFrom(const QString& first, int count) const;
    void clear();

    // As NetworkManager 1.42 and ModemManager 1.20 say them (seen with the real daemons).
    // A modem connection: prepare while ModemManager connects, then config to activated.
    static QStringList nmConnect();
    // Its deactivation by a client: the device says who asked, the connection only "device
    // disconnected".
    static QStringList nmDeactivate();
    // A dial ModemManager refuses (one Simple.Connect an IP family, three here): the device
    // fails from prepare, "unknown".
    static QStringList nmRefused();
    static QStringList mmConnect();
    static QStringList mmDisconnect();
    // One refused Simple.Connect.
    static QStringList mmRefused();

private slots:
    void onDevice(const QDBusMessage& msg);
    void onActive(const QDBusMessage& msg);
    void onModem(const QDBusMessage& msg);

private:
    QStringList m_nm;
    QStringList m_mm;
};

#endif // DAEMONSIGNALS_H
