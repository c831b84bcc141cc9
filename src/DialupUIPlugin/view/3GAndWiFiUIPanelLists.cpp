// The combined panel's lists and buttons: the 3G profiles, the Wi-Fi networks, the
// available-networks link, and the 3G and Wi-Fi connect buttons with their switch question.

// Logs under the class's own file name.
#define DIALUP_LOG_FILE "3GAndWiFiUIPanel.cpp"

#include "3GAndWiFiUIPanel.h"

#include "CommonUtils.h"
#include "DialupLog.h"
#include "DialupText.h"
#include "PanelLog.h"
#include "UtpsSdk.h"
#include "ViewHost.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Rebuilds the combo box and m_list3GProfiles together, in the same order, because
// getSelected3GProfile uses the combo index to look up the name in the list. Anything that adds,
// removes or sorts entries in one must do the same in the other. When the logic returns no
// profiles both stay empty, and IfNoProfile then answers true.
void C3GAndWiFiUIPanel::updateComboBox(int index)
{
    if (nullptr == m_pCombo3GProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries) {
        DWARN(lcPanel) << "pDialupUILogic is NULL";
        return;
    }
    m_list3GProfiles.clear();
    m_pCombo3GProfiles->clear();
    QStringList names;
    if (pQueries->GetDialupProfiles(&names)) {
        for (const QString& name : qAsConst(names)) {
            m_pCombo3GProfiles->addItem(name);
            m_list3GProfiles.append(name);
        }
    }
    if (-1 == index) {
        if (IDialupViewController* pService = ViewHost::controller()) {
            const QString connected = pService->getConnectedProfile();
            // The order matters: the default profile is chosen first, then the connected one
            // replaces it. selectConnected3GProfile returns without touching the selection when no
            // connection is up, so the default stays in that case.
            selectDefault3GProfile();
            selectConnected3GProfile(connected);
        }
    } else {
        m_pCombo3GProfiles->setCurrentIndex(index);
    }
}

// Searches the visible text of the entries. A default name that is not in the list falls back to
// the first entry, while a failed query leaves the selection as it was.
void C3GAndWiFiUIPanel::selectDefault3GProfile()
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == m_pCombo3GProfiles || nullptr == pQueries) {
        PANEL_ARG_NULL();
        return;
    }
    QString name;
    if (!pQueries->GetDefaultProfile(&name)) {
        DWARN(lcPanel) << "default profile was not returned";
        return;
    }
    const int found = m_pCombo3GProfiles->findData(name, Qt::DisplayRole);
    if (found >= 0) {
        m_pCombo3GProfiles->setCurrentIndex(found);
        DLOG(lcPanel) << "Default profile has been set";
    } else if (m_pCombo3GProfiles->count() > 0) {
        m_pCombo3GProfiles->setCurrentIndex(0);
    } else {
        DLOG(lcPanel) << "This should not happen : Default profile not found in the combo list";
    }
}

void C3GAndWiFiUIPanel::selectConnected3GProfile(QString name)
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == m_pCombo3GProfiles || nullptr == pQueries) {
        PANEL_ARG_NULL();
        return;
    }
    const int state = pQueries->connectState();
    // A failed disconnect counts as connected here, so the list goes on showing the profile in
    // use. In other states, such as dialling, the earlier selection is kept.
    if (CONNECT_STATE_CONNECTED != state && CONNECT_STATE_CONNECT_SUCCESS != state
        && CONNECT_STATE_DISCONNECT_FAILED != state) {
        return;
    }
    const int found = m_pCombo3GProfiles->findData(name, Qt::DisplayRole);
    if (found >= 0) {
        m_pCombo3GProfiles->setCurrentIndex(found);
        DLOG(lcPanel) << "Default profile has been set";
    } else {
        DLOG(lcPanel) << "This should not happen : Default profile not found in the combo list";
    }
}

bool C3GAndWiFiUIPanel::IfNoProfile()
{
    return nullptr == m_pCombo3GProfiles || 0 == m_pCombo3GProfiles->count();
}

// Takes the name from m_list3GProfiles by position. The range check covers index -1, which Qt
// reports when nothing is selected; the caller then gets an empty string.
QString C3GAndWiFiUIPanel::getSelected3GProfile()
{
    if (nullptr == m_pCombo3GProfiles) {
        return QString();
    }
    const int index = m_pCombo3GProfiles->currentIndex();
    if (index < 0 || index >= m_list3GProfiles.size()) {
        return QString();
    }
    return m_list3GProfiles.at(index);
}

// The level becomes part of the picture name, so level 3 loads "signal3" through pluginFile. In a
// right-to-left layout the picture is flipped horizontally, not vertically, to match the reading
// direction.
QIcon C3GAndWiFiUIPanel::GetSignalIcon(int signalLevel)
{
    QPixmap pixmap(pluginFile(QStringLiteral("signal") + QString::number(signalLevel)));
    if (!pixmap.isNull() && Qt::RightToLeft == QApplication::layoutDirection()) {
        pixmap = QPixmap::fromImage(pixmap.toImage().mirrored(true, false));
    }
    return QIcon(pixmap);
}

// Refreshes the cached list of remembered networks and leaves the combo box alone;
// updateWifiComboBox has to run afterwards to show the result. Without the logic the previous list
// is kept.
void C3GAndWiFiUIPanel::FlushWifiNetworklist()
{
    if (nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr != pQueries && nullptr != m_pWiFiStatusInfo->m_pRememberNetworkList) {
        m_pWiFiStatusInfo->m_pRememberNetworkList->clear();
        pQueries->GetWifiRememberNetwork(*m_pWiFiStatusInfo->m_pRememberNetworkList);
    }
}

// Fills the manual Wi-Fi list in one of two forms. While a connection is up, being made or being
// closed, the list holds just that network with the last reported signal level. Otherwise it holds
// the remembered networks followed by the "others" entry. It reads the cached data in
// m_pWiFiStatusInfo, so that must be refreshed first.
void C3GAndWiFiUIPanel::updateWifiComboBox()
{
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    if (nullptr == ViewHost::queries()) {
        DWARN(lcPanel) << "pDialupUILogic is NULL";
        return;
    }
    QComboBox* combo = m_pComboWifiProfiles;
    combo->clear();
    // The list was cleared above, so with Wi-Fi switched off it stays empty, without even the
    // "others" entry.
    if (!m_pWiFiStatusInfo->m_bWifiEnabled) {
        return;
    }
    const int state = m_pWiFiStatusInfo->m_iConnectState;
    if (CONNECT_STATE_CONNECTED == state || CONNECT_STATE_CONNECTING == state
        || CONNECT_STATE_DISCONNECTING == state) {
        combo->insertItem(0, GetSignalIcon(m_pWiFiStatusInfo->m_iSignalLevel),
            m_pWiFiStatusInfo->m_strCurProfile, QVariant());
        combo->setCurrentIndex(0);
    } else {
        const QList<CanConnectionNetwork>* networks = m_pWiFiStatusInfo->m_pRememberNetworkList;
        if (nullptr == networks) {
            return;
        }
        const QIcon spaceIcon(QPixmap(pluginFile(QStringLiteral("signalSpace"))));
        if (!networks->isEmpty()) {
            for (const CanConnectionNetwork& network : *networks) {
                combo->addItem(GetSignalIcon(network.iSignalLevel), network.strNetworkName, QVariant());
            }
            // The "others" entry goes last so that the networks keep positions 0 to size - 1, the
            // same as in the cached list. With two networks they sit at 0 and 1 and "others" at 2;
            // the search below stops before it and cannot take it for a network.
            combo->addItem(spaceIcon, tr(QStringLiteral("IDS_OTHERS")), QVariant());
            if (!m_strSelectedWifiProfile.isEmpty()) {
                int index = -1;
                for (int i = 0; i < networks->size(); ++i) {
                    if (combo->itemText(i) == m_strSelectedWifiProfile) {
                        index = i;
                        break;
                    }
                }
                // The network chosen earlier is no longer remembered, so the first one takes its
                // place. With "Cafe" chosen and a list of "Home" and "Office", the search leaves
                // index at -1, and both the stored name and the selection move to "Home" at 0.
                if (index < 0) {
                    m_strSelectedWifiProfile = networks->first().strNetworkName;
                    index = 0;
                }
                combo->setCurrentIndex(index);
            } else {
                m_strSelectedWifiProfile = networks->first().strNetworkName;
                combo->setCurrentIndex(0);
            }
        } else {
            combo->addItem(spaceIcon, tr(QStringLiteral("IDS_OTHERS")), QVariant());
            // Qt selects the first item added to an empty combo box by itself. Setting -1 undoes
            // that, so "others" does not appear as the chosen network.
            combo->setCurrentIndex(-1);
        }
    }
    DLOG(lcPanel) << "current wifi profile " << combo->currentText();
}

// The "others" entry is a command, not a network: choosing it puts the previous selection back and
// then does what the available-networks link does. Its text is never stored in
// m_strSelectedWifiProfile. The entry is recognised by its translated text, so this key must stay
// the same as the one used in updateWifiComboBox.
void C3GAndWiFiUIPanel::onWifiComboxSelChange(QString text)
{
    if (nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    if (text == tr(QStringLiteral("IDS_OTHERS"))) {
        int index = -1;
        if (!m_strSelectedWifiProfile.isEmpty()) {
            index = m_pComboWifiProfiles->findText(
                m_strSelectedWifiProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
        }
        // The index is still -1 when no network was chosen before or the name is not in the list,
        // which leaves the combo box without a selection.
        m_pComboWifiProfiles->setCurrentIndex(index);
        onClickHyperlink();
    } else {
        m_strSelectedWifiProfile = text;
    }
}

// Resets the manual Wi-Fi controls to match the current state. The combo box is left empty and the
// remembered choice is dropped, so the next updateWifiComboBox starts from the first remembered
// network.
void C3GAndWiFiUIPanel::InitWifiManulCombox()
{
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pButtonWifiConnect || nullptr == m_pRadioAutomatic
        || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    FlushWifiNetworklist();
    FlushCurConnectInfo();
    m_pComboWifiProfiles->clear();
    m_strSelectedWifiProfile.clear();
    if (!m_pWiFiStatusInfo->m_bWifiEnabled) {
        m_pComboWifiProfiles->setEnabled(false);
        m_pButtonWifiConnect->setEnabled(false);
        // Automatic mode cannot be chosen while Wi-Fi is off; OnWiFiCheckBoxChange enables the
        // radio button again.
        m_pRadioAutomatic->setEnabled(false);
        return;
    }
    m_pButtonWifiConnect->setEnabled(true);
    const int state = m_pWiFiStatusInfo->m_iConnectState;
    // Just the two settled states change the button text and the combo box. While a connection is
    // being made or closed, both keep what they had. The network cannot be changed while it is
    // connected.
    if (CONNECT_STATE_CONNECTED == state) {
        CommonUtils::AbstractButtonElidedText(
            m_pButtonWifiConnect, tr(QStringLiteral("IDS_DIALUPUI_DISCONNECT")), Qt::ElideRight);
        m_pComboWifiProfiles->setEnabled(false);
    } else if (CONNECT_STATE_DISCONNECTED == state) {
        CommonUtils::AbstractButtonElidedText(
            m_pButtonWifiConnect, tr(QStringLiteral("IDS_DIALUPUI_CONNECT")), Qt::ElideRight);
        m_pComboWifiProfiles->setEnabled(true);
    }
}

// Shows the connection in use as a single entry, or nothing when there is none. Wi-Fi is tested
// first, so it wins if both sides are reported as connected.
void C3GAndWiFiUIPanel::updateAutoPanelComboBox()
{
    if (nullptr == m_pComboAutoProfiles || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pComboAutoProfiles->clear();
    if (IsWifiConnected()) {
        m_pComboAutoProfiles->insertItem(0, GetSignalIcon(m_pWiFiStatusInfo->m_iSignalLevel),
            m_pWiFiStatusInfo->m_strCurProfile, QVariant());
        m_pComboAutoProfiles->setCurrentIndex(0);
        return;
    }
    IDialupViewController* pService = ViewHost::controller();
    if (!m_b3GConnected || nullptr == pService) {
        return;
    }
    const QString connected = pService->getConnectedProfile();
    m_pComboAutoProfiles->insertItem(0, QIcon(), connected, QVariant());
    m_pComboAutoProfiles->setCurrentIndex(0);
    if (nullptr == m_pCombo3GProfiles) {
        DWARN(lcPanel) << "NULL == m_pCombo3GProfiles";
        return;
    }
    if (connected.isEmpty()) {
        DLOG(lcPanel) << "strConnectedProfile is empty!";
        return;
    }
    // The 3G list of the manual panel is moved to the same profile, so both modes agree on it
    // after a slide.
    const int found = m_pCombo3GProfiles->findText(connected, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
        m_pCombo3GProfiles->setCurrentIndex(found);
        DLOG(lcPanel) << "Default profile has been set";
    }
}

QString C3GAndWiFiUIPanel::formatHyperLink(QString text)
{
    // The href value is written without quotes, so a plain space would end it early; the
    // non-breaking form keeps a text such as "5 networks" in one piece. The brackets are replaced
    // afterwards, which is harmless to the inserted entities because they contain none.
    text.replace(QLatin1String(" "), QLatin1String("&nbsp;"));
    text.replace(QLatin1String("<"), QLatin1String("&lt;"));
    text.replace(QLatin1String(">"), QLatin1String("&gt;"));
    return QStringLiteral("<a href = ") + text + QStringLiteral(">") + text + QStringLiteral("</a>");
}

// The count is put in by replacing "%d" in the translated text, not by a format call, so a
// translation without it simply shows no number. With Wi-Fi off the label shows 0 whatever count
// is passed, even 5.
void C3GAndWiFiUIPanel::UpdateHyperLink(QLabel* label, int count)
{
    if (nullptr == label || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    QString text = tr(QStringLiteral("IDS_AVAILABLE_NETWORK_COUNT"));
    text.replace(QLatin1String("%d"),
        m_pWiFiStatusInfo->m_bWifiEnabled ? QString::number(count) : QStringLiteral("0"));
    label->setText(formatHyperLink(text));
    // Screen readers get the text before it is turned into a link, without markup.
    label->setAccessibleName(text);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // This has to follow setTextInteractionFlags, because QLabel sets its own focus policy when
    // the flags change. With Tab focus the link is reachable by keyboard but a click does not take
    // the focus.
    label->setFocusPolicy(Qt::TabFocus);
}

void C3GAndWiFiUIPanel::onClickHyperlink()
{
    IDialupViewController* pService = ViewHost::controller();
    if (nullptr == pService) {
        DWARN(lcPanel) << "pUIService is NULL ";
        return;
    }
    pService->onClickHyperlink();
}

// onConnectWiFiButtonClicked stores this name before it sends the request, so a name here does not
// prove that the connection is up.
QString C3GAndWiFiUIPanel::GetCurrentConnectWiFiProfile()
{
    return nullptr == m_pWiFiStatusInfo ? QString() : m_pWiFiStatusInfo->m_strCurProfile;
}

void C3GAndWiFiUIPanel::OnAvailableWiFiNetwork(int count, int /*unused*/)
{
    if (nullptr == m_pRadioManual || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pWiFiStatusInfo->m_iAvailableNetworkCount = count;
    FlushWifiNetworklist();
    // In other states the list shows the network in use, and a new scan result must not replace
    // it.
    if (CONNECT_STATE_DISCONNECTED == m_pWiFiStatusInfo->m_iConnectState) {
        updateWifiComboBox();
    }
    // The link of the mode not in view is left as it is. It catches up from the stored count when
    // ShowAutomaticModeUI or ShowManualModeUI brings its panel forward.
    UpdateHyperLink(m_pRadioManual->isChecked() ? m_pLabelWifiHyperlink : m_pLabelAutoHyperlink, count);
}

void C3GAndWiFiUIPanel::OnWiFiNetworkSignalStrength(int signalLevel, int /*unused*/)
{
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pRadioAutomatic || nullptr == m_pComboAutoProfiles
        || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    m_pWiFiStatusInfo->m_iSignalLevel = signalLevel;
    QComboBox* combo = m_pRadioAutomatic->isChecked() ? m_pComboAutoProfiles : m_pComboWifiProfiles;
    const int index = combo->currentIndex();
    // The level belongs to the network in use. If the visible entry is another one, for example a
    // remembered network with its own level, its icon must stay; the stored level is then used at
    // the next rebuild.
    if (index >= 0 && combo->currentText() == m_pWiFiStatusInfo->m_strCurProfile) {
        combo->setItemIcon(index, GetSignalIcon(signalLevel));
    }
}

void C3GAndWiFiUIPanel::OnWiFiCheckBoxChange(bool on)
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual || nullptr == m_pComboWifiProfiles
        || nullptr == m_pButtonWifiConnect || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    // Set before anything else, because UpdateHyperLink and updateWifiComboBox below both read
    // this flag.
    m_pWiFiStatusInfo->m_bWifiEnabled = on;
    if (on) {
        m_pRadioAutomatic->setEnabled(true);
        if (!m_pRadioAutomatic->isChecked()) {
            m_pButtonWifiConnect->setEnabled(true);
            // A network can be picked only while disconnected; in automatic mode the manual
            // controls are left alone.
            m_pComboWifiProfiles->setEnabled(
                CONNECT_STATE_DISCONNECTED == m_pWiFiStatusInfo->m_iConnectState);
        }
        UpdateHyperLink(m_pLabelWifiHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);
        updateWifiComboBox();
    } else {
        m_pRadioAutomatic->setEnabled(false);
        m_pComboWifiProfiles->setEnabled(false);
        m_pButtonWifiConnect->setEnabled(false);
        m_strSelectedWifiProfile.clear();
        // The label shows 0, but m_iAvailableNetworkCount keeps its value, so switching Wi-Fi on
        // again shows the last reported count at once.
        UpdateHyperLink(m_pLabelWifiHyperlink, 0);
        m_pComboWifiProfiles->clear();
    }
}

// Both connect buttons ask this same question, whichever direction the switch takes.
int C3GAndWiFiUIPanel::ShowSwitchConnectionDlg()
{
    return DialupText::askYesNo(m_pWidgetParent, DialupText::tr("IDS_DIALUPUI_SWITCHTO_DIALUP"));
}

// 3G and Wi-Fi are not used side by side, so a connected Wi-Fi is taken down first, after the user
// agrees. Dialling then waits: the pending switch is kept in m_handover and completed from
// UpdateUIOnStatusChanged.
void C3GAndWiFiUIPanel::onConnect3GButtonClicked()
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries) {
        DWARN(lcPanel) << " pDialupUILogic is NULL ";
        return;
    }
    if (IsWifiConnected()) {
        DLOG(lcPanel) << "Wifi already connected!";
        if (CommonUtils::kFirstButton != ShowSwitchConnectionDlg()) {
            DLOG(lcPanel) << "user donnot want to switch to 3G";
            return;
        }
        DLOG(lcPanel) << "begin to disconnect WIFI";
        pQueries->DisconnectWiFiNetwork();
        m_handover.wifiGoingDownFor3G();
    }
    IDialupViewController* pService = ViewHost::controller();
    // Passed directly when no switch is pending. The test also stops a second click from dialling
    // while Wi-Fi is still going down.
    if (nullptr != pService && !m_handover.waitsForWifiDown()) {
        DLOG(lcPanel) << " Begin to Connect 3G from here ";
        pService->onConnectButtonClicked();
    }
}

void C3GAndWiFiUIPanel::onConnectWiFiButtonClicked()
{
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries) {
        DWARN(lcPanel) << " pDialupUILogic is NULL ";
        return;
    }
    // Tested before the switch question, so a working 3G connection is not given up when there is
    // no network to move to.
    if (m_pWiFiStatusInfo->m_iAvailableNetworkCount <= 0) {
        DialupText::inform(nullptr, DialupText::trIn("IDS_MESSAGEBOX_PROMPT", "WLANPlugin"),
            DialupText::trIn("IDS_WIFI_DEVICE_DETECT", "WLANPlugin"));
        return;
    }
    if (m_b3GConnected) {
        DLOG(lcPanel) << "3G already connected!";
        if (CommonUtils::kFirstButton != ShowSwitchConnectionDlg()) {
            DLOG(lcPanel) << "user donnot want to switch to WIFI";
            return;
        }
        DLOG(lcPanel) << "begin to disconnect 3G";
        // The logic is asked again because the 3G connection may have ended while the question was
        // open. In that case there is nothing to wait for, and the Wi-Fi request below goes out at
        // once.
        if (pQueries->IsConnected()) {
            pQueries->ConnectButtonClicked(QString(""));
            m_handover.lineGoingDownForWifi();
        }
    }
    // The button works as a toggle: it disconnects a connected Wi-Fi and otherwise connects,
    // unless the 3G line still has to go down first.
    if (IsWifiConnected()) {
        DLOG(lcPanel) << "Begin to Disconnect WiFi";
        pQueries->DisconnectWiFiNetwork();
    } else if (!m_handover.waitsForLineDown()) {
        // Stored before the request so that updateWifiComboBox can show the name while the state
        // is still connecting.
        m_pWiFiStatusInfo->m_strCurProfile = m_pComboWifiProfiles->currentText();
        DLOG(lcPanel) << "Begin to Connect WiFi";
        pQueries->ConnectWiFiNetwork(m_pWiFiStatusInfo->m_strCurProfile);
    }
}
