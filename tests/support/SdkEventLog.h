#ifndef SDKEVENTLOG_H
#define SDKEVENTLOG_H

// For the tests of an SDK backend over a daemon: what the registered callback was told, what
// the backend logged, and the records a test hands to the SDK.

#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstring>

#include "UtpsSdk.h"

namespace SdkEventLog {

struct Event {
    int event = 0;
    int state = -1; // of a status
    int type = -1; // of a status
    QString text; // name of a status, text of a message
    Qt::HANDLE thread = nullptr; // where the callback ran
};

// The callback to register; records every event, on any thread.
int recordEvent(int event, void* payload);
QVector<Event> events();
QVector<int> states();
// The messages, as the English the window shows for them (a backend sends its words by number).
QStringList texts();
QString wordsOf(const QString& text);
void clearEvents();

// Points the backend at the bus at busAddress (as the system bus), chooses backend ("modemmanager"
// or "networkmanager") for the first SDK call, gives it dataDir as the user's data folder, and
// keeps every line it logs (debug lines printed only with verboseVariable set in the environment).
void prepareBackend(
    const QString& busAddress, const char* backend, const QString& dataDir, const char* verboseVariable);
// Stops keeping the log.
void releaseLog();
// Logged lines containing part.
int logCount(const QString& part);

// Writes text into a fixed field of a record, cut so that its last unit stays 0.
template <size_t N> void copyText(UTPS_WCHAR (&area)[N], const QString& text)
{
    const size_t n = std::min<size_t>(size_t(text.size()), N - 1);
    std::memcpy(area, text.utf16(), n * sizeof(UTPS_WCHAR));
}

// The fields of a profile record a test dials with; the others stay 0.
struct ProfileFields {
    QString name = QStringLiteral("Home LTE");
    QString apn = QStringLiteral("internet.example");
    QString user;
    QString password;
    QString number;
    QString auth;
    QString dns1;
    QString dns2;
};
_UTPS_ST_DIALUPPROFILE profileRecord(const ProfileFields& fields = ProfileFields());

struct Entry {
    QString name;
    int state = -1;
    int type = -1;
};
// UTPS_NetConnectSrv_GetConnectionStatus, released again; empty when the call fails.
QVector<Entry> connectionList();

} // namespace SdkEventLog

#endif // SDKEVENTLOG_H
