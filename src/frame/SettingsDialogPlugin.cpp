#include "SettingsDialogPlugin.h"

#include <QTimer>

#include "FrameOutput.h"

SettingsDialogPlugin::SettingsDialogPlugin(Opener opener, QObject* parent)
    : QObject(parent)
    , m_opener(std::move(opener))
{
}

void SettingsDialogPlugin::ShowSettingPage(const QString& page)
{
    FrameOutput::line(QStringLiteral("settings-page requested %1").arg(page));
    if (!m_opener)
        return;
    // Opened on the next pass of the event loop: the caller is usually a button of a
    // dialog that the settings dialog is about to cover.
    Opener opener = m_opener;
    QTimer::singleShot(0, this, [opener, page]() { opener(page); });
}

int SettingsDialogPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "settings dialog: notify" << code << wParam << lParam;
    return 0;
}
