#ifndef CREDENTIALWAIT_H
#define CREDENTIALWAIT_H

#include <QObject>
#include <QPointer>
#include <QString>

class ConnectionStatusPanel;
class ProfileStore;
class QWidget;
class StatusBarPlugin;

// At start, while the keyring is asked for the stored passwords: no dial may leave without
// them, so the plug-in's area takes no click and the status bar holds the signal announcement
// that connects on start; the window says why. It ends when every password is known, or when
// the keyring gave no answer in time (the plug-in then asks for the password). GUI thread.
class CredentialWait : public QObject {
    Q_OBJECT
public:
    CredentialWait(ProfileStore* store, QWidget* area, ConnectionStatusPanel* panel, StatusBarPlugin* bar,
        QObject* parent = nullptr);
    bool waiting() const { return m_bWaiting; }

private:
    void finish();

    QPointer<ProfileStore> m_pStore;
    QPointer<QWidget> m_pArea;
    QPointer<ConnectionStatusPanel> m_pPanel;
    QPointer<StatusBarPlugin> m_pBar;
    QString m_strNotice;
    bool m_bWaiting = false;
};

#endif // CREDENTIALWAIT_H
