// The combined panel's state display: each section's texts, icons and buttons as the 3G and
// Wi-Fi states change, and the switch that waits for one side to go down.

// Logs under the class's own file name.
#define DIALUP_LOG_FILE "3GAndWiFiUIPanel.cpp"

#include "3GAndWiFiUIPanel.h"

#include "CommonUtils.h"
#include "DialupAuthDlg.h"
#include "DialupConnectState.h"
#include "DialupLog.h"
#include "DialupMsgDlg.h"
#include "PanelLog.h"
#include "PanelSection.h"
#include "UtpsSdk.h"
#include "ViewHost.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextDocument>

// Written as a macro so that __func__ and __LINE__ expand in the calling method: a null-argument
// line in the log then names that caller, not manualModeMsgDlg.
#define MANUAL_MSG_DLG() manualModeMsgDlg(__func__, __LINE__)

// Asks the connection logic at the moment of the call rather than reading the stored
// m_iConnectState. With no logic instance the answer is false, so callers treat Wi-Fi as down.
bool C3GAndWiFiUIPanel::IsWifiConnected()
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries) {
        DWARN(lcPanel) << "failed to get DialupUILogic instance";
        return false;
    }
    return pQueries->IsWifiConnected();
}

void C3GAndWiFiUIPanel::FlushCurConnectInfo()
{
    if (nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr != pQueries) {
        int extra = 0;
        pQueries->GetWifiCurrentConnectInfo(
            m_pWiFiStatusInfo->m_strCurProfile, m_pWiFiStatusInfo->m_iSignalLevel, extra);
    }
}

// Entry point for state reports from both connections. A report is handled in a fixed order: store
// the new state, redraw the section of the current mode, then see whether a pending switch to the
// other connection can go on. The drawing methods read the stored values, so storing must come
// first. A type that is neither Wi-Fi, dial-up nor NDIS changes nothing.
void C3GAndWiFiUIPanel::UpdateUIOnStatusChanged(int state, int type)
{
    DLOG(lcPanel) << "state " << state << " type " << type;
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pRadioAutomatic || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    if (CONNECT_TYPE_WIFI == type) {
        m_pWiFiStatusInfo->m_iConnectState = state;
        // The name must be fresh before the redraw below, because the connecting message and
        // m_strSelectedWifiProfile are taken from m_strCurProfile. States named in neither branch
        // leave name and signal as they were.
        if (CONNECT_STATE_CONNECTED == state || CONNECT_STATE_CONNECTING == state) {
            FlushCurConnectInfo();
        } else if (CONNECT_STATE_DISCONNECTED == state || CONNECT_STATE_CONNECT_FAILED == state
            || CONNECT_STATE_WIFI_SEARCHING == state || DialupConnectState::kWifiStateDown == state) {
            m_pWiFiStatusInfo->m_strCurProfile.clear();
            m_pWiFiStatusInfo->m_iSignalLevel = 0;
        }
        FlushWifiNetworklist();
        if (isAutoChecked()) {
            UpdateAutoModeWifiState(state);
        } else {
            UpdateManualModeWifiState(state);
        }
        IDialupViewController* pService = ViewHost::controller();
        // The controller is tested first, so without one the handover is not asked at all.
        if (nullptr != pService && m_handover.takeConnect3G(state)) {
            DLOG(lcPanel) << "Wi-Fi is down, connecting 3G now";
            pService->onConnectButtonClicked();
        }
    } else if (CONNECT_TYPE_DIALUP == type || CONNECT_TYPE_NDIS == type) {
        if (CONNECT_STATE_CONNECTED == state || CONNECT_STATE_CONNECT_SUCCESS == state) {
            // Both modes draw from this flag. Intermediate states such as connecting match neither
            // branch and leave it unchanged.
            m_b3GConnected = true;
            // The connected profile need not be the chosen one (an MMS connect dials its own).
            IDialupViewController* pService = ViewHost::controller();
            if (nullptr != pService && !pService->getConnectedProfile().isEmpty()) {
                selectConnected3GProfile(pService->getConnectedProfile());
            }
        } else if (CONNECT_STATE_DISCONNECTED == state || CONNECT_STATE_CONNECT_FAILED == state
            || CONNECT_STATE_CANCEL_SUCCESS == state) {
            m_b3GConnected = false;
        }
        if (isAutoChecked()) {
            // In automatic mode both connections share one section. While Wi-Fi is connected or
            // connecting, a 3G report is remembered in m_b3GConnected but not drawn, so it can't
            // overwrite the Wi-Fi display; a later UpdateAutoPanel takes it into account.
            const int wifiState = m_pWiFiStatusInfo->m_iConnectState;
            if (CONNECT_STATE_DISCONNECTED == wifiState || CONNECT_STATE_WIFI_SEARCHING == wifiState) {
                UpdateAutoMode3GState(state);
            }
        } else {
            UpdateManualMode3GState(state);
        }
        IConnectionQueries* pQueries = ViewHost::queries();
        if (nullptr != pQueries && m_handover.takeConnectWifi(state)) {
            const QString network = m_pComboWifiProfiles->currentText();
            DLOG(lcPanel) << "3G is down, connecting Wi-Fi now";
            pQueries->ConnectWiFiNetwork(network);
        }
    }
}

// Reduces the reported state to connected or not and draws the manual 3G section from that. States
// outside the two groups, such as connecting, return early and leave icon, text, button and list
// as they are.
void C3GAndWiFiUIPanel::UpdateManualMode3GState(int state)
{
    if (nullptr == m_pButton3GConnect || nullptr == m_pCombo3GProfiles
        || nullptr == m_pLabel3GConnectStateIcon || nullptr == m_pLabel3GConnectState) {
        PANEL_ARG_NULL();
        return;
    }
    bool connected;
    if (CONNECT_STATE_DISCONNECTED == state || CONNECT_STATE_CONNECT_FAILED == state
        || CONNECT_STATE_CANCEL_SUCCESS == state) {
        connected = false;
    } else if (CONNECT_STATE_CONNECTED == state || CONNECT_STATE_CONNECT_SUCCESS == state) {
        connected = true;
    } else {
        return;
    }
    PanelSection section = section3G();
    section.showState(connected);
    section.setButtonText(connected);
    m_pCombo3GProfiles->setEnabled(!connected);
}

void C3GAndWiFiUIPanel::UpdateManualModeWifiState(int state)
{
    if (nullptr == m_pButtonWifiConnect || nullptr == m_pComboWifiProfiles
        || nullptr == m_pLabelWifiConnectStateIcon || nullptr == m_pLabelWifiConnectState
        || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    if (CONNECT_STATE_CONNECTING == state) {
        // While joining, the section is not redrawn; the target's name is kept, which is why
        // UpdateUIOnStatusChanged refreshes m_strCurProfile before it calls this.
        m_strSelectedWifiProfile = m_pWiFiStatusInfo->m_strCurProfile;
        return;
    }
    bool connected;
    if (CONNECT_STATE_CONNECTED == state) {
        connected = true;
    } else if (CONNECT_STATE_DISCONNECTED == state || CONNECT_STATE_CONNECT_FAILED == state) {
        connected = false;
    } else {
        return;
    }
    PanelSection section = sectionWifi();
    section.showState(connected);
    section.setButtonText(connected);
    // Being disconnected is not enough to unlock the list: with m_bWifiEnabled false its enabled
    // state is left as it is.
    if (connected) {
        m_pComboWifiProfiles->setEnabled(false);
    } else if (m_pWiFiStatusInfo->m_bWifiEnabled) {
        m_pComboWifiProfiles->setEnabled(true);
    }
    updateWifiComboBox();
}

// The label is not tested here, so callers must have done their null check first, as both
// automatic-mode methods do. The same goes for showAutoDisconnected.
void C3GAndWiFiUIPanel::showAutoConnected(const QString& header)
{
    m_pLabelAutoHeaderText->setText(header);
    sectionAuto().showState(true);
}

void C3GAndWiFiUIPanel::showAutoDisconnected()
{
    m_pLabelAutoHeaderText->setText(QString());
    sectionAuto().showState(false);
}

// Every percent sign in the translated text is replaced by the name, so a text like "Connecting to
// %" with "Home" becomes "Connecting to Home". Replaced text is not scanned again, so a percent
// sign inside the name survives.
void C3GAndWiFiUIPanel::showAutoConnecting(const QString& name)
{
    setAutoConnectMsgText(tr(QStringLiteral("IDS_MSG_DIAPUP_CONNECT")).replace(QLatin1Char('%'), name));
}

// Needs a non-null pQueries, which both callers test. The index is passed to satisfy the call and
// ignored afterwards.
QString C3GAndWiFiUIPanel::connecting3GProfile(IConnectionQueries* pQueries)
{
    QString profile;
    int index = 5;
    pQueries->Get3GCurProfile(profile, index);
    return profile;
}

void C3GAndWiFiUIPanel::UpdateAutoModeWifiState(int state)
{
    if (nullptr == m_pLabelAutoHeaderText || nullptr == m_pLabelAutoConnectState
        || nullptr == m_pLabelAutoConnectStateIcon || nullptr == m_pLabelAutoConnectingMsg
        || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    switch (state) {
    case CONNECT_STATE_DISCONNECTED:
    case CONNECT_STATE_CONNECT_FAILED: {
        // If 3G is still up when Wi-Fi drops or fails, the section is not turned to disconnected:
        // header, icon and list stay, and just the message line is cleared.
        const bool changed = !m_b3GConnected;
        if (changed) {
            showAutoDisconnected();
        }
        setAutoConnectMsgText(QString());
        if (changed) {
            updateAutoPanelComboBox();
        }
        break;
    }
    case CONNECT_STATE_CONNECTED:
        showAutoConnected(QLatin1String(kHeaderWifi));
        setAutoConnectMsgText(QString());
        updateAutoPanelComboBox();
        break;
    case CONNECT_STATE_CONNECTING:
        // Joining a network while 3G is up keeps the section on connected under the 3G header,
        // with the message line naming the network being joined. Without 3G the same message
        // appears under an empty header.
        if (m_b3GConnected) {
            showAutoConnected(QLatin1String(kHeader3G));
        } else {
            showAutoDisconnected();
        }
        showAutoConnecting(m_pWiFiStatusInfo->m_strCurProfile);
        updateAutoPanelComboBox();
        break;
    case CONNECT_STATE_WIFI_SEARCHING:
        setAutoConnectMsgText(tr(QStringLiteral("IDS_NO_NETWORK_FORCONNECT")));
        break;
    default:
        break;
    }
}

void C3GAndWiFiUIPanel::UpdateAutoMode3GState(int state)
{
    if (nullptr == m_pLabelAutoHeaderText || nullptr == m_pLabelAutoConnectState
        || nullptr == m_pLabelAutoConnectStateIcon || nullptr == m_pLabelAutoConnectingMsg) {
        PANEL_ARG_NULL();
        return;
    }
    switch (state) {
    case CONNECT_STATE_DISCONNECTED:
    case CONNECT_STATE_CONNECT_FAILED:
        // Asks the logic again instead of relying on the stored Wi-Fi state: if Wi-Fi is up, a 3G
        // drop must not clear the section that shows it.
        if (!IsWifiConnected()) {
            showAutoDisconnected();
            setAutoConnectMsgText(QString());
            updateAutoPanelComboBox();
        }
        break;
    case CONNECT_STATE_CONNECTED:
    case CONNECT_STATE_CONNECT_SUCCESS:
        showAutoConnected(QLatin1String(kHeader3G));
        setAutoConnectMsgText(QString());
        updateAutoPanelComboBox();
        break;
    case CONNECT_STATE_CONNECTING: {
        // Set before the logic is fetched, so with no instance the section still shows
        // disconnected, while the message line and list stay unchanged.
        showAutoDisconnected();
        IConnectionQueries* pQueries = ViewHost::queries();
        if (nullptr == pQueries) {
            PANEL_ARG_NULL();
            return;
        }
        showAutoConnecting(connecting3GProfile(pQueries));
        updateAutoPanelComboBox();
        break;
    }
    default:
        break;
    }
}

// Redraws the automatic section from the current state, with no report at hand. The order of the
// tests is the priority: Wi-Fi connected, Wi-Fi connecting, then 3G. With 3G up and Wi-Fi joining,
// the second test wins, and UpdateAutoModeWifiState then shows the 3G header with the network's
// name in the message line.
void C3GAndWiFiUIPanel::UpdateAutoPanel()
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    if (IsWifiConnected()) {
        UpdateAutoModeWifiState(CONNECT_STATE_CONNECTED);
    } else if (CONNECT_STATE_CONNECTING == m_pWiFiStatusInfo->m_iConnectState) {
        UpdateAutoModeWifiState(CONNECT_STATE_CONNECTING);
    } else if (!m_b3GConnected) {
        if (CONNECT_STATE_CONNECTING != pQueries->connectState()) {
            UpdateAutoModeWifiState(CONNECT_STATE_DISCONNECTED);
        } else {
            UpdateAutoMode3GState(CONNECT_STATE_CONNECTING);
        }
    } else {
        UpdateAutoMode3GState(CONNECT_STATE_CONNECTED);
    }
}

// Manual mode has a section for each connection, so both are drawn, without the priority
// UpdateAutoPanel needs. 3G comes from the remembered flag, connected Wi-Fi from a live query.
void C3GAndWiFiUIPanel::UpdateManualPanel()
{
    if (nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    UpdateManualMode3GState(m_b3GConnected ? CONNECT_STATE_CONNECTED : CONNECT_STATE_DISCONNECTED);
    if (IsWifiConnected()) {
        UpdateManualModeWifiState(CONNECT_STATE_CONNECTED);
    } else if (CONNECT_STATE_CONNECTING == m_pWiFiStatusInfo->m_iConnectState) {
        m_strSelectedWifiProfile = m_pWiFiStatusInfo->m_strCurProfile;
    } else {
        UpdateManualModeWifiState(CONNECT_STATE_DISCONNECTED);
    }
}

void C3GAndWiFiUIPanel::setAutoConnectMsgText(QString text)
{
    if (nullptr == m_pLabelAutoLowerBorder || nullptr == m_pLabelAutoConnectingMsg) {
        PANEL_ARG_NULL();
        return;
    }
    // Room for the message runs from the label's left edge to the border's right edge: with right
    // 299 and x 20 that is 279 pixels. Both are parent coordinates, so the two labels must share a
    // parent for the difference to be right.
    const int width = m_pLabelAutoLowerBorder->geometry().right() - m_pLabelAutoConnectingMsg->x();
    m_pLabelAutoConnectingMsg->setText(text);
    CommonUtils::setElidedTextForWidgetText<QLabel>(m_pLabelAutoConnectingMsg, width, Qt::ElideRight);
    // Tool tips render markup on their own; a Wi-Fi name or SDK text must show as typed.
    const QString tip = m_pLabelAutoConnectingMsg->toolTip();
    if (!tip.isEmpty() && Qt::mightBeRichText(tip)) {
        m_pLabelAutoConnectingMsg->setToolTip(Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal));
    }
}

// Builds the automatic message line again in the new language from the current states. It does
// nothing in manual mode, and when neither side is searching or connecting the line keeps its old
// text.
void C3GAndWiFiUIPanel::setAutoConnectMsgLanguage()
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pLabelAutoConnectingMsg
        || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    if (!m_pRadioAutomatic->isChecked()) {
        return;
    }
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries) {
        DWARN(lcPanel) << "pDialupUILogic is NULL";
        return;
    }
    const int s = pQueries->connectState();
    const int w = m_pWiFiStatusInfo->m_iConnectState;
    if (CONNECT_STATE_WIFI_SEARCHING == w) {
        if (CONNECT_STATE_DISCONNECTED == s || CONNECT_STATE_CONNECT_FAILED == s
            || CONNECT_STATE_CANCEL_SUCCESS == s) {
            setAutoConnectMsgText(tr(QStringLiteral("IDS_NO_NETWORK_FORCONNECT")));
        }
    } else if (CONNECT_STATE_CONNECTING == w) {
        showAutoConnecting(m_pWiFiStatusInfo->m_strCurProfile);
    } else if (CONNECT_STATE_CONNECTING == s) {
        showAutoConnecting(connecting3GProfile(pQueries));
    }
}

void C3GAndWiFiUIPanel::setLanguage()
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual || nullptr == m_pButton3GConnect
        || nullptr == m_pLabel3GConnectState || nullptr == m_pButtonWifiConnect
        || nullptr == m_pLabelWifiConnectState || nullptr == m_pLabelWifiHyperlink
        || nullptr == m_pLabelAutoConnectState || nullptr == m_pLabelAutoHyperlink
        || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pRadioAutomatic->setText(tr(QStringLiteral("IDS_AUTO_MODE")));
    m_pRadioManual->setText(tr(QStringLiteral("IDS_MANUAL_MODE")));
    if (DialupAuthDlg* pAuth = DialupAuthDlg::instance()) {
        pAuth->setAuthDlgLanguage();
    }
    setMsgDlgLanguage();

    PanelSection manual3G = section3G();
    // Button and state texts depend on the connection, so they are chosen again from the current
    // state.
    manual3G.setButtonText(m_b3GConnected);
    manual3G.setStateText(m_b3GConnected);

    const bool wifiConnected = IsWifiConnected();
    PanelSection manualWifi = sectionWifi();
    manualWifi.setButtonText(wifiConnected);
    manualWifi.setStateText(wifiConnected);
    UpdateHyperLink(m_pLabelWifiHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);

    sectionAuto().setStateText(m_b3GConnected || wifiConnected);
    UpdateHyperLink(m_pLabelAutoHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);
    setAutoConnectMsgLanguage();
    // The lists have no label of their own; a screen reader names them from these.
    for (QComboBox* combo : { m_pCombo3GProfiles, m_pComboAutoProfiles }) {
        if (combo)
            combo->setAccessibleName(tr(QStringLiteral("IDS_PROFILE_LIST")));
    }
    if (m_pComboWifiProfiles)
        m_pComboWifiProfiles->setAccessibleName(tr(QStringLiteral("IDS_WIFI_NETWORK_LIST")));
}

bool C3GAndWiFiUIPanel::haveConnected()
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries || nullptr == m_pWiFiStatusInfo) {
        return false;
    }
    return CONNECT_STATE_CONNECTED == pQueries->connectState()
        || CONNECT_STATE_CONNECTED == m_pWiFiStatusInfo->m_iConnectState;
}

// The message dialog is used in manual mode only; in automatic mode the message line
// stands in for it. Null, with the "Arg is NULL" line of the caller, before the widgets exist.
DialupMsgDlg* C3GAndWiFiUIPanel::manualModeMsgDlg(const char* function, int line)
{
    if (nullptr == m_pRadioAutomatic) {
        PANEL_ARG_NULL_AT(function, line);
        return nullptr;
    }
    // Null therefore has two meanings, automatic mode or no widgets yet, and callers treat both as
    // nothing to do.
    return m_pRadioAutomatic->isChecked() ? nullptr : DialupMsgDlg::instance();
}

void C3GAndWiFiUIPanel::ShowMsgDlg()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->ShowMsgDlg();
    }
}

void C3GAndWiFiUIPanel::HideMsgDlg()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->HideMsgDlg();
    }
}

// Routes a prompt to the dialog in manual mode and to the message line in automatic mode. It tests
// the radio button itself, because a null from MANUAL_MSG_DLG can't tell automatic mode from
// missing widgets.
void C3GAndWiFiUIPanel::UpdateMsgDlgPrompt(QString text)
{
    if (nullptr == m_pRadioAutomatic) {
        PANEL_ARG_NULL();
        return;
    }
    if (!m_pRadioAutomatic->isChecked()) {
        if (DialupMsgDlg* pDlg = DialupMsgDlg::instance()) {
            pDlg->UpdateMsgDlgPrompt(text);
        }
        return;
    }
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == m_pLabelAutoConnectingMsg || nullptr == pQueries || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    // Once either side is connected, a late prompt must not land on the message line.
    if (CONNECT_STATE_CONNECTED == pQueries->connectState()
        || CONNECT_STATE_CONNECTED == m_pWiFiStatusInfo->m_iConnectState) {
        return;
    }
    // These two prompts are recognised by comparing with their current translation, so the
    // caller's text has to be in the same language to match.
    if (text == tr(QStringLiteral("IDS_NET_TIPS_DISCONNECT")) || text == tr(QStringLiteral("7523"))) {
        return;
    }
    setAutoConnectMsgText(text);
}

void C3GAndWiFiUIPanel::HideMsgDlgOnCancel(int state)
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->HideMsgDlgOnCancel(state);
    }
}

void C3GAndWiFiUIPanel::HideMsgDlgOnRedial()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->HideMsgDlgOnRedial();
    }
}

void C3GAndWiFiUIPanel::ShowMsgDlgOnNoProfile()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->ShowMsgDlgOnNoProfile();
    }
}

void C3GAndWiFiUIPanel::ShowHideMsgDlgOnStatusChanged(int state)
{
    if (nullptr == m_pRadioAutomatic) {
        PANEL_ARG_NULL();
        return;
    }
    DLOG(lcPanel) << "Show Msg Dialog On Connect State Changed : " << state;
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->ShowHideMsgDlgOnStatusChanged(state);
    }
}

// Called from setLanguage for the manual-mode dialog; in automatic mode setAutoConnectMsgLanguage
// does the same job for the message line.
void C3GAndWiFiUIPanel::setMsgDlgLanguage()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->setMsgDlgLanguage();
    }
}
