/*
 * Records the daemons' state signals as short text lines, so that a test can compare a whole
 * sequence with a list of strings. Each slot appends to one of two lists, and the static functions
 * give the expected sequences in the same format. The slots run from the event loop, so a caller
 * has to let it run before reading the lists.
 */
#include "DaemonSignals.h"

#include <QDBusConnection>

namespace {

QString line(const char* what, const QDBusMessage& msg)
{
    QStringList words { QString::fromLatin1(what) };
    for (const QVariant& arg : msg.arguments())
        words << arg.toString();
    return words.join(QLatin1Char(' '));
}

} // namespace

DaemonSignals::DaemonSignals(const QString& address)
{
    // Named after the bus: each bus its own connection, not one to a bus that is gone.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("daemon-signals ") + address);
    // Empty service and path match every sender and object, including devices that appear later.
    // The signature must fit the signal's arguments exactly.
    bus.connect(QString(), QString(), QStringLiteral("org.freedesktop.NetworkManager.Device"),
        QStringLiteral("StateChanged"), QStringLiteral("uuu"), this, SLOT(onDevice(QDBusMessage)));
    bus.connect(QString(), QString(), QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
        QStringLiteral("StateChanged"), QStringLiteral("uu"), this, SLOT(onActive(QDBusMessage)));
    bus.connect(QString(), QString(), QStringLiteral("org.freedesktop.ModemManager1.Modem"),
        QStringLiteral("StateChanged"), QStringLiteral("iiu"), this, SLOT(onModem(QDBusMessage)));
}

void DaemonSignals::onDevice(const QDBusMessage& msg)
{
    // NEW OLD REASON: the old state is the line before.
    const QList<QVariant> args = msg.arguments();
    // Arguments 40, 30, 0 become "device 40 0".
    m_nm << QStringLiteral("device %1 %2").arg(args.at(0).toUInt()).arg(args.at(2).toUInt());
}

void DaemonSignals::onActive(const QDBusMessage& msg)
{
    m_nm << line("active", msg);
}

void DaemonSignals::onModem(const QDBusMessage& msg)
{
    m_mm << line("modem", msg);
}

QStringList DaemonSignals::mmFrom(const QString& first, int count) const
{
    // A prefix match: with "modem 8 10 1" and "modem 10 11 1" recorded, "modem 8" and a count of 2
    // give both lines, while "modem 1" starts at the second.
    for (int i = 0; i < m_mm.size(); ++i) {
        if (m_mm.at(i).startsWith(first))
            return m_mm.mid(i, count);
    }
    return {};
}

void DaemonSignals::clear()
{
    m_nm.clear();
    m_mm.clear();
}

QStringList DaemonSignals::nmConnect()
{
    // Device and active lines mix because both slots append to the same list.
    return { "device 40 0", "active 1 0", "device 50 0", "device 70 0", "device 80 0", "device 90 0",
        "device 100 0", "active 2 0" };
}

QStringList DaemonSignals::nmDeactivate()
{
    return { "device 110 39", "active 3 0", "device 30 39", "active 4 3" };
}

QStringList DaemonSignals::nmRefused()
{
    return { "device 40 0", "active 1 0", "device 120 1", "active 4 3", "device 30 0" };
}

QStringList DaemonSignals::mmConnect()
{
    return { "modem 8 10 1", "modem 10 11 1" };
}

QStringList DaemonSignals::mmDisconnect()
{
    return { "modem 11 9 1", "modem 9 8 1" };
}

QStringList DaemonSignals::mmRefused()
{
    return { "modem 8 10 1", "modem 10 8 1" };
}
