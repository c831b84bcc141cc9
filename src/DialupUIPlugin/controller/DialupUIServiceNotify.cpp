// The controller's handling of host notifications and of the other plug-ins' requests:
// signal level, main window shown, language, the MMS connect and its refusal.

// The controller logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUIService.cpp"

#include "DialupUIService.h"

#include <QTimer>
#include <climits>
#include <cstring>

#include "CommonUtils.h"
#include "ConnectionPanel.h"
#include "DialupConfigParse.h"
#include "DialupConnectState.h"
#include "DialupLog.h"
#include "DialupSettingUIService.h"
#include "DialupText.h"
#include "DialupUILogic.h"
#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"
#include "SiblingLookup.h"
#include "Startup.h"
#include "UtpsSdk.h"

using DialupConnectState::isIdle;
using DialupConnectState::isUp;

int CDialupUIService::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    switch (code) {
    case NTF_FRAME_SHOWN:
        DLOG(lcController) << "NTF_FRAME_SHOWN";
        onFrameShown();
        m_bFrameShown = true;
        break;
    case NTF_LANGUAGE_CHANGED:
        setLanguage();
        if (DialupSettingUIService* pSettings = DialupSettingUIService::instance()) {
            pSettings->SetLanguage();
        }
        break;
    case NTF_PROFILES_UPDATED: {
        DLOG(lcController) << "NTF_PROFILES_UPDATED";
        updateComboBox(-1);
        if (DialupUILogic* pLogic = DialupUILogic::Instance()) {
            pLogic->SendNotifyProfileChanged();
        }
        break;
    }
    case NTF_SIGNAL_CHANGED:
        if (m_bFrameShown) {
            onSignalChanged(wParam);
        }
        break;
    case NTF_CONNECTSTATUS_UPDATED:
        if (NTF_STATUS_FROM_WIFI == lParam) {
            m_iWiFiConnectState = static_cast<int>(wParam);
            onWiFiConnectStatusChanged(static_cast<int>(wParam));
        }
        break;
    case NTF_DISCONNECT:
    case NTF_CONNECTSTATUS_DISCONNECT: {
        DLOG(lcController) << (code == NTF_DISCONNECT ? "NTF_DISCONNECT" : "NTF_CONNECTSTATUS_DISCONNECT");
        DialupUILogic* pLogic = DialupUILogic::Instance();
        if (nullptr == pLogic) {
            DWARN(lcController) << "failed to get DialupUILogic instance";
            break;
        }
        if (!isUp(pLogic->m_enConnectState.load())) {
            break;
        }
        if (NTF_DISCONNECT == code && NTF_SENDER_MMS == wParam) {
            onMmsDialupConnect();
        } else {
            connectUnattended();
        }
        break;
    }
    case NTF_CONNECT:
        DLOG(lcController) << "NTF_CONNECT";
        if (NTF_SENDER_MMS == wParam) {
            onMmsDialupConnect();
        } else {
            connectUnattended();
        }
        break;
    case NTF_CANCEL:
        DLOG(lcController) << "NTF_CANCEL";
        if (NTF_CANCEL_FROM_WIFI_AUTO == wParam) {
            DLOG(lcController) << "NTF_CANCEL comes from WIFI auto connect thread";
            if (DialupUILogic* pLogic = DialupUILogic::Instance()) {
                pLogic->SetConnectType(static_cast<_UTPS_EN_CONNECT_TYPE>(lParam));
                pLogic->SetConnectState(CONNECT_STATE_CONNECTING);
            }
        }
        onCancelButtonClicked();
        break;
    case NTF_WIFI_SIGNAL_STRENGTH:
        OnWiFiNetworkSignalStrength(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case NTF_WIFI_AVAILABLE_NETWORK:
        OnAvailableWiFiNetwork(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case NTF_WIFI_SWITCH:
        if (1 == lParam && nullptr != m_pUIPanel) {
            m_pUIPanel->OnWiFiCheckBoxChange(2 == wParam);
        }
        break;
    case NTF_WIFI_PANEL_MODE:
        if (1 == lParam && nullptr != m_pUIPanel) {
            m_pUIPanel->SwitchUIMode(static_cast<int>(wParam));
        }
        break;
    default:
        break;
    }
    return 0;
}

void CDialupUIService::onSignalChanged(unsigned int level)
{
    DLOG(lcController) << "Signal Changed: " << level;
    if (level < 1 || level > 5) {
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    if (CONNECT_STATE_CONNECTING == pLogic->m_enConnectState.load()) {
        return;
    }
    if (m_bCheckAutoConnect) {
        AutoDeviceInitialized();
        return;
    }
    const bool bRfSwitch = pLogic->IsRFSwitchEnabled();
    if (m_redial.redialOnDeviceReady() && !bRfSwitch) {
        RedialDeviceInitialized();
    }
}

void CDialupUIService::onFrameShown()
{
    DLOG(lcController) << "Entered ";
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "pDialupUILogic is NULL";
        return;
    }
    pLogic->UpdateConnectionStatus();
    saveTotals();
}

void CDialupUIService::saveTotals()
{
    _UTPS_ST_STATISTICSREPORT report;
    std::memset(&report, 0, sizeof(report));
    if (0 != UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0)) {
        return;
    }
    if (nullptr == DialupConfigParse::GetInstance()) {
        return;
    }
    const double dMegabyte = 9.5367431640625e-07; // 2^-20
    // The same text as "%.2f" through QString::asprintf (the same conversion), at a fraction of
    // its cost: every session's end makes these three.
    saveUsage("DIALUP02", "Duration",
        QString::number(static_cast<double>(report.llConnectedSeconds) / 3600.0, 'f', 2));
    saveUsage("DIALUP02", "DownVolume",
        QString::number(static_cast<double>(report.ulBytesReceived) * dMegabyte, 'f', 2));
    saveUsage(
        "DIALUP02", "UpVolume", QString::number(static_cast<double>(report.ulBytesSent) * dMegabyte, 'f', 2));
}

void CDialupUIService::onMmsDialupConnect()
{
    DLOG(lcController) << "Entered";
    DialupUILogic* pLogic = beginConnectRequest(true);
    if (nullptr == pLogic) {
        SendResetStatusNotifyToMMS();
        return;
    }

    const QString strMmsProfile
        = CommonUtils::GetSettings(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"));
    if (strMmsProfile.isEmpty()) {
        WLAN_MODE enMode = WLAN_MODE_MANUAL;
        pLogic->GetWorkMode(enMode);
        if (WLAN_MODE_AUTO != enMode) {
            m_pUIPanel->ShowMsgDlgOnNoProfile();
        }
        SendResetStatusNotifyToMMS();
        DLOG(lcController) << "IsReady is not ready";
        return;
    }

    if (0 != pLogic->GetWiFiConnectMode()) {
        DialupText::inform(nullptr, tr(QStringLiteral("IDS_DIALUPUI_PROMPT")),
            tr(QStringLiteral("IDS_SWITCHTO_DIALUP_FOR_MMS")), QMessageBox::Warning);
        DLOG(lcController) << "The mode is manual mode currently!";
        SendResetStatusNotifyToMMS();
        return;
    }

    m_strConnectingProfile = strMmsProfile;

    if (!isIdle(pLogic->m_enConnectState.load())) {
        DLOG(lcController) << "sending disconnection request";
        m_bMmsConnect = false;
        pLogic->ConnectButtonClicked(m_strConnectingProfile);
        return;
    }

    DLOG(lcController) << "In Disconnected state";
    if (pLogic->IfShowRoamDlg()) {
        DLOG(lcController) << "Calling showRoamDialog";
        createRoamDialog();
        // Nested event loop: read the logic and the state again.
        pLogic = DialupUILogic::Instance();
        if (nullptr == pLogic || nullptr == m_pUIPanel) {
            DWARN(lcController) << "NULL == pDialupUILogic";
            return;
        }
    }
    if (!m_bConnectInRoaming) {
        pLogic->AbortConnection(DIALUP_ALREAD_ROAM_DECLINED);
    } else if (!isIdle(pLogic->m_enConnectState.load())) {
        DLOG(lcController) << "state changed during the roaming question, no dial";
    } else {
        DLOG(lcController) << "m_bConnectInRoaming is true.Request to authenticate";
        if (!m_pUIPanel->haveConnected()) {
            DLOG(lcController) << "calling CheckAuthenticationEnabled ";
            const bool bAuth = pLogic->CheckAuthenticationEnabled(m_strConnectingProfile);
            if (!m_redial.isRedialing() && bAuth) {
                DLOG(lcController) << "AuthenticationEnabled. Create Dlg ";
                m_bMmsConnect = true;
                showAuthDialog(m_strConnectingProfile, true);
                return;
            }
            DLOG(lcController) << " no need to show authentication ";
            DLOG(lcController) << " send connect request to logic ";
            m_bMmsConnect = true;
            pLogic->ConnectButtonClicked(m_strConnectingProfile);
            return;
        }
    }

    DLOG(lcController) << "The ConnectButtonClicked is not called!";
    SendResetStatusNotifyToMMS();
    DLOG(lcController) << "Exit";
}

void CDialupUIService::SendResetStatusNotifyToMMS()
{
    if (nullptr == DialupUILogic::Instance()) {
        return;
    }
    INotifyService* pNotify
        = LookupSibling<INotifyService>(CLSID_NOTIFY_SERVICE, PLUGIN_TYPE_NOTIFY_SERVICE, INotifyService_iid);
    if (nullptr == pNotify) {
        return;
    }
    DLOG(lcController) << "send notify for mms!";
    pNotify->SendNotify(QStringLiteral(CLSID_MMS), NTF_MMS_RESET_STATUS, 0, 0);
}
