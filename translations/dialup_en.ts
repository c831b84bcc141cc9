<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DialupUIPlugin</name>
    <message>
        <source>IDS_AUTODIAL_ON_START</source>
        <translation>Connect automatically on start</translation>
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
        <translation>Redial after a failed or lost connection</translation>
    </message>
    <message>
        <source>IDS_BTN_FACEBOOK</source>
        <translation>Facebook page</translation>
    </message>
    <message>
        <source>IDS_BTN_TWITTER</source>
        <translation>Twitter page</translation>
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
        <source>IDS_DIALUPUI_NOTREADY_PIN</source>
        <translation>The SIM card is locked. Enter its PIN, then connect again.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NOTREADY_PUK</source>
        <translation>The SIM card is blocked. Unblock it with its PUK code, then connect again.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NOTREADY_RADIO</source>
        <translation>The modem is switched off or disabled. Switch it on, then connect again.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_LINE_LOST_RECONNECTING</source>
        <translation>The connection was lost. Reconnecting (%1 of %2)…</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_LINE_LOST_RECONNECTING_UNLIMITED</source>
        <translation>The connection was lost. Reconnecting (%1, no limit)…</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_AUTH_PROFILE</source>
        <translation>Profile: %1</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_COUNT_NAME</source>
        <translation>Redial attempts</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_COUNT_DESC</source>
        <translation>How many times to redial after a failed or dropped connection</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_TIME_NAME</source>
        <translation>Seconds between redials</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_TIME_DESC</source>
        <translation>How many seconds to wait before each redial</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NO_BROWSER</source>
        <translation>No web browser could open %1. Open that address in a browser of your choice.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_ATTEMPT</source>
        <translation>Redial %1 of %2</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_ATTEMPT_UNLIMITED</source>
        <translation>Redial %1 (no limit)</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_WAIT</source>
        <translation>Redial %1 of %2 in %3 s</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED</source>
        <translation>Redial %1 (no limit) in %2 s</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NOTREADY_NETWORK</source>
        <translation>The modem is not registered on a network yet. Try again in a moment.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NOTREADY</source>
        <translation>The modem is not ready yet. Try again in a moment.</translation>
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
        <source>IDS_WIFI_NETWORK_LIST</source>
        <translation>Wi-Fi network</translation>
    </message>
    <message>
        <source>IDS_PROFILE_LIST</source>
        <translation>Connection profile</translation>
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
        <translation>Offline</translation>
    </message>
    <message>
        <source>7528</source>
        <translation>No device found. Insert the modem and try again.</translation>
    </message>
    <message>
        <source>7536</source>
        <translation>Connection failed.</translation>
    </message>
    <message>
        <source>7600</source>
        <translation>No modem is available.</translation>
    </message>
    <message>
        <source>7601</source>
        <translation>The modem was removed.</translation>
    </message>
    <message>
        <source>7602</source>
        <translation>NetworkManager stopped.</translation>
    </message>
    <message>
        <source>7603</source>
        <translation>The modem service (ModemManager) stopped</translation>
    </message>
    <message>
        <source>7604</source>
        <translation>The connection to the system bus was lost</translation>
    </message>
    <message>
        <source>7605</source>
        <translation>NetworkManager did not answer.</translation>
    </message>
    <message>
        <source>7606</source>
        <translation>ModemManager did not answer.</translation>
    </message>
    <message>
        <source>7607</source>
        <translation>The modem did not answer.</translation>
    </message>
    <message>
        <source>7608</source>
        <translation>The network refused the access point name (APN). Check the APN of the profile.</translation>
    </message>
    <message>
        <source>7609</source>
        <translation>The modem is still finishing the last dial in the background.</translation>
    </message>
    <message>
        <source>7610</source>
        <translation>Waiting for the modem to finish the last dial…</translation>
    </message>
    <message>
        <source>7611</source>
        <translation>Waiting for the modem to be ready…</translation>
    </message>
    <message>
        <source>7612</source>
        <translation>Connected to the network, but nothing configures this computer's connection: use NetworkManager</translation>
    </message>
    <message>
        <source>7613</source>
        <translation>The link to the modem could not be set up (PPP failed).</translation>
    </message>
    <message>
        <source>7614</source>
        <translation>No SIM card is inserted.</translation>
    </message>
    <message>
        <source>7615</source>
        <translation>The SIM card needs its PIN.</translation>
    </message>
    <message>
        <source>7616</source>
        <translation>The SIM card is blocked and needs its PUK.</translation>
    </message>
    <message>
        <source>7617</source>
        <translation>The SIM card cannot be used.</translation>
    </message>
    <message>
        <source>7618</source>
        <translation>The SIM PIN is wrong.</translation>
    </message>
    <message>
        <source>7619</source>
        <translation>The network denied the registration.</translation>
    </message>
    <message>
        <source>7620</source>
        <translation>No mobile network is in reach.</translation>
    </message>
    <message>
        <source>7621</source>
        <translation>The modem could not register on a network.</translation>
    </message>
    <message>
        <source>7622</source>
        <translation>The network refused the user name or password.</translation>
    </message>
    <message>
        <source>7623</source>
        <translation>The user name or password is missing.</translation>
    </message>
    <message>
        <source>7624</source>
        <translation>No IP address was obtained from the network.</translation>
    </message>
    <message>
        <source>7625</source>
        <translation>The modem is busy.</translation>
    </message>
    <message>
        <source>7626</source>
        <translation>The modem found no carrier.</translation>
    </message>
    <message>
        <source>7627</source>
        <translation>The modem found no dial tone.</translation>
    </message>
    <message>
        <source>7628</source>
        <translation>The modem could not be initialised.</translation>
    </message>
    <message>
        <source>7629</source>
        <translation>The modem failed.</translation>
    </message>
    <message>
        <source>7630</source>
        <translation>The connection could not be configured.</translation>
    </message>
    <message>
        <source>7631</source>
        <translation>The connection was removed.</translation>
    </message>
    <message>
        <source>7632</source>
        <translation>The connection was ended on request.</translation>
    </message>
    <message>
        <source>7633</source>
        <translation>The system is going to sleep.</translation>
    </message>
    <message>
        <source>7634</source>
        <translation>The network refused the connection.</translation>
    </message>
    <message>
        <source>7635</source>
        <translation>The modem could not connect to the network.</translation>
    </message>
    <message>
        <source>7636</source>
        <translation>ModemManager is not running.</translation>
    </message>
    <message>
        <source>7637</source>
        <translation>Roaming is not allowed on this network.</translation>
    </message>
    <message>
        <source>7638</source>
        <translation>The modem's firmware is missing.</translation>
    </message>
    <message>
        <source>7639</source>
        <translation>The connection timed out.</translation>
    </message>
    <message>
        <source>7640</source>
        <translation>The connection service stopped.</translation>
    </message>
    <message>
        <source>7641</source>
        <translation>NetworkManager gave an answer that cannot be used.</translation>
    </message>
    <message>
        <source>7642</source>
        <translation>ModemManager gave an answer that cannot be used.</translation>
    </message>
    <message>
        <source>7643</source>
        <translation>The connection could not be ended.</translation>
    </message>
    <message>
        <source>7644</source>
        <translation>The modem did not become ready in time.</translation>
    </message>
    <message>
        <source>7645</source>
        <translation>No data came through the connection any more, so it was ended.</translation>
    </message>
    <message>
        <source>7650</source>
        <translation>Preparing the modem</translation>
    </message>
    <message>
        <source>7651</source>
        <translation>Connecting to the network</translation>
    </message>
    <message>
        <source>7652</source>
        <translation>Waiting for the user name and password</translation>
    </message>
    <message>
        <source>7653</source>
        <translation>Getting an IP address</translation>
    </message>
    <message>
        <source>7654</source>
        <translation>Checking the connection</translation>
    </message>
    <message>
        <source>7655</source>
        <translation>Enabling the modem</translation>
    </message>
    <message>
        <source>7656</source>
        <translation>Searching for a network</translation>
    </message>
    <message>
        <source>7657</source>
        <translation>Registered on the network</translation>
    </message>
    <message>
        <source>7701</source>
        <translation>Dialing…</translation>
    </message>
    <message>
        <source>7702</source>
        <translation>Registering on the network…</translation>
    </message>
    <message>
        <source>7703</source>
        <translation>Authenticating…</translation>
    </message>
    <message>
        <source>7704</source>
        <translation>SIM PIN required: enter the SIM card's PIN, then connect again.</translation>
    </message>
    <message>
        <source>7705</source>
        <translation>SIM blocked: the PUK from the operator is required.</translation>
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
    <message>
        <source>IDS_FRAME_TITLE</source>
        <translation>Mobile Broadband</translation>
    </message>
    <message>
        <source>IDS_FRAME_ABOUT</source>
        <translation>Demo main frame for the dial-up plug-in, running on a simulated modem.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILES_UNUSABLE</source>
        <translation>The profile file %1 cannot be used (%2). Connections need a profile: move the file away or repair it, then restart.</translation>
    </message>
    <message>
        <source>IDS_FRAME_SETTINGS_UNUSABLE</source>
        <translation>The settings file %1 cannot be used (%2). The frame starts on its default settings and leaves the file as it is; what you change now is not kept.</translation>
    </message>
    <message>
        <source>IDS_FRAME_SESSIONS_UNUSABLE</source>
        <translation>The session log %1 cannot be used (%2). The file is left as it is; ended connections are not recorded in it.</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_FILE</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_SETTINGS</source>
        <translation>&amp;Settings...</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_PROFILES</source>
        <translation>&amp;Profiles...</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_QUIT</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_MODEM</source>
        <translation>&amp;Modem</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_DEVICE</source>
        <translation>Device present</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_SIM</source>
        <translation>SIM status</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_SIGNAL</source>
        <translation>Signal level</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_ROAMING</source>
        <translation>Roaming</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_SERVICE</source>
        <translation>Service status</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_NEXT_DIAL</source>
        <translation>Next dial</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAL_OK</source>
        <translation>Succeeds</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAL_FAIL</source>
        <translation>Fails</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAL_FAIL_7528</source>
        <translation>Fails: no device</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAL_HANG</source>
        <translation>Hangs until cancelled</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_DROP</source>
        <translation>Drop the connection</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_NDIS</source>
        <translation>NDIS dial mode</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_CALL</source>
        <translation>Voice call active</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_DIAGNOSIS</source>
        <translation>Diagnosis takes "no device"</translation>
    </message>
    <message>
        <source>IDS_FRAME_WIFI_MODE</source>
        <translation>Wi-Fi mode</translation>
    </message>
    <message>
        <source>IDS_FRAME_WIFI_AUTOMATIC</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>IDS_FRAME_WIFI_MANUAL</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_LANGUAGE</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_HELP</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_ABOUT</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIGNAL</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>IDS_FRAME_ROAMING</source>
        <translation>Roaming</translation>
    </message>
    <message>
        <source>IDS_FRAME_HOME_NETWORK</source>
        <translation>Home network</translation>
    </message>
    <message>
        <source>IDS_FRAME_ASK_ROAMING</source>
        <translation>Ask before connecting while roaming</translation>
    </message>
    <message>
        <source>IDS_FRAME_MMS_CONNECT</source>
        <translation>Connect for MMS</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAGNOSIS_TITLE</source>
        <translation>Connection diagnosis</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAGNOSIS_NO_DEVICE</source>
        <translation>No modem was found. Plug the modem in, wait until its light is steady, then connect again.</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAGNOSIS_OTHER</source>
        <translation>The connection could not be made. Check the modem and the profile, then connect again.</translation>
    </message>
    <message>
        <source>IDS_FRAME_SETTINGS_TITLE</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>IDS_FRAME_CANCEL</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>IDS_FRAME_PAGE_PROFILES</source>
        <translation>Profiles</translation>
    </message>
    <message>
        <source>IDS_FRAME_PAGE_WIFI</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>IDS_FRAME_PAGE_WIFI_TEXT</source>
        <translation>The simulated Wi-Fi remembers three networks. Choose automatic or manual mode in the Modem menu.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_NEW</source>
        <translation>New</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_DELETE</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_NAME</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_APN</source>
        <translation>APN</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_NUMBER</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_USER</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_PASSWORD</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_PROMPT</source>
        <translation>Ask for user name and password</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_REMEMBER</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_METERED</source>
        <translation>Metered connection</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_METERED_TIP</source>
        <translation>Traffic on this connection is counted or limited: other programs hold back large downloads and updates while it is in use.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_FROM_PROVIDER</source>
        <translation>User name and password are the public defaults of %1 from the provider database; they are kept with the profile.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_DEFAULT_TIP</source>
        <translation>Connecting with a profile makes it the default: the default is the profile connected last.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_DEFAULT</source>
        <translation>Default — the profile connected last</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_SAVE</source>
        <translation>Save profile</translation>
    </message>
    <message>
        <source>IDS_FRAME_NO_DEVICE</source>
        <translation>No device</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NO_DEVICE</source>
        <translation>No modem found. Plug in a modem to connect.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NO_SYSTEM_BUS</source>
        <translation>No system bus</translation>
    </message>
    <message>
        <source>IDS_FRAME_MM_NOT_RUNNING</source>
        <translation>ModemManager is not running</translation>
    </message>
    <message>
        <source>IDS_FRAME_NM_NOT_RUNNING</source>
        <translation>NetworkManager is not running</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NO_SYSTEM_BUS</source>
        <translation>No system bus: the modem service cannot be reached. Log in to a desktop session, or install and start the system's D-Bus daemon (apt install dbus; systemctl start dbus). To try the program without a modem: Modem &gt; Use the simulated modem.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_MM_NOT_RUNNING</source>
        <translation>ModemManager is not running, so no modem can be used. Install the modemmanager package if it is missing (apt install modemmanager) and start it (systemctl start ModemManager); the modem is found once it runs.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NM_NOT_RUNNING</source>
        <translation>NetworkManager is not running, so no modem can be used. Install the network-manager and modemmanager packages if they are missing, and start it (systemctl start NetworkManager); the modem is found once it runs.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_KEYRING_WAIT</source>
        <translation>Reading the saved passwords from the desktop keyring. Connecting waits until they are known.</translation>
    </message>
    <message>
        <source>IDS_FRAME_MM_WAITING</source>
        <translation>Waiting for ModemManager…</translation>
    </message>
    <message>
        <source>IDS_FRAME_NM_WAITING</source>
        <translation>Waiting for NetworkManager…</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_MM_WAITING</source>
        <translation>Waiting for ModemManager… It runs but has not answered yet; the modem appears as soon as it does.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NM_WAITING</source>
        <translation>Waiting for NetworkManager… It runs but has not answered yet; the modem appears as soon as it does.</translation>
    </message>
    <message>
        <source>IDS_FRAME_AUTO_WAITING</source>
        <translation>Looking for the modem service…</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_AUTO_WAITING</source>
        <translation>Looking for the modem service (NetworkManager or ModemManager)… The modem appears as soon as it answers.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NO_DAEMON</source>
        <translation>No modem service</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NO_DAEMON</source>
        <translation>Neither NetworkManager nor ModemManager is running, so no modem can be used. Install and start NetworkManager (apt install network-manager modemmanager); the modem is found once it runs. To try the program without a modem: Modem &gt; Use the simulated modem.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_CALL</source>
        <translation>A voice call is using the modem, so the data connection was not started. End the call and connect again.</translation>
    </message>
    <message>
        <source>IDS_FRAME_LINE_CONNECTED</source>
        <translation>Connected: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_LINE_CONNECTING</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>IDS_FRAME_LINE_DISCONNECTING</source>
        <translation>Disconnecting…</translation>
    </message>
    <message>
        <source>IDS_FRAME_LINE_DISCONNECTED</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>IDS_FRAME_DURATION</source>
        <translation>Duration %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_STALL</source>
        <translation>Connected, but no data is coming through (since %1)</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_STALL</source>
        <translation>no data</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_STALLS</source>
        <translation>%1 of the sessions plotted ended because no data came through.</translation>
    </message>
    <message>
        <source>IDS_FRAME_VOLUME</source>
        <translation>This connection: received %1, sent %2</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM</source>
        <translation>SIM: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_UNKNOWN</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_ABSENT</source>
        <translation>no SIM</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_PIN</source>
        <translation>PIN required</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_PUK</source>
        <translation>PUK required</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_INVALID</source>
        <translation>not usable</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_READY</source>
        <translation>ready</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE</source>
        <translation>Network: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE_NONE</source>
        <translation>no service</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE_LIMITED</source>
        <translation>limited service</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE_VALID</source>
        <translation>in service</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE_UNKNOWN</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_TITLE</source>
        <translation>Choose provider</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_LOADING</source>
        <translation>Reading the provider database…</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_UNUSABLE</source>
        <translation>The provider database cannot be used (%1). Enter the access point by hand.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_FROM_SIM</source>
        <translation>Chosen from your SIM card. Check it and press OK.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_CHOOSE</source>
        <translation>Choose your country and provider.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_COUNTRY</source>
        <translation>Country:</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_NAME</source>
        <translation>Provider:</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_APN</source>
        <translation>Access point:</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_PROVIDER</source>
        <translation>Choose provider…</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_ROW_DEFAULT</source>
        <translation>%1 (default)</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_DELETE_ASK</source>
        <translation>Delete the profile "%1"?</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_HISTORY</source>
        <translation>Connection &amp;history…</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_CHART</source>
        <translation>Volume per session</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_NO_PLOT</source>
        <translation>The plot cannot be shown: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_SETTING_PAGES</source>
        <translation>Settings pages</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_TITLE</source>
        <translation>Connection history</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_SUCCESSFUL</source>
        <translation>Successful connections:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_FAILED</source>
        <translation>Failed connections:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_DURATION</source>
        <translation>Total time connected:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_VOLUME</source>
        <translation>Volume:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_SINCE</source>
        <translation>Recorded since:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_MB</source>
        <translation>%1 MB received, %2 MB sent</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_PROBLEM</source>
        <translation>The statistics file cannot be used: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_SESSIONS_PROBLEM</source>
        <translation>The session log cannot be read: %1.</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_SKIPPED</source>
        <translation>%1 lines of the session log are not sessions and were skipped.</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_DOWN</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_UP</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_PLOT</source>
        <translation>Volume of the recent sessions</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_NO_SESSIONS</source>
        <translation>No session recorded yet</translation>
    </message>
    <message>
        <source>IDS_FRAME_PAGE_ALLOWANCE</source>
        <translation>Data allowance</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_ENABLE</source>
        <translation>Watch a data allowance</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_AMOUNT</source>
        <translation>Allowance per period</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_PERIOD</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_MONTHLY</source>
        <translation>Monthly, starting on day</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_EVERY</source>
        <translation>Every N days:</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_FROM</source>
        <translation>from</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_WARN</source>
        <translation>Warn when used</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_DISCONNECT</source>
        <translation>Disconnect when the allowance is used up</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_USED</source>
        <translation>Data allowance: %1 of %2 used, %3</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_USED_UP</source>
        <translation>Data allowance used up: %1 of %2, %3</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_DAYS_LEFT</source>
        <translation>%1 days left</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_DAY_LEFT</source>
        <translation>1 day left</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_ROAMING</source>
        <translation>(%1 of it while roaming)</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_PERIOD_DATES</source>
        <translation>This period: %1 to %2</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_WARN_TITLE</source>
        <translation>Data allowance almost used</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_WARN_TEXT</source>
        <translation>%1 % of your data allowance is used: %2 of %3.</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_LIMIT_TITLE</source>
        <translation>Data allowance used up</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_LIMIT_TEXT</source>
        <translation>Your data allowance of %1 for this period is used up.</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_LIMIT_DISCONNECTED</source>
        <translation>Your data allowance of %1 for this period is used up. The connection was ended.</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_ASK</source>
        <translation>Your data allowance of %1 for this period is used up (%2 used). Connect anyway?</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_ALLOWANCE</source>
        <translation>Data allowance</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_ALLOWANCE_SHARE</source>
        <translation>Data allowance: %1 % used</translation>
    </message>
    <message>
        <source>IDS_FRAME_OPERATOR</source>
        <translation>Operator: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_QUIT_CONNECTED</source>
        <translation>You are connected. Disconnect and quit?</translation>
    </message>
    <message>
        <source>IDS_FRAME_QUIT_DISCONNECT</source>
        <translation>&amp;Disconnect and quit</translation>
    </message>
    <message>
        <source>IDS_FRAME_QUIT_STAY</source>
        <translation>&amp;Stay connected</translation>
    </message>
    <message>
        <source>IDS_FRAME_QUIT_DONT_ASK</source>
        <translation>Don't ask again</translation>
    </message>
    <message>
        <source>IDS_FRAME_OPERATOR_SIMULATED</source>
        <translation>Operator: %1 (simulated modem)</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIMULATED_NOTICE</source>
        <translation>Simulated modem: nothing is dialled and no real connection is made. Modem &gt; Use the simulated modem switches back to the real modem.</translation>
    </message>
    <message>
        <source>IDS_FRAME_TITLE_SIMULATED</source>
        <translation>%1 — Simulated modem</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_USE_SIMULATED</source>
        <translation>Use the &amp;simulated modem</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIMULATED_NEXT_START</source>
        <translation>The simulated modem is used from the next start of Mobile Broadband. Quit and start it again to try it.</translation>
    </message>
    <message>
        <source>IDS_FRAME_REAL_NEXT_START</source>
        <translation>The real modem is used from the next start of Mobile Broadband. Quit and start it again to use it.</translation>
    </message>
    <message>
        <source>IDS_FRAME_TECHNOLOGY</source>
        <translation>Technology: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_PIN</source>
        <translation>Enter SIM PIN...</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_TITLE</source>
        <translation>SIM PIN</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_TEXT</source>
        <translation>The SIM card is locked. Enter its PIN (4 to 8 digits) to use the modem.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_LABEL</source>
        <translation>PIN:</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_UNLOCK</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_CANCEL</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_CLOSE</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_ATTEMPTS</source>
        <translation>Attempts left: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_CHECKING</source>
        <translation>Checking the PIN...</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_TOO_LONG</source>
        <translation>A PIN has at most %1 digits; this one has %2, so it is not sent.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_WRONG</source>
        <translation>Wrong PIN. %1 attempts left before the SIM card is blocked.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_WRONG_UNKNOWN</source>
        <translation>Wrong PIN.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_FAILED</source>
        <translation>The PIN could not be checked: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_PUK_TEXT</source>
        <translation>The SIM card is blocked because a wrong PIN was entered too many times. Only its PUK (PIN Unblocking Key), an 8-digit code that your mobile operator gives you, can unblock it: look on the card the SIM came on, or ask the operator. Enter the PUK in a phone or with the operator's help; this program does not try it, because too many wrong PUKs make the SIM card unusable for good.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_WRONG_LAST</source>
        <translation>Wrong PIN. One attempt is left: one more wrong PIN blocks the SIM card.</translation>
    </message>
</context>
</TS>
