// The rules of the 3G/Wi-Fi switch.
#include "ConnectionHandover.h"

#include "UtpsSdk.h"

namespace {

// Only "disconnected" ends the wait: a failure or a cancel leaves the other side up.
bool isDown(int state)
{
    return CONNECT_STATE_DISCONNECTED == state;
}

} // namespace

bool ConnectionHandover::takeConnect3G(int wifiState)
{
    if (!m_b3GAfterWifi || !isDown(wifiState))
        return false;
    m_b3GAfterWifi = false;
    return true;
}

bool ConnectionHandover::takeConnectWifi(int lineState)
{
    if (!m_bWifiAfter3G || !isDown(lineState))
        return false;
    m_bWifiAfter3G = false;
    return true;
}
