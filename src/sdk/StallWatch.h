#ifndef STALLWATCH_H
#define STALLWATCH_H

// Judges a data connection that is up but dead, from what its backend knows: the byte counters
// of the link and, where the daemon checks it, the connectivity of the device. Every backend
// (simulator, daemons) feeds one of these while its link is connected and takes the line down
// once it says Stalled. Internal to the sdk library; not thread-safe: its owner's thread only.
//
// Bytes sent with nothing received for the window is a stall, provided sending went on over at
// least half of it: a lone packet without answer on an idle line is no stall, and a line on
// which nothing is sent is never judged. A counter that goes back (reset, wrap) starts the
// count afresh. Connectivity that falls to limited or none after having been full is a stall
// at once; a link that never reached full is not judged by it.

#include <QtGlobal>

class StallWatch {
public:
    enum class State {
        Flowing, // data comes back, or nothing is sent
        Suspect, // sending without an answer for half the window: the user is told
        Stalled // judged dead; stays so until the next begin()
    };
    enum class Cause { None, NoReplies, Connectivity };
    // NetworkManager's NMConnectivityState.
    enum Connectivity : uint { ConnUnknown = 0, ConnNone = 1, ConnPortal = 2, ConnLimited = 3, ConnFull = 4 };

    // The link is up from nowMs (any monotonic clock, the same for every call).
    void begin(qint64 nowMs);
    void end();
    bool active() const { return m_active; }

    // A reading of the link's counters; windowMs <= 0: judging by bytes is off.
    State count(qint64 nowMs, quint64 received, quint64 sent, qint64 windowMs);
    State connectivity(qint64 nowMs, uint value);

    State state() const { return m_state; }
    Cause cause() const { return m_cause; }
    // Since when sends go unanswered (or connectivity fell); -1 while data flows.
    qint64 quietSinceMs() const;

private:
    bool m_active = false;
    bool m_haveCounts = false;
    bool m_sawFull = false;
    quint64 m_received = 0;
    quint64 m_sent = 0;
    qint64 m_firstUnanswered = -1;
    qint64 m_lastUnanswered = -1;
    qint64 m_stalledAt = -1;
    State m_state = State::Flowing;
    Cause m_cause = Cause::None;
};

#endif // STALLWATCH_H
