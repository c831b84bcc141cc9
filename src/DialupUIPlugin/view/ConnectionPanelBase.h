#ifndef CONNECTIONPANELBASE_H
#define CONNECTIONPANELBASE_H

#include "IConnectionPanel.h"

#include <QString>

// What both connection panels answer alike: the message and authentication dialog operations,
// forwarded to the dialog singletons (nothing happens, or false is answered, when one is gone),
// and the roaming question. A panel derives from QObject first and from this second, and
// overrides what it does differently. GUI thread only.
class ConnectionPanelBase : public IConnectionPanel {
public:
    // The roaming question, asked over the main window; 1024 when accepted.
    int ShowRoamDlg() override;
    void CreateMsgDlg() override;
    void DestroyMsgDlg() override;
    void ShowMsgDlg() override;
    void HideMsgDlg() override;
    void UpdateMsgDlgPrompt(QString text) override;
    void HideMsgDlgOnCancel(int state) override;
    void HideMsgDlgOnRedial() override;
    void ShowMsgDlgOnNoProfile() override;
    void ShowHideMsgDlgOnStatusChanged(int state) override;
    void ShowAuthDlg(QString profileName) override;
    void HideAuthDlg() override;
    bool IsAuthRemPwdChecked() override;
    bool IsAuthDlgShown() override;
    bool DoAuthentication(QString profileName) override;
};

#endif // CONNECTIONPANELBASE_H
