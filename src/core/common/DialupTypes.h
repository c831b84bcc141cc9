#ifndef DIALUPTYPES_H
#define DIALUPTYPES_H

#include <QList>
#include <QMetaType>
#include <QString>

// A dial-up profile as the connection-settings plug-in stores it. The twenty fields are
// exchanged whole, so their order is fixed.
struct DialupProfile {
    QString strProfileName; // 0
    QString strDialNumber; // 1
    QString strIndex; // 2, not used by the dial-up plug-in
    QString strConnectionName; // 3
    QString strUserName; // 4
    QString strPassword; // 5, never logged
    QString strAuthProtocol; // 6
    QString strStaticIP; // 7, flag: contains "true"
    QString strAPN; // 8
    QString strStaticDNS; // 9, flag
    QString strStaticWINS; // 10, flag
    QString strIPAddress; // 11
    QString strPrimaryDNS; // 12
    QString strSecondaryDNS; // 13
    QString strPrimaryWINS; // 14
    QString strSecondaryWINS; // 15
    QString strAuthPrompt; // 16, "true": ask for user name and password
    QString strRememberPassword; // 17, "true" or "false"
    QString strReadOnly; // 18, not used by the dial-up plug-in
    QString strReserved; // 19, not used by the dial-up plug-in
};

// Product-wide authentication prompt switches of the connection-settings plug-in.
struct UserPrompt {
    QString strPromptEnable; // "false": never ask; "true" (with strPromptDefault "false"): always ask
    QString strPromptDefault; // see above; otherwise the profile's own prompt field decides
    QString strPromptTitle; // not used by the dial-up plug-in
    QString strPromptText; // not used by the dial-up plug-in
};

// Why a connect was given up; sent to the Wi-Fi plug-in as the wParam of NTF_DIALUP_ALREAD.
enum DIALUP_ALREAD : int {
    DIALUP_ALREAD_AUTH_CANCELLED = 0, // the user cancelled the authentication dialog
    DIALUP_ALREAD_NO_AUTO_PROFILE = 1, // no usable 3G profile for the Wi-Fi plug-in's automatic mode
    DIALUP_ALREAD_ROAM_DECLINED = 2, // the user declined to connect while roaming
    DIALUP_ALREAD_MODEM_BUSY = 3, // the call plug-in did not release the modem
    DIALUP_ALREAD_NO_PROFILE = 4, // no profile exists in automatic mode
    DIALUP_ALREAD_ALLOWANCE_DECLINED = 5 // the user declined to connect past the data allowance
};

// Connect mode of the Wi-Fi plug-in.
enum WLAN_MODE : int { WLAN_MODE_MANUAL = 0, WLAN_MODE_AUTO = 1 };

// One remembered network the Wi-Fi plug-in can connect to.
struct CanConnectionNetwork {
    QString strNetworkName;
    int iSignalLevel = 0;
};

Q_DECLARE_METATYPE(DialupProfile)
Q_DECLARE_METATYPE(UserPrompt)
Q_DECLARE_METATYPE(CanConnectionNetwork)

#endif // DIALUPTYPES_H
