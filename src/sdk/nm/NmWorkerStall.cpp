// The NetworkManager backend's watch over a connected link that passes no data: the device's
// byte counters (refreshed each second while connected) and its IPv4 connectivity, as the
// daemon's own check finds it.

#include "LinkPolicy.h"
#include "NmWorker.h"

#include <QTimer>

namespace {

constexpr int kJudgeEveryMs = 1000;

} // namespace

namespace Nm {

void NmWorker::startWatch()
{
    const qint64 now = monotonicMs();
    m_stallWatch.begin(now);
    LinkHealth::linkUp();
    if (!m_pStallTimer) {
        m_pStallTimer = new QTimer(this);
        m_pStallTimer->setInterval(kJudgeEveryMs);
        connect(m_pStallTimer, &QTimer::timeout, this, [this]() {
            if (m_stallWatch.active())
                judgeLink(m_state.link.devicePath);
            else
                m_pStallTimer->stop();
        });
    }
    m_pStallTimer->start();
    judgeLink(m_state.link.devicePath);
}

void NmWorker::judgeLink(const QString& devicePath)
{
    Link& link = m_state.link;
    const auto found = m_state.devices.constFind(devicePath);
    if (link.phase != Phase::Connected || devicePath != link.devicePath || !m_stallWatch.active()
        || found == m_state.devices.constEnd())
        return;
    const DeviceInfo& device = *found;
    const qint64 now = monotonicMs();
    m_stallWatch.count(now, device.rxBytes, device.txBytes, SdkBackend::stallTimeoutMs());
    // Only an activated device's check counts: one going down loses its connectivity first.
    if (device.state == DeviceActivated)
        m_stallWatch.connectivity(now, device.ip4Connectivity);
    LinkHealth::publish(m_stallWatch, now);
    if (m_stallWatch.state() != StallWatch::State::Stalled)
        return;
    qCDebug(lcNm) << "no data comes through" << link.activePath
                  << (m_stallWatch.cause() == StallWatch::Cause::Connectivity ? "connectivity" : "counters")
                  << device.rxBytes << device.txBytes << device.ip4Connectivity;
    LinkHealth::takenDown();
    // As a lost line: the reason, then the line is down; the deactivation goes on in the
    // background and the next dial waits for it.
    message(SdkText::Words::DataStalled);
    if (isObjectPath(link.activePath))
        deactivateInBackground(link.activePath);
    endLink(CONNECT_STATE_DISCONNECTED);
}

} // namespace Nm
