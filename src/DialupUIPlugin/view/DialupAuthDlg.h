#ifndef DIALUPAUTHDLG_H
#define DIALUPAUTHDLG_H

#include <QObject>
#include <QString>

class ExtendDialog;
class ExtendLineEdit;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Process-wide owner of the user-name and password window for profiles that need
// credentials. The window is rebuilt at every ShowAuthDlg; credentials live only in its
// fields until DoAuthentication hands them to the logic. Reached through the panels'
// forwarders; the buttons call the controller. GUI thread only.
class DialupAuthDlg : public QObject {
    Q_OBJECT
public:
    // The singleton; created on first use, null for good after Destroy().
    static DialupAuthDlg* instance();
    // DestroyAuthDlg(), deletes the instance and sets m_bDestroyed.
    static void Destroy();

    // Shows a fresh window for profileName, prefilled and checked when its password is
    // remembered. Returns at once; OK and Cancel reach the controller.
    void ShowAuthDlg(QString profileName);
    // Hides the window; its widgets stay until the next show or destroy.
    void HideAuthDlg();
    // The remember-password check box; false without a window.
    bool IsAuthRemPwdChecked();
    // The window exists and is visible.
    bool IsAuthDlgShown();
    // Refuses a user name or password over 48 UTF-16 code units (message box, field
    // emptied and focused, window left open, false); otherwise hands both to the logic's
    // AuthenticateDialup, hides the window and answers its result.
    bool DoAuthentication(QString profileName);
    // Re-translates the texts (captions as full plain text).
    void setAuthDlgLanguage();
    void CreateAuthDlg();
    void DestroyAuthDlg();
    // The host message box about the length limit.
    void showAuthInvalidDlg();
    // The host's main window, or null.
    QWidget* GetTopWiget();
    // Change::tr(key, "DialupUIPlugin").
    QString tr(QString key);

    static DialupAuthDlg* m_pInstance;
    static bool m_bDestroyed;

    // Public so the tests reach the widgets; all owned here, deleted by DestroyAuthDlg.
    ExtendDialog* m_pAuthDlg;
    ExtendLineEdit* m_pUserNameEdit;
    ExtendLineEdit* m_pPasswordEdit;
    QLabel* m_pUserNameLabel;
    QLabel* m_pPasswordLabel;
    QCheckBox* m_pRemPwdCheckBox;
    QPushButton* m_pOkButton;
    QPushButton* m_pCancelButton;
    QHBoxLayout* m_pUserNameLayout;
    QHBoxLayout* m_pPasswordLayout;
    QHBoxLayout* m_pButtonLayout;
    QVBoxLayout* m_pMainLayout;
    QWidget* m_pMainWidget;
    // Names the profile the credentials are for ("DialupUIPlugin_labelAuthProfile"); owned by
    // the body widget.
    QLabel* m_pProfileLabel = nullptr;

public slots:
    // The controller's onAuthDlgOkBtnClicked; ignored without a controller.
    void onAuthDlgOkBtnClicked();
    // The controller's onAuthDlgCancelBtnClicked, then SendResetStatusNotifyToMMS.
    void onAuthDlgCancelBtnClicked();

private:
    DialupAuthDlg();
    ~DialupAuthDlg() override;
    // "Credentials for <profile>" in the profile label and the window's description.
    void showProfileName();

    // The profile the window was last shown for.
    QString m_strProfileName;
};

#endif // DIALUPAUTHDLG_H
