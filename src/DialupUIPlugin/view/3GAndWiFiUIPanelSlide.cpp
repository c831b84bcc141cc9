// The combined panel's two modes: the automatic and manual radio buttons, the slide between
// the two panels, and the Wi-Fi mode they set.

// Logs under the class's own file name.
#define DIALUP_LOG_FILE "3GAndWiFiUIPanel.cpp"

#include "3GAndWiFiUIPanel.h"

#include "CommonUtils.h"
#include "DialupLog.h"
#include "PanelLog.h"
#include "UtpsSdk.h"
#include "ViewHost.h"

#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <new>

namespace {

// The slide-out distance must be a whole multiple of this step, because onAnimationTimeOut
// compares the position with kSlideOut and 0 for equality. Here 285 / 15 gives 19 steps; with a
// step of 20 the position would jump from -280 to -300 and the slide would never reach its turning
// point.
const int kSlideStep = 15;
const int kSlideOut = -285;
// Milliseconds between steps. From position 0 a full slide takes 19 ticks out, one to swap, 19 in
// and one to stop, so 40 ticks or about 800 ms.
const int kSlideInterval = 20;

// The choice survives restarts; the logic's IsAutoMode reads it.
void storeMode(bool automatic)
{
    CommonUtils::SetSettings(QStringLiteral("WiFiMode"), QStringLiteral("Automatic"),
        automatic ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace

// A missing radio button counts as manual mode.
bool C3GAndWiFiUIPanel::isAutoChecked() const
{
    return nullptr != m_pRadioAutomatic && m_pRadioAutomatic->isChecked();
}

void C3GAndWiFiUIPanel::ShowUIPanel()
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual || nullptr == m_pComboWifiProfiles
        || nullptr == m_pAutoPanelWidget || nullptr == m_pManualPanelWidget) {
        PANEL_ARG_NULL();
        return;
    }
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries) {
        DWARN(lcPanel) << "failed to get DialupUILogic instance";
        return;
    }
    const bool automatic = pQueries->IsAutoMode();
    QRadioButton* chosen = automatic ? m_pRadioAutomatic : m_pRadioManual;
    (automatic ? m_pRadioManual : m_pRadioAutomatic)->setChecked(false);
    chosen->setChecked(true);
    chosen->setFocus(Qt::OtherFocusReason);
    // Kept in step with the radio button, since the click handlers use it to ignore a click on the
    // mode already in use.
    m_bAutoMode = automatic;
    SetWiFiConnectMode(automatic ? WLAN_MODE_AUTO : WLAN_MODE_MANUAL);
    // The other panel waits out of sight for the first slide.
    (automatic ? m_pManualPanelWidget : m_pAutoPanelWidget)->move(0, kSlideOut);
    if (automatic) {
        ShowAutomaticModeUI();
    } else {
        ShowManualModeUI();
    }
}

void C3GAndWiFiUIPanel::ShowAutomaticModeUI()
{
    if (nullptr == m_pAutoPanelWidget || nullptr == m_pManualPanelWidget || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pManualPanelWidget->hide();
    m_pAutoPanelWidget->show();
    // The slide moves whatever m_pCurrentPanel points to, so it must change together with the
    // visible panel.
    m_pCurrentPanel = m_pAutoPanelWidget;
    UpdateHyperLink(m_pLabelAutoHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);
    UpdateAutoPanel();
}

void C3GAndWiFiUIPanel::ShowManualModeUI()
{
    if (nullptr == m_pAutoPanelWidget || nullptr == m_pManualPanelWidget || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pAutoPanelWidget->hide();
    m_pManualPanelWidget->show();
    m_pCurrentPanel = m_pManualPanelWidget;
    // The stored count is shown again here because OnAvailableWiFiNetwork skips this label while
    // automatic mode is checked.
    UpdateHyperLink(m_pLabelWifiHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);
    UpdateManualPanel();
}

// Goes by the checked radio button, not by m_bAutoMode. The slide calls this at its turning point
// to bring in the new panel.
void C3GAndWiFiUIPanel::UpdateUIPanel()
{
    if (isAutoChecked()) {
        ShowAutomaticModeUI();
    } else {
        ShowManualModeUI();
    }
}

void C3GAndWiFiUIPanel::SetWiFiConnectMode(WLAN_MODE mode)
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries) {
        DWARN(lcPanel) << "pDialupUILogic is NULL ";
        return;
    }
    pQueries->SetWiFiConnectMode(static_cast<int>(mode));
}

// The timer is created and connected just once. A second connection would move the panel two steps
// per tick. The panel object is its parent and deletes it.
bool C3GAndWiFiUIPanel::ensureAnimationTimer()
{
    if (nullptr == m_pAnimationTimer) {
        m_pAnimationTimer = new (std::nothrow) QTimer(this);
        if (nullptr == m_pAnimationTimer) {
            return false;
        }
        connect(m_pAnimationTimer, &QTimer::timeout, this, &C3GAndWiFiUIPanel::onAnimationTimeOut);
    }
    return true;
}

void C3GAndWiFiUIPanel::startSlide()
{
    if (!ensureAnimationTimer()) {
        return;
    }
    // The position is not reset. A call during a running slide sends the panel outward again from
    // where it stands.
    m_iAnimationPhase = 1;
    m_pAnimationTimer->start(kSlideInterval);
}

void C3GAndWiFiUIPanel::onAutoRadioBtnClicked()
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual) {
        PANEL_ARG_NULL();
        return;
    }
    if (m_bAutoMode) {
        DLOG(lcPanel) << " Auto radio button has already checked!";
        return;
    }
    m_bAutoMode = true;
    // Both buttons stay disabled until the slide has finished, so the mode cannot change halfway;
    // onAnimationTimeOut enables them again.
    m_pRadioManual->setEnabled(false);
    m_pRadioAutomatic->setEnabled(false);
    SetWiFiConnectMode(WLAN_MODE_AUTO);
    storeMode(true);
    startSlide();
}

// Unlike the change to automatic mode, this one does not start the slide itself. The automatic
// panel stays in view with the switching message, and the buttons stay disabled until the slide
// started by SwitchUIMode has ended.
void C3GAndWiFiUIPanel::onManualRadioBtnClicked()
{
    if (nullptr == m_pLabelAutoConnectingMsg || nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual) {
        PANEL_ARG_NULL();
        return;
    }
    if (!m_bAutoMode) {
        DLOG(lcPanel) << " Manual radio button has already checked!";
        return;
    }
    m_bAutoMode = false;
    m_pRadioManual->setEnabled(false);
    m_pRadioAutomatic->setEnabled(false);
    setAutoConnectMsgText(tr(QStringLiteral("IDS_DIALUPUI_SEAMLESS_SWTICHING")));
    SetWiFiConnectMode(WLAN_MODE_MANUAL);
    storeMode(false);
    // The slide follows when the Wi-Fi plug-in confirms with SwitchUIMode(3).
}

void C3GAndWiFiUIPanel::SwitchUIMode(int mode)
{
    DLOG(lcPanel) << "Entered " << mode;
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual || nullptr == m_pLabelAutoConnectingMsg) {
        PANEL_ARG_NULL();
        return;
    }
    if (3 == mode) {
        startSlide();
    } else if (0 == mode) {
        // Checking the manual button now makes UpdateUIPanel choose the manual panel when the
        // slide comes later. Mode 0 moves nothing by itself.
        m_pRadioManual->setChecked(true);
        m_pRadioAutomatic->setChecked(false);
        m_bAutoMode = false;
        storeMode(false);
        setAutoConnectMsgText(tr(QStringLiteral("IDS_DIALUPUI_SEAMLESS_SWTICHING")));
    }
}

// Runs one step of the slide per tick. Phase 1 moves the current panel up from 0 to -285, phase 2
// moves the new one down from -285 to 0, and phase 0 means at rest.
void C3GAndWiFiUIPanel::onAnimationTimeOut()
{
    if (nullptr == m_pCurrentPanel || nullptr == m_pAnimationTimer || nullptr == m_pRadioAutomatic
        || nullptr == m_pRadioManual || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    if (m_iAnimationPos >= kSlideOut + 1 && 1 == m_iAnimationPhase) {
        m_iAnimationPos -= kSlideStep;
        m_pCurrentPanel->move(0, m_iAnimationPos);
    } else if (m_iAnimationPos < 0 && 2 == m_iAnimationPhase) {
        m_iAnimationPos += kSlideStep;
        m_pCurrentPanel->move(0, m_iAnimationPos);
    } else if (kSlideOut == m_iAnimationPos) {
        // The old panel is now out of sight. The swap makes m_pCurrentPanel the new panel, which
        // also waits at -285, so phase 2 can go on from the same position.
        UpdateUIPanel();
        m_iAnimationPhase = 2;
    } else if (0 == m_iAnimationPos) {
        m_iAnimationPhase = 0;
        m_pRadioManual->setEnabled(true);
        // Wi-Fi may have been switched off during the slide, and automatic mode must then stay
        // unavailable.
        m_pRadioAutomatic->setEnabled(m_pWiFiStatusInfo->m_bWifiEnabled);
        m_pAnimationTimer->stop();
    }
}
