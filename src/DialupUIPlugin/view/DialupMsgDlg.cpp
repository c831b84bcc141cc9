/*
 * Runs the connection message window: builds it on demand, sets its buttons from connect states
 * and passes the user's clicks to the controller. Status events enter through
 * ShowHideMsgDlgOnStatusChanged, which sets the buttons and then shows or hides the window;
 * message texts arrive separately through UpdateMsgDlgPrompt. Redial, Cancel, Escape and the title
 * bar's close do not hide anything themselves: they call the controller, and the window goes when
 * HideMsgDlg is called. Two flags on the window, stale texts and hiding already told, spare
 * repeated translations and notices. A null widget pointer means not built.
 */
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <new>

#include "CommonUtils.h"
#include "DialupLog.h"
#include "DialupMsgDlg.h"
#include "DialupText.h"
#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"
#include "SiblingLookup.h"
#include "Startup.h"
#include "UtpsSdk.h"
#include "ViewHost.h"

namespace {

// Sets a button's visibility and enabled state; a button that was not built is skipped.
void showButton(QPushButton* button, bool visible, bool enabled)
{
    if (nullptr != button) {
        button->setVisible(visible);
        button->setEnabled(enabled);
    }
}

// Host widget type of both dialup dialogs.
constexpr int kHostWidgetType = 1;

} // namespace

DialupMsgDlg* DialupMsgDlg::m_pInstance = nullptr;
bool DialupMsgDlg::m_bDestroyed = false;
// Static, so a pressed Redial is remembered even if the window is destroyed and rebuilt before
// HideMsgDlg reports it and clears the flag.
bool DialupMsgDlg::m_bRedialed = false;

DialupMsgDlgEx::DialupMsgDlgEx(QWidget* parent, Qt::WindowFlags flags)
    : ExtendDialog(parent, flags, kHostWidgetType)
{
}

// Catches the title bar's close. HideMsgDlg uses setVisible(false), which sends no close event, so
// ignoring the event here does not block the program's own hiding.
void DialupMsgDlgEx::closeEvent(QCloseEvent* event)
{
    // The window stays up until the cancel result hides it.
    event->ignore();
    DLOG(lcDialog) << "Entered";
    if (IDialupViewController* pService = ViewHost::controller())
        pService->onCancelButtonClicked();
}

void DialupMsgDlgEx::changeEvent(QEvent* event)
{
    // Only a flag is set, so several language changes in a row cost one re-translation, done when
    // ShowMsgDlg next finds the texts stale.
    if (QEvent::LanguageChange == event->type())
        m_bTextsStale = true;
    ExtendDialog::changeEvent(event);
}

void DialupMsgDlgEx::showEvent(QShowEvent* event)
{
    // Each showing makes the next hiding news again: with the flag cleared, HideMsgDlg sends its
    // notice once more.
    m_bHideTold = false;
    ExtendDialog::showEvent(event);
}

// QDialog's own reject would hide the window directly, past HideMsgDlg, and the other plug-ins
// would get no notice.
void DialupMsgDlgEx::reject()
{
    DLOG(lcDialog) << "Entered";
    if (IDialupViewController* pService = ViewHost::controller())
        pService->onCancelButtonClicked();
}

DialupMsgDlg::DialupMsgDlg()
    : QObject(nullptr)
    , m_pdialogDialupMsg(nullptr)
    , m_plabelMsgDlgIcon(nullptr)
    , m_plabelMsgDlgText(nullptr)
    , m_pbuttonMsgDlgRedial(nullptr)
    , m_pbuttonMsgDlgCancel(nullptr)
    , m_pbuttonProfile(nullptr)
    , m_playoutTopBox(nullptr)
    , m_playoutBtnBox(nullptr)
    , m_playoutVBox(nullptr)
    , m_pMsgDlgBody(nullptr)
{
}

// Deletes no widget. Destroy() therefore calls DestroyMsgDlg first, while the window pointer is
// still known.
DialupMsgDlg::~DialupMsgDlg()
{
    clearWidgetPointers();
}

void DialupMsgDlg::clearWidgetPointers()
{
    m_pdialogDialupMsg = nullptr;
    m_plabelMsgDlgIcon = nullptr;
    m_plabelMsgDlgText = nullptr;
    m_pbuttonMsgDlgRedial = nullptr;
    m_pbuttonMsgDlgCancel = nullptr;
    m_pbuttonProfile = nullptr;
    m_playoutTopBox = nullptr;
    m_playoutBtnBox = nullptr;
    m_playoutVBox = nullptr;
    m_pMsgDlgBody = nullptr;
}

DialupMsgDlg* DialupMsgDlg::instance()
{
    if (m_bDestroyed)
        return nullptr;
    if (nullptr == m_pInstance) {
        // A failed construction leaves the pointer null, so callers must be ready for null here
        // too, and the next call tries again.
        try {
            m_pInstance = new DialupMsgDlg();
        } catch (...) {
            DWARN(lcDialog) << "failed to create DialupMsgDlg";
            m_pInstance = nullptr;
        }
    }
    return m_pInstance;
}

void DialupMsgDlg::Destroy()
{
    if (nullptr != m_pInstance) {
        m_pInstance->DestroyMsgDlg();
        delete m_pInstance;
        m_pInstance = nullptr;
    }
    // Set even when no instance was ever made, so a late caller during shutdown cannot create one.
    m_bDestroyed = true;
}

QString DialupMsgDlg::tr(QString key)
{
    return DialupText::tr(key);
}

QWidget* DialupMsgDlg::GetTopWiget()
{
    return LookupMainWindow();
}

void DialupMsgDlg::CreateMsgDlg()
{
    DLOG(lcDialog) << "Entered";
    m_plabelMsgDlgIcon = new (std::nothrow) QLabel();
    m_plabelMsgDlgText = new (std::nothrow) QLabel();
    m_pbuttonMsgDlgRedial = new (std::nothrow) QPushButton();
    m_pbuttonMsgDlgCancel = new (std::nothrow) QPushButton();
    m_pbuttonProfile = new (std::nothrow) QPushButton();
    m_playoutTopBox = new (std::nothrow) QHBoxLayout();
    m_playoutBtnBox = new (std::nothrow) QHBoxLayout();
    m_playoutVBox = new (std::nothrow) QVBoxLayout();
    // May be null, in which case the window is built without a parent and getCentrePoint falls
    // back to the origin.
    QWidget* pMainWindow = GetTopWiget();
    m_pdialogDialupMsg = new (std::nothrow) DialupMsgDlgEx(pMainWindow, Qt::WindowCloseButtonHint);
    m_pMsgDlgBody = new (std::nothrow) QWidget(pMainWindow);

    if (nullptr == m_plabelMsgDlgIcon || nullptr == m_plabelMsgDlgText || nullptr == m_pbuttonMsgDlgRedial
        || nullptr == m_pbuttonMsgDlgCancel || nullptr == m_pbuttonProfile || nullptr == m_playoutTopBox
        || nullptr == m_playoutBtnBox || nullptr == m_playoutVBox || nullptr == m_pdialogDialupMsg
        || nullptr == m_pMsgDlgBody) {
        DWARN(lcDialog) << "Memory not allocated for widgets";
        return;
    }

    m_pdialogDialupMsg->setObjectName("DialupUIPlugin_dialogDialupMsg");
    m_plabelMsgDlgIcon->setObjectName("DialupUIPlugin_labelMsgDlgIcon");
    m_plabelMsgDlgText->setObjectName("DialupUIPlugin_labelMsgDlgText");
    m_pbuttonMsgDlgRedial->setObjectName("DialupUIPlugin_buttonMsgDlgRedial");
    m_pbuttonMsgDlgCancel->setObjectName("DialupUIPlugin_buttonMsgDlgCancel");
    m_pbuttonProfile->setObjectName("DialupUIPlugin_buttonProfile");
    m_playoutTopBox->setObjectName("DialupUIPlugin_layoutTopBox");
    m_playoutBtnBox->setObjectName("DialupUIPlugin_layoutBtnBox");
    m_playoutVBox->setObjectName("DialupUIPlugin_layoutVBox");

    m_pdialogDialupMsg->setWindowTitle(DialupText::tr("IDS_TITLE_CONNECTMSGDLG"));
    m_pdialogDialupMsg->setContentsMargins(0, 0, 0, 0);
    // A starting position; ShowMsgDlg centres the window before it appears. The fixed size is what
    // moveCentre later halves.
    m_pdialogDialupMsg->setGeometry(165, 109, 385, 156);
    m_pdialogDialupMsg->setFixedSize(385, 156);

    m_plabelMsgDlgIcon->setFixedSize(50, 60);
    m_plabelMsgDlgIcon->setAlignment(Qt::AlignLeft);
    // The name has no extension, so Qt tries the image suffixes it supports. If nothing loads the
    // label stays empty but keeps its 50 by 60 space, and the text does not shift.
    m_plabelMsgDlgIcon->setPixmap(
        QPixmap(CommonUtils::GetPluginLibraryPath() + "/plugins/DialupUIPlugin/" + "connectIcon"));

    m_pbuttonMsgDlgRedial->setFixedWidth(80);
    m_pbuttonMsgDlgCancel->setFixedWidth(80);
    m_pbuttonProfile->setFixedWidth(80);
    CommonUtils::AbstractButtonElidedText(
        m_pbuttonMsgDlgRedial, DialupText::tr("IDS_BTN_CONNECTMSGDLG_REDIAL"), Qt::ElideRight);
    CommonUtils::AbstractButtonElidedText(
        m_pbuttonMsgDlgCancel, DialupText::tr("IDS_BTN_WIFI_CANCEL"), Qt::ElideRight);
    CommonUtils::AbstractButtonElidedText(
        m_pbuttonProfile, DialupText::tr("IDS_DIALUPUI_SETTING"), Qt::ElideRight);

    // The text comes from the SDK and the translations: never interpret it as markup.
    m_plabelMsgDlgText->setTextFormat(Qt::PlainText);
    // Icon 50, gap 10 and text 260 take 320 of the window's 385 pixels, leaving 65 for margins and
    // spacing. Widening one of them means checking this sum against the fixed window size.
    m_plabelMsgDlgText->setMinimumSize(260, 60);
    m_plabelMsgDlgText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_plabelMsgDlgText->setWordWrap(true);

    m_playoutTopBox->addWidget(m_plabelMsgDlgIcon, 0);
    m_playoutTopBox->addSpacing(10);
    m_playoutTopBox->addWidget(m_plabelMsgDlgText, 1, Qt::AlignTop);

    // Redial is the default button, so Enter triggers it once a failed connection has made it
    // visible and enabled. Until then it and the settings button stay hidden, and Cancel is the
    // one button offered.
    m_pbuttonMsgDlgRedial->setDefault(true);
    m_pbuttonMsgDlgRedial->setEnabled(false);
    m_pbuttonMsgDlgRedial->setVisible(false);
    m_pbuttonMsgDlgCancel->setEnabled(true);
    m_pbuttonProfile->setEnabled(false);
    m_pbuttonProfile->setVisible(false);

    m_playoutBtnBox->setAlignment(Qt::AlignRight);
    m_playoutBtnBox->addWidget(m_pbuttonMsgDlgRedial, 0, Qt::AlignRight);
    m_playoutBtnBox->addWidget(m_pbuttonProfile, 0);
    m_playoutBtnBox->addSpacing(10);
    m_playoutBtnBox->addWidget(m_pbuttonMsgDlgCancel, 0);
    m_playoutBtnBox->addSpacing(5);

    m_playoutVBox->addLayout(m_playoutTopBox);
    m_playoutVBox->addLayout(m_playoutBtnBox);
    // The labels and buttons were made without a parent; installing the layout makes the body
    // widget their parent. Handing the body to the window then puts the whole tree under one
    // owner, which is why DestroyMsgDlg deletes the window alone.
    m_pMsgDlgBody->setLayout(m_playoutVBox);
    m_pdialogDialupMsg->AddMainWidget(m_pMsgDlgBody);
    // Blocks input to the main window while the message is up, yet showing it still returns at
    // once because no nested event loop is started.
    m_pdialogDialupMsg->setWindowModality(Qt::WindowModal);

    connect(m_pbuttonMsgDlgRedial, &QPushButton::clicked, this, &DialupMsgDlg::onRedialButtonClicked);
    connect(m_pbuttonMsgDlgCancel, &QPushButton::clicked, this, &DialupMsgDlg::onCancelButtonClicked);
    // Opening the settings page also ends the attempt, in this order.
    connect(m_pbuttonProfile, &QPushButton::clicked, this, &DialupMsgDlg::onOptionsButtonClicked);
    connect(m_pbuttonProfile, &QPushButton::clicked, this, &DialupMsgDlg::onCancelButtonClicked);
    DLOG(lcDialog) << "Exit";
}

void DialupMsgDlg::DestroyMsgDlg()
{
    DLOG(lcDialog) << "Entered";
    if (nullptr != m_pdialogDialupMsg) {
        // Deferred: this may run inside one of the window's own button signals.
        m_pdialogDialupMsg->setParent(nullptr);
        m_pdialogDialupMsg->deleteLater();
    }
    // The pointers are cleared now although the old window lives until the event loop runs. A
    // ShowMsgDlg in between therefore builds a new window instead of touching the dying one.
    clearWidgetPointers();
    DLOG(lcDialog) << "Exit";
}

// Each widget is tested on its own, so a call before the window exists does nothing. The message
// label is left alone because it holds a finished string, not a key that could be translated
// again.
void DialupMsgDlg::setMsgDlgLanguage()
{
    if (nullptr != m_pbuttonMsgDlgRedial)
        CommonUtils::AbstractButtonElidedText(
            m_pbuttonMsgDlgRedial, DialupText::tr("IDS_BTN_CONNECTMSGDLG_REDIAL"), Qt::ElideRight);
    if (nullptr != m_pbuttonMsgDlgCancel)
        CommonUtils::AbstractButtonElidedText(
            m_pbuttonMsgDlgCancel, DialupText::tr("IDS_BTN_WIFI_CANCEL"), Qt::ElideRight);
    if (nullptr != m_pbuttonProfile)
        CommonUtils::AbstractButtonElidedText(
            m_pbuttonProfile, DialupText::tr("IDS_DIALUPUI_SETTING"), Qt::ElideRight);
    if (nullptr != m_pdialogDialupMsg) {
        m_pdialogDialupMsg->setWindowTitle(DialupText::tr("IDS_TITLE_CONNECTMSGDLG"));
        // Cleared after the texts are set, so ShowMsgDlg skips this work until the next language
        // change.
        m_pdialogDialupMsg->setTextsStale(false);
    }
}

void DialupMsgDlg::ShowMsgDlg()
{
    if (nullptr == m_pdialogDialupMsg) {
        DLOG(lcDialog) << "CreateMsgDlg before Show Msg Dialog";
        CreateMsgDlg();
        if (nullptr == m_pdialogDialupMsg) {
            DWARN(lcDialog) << "m_pdialogDialupMsg is NULL";
            return;
        }
    }
    DLOG(lcDialog) << "Show Msg Dialog";
    // Moving comes before showing, so the window does not appear in its old place and jump. A
    // visible window is not moved, which keeps it where the user dragged it while new texts
    // arrive.
    if (!m_pdialogDialupMsg->isVisible()) {
        moveCentre(m_pdialogDialupMsg);
        m_pdialogDialupMsg->setVisible(true);
    }
    // Every progress text comes through here: translating the window each time made a burst
    // of messages cost a full re-translation apiece.
    if (m_pdialogDialupMsg->textsStale())
        setMsgDlgLanguage();
}

void DialupMsgDlg::HideMsgDlg()
{
    if (nullptr == m_pdialogDialupMsg) {
        DLOG(lcDialog) << "m_pdialogDialupMsg is NULL";
        return;
    }
    // Each status event hides the window: only a change (or a Redial to report) is told, or a
    // flood of events sends the other plug-ins a flood of the same notice.
    if (!m_bRedialed && m_pdialogDialupMsg->hideTold() && !m_pdialogDialupMsg->isVisible())
        return;
    DLOG(lcDialog) << "Hide Msg Dialog";
    // Suppose CONNECTED arrives twice with the window up. The first call hides it, marks it told
    // and sends the notice with false; the second finds it told and hidden and returns above. Had
    // Redial been pressed in between, the second call would come through here and send true.
    m_pdialogDialupMsg->setVisible(false);
    m_pdialogDialupMsg->setHideTold();
    if (IConnectionQueries* pQueries = ViewHost::queries())
        pQueries->SendNotifyHideDlg(m_bRedialed);
    // Reset after the notice has carried the value; clearing it earlier would report every hiding
    // as one without Redial.
    m_bRedialed = false;
}

void DialupMsgDlg::UpdateMsgDlgPrompt(QString text)
{
    if (nullptr != m_plabelMsgDlgText)
        m_plabelMsgDlgText->setText(text);
}

void DialupMsgDlg::HideMsgDlgOnCancel(int state)
{
    DLOG(lcDialog) << "Hide Msg Dialog On Cancel";
    // In a settled state there is nothing to wait for, so the window goes at once. States not
    // listed, such as DISCONNECTING, leave it unchanged.
    switch (state) {
    case CONNECT_STATE_DISCONNECTED:
    case CONNECT_STATE_CONNECTED:
    case CONNECT_STATE_CONNECT_FAILED:
    case CONNECT_STATE_CONNECT_SUCCESS:
    case CONNECT_STATE_CANCEL_SUCCESS:
        HideMsgDlg();
        break;
    case CONNECT_STATE_CONNECTING:
        // The window stays until the cancel result arrives.
        UpdateMsgDlgPrompt(DialupText::tr("IDS_NET_TIPS_CANCELCONNECT"));
        // One cancel is already under way, so the button is shut against a second press. Later
        // events such as CANCEL_SUCCESS or DISCONNECTED enable it again.
        if (nullptr != m_pbuttonMsgDlgCancel)
            m_pbuttonMsgDlgCancel->setEnabled(false);
        break;
    default:
        break;
    }
}

void DialupMsgDlg::HideMsgDlgOnRedial()
{
    DLOG(lcDialog) << "Hide Msg Dialog On Redial";
    // The window goes first, so Redial is not seen vanishing from it. This call also reports and
    // clears m_bRedialed.
    HideMsgDlg();
    showButton(m_pbuttonMsgDlgRedial, false, false);
}

void DialupMsgDlg::ShowMsgDlgOnNoProfile()
{
    DLOG(lcDialog) << "Show Msg Dialog On NoProfile";
    // Must come first: it may have to build the window, and the text and button calls below do
    // nothing while their widgets are null.
    ShowMsgDlg();
    UpdateMsgDlgPrompt(DialupText::tr("IDS_MSG_DIAPUP_DEFAULTPROFILENULL"));
    showButton(m_pbuttonMsgDlgRedial, false, false);
    showButton(m_pbuttonProfile, true, true);
    showButton(m_pbuttonMsgDlgCancel, true, true);
}

void DialupMsgDlg::ShowHideMsgDlgOnStatusChanged(int state)
{
    DLOG(lcDialog) << "Show Msg Dialog On Connect State Changed : " << state;
    // These are the states that may pop the window up. Any other state works on whatever exists
    // and does not build a window merely to hide it.
    const bool bMayShow = CONNECT_STATE_CONNECTING == state || CONNECT_STATE_DISCONNECTING == state
        || CONNECT_STATE_CONNECT_FAILED == state;
    if (bMayShow && nullptr == m_pdialogDialupMsg) {
        // Built here rather than by ShowMsgDlg below, so the buttons set next land on it.
        CreateMsgDlg();
    }
    // Buttons first, so a window that pops up shows its final layout at once.
    switch (state) {
    case CONNECT_STATE_DISCONNECTED:
        // Undoes what DISCONNECTING and a pending cancel switched off, so the next showing starts
        // with Cancel and the close button usable.
        if (nullptr != m_pbuttonMsgDlgCancel)
            m_pbuttonMsgDlgCancel->setEnabled(true);
        if (nullptr != m_pdialogDialupMsg)
            m_pdialogDialupMsg->EnableCloseButton(true);
        HideMsgDlg();
        break;
    case CONNECT_STATE_CONNECTED:
    case CONNECT_STATE_DISCONNECT_FAILED:
        HideMsgDlg();
        break;
    case CONNECT_STATE_CONNECTING:
        if (nullptr != m_pbuttonMsgDlgRedial)
            m_pbuttonMsgDlgRedial->setVisible(false);
        showButton(m_pbuttonProfile, false, false);
        showButton(m_pbuttonMsgDlgCancel, true, true);
        // In mini mode the buttons are still set but the window is not raised; one that is already
        // visible stays so.
        if (!CommonUtils::IsMiniMode())
            ShowMsgDlg();
        break;
    case CONNECT_STATE_DISCONNECTING:
        showButton(m_pbuttonMsgDlgRedial, false, false);
        showButton(m_pbuttonProfile, false, false);
        // Cancel stays visible but disabled, and the close button is disabled with it, because a
        // disconnect in progress offers nothing to cancel.
        showButton(m_pbuttonMsgDlgCancel, true, false);
        if (nullptr != m_pdialogDialupMsg)
            m_pdialogDialupMsg->EnableCloseButton(false);
        if (!CommonUtils::IsMiniMode())
            ShowMsgDlg();
        break;
    case CONNECT_STATE_CONNECT_FAILED: {
        showButton(m_pbuttonMsgDlgRedial, true, true);
        showButton(m_pbuttonProfile, false, false);
        showButton(m_pbuttonMsgDlgCancel, true, true);
        // In the Wi-Fi plug-in's automatic mode the failure is not popped up.
        IConnectionQueries* pQueries = ViewHost::queries();
        // Mode 0 raises the window. In another mode, or without the queries interface, a hidden
        // window stays hidden, while one still up from CONNECTING remains and now offers Redial.
        if (nullptr != pQueries && 0 == pQueries->GetWiFiConnectMode())
            ShowMsgDlg();
        break;
    }
    case CONNECT_STATE_CANCEL_SUCCESS:
        // Reverses the disabling done by HideMsgDlgOnCancel while the cancel was pending.
        if (nullptr != m_pbuttonMsgDlgCancel)
            m_pbuttonMsgDlgCancel->setEnabled(true);
        HideMsgDlg();
        break;
    default:
        break;
    }
}

void DialupMsgDlg::moveCentre(ExtendDialog* window)
{
    if (nullptr == window)
        return;
    // For a main window at (100, 100) sized 800 by 600 the centre is (499, 399). The 385 by 156
    // window has halves 192 and 78 by integer division, so its corner goes to (307, 321).
    const QRect geometry = window->geometry();
    const int halfWidth = geometry.width() / 2;
    const int halfHeight = geometry.height() / 2;
    const QPoint centre = getCentrePoint();
    const QPoint topLeft(centre.x() - halfWidth, centre.y() - halfHeight);
    window->move(topLeft);
    DLOG(lcDialog) << "centre point x = " << topLeft.x() << ", y = " << topLeft.y();
}

QPoint DialupMsgDlg::getCentrePoint()
{
    QWidget* pMainWindow = GetTopWiget();
    if (nullptr == pMainWindow) {
        DLOG(lcDialog) << "pwidgetMain is NULL";
        return QPoint(0, 0);
    }
    const QRect rect = pMainWindow->geometry();
    DLOG(lcDialog) << "rect x = " << rect.x() << ", y = " << rect.y() << ", w = " << rect.width()
                   << ", y = " << rect.height() << " ";
    const QPoint centre = rect.center();
    DLOG(lcDialog) << "pointCentre x = " << centre.x() << ", y = " << centre.y();
    return centre;
}

void DialupMsgDlg::onRedialButtonClicked()
{
    DLOG(lcDialog) << "Entered";
    if (IDialupViewController* pService = ViewHost::controller()) {
        DLOG(lcDialog) << "call method of UIService";
        // Set before the controller is called, since a HideMsgDlg made during that call reads the
        // flag and would otherwise report a plain hiding.
        m_bRedialed = true;
        pService->onRedialButtonClicked();
    }
}

void DialupMsgDlg::onCancelButtonClicked()
{
    DLOG(lcDialog) << "Entered";
    if (IDialupViewController* pService = ViewHost::controller()) {
        DLOG(lcDialog) << "call method of UIService";
        pService->onCancelButtonClicked();
    }
}

// The same click then runs onCancelButtonClicked through the button's second connection, so
// cancelling must not be added here.
void DialupMsgDlg::onOptionsButtonClicked()
{
    DLOG(lcDialog) << "Entered";
    if (IDialupViewController* pService = ViewHost::controller()) {
        DLOG(lcDialog) << "call method of UIService";
        pService->onOptionsButtonClicked();
    }
}
