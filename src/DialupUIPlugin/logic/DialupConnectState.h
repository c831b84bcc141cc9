#ifndef DIALUPCONNECTSTATE_H
#define DIALUPCONNECTSTATE_H

#include "UtpsSdk.h"

// Connect states the SDK reports without naming them, named by how the plug-in treats them,
// and the groups of states the controller decides by.
namespace DialupConnectState {

// Reported while a dial goes on: it ends no dial and changes nothing.
constexpr int kStatePending = 2;
// The line is still up: counts as connected.
constexpr int kStateStillConnected = 7;
// A Wi-Fi report taken as "no network connected", like a disconnect.
constexpr int kWifiStateDown = 11;

// Nothing under way: a click starts a new connect.
inline bool isIdle(int state)
{
    return state == CONNECT_STATE_DISCONNECTED || state == CONNECT_STATE_CONNECT_FAILED
        || state == CONNECT_STATE_CANCEL_SUCCESS;
}

// The line is up: a click disconnects.
inline bool isUp(int state)
{
    return state == CONNECT_STATE_CONNECTED || state == CONNECT_STATE_CONNECT_SUCCESS;
}

// States in which a connection that was up still exists; a report of "connected" after one of
// them is the same connection.
inline bool isStillConnected(int state)
{
    return state == CONNECT_STATE_CONNECTED || state == CONNECT_STATE_DISCONNECTING
        || state == CONNECT_STATE_DISCONNECT_FAILED || state == kStateStillConnected;
}

} // namespace DialupConnectState

#endif // DIALUPCONNECTSTATE_H
