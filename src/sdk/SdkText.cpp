/*
 * Turns the fixed messages of the backends into keys and English text, and moves strings between
 * QString and the plain buffers of the C interface. One table ties each message to its English,
 * and both english() and all() read it, so a new message needs an entry there. The copy helpers
 * differ in what they ask of the buffer: some write a terminator, one leaves it to the caller, and
 * one allocates.
 */
#include "SdkText.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace SdkText {

namespace {

// The text is UTF-8, not Latin-1: the ellipsis in some entries takes three bytes, which is why
// english() decodes it with fromUtf8().
struct Entry {
    Words words;
    const char* english;
};

// The same English as dialup_en.ts, so that the log says what the window shows.
const Entry kEntries[] = {
    { Words::NoModem, u8"No modem is available." },
    { Words::ModemRemoved, u8"The modem was removed." },
    { Words::NmStopped, u8"NetworkManager stopped." },
    { Words::MmStopped, u8"The modem service (ModemManager) stopped" },
    { Words::BusLost, u8"The connection to the system bus was lost" },
    { Words::NmNoAnswer, u8"NetworkManager did not answer." },
    { Words::MmNoAnswer, u8"ModemManager did not answer." },
    { Words::ModemNoAnswer, u8"The modem did not answer." },
    { Words::ApnRefused, u8"The network refused the access point name (APN). Check the APN of the profile." },
    { Words::StillFinishing, u8"The modem is still finishing the last dial in the background." },
    { Words::WaitingLastDial, u8"Waiting for the modem to finish the last dial\u2026" },
    { Words::WaitingReady, u8"Waiting for the modem to be ready\u2026" },
    { Words::NothingConfigures,
        u8"Connected to the network, but nothing configures this computer's connection: use NetworkManager" },
    { Words::PppFailed, u8"The link to the modem could not be set up (PPP failed)." },
    { Words::NoSim, u8"No SIM card is inserted." },
    { Words::SimPin, u8"The SIM card needs its PIN." },
    { Words::SimPuk, u8"The SIM card is blocked and needs its PUK." },
    { Words::SimUnusable, u8"The SIM card cannot be used." },
    { Words::SimWrongPin, u8"The SIM PIN is wrong." },
    { Words::RegistrationDenied, u8"The network denied the registration." },
    { Words::NoNetwork, u8"No mobile network is in reach." },
    { Words::RegistrationFailed, u8"The modem could not register on a network." },
    { Words::AuthRefused, u8"The network refused the user name or password." },
    { Words::AuthMissing, u8"The user name or password is missing." },
    { Words::NoAddress, u8"No IP address was obtained from the network." },
    { Words::ModemBusy, u8"The modem is busy." },
    { Words::NoCarrier, u8"The modem found no carrier." },
    { Words::NoDialTone, u8"The modem found no dial tone." },
    { Words::ModemInitFailed, u8"The modem could not be initialised." },
    { Words::ModemFailed, u8"The modem failed." },
    { Words::ConfigFailed, u8"The connection could not be configured." },
    { Words::ConnectionRemoved, u8"The connection was removed." },
    { Words::EndedOnRequest, u8"The connection was ended on request." },
    { Words::Sleeping, u8"The system is going to sleep." },
    { Words::NetworkRefused, u8"The network refused the connection." },
    { Words::ConnectFailed, u8"The modem could not connect to the network." },
    { Words::MmNotRunning, u8"ModemManager is not running." },
    { Words::RoamingNotAllowed, u8"Roaming is not allowed on this network." },
    { Words::FirmwareMissing, u8"The modem's firmware is missing." },
    { Words::TimedOut, u8"The connection timed out." },
    { Words::ServiceStopped, u8"The connection service stopped." },
    { Words::NmBadAnswer, u8"NetworkManager gave an answer that cannot be used." },
    { Words::MmBadAnswer, u8"ModemManager gave an answer that cannot be used." },
    { Words::DisconnectFailed, u8"The connection could not be ended." },
    { Words::ModemNotReady, u8"The modem did not become ready in time." },
    { Words::DataStalled, u8"No data came through the connection any more, so it was ended." },
    { Words::Preparing, u8"Preparing the modem" },
    { Words::ConnectingNetwork, u8"Connecting to the network" },
    { Words::WaitingCredentials, u8"Waiting for the user name and password" },
    { Words::GettingAddress, u8"Getting an IP address" },
    { Words::Checking, u8"Checking the connection" },
    { Words::Enabling, u8"Enabling the modem" },
    { Words::Searching, u8"Searching for a network" },
    { Words::Registered, u8"Registered on the network" },
};

} // namespace

// The key is the enumerator's value in decimal, so changing that value changes the key, and a
// translation stored under the old one is no longer found.
QString key(Words words)
{
    return QString::number(int(words));
}

QString english(Words words)
{
    for (const Entry& entry : kEntries) {
        if (entry.words == words)
            return QString::fromUtf8(entry.english);
    }
    // Words without a table entry come out as their number, so a forgotten entry shows up as
    // digits instead of an empty text.
    return key(words);
}

// Lists the words in table order and only those that have an entry.
QList<Words> all()
{
    QList<Words> list;
    for (const Entry& entry : kEntries)
        list << entry.words;
    return list;
}

// The ellipsis counts towards max: "abcdef" cut to 4 gives "abc" and the ellipsis. If the last
// unit kept is the first half of a surrogate pair it is dropped too, so the result may be one unit
// shorter than max. max should be at least 1, as a non-empty text that is too long always gets the
// ellipsis.
QString cut(const QString& text, int max)
{
    if (text.size() <= max)
        return text;
    int n = std::max(0, max - 1);
    // Never split a surrogate pair.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + QChar(0x2026);
}

// Writes no terminator: target must hold UTPS_CONNECT_NAME_CHARS units and be zeroed beforehand,
// as the entries of a new status array are. A longer name is cut so that the last unit stays zero.
void copyName(UTPS_WCHAR* target, const QString& name)
{
    const int n = std::min<int>(name.size(), UTPS_CONNECT_NAME_CHARS - 1);
    std::memcpy(target, name.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
}

// Stops at the first zero or after max units, so a field filled to its end without a terminator is
// read no further than its size. The units are copied, so the text does not depend on the buffer
// afterwards.
QString textOf(const UTPS_WCHAR* units, int max)
{
    int n = 0;
    while (n < max && units[n])
        ++n;
    return QString(reinterpret_cast<const QChar*>(units), n);
}

// size must be at least 1, as the terminator is always written. Control characters and anything
// beyond ASCII become '?', one for each UTF-16 unit, so an emoji gives two. With size 4, "Zürich"
// is stored as "Z?r".
void copyAscii(char* buffer, int size, const QString& text)
{
    QByteArray ascii;
    for (const QChar c : text)
        ascii.append(c.unicode() >= 0x20 && c.unicode() < 0x7f ? char(c.unicode()) : '?');
    const int n = std::min(size - 1, int(ascii.size()));
    std::memcpy(buffer, ascii.constData(), size_t(n));
    buffer[n] = '\0';
}

// The array comes from new[], so it must be released with delete[] on a UTPS_WCHAR pointer. Empty
// text still gives an array, holding just the terminator.
UTPS_WCHAR* newUnits(const QString& text)
{
    const int n = text.size();
    auto* units = new UTPS_WCHAR[size_t(n) + 1];
    std::memcpy(units, text.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
    units[n] = 0;
    return units;
}

} // namespace SdkText
