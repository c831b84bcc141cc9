#include "StallWatch.h"

void StallWatch::begin(qint64 nowMs)
{
    *this = StallWatch();
    m_active = true;
    Q_UNUSED(nowMs)
}

void StallWatch::end()
{
    m_active = false;
}

StallWatch::State StallWatch::count(qint64 nowMs, quint64 received, quint64 sent, qint64 windowMs)
{
    if (!m_active || m_state == State::Stalled)
        return m_state;
    const bool first = !m_haveCounts;
    const bool wentBack = received < m_received || sent < m_sent;
    const bool gotData = received > m_received;
    const bool sentData = sent > m_sent;
    m_haveCounts = true;
    m_received = received;
    m_sent = sent;
    if (first || wentBack || gotData) {
        // The first reading is only a base; a counter that went back says nothing of the line.
        m_firstUnanswered = -1;
        m_lastUnanswered = -1;
        m_state = State::Flowing;
        return m_state;
    }
    if (sentData) {
        // Now, not the reading before: after a long idle time that one may be minutes old.
        if (m_firstUnanswered < 0)
            m_firstUnanswered = nowMs;
        m_lastUnanswered = nowMs;
    }
    if (windowMs <= 0 || m_firstUnanswered < 0) {
        m_state = State::Flowing;
        return m_state;
    }
    const qint64 quiet = nowMs - m_firstUnanswered;
    const qint64 sending = m_lastUnanswered - m_firstUnanswered;
    if (quiet >= windowMs && sending * 2 >= windowMs) {
        m_state = State::Stalled;
        m_cause = Cause::NoReplies;
        m_stalledAt = nowMs;
    } else if (sending * 2 >= windowMs) {
        m_state = State::Suspect;
    } else {
        m_state = State::Flowing;
    }
    return m_state;
}

StallWatch::State StallWatch::connectivity(qint64 nowMs, uint value)
{
    if (!m_active || m_state == State::Stalled)
        return m_state;
    if (value == ConnFull) {
        m_sawFull = true;
    } else if ((value == ConnLimited || value == ConnNone) && m_sawFull) {
        m_state = State::Stalled;
        m_cause = Cause::Connectivity;
        m_stalledAt = nowMs;
    }
    return m_state;
}

qint64 StallWatch::quietSinceMs() const
{
    if (m_state == State::Stalled)
        return m_cause == Cause::NoReplies ? m_firstUnanswered : m_stalledAt;
    return m_state == State::Suspect ? m_firstUnanswered : -1;
}
