/*
 * Looks up NetworkManager's state and reason numbers to pick the words shown for a dial, and turns
 * a profile record into the nested map that describes a connection. Two constant tables hold the
 * failure words, and failureWords() tries them and ModemManager's findings in a fixed order.
 * settingsFor() copies the record's fixed-size fields through textOf() and its DNS texts through
 * ipv4Wire(); setMetered() can then add to the same map. Nothing here keeps state between calls,
 * so results depend only on the arguments.
 */
#include "NmValues.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QtEndian>

#include <optional>

namespace {

// Stops at the terminator or at max, so a field filled to its last unit without a terminator is
// not read past its end. The cast needs UTPS_WCHAR to be as wide as QChar, 16 bits.
QString textOf(const UTPS_WCHAR* units, int max)
{
    int n = 0;
    while (n < max && units[n])
        ++n;
    return QString(reinterpret_cast<const QChar*>(units), n).trimmed();
}

using W = SdkText::Words;

struct ReasonWords {
    uint reason;
    W words;
};

// Device state reasons a dial can end with. 1 (unknown) is what NetworkManager says for an
// error of ModemManager it does not map (a refused context among them): the words then come
// from ModemManager's side.
const ReasonWords kDeviceReasons[] = {
    { 4, W::ConfigFailed },
    { 5, W::NoAddress },
    { 6, W::NoAddress },
    { 7, W::AuthMissing },
    { 12, W::PppFailed },
    { 13, W::PppFailed },
    { 14, W::PppFailed },
    { 15, W::NoAddress },
    { 16, W::NoAddress },
    { 17, W::NoAddress },
    { 23, W::ModemBusy },
    { 24, W::NoDialTone },
    { 25, W::NoCarrier },
    { 26, W::ModemNoAnswer },
    { 27, W::ConnectFailed },
    { 28, W::ModemInitFailed },
    { 29, W::ApnRefused },
    { 30, W::NoNetwork },
    { 31, W::RegistrationDenied },
    { 32, W::RegistrationFailed },
    { 33, W::RegistrationFailed },
    { 34, W::SimPin },
    { 35, W::FirmwareMissing },
    { 36, W::ModemRemoved },
    { 37, W::Sleeping },
    { 38, W::ConnectionRemoved },
    { 39, W::EndedOnRequest },
    { 43, W::NoModem },
    { 45, W::NoSim },
    { 46, W::SimPin },
    { 47, W::SimPuk },
    { 48, W::SimUnusable },
    { 52, W::MmNotRunning },
    { 57, W::ModemFailed },
    { 59, W::SimWrongPin },
};

// Active connection reasons, used last. 0, 1 and 3 have no entry, so find() returns nothing for
// them and failureWords() ends at its general text.
const ReasonWords kActiveReasons[] = {
    { 2, W::EndedOnRequest },
    { 4, W::ServiceStopped },
    { 5, W::NoAddress },
    { 6, W::TimedOut },
    { 7, W::TimedOut },
    { 8, W::ConfigFailed },
    { 9, W::AuthMissing },
    { 10, W::AuthRefused },
    { 11, W::ConnectionRemoved },
    { 12, W::ConnectFailed },
    { 13, W::ModemInitFailed },
    { 14, W::ModemRemoved },
};

template <size_t N> std::optional<W> find(const ReasonWords (&table)[N], uint reason)
{
    for (const ReasonWords& entry : table) {
        if (entry.reason == reason)
            return entry.words;
    }
    return std::nullopt;
}

} // namespace

namespace Nm {

std::optional<SdkText::Words> progressWords(uint deviceState)
{
    switch (deviceState) {
    case DevicePrepare:
        return W::Preparing;
    case DeviceConfig:
        return W::ConnectingNetwork;
    case DeviceNeedAuth:
        return W::WaitingCredentials;
    case DeviceIpConfig:
        return W::GettingAddress;
    case DeviceIpCheck:
        return W::Checking;
    default:
        return std::nullopt;
    }
}

// The first source with something to say wins. Device reason 29 gives ApnRefused whatever the
// others hold. Device reason 1 is not in the table, so with an empty mmError and a failed reason
// that has no words, active reason 6 gives TimedOut.
SdkText::Words failureWords(uint deviceReason, uint activeReason, const QString& mmError, uint mmFailedReason)
{
    if (const std::optional<W> words = find(kDeviceReasons, deviceReason))
        return *words;
    // ModemManager's error behind NetworkManager's "unknown".
    if (!mmError.isEmpty())
        return Mm::wordsOfError(mmError);
    if (const std::optional<W> words = Mm::wordsOfFailedReason(mmFailedReason))
        return *words;
    if (const std::optional<W> words = find(kActiveReasons, activeReason))
        return *words;
    return W::ConnectFailed;
}

uint ipv4Wire(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return 0;
    quint32 host = 0;
    for (const QString& part : parts) {
        // At most three digits keeps toUInt() far from overflow; the digits are read as decimal,
        // so "010" is 10.
        if (part.isEmpty() || part.size() > 3)
            return 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return 0;
        }
        const uint octet = part.toUInt();
        if (octet > 255)
            return 0;
        // Octets 10, 1, 2, 3 build 0x0A010203, which the final swap lays out in memory as 0A 01 02
        // 03 on either kind of host.
        host = (host << 8) | octet;
    }
    return host ? qToBigEndian(host) : 0;
}

void setMetered(NmSettings& settings, bool metered)
{
    // operator[] creates the "connection" section when it is missing and otherwise keeps its other
    // keys. The qint32 makes the value travel as a D-Bus "i".
    settings[QStringLiteral("connection")].insert(
        QStringLiteral("metered"), qint32(metered ? MeteredYes : MeteredNo));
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
    settings[QStringLiteral("connection")] = QVariantMap {
        { QStringLiteral("id"), name.isEmpty() ? QStringLiteral("Dial-up") : name },
        { QStringLiteral("uuid"), uuid },
        { QStringLiteral("type"), QStringLiteral("gsm") },
        { QStringLiteral("autoconnect"), false },
    };
    QVariantMap gsm;
    gsm.insert(QStringLiteral("apn"), apn);
    if (!user.isEmpty())
        gsm.insert(QStringLiteral("username"), user);
    if (!password.isEmpty())
        gsm.insert(QStringLiteral("password"), password);
    if (!number.isEmpty())
        gsm.insert(QStringLiteral("number"), number);
    settings[QStringLiteral("gsm")] = gsm;

    QVariantMap ipv4 { { QStringLiteral("method"), QStringLiteral("auto") } };
    QList<uint> dns;
    for (const QString& server : { textOf(profile.szPrimaryDNS, 32), textOf(profile.szSecondaryDNS, 32) }) {
        // An empty or malformed server text gives 0 and is left out, so one bad entry does not
        // spoil the other.
        if (const uint wire = ipv4Wire(server))
            dns << wire;
    }
    // Automatic DNS is switched off only when the record supplies a usable server; otherwise the
    // connection would come up with no name server.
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
    return {
        { QStringLiteral("persist"), QStringLiteral("volatile") },
        { QStringLiteral("bind-activation"), QStringLiteral("dbus-client") },
    };
}

} // namespace Nm
