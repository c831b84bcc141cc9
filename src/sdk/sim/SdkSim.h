#ifndef SDKSIM_H
#define SDKSIM_H

// Control API of the simulated modem behind the SDK's C functions. For tests and the demo
// frame; the plug-in never includes this. Every function is thread-safe.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include "UtpsSdk.h"

namespace SdkSim {

// SDK functions whose result and call can be controlled or observed.
enum class Fn {
    RegisterNetConnectEvent,
    UnRegisterNetConnectEvent,
    IsReady,
    GetConnectionStatus,
    ReleaseConnectionStatus,
    Connect,
    Disconnect,
    CancelConnect,
    DSGetDialMode,
    GetSimStatus,
    GetPinStatus,
    GetRFSwitch,
    GetImsiInfo,
    GetCustomizeName,
    GetSrvStatus,
    GetStatisticsReport,
    GetUserDataDirectory
};

// What a Connect call leads to (stays in force until changed).
enum class DialOutcome {
    Succeed, // connecting, progress messages, connect success, connected
    Fail, // connecting, a progress message, connect failed
    FailNoDevice, // connecting, message "7528", connect failed
    Hang // connecting, then nothing until CancelConnect (which reports cancel success)
};

struct ConnectionEntry {
    QString name;
    int state = CONNECT_STATE_DISCONNECTED;
    int type = CONNECT_TYPE_DIALUP;
};

// One SDK call as the simulator saw it.
struct CallRecord {
    Fn fn;
    quintptr threadId = 0; // QThread::currentThreadId() of the caller, as an integer
    int intArg = 0; // connect type, report kind, PIN index, ...
    QString textArg; // the UTF-16 name of Disconnect
    // The whole 2788-byte record of Connect with its password field zeroed: the log outlives
    // the call, the password must not. passwordDigest stands in for the field.
    QByteArray profile;
    QByteArray passwordDigest;
};

// What the call log keeps of a Connect record (see CallRecord::profile, passwordDigest).
QByteArray withoutPassword(const _UTPS_ST_DIALUPPROFILE& record);
QByteArray passwordDigest(const _UTPS_ST_DIALUPPROFILE& record);

// Back to a healthy modem: results 0, SIM 1, PIN 8, RF 1/1, service 2, dial mode 0,
// IMSI "460001234567890", product "SIM-MODEM", statistics with plausible counters,
// dial outcome Succeed with 150 ms steps, empty call log, no connections, no callback,
// no pending events or blocks. Waits for a callback still running (unless called from it).
// The user data directory is left as set (see setUserDataDirectory).
void reset();

// Result code of every later call of fn (0 = success).
void setResult(Fn fn, int rc);
int result(Fn fn);

// Out-values.
void setSimStatus(int status);
void setPinStatus(int status);
// The three bytes GetPinStatus writes behind the status (fixed).
constexpr unsigned char kPinBytes[3] = { '3', '1', '0' };
void setRfSwitch(int hardware, int software);
void setImsi(const QByteArray& ascii);
void setCustomizeName(const QByteArray& ascii);
void setServiceStatus(int status);
void setDialMode(int mode);
void setStatistics(quint64 bytesReceived, quint64 bytesSent, qint64 connectedSeconds);
// Empty: GetUserDataDirectory fails and hands out no string. The built-in default lies under
// the system's temporary folder and is created when handed out; a path set here is not.
void setUserDataDirectory(const QString& path);
QString userDataDirectory();
// The list GetConnectionStatus copies out. Injected events leave it alone; scripted dials
// add their connection at connect success, Disconnect removes every entry of its type.
void setConnections(const QVector<ConnectionEntry>& list);
QVector<ConnectionEntry> connections();
// Arrays handed out by GetConnectionStatus and not yet released (reset() keeps them: the
// caller still owns them).
int outstandingStatusArrays();

// Events, delivered in order on the simulator's own event thread to the registered callback.
// Status payloads are a fresh record, message payloads a fresh NUL-terminated copy; both
// are freed when the callback returns. Events due while no callback is registered are
// dropped (their effect on the connection list still happens).
void injectStatus(int state, int type, const QString& name = QString());
void injectMessage(const QString& text);
// Raw message bytes as handed to the callback (for malformed-text tests); the simulator
// always appends a terminator so no reader can run past the allocation.
void injectMessageUnits(const QVector<UTPS_WCHAR>& units);
// Waits until everything queued so far (including scripted dial events due by then) has
// been delivered; false on timeout. Not to be called from inside the callback.
bool waitForIdle(int timeoutMs = 5000);
// Number of events delivered to the callback since reset().
int deliveredEvents();

// Scripted behaviour of Connect / Disconnect / CancelConnect. A successful Connect plays
// (one step delay apart, the first at once): connecting; then by outcome the message keys
// "7701" (dialling), "7702" (registering on the network), "7703" (authenticating), connect
// success, connected | "7701", connect failed | "7528", connect failed | nothing. While the
// SIM asks for its PIN ("7704") or is blocked ("7705"), every dial plays connecting, that
// key, connect failed. Names and types in the status events are the record's profile name and the connect
// type. Disconnect plays disconnecting, disconnected (name and type as given) and ends a dial of that type
// still going on. CancelConnect during a dial drops the rest of it and reports cancel success; otherwise it
// reports nothing and answers 1. A call with a non-zero result does nothing else.
void setDialOutcome(DialOutcome outcome);
DialOutcome dialOutcome();
void setStepDelay(int ms); // delay between scripted events (default 150 ms)
// The next call of fn blocks its caller for ms (it is logged before it blocks).
void blockNextCall(Fn fn, int ms);
// Simulates the line dropping: each connected dial-up or NDIS entry leaves the list and
// reports disconnected.
void dropConnection();
// Traffic while a data line is up, in bytes per second (0 0 after reset: the counters stand).
// A stalled line sends and gets nothing back; the modem then judges it dead after the stall
// window (SdkBackend::stallTimeoutMs), says so (DataStalled) and drops it as above.
void setTraffic(quint64 downPerSecond, quint64 upPerSecond);
void setStalled(bool stalled);
// Connect type used by the scripted events (the type the plug-in dialled with; 5 before any).
int lastConnectType();
// True from a successful Connect until its script ends, is cancelled or reset.
bool dialInProgress();

// Call log: the newest kCallLogLimit calls, oldest first. callCount counts every call since
// reset() or clearCalls(), also those the log no longer holds.
constexpr int kCallLogLimit = 1024;
QList<CallRecord> calls();
QList<CallRecord> calls(Fn fn);
int callCount(Fn fn);
void clearCalls();
QByteArray lastConnectProfile();
bool callbackRegistered();
// Thread on which callbacks are delivered (as QThread::currentThreadId()).
quintptr eventThreadId();

} // namespace SdkSim

#endif // SDKSIM_H
