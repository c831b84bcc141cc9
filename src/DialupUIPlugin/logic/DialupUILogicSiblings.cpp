// DialupUILogic: sibling plug-ins, the notifications sent to them, and the Wi-Fi bridge.

// The class logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUILogic.cpp"

#include "DialupUILogic.h"

#include "CommonUtils.h"
#include "DialupLog.h"
#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"
#include "SiblingLookup.h"
#include "Startup.h"

// Takes one reading of the connect state for two messages: the one addressed to CLSID_MMS carries
// the state and the connect type, the broadcast that follows carries the state and hide as 1 or 0.
void DialupUILogic::SendNotifyHideDlg(bool hide)
{
    INotifyService* notify = GetNodifyInstance();
    if (nullptr == notify) {
        DWARN(lcLogic) << "failed to get NotifyService";
        return;
    }
    // Read once into a local, so both messages carry the same state even if the atomic changes
    // between the two sends.
    const auto state = static_cast<unsigned int>(m_enConnectState.load());
    notify->SendNotify(QStringLiteral(CLSID_MMS), NTF_MMS_HIDE_DIALOGS, state,
        static_cast<unsigned int>(m_enConnectType.load()));
    notify->BroadcastNotify(NTF_HIDE_DIALOGS, state, hide ? 1 : 0);
}

// The sizes travel as unsigned values, so a negative width or height would arrive as a very large
// one. Without a notification service the request is dropped silently.
void DialupUILogic::SetXFramMinSize(int width, int height)
{
    if (INotifyService* notify = GetNodifyInstance()) {
        notify->SendNotify(QStringLiteral(CLSID_MAINFRAME), NTF_SET_MIN_SIZE,
            static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    }
}

void DialupUILogic::SendNotifyProfileChanged()
{
    // The pointer serves as a presence test and nothing else; the message itself goes through the
    // notification service, addressed by class id.
    if (nullptr == GetMmsPlugin()) {
        DLOG(lcLogic) << "The current software has not mms plugin!";
        return;
    }
    if (INotifyService* notify = GetNodifyInstance()) {
        notify->SendNotify(QStringLiteral(CLSID_MMS), NTF_PROFILES_UPDATED, 0, 0);
    }
}

// Null when there is no container, no such plug-in, or an object that does not implement the
// interface. Callers test the result at each use, and the same holds for the other lookups below.
INotifyService* DialupUILogic::GetNodifyInstance()
{
    return LookupSibling<INotifyService>(
        CLSID_NOTIFY_SERVICE, PLUGIN_TYPE_NOTIFY_SERVICE, INotifyService_iid);
}

INetConnectSetting* DialupUILogic::GetNetConnectSetting()
{
    return LookupSibling<INetConnectSetting>(
        CLSID_NETCONNECT_SETTING, PLUGIN_TYPE_NETCONNECT_SETTING, INetConnectSetting_iid);
}

IDeviceMgr* DialupUILogic::GetDeviceMgrUIPlugin()
{
    return LookupSibling<IDeviceMgr>(CLSID_DEVICEMGR, PLUGIN_TYPE_DEVICEMGR, IDeviceMgr_iid);
}

IStatusBarUI* DialupUILogic::GetStatusBarUIPlugin()
{
    return LookupSibling<IStatusBarUI>(CLSID_STATUSBAR, PLUGIN_TYPE_STATUSBAR, IStatusBarUI_iid);
}

IMMSUIPlugin* DialupUILogic::GetMmsPlugin()
{
    return LookupSibling<IMMSUIPlugin>(CLSID_MMS, PLUGIN_TYPE_MMS, IMMSUIPlugin_iid);
}

ICallUIPlugin* DialupUILogic::GetCallUIPlugin()
{
    return LookupSibling<ICallUIPlugin>(CLSID_CALL, PLUGIN_TYPE_CALL, ICallUIPlugin_iid);
}
// ---- Wi-Fi bridge

IWLANUIPlugin* DialupUILogic::GetWiFiUIPluginInstance()
{
    // The same steps as LookupSibling, spelled out so that a missing container and a missing
    // plug-in each leave their own log line.
    IPluginContainer* container = Startup::GetPluginContainer();
    if (nullptr == container) {
        DWARN(lcLogic) << "pPluginContainer is NULL";
        return nullptr;
    }
    QObject* object = container->QueryPlugin(QStringLiteral(CLSID_WLAN), PLUGIN_TYPE_WLAN);
    if (nullptr == object) {
        DLOG(lcLogic) << "pObject is NULL";
        return nullptr;
    }
    // qt_metacast matches the interface id and returns an untyped pointer to that interface, or
    // null. The cast holds because id and type name the same interface; change them together.
    return static_cast<IWLANUIPlugin*>(object->qt_metacast(IWLANUIPlugin_iid));
}

// Declares the local wifi and may return from the calling function, so it belongs once at the top
// level of a function body. Void functions leave value empty, which yields a plain return.
#define WIFI_OR_RETURN(value)                                                                                \
    IWLANUIPlugin* wifi = GetWiFiUIPluginInstance();                                                         \
    if (nullptr == wifi) {                                                                                   \
        DLOG(lcLogic) << "pIWLANUIPlugin is NULL";                                                           \
        return value;                                                                                        \
    }

namespace {

// A false answer of the Wi-Fi plug-in, logged in the name of the asking operation: for a
// request it is a refusal, for a question only the answer.
bool logFalse(bool result, const char* function, bool refusal)
{
    // The callers hand in their own __func__, because inside this helper it would read logFalse.
    if (!result && refusal) {
        DWARN_FOR(lcLogic, function) << "return is false";
    } else if (!result) {
        DLOG_FOR(lcLogic, function) << "return is false";
    }
    return result;
}

} // namespace

// False means either not connected or no Wi-Fi plug-in; the caller cannot tell which.
bool DialupUILogic::IsWifiConnected()
{
    WIFI_OR_RETURN(false)
    return logFalse(wifi->IsConnected(), __func__, false);
}

bool DialupUILogic::CancelWifi()
{
    WIFI_OR_RETURN(false)
    return logFalse(wifi->CancelConnect(), __func__, true);
}

bool DialupUILogic::ConnectWiFiNetwork(QString network)
{
    WIFI_OR_RETURN(false)
    return logFalse(wifi->ConnectNetwork(network), __func__, true);
}

bool DialupUILogic::DisconnectWiFiNetwork()
{
    WIFI_OR_RETURN(false)
    return logFalse(wifi->DisconnectNetwork(), __func__, true);
}

void DialupUILogic::SetWiFiConnectMode(int mode)
{
    WIFI_OR_RETURN()
    wifi->SetConnectMode(mode);
}

int DialupUILogic::GetWiFiConnectMode()
{
    WIFI_OR_RETURN(0)
    WLAN_MODE mode = WLAN_MODE_MANUAL;
    // The mode starts as manual, so that is the answer if the plug-in writes nothing. With no
    // plug-in at all the function has already returned 0.
    wifi->GetConnectMode(&mode);
    return mode;
}

// Without the plug-in, mode keeps what the caller put there, so it needs a value before the call.
void DialupUILogic::GetWorkMode(WLAN_MODE& mode)
{
    WIFI_OR_RETURN()
    wifi->GetConnectMode(&mode);
}

void DialupUILogic::GetWifiRememberNetwork(QList<CanConnectionNetwork>& networks)
{
    WIFI_OR_RETURN()
    wifi->GetRememberNetwork(networks);
}

// When the plug-in is absent the three outputs are untouched. Its own false answer is passed on
// without a log line.
bool DialupUILogic::GetWifiCurrentConnectInfo(QString& name, int& signalLevel, int& extra)
{
    WIFI_OR_RETURN(false)
    return wifi->GetCurrentConnectInfo(name, signalLevel, extra);
}

bool DialupUILogic::Get3GCurProfile(QString& profile, int& index)
{
    WIFI_OR_RETURN(false)
    return wifi->Get3GCurProfile(profile, index);
}

bool DialupUILogic::GetDefaultWifiProfile(QString* network)
{
    WIFI_OR_RETURN(false)
    return wifi->GetDefaultNetwork(network);
}

bool DialupUILogic::IsAutoMode()
{
    // Checked before the setting, because a stored "true" outlives the plug-in and would otherwise
    // still report automatic mode.
    if (!CommonUtils::IsPluginAvailable(QStringLiteral(CLSID_WLAN))) {
        DLOG(lcLogic) << "WIFI plugin is not available, return manual mode";
        return false;
    }
    // Reads the stored setting, not the plug-in's current mode. The match is exact: "True", "1" or
    // an empty text all count as manual.
    return CommonUtils::GetSettings(QStringLiteral("WiFiMode"), QStringLiteral("Automatic"))
        == QLatin1String("true");
}
