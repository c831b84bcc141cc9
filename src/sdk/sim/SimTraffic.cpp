// The simulated modem's traffic: counters that grow while a data line is up, and the judge
// that takes a line down once nothing comes back on it.

#include "LinkPolicy.h"
#include "SdkText.h"
#include "SimModem.h"

namespace SimInternal {

namespace {

// Counters move once a second, as a modem driver reports them (what came after the last
// report is lost with the line), and are judged then.
constexpr int kTickMs = 1000;

bool isDataLine(const SdkSim::ConnectionEntry& e)
{
    const bool data = e.type == CONNECT_TYPE_DIALUP || e.type == CONNECT_TYPE_NDIS;
    return data && (e.state == CONNECT_STATE_CONNECTED || e.state == CONNECT_STATE_CONNECT_SUCCESS);
}

qint64 msOf(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

} // namespace

bool SimModem::dataLineUp() const
{
    for (const SdkSim::ConnectionEntry& e : connections) {
        if (isDataLine(e))
            return true;
    }
    return false;
}

void SimModem::accrue(Clock::time_point now)
{
    if (!ticking || now <= trafficAt)
        return;
    const quint64 ms
        = quint64(std::chrono::duration_cast<std::chrono::milliseconds>(now - trafficAt).count());
    trafficAt = now;
    connectedMilli += ms;
    connectedSeconds += qint64(connectedMilli / 1000);
    connectedMilli %= 1000;
    // A stalled line still sends (the computer keeps trying); nothing comes back.
    sentMilli += trafficUp * ms;
    bytesSent += sentMilli / 1000;
    sentMilli %= 1000;
    if (!trafficStalled) {
        receivedMilli += trafficDown * ms;
        bytesReceived += receivedMilli / 1000;
        receivedMilli %= 1000;
    }
}

void SimModem::startTraffic()
{
    const Clock::time_point now = Clock::now();
    accrue(now);
    ticking = true;
    trafficAt = now;
    nextTick = now + std::chrono::milliseconds(kTickMs);
    watch.begin(msOf(now));
    watch.count(msOf(now), bytesReceived, bytesSent, SdkBackend::stallTimeoutMs());
    LinkHealth::linkUp();
    cv.notify_all();
}

void SimModem::tick(Clock::time_point now)
{
    accrue(now);
    if (!dataLineUp()) {
        ticking = false;
        watch.end();
        return;
    }
    const StallWatch::State state
        = watch.count(msOf(now), bytesReceived, bytesSent, SdkBackend::stallTimeoutMs());
    LinkHealth::publish(watch, msOf(now));
    if (state == StallWatch::State::Stalled) {
        // As a lost line: the reason first, then the line goes down; the host's redial follows.
        LinkHealth::takenDown();
        enqueue(messageEvent(SdkText::key(SdkText::Words::DataStalled)));
        dropDataLines();
        ticking = false;
        watch.end();
        return;
    }
    nextTick = now + std::chrono::milliseconds(kTickMs);
}

void SimModem::dropDataLines()
{
    for (auto it = connections.begin(); it != connections.end();) {
        if (isDataLine(*it)) {
            enqueue(statusEvent(CONNECT_STATE_DISCONNECTED, it->type, it->name));
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace SimInternal
