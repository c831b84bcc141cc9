// The controller's bridge to Wi-Fi: Wi-Fi state and list events for the panel, and the
// logic's Wi-Fi operations with the log lines of their outcome.

// The controller logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUIService.cpp"

#include "DialupUIService.h"

#include "ConnectionPanel.h"
#include "DialupLog.h"
#include "DialupUILogic.h"
#include "UtpsSdk.h"

void CDialupUIService::onWiFiConnectStatusChanged(int iState)
{
    if (nullptr == m_pUIPanel) {
        DWARN(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    switch (iState) {
    case CONNECT_STATE_DISCONNECTED:
    case CONNECT_STATE_CONNECTED:
    case CONNECT_STATE_DISCONNECT_FAILED:
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(iState);
        break;
    case CONNECT_STATE_CONNECTING: {
        // The panel learns the network's name only from the state update below; an attempt the
        // Wi-Fi plug-in started itself, or one after a switch from 3G, would have none yet.
        QString strName;
        if (DialupUILogic* pLogic = DialupUILogic::Instance()) {
            int iSignalLevel = 0;
            int iExtra = 0;
            if (!pLogic->GetWifiCurrentConnectInfo(strName, iSignalLevel, iExtra)) {
                strName.clear();
            }
        }
        if (strName.isEmpty()) {
            strName = m_pUIPanel->GetCurrentConnectWiFiProfile();
        }
        QString strText = tr(QStringLiteral("IDS_MSG_DIAPUP_CONNECT"));
        strText.replace(QLatin1Char('%'), strName, Qt::CaseSensitive);
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECTING);
        m_pUIPanel->UpdateMsgDlgPrompt(strText);
        break;
    }
    case CONNECT_STATE_DISCONNECTING:
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_DISCONNECTING);
        m_pUIPanel->UpdateMsgDlgPrompt(tr(QStringLiteral("IDS_NET_TIPS_DISCONNECT")));
        break;
    case CONNECT_STATE_CONNECT_FAILED:
        m_pUIPanel->HideMsgDlg();
        break;
    default:
        break;
    }
    m_pUIPanel->UpdateUIOnStatusChanged(iState, CONNECT_TYPE_WIFI);
    DLOG(lcController) << "Exit. update UI on connect state is " << iState;
}

void CDialupUIService::OnAvailableWiFiNetwork(int count, int unused)
{
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->OnAvailableWiFiNetwork(count, unused);
    }
}

void CDialupUIService::OnWiFiNetworkSignalStrength(int signalLevel, int unused)
{
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->OnWiFiNetworkSignalStrength(signalLevel, unused);
    }
}

bool CDialupUIService::callWifi(const std::function<bool()>& operation)
{
    // The operations need no instance, but the controller answers false once the logic is gone.
    if (nullptr == DialupUILogic::Instance()) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return false;
    }
    const bool bResult = operation();
    if (bResult) {
        DLOG(lcController) << "Exit is Normal";
    } else {
        DLOG(lcController) << "return is false";
    }
    return bResult;
}

bool CDialupUIService::CancelWifi()
{
    return callWifi(&DialupUILogic::CancelWifi);
}

bool CDialupUIService::IsWifiConnected()
{
    return callWifi(&DialupUILogic::IsWifiConnected);
}

bool CDialupUIService::DisconnectWiFiNetwork()
{
    return callWifi(&DialupUILogic::DisconnectWiFiNetwork);
}

bool CDialupUIService::ConnectWiFiNetwork(QString name)
{
    return callWifi([&name]() { return DialupUILogic::ConnectWiFiNetwork(name); });
}
