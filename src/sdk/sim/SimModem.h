#ifndef SIMMODEM_H
#define SIMMODEM_H

// The simulated modem's state and its event thread, shared by the SDK functions
// (SimBackend.cpp) and the control API (SdkSim.cpp). Internal to the sdk library.
// One mutex guards all of it; callbacks run on the event thread without it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "SdkSim.h"
#include "StallWatch.h"
#include "UtpsSdk.h"

namespace SimInternal {

using Clock = std::chrono::steady_clock;
using SdkSim::Fn;

constexpr int kFnCount = static_cast<int>(Fn::GetUserDataDirectory) + 1;
constexpr int kDefaultStepDelayMs = 150;

enum class Effect {
    None,
    AddConnected, // the dial succeeded: the connection joins the list
    RemoveType // a disconnect finished: connections of that type leave the list
};

struct Event {
    int kind = EVENT_NETCONNECT_NETSTATUS;
    int state = 0;
    int type = 0;
    QString name;
    QVector<UTPS_WCHAR> units; // message text, terminator included
    quint64 script = 0; // dial script the event belongs to (0: none)
    bool endsDial = false;
    bool whileDialing = false; // dropped unless its dial is still going on when it is due
    Effect effect = Effect::None;
};

using EventKey = std::pair<Clock::time_point, quint64>;

quintptr currentThread();
QString defaultUserDataDirectory();

struct SimModem {
    std::mutex mutex;
    std::condition_variable cv;

    // Event thread.
    std::thread thread;
    quintptr eventThread = 0;
    bool stopping = false;
    bool exitHandlerRegistered = false;
    bool threadDone = false;
    bool delivering = false;
    std::map<EventKey, Event> queue;
    quint64 sequence = 0;
    int delivered = 0;
    UTPS_NETCONNECT_CALLBACK callback = nullptr;

    // Controlled values.
    int results[kFnCount] = {};
    int blockMs[kFnCount] = {};
    int simStatus = 1;
    int pinStatus = 8;
    int rfHardware = 1;
    int rfSoftware = 1;
    QByteArray imsi;
    QByteArray customizeName;
    int serviceStatus = 2;
    int dialMode = 0;
    quint64 bytesReceived = 0;
    quint64 bytesSent = 0;
    qint64 connectedSeconds = 0;
    QString userDataDirectory = defaultUserDataDirectory();
    bool userDataDirectoryIsDefault = true;
    QVector<SdkSim::ConnectionEntry> connections;
    std::set<const void*> statusArrays;

    // Traffic while a data line is up (SimTraffic.cpp): bytes per second each way; a stalled
    // line sends and receives nothing back. The watch judges it as a real line's would.
    quint64 trafficDown = 0;
    quint64 trafficUp = 0;
    bool trafficStalled = false;
    Clock::time_point trafficAt;
    quint64 receivedMilli = 0; // byte-milliseconds not yet a whole byte
    quint64 sentMilli = 0;
    quint64 connectedMilli = 0;
    bool ticking = false;
    Clock::time_point nextTick;
    StallWatch watch;

    // Dial scripting.
    SdkSim::DialOutcome outcome = SdkSim::DialOutcome::Succeed;
    int stepDelayMs = kDefaultStepDelayMs;
    quint64 scriptCounter = 0;
    quint64 activeScript = 0; // 0: no dial in progress
    QString dialName;
    int dialType = CONNECT_TYPE_DIALUP;
    int lastConnectType = CONNECT_TYPE_NONE;

    QList<SdkSim::CallRecord> calls;
    int callCounts[kFnCount] = {};

    SimModem() { resetValues(); }

    void clearCalls();
    void resetValues();
    // Caller holds the mutex (so do all below). The exit handler is registered now, after the
    // statics of whoever owns the callback were built, so it runs before they are destroyed.
    void ensureThread();
    void enqueue(Event event, int delayMs = 0);
    void dropScript(quint64 script);
    void cancelDial();
    // Waits until no callback runs, unless the caller is that callback.
    void waitForDelivery(std::unique_lock<std::mutex>& lock);
    void removeType(int type);
    // Starts the events of a dial as the outcome in force says.
    void scheduleDial(int type, const _UTPS_ST_DIALUPPROFILE& profile);

    // Counts the traffic up to now (SimTraffic.cpp).
    void accrue(Clock::time_point now);
    // A data line came up: traffic is counted and watched from now on.
    void startTraffic();
    // Counts, judges the line, takes it down when it is dead, and plans the next tick.
    void tick(Clock::time_point now);
    // Each connected dial-up or NDIS entry leaves the list and reports disconnected.
    void dropDataLines();
    bool dataLineUp() const;

    // Stops the thread at process exit. A callback that never returns must not hang the exit,
    // so the wait is bounded and the thread is left behind (the state is never freed).
    void stop();
    static void stopAtExit();

private:
    void apply(const Event& event);
    void run();
    static void deliver(UTPS_NETCONNECT_CALLBACK cb, const Event& event);
};

// Deliberately never deleted: a detached event thread or a late SDK call from another
// library's exit code may still touch it.
SimModem& sim();

Event statusEvent(int state, int type, const QString& name);
Event messageEvent(const QString& text);

// Logs the call, serves a pending block outside the lock, and answers the controlled
// result. The lock is held again on return.
int enter(std::unique_lock<std::mutex>& lock, SdkSim::CallRecord record);
int enter(std::unique_lock<std::mutex>& lock, Fn fn, int intArg = 0);

} // namespace SimInternal

#endif // SIMMODEM_H
