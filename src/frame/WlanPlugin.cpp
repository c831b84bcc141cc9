/*
 * Simulates a Wi-Fi connection as a state machine and, in automatic mode, chooses between Wi-Fi
 * and the 3G line. Connecting and disconnecting enter a busy state and start one shared timer,
 * whose handler completes the step. State changes go through setState(), which broadcasts them.
 * Changes of range, mode, line or connection lead to scheduleFollow(), and followAutomaticMode()
 * then decides afresh from the current state. Because of this it can ask 3G to leave, return, and
 * join Wi-Fi on a later pass.
 */
#include "WlanPlugin.h"

#include "CommonUtils.h"
#include "FrameNotify.h"
#include "FrameOutput.h"
#include "HostApi.h"
#include "HostConstants.h"

namespace {
// Wi-Fi connect states use the dial-up state numbers.
constexpr int kDisconnected = 0;
constexpr int kConnected = 1;
constexpr int kConnecting = 3;
constexpr int kDisconnecting = 4;
constexpr int kConnectSuccess = 8;
} // namespace

WlanPlugin::WlanPlugin(QObject* parent)
    : QObject(parent)
{
    m_networks = { { "HomeNet", 4 }, { "Office-5G", 3 }, { "Cafe Guest", 2 } };
    // Only a stored "true" selects automatic mode; a missing or different value means manual.
    m_iMode = CommonUtils::GetSettings("WiFiMode", "Automatic") == "true" ? WLAN_MODE_AUTO : WLAN_MODE_MANUAL;
    m_timer.setSingleShot(true);
    // One timer serves both directions, and the state at expiry tells which step to finish. In
    // other states nothing happens.
    connect(&m_timer, &QTimer::timeout, this, [this]() {
        if (kConnecting == m_iState) {
            // Set before the broadcast, so that a receiver asking for the current connection
            // already gets the name.
            m_strConnected = m_strTarget;
            setState(kConnected);
            FrameNotify::broadcast(
                NTF_WIFI_SIGNAL_STRENGTH, static_cast<unsigned int>(levelOf(m_strConnected)), 0);
        } else if (kDisconnecting == m_iState) {
            m_strConnected.clear();
            setState(kDisconnected);
        }
    });
}

void WlanPlugin::setDelays(int connectMs, int disconnectMs)
{
    m_iConnectMs = connectMs;
    m_iDisconnectMs = disconnectMs;
}

// The state is stored before the broadcast, so receivers that query it see the new one. Reaching
// disconnected also lets automatic mode choose again.
void WlanPlugin::setState(int state)
{
    m_iState = state;
    FrameOutput::line(QStringLiteral("wifi-state %1").arg(state));
    FrameNotify::broadcast(NTF_CONNECTSTATUS_UPDATED, static_cast<unsigned int>(state), NTF_STATUS_FROM_WIFI);
    if (kDisconnected == state)
        scheduleFollow();
}

void WlanPlugin::setInRange(bool inRange)
{
    if (inRange == m_bInRange)
        return;
    m_bInRange = inRange;
    FrameOutput::line(QStringLiteral("wifi range %1").arg(inRange ? "on" : "off"));
    if (!inRange && (kConnected == m_iState || kConnecting == m_iState)) {
        // The network is gone: the connection drops, as a real one does, without a disconnect.
        m_timer.stop();
        m_strConnected.clear();
        setState(kDisconnected);
    }
    // Sends how many networks can be joined: 3 with the list set up in the constructor, 0 out of
    // range.
    FrameNotify::sendToDialup(
        NTF_WIFI_AVAILABLE_NETWORK, static_cast<unsigned int>(inRange ? m_networks.size() : 0), 0);
    scheduleFollow();
}

void WlanPlugin::scheduleFollow()
{
    if (WLAN_MODE_AUTO != m_iMode || m_bFollowPending)
        return;
    // Several changes in one pass of the event loop lead to a single decision, based on the final
    // state.
    m_bFollowPending = true;
    QTimer::singleShot(0, this, [this]() {
        m_bFollowPending = false;
        followAutomaticMode();
    });
}

void WlanPlugin::followAutomaticMode()
{
    if (WLAN_MODE_AUTO != m_iMode)
        return;
    const bool threeGUp = kConnected == m_i3GState || kConnectSuccess == m_i3GState;
    const bool threeGBusy = kConnecting == m_i3GState || kDisconnecting == m_i3GState;
    const bool wifiBusy = kConnected == m_iState || kConnecting == m_iState || kDisconnecting == m_iState;
    if (m_bInRange) {
        // Wi-Fi is preferred: a 3G line makes way for it.
        m_b3GRequested = false;
        // A step is still under way; its closing state change schedules another pass.
        if (wifiBusy || threeGBusy)
            return;
        if (threeGUp) {
            // With 3G connected, the first pass sends the request and sets the flag, so further
            // passes do not repeat it. The disconnecting state returns above, and the disconnected
            // state gets past this block and joins Wi-Fi.
            if (!m_bWifiAfter3G) {
                m_bWifiAfter3G = true;
                FrameOutput::line(QStringLiteral("wifi auto: asks 3G to disconnect"));
                FrameNotify::sendToDialup(NTF_CONNECTSTATUS_DISCONNECT, 0, 0);
            }
            return;
        }
        m_bWifiAfter3G = false;
        QString name;
        if (GetDefaultNetwork(&name)) {
            FrameOutput::line(QStringLiteral("wifi auto: joins %1").arg(name));
            ConnectNetwork(name);
        }
        return;
    }
    m_bWifiAfter3G = false;
    // The request flag stays set until Wi-Fi is in range again or the mode changes, so a 3G line
    // that fails or drops is not dialled again and again.
    if (m_b3GRequested || wifiBusy || threeGUp || threeGBusy)
        return;
    // Looked up before asking, so that without a default profile no request is sent and the flag
    // stays clear for a later pass.
    QString profile;
    int index = 0;
    if (!Get3GCurProfile(profile, index)) {
        FrameOutput::line(QStringLiteral("wifi auto: no usable Wi-Fi and no 3G profile"));
        return;
    }
    // The dial-up plug-in asks back for the profile (Get3GCurProfile) in this mode.
    m_b3GRequested = true;
    FrameOutput::line(QStringLiteral("wifi auto: no usable Wi-Fi, asks 3G %1").arg(profile));
    FrameNotify::sendToDialup(NTF_CONNECT, 0, 0);
}

int WlanPlugin::levelOf(const QString& name) const
{
    for (const CanConnectionNetwork& network : m_networks) {
        if (network.strNetworkName == name)
            return network.iSignalLevel;
    }
    // Doubles as "unknown network", which ConnectNetwork() relies on to refuse names not in the
    // list.
    return 0;
}

void WlanPlugin::SetConnectMode(int mode)
{
    const int previous = m_iMode;
    m_iMode = mode == WLAN_MODE_AUTO ? WLAN_MODE_AUTO : WLAN_MODE_MANUAL;
    FrameOutput::line(QStringLiteral("wifi-mode %1").arg(m_iMode == WLAN_MODE_AUTO ? "automatic" : "manual"));
    CommonUtils::SetSettings("WiFiMode", "Automatic", m_iMode == WLAN_MODE_AUTO ? "true" : "false");
    // Setting the same mode again is still logged and stored, but must not clear the request flags
    // or repeat the notifications.
    if (previous == m_iMode)
        return;
    emit modeChanged(m_iMode);
    // Requests made under the previous mode no longer count, so automatic mode starts with a fresh
    // choice.
    m_b3GRequested = false;
    m_bWifiAfter3G = false;
    scheduleFollow();
    if (WLAN_MODE_MANUAL == m_iMode) {
        // The panel waits for this before it leaves the automatic view; sent from the event
        // loop, as the real plug-in answers after the call has returned.
        QTimer::singleShot(0, this, []() { FrameNotify::sendToDialup(NTF_WIFI_PANEL_MODE, 3, 1); });
    }
}

void WlanPlugin::GetConnectMode(WLAN_MODE* mode)
{
    if (nullptr != mode)
        *mode = static_cast<WLAN_MODE>(m_iMode);
}

bool WlanPlugin::ConnectNetwork(QString name)
{
    if (!m_bInRange || 0 == levelOf(name) || kConnecting == m_iState)
        return false;
    // Already on this network: success without a state change or a new timer.
    if (kConnected == m_iState && name == m_strConnected)
        return true;
    m_strTarget = name;
    FrameOutput::line(QStringLiteral("wifi connect %1").arg(name));
    setState(kConnecting);
    m_timer.start(m_iConnectMs);
    return true;
}

bool WlanPlugin::DisconnectNetwork()
{
    // Only an established connection can be ended here; one still being made is stopped by
    // CancelConnect().
    if (kConnected != m_iState)
        return false;
    setState(kDisconnecting);
    m_timer.start(m_iDisconnectMs);
    return true;
}

bool WlanPlugin::CancelConnect()
{
    if (kConnecting != m_iState)
        return false;
    // Without this the timer could fire later, during another attempt, and complete it early.
    m_timer.stop();
    setState(kDisconnected);
    return true;
}

void WlanPlugin::GetRememberNetwork(QList<CanConnectionNetwork>& networks)
{
    // Only those it can connect to now.
    networks = m_bInRange ? m_networks : QList<CanConnectionNetwork>();
}

bool WlanPlugin::IsConnected()
{
    return kConnected == m_iState;
}

bool WlanPlugin::GetCurrentConnectInfo(QString& name, int& signalLevel, int& extra)
{
    // While connecting the network being joined is the current one, so "Connecting to ..."
    // can name it.
    const QString current = kConnecting == m_iState ? m_strTarget : m_strConnected;
    // While disconnecting there is no current connection, although the name is kept until the
    // timer fires.
    if ((kConnected != m_iState && kConnecting != m_iState) || current.isEmpty())
        return false;
    name = current;
    signalLevel = levelOf(current);
    extra = 0;
    return true;
}

bool WlanPlugin::GetDefaultNetwork(QString* name)
{
    if (nullptr == name || m_networks.isEmpty())
        return false;
    *name = m_networks.first().strNetworkName;
    return true;
}

bool WlanPlugin::Get3GCurProfile(QString& profile, int& index)
{
    QObject* object = HostApi::plugin(QStringLiteral(CLSID_NETCONNECT_SETTING));
    // qt_metacast() looks the interface up by its identifier and returns an untyped pointer
    // already adjusted to it, or null if the object does not offer it. That is why a static_cast
    // is enough.
    auto* store
        = object ? static_cast<INetConnectSetting*>(object->qt_metacast(INetConnectSetting_iid)) : nullptr;
    if (nullptr == store)
        return false;
    QString name;
    if (0 != store->GetDefaultProfile(&name))
        return false;
    QList<QString> names;
    store->GetProfileList(&names);
    profile = name;
    // indexOf() gives -1 when the default is not in the list, which becomes 0. With profiles "A"
    // and "B" and default "B" the index is 1.
    index = qMax(0, names.indexOf(name));
    return true;
}

int WlanPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "wifi: notify" << code << wParam << lParam;
    if (NTF_FRAME_SHOWN == code) {
        // Tell the panel what the radio sees once there is a panel to tell.
        FrameNotify::sendToDialup(NTF_WIFI_SWITCH, 2, 1);
        FrameNotify::sendToDialup(
            NTF_WIFI_AVAILABLE_NETWORK, static_cast<unsigned int>(m_bInRange ? m_networks.size() : 0), 0);
        // Covers an automatic mode restored from the settings, for which no mode change occurs.
        scheduleFollow();
    } else if (NTF_DIALUP_ALREAD == code) {
        FrameOutput::line(QStringLiteral("wifi dialup-already %1").arg(wParam));
    } else if (NTF_CONNECTSTATUS_UPDATED == code && NTF_STATUS_FROM_WIFI != lParam) {
        // The dial-up line's state, which automatic mode weighs.
        m_i3GState = static_cast<int>(wParam);
        // This plug-in's own state broadcasts use the same code and are kept out by the lParam
        // test; otherwise a Wi-Fi connection would be taken for a 3G line.
        scheduleFollow();
    }
    return 0;
}
