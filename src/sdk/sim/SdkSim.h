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
QString fnName(Fn fn);

// What a Connect call leads to (stays in force until changed).
enum class DialOutcome {
    Succeed,     // connecting, progress messages, connect success, connected
    Fail,        // connecting, a progress message, connect failed
    FailNoDevice,// connecting, message "7528", connect failed
    Hang         // connecting, then nothing until CancelConnect (which reports cancel success)
};

struct ConnectionEntry {
    QString name;
    int state = CONNECT_STATE_DISCONNECTED;
    int type = CONNECT_TYPE_DIALUP;
};

// One SDK call as the simulator saw it.
struct CallRecord {
    Fn fn;
    quintptr threadId = 0;   // QThread::currentThreadId() of the caller, as an integer
    int intArg = 0;          // connect type, report kind, PIN index, ...
    QString textArg;         // the UTF-16 name of Disconnect
    QByteArray profile;      // the whole 2788-byte record of Connect
};

// Back to a healthy modem: results 0, SIM 1, PIN 8, RF 1/1, service 2, dial mode 0,
// IMSI "460001234567890", product "SIM-MODEM", statistics with plausible counters,
// dial outcome Succeed with short delays, empty call log, no connections, no callback.
// The user data directory is left as set (see setUserDataDirectory).
void reset();

// Result code of every later call of fn (0 = success).
void setResult(Fn fn, int rc);
int result(Fn fn);

// Out-values.
void setSimStatus(int status);
void setPinStatus(int status);
void setRfSwitch(int hardware, int software);
void setImsi(const QByteArray& ascii);
void setCustomizeName(const QByteArray& ascii);
void setServiceStatus(int status);
void setDialMode(int mode);
void setStatistics(quint64 bytesReceived, quint64 bytesSent, qint64 connectedSeconds);
void setUserDataDirectory(const QString& path); // empty: GetUserDataDirectory hands out no string
void setConnections(const QVector<ConnectionEntry>& list);
QVector<ConnectionEntry> connections();

// Events, delivered in order on the simulator's own event thread to the registered callback.
void injectStatus(int state, int type, const QString& name = QString());
void injectMessage(const QString& text);
// Raw message bytes as handed to the callback (for malformed-text tests); the simulator
// always appends a terminator so no reader can run past the allocation.
void injectMessageUnits(const QVector<UTPS_WCHAR>& units);
// Waits until everything queued so far (including scripted dial events due by then) has
// been delivered; false on timeout.
bool waitForIdle(int timeoutMs = 5000);
// Number of events delivered to the callback since reset().
int deliveredEvents();

// Scripted behaviour of Connect / Disconnect / CancelConnect.
void setDialOutcome(DialOutcome outcome);
DialOutcome dialOutcome();
void setStepDelay(int ms);   // delay between scripted events (default 150 ms)
// The next call of fn (Connect, Disconnect, CancelConnect) blocks its caller for ms.
void blockNextCall(Fn fn, int ms);
// Simulates the line dropping: a connected dial-up connection reports disconnected.
void dropConnection();
// Connect type used by the scripted events (the type the plug-in dialled with).
int lastConnectType();

// Call log.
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
