/*
 * Passes the host's plug-in calls on to the controller singleton, which is fetched again on each
 * call because instance() builds it on first use and returns null once it has been destroyed. The
 * forwarders then fall back to fixed values: 0 for showing, hiding and fitting, -1 for DoModal and
 * Notify, false for Init. QueryInterface hands out service objects by id instead of forwarding.
 * UnSDKRegisterEvent has to come before OnDestroy, since afterwards there is no controller left to
 * carry it out.
 */
#include "DialupUIPlugin.h"

#include <exception>

#include "CommonUtils.h"
#include "DialupLog.h"
#include "DialupSettingUIService.h"
#include "DialupUIService.h"
#include "HostConstants.h"

// The loader of the host's toolkit build checks this text before it takes the plug-in.
extern "C" Q_DECL_EXPORT const char* qt_plugin_query_verification_data()
{
    // The adjacent literals join into one string of newline-separated pairs with static lifetime,
    // so the caller may keep the pointer without freeing it.
    return "pattern=QT_PLUGIN_VERIFICATION_DATA\n"
           "version=4.6.2\n"
           "debug=false\n"
           "buildkey=i386 linux g++-4 full-config";
}

CDialupUIPlugin::CDialupUIPlugin()
{
    DLOG(lcPlugin) << "CDialupUIPlugin called";
}

CDialupUIPlugin::~CDialupUIPlugin() { }

int CDialupUIPlugin::ShowWindow(QWidget* parent, QRect& rect)
{
    CDialupUIService* service = CDialupUIService::instance();
    return service ? service->ShowWindow(parent, rect) : 0;
}

int CDialupUIPlugin::DoModal()
{
    CDialupUIService* service = CDialupUIService::instance();
    return service ? service->DoModal() : -1;
}

int CDialupUIPlugin::Hide()
{
    CDialupUIService* service = CDialupUIService::instance();
    return service ? service->Hide() : 0;
}

int CDialupUIPlugin::FitSize(QRect& rect)
{
    CDialupUIService* service = CDialupUIService::instance();
    return service ? service->FitSize(rect) : 0;
}

bool CDialupUIPlugin::IsReady()
{
    return false;
}

bool CDialupUIPlugin::ChangeLang(const QString& lang)
{
    // Language changes arrive as a notification; this only acknowledges a named language.
    return !lang.isEmpty();
}

bool CDialupUIPlugin::Init()
{
    CDialupUIService* service = CDialupUIService::instance();
    return service ? service->Init() : false;
}

int CDialupUIPlugin::GetPluginType()
{
    return 0;
}

QString CDialupUIPlugin::GetCLSID()
{
    return QString("");
}

int CDialupUIPlugin::GetVersion()
{
    return 0;
}

QString CDialupUIPlugin::GetPluginName()
{
    return QStringLiteral("DialupUIPlugin");
}

bool CDialupUIPlugin::IsAllowRelease()
{
    return false;
}

bool CDialupUIPlugin::QueryInterface(int id, QObject** out)
{
    DLOG(lcPlugin) << "QueryInterface called";
    if (PLUGIN_TYPE_SETTING_PAGE == id) {
        // An exception from reading the settings or fetching the service turns into a plain
        // refusal here, so none of them reaches the host.
        try {
            // Both are read every time: the page is offered only while a section is visible.
            const QString redialVisible = CommonUtils::GetSettings("REDIAL", "visible");
            const QString startVisible = CommonUtils::GetSettings("AUTODIALONSTART", "visible");
            // One visible section is enough: "0" for REDIAL and "1" for AUTODIALONSTART still
            // offers the page. The match is exact, so an empty value or "true" counts as hidden.
            if (redialVisible == "1" || startVisible == "1") {
                // None after the teardown.
                DialupSettingUIService* service = DialupSettingUIService::instance();
                if (nullptr == service)
                    return false;
                // A null out lets the caller ask whether the page is offered without receiving it.
                if (out)
                    *out = service;
                return true;
            }
        } catch (const std::exception&) {
            return false;
        } catch (...) {
            return false;
        }
        return false;
    }
    if (PLUGIN_TYPE_DIALUP_SERVICE == id) {
        if (out)
            *out = CDialupUIService::instance();
        return true;
    }
    return false;
}

void CDialupUIPlugin::UnSDKRegisterEvent()
{
    DLOG(lcPlugin) << "UnSDKRegisterEvent called";
    if (CDialupUIService* service = CDialupUIService::instance())
        service->unSDKRegisterEvent();
    DLOG(lcPlugin) << "UnSDKRegisterEvent exit";
}

void CDialupUIPlugin::Release() { }

int CDialupUIPlugin::GetLastError()
{
    return 0;
}

void CDialupUIPlugin::OnDestroy()
{
    DLOG(lcPlugin) << "OnDestroy called";
    // This also blocks re-creation: instance() returns null from here on, so a late host call
    // cannot build a second controller.
    CDialupUIService::Destroy();
    DialupSettingUIService::Close();
}

int CDialupUIPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    CDialupUIService* service = CDialupUIService::instance();
    return service ? service->Notify(code, wParam, lParam) : -1;
}
