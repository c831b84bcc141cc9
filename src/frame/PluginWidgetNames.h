#ifndef PLUGINWIDGETNAMES_H
#define PLUGINWIDGETNAMES_H

// Object names of the dial-up plug-in's widgets that the frame finds, clicks and reads.
// They are the plug-in's published names: a rename there must be made here too.
namespace PluginWidgetNames {

constexpr char kPrefix[] = "DialupUIPlugin_";
constexpr char kConnect[] = "DialupUIPlugin_ButtonConnect";
constexpr char kConnect3G[] = "DialupUIPlugin_Button3GConnect";
constexpr char kSettingsButton[] = "DialupUIPlugin_buttonProfile";
constexpr char kMsgDialog[] = "DialupUIPlugin_dialogDialupMsg";
constexpr char kMsgText[] = "DialupUIPlugin_labelMsgDlgText";
constexpr char kMsgRedial[] = "DialupUIPlugin_buttonMsgDlgRedial";
constexpr char kMsgCancel[] = "DialupUIPlugin_buttonMsgDlgCancel";
constexpr char kAuthUser[] = "DialupUIPlugin_editAuthUsrNameTxt";
constexpr char kAuthPassword[] = "DialupUIPlugin_editAuthPwdTxt";
constexpr char kAuthRemember[] = "DialupUIPlugin_checkBoxAuthRemPwd";
constexpr char kAuthOk[] = "DialupUIPlugin_buttonAuthOK";
constexpr char kAuthCancel[] = "DialupUIPlugin_buttonAuthCancel";
constexpr char kRadioAutomatic[] = "DialupUIPlugin_RadioAutomatic";
constexpr char kRadioManual[] = "DialupUIPlugin_RadioManual";

} // namespace PluginWidgetNames

#endif // PLUGINWIDGETNAMES_H
