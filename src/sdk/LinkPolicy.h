#ifndef LINKPOLICY_H
#define LINKPOLICY_H

// What the host sets about a data connection beyond the profile record, and what it reads
// back of the connection's health, whichever backend runs. Thread-safe.

#include <QString>

#include "StallWatch.h"

namespace SdkBackend {

// How long bytes may go out with nothing coming back before the connection is judged dead and
// taken down (as a lost line: the host's redial policy applies). The host's setting, else the
// environment variable DIALUP_STALL_TIMEOUT (seconds), else 60 s; 0 turns judging by bytes off.
constexpr int kDefaultStallTimeoutS = 60;
void setStallTimeout(int seconds);
// -1 until the host sets one: the default then applies.
void clearStallTimeout();
int stallTimeoutMs();

// The health of the connection up now, or of the last one until the next is up.
struct DataStall {
    StallWatch::State state = StallWatch::State::Flowing;
    StallWatch::Cause cause = StallWatch::Cause::None;
    qint64 quietSinceMs = -1; // since the epoch; -1 while data flows
    bool endedByStall = false; // the last connection was taken down as dead
};
DataStall dataStall();

// Whether a profile's connection is metered (the desktop then holds back large downloads).
// Mobile broadband is metered unless the host says otherwise for that profile name.
void setProfileMetered(const QString& profileName, bool metered);
bool profileMetered(const QString& profileName);

} // namespace SdkBackend

// The backends' side of the above.
namespace LinkHealth {

// A new connection is up: the last one's verdict is forgotten.
void linkUp();
// What the backend's watch says now (its monotonic clock is nowMs).
void publish(const StallWatch& watch, qint64 nowMs);
// The backend takes the line down because of the verdict.
void takenDown();

} // namespace LinkHealth

#endif // LINKPOLICY_H
