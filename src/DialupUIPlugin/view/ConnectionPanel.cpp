#include "ConnectionPanel.h"

#include "3GAndWiFiUIPanel.h"
#include "DialupLog.h"
#include "DialupUIPanel.h"
#include "HostConstants.h"
#include "IConnectionPanel.h"

#include "CommonUtils.h"

ConnectionPanel::ConnectionPanel()
    : m_pUIPanel(nullptr)
{
}

ConnectionPanel::~ConnectionPanel()
{
    // The panel's widgets and dialogs are gone already (its OnDestroy); only the object is left.
    delete m_pUIPanel;
    m_pUIPanel = nullptr;
}

bool ConnectionPanel::IsWifiOn()
{
    if (CommonUtils::IsPluginAvailable(QStringLiteral(CLSID_WLAN))) {
        DLOG(lcPanel) << "WIFI plugin is on ";
        return true;
    }
    DLOG(lcPanel) << "WIFI plugin is not available, return false";
    return false;
}

bool ConnectionPanel::Init()
{
    if (nullptr != m_pUIPanel) {
        // A second Init must not build (and leak) a second panel.
        DLOG(lcPanel) << "panel exists already";
        return m_bInitResult;
    }
    if (IsWifiOn()) {
        DLOG(lcPanel) << "create SeamlessUIPanel instance";
        m_pUIPanel = new C3GAndWiFiUIPanel();
    } else {
        DLOG(lcPanel) << "create DialupUIPanel instance";
        m_pUIPanel = new DialupUIPanel();
    }
    m_bInitResult = m_pUIPanel->Init();
    return m_bInitResult;
}

bool ConnectionPanel::ShowWindow(QWidget* parent, QRect& area)
{
    return m_pUIPanel ? m_pUIPanel->ShowWindow(parent, area) : false;
}

int ConnectionPanel::DoModal()
{
    return m_pUIPanel ? m_pUIPanel->DoModal() : -1;
}

void ConnectionPanel::Hide()
{
    if (m_pUIPanel)
        m_pUIPanel->Hide();
}

void ConnectionPanel::FitSize(QRect& area)
{
    if (m_pUIPanel)
        m_pUIPanel->FitSize(area);
}

void ConnectionPanel::OnDestroy()
{
    if (m_pUIPanel)
        m_pUIPanel->OnDestroy();
}

void ConnectionPanel::setLanguage()
{
    if (m_pUIPanel)
        m_pUIPanel->setLanguage();
}

void ConnectionPanel::updateComboBox(int index)
{
    if (m_pUIPanel)
        m_pUIPanel->updateComboBox(index);
}

void ConnectionPanel::UpdateUIOnStatusChanged(int state, int type)
{
    if (m_pUIPanel)
        m_pUIPanel->UpdateUIOnStatusChanged(state, type);
}

bool ConnectionPanel::IfNoProfile()
{
    return m_pUIPanel ? m_pUIPanel->IfNoProfile() : true;
}

int ConnectionPanel::ShowRoamDlg()
{
    return m_pUIPanel ? m_pUIPanel->ShowRoamDlg() : -1;
}

QString ConnectionPanel::getSelected3GProfile()
{
    return m_pUIPanel ? m_pUIPanel->getSelected3GProfile() : QString();
}

bool ConnectionPanel::haveConnected()
{
    return m_pUIPanel ? m_pUIPanel->haveConnected() : false;
}

void ConnectionPanel::CreateMsgDlg()
{
    if (m_pUIPanel)
        m_pUIPanel->CreateMsgDlg();
}

void ConnectionPanel::DestroyMsgDlg()
{
    if (m_pUIPanel)
        m_pUIPanel->DestroyMsgDlg();
}

void ConnectionPanel::ShowMsgDlg()
{
    if (m_pUIPanel)
        m_pUIPanel->ShowMsgDlg();
}

void ConnectionPanel::HideMsgDlg()
{
    if (m_pUIPanel)
        m_pUIPanel->HideMsgDlg();
}

void ConnectionPanel::UpdateMsgDlgPrompt(QString text)
{
    if (m_pUIPanel)
        m_pUIPanel->UpdateMsgDlgPrompt(text);
}

void ConnectionPanel::HideMsgDlgOnCancel(int state)
{
    if (m_pUIPanel)
        m_pUIPanel->HideMsgDlgOnCancel(state);
}

void ConnectionPanel::HideMsgDlgOnRedial()
{
    if (m_pUIPanel)
        m_pUIPanel->HideMsgDlgOnRedial();
}

void ConnectionPanel::ShowMsgDlgOnNoProfile()
{
    if (m_pUIPanel)
        m_pUIPanel->ShowMsgDlgOnNoProfile();
}

void ConnectionPanel::ShowHideMsgDlgOnStatusChanged(int state)
{
    if (m_pUIPanel)
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(state);
}

void ConnectionPanel::ShowAuthDlg(QString profileName)
{
    if (m_pUIPanel)
        m_pUIPanel->ShowAuthDlg(profileName);
}

void ConnectionPanel::HideAuthDlg()
{
    if (m_pUIPanel)
        m_pUIPanel->HideAuthDlg();
}

bool ConnectionPanel::IsAuthRemPwdChecked()
{
    return m_pUIPanel ? m_pUIPanel->IsAuthRemPwdChecked() : false;
}

bool ConnectionPanel::IsAuthDlgShown()
{
    return m_pUIPanel ? m_pUIPanel->IsAuthDlgShown() : false;
}

bool ConnectionPanel::DoAuthentication(QString profileName)
{
    return m_pUIPanel ? m_pUIPanel->DoAuthentication(profileName) : false;
}

QString ConnectionPanel::GetCurrentConnectWiFiProfile()
{
    return m_pUIPanel ? m_pUIPanel->GetCurrentConnectWiFiProfile() : QString();
}

void ConnectionPanel::OnAvailableWiFiNetwork(int count, int unused)
{
    DLOG(lcPanel) << "Entered";
    if (!m_pUIPanel) {
        DWARN(lcPanel) << "m_pUIPanel is NULL";
        return;
    }
    m_pUIPanel->OnAvailableWiFiNetwork(count, unused);
}

void ConnectionPanel::OnWiFiNetworkSignalStrength(int signalLevel, int unused)
{
    DLOG(lcPanel) << "Entered";
    if (!m_pUIPanel) {
        DWARN(lcPanel) << "m_pUIPanel is NULL";
        return;
    }
    m_pUIPanel->OnWiFiNetworkSignalStrength(signalLevel, unused);
}

void ConnectionPanel::SwitchUIMode(int mode)
{
    DLOG(lcPanel) << "Entered";
    if (!m_pUIPanel) {
        DWARN(lcPanel) << "m_pUIPanel is NULL";
        return;
    }
    m_pUIPanel->SwitchUIMode(mode);
}

void ConnectionPanel::OnWiFiCheckBoxChange(bool on)
{
    DLOG(lcPanel) << "Entered";
    if (!m_pUIPanel) {
        DWARN(lcPanel) << "m_pUIPanel is NULL";
        return;
    }
    m_pUIPanel->OnWiFiCheckBoxChange(on);
}
