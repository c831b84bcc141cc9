/*
 * Keeps the host's settings for a data connection and the connection's last known health behind
 * one mutex, so any thread may call in. A backend calls linkUp() for a new connection, publish()
 * with its watch's readings and takenDown() when it ends the line for a stall. dataStall() hands
 * out a copy, and that verdict outlives the connection until the next linkUp().
 */
#include "LinkPolicy.h"

#include <QDateTime>
#include <QMap>

#include <algorithm>
#include <mutex>

namespace {

constexpr int kMaxStallS = 24 * 3600;

std::mutex g_mutex;
// -1 means the host has set nothing. 0 is a real setting, so the two must stay distinct.
int g_stallTimeoutS = -1;
SdkBackend::DataStall g_stall;
qint64 g_quietSinceMono = -1; // the backend's clock of g_stall.quietSinceMs
QMap<QString, bool> g_metered;

} // namespace

namespace SdkBackend {

void setStallTimeout(int seconds)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stallTimeoutS = std::clamp(seconds, 0, kMaxStallS);
}

void clearStallTimeout()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stallTimeoutS = -1;
}

int stallTimeoutMs()
{
    int seconds = -1;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        seconds = g_stallTimeoutS;
    }
    if (seconds < 0) {
        bool ok = false;
        const int env = qEnvironmentVariableIntValue("DIALUP_STALL_TIMEOUT", &ok);
        // 0 from the environment is kept; a missing, malformed or negative value gives the
        // default, returned as 60000 ms.
        seconds = ok && env >= 0 ? std::min(env, kMaxStallS) : kDefaultStallTimeoutS;
    }
    return seconds * 1000;
}

DataStall dataStall()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_stall;
}

void setProfileMetered(const QString& profileName, bool metered)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_metered.insert(profileName, metered);
}

bool profileMetered(const QString& profileName)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_metered.value(profileName, true);
}

} // namespace SdkBackend

namespace LinkHealth {

void linkUp()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stall = SdkBackend::DataStall();
    g_quietSinceMono = -1;
}

// nowMs must come from the clock the watch was fed with. With since at 47000 and nowMs at 50000,
// the spell is dated 3000 ms before the present wall time.
void publish(const StallWatch& watch, qint64 nowMs)
{
    const qint64 since = watch.quietSinceMs();
    const qint64 wall = QDateTime::currentMSecsSinceEpoch();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stall.state = watch.state();
    g_stall.cause = watch.cause();
    // Converted once per quiet spell, so that the time shown does not wobble from one reading
    // to the next.
    if (since != g_quietSinceMono)
        g_stall.quietSinceMs = since < 0 ? -1 : wall - (nowMs - since);
    g_quietSinceMono = since;
}

void takenDown()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stall.endedByStall = true;
}

} // namespace LinkHealth
