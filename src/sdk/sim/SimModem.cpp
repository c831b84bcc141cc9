#include "SimModem.h"
#include "DialTimeout.h"
#include "SdkText.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// PIN states of GetPinStatus.
constexpr int kPinRequired = 1;
constexpr int kPukRequired = 2;

// Progress and refusal texts as message keys, which the host's translation files turn into
// the user's language (as "7528" is): dialling, registering on the network, authenticating,
// SIM PIN required, SIM blocked.
constexpr const char* kMsgDialing = "7701";
constexpr const char* kMsgRegistering = "7702";
constexpr const char* kMsgAuthenticating = "7703";
constexpr const char* kMsgPinRequired = "7704";
constexpr const char* kMsgSimBlocked = "7705";

} // namespace

namespace SimInternal {

quintptr currentThread()
{
    return reinterpret_cast<quintptr>(QThread::currentThreadId());
}

QString defaultUserDataDirectory()
{
    return QDir::tempPath() + QStringLiteral("/dialup-sdk-sim/UserData");
}

void SimModem::clearCalls()
{
    calls.clear();
    std::fill(std::begin(callCounts), std::end(callCounts), 0);
}

void SimModem::resetValues()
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
    trafficDown = 0;
    trafficUp = 0;
    trafficStalled = false;
    receivedMilli = 0;
    sentMilli = 0;
    connectedMilli = 0;
    ticking = false;
    watch.end();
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

void SimModem::ensureThread()
{
    // Makes repeated calls harmless: a started thread stays joinable until stop() joins or
    // detaches it, and once stopping is set no new one is created.
    if (stopping || thread.joinable())
        return;
    thread = std::thread([this] { run(); });
    if (!exitHandlerRegistered) {
        exitHandlerRegistered = true;
        std::atexit(stopAtExit);
    }
}

void SimModem::enqueue(Event event, int delayMs)
{
    if (stopping)
        return;
    ensureThread();
    // The key is due time plus a running number. The number keeps events with the same due time in
    // the order they were queued, and it makes each key unique, so emplace cannot discard an event
    // as a duplicate.
    queue.emplace(EventKey(Clock::now() + std::chrono::milliseconds(delayMs), ++sequence), std::move(event));
    cv.notify_all();
}

void SimModem::dropScript(quint64 script)
{
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->second.script == script)
            it = queue.erase(it);
        else
            ++it;
    }
}

void SimModem::cancelDial()
{
    // The test matters: script 0 marks events outside any dial, and dropScript(0) would remove
    // those.
    if (activeScript)
        dropScript(activeScript);
    activeScript = 0;
}

void SimModem::waitForDelivery(std::unique_lock<std::mutex>& lock)
{
    // The event thread gets here from inside a callback. Waiting would then never end, because
    // run() clears delivering only after that callback has returned.
    if (currentThread() == eventThread)
        return;
    cv.wait(lock, [this] { return !delivering; });
}

void SimModem::removeType(int type)
{
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                          [&](const SdkSim::ConnectionEntry& e) { return e.type == type; }),
        connections.end());
    if (ticking && !dataLineUp()) {
        ticking = false;
        watch.end();
    }
}

void SimModem::apply(const Event& event)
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
        startTraffic();
        break;
    }
    case Effect::RemoveType:
        removeType(event.type);
        break;
    case Effect::None:
        break;
    }
    if (event.endsDial && event.script == activeScript) {
        activeScript = 0;
        // The bound of a dial that ended has nothing left to end.
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->second.script == event.script && it->second.whileDialing)
                it = queue.erase(it);
            else
                ++it;
        }
    }
}

void SimModem::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    eventThread = currentThread();
    cv.notify_all();
    while (!stopping) {
        if (ticking && nextTick <= Clock::now()) {
            tick(Clock::now());
            continue;
        }
        if (queue.empty()) {
            if (ticking)
                cv.wait_until(lock, nextTick);
            else
                cv.wait(lock);
            continue;
        }
        const auto due = queue.begin()->first.first;
        if (due > Clock::now()) {
            cv.wait_until(lock, ticking ? std::min(due, nextTick) : due);
            continue;
        }
        Event event = std::move(queue.begin()->second);
        queue.erase(queue.begin());
        if (event.whileDialing && event.script != activeScript)
            continue;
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
void SimModem::deliver(UTPS_NETCONNECT_CALLBACK cb, const Event& event)
{
    if (event.kind == EVENT_NETCONNECT_NETSTATUS) {
        auto* status = new _UTPS_ST_CONNECTSTATUS;
        std::memset(status, 0, sizeof(*status));
        SdkText::copyName(status->szName, event.name);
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

void SimModem::stop()
{
    std::unique_lock<std::mutex> lock(mutex);
    stopping = true;
    callback = nullptr;
    queue.clear();
    cv.notify_all();
    if (!thread.joinable())
        return;
    // If exit is called from inside a callback, this runs on the event thread, which cannot join
    // itself; it is detached without waiting.
    const bool self = currentThread() == eventThread;
    // The wait releases the mutex, which lets run() finish and set threadDone. If a callback takes
    // longer than two seconds, the thread is detached instead.
    const bool done = !self && cv.wait_for(lock, std::chrono::seconds(2), [this] { return threadDone; });
    lock.unlock();
    if (done)
        thread.join();
    else
        thread.detach();
}

SimModem& sim()
{
    // Initialisation of a local static is thread-safe, so the first callers may race. As only a
    // pointer is static, no destructor of SimModem runs at exit.
    static SimModem* instance = new SimModem;
    return *instance;
}

void SimModem::stopAtExit()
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
    // Goes by UTF-16 unit, not by character: "7528" becomes five units with its terminator, and a
    // character outside the basic plane takes two.
    for (const QChar c : text)
        event.units.append(c.unicode());
    event.units.append(0);
    return event;
}

int enter(std::unique_lock<std::mutex>& lock, SdkSim::CallRecord record)
{
    SimModem& s = sim();
    const int index = static_cast<int>(record.fn);
    record.threadId = currentThread();
    ++s.callCounts[index];
    s.calls.append(record);
    // The log drops its oldest record from call 1025 on, while callCounts goes on counting.
    while (s.calls.size() > SdkSim::kCallLogLimit)
        s.calls.removeFirst();
    // Taken and cleared in one step before the lock is released, so a second caller arriving
    // during the sleep is not held as well.
    const int blockMs = std::exchange(s.blockMs[index], 0);
    if (blockMs > 0) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(blockMs));
        lock.lock();
    }
    // Read after the block, so a setResult() or reset() made while the call was held decides its
    // answer. For the same reason callers should read the modem's state only after enter() has
    // returned.
    return s.results[index];
}

int enter(std::unique_lock<std::mutex>& lock, Fn fn, int intArg)
{
    SdkSim::CallRecord record;
    record.fn = fn;
    record.intArg = intArg;
    return enter(lock, record);
}

void SimModem::scheduleDial(int type, const _UTPS_ST_DIALUPPROFILE& profile)
{
    cancelDial();
    activeScript = ++scriptCounter;
    dialName = SdkText::textOf(profile.szProfileName, 256);
    dialType = type;
    lastConnectType = type;

    QList<Event> steps;
    steps << statusEvent(CONNECT_STATE_CONNECTING, type, dialName);
    // A locked SIM takes no dial, as a real modem refuses one, until it is unlocked.
    const char* locked = pinStatus == kPinRequired ? kMsgPinRequired
        : pinStatus == kPukRequired                ? kMsgSimBlocked
                                                   : nullptr;
    if (locked) {
        steps << messageEvent(QString::fromLatin1(locked));
        steps << statusEvent(CONNECT_STATE_CONNECT_FAILED, type, dialName);
        steps.last().endsDial = true;
    }
    switch (locked ? SdkSim::DialOutcome::Hang : outcome) { // locked: nothing more follows
    case SdkSim::DialOutcome::Succeed: {
        steps << messageEvent(QLatin1String(kMsgDialing)) << messageEvent(QLatin1String(kMsgRegistering))
              << messageEvent(QLatin1String(kMsgAuthenticating));
        Event success = statusEvent(CONNECT_STATE_CONNECT_SUCCESS, type, dialName);
        success.effect = Effect::AddConnected;
        steps << success;
        Event connected = statusEvent(CONNECT_STATE_CONNECTED, type, dialName);
        connected.endsDial = true;
        steps << connected;
        break;
    }
    case SdkSim::DialOutcome::Fail:
        steps << messageEvent(QLatin1String(kMsgDialing));
        steps << statusEvent(CONNECT_STATE_CONNECT_FAILED, type, dialName);
        steps.last().endsDial = true;
        break;
    case SdkSim::DialOutcome::FailNoDevice:
        steps << messageEvent(QStringLiteral("7528"));
        steps << statusEvent(CONNECT_STATE_CONNECT_FAILED, type, dialName);
        steps.last().endsDial = true;
        break;
    case SdkSim::DialOutcome::Hang:
        break;
    }
    for (int i = 0; i < steps.size(); ++i) {
        steps[i].script = activeScript;
        enqueue(steps[i], i * stepDelayMs);
    }
    // Like a real modem's driver, the dial is given up when it has not connected in time.
    const int boundMs = SdkBackend::dialTimeoutMs();
    Event noAnswer = messageEvent(SdkText::key(SdkText::Words::ModemNoAnswer));
    noAnswer.script = activeScript;
    noAnswer.whileDialing = true;
    enqueue(noAnswer, boundMs);
    Event failed = statusEvent(CONNECT_STATE_CONNECT_FAILED, type, dialName);
    failed.script = activeScript;
    failed.whileDialing = true;
    failed.endsDial = true;
    enqueue(failed, boundMs);
}

} // namespace SimInternal
