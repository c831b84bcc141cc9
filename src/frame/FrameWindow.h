#ifndef FRAMEWINDOW_H
#define FRAMEWINDOW_H

#include <QMainWindow>
#include <functional>

#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

class FrameHost;
class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class ConnectionStatusPanel;

// The main window and the main frame plug-in: menus (File, Modem, Language, Help), the
// dial-up plug-in's area as central widget, the MMS button and the status bar. Its INotify
// receives every broadcast; dial-up state broadcasts (529, lParam 0) become "state N".
// GUI thread.
class FrameWindow : public QMainWindow, public IMainFrameUIService, public INotify {
    Q_OBJECT
    Q_INTERFACES(IMainFrameUIService INotify)
public:
    explicit FrameWindow(FrameHost* host);

    QWidget* pluginArea() const { return m_pArea; }
    ConnectionStatusPanel* statusPanel() const { return m_pStatusPanel; }
    QRect pluginRect() const;
    void retranslate();
    // Modem -> Enter SIM PIN... is offered while the SIM asks for its PIN or is blocked.
    void setSimLocked(bool locked);

    QWidget* GetMainWindow() override;
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

signals:
    void connectStateBroadcast(int state);
    void shown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    QAction* addAction(QMenu* menu, const char* key, std::function<void()> slot);
    QAction* addCheck(QMenu* menu, const char* key, bool checked, std::function<void(bool)> slot);
    QActionGroup* addChoice(
        QMenu* menu, const QList<QPair<QString, int>>& items, int current, std::function<void(int)> slot);

    FrameHost* m_pHost = nullptr;
    QWidget* m_pArea = nullptr;
    QPushButton* m_pMmsButton = nullptr;
    ConnectionStatusPanel* m_pStatusPanel = nullptr;
    QActionGroup* m_pLanguages = nullptr;
    QActionGroup* m_pWifiModes = nullptr;
    QAction* m_pPinAction = nullptr;
    QAction* m_pUseSimulator = nullptr;
    // Translation keys of menus and actions, re-applied on a language switch.
    QList<QPair<QObject*, QByteArray>> m_texts;
    bool m_bShownOnce = false;
};

#endif // FRAMEWINDOW_H
