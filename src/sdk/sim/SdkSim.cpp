// The simulated modem's control API (SdkSim.h): what tests and the frame set, inject and read.

#include "SdkSim.h"
#include "SimModem.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>

using namespace SimInternal;

namespace SdkSim {

// A container of its own for the caller: sharing one with the simulator's state would leave
// their reference count as the only link between threads.
template <typename Container> static Container detachedCopy(const Container& source)
{
    // Appending item by item builds storage that belongs to the copy; returning the source by
    // value would only raise the reference count of Qt's implicitly shared container.
    Container copy;
    copy.reserve(source.size());
    for (const auto& item : source)
        copy.append(item);
    return copy;
}

// Callback and queue are cleared before the wait, so the wait covers no more than a callback that
// is already running. The order matters: waiting first would let the event thread pick up the next
// due event as soon as the mutex is released.
void reset()
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.callback = nullptr;
    s.resetValues();
    s.waitForDelivery(lock);
    // The condition variable is shared: this wakes waitForIdle callers, whom the emptied queue may
    // satisfy, and an event thread sleeping towards an event that is gone.
    s.cv.notify_all();
}

void setResult(Fn fn, int rc)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    // The enum value is the array index. The arrays are sized by kFnCount, which is derived from
    // Fn::GetUserDataDirectory, so an enumerator added behind that one would index past the end
    // unless the constant moves with it.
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
    // Once cleared, the flag stays false, since resetValues() leaves it and the path alone. From
    // then on the simulator no longer creates the directory when it hands it out.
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
    // The event carries script 0 and no effect, so cancelling a dial does not drop it and the
    // connection list stays as it is.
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
    // Zeros inside the units are kept and one more is added: {0x41, 0, 0x42} is queued as {0x41,
    // 0, 0x42, 0}, and an empty list as a lone terminator.
    event.units.append(0);
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().enqueue(event);
}

// The deadline is also the horizon: an event due after it does not count as pending. With a
// timeout of 100 ms and the next dial step due in 150 ms, the call returns true at once if no
// callback is running. Inside the callback it could not succeed, because delivering stays true
// until that callback returns.
bool waitForIdle(int timeoutMs)
{
    SimModem& s = sim();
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
    // Negative delays count as 0. All steps of a dial are then due at once, and the sequence
    // number in the queue key keeps them in order.
    sim().stepDelayMs = std::max(0, ms);
}

void blockNextCall(Fn fn, int ms)
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    // Overwrites a block not yet used instead of adding to it. enter() takes the value and sets it
    // back to 0, so one call is held; 0 or less holds none.
    sim().blockMs[static_cast<int>(fn)] = ms;
}

void dropConnection()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    sim().dropDataLines();
}

void setTraffic(quint64 downPerSecond, quint64 upPerSecond)
{
    SimModem& s = sim();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.accrue(Clock::now());
    s.trafficDown = downPerSecond;
    s.trafficUp = upPerSecond;
}

void setStalled(bool stalled)
{
    SimModem& s = sim();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.accrue(Clock::now());
    s.trafficStalled = stalled;
}

bool dialInProgress()
{
    std::lock_guard<std::mutex> lock(sim().mutex);
    // apply() clears activeScript before the dial's last event is handed out, so this is already
    // false inside the callback that reports connected or connect failed.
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
    // qAsConst keeps the range-for from detaching the shared list, which would copy the whole log.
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

// Copies the complete struct first and blanks the password in the copy, so the caller's record is
// untouched and the other fields keep their offsets.
QByteArray withoutPassword(const _UTPS_ST_DIALUPPROFILE& record)
{
    QByteArray bytes(reinterpret_cast<const char*>(&record), int(sizeof(record)));
    std::memset(bytes.data() + offsetof(_UTPS_ST_DIALUPPROFILE, szPassword), 0, sizeof(record.szPassword));
    return bytes;
}

// Hashes the whole field, including what lies behind the terminator, so records with equal
// passwords but different trailing bytes give different digests. fromRawData wraps the field
// without making another copy of the password.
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
    // Searches from the newest record back. A Connect that was refused is found too, since enter()
    // logs before it answers; with no Connect left in the log the result is empty.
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

// Starts the event thread if need be and waits until run() has stored its id. The stopping test
// ends the wait at process exit, when no thread may be started any more, so the result can then be
// 0.
quintptr eventThreadId()
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.ensureThread();
    s.cv.wait(lock, [&] { return s.eventThread != 0 || s.stopping; });
    return s.eventThread;
}

} // namespace SdkSim
