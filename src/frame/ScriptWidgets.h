#ifndef SCRIPTWIDGETS_H
#define SCRIPTWIDGETS_H

#include <QAbstractButton>
#include <QString>

#include "PluginWidgetNames.h"
#include "UiWatcher.h"

// What the script runner's command files share: the widgets a script names, and how long
// an expectation may wait.
namespace ScriptWidgets {

constexpr int kExpectMs = 3000;
constexpr int kWaitStateMs = 10000;

inline QString buttonName(const QString& alias)
{
    using namespace PluginWidgetNames;
    if (alias == "redial")
        return QLatin1String(kMsgRedial);
    if (alias == "cancel")
        return QLatin1String(kMsgCancel);
    if (alias == "settings-button")
        return QLatin1String(kSettingsButton);
    if (alias == "auth-ok")
        return QLatin1String(kAuthOk);
    if (alias == "auth-cancel")
        return QLatin1String(kAuthCancel);
    if (alias == "mms")
        return QStringLiteral("Frame_buttonMmsConnect");
    return alias;
}

// The 3G connect button of whichever panel is shown.
inline QAbstractButton* connectButton()
{
    for (const char* name : { PluginWidgetNames::kConnect, PluginWidgetNames::kConnect3G }) {
        if (auto* button = qobject_cast<QAbstractButton*>(UiWatcher::findWidget(name, true)))
            return button;
    }
    return nullptr;
}

inline QAbstractButton* findButton(const QString& alias)
{
    if (alias == "connect")
        return connectButton();
    return qobject_cast<QAbstractButton*>(UiWatcher::findWidget(buttonName(alias), true));
}

} // namespace ScriptWidgets

#endif // SCRIPTWIDGETS_H
