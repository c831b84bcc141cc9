#ifndef DIALUPCONNECTSTATE_H
#define DIALUPCONNECTSTATE_H

#include "UtpsSdk.h"

// Groups of connect states the controller decides by.
namespace DialupConnectState {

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
        || state == CONNECT_STATE_DISCONNECT_FAILED || state == 7;
}

} // namespace DialupConnectState

#endif // DIALUPCONNECTSTATE_H
