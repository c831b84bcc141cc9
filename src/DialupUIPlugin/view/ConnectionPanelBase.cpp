#include "ConnectionPanelBase.h"

#include "CommonUtils.h"
#include "DialupAuthDlg.h"
#include "DialupLog.h"
#include "DialupMsgDlg.h"
#include "DialupText.h"

int ConnectionPanelBase::ShowRoamDlg()
{
    return DialupText::askYesNo(CommonUtils::GetMainWindow(), DialupText::tr("IDS_ROAM_DIALUP"));
}

void ConnectionPanelBase::CreateMsgDlg()
{
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->CreateMsgDlg();
}

void ConnectionPanelBase::DestroyMsgDlg()
{
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->DestroyMsgDlg();
}

void ConnectionPanelBase::ShowMsgDlg()
{
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->ShowMsgDlg();
}

void ConnectionPanelBase::HideMsgDlg()
{
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->HideMsgDlg();
}

void ConnectionPanelBase::UpdateMsgDlgPrompt(QString text)
{
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->UpdateMsgDlgPrompt(text);
}

void ConnectionPanelBase::HideMsgDlgOnCancel(int state)
{
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->HideMsgDlgOnCancel(state);
}

void ConnectionPanelBase::HideMsgDlgOnRedial()
{
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->HideMsgDlgOnRedial();
}

void ConnectionPanelBase::ShowMsgDlgOnNoProfile()
{
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->ShowMsgDlgOnNoProfile();
}

void ConnectionPanelBase::ShowHideMsgDlgOnStatusChanged(int state)
{
    DLOG(lcPanel) << "Show Msg Dialog On Connect State Changed : " << state;
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->ShowHideMsgDlgOnStatusChanged(state);
}

void ConnectionPanelBase::ShowAuthDlg(QString profileName)
{
    if (DialupAuthDlg* pAuthDlg = DialupAuthDlg::instance())
        pAuthDlg->ShowAuthDlg(profileName);
}

void ConnectionPanelBase::HideAuthDlg()
{
    if (DialupAuthDlg* pAuthDlg = DialupAuthDlg::instance())
        pAuthDlg->HideAuthDlg();
}

bool ConnectionPanelBase::IsAuthRemPwdChecked()
{
    DialupAuthDlg* pAuthDlg = DialupAuthDlg::instance();
    return nullptr != pAuthDlg && pAuthDlg->IsAuthRemPwdChecked();
}

bool ConnectionPanelBase::IsAuthDlgShown()
{
    DialupAuthDlg* pAuthDlg = DialupAuthDlg::instance();
    return nullptr != pAuthDlg && pAuthDlg->IsAuthDlgShown();
}

bool ConnectionPanelBase::DoAuthentication(QString profileName)
{
    DialupAuthDlg* pAuthDlg = DialupAuthDlg::instance();
    return nullptr != pAuthDlg && pAuthDlg->DoAuthentication(profileName);
}
