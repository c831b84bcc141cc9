/*
 * Turns profile records into the nested settings map that NetworkManager takes for a new
 * connection, and turns the daemon's state and reason numbers into sentences for the user. The
 * settings are built from fixed-size UTF-16 fields, which are cut at their terminator and trimmed,
 * apart from the password, and from DNS texts that are parsed into network byte order. Failure
 * texts come from two tables, the device's reasons being searched before those of the active
 * connection. The functions keep no state and depend on their arguments alone, so they need no
 * lock and no order of calls.
 */
#include "NmValues.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QtEndian>

namespace {

// Reads at most max units, so a field filled to its end without a terminator is handled too. The
// cast relies on UTPS_WCHAR being 16 bits wide like QChar, and QString copies the units.
QString textOf(const UTPS_WCHAR* units, int max)
{
    int n = 0;
    while (n < max && units[n])
        ++n;
    return QString(reinterpret_cast<const QChar*>(units), n).trimmed();
}

struct ReasonText {
    uint reason;
    const char* text;
};

// Device state reasons a dial can end with, in the words a user can act on.
const ReasonText kDeviceReasons[] = {
    { 4, "The connection could not be configured" },
    { 5, "No IP address was obtained from the network" },
    { 6, "The IP address lease expired" },
    { 7, "The user name or password is missing" },
    { 12, "The PPP link could not be started" },
    { 13, "The PPP link was closed by the network" },
    { 14, "The PPP link failed" },
    { 15, "No IP address was obtained from the network" },
    { 16, "No IP address was obtained from the network" },
    { 17, "No IP address was obtained from the network" },
    { 23, "The modem is busy" },
    { 24, "The modem found no dial tone" },
    { 25, "The modem found no carrier" },
    { 26, "The modem timed out while dialling" },
    { 27, "The modem could not dial" },
    { 28, "The modem could not be initialised" },
    { 29, "The network refused the access point name (APN). Check the APN of the profile" },
    { 30, "The modem is not searching for a network" },
    { 31, "The network denied the registration" },
    { 32, "The modem timed out registering on the network" },
    { 33, "The modem could not register on the network" },
    { 34, "The SIM PIN could not be checked" },
    { 35, "The modem's firmware is missing" },
    { 36, "The modem was removed" },
    { 37, "The system is going to sleep" },
    { 38, "The connection was removed" },
    { 39, "The connection was ended on request" },
    { 43, "The modem was not found" },
    { 45, "No SIM card is inserted" },
    { 46, "The SIM card needs its PIN" },
    { 47, "The SIM card is blocked and needs its PUK" },
    { 48, "The SIM card cannot be used" },
    { 52, "ModemManager is not running" },
    { 57, "The modem failed" },
    { 59, "The SIM PIN is wrong" },
};

// Searched only when the device's reason has no text of its own. Reasons 0, 1 and 3 are left out
// because they explain nothing to the user.
const ReasonText kActiveReasons[] = {
    { 2, "The connection was ended on request" },
    { 4, "The connection service stopped" },
    { 5, "The network gave no usable IP configuration" },
    { 6, "The connection timed out" },
    { 7, "The connection service did not start in time" },
    { 8, "The connection service could not start" },
    { 9, "The user name or password is missing" },
    { 10, "The user name or password was refused" },
    { 11, "The connection was removed" },
    { 12, "A connection this one depends on failed" },
    { 13, "The modem could not be set up" },
    { 14, "The modem was removed" },
};

// Returns null for a reason that is not listed, which lets failureText() go on to its next source.
template <size_t N> const char* find(const ReasonText (&table)[N], uint reason)
{
    for (const ReasonText& entry : table) {
        if (entry.reason == reason)
            return entry.text;
    }
    return nullptr;
}

} // namespace

namespace Nm {

QString progressText(uint deviceState)
{
    // States such as DeviceSecondaries and DeviceActivated give an empty text, and the worker then
    // sends no message.
    switch (deviceState) {
    case DevicePrepare:
        return QStringLiteral("Preparing the modem");
    case DeviceConfig:
        return QStringLiteral("Connecting to the network");
    case DeviceNeedAuth:
        return QStringLiteral("Waiting for the user name and password");
    case DeviceIpConfig:
        return QStringLiteral("Getting an IP address");
    case DeviceIpCheck:
        return QStringLiteral("Checking the connection");
    default:
        return QString();
    }
}

QString failureText(uint deviceReason, uint activeReason)
{
    // Device reason 29 gives the APN text whatever the active reason is. Device reason 0 with
    // active reason 10 gives the refused password text, and device reason 99 with active reason 0
    // ends as "device reason 99".
    if (const char* text = find(kDeviceReasons, deviceReason))
        return QString::fromLatin1(text);
    if (const char* text = find(kActiveReasons, activeReason))
        return QString::fromLatin1(text);
    if (deviceReason != ReasonNone && deviceReason != ReasonUnknown)
        return QStringLiteral("The connection failed (device reason %1)").arg(deviceReason);
    if (activeReason != ActiveReasonUnknown && activeReason != ActiveReasonNone
        && activeReason != ActiveReasonDeviceDisconnected)
        return QStringLiteral("The connection failed (reason %1)").arg(activeReason);
    return QStringLiteral("The connection failed");
}

uint ipv4Wire(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return 0;
    quint32 host = 0;
    for (const QString& part : parts) {
        // At most three characters for each part, so toUInt() below cannot overflow. The digit
        // check also turns away signs and blanks inside the address.
        if (part.isEmpty() || part.size() > 3)
            return 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return 0;
        }
        const uint octet = part.toUInt();
        if (octet > 255)
            return 0;
        host = (host << 8) | octet;
    }
    return host ? qToBigEndian(host) : 0;
}

NmSettings settingsFor(const _UTPS_ST_DIALUPPROFILE& profile, const QString& uuid)
{
    const QString name = textOf(profile.szProfileName, 256);
    const QString apn = textOf(profile.szAPN, 128);
    const QString user = textOf(profile.szUserName, 256);
    const QString number = textOf(profile.szDialNumber, 16);
    // The password keeps its blanks: they may be part of it.
    int n = 0;
    while (n < 256 && profile.szPassword[n])
        ++n;
    const QString password(reinterpret_cast<const QChar*>(profile.szPassword), n);

    NmSettings settings;
    // With autoconnect off, NetworkManager does not bring the connection up by itself; it comes up
    // when it is asked for.
    settings[QStringLiteral("connection")] = QVariantMap {
        { QStringLiteral("id"), name.isEmpty() ? QStringLiteral("Dial-up") : name },
        { QStringLiteral("uuid"), uuid },
        { QStringLiteral("type"), QStringLiteral("gsm") },
        { QStringLiteral("autoconnect"), false },
    };
    QVariantMap gsm;
    // The APN is set even when it is empty. The keys below are added only when they have a value,
    // so that a missing key means not given.
    gsm.insert(QStringLiteral("apn"), apn);
    if (!user.isEmpty())
        gsm.insert(QStringLiteral("username"), user);
    if (!password.isEmpty())
        gsm.insert(QStringLiteral("password"), password);
    if (!number.isEmpty())
        gsm.insert(QStringLiteral("number"), number);
    settings[QStringLiteral("gsm")] = gsm;

    QVariantMap ipv4 { { QStringLiteral("method"), QStringLiteral("auto") } };
    // A list of uint goes over D-Bus as "au", the type the "dns" key needs.
    QList<uint> dns;
    // The primary server goes in first and keeps that place. A field that is empty or no address
    // is skipped, so the list may hold none, one or two servers.
    for (const QString& server : { textOf(profile.szPrimaryDNS, 32), textOf(profile.szSecondaryDNS, 32) }) {
        if (const uint wire = ipv4Wire(server))
            dns << wire;
    }
    // The servers offered by the network are ignored only when the profile brings at least one
    // usable server; otherwise name resolution would be left with none.
    if (!dns.isEmpty()) {
        ipv4.insert(QStringLiteral("dns"), QVariant::fromValue(dns));
        ipv4.insert(QStringLiteral("ignore-auto-dns"), true);
    }
    settings[QStringLiteral("ipv4")] = ipv4;
    settings[QStringLiteral("ipv6")] = QVariantMap { { QStringLiteral("method"), QStringLiteral("auto") } };
    return settings;
}

QVariantMap activationOptions()
{
    // "volatile" keeps the profile off the disk and drops it once it is deactivated. "dbus-client"
    // ties the activation to our bus connection, so it ends when that connection goes away.
    return {
        { QStringLiteral("persist"), QStringLiteral("volatile") },
        { QStringLiteral("bind-activation"), QStringLiteral("dbus-client") },
    };
}

} // namespace Nm
