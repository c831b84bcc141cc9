#ifndef CONNECTIONHANDOVER_H
#define CONNECTIONHANDOVER_H

// The switch between the 3G line and Wi-Fi that the user accepted: the side that is up is
// brought down first, and the other side is connected once the first reports it is down.
// A failed attempt to bring it down keeps the switch waiting. Holds no widget and calls
// nothing: the panel asks it and does the connecting. GUI thread only.
class ConnectionHandover {
public:
    // Wi-Fi is being brought down so that 3G can connect.
    void wifiGoingDownFor3G() { m_b3GAfterWifi = true; }
    // The 3G line is being brought down so that Wi-Fi can connect.
    void lineGoingDownForWifi() { m_bWifiAfter3G = true; }

    bool waitsForWifiDown() const { return m_b3GAfterWifi; }
    bool waitsForLineDown() const { return m_bWifiAfter3G; }

    // A Wi-Fi state report: true when it is the awaited "down" and 3G is to connect now.
    bool takeConnect3G(int wifiState);
    // A 3G state report: true when it is the awaited "down" and Wi-Fi is to connect now.
    bool takeConnectWifi(int lineState);

private:
    bool m_b3GAfterWifi = false;
    bool m_bWifiAfter3G = false;
};

#endif // CONNECTIONHANDOVER_H
