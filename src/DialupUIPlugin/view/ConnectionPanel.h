#ifndef CONNECTIONPANEL_H
#define CONNECTIONPANEL_H

#include <QRect>
#include <QString>

class IConnectionPanel;
class QWidget;

// Facade in front of the connection panel. Init decides once which variant is built (combined
// 3G and Wi-Fi panel when the host reports the Wi-Fi plug-in, else the 3G-only panel); every
// operation forwards to it, and answers a fixed default while there is no panel.
// GUI thread only; no locking.
class ConnectionPanel {
public:
    ConnectionPanel();
    // Deletes the panel object; its widgets and dialogs were released by its OnDestroy before.
    ~ConnectionPanel();

    // True when the host reports the Wi-Fi plug-in as available.
    bool IsWifiOn();
    // Builds the panel variant and runs its Init; false when that fails (the panel is kept).
    bool Init();

    // Forwarders of IConnectionPanel; the comment gives the result while there is no panel.
    bool ShowWindow(QWidget* parent, QRect& area); // false
    int DoModal(); // -1
    void Hide();
    void FitSize(QRect& area);
    void OnDestroy();
    void setLanguage();
    void updateComboBox(int index);
    void UpdateUIOnStatusChanged(int state, int type);
    bool IfNoProfile(); // true
    int ShowRoamDlg(); // -1
    QString getSelected3GProfile(); // empty
    bool haveConnected(); // false
    void CreateMsgDlg();
    void DestroyMsgDlg();
    void ShowMsgDlg();
    void HideMsgDlg();
    void UpdateMsgDlgPrompt(QString text);
    void HideMsgDlgOnCancel(int state);
    void HideMsgDlgOnRedial();
    void ShowMsgDlgOnNoProfile();
    void ShowHideMsgDlgOnStatusChanged(int state);
    void ShowAuthDlg(QString profileName);
    void HideAuthDlg();
    bool IsAuthRemPwdChecked(); // false
    bool IsAuthDlgShown(); // false
    bool DoAuthentication(QString profileName); // false
    QString GetCurrentConnectWiFiProfile(); // empty
    void OnAvailableWiFiNetwork(int count, int unused);
    void OnWiFiNetworkSignalStrength(int signalLevel, int unused);
    void SwitchUIMode(int mode);
    void OnWiFiCheckBoxChange(bool on);

    // The active panel; null until Init. Public so tests can tell which variant was built.
    IConnectionPanel* m_pUIPanel;

private:
    bool m_bInitResult = false;

    ConnectionPanel(const ConnectionPanel&) = delete;
    ConnectionPanel& operator=(const ConnectionPanel&) = delete;
};

#endif // CONNECTIONPANEL_H
