#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <new>

#include "CommonUtils.h"
#include "DialupAuthDlg.h"
#include "DialupLog.h"
#include "DialupText.h"
#include "ExtendDialog.h"
#include "ExtendLineEdit.h"
#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"
#include "SiblingLookup.h"
#include "Startup.h"
#include "ViewHost.h"

namespace {
constexpr int kHostWidgetType = 1;
// Longest user name and password the profile store accepts, in UTF-16 code units.
constexpr int kMaxCredentialLength = 48;

template <typename T> void deleteAndNull(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}
} // namespace

DialupAuthDlg* DialupAuthDlg::m_pInstance = nullptr;
bool DialupAuthDlg::m_bDestroyed = false;

DialupAuthDlg::DialupAuthDlg()
    : QObject(nullptr)
    , m_pAuthDlg(nullptr)
    , m_pUserNameEdit(nullptr)
    , m_pPasswordEdit(nullptr)
    , m_pUserNameLabel(nullptr)
    , m_pPasswordLabel(nullptr)
    , m_pRemPwdCheckBox(nullptr)
    , m_pOkButton(nullptr)
    , m_pCancelButton(nullptr)
    , m_pUserNameLayout(nullptr)
    , m_pPasswordLayout(nullptr)
    , m_pButtonLayout(nullptr)
    , m_pMainLayout(nullptr)
    , m_pMainWidget(nullptr)
{
}

DialupAuthDlg::~DialupAuthDlg()
{
    // Releasing is DestroyAuthDlg's work; Destroy() runs it first.
    m_pAuthDlg = nullptr;
    m_pUserNameEdit = nullptr;
    m_pPasswordEdit = nullptr;
    m_pUserNameLabel = nullptr;
    m_pPasswordLabel = nullptr;
    m_pRemPwdCheckBox = nullptr;
    m_pOkButton = nullptr;
    m_pCancelButton = nullptr;
    m_pUserNameLayout = nullptr;
    m_pPasswordLayout = nullptr;
    m_pButtonLayout = nullptr;
    m_pMainLayout = nullptr;
    m_pMainWidget = nullptr;
}

DialupAuthDlg* DialupAuthDlg::instance()
{
    if (m_bDestroyed)
        return nullptr;
    if (nullptr == m_pInstance) {
        try {
            m_pInstance = new DialupAuthDlg();
        } catch (...) {
            DWARN(lcDialog) << "failed to create DialupAuthDlg";
            m_pInstance = nullptr;
        }
    }
    return m_pInstance;
}

void DialupAuthDlg::Destroy()
{
    if (nullptr != m_pInstance) {
        m_pInstance->DestroyAuthDlg();
        delete m_pInstance;
        m_pInstance = nullptr;
    }
    m_bDestroyed = true;
}

QString DialupAuthDlg::tr(QString key)
{
    return DialupText::tr(key);
}

QWidget* DialupAuthDlg::GetTopWiget()
{
    return LookupMainWindow();
}

void DialupAuthDlg::CreateAuthDlg()
{
    m_pAuthDlg = new (std::nothrow) ExtendDialog(GetTopWiget(), Qt::WindowCloseButtonHint, kHostWidgetType);
    m_pUserNameLabel = new (std::nothrow) QLabel();
    m_pPasswordLabel = new (std::nothrow) QLabel();
    m_pUserNameEdit = new (std::nothrow) ExtendLineEdit();
    m_pPasswordEdit = new (std::nothrow) ExtendLineEdit();
    m_pRemPwdCheckBox = new (std::nothrow) QCheckBox();
    m_pOkButton = new (std::nothrow) QPushButton();
    m_pCancelButton = new (std::nothrow) QPushButton();
    m_pMainWidget = new (std::nothrow) QWidget();
    m_pUserNameLayout = new (std::nothrow) QHBoxLayout();
    m_pPasswordLayout = new (std::nothrow) QHBoxLayout();
    m_pButtonLayout = new (std::nothrow) QHBoxLayout();
    m_pMainLayout = new (std::nothrow) QVBoxLayout();

    if (nullptr == m_pAuthDlg || nullptr == m_pUserNameLabel || nullptr == m_pPasswordLabel
        || nullptr == m_pUserNameEdit || nullptr == m_pPasswordEdit || nullptr == m_pRemPwdCheckBox
        || nullptr == m_pOkButton || nullptr == m_pCancelButton || nullptr == m_pMainWidget
        || nullptr == m_pUserNameLayout || nullptr == m_pPasswordLayout || nullptr == m_pButtonLayout
        || nullptr == m_pMainLayout) {
        DWARN(lcDialog) << "Auth Widgets not created";
        return;
    }

    m_pAuthDlg->setObjectName("DialupUIPlugin_dialogDialupAuthDlg");
    m_pUserNameLabel->setObjectName("DialupUIPlugin_labelAuthUsrName");
    m_pUserNameEdit->setObjectName("DialupUIPlugin_editAuthUsrNameTxt");
    m_pPasswordLabel->setObjectName("DialupUIPlugin_labelAuthPwd");
    m_pPasswordEdit->setObjectName("DialupUIPlugin_editAuthPwdTxt");
    m_pRemPwdCheckBox->setObjectName("DialupUIPlugin_checkBoxAuthRemPwd");
    m_pOkButton->setObjectName("DialupUIPlugin_buttonAuthOK");
    m_pCancelButton->setObjectName("DialupUIPlugin_buttonAuthCancel");
    m_pUserNameLayout->setObjectName("DialupUIPlugin_layoutAuthUsrNameBox");
    m_pPasswordLayout->setObjectName("DialupUIPlugin_layoutAuthPwdBox");
    m_pButtonLayout->setObjectName("DialupUIPlugin_layoutAuthBtnBox");
    m_pMainLayout->setObjectName("DialupUIPlugin_layoutAuthVBox");
    m_pMainWidget->setObjectName("DialupUIPlugin_AuthWidget");

    m_pAuthDlg->setWindowTitle(DialupText::tr("IDS_CONNECTAPN_NAME_TITLE"));
    m_pAuthDlg->setFixedSize(320, 170);
    m_pAuthDlg->setWindowModality(Qt::WindowModal);

    m_pUserNameEdit->setFixedSize(160, 20);
    m_pPasswordEdit->setFixedSize(160, 20);
    m_pUserNameLabel->setFixedSize(120, 20);
    m_pPasswordLabel->setFixedSize(120, 20);
    m_pUserNameLabel->setBuddy(m_pUserNameEdit);
    m_pPasswordEdit->setEchoMode(QLineEdit::Password);

    CommonUtils::ElidedText(m_pUserNameLabel, DialupText::tr("IDS_USER_NAME"), Qt::ElideRight);
    CommonUtils::ElidedText(m_pPasswordLabel, DialupText::tr("IDS_PASSWORD"), Qt::ElideRight);
    // The caption is not its buddy, so the field carries the name itself.
    m_pPasswordEdit->setAccessibleName(DialupText::tr("IDS_PASSWORD"));

    m_pUserNameLayout->addWidget(m_pUserNameLabel, 0, Qt::AlignLeft);
    m_pUserNameLayout->addWidget(m_pUserNameEdit, 0, Qt::AlignRight);
    m_pPasswordLayout->addWidget(m_pPasswordLabel, 0, Qt::AlignLeft);
    m_pPasswordLayout->addWidget(m_pPasswordEdit, 0, Qt::AlignRight);

    m_pRemPwdCheckBox->setText(DialupText::tr("IDS_REMEMBER_MY_PASSWORD"));
    m_pOkButton->setDefault(true);
    m_pOkButton->setText(DialupText::tr("IDS_OK"));
    m_pOkButton->setFixedSize(105, 25);
    m_pCancelButton->setDefault(false);
    m_pCancelButton->setText(DialupText::tr("IDS_BTN_WIFI_CANCEL"));
    m_pCancelButton->setFixedSize(105, 25);

    m_pButtonLayout->addWidget(m_pOkButton, 0);
    m_pButtonLayout->addWidget(m_pCancelButton, 0);
    m_pButtonLayout->setAlignment(Qt::AlignRight);

    // Which profile asks: the user may have several with different accounts.
    m_pProfileLabel = new QLabel(m_pMainWidget);
    m_pProfileLabel->setObjectName("DialupUIPlugin_labelAuthProfile");
    m_pProfileLabel->setTextFormat(Qt::PlainText);
    m_pProfileLabel->setFixedSize(285, 20);
    m_pMainLayout->addWidget(m_pProfileLabel, 0, Qt::AlignLeft);
    m_pMainLayout->addLayout(m_pUserNameLayout);
    m_pMainLayout->addLayout(m_pPasswordLayout);
    m_pMainLayout->addWidget(m_pRemPwdCheckBox, 0, Qt::AlignJustify);
    m_pMainLayout->addLayout(m_pButtonLayout);
    m_pMainWidget->setLayout(m_pMainLayout);
    m_pAuthDlg->AddMainWidget(m_pMainWidget);

    connect(m_pOkButton, &QPushButton::clicked, this, &DialupAuthDlg::onAuthDlgOkBtnClicked);
    connect(m_pCancelButton, &QPushButton::clicked, this, &DialupAuthDlg::onAuthDlgCancelBtnClicked);
}

void DialupAuthDlg::DestroyAuthDlg()
{
    // Children first, so that deleting the window never meets a widget already gone.
    deleteAndNull(m_pUserNameLabel);
    deleteAndNull(m_pPasswordLabel);
    deleteAndNull(m_pUserNameEdit);
    deleteAndNull(m_pPasswordEdit);
    deleteAndNull(m_pRemPwdCheckBox);
    deleteAndNull(m_pOkButton);
    deleteAndNull(m_pCancelButton);
    deleteAndNull(m_pUserNameLayout);
    deleteAndNull(m_pPasswordLayout);
    deleteAndNull(m_pButtonLayout);
    deleteAndNull(m_pMainLayout);
    // Owned by the body widget.
    m_pProfileLabel = nullptr;
    deleteAndNull(m_pMainWidget);
    deleteAndNull(m_pAuthDlg);
}

void DialupAuthDlg::ShowAuthDlg(QString profileName)
{
    DestroyAuthDlg();
    CreateAuthDlg();
    if (nullptr == m_pUserNameEdit || nullptr == m_pPasswordEdit || nullptr == m_pAuthDlg
        || nullptr == m_pRemPwdCheckBox) {
        DWARN(lcDialog) << "Authentication dlg not created";
        return;
    }
    m_pUserNameEdit->setText(QString(""));
    m_pPasswordEdit->setText(QString(""));
    m_strProfileName = profileName;
    showProfileName();
    m_pAuthDlg->setVisible(true);

    QString userName;
    QString password;
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr != pQueries && pQueries->RememberPasswordEnabled(profileName, &userName, &password)) {
        m_pRemPwdCheckBox->setCheckState(Qt::Checked);
        m_pUserNameEdit->setText(userName);
        m_pPasswordEdit->setText(password);
    } else {
        m_pRemPwdCheckBox->setCheckState(Qt::Unchecked);
    }
}

void DialupAuthDlg::HideAuthDlg()
{
    if (nullptr != m_pAuthDlg)
        m_pAuthDlg->setVisible(false);
}

bool DialupAuthDlg::IsAuthDlgShown()
{
    return nullptr != m_pAuthDlg && m_pAuthDlg->isVisible();
}

bool DialupAuthDlg::IsAuthRemPwdChecked()
{
    return nullptr != m_pRemPwdCheckBox && m_pRemPwdCheckBox->isChecked();
}

bool DialupAuthDlg::DoAuthentication(QString profileName)
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr == pQueries) {
        DWARN(lcDialog) << "failed to get DialupUILogic instance";
        return false;
    }
    if (nullptr == m_pUserNameEdit || nullptr == m_pPasswordEdit) {
        DWARN(lcDialog) << "Memory not allocated";
        return false;
    }
    const QString userName = m_pUserNameEdit->text();
    const QString password = m_pPasswordEdit->text();
    // The user name is checked first: with both too long, one message and one field emptied.
    if (userName.length() > kMaxCredentialLength) {
        showAuthInvalidDlg();
        m_pUserNameEdit->setText(QString(""));
        m_pUserNameEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (password.length() > kMaxCredentialLength) {
        showAuthInvalidDlg();
        m_pPasswordEdit->setText(QString(""));
        m_pPasswordEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const bool bResult = pQueries->AuthenticateDialup(profileName, userName, password);
    HideAuthDlg();
    return bResult;
}

void DialupAuthDlg::setAuthDlgLanguage()
{
    if (nullptr != m_pUserNameLabel)
        m_pUserNameLabel->setText(DialupText::tr("IDS_USER_NAME"));
    if (nullptr != m_pPasswordLabel)
        m_pPasswordLabel->setText(DialupText::tr("IDS_PASSWORD"));
    if (nullptr != m_pPasswordEdit)
        m_pPasswordEdit->setAccessibleName(DialupText::tr("IDS_PASSWORD"));
    if (nullptr != m_pOkButton)
        m_pOkButton->setText(DialupText::tr("IDS_OK"));
    if (nullptr != m_pCancelButton)
        m_pCancelButton->setText(DialupText::tr("IDS_BTN_WIFI_CANCEL"));
    if (nullptr != m_pAuthDlg)
        m_pAuthDlg->setWindowTitle(DialupText::tr("IDS_CONNECTAPN_NAME_TITLE"));
    if (nullptr != m_pRemPwdCheckBox)
        m_pRemPwdCheckBox->setText(DialupText::tr("IDS_REMEMBER_MY_PASSWORD"));
    showProfileName();
}

void DialupAuthDlg::showProfileName()
{
    if (nullptr == m_pProfileLabel)
        return;
    // The name is the user's own text: filled in last, so a '%' in it stays as typed.
    const QString text
        = DialupText::tr("IDS_DIALUPUI_AUTH_PROFILE").replace(QLatin1String("%1"), m_strProfileName);
    CommonUtils::ElidedText(m_pProfileLabel, text, Qt::ElideRight);
    m_pProfileLabel->setAccessibleName(text);
    if (nullptr != m_pAuthDlg)
        m_pAuthDlg->setAccessibleDescription(text);
}

void DialupAuthDlg::showAuthInvalidDlg()
{
    DialupText::inform(GetTopWiget(), DialupText::tr("IDS_DIALUPUI_PROMPT"),
        DialupText::tr("IDS_USERNAME_AND_PWD_LEN_PROMPT"));
}

void DialupAuthDlg::onAuthDlgOkBtnClicked()
{
    if (IDialupViewController* pService = ViewHost::controller()) {
        DLOG(lcDialog) << "call method of UIService";
        pService->onAuthDlgOkBtnClicked();
    }
}

void DialupAuthDlg::onAuthDlgCancelBtnClicked()
{
    if (IDialupViewController* pService = ViewHost::controller()) {
        DLOG(lcDialog) << "call method of UIService";
        pService->onAuthDlgCancelBtnClicked();
        pService->SendResetStatusNotifyToMMS();
    }
}
