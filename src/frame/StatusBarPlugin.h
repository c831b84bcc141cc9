#ifndef STATUSBARPLUGIN_H
#define STATUSBARPLUGIN_H

#include <QObject>
#include <QPointer>
#include <atomic>

#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

class QCheckBox;
class QLabel;
class QStatusBar;

// The status bar plug-in: signal level and roaming indicator in the main window's status
// bar, and the user's option "ask before connecting while roaming" (kept in the host
// settings, group "StatusBar"). The three questions are answered from any thread.
class StatusBarPlugin : public QObject, public IStatusBarUI, public INotify {
    Q_OBJECT
    Q_INTERFACES(IStatusBarUI INotify)
public:
    explicit StatusBarPlugin(QObject* parent = nullptr);

    // Puts the indicators into bar (GUI thread).
    void attach(QStatusBar* bar);
    void setSignalLevel(int level);
    void setRoaming(bool roaming);
    void setAskBeforeRoaming(bool ask);
    void retranslate();

    // True while roaming when the user wants to be asked before connecting.
    bool IsShowBeforeConnectingEnabled() override;
    int GetSignalLevel() override;
    bool IsRoaming() override;
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

signals:
    void changed();

private:
    void refresh();

    std::atomic<int> m_iSignal { 4 };
    std::atomic<bool> m_bRoaming { false };
    std::atomic<bool> m_bAsk { true };
    QPointer<QLabel> m_pSignalLabel;
    QPointer<QLabel> m_pRoamingLabel;
    QPointer<QCheckBox> m_pAskBox;
};

#endif // STATUSBARPLUGIN_H
