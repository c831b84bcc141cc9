#ifndef ICONNECTIONPANEL_H
#define ICONNECTIONPANEL_H

#include <QRect>
#include <QString>
#include <QtPlugin>

class QWidget;

// One connection panel (3G-only or combined 3G and Wi-Fi) as the controller drives it.
// GUI thread only. Connect states and types are the SDK's values.
class IConnectionPanel {
public:
    virtual ~IConnectionPanel() { }
    // Re-parents the panel into parent at area, shows it and refreshes the profile list.
    virtual bool ShowWindow(QWidget* parent, QRect& area) = 0;
    // Shows the panel without parent at the area of the last ShowWindow; 0.
    virtual int DoModal() = 0;
    virtual void Hide() = 0;
    virtual void FitSize(QRect& area) = 0;
    // Builds the widgets and reads the UI configuration; false on failure.
    virtual bool Init() = 0;
    // Destroys the dialogs and releases the widgets.
    virtual void OnDestroy() = 0;
    virtual void setLanguage() = 0;
    // Reloads the 3G profiles; -1 selects the connected, else the default profile.
    virtual void updateComboBox(int index) = 0;
    virtual void UpdateUIOnStatusChanged(int state, int type) = 0;
    virtual bool IfNoProfile() = 0;
    // The roaming question; 1024 when the user accepted.
    virtual int ShowRoamDlg() = 0;
    virtual QString getSelected3GProfile() = 0;
    virtual bool haveConnected() = 0;
    // Message dialog.
    virtual void CreateMsgDlg() = 0;
    virtual void DestroyMsgDlg() = 0;
    virtual void ShowMsgDlg() = 0;
    virtual void HideMsgDlg() = 0;
    virtual void UpdateMsgDlgPrompt(QString text) = 0;
    virtual void HideMsgDlgOnCancel(int state) = 0;
    virtual void HideMsgDlgOnRedial() = 0;
    virtual void ShowMsgDlgOnNoProfile() = 0;
    virtual void ShowHideMsgDlgOnStatusChanged(int state) = 0;
    // Authentication dialog.
    virtual void ShowAuthDlg(QString profileName) = 0;
    virtual void HideAuthDlg() = 0;
    virtual bool IsAuthRemPwdChecked() = 0;
    // The authentication dialog is on screen, waiting for OK or Cancel.
    virtual bool IsAuthDlgShown() = 0;
    // Validates the typed credentials and hands them to the logic; true: go on and connect.
    virtual bool DoAuthentication(QString profileName) = 0;
    // Wi-Fi.
    virtual QString GetCurrentConnectWiFiProfile() = 0;
    virtual void OnAvailableWiFiNetwork(int count, int unused) = 0;
    virtual void OnWiFiNetworkSignalStrength(int signalLevel, int unused) = 0;
    virtual void SwitchUIMode(int mode) = 0;
    virtual void OnWiFiCheckBoxChange(bool on) = 0;
};

#define IConnectionPanel_iid "IConnectionPanel"
Q_DECLARE_INTERFACE(IConnectionPanel, "IConnectionPanel")

#endif // ICONNECTIONPANEL_H
