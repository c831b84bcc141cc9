/*
 * Forwards the views' questions and commands to DialupUILogic and holds no state of its own. A
 * view first gets the object from forLogic(), then calls it through IConnectionQueries. Calls that
 * need the live logic look the instance up afresh each time and fall back or do nothing when it is
 * gone; the others go straight to static functions of DialupUILogic.
 */
#include "DialupViewQueries.h"

#include "DialupUILogic.h"

IConnectionQueries* DialupViewQueries::forLogic()
{
    // One object serves every caller and stays valid after the logic goes, so a view may keep the
    // pointer but must not delete it.
    static DialupViewQueries queries;
    return nullptr == DialupUILogic::Instance() ? nullptr : &queries;
}

// Asked only through forLogic(), so a logic is there; it may go between two questions.
int DialupViewQueries::connectState()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    // With the logic gone, a view reads an ordinary disconnected state, not an error value.
    return nullptr == pLogic ? int(CONNECT_STATE_DISCONNECTED) : pLogic->m_enConnectState.load();
}

bool DialupViewQueries::IsConnected()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    return nullptr != pLogic && pLogic->IsConnected();
}

void DialupViewQueries::ConnectButtonClicked(QString profile)
{
    // A click that arrives after the logic has gone is dropped without a report to the view.
    if (DialupUILogic* pLogic = DialupUILogic::Instance())
        pLogic->ConnectButtonClicked(profile);
}

void DialupViewQueries::SendNotifyHideDlg(bool hide)
{
    if (DialupUILogic* pLogic = DialupUILogic::Instance())
        pLogic->SendNotifyHideDlg(hide);
}

void DialupViewQueries::SetXFramMinSize(int width, int height)
{
    DialupUILogic::SetXFramMinSize(width, height);
}

bool DialupViewQueries::GetDialupProfiles(QList<QString>* profiles)
{
    return DialupUILogic::GetDialupProfiles(profiles);
}

bool DialupViewQueries::GetDefaultProfile(QString* profile)
{
    return DialupUILogic::GetDefaultProfile(profile);
}

bool DialupViewQueries::RememberPasswordEnabled(QString profile, QString* userName, QString* password)
{
    return DialupUILogic::RememberPasswordEnabled(profile, userName, password);
}

bool DialupViewQueries::AuthenticateDialup(QString profile, QString userName, QString password)
{
    return DialupUILogic::AuthenticateDialup(profile, userName, password);
}

bool DialupViewQueries::GetDialupConfigData(DialupUIConfig* config)
{
    return DialupUILogic::GetDialupConfigData(config);
}

bool DialupViewQueries::IsAutoMode()
{
    return DialupUILogic::IsAutoMode();
}

bool DialupViewQueries::IsWifiConnected()
{
    return DialupUILogic::IsWifiConnected();
}

bool DialupViewQueries::ConnectWiFiNetwork(QString network)
{
    // No instance check here, unlike CDialupUIService::ConnectWiFiNetwork, which answers false
    // without a logic.
    return DialupUILogic::ConnectWiFiNetwork(network);
}

bool DialupViewQueries::DisconnectWiFiNetwork()
{
    return DialupUILogic::DisconnectWiFiNetwork();
}

void DialupViewQueries::SetWiFiConnectMode(int mode)
{
    DialupUILogic::SetWiFiConnectMode(mode);
}

int DialupViewQueries::GetWiFiConnectMode()
{
    return DialupUILogic::GetWiFiConnectMode();
}

void DialupViewQueries::GetWifiRememberNetwork(QList<CanConnectionNetwork>& networks)
{
    DialupUILogic::GetWifiRememberNetwork(networks);
}

bool DialupViewQueries::GetWifiCurrentConnectInfo(QString& name, int& signalLevel, int& extra)
{
    // Check the result before using the outputs: the controller clears the name itself when this
    // returns false.
    return DialupUILogic::GetWifiCurrentConnectInfo(name, signalLevel, extra);
}

bool DialupViewQueries::Get3GCurProfile(QString& profile, int& index)
{
    return DialupUILogic::Get3GCurProfile(profile, index);
}
