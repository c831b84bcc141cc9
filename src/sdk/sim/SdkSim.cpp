// The simulated modem: the SDK backend table behind UtpsSdk.h plus the control API of SdkSim.h.
// One mutex guards all state; callbacks run on the simulator's own event thread without it.

#include "SdkSim.h"
#include "SdkBackendOps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace {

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
    Effect effect = Effect::None;
};

using EventKey = std::pair<Clock::time_point, quint64>;

quintptr currentThread()
{
    return reinterpret_cast<quintptr>(QThread::currentThreadId());
}

QString defaultUserDataDirectory()
{
    return QDir::tempPath() + QStringLiteral("/dialup-sdk-sim/UserData");
}

struct Sim {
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

    Sim() { resetValues(); }

    void clearCalls()
    {
        calls.clear();
        std::fill(std::begin(callCounts), std::end(callCounts), 0);
    }

    static void stopAtExit();

    void resetValues()
    {
        std::fill(std::begin(results), std::end(results), 0);
        std::fill(std::begin(blockMs), std::end(blockMs), 0);
        simStatus = 1;
        pinStatus = 8;
        rfHardware = 1;
        rfSoftware = 1;
        imsi = QByteArrayLiteral("460001234567890");
        customizeName = QByteArrayLiteral("SIM-MODEM");
        serviceStatus = 2;
        dialMode = 0;
        bytesReceived = 18734592;
        bytesSent = 2457600;
        connectedSeconds = 3725;
        connections.clear();
        outcome = SdkSim::DialOutcome::Succeed;
        stepDelayMs = kDefaultStepDelayMs;
        activeScript = 0;
        dialName.clear();
        dialType = CONNECT_TYPE_DIALUP;
        lastConnectType = CONNECT_TYPE_NONE;
        clearCalls();
        queue.clear();
        delivered = 0;
    }

    // Caller holds the mutex. The exit handler is registered now, after the statics of
    // whoever owns the callback were built, so it runs before they are destroyed.
    void ensureThread()
    {
        if (stopping || thread.joinable())
            return;
        thread = std::thread([this] { run(); });
        if (!exitHandlerRegistered) {
            exitHandlerRegistered = true;
            std::atexit(stopAtExit);
        }
    }

    void enqueue(Event event, int delayMs = 0)
    {
        if (stopping)
            return;
        ensureThread();
        queue.emplace(
            EventKey(Clock::now() + std::chrono::milliseconds(delayMs), ++sequence), std::move(event));
        cv.notify_all();
    }

    void dropScript(quint64 script)
    {
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->second.script == script)
                it = queue.erase(it);
            else
                ++it;
        }
    }

    void cancelDial()
    {
        if (activeScript)
            dropScript(activeScript);
        activeScript = 0;
    }

    // Waits until no callback runs, unless the caller is that callback.
    void waitForDelivery(std::unique_lock<std::mutex>& lock)
    {
        if (currentThread() == eventThread)
            return;
        cv.wait(lock, [this] { return !delivering; });
    }

    void removeType(int type)
    {
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                              [&](const SdkSim::ConnectionEntry& e) { return e.type == type; }),
            connections.end());
    }

    void apply(const Event& event)
    {
        switch (event.effect) {
        case Effect::AddConnected: {
            // One data line per type: a new connection replaces the previous one.
            removeType(event.type);
            SdkSim::ConnectionEntry entry;
            entry.name = event.name;
            entry.state = CONNECT_STATE_CONNECTED;
            entry.type = event.type;
            connections.append(entry);
            break;
        }
        case Effect::RemoveType:
            removeType(event.type);
            break;
        case Effect::None:
            break;
        }
        if (event.endsDial && event.script == activeScript)
            activeScript = 0;
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        eventThread = currentThread();
        cv.notify_all();
        while (!stopping) {
            if (queue.empty()) {
                cv.wait(lock);
                continue;
            }
            const auto due = queue.begin()->first.first;
            if (due > Clock::now()) {
                cv.wait_until(lock, due);
                continue;
            }
            Event event = std::move(queue.begin()->second);
            queue.erase(queue.begin());
            apply(event);
            const UTPS_NETCONNECT_CALLBACK cb = callback;
            if (!cb) {
                cv.notify_all();
                continue;
            }
            delivering = true;
            lock.unlock();
            deliver(cb, event);
            lock.lock();
            delivering = false;
            ++delivered;
            cv.notify_all();
        }
        threadDone = true;
        cv.notify_all();
    }

    // Payloads live on the heap, sized exactly, so a reader going past them is caught.
    static void deliver(UTPS_NETCONNECT_CALLBACK cb, const Event& event)
    {
        if (event.kind == EVENT_NETCONNECT_NETSTATUS) {
            auto* status = new _UTPS_ST_CONNECTSTATUS;
            std::memset(status, 0, sizeof(*status));
            const int n = std::min<int>(event.name.size(), UTPS_CONNECT_NAME_CHARS - 1);
            std::memcpy(status->szName, event.name.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
            status->enState = event.state;
            status->enType = event.type;
            cb(EVENT_NETCONNECT_NETSTATUS, status);
            delete status;
        } else {
            auto* text = new UTPS_WCHAR[size_t(event.units.size())];
            std::copy(event.units.cbegin(), event.units.cend(), text);
            cb(EVENT_NETCONNECT_ONCONNECTMESSAGE, text);
            delete[] text;
        }
    }

    // Stops the thread at process exit. A callback that never returns must not hang the exit,
    // so the wait is bounded and the thread is left behind (the state is never freed).
    void stop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        stopping = true;
        callback = nullptr;
        queue.clear();
        cv.notify_all();
        if (!thread.joinable())
            return;
        const bool self = currentThread() == eventThread;
        const bool done = !self && cv.wait_for(lock, std::chrono::seconds(2), [this] { return threadDone; });
        lock.unlock();
        if (done)
            thread.join();
        else
            thread.detach();
    }
};

// Deliberately never deleted: a detached event thread or a late SDK call from another
// library's exit code may still touch it.
Sim& sim()
{
    static Sim* instance = new Sim;
    return *instance;
}

void Sim::stopAtExit()
{
    sim().stop();
}

Event statusEvent(int state, int type, const QString& name)
{
    Event event;
    event.kind = EVENT_NETCONNECT_NETSTATUS;
    event.state = state;
    event.type = type;
    event.name = name;
    return event;
}

Event messageEvent(const QString& text)
{
    Event event;
    event.kind = EVENT_NETCONNECT_ONCONNECTMESSAGE;
    event.units.reserve(text.size() + 1);
    for (const QChar c : text)
        event.units.append(c.unicode());
    event.units.append(0);
    return event;
}

QString textOf(const UTPS_WCHAR* units, int max)
{
    int n = 0;
    while (n < max && units[n])
        ++n;
    // Units pass through as they are, unpaired surrogates included.
    return QString(reinterpret_cast<const QChar*>(units), n);
}

void copyAscii(char* buffer, int size, const QByteArray& text)
{
    const int n = std::min(size - 1, int(text.size()));
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = '\0';
}

// Logs the call, serves a pending block outside the lock, and answers the controlled
// result. The lock is held again on return.
int enter(std::unique_lock<std::mutex>& lock, SdkSim::CallRecord record)
{
    Sim& s = sim();
    const int index = static_cast<int>(record.fn);
    record.threadId = currentThread();
    ++s.callCounts[index];
    s.calls.append(record);
    while (s.calls.size() > SdkSim::kCallLogLimit)
        s.calls.removeFirst();
    const int blockMs = std::exchange(s.blockMs[index], 0);
    if (blockMs > 0) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(blockMs));
        lock.lock();
    }
    return s.results[index];
}

int enter(std::unique_lock<std::mutex>& lock, Fn fn, int intArg = 0)
{
    SdkSim::CallRecord record;
    record.fn = fn;
    record.intArg = intArg;
    return enter(lock, record);
}

void scheduleDial(Sim& s, int type, const _UTPS_ST_DIALUPPROFILE& profile)
{
    s.cancelDial();
    s.activeScript = ++s.scriptCounter;
    s.dialName = textOf(profile.szProfileName, 256);
    s.dialType = type;
    s.lastConnectType = type;

    const QString number = textOf(profile.szDialNumber, 16);
    const QString dialing
        = number.isEmpty() ? QStringLiteral("Dialing...") : QStringLiteral("Dialing %1...").arg(number);
    QList<Event> steps;
    steps << statusEvent(CONNECT_STATE_CONNECTING, type, s.dialName);
    switch (s.outcome) {
    case SdkSim::DialOutcome::Succeed: {
        steps << messageEvent(dialing) << messageEvent(QStringLiteral("Registering on the network"))
              << messageEvent(QStringLiteral("Authenticating"));
        Event success = statusEvent(CONNECT_STATE_CONNECT_SUCCESS, type, s.dialName);
        success.effect = Effect::AddConnected;
        steps << success;
        Event connected = statusEvent(CONNECT_STATE_CONNECTED, type, s.dialName);
        connected.endsDial = true;
        steps << connected;
        break;
    }
    case SdkSim::DialOutcome::Fail:
        steps << messageEvent(dialing);
        steps << statusEvent(CONNECT_STATE_CONNECT_FAILED, type, s.dialName);
        steps.last().endsDial = true;
        break;
    case SdkSim::DialOutcome::FailNoDevice:
        steps << messageEvent(QStringLiteral("7528"));
        steps << statusEvent(CONNECT_STATE_CONNECT_FAILED, type, s.dialName);
        steps.last().endsDial = true;
        break;
    case SdkSim::DialOutcome::Hang:
        break;
    }
    for (int i = 0; i < steps.size(); ++i) {
        steps[i].script = s.activeScript;
        s.enqueue(steps[i], i * s.stepDelayMs);
    }
}

} // namespace

// ---- SDK functions ----

namespace {

int simNetConnectSrvRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::RegisterNetConnectEvent))
        return rc;
    if (!callback)
        return 1;
    s.callback = callback;
    s.ensureThread();
    return 0;
}

int simNetConnectSrvUnRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::UnRegisterNetConnectEvent))
        return rc;
    if (!callback || callback != s.callback)
        return 1;
    s.callback = nullptr;
    s.waitForDelivery(lock);
    return 0;
}

int simNetConnectSrvIsReady(_UTPS_EN_CONNECT_TYPE type)
{
    std::unique_lock<std::mutex> lock(sim().mutex);
    return enter(lock, Fn::IsReady, type);
}

int simNetConnectSrvGetConnectionStatus(_UTPS_ST_CONNECTSTATUS** list, int* count)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetConnectionStatus))
        return rc;
    if (!list || !count)
        return 1;
    const int n = s.connections.size();
    auto* array = new _UTPS_ST_CONNECTSTATUS[size_t(n)];
    std::memset(static_cast<void*>(array), 0, sizeof(_UTPS_ST_CONNECTSTATUS) * size_t(n));
    for (int i = 0; i < n; ++i) {
        const SdkSim::ConnectionEntry& entry = s.connections.at(i);
        const int chars = std::min<int>(entry.name.size(), UTPS_CONNECT_NAME_CHARS - 1);
        std::memcpy(array[i].szName, entry.name.utf16(), size_t(chars) * sizeof(UTPS_WCHAR));
        array[i].enState = entry.state;
        array[i].enType = entry.type;
    }
    s.statusArrays.insert(array);
    *list = array;
    *count = n;
    return 0;
}

int simNetConnectSrvReleaseConnectionStatus(_UTPS_ST_CONNECTSTATUS* list)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::ReleaseConnectionStatus))
        return rc;
    if (s.statusArrays.erase(list) == 0)
        return 1;
    delete[] list;
    return 0;
}

int simNetConnectSrvConnect(_UTPS_EN_CONNECT_TYPE type, const _UTPS_ST_DIALUPPROFILE& profile)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    SdkSim::CallRecord record;
    record.fn = Fn::Connect;
    record.intArg = type;
    record.profile = SdkSim::withoutPassword(profile);
    record.passwordDigest = SdkSim::passwordDigest(profile);
    if (const int rc = enter(lock, std::move(record)))
        return rc;
    scheduleDial(s, type, profile);
    return 0;
}

int simNetConnectSrvDisconnect(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    SdkSim::CallRecord record;
    record.fn = Fn::Disconnect;
    record.intArg = type;
    if (name)
        record.textArg = textOf(name, INT_MAX);
    if (const int rc = enter(lock, record))
        return rc;
    if (!name)
        return 1;
    // A disconnect ends a dial of the same type that is still going on.
    if (s.activeScript && s.dialType == type)
        s.cancelDial();
    s.enqueue(statusEvent(CONNECT_STATE_DISCONNECTING, type, record.textArg));
    Event done = statusEvent(CONNECT_STATE_DISCONNECTED, type, record.textArg);
    done.effect = Effect::RemoveType;
    s.enqueue(done, s.stepDelayMs);
    return 0;
}

int simNetConnectSrvCancelConnect()
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::CancelConnect))
        return rc;
    // 0 means an attempt was cancelled; without one there is nothing to answer 0 for.
    if (!s.activeScript)
        return 1;
    s.cancelDial();
    s.enqueue(statusEvent(CONNECT_STATE_CANCEL_SUCCESS, s.dialType, s.dialName));
    return 0;
}

int simNetConnectSrvDSGetDialMode(int* mode)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::DSGetDialMode))
        return rc;
    if (!mode)
        return 1;
    *mode = s.dialMode;
    return 0;
}

int simDevSrvGetSimStatus(int* status)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetSimStatus))
        return rc;
    if (!status)
        return 1;
    *status = s.simStatus;
    return 0;
}

int simDevSrvGetPinStatus(int index, int* pinStatus, unsigned char* b1, unsigned char* b2, unsigned char* b3)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetPinStatus, index))
        return rc;
    if (!pinStatus)
        return 1;
    *pinStatus = s.pinStatus;
    if (b1)
        *b1 = SdkSim::kPinBytes[0];
    if (b2)
        *b2 = SdkSim::kPinBytes[1];
    if (b3)
        *b3 = SdkSim::kPinBytes[2];
    return 0;
}

int simDevSrvGetRFSwitch(_UTPS_ST_RFSWITCH* rfSwitch)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetRFSwitch))
        return rc;
    if (!rfSwitch)
        return 1;
    rfSwitch->iHardwareSwitch = s.rfHardware;
    rfSwitch->iSoftwareSwitch = s.rfSoftware;
    return 0;
}

int simDevSrvGetImsiInfo(char* buffer)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetImsiInfo))
        return rc;
    if (!buffer)
        return 1;
    copyAscii(buffer, UTPS_IMSI_BUFFER_SIZE, s.imsi);
    return 0;
}

int simDevSrvGetCustomizeName(char* buffer)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetCustomizeName))
        return rc;
    if (!buffer)
        return 1;
    copyAscii(buffer, UTPS_CUSTOMIZE_NAME_BUFFER_SIZE, s.customizeName);
    return 0;
}

int simNetSrvGetSrvStatus(int* status)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetSrvStatus))
        return rc;
    if (!status)
        return 1;
    *status = s.serviceStatus;
    return 0;
}

int simStatisticsGetReport(int kind, _UTPS_ST_STATISTICSREPORT* report, int /*reserved*/)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetStatisticsReport, kind))
        return rc;
    if (!report || kind != UTPS_STATISTICS_KIND_TOTAL)
        return 1;
    report->ulBytesReceived = s.bytesReceived;
    report->ulBytesSent = s.bytesSent;
    report->llConnectedSeconds = s.connectedSeconds;
    return 0;
}

int simGetUserDataDirectory(UTPS_WCHAR** path)
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetUserDataDirectory))
        return rc;
    if (!path || s.userDataDirectory.isEmpty())
        return 1;
    // The built-in default must exist like a real user's directory; a path set by the
    // host is handed out as it is.
    if (s.userDataDirectoryIsDefault)
        QDir().mkpath(s.userDataDirectory);
    const int n = s.userDataDirectory.size();
    auto* copy = new UTPS_WCHAR[size_t(n) + 1];
    std::memcpy(copy, s.userDataDirectory.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
    copy[n] = 0;
    *path = copy;
    return 0;
}

} // namespace

const SdkBackendOps& simBackendOps()
{
    static const SdkBackendOps ops = {
        &simNetConnectSrvRegisterNetConnectEvent,
        &simNetConnectSrvUnRegisterNetConnectEvent,
        &simNetConnectSrvIsReady,
        &simNetConnectSrvGetConnectionStatus,
        &simNetConnectSrvReleaseConnectionStatus,
        &simNetConnectSrvConnect,
        &simNetConnectSrvDisconnect,
        &simNetConnectSrvCancelConnect,
        &simNetConnectSrvDSGetDialMode,
        &simDevSrvGetSimStatus,
        &simDevSrvGetPinStatus,
        &simDevSrvGetRFSwitch,
        &simDevSrvGetImsiInfo,
        &simDevSrvGetCustomizeName,
        &simNetSrvGetSrvStatus,
        &simStatisticsGetReport,
        &simGetUserDataDirectory,
    };
    return ops;
}

// ---- control API ----

namespace SdkSim {

// A container of its own for the caller: sharing one with the simulator's state would leave
// their reference count as the only link between threads.
template <typename Container> static Container detachedCopy(const Container& source)
{
    Container copy;
    copy.reserve(source.size());
    for (const auto& item : source)
        copy.append(item);
    return copy;
}

void reset()
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.callback = nullptr;
    s.resetValues();
    s.waitForDelivery(lock);
    s.cv.notify_all();
}

void setResult(Fn fn, int rc)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().results[static_cast<int>(fn)] = rc;
}

int result(Fn fn)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return sim().results[static_cast<int>(fn)];
}

void setSimStatus(int status)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().simStatus = status;
}

void setPinStatus(int status)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().pinStatus = status;
}

void setRfSwitch(int hardware, int software)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().rfHardware = hardware;
    sim().rfSoftware = software;
}

void setImsi(const QByteArray& ascii)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().imsi = ascii;
}

void setCustomizeName(const QByteArray& ascii)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().customizeName = ascii;
}

void setServiceStatus(int status)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().serviceStatus = status;
}

void setDialMode(int mode)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().dialMode = mode;
}

void setStatistics(quint64 bytesReceived, quint64 bytesSent, qint64 connectedSeconds)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().bytesReceived = bytesReceived;
    sim().bytesSent = bytesSent;
    sim().connectedSeconds = connectedSeconds;
}

void setUserDataDirectory(const QString& path)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().userDataDirectory = path;
    sim().userDataDirectoryIsDefault = false;
}

QString userDataDirectory()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return sim().userDataDirectory;
}

void setConnections(const QVector<ConnectionEntry>& list)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().connections = list;
}

QVector<ConnectionEntry> connections()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return detachedCopy(sim().connections);
}

int outstandingStatusArrays()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return int(sim().statusArrays.size());
}

void injectStatus(int state, int type, const QString& name)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().enqueue(statusEvent(state, type, name));
}

void injectMessage(const QString& text)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().enqueue(messageEvent(text));
}

void injectMessageUnits(const QVector<UTPS_WCHAR>& units)
{
    Event event;
    event.kind = EVENT_NETCONNECT_ONCONNECTMESSAGE;
    event.units = units;
    event.units.append(0);
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().enqueue(event);
}

bool waitForIdle(int timeoutMs)
{
    Sim& s = sim();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.cv.wait_until(lock, deadline,
        [&] { return !s.delivering && (s.queue.empty() || s.queue.begin()->first.first > deadline); });
}

int deliveredEvents()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return sim().delivered;
}

void setDialOutcome(DialOutcome outcome)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().outcome = outcome;
}

DialOutcome dialOutcome()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return sim().outcome;
}

void setStepDelay(int ms)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().stepDelayMs = std::max(0, ms);
}

void blockNextCall(Fn fn, int ms)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().blockMs[static_cast<int>(fn)] = ms;
}

void dropConnection()
{
    Sim& s = sim();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.connections.begin(); it != s.connections.end();) {
        const bool dataLine = it->type == CONNECT_TYPE_DIALUP || it->type == CONNECT_TYPE_NDIS;
        const bool connected
            = it->state == CONNECT_STATE_CONNECTED || it->state == CONNECT_STATE_CONNECT_SUCCESS;
        if (dataLine && connected) {
            s.enqueue(statusEvent(CONNECT_STATE_DISCONNECTED, it->type, it->name));
            it = s.connections.erase(it);
        } else {
            ++it;
        }
    }
}

bool dialInProgress()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return sim().activeScript != 0;
}

int lastConnectType()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return sim().lastConnectType;
}

QList<CallRecord> calls()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return detachedCopy(sim().calls);
}

QList<CallRecord> calls(Fn fn)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    QList<CallRecord> matching;
    for (const CallRecord& record : qAsConst(sim().calls)) {
        if (record.fn == fn)
            matching.append(record);
    }
    return matching;
}

int callCount(Fn fn)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return sim().callCounts[static_cast<int>(fn)];
}

void clearCalls()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().clearCalls();
}

QByteArray withoutPassword(const _UTPS_ST_DIALUPPROFILE& record)
{
    QByteArray bytes(reinterpret_cast<const char*>(&record), int(sizeof(record)));
    std::memset(bytes.data() + offsetof(_UTPS_ST_DIALUPPROFILE, szPassword), 0, sizeof(record.szPassword));
    return bytes;
}

QByteArray passwordDigest(const _UTPS_ST_DIALUPPROFILE& record)
{
    return QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char*>(record.szPassword),
                                        int(sizeof(record.szPassword))),
        QCryptographicHash::Sha256);
}

QByteArray lastConnectProfile()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    const QList<CallRecord>& all = sim().calls;
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->fn == Fn::Connect)
            return it->profile;
    }
    return QByteArray();
}

bool callbackRegistered()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    return sim().callback != nullptr;
}

quintptr eventThreadId()
{
    Sim& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.ensureThread();
    s.cv.wait(lock, [&] { return s.eventThread != 0 || s.stopping; });
    return s.eventThread;
}

} // namespace SdkSim
