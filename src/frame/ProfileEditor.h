#ifndef PROFILEEDITOR_H
#define PROFILEEDITOR_H

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "DialupTypes.h"

class ProfileStore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Editor of the dial-up profiles: a list (the default profile marked) and a form (name, APN,
// number, user name, password, authentication prompt, remember password, metered, default), with
// "Choose provider..." filling APN, user name, password and number from the provider
// database. It is the settings dialog's "NetConnectPlugin" page: what the dialog changed is
// undone by revert() when the dialog is cancelled; a delete asks first. GUI thread.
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
    // Puts the profiles back as they were when the editor opened (the dialog's Cancel).
    void revert();
    // Opens the provider chooser; its choice fills the form.
    void chooseProvider();
    // Text of the list row of a profile: the default one is marked.
    static QString rowText(const QString& name, bool isDefault);

signals:
    // The user changed the profiles (the host tells the plug-ins).
    void edited();

private:
    void reload(const QString& select);
    void load(const QString& name);
    void newProfile();
    void removeCurrent();
    QString currentName() const;
    void showCredentialSource();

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
    QCheckBox* m_pMetered = nullptr;
    // Says that user name and password are a provider's public defaults (kept with the profile).
    QLabel* m_pCredentialSource = nullptr;
    // The provider the form's credentials came from, and what they were; empty: typed.
    QString m_strProvider;
    QString m_strProviderUser;
    QString m_strProviderPassword;
    bool m_bModified = false;
    bool m_bChanged = false; // something was saved or deleted since the editor opened
    QList<DialupProfile> m_snapshot;
    QString m_strSnapshotDefault;
    QHash<QString, bool> m_snapshotMetered;
};

#endif // PROFILEEDITOR_H
