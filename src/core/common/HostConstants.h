#ifndef HOSTCONSTANTS_H
#define HOSTCONSTANTS_H

// Notification codes, plug-in type numbers and CLSIDs shared by the host and its plug-ins.
// Every file that names one of them uses these constants.

enum HostNotification : unsigned int {
    NTF_FRAME_SHOWN = 258, // received: the main window has been shown
    NTF_SET_MIN_SIZE = 262, // sent to the main frame: wParam, lParam = minimum width, height
    NTF_LANGUAGE_CHANGED = 320, // received: re-translate texts
    NTF_PROFILES_UPDATED = 512, // profile list changed
    NTF_SIGNAL_CHANGED = 514, // received: wParam = signal level
    NTF_CONNECTSTATUS_UPDATED = 529, // wParam = connect state, lParam 0 (dial-up) or 1 (Wi-Fi)
    NTF_DISCONNECT = 530, // received: disconnect request
    NTF_CONNECT = 531, // received: connect request
    NTF_CANCEL = 533, // received: cancel request
    NTF_CONNECTSTATUS_DISCONNECT = 534, // received: disconnect when connected
    NTF_WIFI_SIGNAL_STRENGTH = 1281,
    NTF_WIFI_AVAILABLE_NETWORK = 1282,
    NTF_WIFI_SWITCH = 1283, // lParam 1: Wi-Fi switch follows wParam == 2
    NTF_WIFI_PANEL_MODE = 1284, // lParam 1: panel switches to mode wParam
    NTF_DIALUP_ALREAD = 1285, // sent to Wi-Fi: wParam = abort reason
    NTF_HIDE_DIALOGS = 2050, // broadcast: connection dialogs hidden
    NTF_MMS_RESET_STATUS = 2051, // sent to MMS: its request was refused
    NTF_MMS_HIDE_DIALOGS = 2052 // sent to MMS: connection dialogs hidden
};

// wParam of a connect or disconnect request sent by the MMS plug-in.
constexpr unsigned int NTF_SENDER_MMS = 125;
// wParam of NTF_CANCEL sent by the Wi-Fi plug-in's automatic-connect thread.
constexpr unsigned int NTF_CANCEL_FROM_WIFI_AUTO = 1;
// lParam of NTF_CONNECTSTATUS_UPDATED sent by the Wi-Fi plug-in.
constexpr unsigned int NTF_STATUS_FROM_WIFI = 1;

// Plug-in type numbers used in container lookups.
constexpr int PLUGIN_TYPE_DIAGNOSIS_UI = 0;
constexpr int PLUGIN_TYPE_DEVICEMGR = 4097;
constexpr int PLUGIN_TYPE_CALL = 4097;
constexpr int PLUGIN_TYPE_SETTING_PAGE = 4098;
constexpr int PLUGIN_TYPE_STATUSBAR = 4100;
constexpr int PLUGIN_TYPE_WLAN = 4102;
constexpr int PLUGIN_TYPE_MAINFRAME = 4113;
constexpr int PLUGIN_TYPE_SETTING_DIALOG = 4352;
constexpr int PLUGIN_TYPE_DIALUP_SERVICE = 16401;
constexpr int PLUGIN_TYPE_DIAGNOSIS_ERROR = 17476;
constexpr int PLUGIN_TYPE_NOTIFY_SERVICE = 8209;
constexpr int PLUGIN_TYPE_NETCONNECT_SETTING = 28689;
constexpr int PLUGIN_TYPE_MMS = 32785;
constexpr int PLUGIN_TYPE_DATA_ALLOWANCE = 32786;

// CLSIDs of the sibling plug-ins.
#define CLSID_MAINFRAME "D754AE84-535F-4c18-85F8-F154CFE34DDF"
#define CLSID_NOTIFY_SERVICE "C986A689-A5F6-4215-84BD-39BA626F1F57"
#define CLSID_STATUSBAR "881EA87E-882C-4f22-961C-466E0686F707"
#define CLSID_DEVICEMGR "8772F2BF-3227-4203-AFDD-DBAD1E9D1F98"
#define CLSID_NETCONNECT_SETTING "84CC0B43-5AEB-4de3-9FA1-98B97D73E13E"
#define CLSID_MMS "8A8F7C8C-B6DE-41cb-9228-D78C95312E87"
#define CLSID_WLAN "7545FB07-0E7A-4F27-A449-872DB09C106D"
#define CLSID_CALL "58A0343A-93DB-4ea2-92B4-C51589629381"
#define CLSID_SETTING_DIALOG "A6CD67EE-16A0-4dbd-9ACB-34801E876418"
#define CLSID_DIAGNOSIS "FAB7A06E-5770-4ffd-B511-479BAE2B74AC"
#define CLSID_DATA_ALLOWANCE "3E0C6B52-9D41-4F7A-B8E5-2A61C04D7F93"

// Error code offered to the connection-diagnosis tool when no device is found.
constexpr int DIAGNOSIS_ERROR_NO_DEVICE = 100011;

#endif // HOSTCONSTANTS_H
