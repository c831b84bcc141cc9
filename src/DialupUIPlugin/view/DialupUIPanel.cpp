/*
 * Builds the 3G dial-up panel's widget tree, fills its profile list, and keeps the button caption
 * and the list in step with the connection state. Init creates the objects, stacks the rows and
 * loads the configuration; ShowWindow then attaches the frame to a parent and refills the list
 * through updateComboBox. A click on the connect button only reaches the controller, and the
 * visible change comes back later through UpdateUIOnStatusChanged. m_list3GProfiles and the combo
 * box hold the same names in the same order, which getSelected3GProfile relies on. OnDestroy frees
 * what Init made and must run before the destructor, which deletes nothing.
 */
#include "DialupUIPanel.h"

#include "BackgroundWidget.h"
#include "CommonUtils.h"
#include "DialupAuthDlg.h"
#include "DialupLog.h"
#include "DialupMsgDlg.h"
#include "DialupText.h"
#include "DialupUIConfig.h"
#include "PanelLog.h"
#include "UtpsSdk.h"
#include "ViewHost.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include <new>

// The pointers start as null because the methods test them to tell whether Init has run. The null
// QObject parent means that no Qt parent will delete the panel.
DialupUIPanel::DialupUIPanel()
    : QObject(nullptr)
    , m_pWidgetMainFrame(nullptr)
    , m_pDialupUIConfig(nullptr)
    , m_pLayoutHorizontal(nullptr)
    , m_pLayoutVertical(nullptr)
    , m_pLayoutTop(nullptr)
    , m_pLayoutBottom(nullptr)
    , m_pLabelProfileName(nullptr)
    , m_pComboProfileList(nullptr)
    , m_pButtonConnect(nullptr)
    , m_pSpacerLeft(nullptr)
    , m_pSpacerRight(nullptr)
    , m_pWidgetTop(nullptr)
    , m_pWidgetConnection(nullptr)
    , m_pWidgetBottom(nullptr)
    , m_pLayoutLink(nullptr)
    , m_pLayoutSocial(nullptr)
    , m_pLabelLinkComment(nullptr)
    , m_pBtnFacebook(nullptr)
    , m_pBtnTwitter(nullptr)
{
}

DialupUIPanel::~DialupUIPanel()
{
    m_pWidgetMainFrame = nullptr;
    m_pDialupUIConfig = nullptr;
    m_pLayoutHorizontal = nullptr;
    m_pLayoutVertical = nullptr;
    m_pLayoutTop = nullptr;
    m_pLayoutBottom = nullptr;
    m_pLabelProfileName = nullptr;
    m_pComboProfileList = nullptr;
    m_pButtonConnect = nullptr;
    m_pSpacerLeft = nullptr;
    m_pSpacerRight = nullptr;
    m_pWidgetTop = nullptr;
    m_pWidgetConnection = nullptr;
    m_pWidgetBottom = nullptr;
    m_pLayoutLink = nullptr;
    m_pLayoutSocial = nullptr;
    m_pLabelLinkComment = nullptr;
    m_pBtnFacebook = nullptr;
    m_pBtnTwitter = nullptr;
}

QString DialupUIPanel::tr(QString key)
{
    return DialupText::tr(key);
}

// On false, whatever was already created stays in the members until OnDestroy; deleting the ones
// still null is harmless. Without a queries object the configuration keeps its initial values and
// Init still succeeds.
bool DialupUIPanel::Init()
{
    DLOG(lcPanel) << "Entered";
    m_pWidgetMainFrame = new (std::nothrow) BackgroundWidget();
    m_pLayoutVertical = new (std::nothrow) QVBoxLayout();
    m_pLabelProfileName = new (std::nothrow) QLabel();
    m_pComboProfileList = new (std::nothrow) QComboBox();
    m_pButtonConnect = new (std::nothrow) QPushButton();
    m_pDialupUIConfig = new (std::nothrow) DialupUIConfig();
    // These six objects are essential, so one failed allocation ends Init before a layout is
    // touched.
    if (!m_pWidgetMainFrame || !m_pLayoutVertical || !m_pLabelProfileName || !m_pComboProfileList
        || !m_pButtonConnect || !m_pDialupUIConfig) {
        DWARN(lcPanel) << "failed to malloc memory ";
        return false;
    }
    m_pWidgetMainFrame->setObjectName(QStringLiteral("DialupUIPlugin_widgetMainFrame"));
    m_pLayoutVertical->setObjectName(QStringLiteral("DialupUIPlugin_LayoutVertical"));

    // These three are left out of the check above on purpose of function: buildLinkRows tests them
    // itself and leaves the link rows out, so the panel can do without them.
    m_pBtnFacebook = new (std::nothrow) QPushButton();
    m_pBtnTwitter = new (std::nothrow) QPushButton();
    m_pLabelLinkComment = new (std::nothrow) QLabel();

    // The call order is the order on screen, since each builder appends to m_pLayoutVertical: top
    // area, connection row, stretch with link rows, bottom area.
    buildTopArea();
    buildConnectionRow();
    buildLinkRows();
    buildBottomArea();
    // The row widgets have no parent until now; setLayout makes the main frame the parent of the
    // widgets already in the layout.
    m_pWidgetMainFrame->setLayout(m_pLayoutVertical);

    if (IConnectionQueries* pQueries = ViewHost::queries()) {
        if (!pQueries->GetDialupConfigData(m_pDialupUIConfig)) {
            DWARN(lcPanel) << "cannot get config data from XML file ";
            return false;
        }
        // Keeps the keyword as configured. IfDisplayBand restores strAlign from this copy before
        // mirroring it, so it must be taken before the first band placement.
        m_strConfigAlign = m_pDialupUIConfig->strAlign;
    }

    if (m_pButtonConnect && m_pComboProfileList && m_pWidgetMainFrame) {
        // Connected only after the configuration has loaded, so a frame signal cannot start band
        // placement when Init has failed.
        connect(m_pButtonConnect, &QPushButton::clicked, this, &DialupUIPanel::onConnectButtonClicked);
        connect(m_pWidgetMainFrame, &BackgroundWidget::RectValueChanged, this,
            &DialupUIPanel::onRectValueChanged);
    } else {
        DWARN(lcPanel) << "Mem not allocated ";
    }
    DLOG(lcPanel) << "Exit";
    return true;
}

void DialupUIPanel::buildTopArea()
{
    m_pWidgetTop = new QWidget();
    m_pWidgetTop->setObjectName(QStringLiteral("DialupUIPlugin_WidgetTop"));
    // Passing the widget to the constructor installs the layout on it, so no setLayout call is
    // needed.
    m_pLayoutTop = new QHBoxLayout(m_pWidgetTop);
    m_pLayoutTop->setObjectName(QStringLiteral("DialupUIPlugin_LayoutTop"));
    // Starting range of 85 to 105 px. setXFramMinSize raises it once for a top-aligned band that
    // needs more than 84 px: a need of 120 gives 120 to 140.
    m_pWidgetTop->setMinimumHeight(85);
    m_pWidgetTop->setMaximumHeight(105);
    m_pLayoutVertical->addWidget(m_pWidgetTop);
}

void DialupUIPanel::buildConnectionRow()
{
    if (!m_pLabelProfileName || !m_pComboProfileList || !m_pButtonConnect) {
        DWARN(lcPanel) << "Memory not allocated for widget ";
        return;
    }
    m_pWidgetConnection = new QWidget();
    m_pWidgetConnection->setObjectName(QStringLiteral("DialupUIPlugin_widgetConnection"));
    // The cap keeps the row from growing with the window; spare height goes to the stretch and the
    // areas around it.
    m_pWidgetConnection->setMaximumHeight(50);
    m_pLayoutHorizontal = new QHBoxLayout(m_pWidgetConnection);
    m_pLayoutHorizontal->setObjectName(QStringLiteral("DialupUIPlugin_LayoutHorizontal"));
    m_pLayoutHorizontal->setContentsMargins(0, 0, 0, 0);

    // Equal spacers on both sides keep the row centred. They are kept as members because OnDestroy
    // takes them out of the layout and deletes them itself.
    m_pSpacerLeft = new QSpacerItem(70, 1, QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_pSpacerRight = new QSpacerItem(70, 1, QSizePolicy::Expanding, QSizePolicy::Maximum);

    // The label shows a translated key; plain text keeps markup in a translation inert.
    m_pLabelProfileName->setObjectName(QStringLiteral("DialupUIPlugin_LabelProfileName"));
    m_pLabelProfileName->setTextFormat(Qt::PlainText);
    m_pLabelProfileName->setText(tr(QStringLiteral("IDS_STATIC_DIALUPGPRS")));

    m_pComboProfileList->setObjectName(QStringLiteral("DialupUIPlugin_ComboProfileList"));
    m_pComboProfileList->setMinimumSize(200, 1);
    m_pComboProfileList->setMaximumWidth(500);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    // setSizePolicy replaces the whole policy, so the combo box's own height-for-width flag is
    // carried over first.
    policy.setHeightForWidth(m_pComboProfileList->sizePolicy().hasHeightForWidth());
    m_pComboProfileList->setSizePolicy(policy);
    m_pComboProfileList->setMaxVisibleItems(8);
    // Long profile names in the drop-down are not shortened with an ellipsis.
    m_pComboProfileList->view()->setTextElideMode(Qt::ElideNone);

    m_pButtonConnect->setObjectName(QStringLiteral("DialupUIPlugin_ButtonConnect"));
    m_pButtonConnect->setText(tr(QStringLiteral("IDS_DIALUPUI_CONNECT")));

    // Items appear in the order they are added. addItem hands the spacer to the layout, which
    // would delete it together with its other items.
    m_pLayoutHorizontal->addItem(m_pSpacerLeft);
    m_pLayoutHorizontal->addWidget(m_pLabelProfileName);
    m_pLayoutHorizontal->addSpacing(15);
    m_pLayoutHorizontal->addWidget(m_pComboProfileList);
    m_pLayoutHorizontal->addSpacing(7);
    m_pLayoutHorizontal->addWidget(m_pButtonConnect);
    m_pLayoutHorizontal->addItem(m_pSpacerRight);
    m_pLayoutVertical->addWidget(m_pWidgetConnection);
}

void DialupUIPanel::buildLinkRows()
{
    // Added before the check, so the space between the connection row and the bottom area remains
    // even when the link rows are left out.
    m_pLayoutVertical->addStretch();
    if (!m_pLabelLinkComment || !m_pBtnFacebook || !m_pBtnTwitter) {
        DWARN(lcPanel) << "Memory not allocated for widget ";
        return;
    }
    m_pLayoutLink = new QHBoxLayout();
    m_pLabelLinkComment->setTextFormat(Qt::PlainText);
    m_pLabelLinkComment->setFixedSize(200, 10);
    m_pLabelLinkComment->setText(tr(QStringLiteral("IDS_STATIC_LINKCOMMENT")));
    m_pLayoutLink->addStretch();
    m_pLayoutLink->addWidget(m_pLabelLinkComment, 2);
    m_pLayoutVertical->addLayout(m_pLayoutLink);

    m_pLayoutSocial = new QHBoxLayout();
    m_pBtnFacebook->setObjectName(QStringLiteral("DialupUIPlugin_CheckBtn_Facebook"));
    m_pBtnTwitter->setObjectName(QStringLiteral("DialupUIPlugin_CheckBtn_Twitter"));
    for (QPushButton* pButton : { m_pBtnFacebook, m_pBtnTwitter }) {
        pButton->setFlat(true);
        // Tab reaches them; a click does not move the focus away from the profile list.
        pButton->setFocusPolicy(Qt::TabFocus);
        pButton->setCursor(Qt::PointingHandCursor);
    }
    // Icons only: the name is what a screen reader says.
    m_pBtnFacebook->setAccessibleName(tr(QStringLiteral("IDS_BTN_FACEBOOK")));
    m_pBtnTwitter->setAccessibleName(tr(QStringLiteral("IDS_BTN_TWITTER")));
    connect(m_pBtnFacebook, &QPushButton::clicked, this, &DialupUIPanel::onBtnFacebookClicked);
    connect(m_pBtnTwitter, &QPushButton::clicked, this, &DialupUIPanel::onBtnTwitterClicked);
    m_pLayoutSocial->addStretch();
    m_pLayoutSocial->addWidget(m_pBtnFacebook, 2);
    m_pLayoutSocial->addWidget(m_pBtnTwitter, 2);
    m_pLayoutSocial->addSpacing(60);
    m_pLayoutVertical->addLayout(m_pLayoutSocial);
}

void DialupUIPanel::buildBottomArea()
{
    m_pWidgetBottom = new QWidget();
    m_pWidgetBottom->setObjectName(QStringLiteral("DialupUIPlugin_WidgetBottom"));
    m_pLayoutBottom = new QHBoxLayout(m_pWidgetBottom);
    m_pLayoutBottom->setObjectName(QStringLiteral("DialupUIPlugin_LayoutBottom"));
    // No height is reserved until setXFramMinSize finds a bottom-aligned band that needs more than
    // 299 px.
    m_pWidgetBottom->setMinimumHeight(0);
    m_pLayoutVertical->addWidget(m_pWidgetBottom);
}

// Can be called repeatedly: the frame is attached to the new parent and the list is read afresh,
// while the selected position is carried over.
bool DialupUIPanel::ShowWindow(QWidget* parent, QRect& area)
{
    if (!m_pWidgetMainFrame || !m_pComboProfileList) {
        PANEL_ARG_NULL();
        return false;
    }
    m_rectPanel = area;
    // Uses m_rectMainFrame, which only onRectValueChanged sets, not the area just stored. The call
    // loads the image and may set the minimum sizes, but painting is left to onRectValueChanged.
    IfDisplayBand();

    // Qt hides a widget when its parent changes, so show() has to come after this.
    m_pWidgetMainFrame->setParent(parent);
    m_pWidgetMainFrame->resize(area.width(), area.height());
    m_pWidgetMainFrame->move(area.topLeft());
    m_pWidgetMainFrame->setMouseTracking(true);

    // Read before clear(), which resets the index to -1. On a first show the value is already -1,
    // and updateComboBox takes that as a request to choose a profile itself.
    const int iIndex = m_pComboProfileList->currentIndex();
    m_pComboProfileList->clear();
    m_pComboProfileList->setFocus();
    m_pWidgetMainFrame->show();

    updateComboBox(iIndex);
    return true;
}

int DialupUIPanel::DoModal()
{
    // Shows the frame as a top-level window at the last stored area and returns at once; no modal
    // event loop runs here.
    ShowWindow(nullptr, m_rectPanel);
    return 0;
}

void DialupUIPanel::Hide()
{
    if (m_pWidgetMainFrame)
        m_pWidgetMainFrame->hide();
}

void DialupUIPanel::FitSize(QRect& area)
{
    if (!m_pWidgetMainFrame)
        return;
    m_pWidgetMainFrame->resize(area.width(), area.height());
    m_pWidgetMainFrame->move(area.topLeft());
}

// Must run before the parent given to ShowWindow is deleted, because Qt would delete the frame
// along with it. Each pointer is set to null after its delete, so later calls stop at their null
// checks and a second call finds nothing to free.
void DialupUIPanel::OnDestroy()
{
    DialupAuthDlg::Destroy();
    DialupMsgDlg::Destroy();
    DLOG(lcPanel) << "Dialogs Destroyed";

    // A layout deletes the items it still holds. The spacers are taken out first, so that the
    // deletes below are the only ones.
    if (m_pLayoutHorizontal) {
        if (m_pSpacerLeft)
            m_pLayoutHorizontal->removeItem(m_pSpacerLeft);
        if (m_pSpacerRight)
            m_pLayoutHorizontal->removeItem(m_pSpacerRight);
    }
    delete m_pDialupUIConfig;
    m_pDialupUIConfig = nullptr;
    delete m_pSpacerLeft;
    m_pSpacerLeft = nullptr;
    delete m_pSpacerRight;
    m_pSpacerRight = nullptr;

    // Children first: each deletion takes the item out of its layout, so nothing is freed twice.
    delete m_pLabelProfileName;
    m_pLabelProfileName = nullptr;
    delete m_pComboProfileList;
    m_pComboProfileList = nullptr;
    delete m_pButtonConnect;
    m_pButtonConnect = nullptr;
    // Goes before m_pWidgetConnection, which owns it as a child and would otherwise delete it
    // first. The top and bottom layouts follow the same order.
    delete m_pLayoutHorizontal;
    m_pLayoutHorizontal = nullptr;
    delete m_pWidgetConnection;
    m_pWidgetConnection = nullptr;
    delete m_pLabelLinkComment;
    m_pLabelLinkComment = nullptr;
    delete m_pLayoutLink;
    m_pLayoutLink = nullptr;
    delete m_pBtnFacebook;
    m_pBtnFacebook = nullptr;
    delete m_pBtnTwitter;
    m_pBtnTwitter = nullptr;
    delete m_pLayoutSocial;
    m_pLayoutSocial = nullptr;
    delete m_pLayoutTop;
    m_pLayoutTop = nullptr;
    delete m_pWidgetTop;
    m_pWidgetTop = nullptr;
    delete m_pLayoutBottom;
    m_pLayoutBottom = nullptr;
    delete m_pWidgetBottom;
    m_pWidgetBottom = nullptr;
    // The nested link and social layouts are already gone, and the main frame that owns this
    // layout comes last, so it is freed just once.
    delete m_pLayoutVertical;
    m_pLayoutVertical = nullptr;
    delete m_pWidgetMainFrame;
    m_pWidgetMainFrame = nullptr;
}

// Translated texts are copied into the widgets when set, so each has to be fetched and set again.
// The dialogs are updated only if they exist.
void DialupUIPanel::setLanguage()
{
    if (DialupAuthDlg* pAuthDlg = DialupAuthDlg::instance())
        pAuthDlg->setAuthDlgLanguage();
    if (DialupMsgDlg* pMsgDlg = DialupMsgDlg::instance())
        pMsgDlg->setMsgDlgLanguage();

    if (m_pButtonConnect) {
        // The caption is chosen from the live connection, not from the old text, so a language
        // change while connected still reads as Disconnect.
        m_pButtonConnect->setText(IsConnected() ? tr(QStringLiteral("IDS_DIALUPUI_DISCONNECT"))
                                                : tr(QStringLiteral("IDS_DIALUPUI_CONNECT")));
    }
    if (m_pLabelLinkComment)
        m_pLabelLinkComment->setText(tr(QStringLiteral("IDS_STATIC_LINKCOMMENT")));
    if (m_pBtnFacebook)
        m_pBtnFacebook->setAccessibleName(tr(QStringLiteral("IDS_BTN_FACEBOOK")));
    if (m_pBtnTwitter)
        m_pBtnTwitter->setAccessibleName(tr(QStringLiteral("IDS_BTN_TWITTER")));
    if (m_pLabelProfileName)
        m_pLabelProfileName->setText(tr(QStringLiteral("IDS_STATIC_DIALUPGPRS")));

    // A language change may flip the layout direction, and with it the band's corner.
    onRectValueChanged(m_rectMainFrame);
}

// Refills the list from the logic. An index of -1 selects the default or connected profile;
// another value is a position, not a name, so 2 selects the third entry of the new list whatever
// it is called.
void DialupUIPanel::updateComboBox(int index)
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (!m_pComboProfileList || !pQueries || !m_pButtonConnect) {
        DWARN(lcPanel) << "Memory not allocated for widgets";
        return;
    }
    m_list3GProfiles.clear();
    m_pComboProfileList->clear();
    if (pQueries->GetDialupProfiles(&m_list3GProfiles)) {
        m_pComboProfileList->addItems(m_list3GProfiles);
    } else {
        // A failed query may have left entries behind; clearing them keeps the list as empty as
        // the combo box.
        m_list3GProfiles.clear();
        DWARN(lcPanel) << "Logic failed to return a profile list";
    }

    if (-1 == index) {
        if (IDialupViewController* pService = ViewHost::controller()) {
            DLOG(lcPanel) << "getConnectedProfile";
            const QString strConnected = pService->getConnectedProfile();
            // The default goes first so that the connected profile, when there is one, overrides
            // it.
            selectDefaultProfile();
            selectConnectedProfile(strConnected);
        }
    } else {
        m_pComboProfileList->setCurrentIndex(index);
    }
}

void DialupUIPanel::selectDefaultProfile()
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (!pQueries || !m_pComboProfileList)
        return;
    QString strDefault;
    // On failure the current selection stays as it is.
    if (!pQueries->GetDefaultProfile(&strDefault)) {
        DWARN_SHORT(lcPanel) << "default profile was not returned";
        return;
    }
    // The match is on the whole name and case matters: "web" does not find "Web".
    const int iFound = m_pComboProfileList->findText(strDefault, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (iFound >= 0) {
        m_pComboProfileList->setCurrentIndex(iFound);
        DLOG_SHORT(lcPanel) << "Default profile has been set";
    } else if (m_pComboProfileList->count() > 0) {
        m_pComboProfileList->setCurrentIndex(0);
    } else {
        DLOG_SHORT(lcPanel) << "This should not happen : Default profile not found in the combo list";
    }
}

void DialupUIPanel::selectConnectedProfile(QString strProfile)
{
    if (!m_pComboProfileList)
        return;
    IConnectionQueries* pQueries = ViewHost::queries();
    if (!pQueries) {
        DWARN(lcPanel) << "failed to get DialupUILogic instance";
        return;
    }
    // A failed disconnect counts as still connected, so the selection follows the active profile
    // in that state too. In other states the selection is left alone.
    const int iState = pQueries->connectState();
    if (CONNECT_STATE_CONNECTED != iState && CONNECT_STATE_DISCONNECT_FAILED != iState
        && CONNECT_STATE_CONNECT_SUCCESS != iState)
        return;
    // Unlike selectDefaultProfile, there is no fallback to the first entry: an unlisted name
    // leaves the selection unchanged.
    const int iFound = m_pComboProfileList->findText(strProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (iFound >= 0) {
        m_pComboProfileList->setCurrentIndex(iFound);
        DLOG_SHORT(lcPanel) << "Default profile has been set";
    } else {
        DLOG_SHORT(lcPanel) << "This should not happen : Default profile not found in the combo list";
    }
}

void DialupUIPanel::UpdateUIOnStatusChanged(int state, int type)
{
    DLOG(lcPanel) << "Enter connect state is " << state << ", type is " << type;
    if (CONNECT_TYPE_DIALUP != type && CONNECT_TYPE_NDIS != type) {
        DLOG(lcPanel) << "bad connect type";
        return;
    }
    // States outside these two groups change nothing. After CONNECTED and then DISCONNECT_FAILED,
    // for example, the button still reads Disconnect and the list stays locked.
    switch (state) {
    case CONNECT_STATE_DISCONNECTED:
    case CONNECT_STATE_CONNECT_FAILED:
    case CONNECT_STATE_CANCEL_SUCCESS:
        if (m_pButtonConnect)
            m_pButtonConnect->setText(tr(QStringLiteral("IDS_DIALUPUI_CONNECT")));
        // The list is usable only while the connection is down; the connected states below disable
        // it. Disabling stops the user, but setCurrentIndex still works from code.
        if (m_pComboProfileList)
            m_pComboProfileList->setEnabled(true);
        break;
    case CONNECT_STATE_CONNECTED:
    case CONNECT_STATE_CONNECT_SUCCESS:
        if (m_pButtonConnect)
            m_pButtonConnect->setText(tr(QStringLiteral("IDS_DIALUPUI_DISCONNECT")));
        if (m_pComboProfileList)
            m_pComboProfileList->setEnabled(false);
        // The connected profile need not be the chosen one (an MMS connect dials its own).
        if (IDialupViewController* pService = ViewHost::controller()) {
            const QString strConnected = pService->getConnectedProfile();
            // selectConnectedProfile asks the logic for its state again instead of using the state
            // passed in here, so the selection moves only if the logic already reports the
            // connection as up.
            if (!strConnected.isEmpty())
                selectConnectedProfile(strConnected);
        }
        break;
    default:
        break;
    }
}

bool DialupUIPanel::IfNoProfile()
{
    // A missing combo box counts as having no profile, so callers need not tell the two apart.
    return !m_pComboProfileList || 0 == m_pComboProfileList->count();
}

QString DialupUIPanel::getSelected3GProfile()
{
    if (!m_pComboProfileList)
        return QString();
    const int iIndex = m_pComboProfileList->currentIndex();
    // Covers -1, which the combo box gives when nothing is selected, and an index past the list.
    // With profiles A and B, index 1 returns B and -1 returns an empty string.
    if (iIndex < 0 || iIndex >= m_list3GProfiles.size())
        return QString();
    return m_list3GProfiles.at(iIndex);
}

// Stricter than IsConnected: only CONNECT_STATE_CONNECTED counts, not
// CONNECT_STATE_CONNECT_SUCCESS, whereas IsConnected leaves the decision to the logic.
bool DialupUIPanel::haveConnected()
{
    IConnectionQueries* pQueries = ViewHost::queries();
    return pQueries && CONNECT_STATE_CONNECTED == pQueries->connectState();
}

bool DialupUIPanel::IsConnected()
{
    IConnectionQueries* pQueries = ViewHost::queries();
    if (!pQueries) {
        DWARN(lcPanel) << "failed to get DialupUILogic instance";
        return false;
    }
    return pQueries->IsConnected();
}

QString DialupUIPanel::GetCurrentConnectWiFiProfile()
{
    return QString();
}

void DialupUIPanel::OnAvailableWiFiNetwork(int, int) { }

void DialupUIPanel::OnWiFiNetworkSignalStrength(int, int) { }

void DialupUIPanel::SwitchUIMode(int) { }

void DialupUIPanel::OnWiFiCheckBoxChange(bool) { }

void DialupUIPanel::onConnectButtonClicked()
{
    DLOG(lcPanel) << "call method of UIService";
    // The caption is not changed here, and without a controller the click has no effect.
    if (IDialupViewController* pService = ViewHost::controller())
        pService->onConnectButtonClicked();
}

void DialupUIPanel::onBtnFacebookClicked()
{
    openFollowPage(QStringLiteral("IDS_STATIC_FACEBOOK"));
}

void DialupUIPanel::onBtnTwitterClicked()
{
    openFollowPage(QStringLiteral("IDS_STATIC_TWITTER"));
}

void DialupUIPanel::openFollowPage(const QString& key)
{
    // The address itself is a translated text, so each language can lead to its own page.
    const QUrl url(tr(key));
    if (CommonUtils::LaunchBrowser(url)) {
        return;
    }
    // Nothing opened (no browser, or no handler for the address): the click must not vanish.
    DWARN(lcPanel) << "no browser opened the page";
    QString text = tr(QStringLiteral("IDS_DIALUPUI_NO_BROWSER"));
    // If a translation lacks %1, the message is shown unchanged, without the address.
    text.replace(QLatin1String("%1"), url.toDisplayString());
    // The button serves only to find the top-level window that becomes the message's parent;
    // without it the message has none.
    DialupText::inform(nullptr != m_pBtnFacebook ? m_pBtnFacebook->window() : nullptr,
        tr(QStringLiteral("IDS_DIALUPUI_PROMPT")), text);
}
