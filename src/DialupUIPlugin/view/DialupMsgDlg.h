#ifndef DIALUPMSGDLG_H
#define DIALUPMSGDLG_H

#include <QObject>
#include <QPoint>
#include <QString>

#include "ExtendDialog.h"

class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The connection message window. Closing it or pressing Escape is the user's Cancel: the
// window stays up and only DialupMsgDlg::HideMsgDlg closes it. GUI thread only.
class DialupMsgDlgEx : public ExtendDialog {
    Q_OBJECT
public:
    // Host widget type 1.
    DialupMsgDlgEx(QWidget* parent, Qt::WindowFlags flags);
    // The language changed since the texts were last set (a translator came or went).
    bool textsStale() const { return m_bTextsStale; }
    void setTextsStale(bool stale) { m_bTextsStale = stale; }
    // The other plug-ins were told of the hiding and the window was not shown since.
    bool hideTold() const { return m_bHideTold; }
    void setHideTold() { m_bHideTold = true; }

public slots:
    // Escape and the like: forwarded to the controller's cancel; the base reject is not called.
    void reject() override;

protected:
    // Ignored; forwarded to the controller's cancel.
    void closeEvent(QCloseEvent* event) override;
    // Notes a language change; the texts follow at the next showing or language notification.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_bTextsStale = false;
    bool m_bHideTold = false;
};

// Process-wide owner of the connection message window (progress and failure texts with
// Redial, Cancel and the connection-settings button). Reached only through the panels'
// forwarders; the buttons call the controller. GUI thread only.
class DialupMsgDlg : public QObject {
    Q_OBJECT
public slots:
    // Sets m_bRedialed and calls the controller's redial; nothing without a controller.
    void onRedialButtonClicked();
    // The controller's cancel; nothing without a controller.
    void onCancelButtonClicked();
    // The controller opens the host's settings dialog on the connection page.
    void onOptionsButtonClicked();

public:
    // The singleton; created on first use, null for good after Destroy().
    static DialupMsgDlg* instance();
    // DestroyMsgDlg(), deletes the instance and sets m_bDestroyed.
    static void Destroy();

    // Builds the window hidden, Redial and the settings button hidden and disabled.
    virtual void CreateMsgDlg();
    // Detaches the window and deletes it later; clears all widget pointers.
    virtual void DestroyMsgDlg();
    // Re-translates the button texts and the window title; the message text stays.
    virtual void setMsgDlgLanguage();
    // Builds the window when missing; centres and shows it when hidden (a visible one stays put).
    // Re-translates only after a language change, not for every message it shows.
    virtual void ShowMsgDlg();
    // Hides the window and tells the other plug-ins (SendNotifyHideDlg(m_bRedialed)).
    virtual void HideMsgDlg();
    // Sets the message text, shown or not. The text is shown as plain text.
    virtual void UpdateMsgDlgPrompt(QString text);
    // The user cancelled in the logic's state: hides in 0, 1, 5, 8, 9; in 3 shows the
    // cancelling text and disables Cancel.
    virtual void HideMsgDlgOnCancel(int state);
    // Hides the window; Redial disabled and hidden.
    virtual void HideMsgDlgOnRedial();
    // Shows the no-profile text with the settings button and Cancel.
    virtual void ShowMsgDlgOnNoProfile();
    // Shows, hides and sets the buttons and the close button by the connect state.
    virtual void ShowHideMsgDlgOnStatusChanged(int state);

    // Change::tr(key, "DialupUIPlugin").
    QString tr(QString key);
    // The host's main window, or null.
    QWidget* GetTopWiget();
    // Moves window so that its centre is the main window's centre.
    void moveCentre(ExtendDialog* window);
    // Centre of the main window's geometry; (0, 0) without a main window.
    QPoint getCentrePoint();

    static DialupMsgDlg* m_pInstance;
    static bool m_bDestroyed;
    // The user pressed Redial since the window was last hidden.
    static bool m_bRedialed;

    // Public so the host's style checks and the tests reach the widgets; owned by the window.
    DialupMsgDlgEx* m_pdialogDialupMsg;
    QLabel* m_plabelMsgDlgIcon;
    QLabel* m_plabelMsgDlgText;
    QPushButton* m_pbuttonMsgDlgRedial;
    QPushButton* m_pbuttonMsgDlgCancel;
    QPushButton* m_pbuttonProfile;
    QHBoxLayout* m_playoutTopBox;
    QHBoxLayout* m_playoutBtnBox;
    QVBoxLayout* m_playoutVBox;
    QWidget* m_pMsgDlgBody;

private:
    DialupMsgDlg();
    ~DialupMsgDlg() override;
    // Widgets are owned by the window; this only forgets them.
    void clearWidgetPointers();
};

#endif // DIALUPMSGDLG_H
