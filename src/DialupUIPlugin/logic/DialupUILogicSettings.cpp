// DialupUILogic: profiles of the connection-settings plug-in, device questions, the policies
// read from the host's settings, the home page and the configuration file.

// The class logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUILogic.cpp"

#include "DialupUILogic.h"

#include <cstring>

#include "CommonUtils.h"
#include "DialupConfigParse.h"
#include "DialupLog.h"
#include "DialupResult.h"
#include "SiblingInterfaces.h"

namespace {

// Logged both when an input is missing and when the settings plug-in cannot be found, as
// NetConnectSettingFor has a single text for the two causes.
const char kInputMissing[] = "One of the input details was NULL :Operation not performed";

// Copies text into a zeroed record area, leaving room for the terminating zero.
template <size_t N> void copyToArea(UTPS_WCHAR (&area)[N], const QString& text)
{
    // Counted in UTF-16 units. Longer text is cut to N - 1 of them, so an area of 16 takes at most
    // 15.
    const int count = qMin(text.size(), int(N) - 1);
    // The terminator is not written here, it is what the caller's zeroing left behind. Over an
    // area still holding "internet", copying "abc" would give "abcernet". The byte count presumes
    // that UTPS_WCHAR is as wide as a UTF-16 unit.
    std::memcpy(area, text.utf16(), size_t(count) * sizeof(UTPS_WCHAR));
}

// One question with an out value to the settings plug-in (null: already warned about);
// a refusal is warned about in the caller's name.
template <typename T>
bool askSettings(INetConnectSetting* settings, int (INetConnectSetting::*query)(T*), T* out,
    const char* function, const char* refused)
{
    if (nullptr == settings) {
        return false;
    }
    // The query is a pointer to member, so one helper serves both the profile list and the default
    // profile. A null out does not get this far: the callers pass its check as haveInputs, which
    // makes settings null.
    if (0 != (settings->*query)(out)) {
        DWARN_FOR(lcLogic, function) << refused;
        return false;
    }
    return true;
}

} // namespace

INetConnectSetting* DialupUILogic::NetConnectSettingFor(
    bool haveInputs, const char* function, const char* missing)
{
    // With an input missing the plug-in is not even looked up, so a null answer covers both cases
    // and the caller needs a single test.
    INetConnectSetting* settings = haveInputs ? GetNetConnectSetting() : nullptr;
    if (nullptr == settings) {
        DWARN_FOR(lcLogic, function) << missing;
    }
    return settings;
}

INetConnectSetting* DialupUILogic::ReadProfile(
    const QString& profile, bool haveOutputs, const ProfileReadLog& log, DialupProfile* record, int* result)
{
    // An empty profile name counts as a missing input, so the plug-in is never asked for a
    // nameless profile here.
    INetConnectSetting* settings
        = NetConnectSettingFor(haveOutputs && !profile.isEmpty(), log.function, log.missing);
    // The code starts as 13 or 0 and becomes 23 below if the plug-in was found but refuses the
    // profile. Thus a null plug-in always goes with a non-zero code.
    int rc = nullptr == settings ? int(DialupResult::kMissingInput) : 0;
    if (nullptr != settings && 0 != settings->GetProfile(profile, record)) {
        DWARN_FOR(lcLogic, log.function) << log.unreadable;
        // Dropping the pointer makes null the one sign of failure: callers that go on to
        // SaveProfile or GetUserPrompt need not look at the code, and must not use the record
        // after a null.
        settings = nullptr;
        rc = DialupResult::kRefused;
    }
    if (nullptr != result) {
        *result = rc;
    }
    return settings;
}

DialupConfigParse* DialupUILogic::ConfigParserFor(bool haveOutputs, const char* function)
{
    if (!haveOutputs) {
        DWARN_FOR(lcLogic, function) << "bad param";
        return nullptr;
    }
    DialupConfigParse* parser = DialupConfigParse::GetInstance();
    if (nullptr == parser) {
        DWARN_FOR(lcLogic, function) << "failed to get DialupConfigParse instance";
    }
    return parser;
}

bool DialupUILogic::GetDialupProfiles(QList<QString>* profiles)
{
    // __func__ is expanded here and handed down, so the warnings carry this method's name; inside
    // the helpers it would name the helper.
    return askSettings(
        NetConnectSettingFor(nullptr != profiles, __func__, "No Memory allocated for Function Param"),
        &INetConnectSetting::GetProfileList, profiles, __func__,
        "Failed to get the profiles from NetConnectSettingPlugin");
}

bool DialupUILogic::GetDefaultProfile(QString* profile)
{
    return askSettings(
        NetConnectSettingFor(nullptr != profile, __func__, "Memory not allocate for the Input Param"),
        &INetConnectSetting::GetDefaultProfile, profile, __func__,
        "Failed to Get the default profile from NetConnectSettingPlugin");
}

int DialupUILogic::SetDefaultProfile(QString profile)
{
    // The profile is passed by value and cannot be missing, hence the constant true; an empty name
    // is left for the plug-in to judge.
    INetConnectSetting* settings = NetConnectSettingFor(true, __func__, "failed to get NetConnectSetting");
    if (nullptr == settings) {
        return 0;
    }
    return settings->SetDefaultProfile(profile);
}

int DialupUILogic::SaveDialUpProfile(DialupProfile profile)
{
    INetConnectSetting* settings = NetConnectSettingFor(true, __func__, "failed to get NetConnectSetting");
    if (nullptr == settings) {
        return DialupResult::kRefused;
    }
    return settings->SaveProfile(profile);
}

void DialupUILogic::GetAPN(QString profile, QString& apn)
{
    INetConnectSetting* settings = GetNetConnectSetting();
    if (nullptr == settings) {
        return;
    }
    DialupProfile record;
    // A failed read leaves apn as the caller set it, without a warning. The caller must therefore
    // give it a starting value, as GetHomePageUrl does with a fresh string.
    if (0 == settings->GetProfile(profile, &record)) {
        apn = record.strAPN;
    }
}

int DialupUILogic::GetProfileToConnect(QString profile, _UTPS_ST_DIALUPPROFILE* record)
{
    DialupProfile source;
    int rc = 0;
    // The returned plug-in is ignored because rc says more: it tells a missing input (13) from an
    // unreadable profile (23), and the caller gets that code unchanged.
    ReadProfile(profile, nullptr != record,
        { __func__, "One of the Function Input Param in NULL", "failed to get the profile properties" },
        &source, &rc);
    // Must come before the copies: record may be null when rc is 13, and source holds no profile
    // for any non-zero code.
    if (0 != rc) {
        return rc;
    }
    // These copies rely on the caller having zeroed the record, since copyToArea adds no
    // terminator. Text too long for its area is shortened without a warning.
    copyToArea(record->szProfileName, source.strProfileName);
    copyToArea(record->szDialNumber, source.strDialNumber);
    copyToArea(record->szConnectionName, source.strConnectionName);
    copyToArea(record->szUserName, source.strUserName);
    copyToArea(record->szPassword, source.strPassword);
    copyToArea(record->szAuthProtocol, source.strAuthProtocol);
    copyToArea(record->szAPN, source.strAPN);
    copyToArea(record->szIPAddress, source.strIPAddress);
    copyToArea(record->szPrimaryDNS, source.strPrimaryDNS);
    copyToArea(record->szSecondaryDNS, source.strSecondaryDNS);
    copyToArea(record->szPrimaryWINS, source.strPrimaryWINS);
    copyToArea(record->szSecondaryWINS, source.strSecondaryWINS);
    // The profile keeps its switches as text and the SDK record wants numbers: "True" gives 1,
    // "false" gives 0.
    record->bStaticIP = StringToBool(source.strStaticIP) ? 1 : 0;
    record->bStaticDNS = StringToBool(source.strStaticDNS) ? 1 : 0;
    record->bStaticWINS = StringToBool(source.strStaticWINS) ? 1 : 0;
    return 0;
}

bool DialupUILogic::IsDeviceAvailable()
{
    IDeviceMgr* device = GetDeviceMgrUIPlugin();
    if (nullptr == device) {
        DWARN(lcLogic) << "failed to get DeviceUI instance";
        return false;
    }
    if (device->IsDeviceAvailable()) {
        DLOG(lcLogic) << "Device is OK";
        return true;
    }
    DLOG(lcLogic) << "Device is not available";
    return false;
}

bool DialupUILogic::IsValidSim()
{
    // Asked first, so that the SDK's SIM and PIN queries are made only when a device is there.
    if (!IsDeviceAvailable()) {
        return false;
    }
    // Starts at a value the range check below refuses, so a call that succeeds without storing a
    // status does not pass as a usable SIM. Both 0 and 255 are refused.
    int simStatus = 0;
    if (0 != UTPS_DevSrv_GetSimStatus(&simStatus)) {
        DWARN(lcLogic) << "UTPS_DevSrv_GetSimStatus failed";
        return false;
    }
    if (simStatus < 1 || simStatus > 254) {
        DLOG(lcLogic) << "SIM status " << simStatus << " is not usable";
        return false;
    }
    int pinStatus = 0;
    // The call takes these three bytes by address, but what they hold afterwards is not looked at;
    // pinStatus alone decides.
    unsigned char b1 = '0';
    unsigned char b2 = '0';
    unsigned char b3 = '1';
    if (0 != UTPS_DevSrv_GetPinStatus(0, &pinStatus, &b1, &b2, &b3)) {
        DWARN(lcLogic) << "UTPS_DevSrv_GetPinStatus failed";
        return false;
    }
    return 8 == pinStatus;
}

bool DialupUILogic::IsRFSwitchEnabled()
{
    _UTPS_ST_RFSWITCH rfSwitch;
    // Preset to 0 so that a word the SDK leaves unwritten cannot count as 1.
    rfSwitch.iHardwareSwitch = 0;
    rfSwitch.iSoftwareSwitch = 0;
    if (0 != UTPS_DevSrv_GetRFSwitch(&rfSwitch)) {
        DWARN(lcLogic) << "UTPS_DevSrv_GetRFSwitch failed";
        return true;
    }
    // Both words must be 1 for a false answer: 1 and 0 still give true, as does the failed query
    // above.
    return !(1 == rfSwitch.iHardwareSwitch && 1 == rfSwitch.iSoftwareSwitch);
}

QString DialupUILogic::GetIMSINumber()
{
    char buffer[UTPS_IMSI_BUFFER_SIZE];
    std::memset(buffer, 0, sizeof(buffer));
    if (0 != UTPS_DevSrv_GetImsiInfo(buffer)) {
        DWARN(lcLogic) << "UTPS_DevSrv_GetImsiInfo failed";
        return QString();
    }
    // fromLatin1 reads up to the first zero byte. This one stops it inside the buffer even if the
    // SDK filled the whole of it.
    buffer[sizeof(buffer) - 1] = '\0';
    return QString::fromLatin1(buffer);
}

int DialupUILogic::GetSignalStrength()
{
    IStatusBarUI* statusBar = GetStatusBarUIPlugin();
    if (nullptr == statusBar) {
        DWARN(lcLogic) << "failed to get StatusBar instance";
        return -1;
    }
    return statusBar->GetSignalLevel();
}

bool DialupUILogic::StringToBool(QString text)
{
    // A substring test, so text around the word does not matter: " TRUE " counts as true. The
    // password and prompt checks further down compare the whole text instead.
    return text.contains(QLatin1String("true"), Qt::CaseInsensitive);
}

// ---- policies

bool DialupUILogic::PolicyEnabled(const QString& group, const char* autoModeLog, const char* function)
{
    // Any mode but 0 switches the policy off, before its settings are read. GetWiFiConnectMode
    // gives 0 without the Wi-Fi plug-in, so a missing plug-in does not block redialling.
    if (0 != GetWiFiConnectMode()) {
        DLOG_FOR(lcLogic, function) << autoModeLog;
        return false;
    }
    // These settings are numeric text: "1" enables, "true" does not.
    if (!CommonUtils::GetSettings(group, QStringLiteral("enable")).contains(QLatin1Char('1'))) {
        DLOG_FOR(lcLogic, function) << group << " is not enabled";
        return false;
    }
    IStatusBarUI* statusBar = GetStatusBarUIPlugin();
    // Without the status bar roaming cannot be determined, so the answer is no rather than a dial
    // that might be made while roaming.
    if (nullptr == statusBar) {
        DWARN_FOR(lcLogic, function) << "failed to get StatusBar instance";
        return false;
    }
    if (!statusBar->IsRoaming()) {
        DLOG_FOR(lcLogic, function) << "is not Roaming";
        return true;
    }
    // Read only while roaming. With enable "1" and roamenable "0" the policy holds at home and
    // fails abroad.
    if (CommonUtils::GetSettings(group, QStringLiteral("roamenable")).contains(QLatin1Char('1'))) {
        DLOG_FOR(lcLogic, function) << "is Roaming and roamenable is true";
        return true;
    }
    DLOG_FOR(lcLogic, function) << "is Roaming and roamenable is false";
    return false;
}

bool DialupUILogic::IsAutoRedialEnabled()
{
    return PolicyEnabled(QStringLiteral("REDIAL"), "Wifi mode is AutoMode, so disable auto-redial", __func__);
}

bool DialupUILogic::IsDialupOnStartEnabled()
{
    return PolicyEnabled(
        QStringLiteral("AUTODIALONSTART"), "Wifi mode is AutoMode, so disable dialup-on-start", __func__);
}

bool DialupUILogic::IfShowRoamDlg()
{
    IDeviceMgr* device = GetDeviceMgrUIPlugin();
    IStatusBarUI* statusBar = GetStatusBarUIPlugin();
    // This asks the device plug-in's own IsValidSim, not the method of the same name in this
    // class. Both answers are collected before anything is logged, so the log shows each reason
    // for a refusal, not just the first.
    const bool validSim = nullptr != device && device->IsValidSim();
    const bool askBefore = nullptr != statusBar && statusBar->IsShowBeforeConnectingEnabled();
    if (nullptr == device) {
        DWARN(lcLogic) << "failed to get DeviceUI instance";
    }
    if (nullptr == statusBar) {
        DWARN(lcLogic) << "failed to get StatusBar instance";
    }
    if (!validSim) {
        DLOG(lcLogic) << "IsValidSim is false";
    }
    if (!askBefore) {
        DLOG(lcLogic) << "IsShowBeforeConnectingEnabled is false";
    }
    if (validSim && askBefore) {
        DLOG(lcLogic) << "Need show roam dialog";
        return true;
    }
    return false;
}

bool DialupUILogic::CheckAuthenticationEnabled(QString profile)
{
    DialupProfile record;
    // The profile is read before the host's prompt settings are considered, so an unreadable
    // profile answers false even where those settings would have demanded the prompt.
    INetConnectSetting* settings = ReadProfile(profile, true,
        { __func__, "Input param string was NULL :Operation not performed",
            "Failed to get the profile properties from NetConnectSetting" },
        &record);
    if (nullptr == settings) {
        return false;
    }
    const UserPrompt prompt = settings->GetUserPrompt();
    QString decision;
    // Enable "false" switches the prompt off for every profile; enable "true" with default "false"
    // forces it on; any other pair leaves the choice to the profile. These comparisons are
    // case-sensitive, so "True" falls through to the profile, whose own text is then compared in
    // any case.
    if (prompt.strPromptEnable == QLatin1String("false")) {
        decision = QStringLiteral("false");
    } else if (prompt.strPromptEnable == QLatin1String("true")
        && prompt.strPromptDefault == QLatin1String("false")) {
        decision = QStringLiteral("true");
    } else {
        decision = record.strAuthPrompt;
    }
    if (0 == decision.compare(QLatin1String("true"), Qt::CaseInsensitive)) {
        DLOG(lcLogic) << "Authentication should be enabled";
        return true;
    }
    DLOG(lcLogic) << "Authentication should be disabled";
    return false;
}

bool DialupUILogic::RememberPasswordEnabled(QString profile, QString* userName, QString* password)
{
    DialupProfile record;
    INetConnectSetting* settings = ReadProfile(profile, nullptr != userName && nullptr != password,
        { __func__, kInputMissing, "cannot get profile Details from NetConnectSetting" }, &record);
    if (nullptr == settings) {
        return false;
    }
    // Tested before the outputs are written, so on a false return the caller's strings keep their
    // content.
    if (0 != record.strRememberPassword.compare(QLatin1String("true"), Qt::CaseInsensitive)) {
        return false;
    }
    *userName = record.strUserName;
    *password = record.strPassword;
    return true;
}

bool DialupUILogic::SaveRememberPassword(QString profile, bool remember)
{
    DialupProfile record;
    INetConnectSetting* settings = ReadProfile(profile, true,
        { __func__, kInputMissing, "Failed to get the Dialup Profile from NetConnectSetting" }, &record);
    if (nullptr == settings) {
        return false;
    }
    // The record just read is changed in one field and saved whole, so the other fields go back as
    // they were read. Saving a fresh record would blank them.
    record.strRememberPassword = remember ? QStringLiteral("true") : QStringLiteral("false");
    if (0 != settings->SaveProfile(record)) {
        DWARN(lcLogic) << "Could not save Remember password option";
        return false;
    }
    DLOG(lcLogic) << "Remember password option has been saved";
    return true;
}

bool DialupUILogic::AuthenticateDialup(QString profile, QString userName, QString password)
{
    DialupProfile record;
    INetConnectSetting* settings = ReadProfile(profile, true,
        { __func__, kInputMissing, "Unable to get the Dialup Profile Property from NetConnectSetting" },
        &record);
    if (nullptr == settings) {
        return false;
    }
    // The remember flag is left as read: RememberPasswordEnabled hands these credentials back only
    // if SaveRememberPassword, or the profile itself, has set it to "true".
    record.strUserName = userName;
    record.strPassword = password;
    if (0 != settings->SaveProfile(record)) {
        DWARN(lcLogic) << "Could not save user name and  password ";
        return false;
    }
    DLOG(lcLogic) << "User name and pwd saved";
    return true;
}

bool DialupUILogic::GetHomePageUrl(QString profile, QString* url, int* waitTime)
{
    DialupConfigParse* parser = ConfigParserFor(nullptr != url && nullptr != waitTime, __func__);
    if (nullptr == parser) {
        return false;
    }
    // A local copy, so the parser's shared fields stay untouched.
    ConnectHomePageConfig config;
    config.strTimeWait = parser->m_strHomePageTimeWait;
    config.strShowHomePage = parser->m_strHomePageSetting;
    config.strDefault = parser->m_strHomePageDefault;
    config.strIMSIEnable = parser->m_strIMSIHomePageEnable;
    config.strAPNEnable = parser->m_strAPNHomePageEnable;
    config.hashIMSIHomePage = parser->m_hashIMSIHomePage;
    config.hashAPNHomePage = parser->m_hashAPNHomePage;

    // The host setting takes the place of the parser's value copied above. The test is exact: "1"
    // or "True" does not open a page.
    config.strShowHomePage
        = CommonUtils::GetSettings(QStringLiteral("ShowHomePage"), QStringLiteral("enable"));
    if (config.strShowHomePage != QLatin1String("true")) {
        DLOG(lcLogic) << "home page is not enabled";
        return false;
    }

    QString page;
    // Kept apart from page because a match may hold an empty page. Such a match still counts, so
    // the default is not used and the method ends with false.
    bool found = false;
    if (config.strAPNEnable == QLatin1String("true")) {
        QString apn;
        GetAPN(profile, apn);
        const auto hit = config.hashAPNHomePage.constFind(apn);
        if (hit != config.hashAPNHomePage.constEnd()) {
            page = hit.value();
            found = true;
        }
    }
    // Tried only if the APN gave no match, whether its table is disabled or has no entry; the APN
    // page thus wins over the IMSI page.
    if (!found && config.strIMSIEnable == QLatin1String("true")) {
        const QString imsi = GetIMSINumber();
        if (!imsi.isEmpty()) {
            // Below any key length, so the first key that matches is taken whatever its size.
            int longest = -1;
            for (auto it = config.hashIMSIHomePage.constBegin(); it != config.hashIMSIHomePage.constEnd();
                 ++it) {
                // The hash has no fixed order, so the longest fragment is picked by comparing
                // lengths: with "460" and "46000" both in the IMSI, "46000" wins whichever comes
                // first. The fragment may sit anywhere in the number, not just at its start.
                if (it.key().size() > longest && imsi.contains(it.key())) {
                    longest = it.key().size();
                    page = it.value();
                    found = true;
                }
            }
        }
    }
    if (!found) {
        page = config.strDefault;
    }
    if (page.isEmpty()) {
        DLOG(lcLogic) << "no home page configured";
        return false;
    }
    // Four letters cover "http" and "https" alike; a bare host name gets the scheme put in front.
    if (page.left(4) != QLatin1String("http")) {
        page.prepend(QLatin1String("http://"));
    }
    bool ok = false;
    // Text that is not wholly a number counts as no wait: "5" gives 5, "5s" gives 0.
    const int wait = config.strTimeWait.toInt(&ok, 10);
    *url = page;
    *waitTime = ok ? wait : 0;
    DLOG(lcLogic) << "get URL successfully and should open URL";
    return true;
}

bool DialupUILogic::GetDialupConfigData(DialupUIConfig* config)
{
    DialupConfigParse* parser = ConfigParserFor(nullptr != config, __func__);
    if (nullptr == parser) {
        return false;
    }
    char buffer[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE];
    std::memset(buffer, 0, sizeof(buffer));
    if (0 != UTPS_DevSrv_GetCustomizeName(buffer)) {
        DWARN(lcLogic) << "failed to get device from SDK ";
        // A failed name query does not end the lookup. The buffer is cleared again in case the
        // call left part of a name, and the parser is asked with an empty name.
        std::memset(buffer, 0, sizeof(buffer));
    }
    buffer[sizeof(buffer) - 1] = '\0';
    // Named variables because the parser takes its arguments by pointer.
    QString group = QStringLiteral("common");
    QString item = QStringLiteral("BandSetting");
    QString customizeName = QString::fromLatin1(buffer);
    QList<DialupUIConfig> list;
    // A failure here leaves the caller's record unchanged. An empty list is no failure: the caller
    // then gets a default record and true, so true alone does not prove that an entry was found.
    // Of several entries the first is used.
    if (0 != parser->GetSettingsFromXML(&group, &item, &customizeName, &list)) {
        DWARN(lcLogic) << "cannot read from XML file ";
        return false;
    }
    *config = list.isEmpty() ? DialupUIConfig() : list.first();
    return true;
}
