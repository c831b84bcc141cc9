#ifndef NMVALUES_H
#define NMVALUES_H

// Pure helpers of the NetworkManager backend: the numbers of its D-Bus API used here, the
// D-Bus signature of a demarshalled value, the texts a user reads for device states and
// failure reasons, and the connection settings built from a profile record.

#include <QDBusObjectPath>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include "SdkText.h"
#include "UtpsSdk.h"
#include "mm/MmParse.h"

using NmSettings = QMap<QString, QVariantMap>; // a{sa{sv}}

namespace Nm {

inline const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
inline const QString kManagerIface = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kDeviceIface = QStringLiteral("org.freedesktop.NetworkManager.Device");
inline const QString kModemIface = QStringLiteral("org.freedesktop.NetworkManager.Device.Modem");
inline const QString kStatisticsIface = QStringLiteral("org.freedesktop.NetworkManager.Device.Statistics");
inline const QString kActiveIface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
inline const QString kPropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString kNotActiveError = QStringLiteral("org.freedesktop.NetworkManager.ConnectionNotActive");

enum : uint { DeviceTypeModem = 8 };
enum DeviceState : uint {
    DeviceUnknown = 0,
    DeviceUnmanaged = 10,
    DeviceUnavailable = 20,
    DeviceDisconnected = 30,
    DevicePrepare = 40,
    DeviceConfig = 50,
    DeviceNeedAuth = 60,
    DeviceIpConfig = 70,
    DeviceIpCheck = 80,
    DeviceSecondaries = 90,
    DeviceActivated = 100,
    DeviceDeactivating = 110,
    DeviceFailed = 120
};
enum ActiveState : uint {
    ActiveUnknown = 0,
    ActiveActivating = 1,
    ActiveActivated = 2,
    ActiveDeactivating = 3,
    ActiveDeactivated = 4
};
// Capabilities a gsm connection can use (GSM/UMTS, LTE, 5G NR).
enum : uint { CapGsmUmts = 0x4, CapLte = 0x8, Cap5gnr = 0x40 };
constexpr uint kGsmCapabilities = CapGsmUmts | CapLte | Cap5gnr;

// Device state reasons that the backend acts on beyond showing them.
enum : uint {
    ReasonNone = 0,
    ReasonUnknown = 1,
    ReasonRemoved = 36,
    ReasonUserRequested = 39,
    ReasonSimNotInserted = 45,
    ReasonSimPinRequired = 46,
    ReasonSimPukRequired = 47
};
// Active connection state reasons that say less than the device's reason.
enum : uint {
    ActiveReasonUnknown = 0,
    ActiveReasonNone = 1,
    ActiveReasonUserDisconnected = 2,
    ActiveReasonDeviceDisconnected = 3
};

// The ModemManager parser's signature check serves both daemons.
using Mm::signatureOf;

// The path in a value whose signature is "o".
inline QString pathOf(const QVariant& value)
{
    return value.value<QDBusObjectPath>().path();
}

// A D-Bus object path that names an object ("/" names none).
inline bool isObjectPath(const QString& path)
{
    return !path.isEmpty() && path != QLatin1String("/");
}

// Progress words while activating, for a device state; none for states that say nothing new.
std::optional<SdkText::Words> progressWords(uint deviceState);
// What the user reads when an activation fails: the device's reason when it says something,
// else ModemManager's error behind it (a bearer's ConnectionError seen during the attempt, or
// the modem's StateFailedReason), else the active connection's reason.
SdkText::Words failureWords(
    uint deviceReason, uint activeReason, const QString& mmError, uint mmFailedReason);

// The connection NetworkManager is asked to add and activate for a profile record: a "gsm"
// connection with the record's APN, user, password and number, automatic addressing and the
// record's DNS servers. The password appears in nothing but this map.
NmSettings settingsFor(const _UTPS_ST_DIALUPPROFILE& profile, const QString& uuid);
// Marks the connection metered or not (connection.metered, an NMMetered int32: yes 1, no 2), so
// that other programs on the desktop hold back large downloads on it.
enum : int { MeteredYes = 1, MeteredNo = 2 };
void setMetered(NmSettings& settings, bool metered);
// Options of AddAndActivateConnection2: a volatile connection bound to our D-Bus client.
QVariantMap activationOptions();

// IPv4 address text as NetworkManager's "au" DNS entries expect it (network byte order);
// 0 when the text is no address.
uint ipv4Wire(const QString& text);

} // namespace Nm

#endif // NMVALUES_H
