#ifndef DIALUPSETTINGUISERVICE_H
#define DIALUPSETTINGUISERVICE_H

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "PluginInterfaces.h"

class CAutoConnectWidget;
class QWidget;

// The settings page service the host's settings dialog drives (type number 4098).
// qt_metacast answers "ISettingUIPlugin" and its interface identifier. GUI thread only.
class DialupSettingUIService : public QObject, public ISettingUIPlugin {
    Q_OBJECT
    Q_INTERFACES(ISettingUIPlugin)
public:
    // The singleton, created on first call; null for good once Close() has run.
    static DialupSettingUIService* instance();
    // Deletes the page (CAutoConnectWidget::OnDestroy), then the service; a later instance()
    // builds a new one.
    static void Destroy();
    // The plug-in's teardown: Destroy(), and refuse to create another for the rest of the process.
    static void Close();

    // Saves the page's values, then detaches it. True.
    bool OnClickSettingOkButton() override;
    // Returns the page to the last saved values, then detaches it. True.
    bool OnClickSettingCancelButton() override;
    // Builds the page on first use, then shows it in parent at area. True.
    bool ShowSettingDialog(QWidget* parent, QRect& area) override;
    // tr("IDS_SETTING_NAME").
    QString GetModuleName() override;
    // Detaches the page from its parent; false when it was never shown.
    bool HideSetting() override;
    // Always true.
    bool IsActiveSetting() override;

    // Re-translates the page when it exists (host language change).
    void SetLanguage();

    static DialupSettingUIService* m_pDialupSettingUIService;
    static bool m_bClosed;
    // The page once shown; null again when the host deleted it with its dialog.
    QPointer<CAutoConnectWidget> m_pSettingWidget;

private:
    DialupSettingUIService();
    ~DialupSettingUIService() override;
};

#endif // DIALUPSETTINGUISERVICE_H
