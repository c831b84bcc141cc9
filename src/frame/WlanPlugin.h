#ifndef WLANPLUGIN_H
#define WLANPLUGIN_H

#include <QList>
#include <QObject>
#include <QTimer>

#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

// A simulated Wi-Fi plug-in (frame option --wifi): a few remembered networks with signal
// levels, connecting and disconnecting after short delays, an automatic and a manual mode.
// Its state travels as 529 with lParam 1, its events as 1281-1284, through the
// notification service. Like the real Wi-Fi plug-in it answers a change from automatic to
// manual with the panel mode notification (1284, wParam 3) once it has let go of the
// automatic choice, which is what lets the combined panel slide over.
// In automatic mode it chooses the connection itself, as the real plug-in does: a usable
// Wi-Fi network is joined (a 3G line up is asked to go first, 534); with none usable it has
// its 3G profile (Get3GCurProfile) brought up by asking the dial-up plug-in to connect (531),
// once per loss of Wi-Fi. GUI thread.
class WlanPlugin : public QObject, public IWLANUIPlugin, public INotify {
    Q_OBJECT
    Q_INTERFACES(IWLANUIPlugin INotify)
public:
    explicit WlanPlugin(QObject* parent = nullptr);

    int state() const { return m_iState; }
    int mode() const { return m_iMode; }
    void setDelays(int connectMs, int disconnectMs);
    // The remembered networks are in range (default) or not: out of range, a connection drops
    // and none can be made.
    void setInRange(bool inRange);
    bool inRange() const { return m_bInRange; }

    void SetConnectMode(int mode) override;
    void GetConnectMode(WLAN_MODE* mode) override;
    bool ConnectNetwork(QString name) override;
    bool DisconnectNetwork() override;
    bool CancelConnect() override;
    void GetRememberNetwork(QList<CanConnectionNetwork>& networks) override;
    bool IsConnected() override;
    bool GetCurrentConnectInfo(QString& name, int& signalLevel, int& extra) override;
    bool GetDefaultNetwork(QString* name) override;
    bool Get3GCurProfile(QString& profile, int& index) override;

    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

signals:
    // The connect mode changed (WLAN_MODE); it is stored in "WiFiMode" / "Automatic".
    void modeChanged(int mode);

private:
    void setState(int state);
    int levelOf(const QString& name) const;
    // Automatic mode's choice, made from the event loop after whatever changed has returned.
    void followAutomaticMode();
    void scheduleFollow();

    QList<CanConnectionNetwork> m_networks;
    QString m_strTarget;
    QString m_strConnected;
    int m_iState = 0;
    int m_iMode = WLAN_MODE_MANUAL;
    int m_iConnectMs = 800;
    int m_iDisconnectMs = 300;
    bool m_bInRange = true;
    int m_i3GState = 0; // the dial-up plug-in's broadcasts
    bool m_b3GRequested = false; // asked for 3G since Wi-Fi was lost
    bool m_bWifiAfter3G = false; // asked 3G to go, to join Wi-Fi
    bool m_bFollowPending = false;
    QTimer m_timer;
};

#endif // WLANPLUGIN_H
