// What the frame tells the modem of a connection beyond its profile record (metered, the stall
// window), and of a line that is up but passes no data: what the status panel says meanwhile,
// and the simulated line's traffic controls.
#include "FrameHost.h"

#include <QDateTime>

#include "CommonUtils.h"
#include "ConnectionStatusPanel.h"
#include "FrameOutput.h"
#include "FrameWindow.h"
#include "LinkPolicy.h"
#include "ProfileStore.h"
#include "SdkSim.h"
#include "UtpsSdk.h"

namespace {

constexpr int kMaxStallTimeoutS = 86400;

} // namespace

void FrameHost::applyStallTimeout()
{
    bool ok = false;
    const int stored = CommonUtils::GetSettings("Modem", "stallTimeout").toInt(&ok);
    // A bad or missing value leaves the modem's default.
    if (ok && stored >= 0 && stored <= kMaxStallTimeoutS)
        SdkBackend::setStallTimeout(stored);
    else
        SdkBackend::clearStallTimeout();
}

void FrameHost::tellMeteredProfiles()
{
    if (!m_pProfiles)
        return;
    for (const QString& name : m_pProfiles->profileNames())
        SdkBackend::setProfileMetered(name, m_pProfiles->metered(name));
}

void FrameHost::followStall()
{
    const SdkBackend::DataStall stall = SdkBackend::dataStall();
    const bool up = CONNECT_STATE_CONNECTED == m_iLastState;
    const bool quiet = stall.state != StallWatch::State::Flowing && stall.quietSinceMs >= 0;
    const qint64 since = up && quiet ? stall.quietSinceMs : -1;
    if (up && stall.state == StallWatch::State::Stalled)
        m_bStallSeen = true;
    if (since == m_iStallShownSince)
        return;
    m_iStallShownSince = since;
    m_pWindow->statusPanel()->setStall(since);
    if (since >= 0)
        FrameOutput::line(
            QStringLiteral("stall noticed since %1")
                .arg(QDateTime::fromMSecsSinceEpoch(since).toString(QStringLiteral("hh:mm:ss"))));
}

void FrameHost::setTraffic(quint64 down, quint64 up)
{
    SdkSim::setTraffic(down, up);
    FrameOutput::line(QStringLiteral("modem traffic %1 %2").arg(down).arg(up));
}

void FrameHost::setStalled(bool stalled)
{
    SdkSim::setStalled(stalled);
    FrameOutput::line(QStringLiteral("modem stall %1").arg(stalled ? "on" : "off"));
}
