#ifndef DIALUPUIPLUGIN_H
#define DIALUPUIPLUGIN_H

#include <QObject>

#include "PluginInterfaces.h"

// The object the host loads. Holds no state: every operation forwards to the controller
// singleton (CDialupUIService) or, for the settings page, to DialupSettingUIService.
// GUI thread only.
class CDialupUIPlugin : public QObject, public INotify, public IUIPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IUIPlugin_iid)
    Q_INTERFACES(INotify IUIPlugin : IBasePlugin)
public:
    CDialupUIPlugin();
    ~CDialupUIPlugin() override;

    // IUIPlugin
    int ShowWindow(QWidget* parent, QRect& rect) override;
    int DoModal() override;
    int Hide() override;
    int FitSize(QRect& rect) override;
    bool IsReady() override;
    bool ChangeLang(const QString& lang) override;
    // IBasePlugin
    bool Init() override;
    int GetPluginType() override;
    QString GetCLSID() override;
    int GetVersion() override;
    QString GetPluginName() override;
    bool IsAllowRelease() override;
    // 4098: the settings page service when a settings section is visible; 16401: the
    // dial-up service (IDialupUIService). Anything else: false, *out untouched.
    bool QueryInterface(int id, QObject** out) override;
    // IDestroyEvent
    void UnSDKRegisterEvent() override;
    // IBaseInterface
    void Release() override;
    int GetLastError() override;
    void OnDestroy() override;
    // INotify: forwarded to the controller; -1 once the controller is gone.
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;
};

#endif // DIALUPUIPLUGIN_H
