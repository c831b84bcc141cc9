/*
 * Connects the host's settings dialog to the plug-in's single settings page. ShowSettingDialog
 * fetches and initialises the page, OK saves and Cancel restores its values, and both then detach
 * it so that it can be shown again. The page pointer turns null by itself if the page is deleted,
 * so each use tests it first.
 */
#include "DialupSettingUIService.h"
#include "AutoConnectWidget.h"
#include "DialupLog.h"
#include "DialupText.h"

DialupSettingUIService* DialupSettingUIService::m_pDialupSettingUIService = nullptr;
bool DialupSettingUIService::m_bClosed = false;

DialupSettingUIService::DialupSettingUIService()
    : QObject(nullptr)
{
}

DialupSettingUIService::~DialupSettingUIService()
{
    // The page is a singleton of its own; Destroy() releases it.
    m_pSettingWidget = nullptr;
}

DialupSettingUIService* DialupSettingUIService::instance()
{
    // Nobody would free a service made after the teardown.
    if (m_bClosed)
        return nullptr;
    if (nullptr == m_pDialupSettingUIService)
        m_pDialupSettingUIService = new DialupSettingUIService();
    return m_pDialupSettingUIService;
}

void DialupSettingUIService::Destroy()
{
    DLOG(lcSettings) << "Entered";
    // Runs even when no service exists, because the page is a separate singleton that may have
    // been created without one.
    CAutoConnectWidget::OnDestroy();
    if (nullptr != m_pDialupSettingUIService) {
        m_pDialupSettingUIService->m_pSettingWidget = nullptr;
        delete m_pDialupSettingUIService;
        m_pDialupSettingUIService = nullptr;
    }
}

void DialupSettingUIService::Close()
{
    Destroy();
    m_bClosed = true;
}

bool DialupSettingUIService::OnClickSettingOkButton()
{
    DLOG(lcSettings) << "Entered";
    // Without a page there is nothing to save. HideSetting's false is then dropped and the host
    // still gets true.
    if (nullptr != m_pSettingWidget)
        m_pSettingWidget->SaveAllData();
    HideSetting();
    return true;
}

bool DialupSettingUIService::OnClickSettingCancelButton()
{
    DLOG(lcSettings) << "Entered";
    if (nullptr != m_pSettingWidget)
        m_pSettingWidget->RestoreAllData();
    HideSetting();
    return true;
}

bool DialupSettingUIService::ShowSettingDialog(QWidget* parent, QRect& area)
{
    DLOG(lcSettings) << "Entered";
    // Also true after the page was deleted along with a host dialog; it is then fetched and
    // initialised anew.
    if (nullptr == m_pSettingWidget) {
        m_pSettingWidget = CAutoConnectWidget::GetInstance();
        m_pSettingWidget->Init();
    }
    m_pSettingWidget->ShowSettingDialog(parent, area);
    return true;
}

QString DialupSettingUIService::GetModuleName()
{
    return DialupText::tr("IDS_SETTING_NAME");
}

bool DialupSettingUIService::HideSetting()
{
    if (nullptr == m_pSettingWidget) {
        DLOG(lcSettings) << "setting page never shown";
        return false;
    }
    // Detaching hides the page and keeps it alive beyond the host's settings dialog.
    m_pSettingWidget->setParent(nullptr);
    return true;
}

bool DialupSettingUIService::IsActiveSetting()
{
    return true;
}

void DialupSettingUIService::SetLanguage()
{
    if (nullptr != m_pSettingWidget)
        m_pSettingWidget->SetLanguage();
}
