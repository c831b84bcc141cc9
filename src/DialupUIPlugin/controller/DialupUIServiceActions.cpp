// The connect, cancel and disconnect actions: the panel's button, the message dialog's
// Cancel, the authentication dialog and the roaming question.

// The controller logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUIService.cpp"

#include "DialupUIService.h"

#include <QTimer>

#include "CommonUtils.h"
#include "ConnectionPanel.h"
#include "DialupConnectState.h"
#include "DialupLog.h"
#include "DialupUILogic.h"
#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"
#include "SiblingLookup.h"
#include "Startup.h"
#include "UtpsSdk.h"

using DialupConnectState::isIdle;
using DialupConnectState::isUp;

namespace {

// Why a modem that is there cannot dial yet, as a text key; the SDK's answers come from what
// it already knows, so asking here does not wait for the modem.
QString notReadyKey()
{
    int pinStatus = 0;
    unsigned char b1 = '0';
    unsigned char b2 = '0';
    unsigned char b3 = '1';
    // The first obstacle found gives the text: SIM lock, then radio, then network. A locked SIM
    // with the radio off is reported as the PIN. A query that fails (non-zero) proves nothing, so
    // the next one is tried, and the general text remains when none gives a reason.
    if (0 == UTPS_DevSrv_GetPinStatus(0, &pinStatus, &b1, &b2, &b3)) {
        if (1 == pinStatus)
            return QStringLiteral("IDS_DIALUPUI_NOTREADY_PIN");
        if (2 == pinStatus)
            return QStringLiteral("IDS_DIALUPUI_NOTREADY_PUK");
    }
    // Both switches must read 1 for the radio to count as on: hardware 1 with software 0 still
    // gives the radio text.
    _UTPS_ST_RFSWITCH rfSwitch;
    rfSwitch.iHardwareSwitch = 0;
    rfSwitch.iSoftwareSwitch = 0;
    if (0 == UTPS_DevSrv_GetRFSwitch(&rfSwitch)
        && (1 != rfSwitch.iHardwareSwitch || 1 != rfSwitch.iSoftwareSwitch))
        return QStringLiteral("IDS_DIALUPUI_NOTREADY_RADIO");
    int service = 0;
    if (0 == UTPS_NetSrv_GetSrvStatus(&service) && 2 != service)
        return QStringLiteral("IDS_DIALUPUI_NOTREADY_NETWORK");
    return QStringLiteral("IDS_DIALUPUI_NOTREADY");
}

} // namespace

// The redial flags, the roaming answer and the message dialog change only after the checks have
// passed, so a refused request does not replace a dialog already on screen. The start or off sound
// and the clearing of m_bMmsConnect come earlier and happen for a request refused later as well.
DialupUILogic* CDialupUIService::beginConnectRequest(bool forMms)
{
    if (isAskingUser()) {
        // The question belongs to the request that opened it; this one must not dial as well.
        DLOG(lcController) << "a question to the user is open, request refused";
        return nullptr;
    }
    if (!forMms) {
        // The last reported state tells which way the click goes: from a connected line it will
        // disconnect (0, the off sound), otherwise it starts a connect (1).
        playSound(m_iLastConnectState == CONNECT_STATE_CONNECTED ? 0 : 1);
    }
    m_bMmsConnect = false;

    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return nullptr;
    }
    if (forMms && nullptr == m_pUIPanel) {
        DWARN(lcController) << "NULL == m_pUIPanel";
        return nullptr;
    }

    // The diagnosis tool gets the first chance to report the missing device; the controller shows
    // its own text only when the tool did not take it.
    if (!IsDeviceAvailable()) {
        DLOG(lcController) << "No device!!";
        if (!ShowMendwiseUI()) {
            showRefusal(tr(QStringLiteral("7528")));
        }
        return nullptr;
    }

    // Readiness matters only for a new dial. In any other state the request goes to the logic to
    // end what is running, and that must work even when the modem could not dial now.
    if (isIdle(pLogic->m_enConnectState.load()) && !pLogic->IsReady(pLogic->GetDialMode())) {
        DLOG(lcController) << "IsReady is not ready";
        // The user asked to connect, or a redial of a failure on screen: say why nothing
        // happens (a locked SIM, no network yet). A connect nobody clicked is only logged.
        if (!forMms && (!m_bUnattendedRequest || !m_strFailureText.isEmpty())) {
            showRefusal(tr(notReadyKey()));
        }
        return nullptr;
    }

    // Otherwise the number of an earlier automatic attempt would be shown with a dial that does
    // not belong to the series.
    if (!m_redial.isRedialing()) {
        m_redial.clearAttempt();
    }
    // An MMS connect is not redialled by the timer.
    m_redial.setStopped(forMms);
    // A "no" from an earlier request must not carry over: createRoamDialog() does not ask every
    // time, and when it does not, this value decides.
    m_bConnectInRoaming = true;
    if (!forMms && !m_redial.isRedialing() && 0 == m_redial.timesLeft() && nullptr != m_pRedialTimer
        && m_pRedialTimer->isActive()) {
        // A used-up series only idles; a connect the user starts begins a new one.
        DLOG(lcController) << "redial series used up, a new one starts";
        m_pRedialTimer->stop();
    }
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->DestroyMsgDlg();
        m_pUIPanel->CreateMsgDlg();
    }
    // Set here and not cleared at the start, so whoever wants the answer for one particular
    // request has to clear it before making that request.
    m_bRequestPassedChecks = true;
    return pLogic;
}

void CDialupUIService::connectUnattended()
{
    // The old value is put back instead of false, because a question's nested event loop can let
    // one unattended request run inside another; the outer one must keep its flag.
    const bool bWasUnattended = m_bUnattendedRequest;
    m_bUnattendedRequest = true;
    onConnectButtonClicked();
    m_bUnattendedRequest = bWasUnattended;
}

// One entry for both directions. An idle line goes through the roaming question, the allowance and
// the authentication before it dials; a line that is up or still changing state is handed straight
// to the logic. Every step that may show a question can outlast the logic or the state seen before
// it, so both are checked again afterwards.
void CDialupUIService::onConnectButtonClicked()
{
    DLOG(lcController) << "Entered";
    DialupUILogic* pLogic = beginConnectRequest(false);
    if (nullptr == pLogic) {
        return;
    }

    if (IfNoProfile()) {
        DLOG(lcController) << "m_bautoConnect set to false";
        m_bautoConnect = false;
        if (isUp(pLogic->m_enConnectState.load())) {
            DLOG(lcController) << "sending disconnection request when no profiles are present";
            pLogic->ConnectButtonClicked(m_strConnectingProfile);
            return;
        }
        DLOG(lcController) << "Show Msg Dialog";
        WLAN_MODE enMode = WLAN_MODE_MANUAL;
        pLogic->GetWorkMode(enMode);
        // In automatic mode the request is ended with a reason code; only manual mode shows the
        // user a dialog.
        if (WLAN_MODE_AUTO == enMode) {
            pLogic->AbortConnection(DIALUP_ALREAD_NO_PROFILE);
        } else if (nullptr != m_pUIPanel) {
            m_pUIPanel->ShowMsgDlgOnNoProfile();
        }
        return;
    }

    // Cleared because getSelected3GProfile() leaves its output untouched without a panel, and the
    // name of an earlier request would then be dialled.
    m_strConnectingProfile = QString();
    if (!isUp(pLogic->m_enConnectState.load())) {
        DLOG(lcController) << "Not Connected.Getting profile index";
        WLAN_MODE enMode = WLAN_MODE_MANUAL;
        pLogic->GetWorkMode(enMode);
        if (WLAN_MODE_AUTO == enMode) {
            int iIndex = 5;
            if (!GetAutoConnect3GProfile(m_strConnectingProfile, iIndex)) {
                pLogic->AbortConnection(DIALUP_ALREAD_NO_AUTO_PROFILE);
                return;
            }
        } else {
            getSelected3GProfile(&m_strConnectingProfile);
        }

        if (isIdle(pLogic->m_enConnectState.load())) {
            DLOG(lcController) << "In Disconnected state";
            preConnectOperations();
            // The roaming question runs a nested event loop: the logic may be gone and the
            // state may have moved on by now.
            pLogic = DialupUILogic::Instance();
            if (nullptr == pLogic) {
                DWARN(lcController) << "failed to get DialupUILogic instance";
                return;
            }
            if (!m_bConnectInRoaming) {
                pLogic->AbortConnection(DIALUP_ALREAD_ROAM_DECLINED);
                return;
            }
            if (!isIdle(pLogic->m_enConnectState.load())) {
                DLOG(lcController) << "state changed during the roaming question, no dial";
                return;
            }
            // confirmAllowance() has already sent the abort where one is due. pLogic may be out of
            // date after its question, so nothing below uses it on this path;
            // RequestAuthenticateAndConnect() looks the logic up itself.
            if (!confirmAllowance()) {
                return;
            }
            DLOG(lcController) << "m_bConnectInRoaming is true.Request to authenticate";
            // Without a panel nothing can be connected already: go on.
            if (nullptr == m_pUIPanel || !m_pUIPanel->haveConnected()) {
                RequestAuthenticateAndConnect();
            }
            return;
        }
    }

    // Reached when the line is up, with an empty profile name, or when it is neither up nor idle,
    // with the name chosen above.
    DLOG(lcController) << "sending disconnection request";
    pLogic->ConnectButtonClicked(m_strConnectingProfile);
}

void CDialupUIService::preConnectOperations()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "Logic Instance is NULL";
        return;
    }
    // A failure is only logged: the dial passes the profile name itself and goes on.
    if (0 != pLogic->SetDefaultProfile(m_strConnectingProfile)) {
        DWARN(lcController) << "Failed to set the Default profile";
    }
    DLOG(lcController) << "calling GetImsiRoamFromSysSetting";
    if (pLogic->IfShowRoamDlg()) {
        DLOG(lcController) << "Calling showRoamDialog";
        createRoamDialog();
    }
}

void CDialupUIService::createRoamDialog()
{
    DLOG(lcController) << "Enter";
    if (!m_redial.isRedialing() && nullptr != m_pUIPanel && nullptr != m_pRedialTimer
        && !m_pRedialTimer->isActive()) {
        DLOG(lcController) << "ShowRoamDlg";
        // While this is set, beginConnectRequest() refuses requests that arrive through the
        // question's nested event loop; without it a second click could dial behind the open
        // question.
        m_bRoamQuestionOpen = true;
        const int iAnswer = m_pUIPanel->ShowRoamDlg();
        m_bRoamQuestionOpen = false;
        // Any answer but the first button counts as a refusal. When the question is not asked at
        // all, the value set by beginConnectRequest(), true, stays and the dial goes on.
        m_bConnectInRoaming = (CommonUtils::kFirstButton == iAnswer);
    }
}

// False means "do not dial" for three reasons: the user declined, the logic is gone, or the state
// moved on during the question. Only the first is reported through AbortConnection().
bool CDialupUIService::confirmAllowance()
{
    // A redial continues a connection the user already allowed.
    if (m_redial.isRedialing()) {
        return true;
    }
    IDataAllowance* allowance
        = LookupSibling<IDataAllowance>(CLSID_DATA_ALLOWANCE, PLUGIN_TYPE_DATA_ALLOWANCE, IDataAllowance_iid);
    // A host without this plug-in keeps no allowance, so there is nothing to ask.
    if (nullptr == allowance) {
        return true;
    }
    // The host's question runs a nested event loop, as the roaming question does.
    m_bRoamQuestionOpen = true;
    // The roaming flag is shared on purpose: isAskingUser() then covers this question too, and
    // other connect requests are refused while it is open.
    const bool bConfirmed = allowance->ConfirmConnect();
    m_bRoamQuestionOpen = false;
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        return false;
    }
    if (!bConfirmed) {
        DLOG(lcController) << "connect past the data allowance declined";
        pLogic->AbortConnection(DIALUP_ALREAD_ALLOWANCE_DECLINED);
        return false;
    }
    if (!isIdle(pLogic->m_enConnectState.load())) {
        DLOG(lcController) << "state changed during the allowance question, no dial";
        return false;
    }
    return true;
}

void CDialupUIService::RequestAuthenticateAndConnect()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    DLOG(lcController) << "calling CheckAuthenticationEnabled ";
    // With the dialog open nothing is dialled here; onAuthDlgOkBtnClicked() sends the request
    // later. A redial skips the dialog and goes straight to the logic.
    if (pLogic->CheckAuthenticationEnabled(m_strConnectingProfile) && !m_redial.isRedialing()) {
        DLOG(lcController) << "AuthenticationEnabled. Create Dlg ";
        showAuthDialog(m_strConnectingProfile, false);
        return;
    }
    DLOG(lcController) << " no need to show authentication ";
    DLOG(lcController) << " send connect request to logic ";
    pLogic->ConnectButtonClicked(m_strConnectingProfile);
}

void CDialupUIService::showAuthDialog(const QString& profile, bool forMms)
{
    if (nullptr == m_pUIPanel) {
        DWARN(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    // Stored before the dialog is shown, since isAskingUser() and the OK handler read both values
    // while it is open.
    m_strAuthProfile = profile;
    m_bAuthForMms = forMms;
    m_pUIPanel->ShowAuthDlg(profile);
}

bool CDialupUIService::isAskingUser()
{
    if (m_bRoamQuestionOpen) {
        return true;
    }
    // The name alone is not enough: a dialog that closed without its OK or Cancel handler would
    // leave it behind, and every later connect request would be refused.
    return !m_strAuthProfile.isEmpty() && nullptr != m_pUIPanel && m_pUIPanel->IsAuthDlgShown();
}

void CDialupUIService::onAuthDlgOkBtnClicked()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    if (nullptr == m_pUIPanel || m_pUIPanel->haveConnected()) {
        return;
    }
    // The dialog acts for the profile it was opened for, whatever request came in since.
    const QString strProfile = m_strAuthProfile.isEmpty() ? m_strConnectingProfile : m_strAuthProfile;

    // The choice is stored before the credentials: the profile store keeps no password for a
    // prompting profile that does not remember it.
    QString strUser;
    QString strPassword;
    // Only the flag is needed. The credentials come out of the same call, and the password is
    // blanked and dropped at once.
    const bool bRemembered = pLogic->RememberPasswordEnabled(strProfile, &strUser, &strPassword);
    strPassword.fill(QLatin1Char(' '));
    strPassword.clear();
    const bool bChecked = m_pUIPanel->IsAuthRemPwdChecked();
    if (bRemembered != bChecked) {
        pLogic->SaveRememberPassword(strProfile, bChecked);
    }

    const bool bAuthenticated = m_pUIPanel->DoAuthentication(strProfile);
    // After a failed authentication the dialog may stay open. The name is then kept, so the next
    // OK still acts for the same profile and other requests stay refused.
    if (!m_pUIPanel->IsAuthDlgShown()) {
        m_strAuthProfile.clear();
    }
    if (bAuthenticated) {
        // Other requests may have changed both values since the dialog opened, and
        // beginConnectRequest() clears the MMS flag, so they are set again for the dial that
        // really starts.
        m_strConnectingProfile = strProfile;
        m_bMmsConnect = m_bAuthForMms;
        pLogic->ConnectButtonClicked(strProfile);
    }
}

void CDialupUIService::onAuthDlgCancelBtnClicked()
{
    m_strAuthProfile.clear();
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->HideAuthDlg();
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic) {
        DLOG(lcController) << "SendNotify NTF_DIALUP_ALREAD to WIFI";
        pLogic->AbortConnection(DIALUP_ALREAD_AUTH_CANCELLED);
    }
}

void CDialupUIService::onCancelButtonClicked()
{
    DLOG(lcController) << "Entered";
    // A Wi-Fi attempt is cancelled first and alone; the dial-up redial series is not touched on
    // this path.
    if (CONNECT_STATE_CONNECTING == m_iWiFiConnectState && nullptr != m_pUIPanel) {
        m_pUIPanel->HideMsgDlgOnCancel(CONNECT_STATE_CONNECTING);
        CancelWifi();
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    if (!IsDeviceAvailable()) {
        DLOG(lcController) << "No device!!";
        if (nullptr != m_pUIPanel) {
            m_pUIPanel->HideMsgDlgOnCancel(CONNECT_STATE_DISCONNECTED);
        }
        return;
    }

    // Stopped before the dial is cancelled, so the failure that the cancel may bring is not
    // redialled. The next request that passes its checks sets the flag anew.
    m_redial.setStopped(true);
    m_redial.end();
    if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive()) {
        m_pRedialTimer->stop();
    }

    // Read once, so the dialog and the decision to cancel go by the same state even if it changes
    // in between.
    const int iState = pLogic->m_enConnectState.load();
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->HideMsgDlgOnCancel(iState);
    }
    if (CONNECT_STATE_CONNECTING == iState) {
        DLOG(lcController) << "call CancelConnect ";
        pLogic->CancelConnect();
    } else {
        DLOG(lcController) << "dddd Current state is " << iState;
        DLOG(lcController) << "dddd Cancel button clicked when not in Connecting State";
    }
}

// Both outputs are written only on success. The Wi-Fi plug-in may name a profile that is not in
// the dial-up list; that counts as none, so it is never dialled.
bool CDialupUIService::GetAutoConnect3GProfile(QString& profile, int& index)
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        return false;
    }
    QList<QString> profiles;
    if (!pLogic->GetDialupProfiles(&profiles)) {
        return false;
    }
    QString strName;
    int iIndex = 5;
    if (!pLogic->Get3GCurProfile(strName, iIndex)) {
        return false;
    }
    if (!profiles.contains(strName)) {
        return false;
    }
    profile = strName;
    index = iIndex;
    return true;
}

// No logic reads as no device, which makes callers take their missing-device path.
bool CDialupUIService::IsDeviceAvailable()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "Logic Instance is NULL";
        return false;
    }
    return pLogic->IsDeviceAvailable();
}

bool CDialupUIService::ShowMendwiseUI()
{
    const QString strMsg = tr(QStringLiteral("7528"));
    if (nullptr == Startup::GetPluginContainer()) {
        return false;
    }
    IUIPlugin* pDiagnosisUI
        = LookupSibling<IUIPlugin>(CLSID_DIAGNOSIS, PLUGIN_TYPE_DIAGNOSIS_UI, IUIPlugin_iid);
    IErrorHandleUIService* pErrorHandler = LookupSibling<IErrorHandleUIService>(
        CLSID_DIAGNOSIS, PLUGIN_TYPE_DIAGNOSIS_ERROR, IErrorHandleUIService_iid);
    // Both interfaces are required: one accepts the error, the other shows the window. With either
    // absent the caller falls back to its own text.
    if (nullptr == pDiagnosisUI || nullptr == pErrorHandler) {
        return false;
    }
    if (!pErrorHandler->HandleError(DIAGNOSIS_ERROR_NO_DEVICE, strMsg)) {
        return false;
    }
    QWidget* pTop = GetTopWiget();
    // Without a main window the tool is not shown, yet the answer stays true because it has
    // accepted the error.
    if (nullptr != pTop) {
        QRect rect;
        pDiagnosisUI->ShowWindow(pTop, rect);
    }
    return true;
}
