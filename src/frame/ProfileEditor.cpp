/*
 * Builds the profile page and moves data between its widgets and the ProfileStore, which holds the
 * real state; the form is only a working copy of one profile. Both reload() and the list's
 * selection signal end in load(), which fills the form, while saveCurrent() goes the other way and
 * then reloads the list from the store. Saves and deletes reach the store at once, so the
 * constructor takes a snapshot that revert() can write back. The code tracks two different kinds
 * of change: m_bModified for a form not yet saved, and m_bChanged for a store that no longer
 * matches the snapshot.
 */
#include "ProfileEditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "CommonUtils.h"
#include "FrameOutput.h"
#include "FrameText.h"
#include "ProfileStore.h"
#include "ProviderDatabase.h"
#include "ProviderDialog.h"
#include "UtpsSdk.h"

ProfileEditor::ProfileEditor(ProfileStore* store, QWidget* parent)
    : QWidget(parent)
    , m_pStore(store)
{
    setObjectName("Frame_profileEditor");
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_pList = new QListWidget(this);
    m_pList->setObjectName("Frame_listProfiles");
    m_pList->setAccessibleName(FrameText::tr("IDS_FRAME_PAGE_PROFILES"));
    left->addWidget(m_pList);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(FrameText::tr("IDS_FRAME_PROFILE_NEW"), this);
    add->setObjectName("Frame_buttonProfileNew");
    auto* remove = new QPushButton(FrameText::tr("IDS_FRAME_PROFILE_DELETE"), this);
    remove->setObjectName("Frame_buttonProfileDelete");
    buttons->addWidget(add);
    buttons->addWidget(remove);
    left->addLayout(buttons);
    row->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    // textEdited fires for typing but not for setText(), so load() can fill the fields without
    // marking the form modified. Code that fills them on the user's behalf has to set m_bModified
    // itself, as chooseProvider() does.
    auto makeEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        connect(edit, &QLineEdit::textEdited, this, [this]() { m_bModified = true; });
        return edit;
    };
    m_pName = makeEdit("Frame_editProfileName");
    m_pApn = makeEdit("Frame_editProfileApn");
    m_pNumber = makeEdit("Frame_editProfileNumber");
    m_pUser = makeEdit("Frame_editProfileUser");
    m_pPassword = makeEdit("Frame_editProfilePassword");
    m_pPassword->setEchoMode(QLineEdit::Password);
    form->addRow(FrameText::tr("IDS_FRAME_PROFILE_NAME"), m_pName);
    form->addRow(FrameText::tr("IDS_FRAME_PROFILE_APN"), m_pApn);
    form->addRow(FrameText::tr("IDS_FRAME_PROFILE_NUMBER"), m_pNumber);
    form->addRow(FrameText::tr("IDS_FRAME_PROFILE_USER"), m_pUser);
    form->addRow(FrameText::tr("IDS_FRAME_PROFILE_PASSWORD"), m_pPassword);
    // The same split as for the edits: clicked comes from the user, while setChecked() does not
    // emit it.
    auto makeBox = [this](const char* name, const char* key) {
        auto* box = new QCheckBox(FrameText::tr(key), this);
        box->setObjectName(QString::fromLatin1(name));
        connect(box, &QCheckBox::clicked, this, [this]() { m_bModified = true; });
        return box;
    };
    m_pPrompt = makeBox("Frame_checkBoxProfilePrompt", "IDS_FRAME_PROFILE_PROMPT");
    m_pRemember = makeBox("Frame_checkBoxProfileRemember", "IDS_FRAME_PROFILE_REMEMBER");
    m_pDefault = makeBox("Frame_checkBoxProfileDefault", "IDS_FRAME_PROFILE_DEFAULT");
    m_pMetered = makeBox("Frame_checkBoxProfileMetered", "IDS_FRAME_PROFILE_METERED");
    m_pMetered->setToolTip(FrameText::tr("IDS_FRAME_PROFILE_METERED_TIP"));
    right->addLayout(form);
    right->addWidget(m_pPrompt);
    right->addWidget(m_pRemember);
    right->addWidget(m_pMetered);
    m_pCredentialSource = new QLabel(this);
    m_pCredentialSource->setObjectName("Frame_labelProfileCredentials");
    m_pCredentialSource->setTextFormat(Qt::PlainText); // the provider's name comes from a file
    m_pCredentialSource->setWordWrap(true);
    m_pCredentialSource->hide();
    right->addWidget(m_pCredentialSource);
    m_pDefault->setToolTip(FrameText::tr("IDS_FRAME_PROFILE_DEFAULT_TIP"));
    right->addWidget(m_pDefault);
    auto* provider = new QPushButton(FrameText::tr("IDS_FRAME_PROFILE_PROVIDER"), this);
    provider->setObjectName("Frame_buttonProfileProvider");
    right->addWidget(provider);
    auto* save = new QPushButton(FrameText::tr("IDS_FRAME_PROFILE_SAVE"), this);
    save->setObjectName("Frame_buttonProfileSave");
    right->addWidget(save);
    right->addStretch(1);
    row->addLayout(right, 1);

    connect(add, &QPushButton::clicked, this, &ProfileEditor::newProfile);
    connect(remove, &QPushButton::clicked, this, &ProfileEditor::removeCurrent);
    connect(save, &QPushButton::clicked, this, &ProfileEditor::saveCurrent);
    connect(provider, &QPushButton::clicked, this, &ProfileEditor::chooseProvider);
    // With no current item the name is empty, and load() then shows a blank form.
    connect(m_pList, &QListWidget::currentItemChanged, this,
        [this](QListWidgetItem* item) { load(item ? item->data(Qt::UserRole).toString() : QString()); });

    QString current;
    if (m_pStore) {
        // On failure the store leaves current untouched, so it stays empty and reload() falls back
        // to the first row.
        m_pStore->GetDefaultProfile(&current);
        m_strSnapshotDefault = current;
        for (const QString& name : m_pStore->profileNames()) {
            DialupProfile profile;
            if (0 == m_pStore->GetProfile(name, &profile))
                m_snapshot.append(profile);
            // Kept beside the snapshot because the metered mark has its own setter and is not
            // among the fields SaveProfile() writes.
            m_snapshotMetered.insert(name, m_pStore->metered(name));
        }
    }
    reload(current);
}

QString ProfileEditor::rowText(const QString& name, bool isDefault)
{
    return isDefault ? FrameText::tr("IDS_FRAME_PROFILE_ROW_DEFAULT", name) : name;
}

// The name comes from the item's data, not its text, because the default profile's row text is
// decorated by rowText().
QString ProfileEditor::currentName() const
{
    QListWidgetItem* item = m_pList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void ProfileEditor::revert()
{
    if (!m_pStore || !m_bChanged)
        return;
    // Everything goes first, so that profiles added since the editor opened disappear too. The
    // loop runs over a returned list of names, which the removals do not alter.
    for (const QString& name : m_pStore->profileNames())
        m_pStore->removeProfile(name);
    for (const DialupProfile& profile : qAsConst(m_snapshot)) {
        m_pStore->SaveProfile(profile);
        // Must follow SaveProfile(): the removal took the mark away with the profile's group, and
        // setMetered() refuses a profile that is not in the file.
        m_pStore->setMetered(profile.strProfileName, m_snapshotMetered.value(profile.strProfileName, true));
    }
    // Removing the default profile also cleared the store's default entry. It is set last because
    // SetDefaultProfile() accepts only a profile that exists again.
    if (!m_strSnapshotDefault.isEmpty())
        m_pStore->SetDefaultProfile(m_strSnapshotDefault);
    m_bChanged = false;
    FrameOutput::line(QStringLiteral("profiles reverted"));
    reload(m_strSnapshotDefault);
    emit edited();
}

void ProfileEditor::chooseProvider()
{
    char imsi[UTPS_IMSI_BUFFER_SIZE] = {};
    QString imsiText;
    // The length is bounded by the buffer, so a result without a terminator is not read past its
    // end. If the call fails, the chooser gets an empty text.
    if (0 == UTPS_DevSrv_GetImsiInfo(imsi))
        imsiText = QString::fromLatin1(imsi, static_cast<int>(qstrnlen(imsi, sizeof(imsi))));
    auto* dialog = new ProviderDialog(ProviderDatabase::defaultPath(), imsiText, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog]() {
        const ProviderDatabase::AccessPoint point = dialog->accessPoint();
        if (point.apn.isEmpty())
            return;
        // A name already in the form is kept, so choosing a provider for an existing profile
        // updates that profile on save instead of creating another.
        if (m_pName->text().trimmed().isEmpty())
            m_pName->setText(dialog->providerName());
        m_pApn->setText(point.apn);
        m_pUser->setText(point.userName);
        m_pPassword->setText(point.password);
        m_pNumber->setText(QStringLiteral("*99#"));
        // A provider's user name and password are public defaults, needed at every dial:
        // they stay with the profile.
        const bool credentials = !point.userName.isEmpty() || !point.password.isEmpty();
        // Remembered so that saveCurrent() can tell whether the credentials are still the
        // provider's. An access point with neither user name nor password clears the source.
        m_strProvider = credentials ? dialog->providerName() : QString();
        m_strProviderUser = point.userName;
        m_strProviderPassword = point.password;
        // Without this tick SaveProfile() would clear the password from what it stores and keep it
        // for the session only.
        if (credentials)
            m_pRemember->setChecked(true);
        showCredentialSource();
        // setText() and setChecked() do not trigger the handlers that set this flag.
        m_bModified = true;
        FrameOutput::line(QStringLiteral("provider chosen %1 apn %2").arg(dialog->providerName(), point.apn));
    });
    dialog->open();
}

void ProfileEditor::reload(const QString& select)
{
    if (!m_pStore)
        return;
    // Clearing and refilling would otherwise emit currentItemChanged and load profiles midway; the
    // form is loaded once, at the end.
    const QSignalBlocker blocker(m_pList);
    m_pList->clear();
    QString defaultName;
    m_pStore->GetDefaultProfile(&defaultName);
    QListWidgetItem* selected = nullptr;
    for (const QString& name : m_pStore->profileNames()) {
        auto* item = new QListWidgetItem(rowText(name, name == defaultName), m_pList);
        item->setData(Qt::UserRole, name);
        if (name == defaultName) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        if (name == select)
            selected = item;
    }
    // A name that is empty or no longer listed selects the first row. With an empty list
    // currentName() is empty, and load() blanks the form.
    if (selected)
        m_pList->setCurrentItem(selected);
    else if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    load(currentName());
}

void ProfileEditor::load(const QString& name)
{
    DialupProfile profile;
    // Starts from an empty profile again, so a failed read cannot leave the previous profile's
    // values on show.
    if (!m_pStore || name.isEmpty() || 0 != m_pStore->GetProfile(name, &profile))
        profile = DialupProfile();
    QString defaultName;
    if (m_pStore)
        m_pStore->GetDefaultProfile(&defaultName);
    m_pName->setText(profile.strProfileName);
    m_pApn->setText(profile.strAPN);
    m_pNumber->setText(profile.strDialNumber);
    m_pUser->setText(profile.strUserName);
    m_pPassword->setText(profile.strPassword);
    m_pPrompt->setChecked(0 == profile.strAuthPrompt.compare("true", Qt::CaseInsensitive));
    m_pRemember->setChecked(0 == profile.strRememberPassword.compare("true", Qt::CaseInsensitive));
    m_pDefault->setChecked(!name.isEmpty() && name == defaultName);
    // Metered is the assumption for a new profile, matching the store, where only a stored "false"
    // means unmetered.
    m_pMetered->setChecked(!m_pStore || name.isEmpty() || m_pStore->metered(name));
    m_strProvider = m_pStore && !name.isEmpty() ? m_pStore->credentialSource(name) : QString();
    // The baseline saveCurrent() compares with: the source label survives a save only while both
    // values stay as loaded.
    m_strProviderUser = profile.strUserName;
    m_strProviderPassword = profile.strPassword;
    showCredentialSource();
    m_bModified = false;
}

void ProfileEditor::showCredentialSource()
{
    m_pCredentialSource->setVisible(!m_strProvider.isEmpty());
    if (!m_strProvider.isEmpty())
        m_pCredentialSource->setText(FrameText::tr("IDS_FRAME_PROFILE_FROM_PROVIDER", m_strProvider));
}

void ProfileEditor::selectProfile(const QString& name)
{
    reload(name);
}

bool ProfileEditor::saveCurrent()
{
    const QString name = m_pName->text().trimmed();
    if (!m_pStore || name.isEmpty())
        return false;
    DialupProfile profile;
    // For a new name this fails and leaves the profile empty. The key is the name in the form, not
    // the selected row, so a changed name saves a separate profile and the old one stays.
    m_pStore->GetProfile(name, &profile); // keeps the fields the form does not show
    profile.strProfileName = name;
    profile.strAPN = m_pApn->text().trimmed();
    profile.strDialNumber
        = m_pNumber->text().trimmed().isEmpty() ? QStringLiteral("*99#") : m_pNumber->text().trimmed();
    profile.strUserName = m_pUser->text();
    profile.strPassword = m_pPassword->text();
    profile.strAuthPrompt = m_pPrompt->isChecked() ? "true" : "false";
    profile.strRememberPassword = m_pRemember->isChecked() ? "true" : "false";
    // A new profile has no static IP flag yet, so all three flags become "false"; an existing
    // profile keeps its own.
    if (profile.strStaticIP.isEmpty())
        profile.strStaticIP = profile.strStaticDNS = profile.strStaticWINS = QStringLiteral("false");
    if (0 != m_pStore->SaveProfile(profile))
        return false;
    // Changed by hand, they are the user's own.
    const bool fromProvider = !m_strProvider.isEmpty() && profile.strUserName == m_strProviderUser
        && profile.strPassword == m_strProviderPassword;
    // Has to come after SaveProfile(), since the store refuses a source for a profile not yet in
    // the file. For example, a provider user "web" edited to "me" makes fromProvider false, and
    // the empty string removes the stored source.
    m_pStore->setCredentialSource(name, fromProvider ? m_strProvider : QString());
    m_pStore->setMetered(name, m_pMetered->isChecked());
    QString defaultName;
    // Nonzero also when the stored default names a profile that is gone. The first profile saved
    // thus becomes the default without a tick, while unticking the box on the current default does
    // not clear it.
    const bool noDefault = 0 != m_pStore->GetDefaultProfile(&defaultName);
    if (m_pDefault->isChecked() || noDefault)
        m_pStore->SetDefaultProfile(name);
    m_bModified = false;
    m_bChanged = true;
    reload(name);
    emit edited();
    return true;
}

void ProfileEditor::applyIfModified()
{
    if (m_bModified)
        saveCurrent();
}

void ProfileEditor::newProfile()
{
    // Deselecting would otherwise call load() through the selection signal; it is called once
    // below instead. Nothing reaches the store until the form is saved.
    const QSignalBlocker blocker(m_pList);
    m_pList->clearSelection();
    m_pList->setCurrentRow(-1);
    load(QString());
    m_pName->setFocus();
}

void ProfileEditor::removeCurrent()
{
    // The selected row decides, not the name field, which may hold unsaved text.
    const QString name = currentName();
    if (!m_pStore || name.isEmpty())
        return;
    const int answer
        = CommonUtils::ShowMessage(QMessageBox::Question, this, FrameText::tr("IDS_FRAME_PROFILE_DELETE"),
            FrameText::tr("IDS_FRAME_PROFILE_DELETE_ASK", name), QStringLiteral("IDS_YES"),
            QStringLiteral("IDS_NO"), QString(), true, Qt::WindowCloseButtonHint, nullptr, QString(), true);
    if (QMessageBox::Ok != answer)
        return;
    // Deleting the default profile leaves the store without one until a later save fills the
    // place.
    if (m_pStore->removeProfile(name)) {
        m_bChanged = true;
        reload(QString());
        emit edited();
    }
}
