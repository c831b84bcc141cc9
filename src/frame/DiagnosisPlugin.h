#ifndef DIAGNOSISPLUGIN_H
#define DIAGNOSISPLUGIN_H

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <atomic>

#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

// The connection-diagnosis tool. When enabled (frame option), it takes the dial-up
// plug-in's "no device" error and shows its own window with advice; otherwise it declines
// and the dial-up plug-in reports the error itself. GUI thread.
class DiagnosisPlugin : public QObject, public IUIPlugin, public IErrorHandleUIService, public INotify {
    Q_OBJECT
    Q_INTERFACES(IUIPlugin : IBasePlugin IErrorHandleUIService INotify)
public:
    explicit DiagnosisPlugin(QObject* parent = nullptr);
    ~DiagnosisPlugin() override;

    void setEnabled(bool enabled);
    bool enabled() const { return m_bEnabled.load(); }
    QDialog* window() const { return m_pWindow; }

    // IErrorHandleUIService
    bool HandleError(int code, const QString& message) override;
    // IUIPlugin
    int ShowWindow(QWidget* parent, QRect& rect) override;
    int DoModal() override;
    int Hide() override;
    int FitSize(QRect& rect) override;
    bool IsReady() override;
    bool ChangeLang(const QString& lang) override;
    bool Init() override;
    int GetPluginType() override;
    QString GetCLSID() override;
    int GetVersion() override;
    QString GetPluginName() override;
    bool IsAllowRelease() override;
    bool QueryInterface(int id, QObject** out) override;
    void UnSDKRegisterEvent() override;
    void Release() override;
    int GetLastError() override;
    void OnDestroy() override;
    // INotify
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

private:
    std::atomic<bool> m_bEnabled { false };
    int m_iLastCode = 0;
    QPointer<QDialog> m_pWindow;
};

#endif // DIAGNOSISPLUGIN_H
