#ifndef DIALUPVIEWQUERIES_H
#define DIALUPVIEWQUERIES_H

#include "ViewHost.h"

// The views' questions answered by the connection logic. Null while there is no logic, as the
// views were told before: they then leave out what needs it.
class DialupViewQueries : public IConnectionQueries {
public:
    static IConnectionQueries* forLogic();

    int connectState() override;
    bool IsConnected() override;
    void ConnectButtonClicked(QString profile) override;
    void SendNotifyHideDlg(bool hide) override;
    void SetXFramMinSize(int width, int height) override;
    bool GetDialupProfiles(QList<QString>* profiles) override;
    bool GetDefaultProfile(QString* profile) override;
    bool RememberPasswordEnabled(QString profile, QString* userName, QString* password) override;
    bool AuthenticateDialup(QString profile, QString userName, QString password) override;
    bool GetDialupConfigData(DialupUIConfig* config) override;
    bool IsAutoMode() override;
    bool IsWifiConnected() override;
    bool ConnectWiFiNetwork(QString network) override;
    bool DisconnectWiFiNetwork() override;
    void SetWiFiConnectMode(int mode) override;
    int GetWiFiConnectMode() override;
    void GetWifiRememberNetwork(QList<CanConnectionNetwork>& networks) override;
    bool GetWifiCurrentConnectInfo(QString& name, int& signalLevel, int& extra) override;
    bool Get3GCurProfile(QString& profile, int& index) override;
};

#endif // DIALUPVIEWQUERIES_H
