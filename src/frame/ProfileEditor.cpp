#include "ProfileEditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "FrameText.h"
#include "ProfileStore.h"

ProfileEditor::ProfileEditor(ProfileStore* store, QWidget* parent)
    : QWidget(parent)
    , m_pStore(store)
{
    setObjectName("Frame_profileEditor");
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_pList = new QListWidget(this);
    m_pList->setObjectName("Frame_listProfiles");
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
    auto makeBox = [this](const char* name, const char* key) {
        auto* box = new QCheckBox(FrameText::tr(key), this);
        box->setObjectName(QString::fromLatin1(name));
        connect(box, &QCheckBox::clicked, this, [this]() { m_bModified = true; });
        return box;
    };
    m_pPrompt = makeBox("Frame_checkBoxProfilePrompt", "IDS_FRAME_PROFILE_PROMPT");
    m_pRemember = makeBox("Frame_checkBoxProfileRemember", "IDS_FRAME_PROFILE_REMEMBER");
    m_pDefault = makeBox("Frame_checkBoxProfileDefault", "IDS_FRAME_PROFILE_DEFAULT");
    right->addLayout(form);
    right->addWidget(m_pPrompt);
    right->addWidget(m_pRemember);
    right->addWidget(m_pDefault);
    auto* save = new QPushButton(FrameText::tr("IDS_FRAME_PROFILE_SAVE"), this);
    save->setObjectName("Frame_buttonProfileSave");
    right->addWidget(save);
    right->addStretch(1);
    row->addLayout(right, 1);

    connect(add, &QPushButton::clicked, this, &ProfileEditor::newProfile);
    connect(remove, &QPushButton::clicked, this, &ProfileEditor::removeCurrent);
    connect(save, &QPushButton::clicked, this, &ProfileEditor::saveCurrent);
    connect(m_pList, &QListWidget::currentTextChanged, this, &ProfileEditor::load);

    QString current;
    if (m_pStore)
        m_pStore->GetDefaultProfile(&current);
    reload(current);
}

void ProfileEditor::reload(const QString& select)
{
    if (!m_pStore)
        return;
    const QSignalBlocker blocker(m_pList);
    m_pList->clear();
    m_pList->addItems(m_pStore->profileNames());
    const QList<QListWidgetItem*> found = m_pList->findItems(select, Qt::MatchExactly);
    if (!found.isEmpty())
        m_pList->setCurrentItem(found.first());
    else if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    load(m_pList->currentItem() ? m_pList->currentItem()->text() : QString());
}

void ProfileEditor::load(const QString& name)
{
    DialupProfile profile;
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
    m_bModified = false;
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
    m_pStore->GetProfile(name, &profile); // keeps the fields the form does not show
    profile.strProfileName = name;
    profile.strAPN = m_pApn->text().trimmed();
    profile.strDialNumber
        = m_pNumber->text().trimmed().isEmpty() ? QStringLiteral("*99#") : m_pNumber->text().trimmed();
    profile.strUserName = m_pUser->text();
    profile.strPassword = m_pPassword->text();
    profile.strAuthPrompt = m_pPrompt->isChecked() ? "true" : "false";
    profile.strRememberPassword = m_pRemember->isChecked() ? "true" : "false";
    if (profile.strStaticIP.isEmpty())
        profile.strStaticIP = profile.strStaticDNS = profile.strStaticWINS = QStringLiteral("false");
    if (0 != m_pStore->SaveProfile(profile))
        return false;
    QString defaultName;
    const bool noDefault = 0 != m_pStore->GetDefaultProfile(&defaultName);
    if (m_pDefault->isChecked() || noDefault)
        m_pStore->SetDefaultProfile(name);
    m_bModified = false;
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
    const QSignalBlocker blocker(m_pList);
    m_pList->clearSelection();
    m_pList->setCurrentRow(-1);
    load(QString());
    m_pName->setFocus();
}

void ProfileEditor::removeCurrent()
{
    if (!m_pStore || nullptr == m_pList->currentItem())
        return;
    if (m_pStore->removeProfile(m_pList->currentItem()->text())) {
        reload(QString());
        emit edited();
    }
}
