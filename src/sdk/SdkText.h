#ifndef SDKTEXT_H
#define SDKTEXT_H

// Moving text between Qt and the SDK's fixed records and buffers, one way for every backend,
// and the words a backend tells the user. Internal to the sdk library.
//
// A backend never sends a daemon's own text to the window: it sends one of the Words below, as
// its number (the plug-in translates a numeric message like the SDK's "7528"), and logs the
// daemon's text, cut, beside the English words.

#include <QList>
#include <QString>

#include "UtpsSdk.h"

namespace SdkText {

// What the user reads; the numbers are the message keys of translations/dialup_*.ts.
enum class Words : int {
    NoModem = 7600,
    ModemRemoved = 7601,
    NmStopped = 7602,
    MmStopped = 7603,
    BusLost = 7604,
    NmNoAnswer = 7605,
    MmNoAnswer = 7606,
    ModemNoAnswer = 7607,
    ApnRefused = 7608,
    StillFinishing = 7609,
    WaitingLastDial = 7610,
    WaitingReady = 7611,
    NothingConfigures = 7612,
    PppFailed = 7613,
    NoSim = 7614,
    SimPin = 7615,
    SimPuk = 7616,
    SimUnusable = 7617,
    SimWrongPin = 7618,
    RegistrationDenied = 7619,
    NoNetwork = 7620,
    RegistrationFailed = 7621,
    AuthRefused = 7622,
    AuthMissing = 7623,
    NoAddress = 7624,
    ModemBusy = 7625,
    NoCarrier = 7626,
    NoDialTone = 7627,
    ModemInitFailed = 7628,
    ModemFailed = 7629,
    ConfigFailed = 7630,
    ConnectionRemoved = 7631,
    EndedOnRequest = 7632,
    Sleeping = 7633,
    NetworkRefused = 7634,
    ConnectFailed = 7635,
    MmNotRunning = 7636,
    RoamingNotAllowed = 7637,
    FirmwareMissing = 7638,
    TimedOut = 7639,
    ServiceStopped = 7640,
    NmBadAnswer = 7641,
    MmBadAnswer = 7642,
    DisconnectFailed = 7643,
    ModemNotReady = 7644,
    DataStalled = 7645,
    // Progress of a dial.
    Preparing = 7650,
    ConnectingNetwork = 7651,
    WaitingCredentials = 7652,
    GettingAddress = 7653,
    Checking = 7654,
    Enabling = 7655,
    Searching = 7656,
    Registered = 7657,
};

// The message a backend sends for words: their number, as text.
QString key(Words words);
// The English words, as dialup_en.ts has them: for the log and for tests.
QString english(Words words);
// Every Words value, in order.
QList<Words> all();

// Text from outside (a daemon's error, a name) cut to a length fit for a dialog or a log
// line; a cut text ends with "…".
constexpr int kOutsideTextMax = 512;
QString cut(const QString& text, int max = kOutsideTextMax);

// Writes name into a status record's name field, cut so that the field's last unit stays 0.
// The field must be zeroed beforehand.
void copyName(UTPS_WCHAR* target, const QString& name);
// The text of a field of UTF-16 units: up to the first 0 or max units, whichever comes first.
// Units pass through as they are, unpaired surrogates included.
QString textOf(const UTPS_WCHAR* units, int max);
// Text into a char buffer of size bytes, always terminated; what is not printable ASCII
// becomes '?', so that outside text cannot smuggle control characters to the caller.
void copyAscii(char* buffer, int size, const QString& text);
// A 0-terminated copy of text for a message event or an out-parameter; free with delete[].
UTPS_WCHAR* newUnits(const QString& text);

} // namespace SdkText

#endif // SDKTEXT_H
