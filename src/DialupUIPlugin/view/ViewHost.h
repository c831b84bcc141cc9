#ifndef VIEWHOST_H
#define VIEWHOST_H

#include <QList>
#include <QString>

struct CanConnectionNetwork;
struct DialupUIConfig;

// What a view's buttons reach in the layer above: the controller's handlers, and the one
// thing the controller knows that a view shows. GUI thread only.
class IDialupViewController {
public:
    virtual ~IDialupViewController() = default;
    virtual void onConnectButtonClicked() = 0;
    virtual void onCancelButtonClicked() = 0;
    virtual void onRedialButtonClicked() = 0;
    virtual void onOptionsButtonClicked() = 0;
    virtual void onClickHyperlink() = 0;
    virtual void onAuthDlgOkBtnClicked() = 0;
    virtual void onAuthDlgCancelBtnClicked() = 0;
    // Tells the MMS plug-in its request was refused.
    virtual void SendResetStatusNotifyToMMS() = 0;
    virtual QString getConnectedProfile() = 0;
};

// What a view asks of the connection below the controller: the state it shows, the profiles,
// the configuration, the stored answers and the Wi-Fi plug-in's, and the few requests it makes
// itself. GUI thread.
class IConnectionQueries {
public:
    virtual ~IConnectionQueries() = default;
    // The SDK's connect state as the logic last took it.
    virtual int connectState() = 0;
    virtual bool IsConnected() = 0;
    // Connects profile when idle, otherwise disconnects.
    virtual void ConnectButtonClicked(QString profile) = 0;
    virtual void SendNotifyHideDlg(bool hide) = 0;
    // Tells the main frame the smallest size the panel needs.
    virtual void SetXFramMinSize(int width, int height) = 0;
    virtual bool GetDialupProfiles(QList<QString>* profiles) = 0;
    virtual bool GetDefaultProfile(QString* profile) = 0;
    virtual bool RememberPasswordEnabled(QString profile, QString* userName, QString* password) = 0;
    // Validates and stores the typed credentials for profile.
    virtual bool AuthenticateDialup(QString profile, QString userName, QString password) = 0;
    virtual bool GetDialupConfigData(DialupUIConfig* config) = 0;
    virtual bool IsAutoMode() = 0;
    virtual bool IsWifiConnected() = 0;
    virtual bool ConnectWiFiNetwork(QString network) = 0;
    virtual bool DisconnectWiFiNetwork() = 0;
    virtual void SetWiFiConnectMode(int mode) = 0;
    virtual int GetWiFiConnectMode() = 0;
    virtual void GetWifiRememberNetwork(QList<CanConnectionNetwork>& networks) = 0;
    virtual bool GetWifiCurrentConnectInfo(QString& name, int& signalLevel, int& extra) = 0;
    // The Wi-Fi plug-in's 3G profile for its automatic mode.
    virtual bool Get3GCurProfile(QString& profile, int& index) = 0;
};

// The layer above the views, handed to them by the controller. Both answers are asked afresh
// at every use and are null once that object is gone, so a view never keeps either.
class IConnectionViewHost {
public:
    virtual ~IConnectionViewHost() = default;
    virtual IDialupViewController* controller() = 0;
    virtual IConnectionQueries* queries() = 0;
};

// Where the views find the host they were handed; nothing is answered before one is installed.
namespace ViewHost {
void install(IConnectionViewHost* host);
IDialupViewController* controller();
IConnectionQueries* queries();
} // namespace ViewHost

#endif // VIEWHOST_H
