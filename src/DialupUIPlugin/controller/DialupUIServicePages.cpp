// The controller's pages and sounds: the host's settings dialog on a page, the home page
// opened after connecting, the start and off sounds, and the profile list refresh.

// The controller logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUIService.cpp"

#include "DialupUIService.h"

#include <QTimer>
#include <QUrl>
#include <climits>

#include "CommonUtils.h"
#include "ConnectionPanel.h"
#include "DialupLog.h"
#include "DialupUILogic.h"
#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"
#include "SiblingLookup.h"
#include "Startup.h"

void CDialupUIService::ShowPluginAtFrist(QString page)
{
    if (nullptr == Startup::GetPluginContainer()) {
        DWARN(lcController) << "pPluginContainer is NULL ";
        return;
    }
    ISettingUIProfile* pSettingUI = LookupSibling<ISettingUIProfile>(
        CLSID_SETTING_DIALOG, PLUGIN_TYPE_SETTING_DIALOG, ISettingUIProfile_iid);
    if (nullptr == pSettingUI) {
        DWARN(lcController) << "pISettingUI is NULL ";
        return;
    }
    pSettingUI->ShowSettingPage(page);
}

void CDialupUIService::onClickHyperlink()
{
    ShowPluginAtFrist(QStringLiteral("WLANPlugin"));
}

void CDialupUIService::onOptionsButtonClicked()
{
    ShowPluginAtFrist(QStringLiteral("NetConnectPlugin"));
}

// ---- home page and sounds ----

void CDialupUIService::OpenHomePage()
{
    DLOG(lcController) << "Enter ";
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance ";
        return;
    }
    int iDelay = 0;
    if (pLogic->GetHomePageUrl(m_strConnectedProfile, &m_strHomePageUrl, &iDelay)) {
        // One pending page per connection; a repeated "connected" does not start another.
        if (nullptr == m_pHomePageTimer) {
            if (iDelay < 0) {
                iDelay = 0;
            }
            if (iDelay > INT_MAX / 1000) {
                iDelay = INT_MAX / 1000;
            }
            QTimer* pTimer = new QTimer(this);
            pTimer->setSingleShot(true);
            connect(pTimer, &QTimer::timeout, this, &CDialupUIService::OnOpenURL);
            connect(pTimer, &QTimer::timeout, pTimer, &QObject::deleteLater);
            m_pHomePageTimer = pTimer;
            pTimer->start(iDelay * 1000);
        }
        DLOG(lcController) << "Should open home page ";
    }
    DLOG(lcController) << "Exit ";
}

void CDialupUIService::cancelPendingHomePage()
{
    // A page still waiting belongs to the connection that just ended.
    if (nullptr != m_pHomePageTimer) {
        delete m_pHomePageTimer.data();
    }
}

bool CDialupUIService::OnOpenURL()
{
    DLOG(lcController) << "CDialupUIService enter";
    if (m_bHomePageOpened) {
        return false;
    }
    CommonUtils::LaunchBrowser(QUrl(m_strHomePageUrl));
    m_bHomePageOpened = true;
    DLOG(lcController) << "CDialupUIService exit";
    return true;
}

void CDialupUIService::playSound(int kind)
{
    const QString strPath = CommonUtils::GetPluginLibraryPath()
        + (1 == kind ? QStringLiteral("/plugins/DialupUIPlugin/Engine Start Sound.wav")
                     : QStringLiteral("/plugins/DialupUIPlugin/Engine Off Sound.wav"));
    if (nullptr != m_pSound) {
        // Only the latest sound is kept; the one it replaces is released now.
        LhSound* pOld = m_pSound;
        m_pSound = nullptr;
        pOld->disconnect(this);
        pOld->deleteLater();
    }
    LhSound* pSound = new LhSound(strPath);
    connect(pSound, &LhSound::Finished, pSound, &QObject::deleteLater);
    m_pSound = pSound;
    pSound->Play();
}

void CDialupUIService::updateComboBox(int index)
{
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->updateComboBox(index);
    }
}
