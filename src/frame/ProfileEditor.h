#ifndef PROFILEEDITOR_H
#define PROFILEEDITOR_H

#include <QPointer>
#include <QWidget>

class ProfileStore;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// Editor of the dial-up profiles: a list and a form (name, APN, number, user name,
// password, authentication prompt, remember password, default). It is the settings dialog's
// "NetConnectPlugin" page. GUI thread.
class ProfileEditor : public QWidget {
    Q_OBJECT
public:
    explicit ProfileEditor(ProfileStore* store, QWidget* parent = nullptr);

    // Saves the form as a profile (and default when ticked); false when the name is empty
    // or the store refuses.
    bool saveCurrent();
    void selectProfile(const QString& name);
    // Only when the form differs from what is stored.
    void applyIfModified();

signals:
    // The user changed the profiles (the host tells the plug-ins).
    void edited();

private:
    void reload(const QString& select);
    void load(const QString& name);
    void newProfile();
    void removeCurrent();

    QPointer<ProfileStore> m_pStore;
    QListWidget* m_pList = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pApn = nullptr;
    QLineEdit* m_pNumber = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QCheckBox* m_pPrompt = nullptr;
    QCheckBox* m_pRemember = nullptr;
    QCheckBox* m_pDefault = nullptr;
    bool m_bModified = false;
};

#endif // PROFILEEDITOR_H
