#ifndef PINDIALOG_H
#define PINDIALOG_H

#include <QDialog>

#include <functional>

#include "SimUnlock.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the SIM's PIN when the modem says the SIM is locked, and sends it through
// SimUnlock (the modem's answer comes back queued, the GUI thread never waits). A wrong PIN
// keeps the dialog open with the attempts left; a blocked SIM is explained (what the PUK is,
// that the operator gives it) and nothing is tried. More than 8 digits, typed or pasted, are
// kept whole and refused with the reason, never cut to a PIN the user did not mean. The PIN
// is cleared from the field as soon as it is sent, our copy zeroed, and never printed. GUI
// thread.
class PinDialog : public QDialog {
    Q_OBJECT
public:
    explicit PinDialog(QWidget* parent = nullptr);

    // Attempts left as the modem tells them (-1: not known); blocked shows the PUK text.
    void setLockState(bool blocked, int attemptsLeft);
    bool blocked() const { return m_bBlocked; }
    bool sending() const { return m_bSending; }
    void retranslate();

signals:
    void unlocked();

private:
    void send();
    void onAnswer(const SimUnlock::Result& result);
    void refresh();

    QLabel* m_pText = nullptr;
    QLabel* m_pPinLabel = nullptr;
    QLineEdit* m_pPin = nullptr;
    QLabel* m_pAttempts = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    bool m_bBlocked = false;
    bool m_bSending = false;
    int m_iAttempts = -1;
    // The status line, built anew on every refresh (a language switch reaches it too); it may
    // hold the modem's own words for a failure. Empty: no status.
    std::function<QString()> m_status;
};

#endif // PINDIALOG_H
