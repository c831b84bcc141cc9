<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DialupUIPlugin</name>
    <message>
        <source>IDS_AUTODIAL_ON_START</source>
        <translation>Connect automatically when the application starts</translation>
    </message>
    <message>
        <source>IDS_AUTO_MODE</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>IDS_AVAILABLE_NETWORK_COUNT</source>
        <translation>%d Wi-Fi networks available</translation>
    </message>
    <message>
        <source>IDS_BREAKLINE_REDIAL</source>
        <translation>Redial automatically when a connection fails or drops</translation>
    </message>
    <message>
        <source>IDS_BTN_CONNECTMSGDLG_REDIAL</source>
        <translation>Redial</translation>
    </message>
    <message>
        <source>IDS_BTN_WIFI_CANCEL</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>IDS_CONNECTAPN_NAME_TITLE</source>
        <translation>User Name and Password</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_CONNECT</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_DISCONNECT</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_PROMPT</source>
        <translation>Connection Manager</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_SEAMLESS_SWTICHING</source>
        <translation>Switching to manual mode...</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_SETTING</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_SWITCHTO_DIALUP</source>
        <translation>Another connection is active. Disconnect it and switch?</translation>
    </message>
    <message>
        <source>IDS_LINKNET_OPTION</source>
        <translation>Connect on start</translation>
    </message>
    <message>
        <source>IDS_MANUAL_MODE</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>IDS_MSG_DIAPUP_CONNECT</source>
        <translation>Connecting to %...</translation>
    </message>
    <message>
        <source>IDS_MSG_DIAPUP_DEFAULTPROFILENULL</source>
        <translation>No connection profile exists. Create one in the settings.</translation>
    </message>
    <message>
        <source>IDS_NET_TIPS_CANCELCONNECT</source>
        <translation>Cancelling the connection...</translation>
    </message>
    <message>
        <source>IDS_NET_TIPS_DISCONNECT</source>
        <translation>Disconnecting...</translation>
    </message>
    <message>
        <source>IDS_NO_NETWORK_FORCONNECT</source>
        <translation>No network available to connect to.</translation>
    </message>
    <message>
        <source>IDS_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>IDS_OTHERS</source>
        <translation>Others...</translation>
    </message>
    <message>
        <source>IDS_PASSWORD</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>IDS_REDIAL</source>
        <translation>Unlimited</translation>
    </message>
    <message>
        <source>IDS_REDIAL_COUNT</source>
        <translation>Attempts:</translation>
    </message>
    <message>
        <source>IDS_REDIAL_OPTION</source>
        <translation>Redial</translation>
    </message>
    <message>
        <source>IDS_REDIAL_TIME</source>
        <translation>Interval (seconds):</translation>
    </message>
    <message>
        <source>IDS_REMEMBER_MY_PASSWORD</source>
        <translation>Remember my password</translation>
    </message>
    <message>
        <source>IDS_ROAM</source>
        <translation>Also while roaming</translation>
    </message>
    <message>
        <source>IDS_ROAM_DIALUP</source>
        <translation>You are roaming; connecting may cost extra. Connect anyway?</translation>
    </message>
    <message>
        <source>IDS_SETTING_NAME</source>
        <translation>Dial-up</translation>
    </message>
    <message>
        <source>IDS_STATIC_DIALUPGPRS</source>
        <translation>Profile:</translation>
    </message>
    <message>
        <source>IDS_STATIC_FACEBOOK</source>
        <translation>https://www.facebook.com/</translation>
    </message>
    <message>
        <source>IDS_STATIC_LINKCOMMENT</source>
        <translation>Follow us:</translation>
    </message>
    <message>
        <source>IDS_STATIC_TWITTER</source>
        <translation>https://twitter.com/</translation>
    </message>
    <message>
        <source>IDS_SWITCHTO_DIALUP_FOR_MMS</source>
        <translation>Wi-Fi is in automatic mode. Switch to manual mode to send or receive MMS.</translation>
    </message>
    <message>
        <source>IDS_TITLE_CONNECTMSGDLG</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>IDS_USERNAME_AND_PWD_LEN_PROMPT</source>
        <translation>User name and password may have at most 48 characters each.</translation>
    </message>
    <message>
        <source>IDS_USER_NAME</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>7523</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>7524</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>7528</source>
        <translation>No device found. Insert the modem and try again.</translation>
    </message>
    <message>
        <source>7536</source>
        <translation>Connection failed.</translation>
    </message>
</context>
<context>
    <name>WLANPlugin</name>
    <message>
        <source>IDS_MESSAGEBOX_PROMPT</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>IDS_WIFI_DEVICE_DETECT</source>
        <translation>No Wi-Fi network is available.</translation>
    </message>
</context>
<context>
    <name>Host</name>
    <message>
        <source>IDS_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>IDS_YES</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>IDS_NO</source>
        <translation>No</translation>
    </message>
</context>
</TS>
