/*
 * Drives dial-up connections for the GUI: button clicks and host notifications become calls on
 * DialupUILogic, and the states and messages it signals become panel and dialog updates. A single
 * instance owns the panel, the timers and the message thread; Init builds the panel, and Destroy
 * ends the instance for good. A connect request passes device, readiness, profile, roaming and
 * credential checks before it reaches the logic, and the outcome returns through
 * onConnectionStatusChanged. Message texts take a slower way, a queue emptied one entry at a time
 * under a timer and a worker thread; finding it empty after a failure arms the redial timer.
 * Redial, MMS and start-up dialling reuse the connect handlers and are told apart by member flags.
 */
#include "DialupUIService.h"
#include "DialupResult.h"
#include "DialupText.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <climits>
#include <cstring>

#include "CommonUtils.h"
#include "ConnectionPanel.h"
#include "DialupConfigParse.h"
#include "DialupLog.h"
#include "DialupMsgThread.h"
#include "DialupSettingUIService.h"
#include "DialupUILogic.h"
#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"
#include "SiblingLookup.h"
#include "Startup.h"
#include "UtpsSdk.h"

// Filled by instance() on first use and emptied by Destroy.
CDialupUIService* CDialupUIService::m_pInstance = nullptr;
// Nothing here sets it back to false, so a late call to instance() during shutdown gets null
// instead of building a second controller.
bool CDialupUIService::m_bDestroyed = false;

namespace {

// Tick of the message pump. A tick that finds the worker thread still running does nothing, so the
// thread's own run time also limits how fast texts change.
const int kMsgTimerMs = 60;
// How long a CONNECT_SUCCESS may wait for the CONNECTED report before the logic is asked for the
// status.
const int kWaitConnectedMs = 5000;
// Used when REDIAL/time is missing, not a number, zero or negative.
const int kDefaultRedialSeconds = 10;
// Replaces a redial count that is missing, not a number or 0. It is still counted down: at the
// default 10 seconds it lasts at least 655350 seconds, more than seven days.
const int kUnlimitedRedials = 65535;

// States in which a connect request means "dial". CONNECTING, DISCONNECTING and DISCONNECT_FAILED
// are not among them, so the connect handlers do not start a fresh dial from those.
bool isIdle(int state)
{
    return state == CONNECT_STATE_DISCONNECTED || state == CONNECT_STATE_CONNECT_FAILED
        || state == CONNECT_STATE_CANCEL_SUCCESS;
}

// CONNECT_SUCCESS counts as up although CONNECTED has not been reported yet; a click in that gap
// is therefore handled as a disconnect request.
bool isUp(int state)
{
    return state == CONNECT_STATE_CONNECTED || state == CONNECT_STATE_CONNECT_SUCCESS;
}

// States in which a connection that was up still exists; a report of "connected" after one of
// them is the same connection.
bool isStillConnected(int state)
{
    // CONNECT_SUCCESS is not listed: in a fresh dial it comes before CONNECTED, and listing it
    // would keep that new connection from being counted in caseConnected.
    return state == CONNECT_STATE_CONNECTED || state == CONNECT_STATE_DISCONNECTING
        || state == CONNECT_STATE_DISCONNECT_FAILED || state == 7;
}

// Why a modem that is there cannot dial yet, as a text key; the SDK's answers come from what
// it already knows, so asking here does not wait for the modem.
QString notReadyKey()
{
    // The causes are tried in the order SIM lock, radio, network, and the first match wins, since
    // a locked SIM or a radio that is off can itself be the reason for missing service. A query
    // that returns non-zero is skipped, and the general text is used when no cause is found.
    int pinStatus = 0;
    unsigned char b1 = '0';
    unsigned char b2 = '0';
    unsigned char b3 = '1';
    if (0 == UTPS_DevSrv_GetPinStatus(0, &pinStatus, &b1, &b2, &b3)) {
        if (1 == pinStatus)
            return QStringLiteral("IDS_DIALUPUI_NOTREADY_PIN");
        if (2 == pinStatus)
            return QStringLiteral("IDS_DIALUPUI_NOTREADY_PUK");
    }
    _UTPS_ST_RFSWITCH rfSwitch;
    rfSwitch.iHardwareSwitch = 0;
    rfSwitch.iSoftwareSwitch = 0;
    // Both switches must read 1. With hardware 1 and software 0 the answer is already the radio
    // text, without asking for the service status.
    if (0 == UTPS_DevSrv_GetRFSwitch(&rfSwitch)
        && (1 != rfSwitch.iHardwareSwitch || 1 != rfSwitch.iSoftwareSwitch))
        return QStringLiteral("IDS_DIALUPUI_NOTREADY_RADIO");
    int service = 0;
    // An answer other than 2 counts as no usable network; onRedialTimeOut applies the same test
    // before it redials.
    if (0 == UTPS_NetSrv_GetSrvStatus(&service) && 2 != service)
        return QStringLiteral("IDS_DIALUPUI_NOTREADY_NETWORK");
    return QStringLiteral("IDS_DIALUPUI_NOTREADY");
}

// Without a parser the record is dropped silently, so usage figures cannot hold up a connection.
// Event callers pass "1", onFrameShown passes formatted totals; how a value is merged with the
// stored one is up to saveDialIsUsing.
void saveUsage(const char* item, const char* tag, const QString& value)
{
    DialupConfigParse* pParse = DialupConfigParse::GetInstance();
    if (nullptr == pParse) {
        return;
    }
    QString strItem = QString::fromLatin1(item);
    QString strTag = QString::fromLatin1(tag);
    QString strValue = value;
    pParse->saveDialIsUsing(strItem, strTag, strValue);
}

} // namespace

// Builds no helper objects: the panel and the redial timer come in Init, the other timers and the
// thread on first use, which is why the methods test these pointers. The Wi-Fi state starts at -1,
// meaning no report yet, and m_bCheckAutoConnect starts true so that a first usable signal can
// trigger the start-up dial.
CDialupUIService::CDialupUIService()
    : QObject(nullptr)
    , m_iWiFiConnectState(-1)
    , m_pUIPanel(nullptr)
    , m_pMsgThread(nullptr)
    , m_pMsgTimer(nullptr)
    , m_pRedialTimer(nullptr)
    , m_pWaitConnectedTimer(nullptr)
    , m_iLastConnectState(0)
    , m_bautoConnect(false)
    , m_bConnectInRoaming(true)
    , m_bStopRedial(false)
    , m_bRedialing(false)
    , m_bAboutToQuit(false)
    , m_bCheckAutoConnect(true)
    , m_bHomePageOpened(false)
    , m_iRedialTimes(0)
    , m_bRedialOnDeviceReady(false)
    , m_bFrameShown(false)
    , m_bMmsConnect(false)
    , m_pSound(nullptr)
{
    DLOG(lcController) << "CDialupUIService called";
}

// Clears pointers but deletes nothing itself. The panel and the message thread are created without
// a parent, so deleting the object without running OnDestroy first would leave them without an
// owner. Destroy keeps that order.
CDialupUIService::~CDialupUIService()
{
    DLOG(lcController) << "~CDialupUIService called";
    // Released by OnDestroy; sounds release themselves when they finish.
    m_pSound = nullptr;
    m_pMsgThread = nullptr;
    m_pMsgTimer = nullptr;
    m_pRedialTimer = nullptr;
    m_pWaitConnectedTimer = nullptr;
    m_pUIPanel = nullptr;
}

// Callers must handle null, which comes back after Destroy and when construction throws. A failed
// construction leaves the pointer null, so the next call tries again.
CDialupUIService* CDialupUIService::instance()
{
    if (m_bDestroyed) {
        return nullptr;
    }
    if (nullptr == m_pInstance) {
        try {
            m_pInstance = new CDialupUIService();
        } catch (...) {
            DWARN(lcController) << "failed to create the instance";
            m_pInstance = nullptr;
        }
    }
    return m_pInstance;
}

// OnDestroy runs while m_pInstance is still set, so code called during that teardown reaches this
// object and not a new one. The flag is set even when no instance was ever made, which ends the
// use of the singleton in that case too.
void CDialupUIService::Destroy()
{
    if (nullptr != m_pInstance) {
        CDialupUIService* pInstance = m_pInstance;
        pInstance->OnDestroy();
        delete pInstance;
        m_pInstance = nullptr;
    }
    m_bDestroyed = true;
}

// ---- IDialupUIService ----

void CDialupUIService::getSelected3GProfile(QString* out)
{
    if (nullptr == out) {
        DLOG(lcController) << "No memory allocated for the param";
        return;
    }
    // Without a panel the caller's string stays as it was. onConnectButtonClicked relies on this:
    // it empties the name first, so no old profile slips through.
    if (nullptr != m_pUIPanel) {
        *out = m_pUIPanel->getSelected3GProfile();
    }
}

// Behaves like a click, including the toggle: with a connection up, the same call goes to the
// logic as a disconnect request.
void CDialupUIService::EstablishConnection()
{
    onConnectButtonClicked();
}

bool CDialupUIService::IsConnected()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return false;
    }
    return pLogic->IsConnected();
}

// The quit mark is not cleared again in this class; from then on incoming messages no longer open
// the message dialog. The result is the logic's own, or kMissingInput when there is no logic to
// ask.
int CDialupUIService::GlobalDisconnect(bool aboutToQuit)
{
    if (aboutToQuit) {
        m_bAboutToQuit = true;
        DLOG(lcController) << "m_bAboutToQuit";
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "Logic instance is NULL. Did not call Disconnect";
        return DialupResult::kMissingInput;
    }
    return pLogic->GlobalDisconnectCalled(tr(QStringLiteral("IDS_STATIC_DIALUPGPRS")));
}

// The check comes first because m_strConnectedProfile keeps its value after a disconnect. Pass
// null to learn only whether a connection exists; when the answer is false, *out is untouched.
bool CDialupUIService::GetConnectedProfile(QString* out)
{
    if (!IsConnected()) {
        return false;
    }
    if (nullptr != out) {
        *out = m_strConnectedProfile;
    }
    return true;
}

// Reads the logic's current state and not m_iLastConnectState, which can lag behind while a state
// signal is still queued for the GUI thread. Without the logic the answer is 0.
int CDialupUIService::GetConnectStatus()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        return 0;
    }
    return pLogic->m_enConnectState.load();
}

void CDialupUIService::GetCurrentConnectWiFiProfile(QString* out)
{
    if (nullptr == out) {
        DLOG(lcController) << "No memory allocated for the param";
        return;
    }
    if (nullptr != m_pUIPanel) {
        *out = m_pUIPanel->GetCurrentConnectWiFiProfile();
    }
}

// ---- lifecycle and window operations ----

bool CDialupUIService::Init()
{
    DLOG(lcController) << "Entered";
    // Init runs once: a second call would build a second panel and register the SDK callback
    // again, so it answers what the first one did.
    if (kInitNotRun != m_iInitResult) {
        DLOG(lcController) << "already initialised";
        return kInitSucceeded == m_iInitResult;
    }
    // Recorded as failed before any work, so an early return below leaves the right answer for
    // later calls. A failed Init is not tried again.
    m_iInitResult = kInitFailed;
    if (nullptr == m_pUIPanel) {
        m_pUIPanel = new ConnectionPanel();
    }
    if (nullptr == m_pRedialTimer) {
        m_pRedialTimer = new QTimer(this);
        connect(m_pRedialTimer, &QTimer::timeout, this, &CDialupUIService::onRedialTimeOut);
    }
    if (nullptr == m_pUIPanel || nullptr == m_pRedialTimer) {
        DLOG(lcController) << "failed to malloc memory ";
        return false;
    }

    DialupUILogic* pLogic = DialupUILogic::Instance();
    // A failure here is only logged: the panel still comes up and the signals are still connected.
    // Only a missing panel or timer, or a panel that fails to initialise, makes Init return false.
    if (nullptr != pLogic && !pLogic->Init()) {
        DLOG(lcController) << "DialupUILogic init failed";
    }

    // On failure the panel object is kept, and OnDestroy deletes it later.
    if (!m_pUIPanel->Init()) {
        DLOG(lcController) << "ConnectionPanel init failed";
        return false;
    }

    // Connected last, so the first status or message handler to run finds a panel that has been
    // initialised.
    addListenersAndData();
    m_iInitResult = kInitSucceeded;
    DLOG(lcController) << "Exit";
    return true;
}

void CDialupUIService::addListenersAndData()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "pDialupUILogic is NULL ";
        return;
    }
    // Automatic: queued (in emission order) from the SDK's thread, direct from the GUI thread.
    const Qt::ConnectionType type
        = static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection);
    // Qt::UniqueConnection refuses a second identical connection, so calling this again does not
    // make a handler run twice per signal. It works for member function slots like these, not for
    // lambdas.
    connect(pLogic, &DialupUILogic::connectStatusChanged, this, &CDialupUIService::onConnectionStatusChanged,
        type);
    connect(
        pLogic, &DialupUILogic::connectionMsgUpdated, this, &CDialupUIService::onConnectionMsgUpdated, type);
}

// Returns 1 when the panel reports that it was shown, otherwise 0. Hide and FitSize return 0 with
// or without a panel, so their result carries no information.
int CDialupUIService::ShowWindow(QWidget* parent, QRect& rect)
{
    DLOG(lcController) << "Entered";
    if (nullptr == m_pUIPanel) {
        return 0;
    }
    DLOG(lcController) << "show UIPanel";
    return m_pUIPanel->ShowWindow(parent, rect) ? 1 : 0;
}

int CDialupUIService::Hide()
{
    DLOG(lcController) << "Entered";
    if (nullptr == m_pUIPanel) {
        return 0;
    }
    m_pUIPanel->Hide();
    return 0;
}

int CDialupUIService::FitSize(QRect& rect)
{
    DLOG(lcController) << "Entered";
    if (nullptr == m_pUIPanel) {
        return 0;
    }
    m_pUIPanel->FitSize(rect);
    return 0;
}

// -1 means there was no panel to run; any other value is the panel's own answer.
int CDialupUIService::DoModal()
{
    DLOG(lcController) << "Entered";
    if (nullptr == m_pUIPanel) {
        return -1;
    }
    return m_pUIPanel->DoModal();
}

void CDialupUIService::setLanguage()
{
    DLOG(lcController) << "Entered";
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->setLanguage();
    }
}

// Hides QObject::tr: the argument is a text key looked up by DialupText, not a source string for
// Qt's translators. Calls to tr() inside this class take this route.
QString CDialupUIService::tr(QString key)
{
    return DialupText::tr(key);
}

// Null when the main frame plugin cannot be found, so the result must be tested before use.
QWidget* CDialupUIService::GetTopWiget()
{
    IMainFrameUIService* pMainFrame
        = LookupSibling<IMainFrameUIService>(CLSID_MAINFRAME, PLUGIN_TYPE_MAINFRAME, IMainFrameUIService_iid);
    if (nullptr == pMainFrame) {
        DLOG(lcController) << "main frame plugin is not available";
        return nullptr;
    }
    return pMainFrame->GetMainWindow();
}

// Without a panel the answer is "profiles exist", which lets a connect request go on to pick a
// name instead of stopping at the no-profile dialog.
bool CDialupUIService::IfNoProfile()
{
    if (nullptr == m_pUIPanel) {
        return false;
    }
    return m_pUIPanel->IfNoProfile();
}

// Gives the name of the last connection, also after it has ended. Use GetConnectedProfile when the
// connection has to be up.
QString CDialupUIService::getConnectedProfile()
{
    return m_strConnectedProfile;
}

// Asks the logic to unregister its callback and destroys nothing here; the controller and its
// panel stay usable until OnDestroy.
void CDialupUIService::unSDKRegisterEvent()
{
    DLOG(lcController) << "unSDKRegisterEvent called";
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic) {
        pLogic->UnregisterCallback();
    }
    DLOG(lcController) << "unSDKRegisterEvent exit";
}

// The order matters: the logic goes first as the source of states and messages, then the thread
// and the timers whose slots use the panel, and the panel after them. Pointers are emptied along
// the way, so later calls to the window operations find null and return.
void CDialupUIService::OnDestroy()
{
    DLOG(lcController) << " : Entered";
    DialupUILogic::Destroy();
    DLOG(lcController) << " : DialupUILogic Destroyed";

    if (nullptr != m_pMsgThread) {
        // The wait is bounded so that shutdown cannot hang on the thread; it may still be running
        // afterwards, which is why isRunning is asked a second time.
        if (m_pMsgThread->isRunning()) {
            CommonUtils::WaitForThreadToStop(m_pMsgThread, 5);
        }
        if (m_pMsgThread->isRunning()) {
            // Never destroy a running thread: it goes away by itself once run() ends.
            m_pMsgThread->disconnect(this);
            // The thread's link to EmitConnectMsgSignal has just been cut, so a late signal from
            // it cannot reach a controller that is being deleted.
            connect(m_pMsgThread, &QThread::finished, m_pMsgThread, &QObject::deleteLater);
        } else {
            delete m_pMsgThread;
        }
        m_pMsgThread = nullptr;
        DLOG(lcController) << " : DialupMsgThread deleted";
    }

    if (nullptr != m_pMsgTimer) {
        delete m_pMsgTimer;
        m_pMsgTimer = nullptr;
    }
    if (nullptr != m_pRedialTimer) {
        delete m_pRedialTimer;
        m_pRedialTimer = nullptr;
    }
    if (nullptr != m_pWaitConnectedTimer) {
        delete m_pWaitConnectedTimer;
        m_pWaitConnectedTimer = nullptr;
    }
    // The pointer is not reset by hand here: the code relies on it clearing itself when its timer
    // is deleted, as OpenHomePage does when it tests for a pending page.
    if (nullptr != m_pHomePageTimer) {
        delete m_pHomePageTimer.data();
    }

    if (nullptr != m_pUIPanel) {
        m_pUIPanel->OnDestroy();
        DLOG(lcController) << " : UIPanel Destroyed";
        delete m_pUIPanel;
        m_pUIPanel = nullptr;
    }
    // A sound still playing goes with the controller; it would otherwise outlive it.
    if (nullptr != m_pSound) {
        delete m_pSound.data();
        m_pSound = nullptr;
    }
    DLOG(lcController) << " : Exit";
}

// ---- connection status ----

void CDialupUIService::onConnectionStatusChanged(int iConnectState)
{
    DLOG(lcController) << "Entered, state " << iConnectState;
    // A state report ends the redial mark, so whatever is requested next counts as the user's own
    // and may ask questions again.
    m_bRedialing = false;
    // Only a repeated failure keeps the failure text. Any other state empties it, and the pump
    // stops adding it to the texts it shows.
    if (CONNECT_STATE_CONNECT_FAILED != iConnectState) {
        m_strFailureText.clear();
    }

    // A value without a case, such as 7, changes no dialog, yet it still reaches the panel update
    // below and becomes the previous state for the next report.
    switch (iConnectState) {
    case CONNECT_STATE_DISCONNECTED:
        caseDisconnected();
        break;
    case CONNECT_STATE_CONNECTED:
        caseConnected();
        break;
    case CONNECT_STATE_CONNECTING:
        caseConnecting();
        break;
    case CONNECT_STATE_DISCONNECTING:
        caseDisconnecting();
        break;
    case CONNECT_STATE_CONNECT_FAILED:
        caseConnectfailed();
        break;
    case CONNECT_STATE_DISCONNECT_FAILED:
        caseDisconnectfailed();
        break;
    case CONNECT_STATE_CONNECT_SUCCESS:
        caseConnectSuccess();
        break;
    case CONNECT_STATE_CANCEL_SUCCESS:
        caseCancelSuccess();
        break;
    default:
        break;
    }

    if (nullptr != m_pUIPanel) {
        DLOG(lcController) << "update UI on connect state is " << iConnectState;
        m_pUIPanel->UpdateUIOnStatusChanged(iConnectState, CONNECT_TYPE_DIALUP);
    }
    // Set after the handlers: they compare against the previous state.
    m_iLastConnectState = iConnectState;

    // States that settle the question WaitConnected left open. With CONNECT_SUCCESS at 0 s and
    // CONNECTED at 2 s, the timer stops at 2 s and the query at 5 s does not happen. CONNECTING,
    // DISCONNECTING and CANCEL_SUCCESS let the wait run on.
    const bool endsWait = iConnectState == CONNECT_STATE_DISCONNECTED
        || iConnectState == CONNECT_STATE_CONNECTED || iConnectState == CONNECT_STATE_CONNECT_FAILED
        || iConnectState == CONNECT_STATE_DISCONNECT_FAILED;
    if (endsWait && nullptr != m_pWaitConnectedTimer && m_pWaitConnectedTimer->isActive()) {
        m_pWaitConnectedTimer->stop();
    }
}

void CDialupUIService::caseDisconnected()
{
    if (nullptr == m_pUIPanel) {
        DLOG(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "Memory not allocated";
        return;
    }
    // Lets the next connection open its home page; while the mark is set, repeated CONNECTED
    // reports do not open another.
    m_bHomePageOpened = false;
    cancelPendingHomePage();
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_DISCONNECTED);
    // The line went down by itself and the SDK said why (the modem service or the bus went
    // away): the user is told instead of only seeing the panel switch to disconnected.
    if (isUp(m_iLastConnectState) && !m_strLineLostReason.isEmpty()) {
        // Called after the DISCONNECTED update so that the dialog ends in its failed form with the
        // reason as its text.
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
        m_pUIPanel->UpdateMsgDlgPrompt(m_strLineLostReason);
    }
    // Emptied whether or not it was shown, otherwise a later drop could be explained with an old
    // reason.
    m_strLineLostReason.clear();
    // The previous state tells a drop from a requested disconnect: CONNECTED then DISCONNECTED
    // sets the mark, while CONNECTED, DISCONNECTING, DISCONNECTED does not. Nothing is dialled
    // here, because the modem may be gone; onSignalChanged picks the mark up later.
    if (isUp(m_iLastConnectState) && pLogic->IsAutoRedialEnabled()) {
        m_bRedialOnDeviceReady = true;
        DLOG(lcController) << "m_bautoConnect set to true";
    }
}

void CDialupUIService::caseConnected()
{
    m_strLineLostReason.clear();
    // Repeats what caseConnectSuccess does, since CONNECTED may arrive without a CONNECT_SUCCESS
    // before it.
    m_strConnectedProfile = m_strConnectingProfile;
    // Stops the series but leaves m_iRedialTimes alone. If 3 of 5 redials remain, the next series
    // armed by a failure continues from 3.
    if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive()) {
        m_pRedialTimer->stop();
    }
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECTED);
    }
    saveUsage("DIALUP01", "DialisUsing", QStringLiteral("1"));
    // The poll and the frame-shown update report a connection again; only a new one counts.
    if (!isStillConnected(m_iLastConnectState)) {
        // CONNECTING followed by CONNECTED counts one success; CONNECTED after CONNECTED, or after
        // DISCONNECT_FAILED, counts none.
        saveUsage("DIALUP02", "DialCountS", QStringLiteral("1"));
    }
    if (!m_bHomePageOpened) {
        OpenHomePage();
    }
}

void CDialupUIService::caseConnecting()
{
    if (nullptr == m_pUIPanel) {
        DLOG(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    QString strText = tr(QStringLiteral("IDS_MSG_DIAPUP_CONNECT"));
    // Replaces each % in the text with the profile name: "Dial %" with the profile "Home" becomes
    // "Dial Home".
    strText.replace(QLatin1Char('%'), m_strConnectingProfile, Qt::CaseSensitive);
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECTING);
    m_pUIPanel->UpdateMsgDlgPrompt(strText);
}

void CDialupUIService::caseDisconnecting()
{
    if (nullptr == m_pUIPanel) {
        DLOG(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_DISCONNECTING);
    m_pUIPanel->UpdateMsgDlgPrompt(tr(QStringLiteral("IDS_NET_TIPS_DISCONNECT")));
}

void CDialupUIService::caseConnectfailed()
{
    if (nullptr == m_pUIPanel) {
        DLOG(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    DLOG(lcController) << "UI : Connect Failed";
    // The start-up attempt is over once it fails. While this flag is true, incoming messages do
    // not open the dialog, so leaving it set would keep later attempts silent.
    m_bautoConnect = false;
    m_bHomePageOpened = false;
    cancelPendingHomePage();
    // Texts still waiting in the pump come after this one; they must not replace it.
    m_strFailureText = tr(QStringLiteral("7536"));
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
    m_pUIPanel->UpdateMsgDlgPrompt(m_strFailureText);
    // Covers a connection that fell straight from up to failed with no valid SIM, as when the
    // modem is pulled out. It asks for a redial when a signal returns, in addition to the timer
    // armed below.
    if (isUp(m_iLastConnectState) && pLogic->IsAutoRedialEnabled() && !pLogic->IsValidSim()) {
        m_bRedialOnDeviceReady = true;
        DLOG(lcController) << "m_bautoConnect set to TRUE";
    }
    // Several reports of the same failure in a row count as one failed dial.
    if (CONNECT_STATE_CONNECT_FAILED != m_iLastConnectState) {
        saveUsage("DIALUP02", "DialCountF", QStringLiteral("1"));
    }
    // The pump arms the redial once its queue is empty; when it has already stopped, no
    // message will come to do so.
    if (nullptr != m_pRedialTimer && !m_pRedialTimer->isActive()
        && (nullptr == m_pMsgTimer || !m_pMsgTimer->isActive())) {
        armRedialTimer();
    }
}

void CDialupUIService::caseDisconnectfailed()
{
    if (nullptr == m_pUIPanel) {
        DLOG(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_DISCONNECT_FAILED);
}

// Shows nothing yet: the connection is taken as final only when CONNECTED arrives, and the wait
// covers the case where that report does not come. The name is stored already because the state
// counts as up from here on.
void CDialupUIService::caseConnectSuccess()
{
    m_strConnectedProfile = m_strConnectingProfile;
    WaitConnected();
}

void CDialupUIService::caseCancelSuccess()
{
    if (nullptr == m_pUIPanel) {
        DLOG(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CANCEL_SUCCESS);
}

// A wait that is already running is not restarted, so repeated CONNECT_SUCCESS reports cannot push
// the deadline back.
void CDialupUIService::WaitConnected()
{
    if (nullptr == m_pWaitConnectedTimer) {
        m_pWaitConnectedTimer = new QTimer(this);
        connect(m_pWaitConnectedTimer, &QTimer::timeout, this, &CDialupUIService::onWaitConnectedTimeOut);
    }
    if (!m_pWaitConnectedTimer->isActive()) {
        m_pWaitConnectedTimer->start(kWaitConnectedMs);
    }
}

void CDialupUIService::onWaitConnectedTimeOut()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic) {
        DLOG(lcController) << "UpdateConnectionStatus ";
        // Called before the timer is stopped: a CONNECT_SUCCESS reported directly from this call
        // would find the timer active and start no further wait.
        pLogic->UpdateConnectionStatus();
    }
    if (nullptr != m_pWaitConnectedTimer) {
        // The timer is a repeating one; stopping it here limits each wait to a single query.
        m_pWaitConnectedTimer->stop();
    }
}

// ---- message pump ----

void CDialupUIService::onConnectionMsgUpdated(QString strConnectMsg)
{
    DLOG(lcController) << "Entered";
    // The same key is shown elsewhere in this class when no device is available. Redialling would
    // be pointless, so the flag makes the next onRedialTimeOut stop its timer.
    if (strConnectMsg == QLatin1String("7528")) {
        DLOG(lcController) << "wrong message is 7528";
        m_bStopRedial = true;
    }

    // A message that reads as a positive decimal number is taken as a text key; anything else is
    // shown as it came. "7536" is looked up, while "0", "-5" and "Line busy" pass unchanged, as
    // does a number too large for an int.
    bool bNumber = false;
    const int iKey = strConnectMsg.toInt(&bNumber, 10);
    const QString strText = (bNumber && iKey > 0) ? tr(strConnectMsg) : strConnectMsg;
    // While the line is up, the latest message is kept as the possible reason for a drop.
    // caseDisconnected shows it if the line then goes down, and CONNECTED discards it.
    if (isUp(m_iLastConnectState)) {
        m_strLineLostReason = strText;
    }
    m_queueConnectMsg.enqueue(strText);

    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic) {
        // The dialog is opened only for an attempt in progress that is not the start-up dial, and
        // not while quitting. The text is queued in either case, so the pump and the redial that
        // follows it work the same.
        if (!m_bAboutToQuit && !m_bautoConnect
            && pLogic->m_enConnectState.load() == CONNECT_STATE_CONNECTING) {
            if (!CommonUtils::IsMiniMode() && nullptr != m_pUIPanel) {
                m_pUIPanel->ShowMsgDlg();
            }
        } else {
            DLOG(lcController) << "not show Msg Dialog";
        }
    }

    if (nullptr == m_pMsgTimer) {
        m_pMsgTimer = new QTimer(this);
        connect(m_pMsgTimer, &QTimer::timeout, this, &CDialupUIService::onTimeOut);
    }
    // The pump stops itself when its queue runs dry, so a new message has to start it again. An
    // active timer is left alone to keep its rhythm.
    if (!m_pMsgTimer->isActive()) {
        m_pMsgTimer->start(kMsgTimerMs);
    }
}

// Does not touch the queue itself. It starts the worker thread when that is idle, and the thread's
// ThreadTimeOut signal then brings EmitConnectMsgSignal into the GUI thread to take one text.
void CDialupUIService::onTimeOut()
{
    if (nullptr == m_pMsgThread) {
        DLOG(lcController) << "Dialup Thread created";
        m_pMsgThread = new DialupMsgThread();
        // Emitted on the thread itself, so the slot runs queued in the GUI thread.
        connect(m_pMsgThread, &DialupMsgThread::ThreadTimeOut, this, &CDialupUIService::EmitConnectMsgSignal,
            Qt::AutoConnection);
    }
    if (!m_pMsgThread->isRunning()) {
        m_pMsgThread->start(QThread::InheritPriority);
    }
}

// Each call shows one text, oldest first, and a call that finds the queue empty ends the pump.
// Three queued texts therefore need four calls: three to show them and one to stop the timer and,
// after a failure, arm the redial.
void CDialupUIService::EmitConnectMsgSignal()
{
    if (!m_queueConnectMsg.isEmpty()) {
        DLOG(lcController) << "dequeue from queue";
        QString strMsg = m_queueConnectMsg.dequeue();
        if (!m_strFailureText.isEmpty()) {
            // The attempt has failed: a progress text queued before that, or the SDK's reason
            // after it, is shown with the failure, never instead of it.
            strMsg += QLatin1Char('\n') + m_strFailureText;
        }
        // With "A" queued and the failure text "F" set, the dialog shows A on the first line and F
        // on the second.
        if (nullptr != m_pUIPanel) {
            m_pUIPanel->UpdateMsgDlgPrompt(strMsg);
        }
    } else {
        stopTimer();
        // Only a failure of the current attempt is redialled; a burst that ended in a
        // connection or a cancel must leave no tick behind for a later failure.
        if (CONNECT_STATE_CONNECT_FAILED == m_iLastConnectState && nullptr != m_pRedialTimer
            && !m_pRedialTimer->isActive()) {
            armRedialTimer();
        }
    }
    DLOG(lcController) << "Exit";
}

// The redial timer must exist; both callers test it and also make sure it is not already running.
// Whether a redial is wanted at all is not decided here but in onRedialTimeOut, which checks the
// setting and the stop flag on each tick.
void CDialupUIService::armRedialTimer()
{
    // Only a counter at 0 starts a new series from the settings; a remainder from an earlier
    // series is continued.
    if (0 == m_iRedialTimes) {
        bool bOk = false;
        const int iCount
            = CommonUtils::GetSettings(QStringLiteral("REDIAL"), QStringLiteral("count")).toInt(&bOk, 10);
        // A negative count is taken as it is and results in no redial, because onRedialTimeOut
        // dials only while the counter is above 0.
        m_iRedialTimes = (bOk && 0 != iCount) ? iCount : kUnlimitedRedials;
    }
    bool bOk = false;
    int iSeconds = CommonUtils::GetSettings(QStringLiteral("REDIAL"), QStringLiteral("time")).toInt(&bOk, 10);
    if (!bOk || iSeconds <= 0) {
        // A zero interval would redial in a busy loop.
        DLOG(lcController) << "REDIAL/time missing or not positive, using " << kDefaultRedialSeconds << " s";
        iSeconds = kDefaultRedialSeconds;
    }
    // Keeps the product below within an int: 2147483 seconds give 2147483000 ms, which fits under
    // 2147483647, while one second more would overflow.
    if (iSeconds > INT_MAX / 1000) {
        iSeconds = INT_MAX / 1000;
    }
    // Repeating on purpose of the series: one start serves all its redials, and onRedialTimeOut
    // decides on each tick whether to dial, wait or stop.
    m_pRedialTimer->start(iSeconds * 1000);
}

// quit() only asks an event loop to end and does not wait, so the thread may still be running on
// return. onTimeOut and OnDestroy both allow for that.
void CDialupUIService::stopTimer()
{
    if (nullptr != m_pMsgTimer && m_pMsgTimer->isActive()) {
        m_pMsgTimer->stop();
    }
    if (nullptr != m_pMsgThread && m_pMsgThread->isRunning()) {
        m_pMsgThread->quit();
    }
}

// ---- connect, cancel, disconnect ----

void CDialupUIService::onConnectButtonClicked()
{
    // Common entry for user clicks, host requests, redials and the start-up dial. What it does
    // depends on the state: idle leads through the checks to a dial, anything up goes to the logic
    // as a disconnect request.
    DLOG(lcController) << "Entered";
    if (isAskingUser()) {
        // The question belongs to the request that opened it; this one must not dial as well.
        DLOG(lcController) << "a question to the user is open, request refused";
        return;
    }
    // Chosen from the last reported state and played before the checks, so it is heard even when
    // the request is refused further down.
    playSound(m_iLastConnectState == CONNECT_STATE_CONNECTED ? 0 : 1);
    // An ordinary request drops the MMS mark, so that a later redial() comes back here and not to
    // onMmsDialupConnect.
    m_bMmsConnect = false;

    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return;
    }

    if (!IsDeviceAvailable()) {
        DLOG(lcController) << "No device!!";
        // True means the diagnosis plugin has taken the error over, so a second message from this
        // class would be one too many.
        if (ShowMendwiseUI()) {
            return;
        }
        if (nullptr != m_pUIPanel) {
            m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
            m_pUIPanel->UpdateMsgDlgPrompt(tr(QStringLiteral("7528")));
        }
        return;
    }

    // Readiness matters only for a new dial. Asking for it with a connection up could block a
    // disconnect, for example after the network was lost.
    if (isIdle(pLogic->m_enConnectState.load()) && !pLogic->IsReady(pLogic->GetDialMode())) {
        DLOG(lcController) << "IsReady is not ready";
        // The user asked to connect: say why nothing happens (a locked SIM, no network yet).
        if (nullptr != m_pUIPanel) {
            m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
            m_pUIPanel->UpdateMsgDlgPrompt(tr(notReadyKey()));
        }
        return;
    }

    // A new request lifts a stop left by a cancel, by message 7528 or by missing service. The
    // roaming answer starts as yes because createRoamDialog may decide not to ask.
    m_bStopRedial = false;
    m_bConnectInRoaming = true;
    if (!m_bRedialing && 0 == m_iRedialTimes && nullptr != m_pRedialTimer && m_pRedialTimer->isActive()) {
        // A used-up series only idles; a connect the user starts begins a new one.
        DLOG(lcController) << "redial series used up, a new one starts";
        // Stopping the idle timer has two effects: createRoamDialog, which stays silent while it
        // runs, may ask again, and the next failure can arm a new series.
        m_pRedialTimer->stop();
    }
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->DestroyMsgDlg();
        m_pUIPanel->CreateMsgDlg();
    }

    // The panel is asked before a name is looked up. With no profiles left, an existing connection
    // can still be taken down, but nothing new is dialled.
    if (IfNoProfile()) {
        DLOG(lcController) << "m_bautoConnect set to false";
        m_bautoConnect = false;
        if (isUp(pLogic->m_enConnectState.load())) {
            DLOG(lcController) << "sending disconnection request when no profiles are present";
            pLogic->ConnectButtonClicked(m_strConnectingProfile);
            return;
        }
        DLOG(lcController) << "Show Msg Dialog";
        WLAN_MODE enMode = WLAN_MODE_MANUAL;
        pLogic->GetWorkMode(enMode);
        // In automatic mode no one may be there to answer a dialog, so the logic is told the
        // reason instead; in manual mode the user is shown it.
        if (WLAN_MODE_AUTO == enMode) {
            pLogic->AbortConnection(DIALUP_ALREAD_NO_PROFILE);
        } else if (nullptr != m_pUIPanel) {
            m_pUIPanel->ShowMsgDlgOnNoProfile();
        }
        return;
    }

    // Emptied first so that a failed lookup cannot leave the previous profile behind. When the
    // connection is already up it stays empty, and the disconnect request at the end carries an
    // empty name.
    m_strConnectingProfile = QString();
    if (!isUp(pLogic->m_enConnectState.load())) {
        DLOG(lcController) << "Not Connected.Getting profile index";
        WLAN_MODE enMode = WLAN_MODE_MANUAL;
        pLogic->GetWorkMode(enMode);
        if (WLAN_MODE_AUTO == enMode) {
            int iIndex = 5;
            // Automatic mode takes the stored current profile, not the one selected in the panel,
            // and gives up with a reason code if that profile no longer exists.
            if (!GetAutoConnect3GProfile(m_strConnectingProfile, iIndex)) {
                pLogic->AbortConnection(DIALUP_ALREAD_NO_AUTO_PROFILE);
                return;
            }
        } else {
            getSelected3GProfile(&m_strConnectingProfile);
        }

        // A state that is neither up nor idle, such as CONNECTING, skips this block and is left to
        // the logic through the call at the end.
        if (isIdle(pLogic->m_enConnectState.load())) {
            DLOG(lcController) << "In Disconnected state";
            preConnectOperations();
            // The roaming question runs a nested event loop: the logic may be gone and the
            // state may have moved on by now.
            pLogic = DialupUILogic::Instance();
            if (nullptr == pLogic) {
                DLOG(lcController) << "failed to get DialupUILogic instance";
                return;
            }
            if (!m_bConnectInRoaming) {
                pLogic->AbortConnection(DIALUP_ALREAD_ROAM_DECLINED);
                return;
            }
            if (!isIdle(pLogic->m_enConnectState.load())) {
                DLOG(lcController) << "state changed during the roaming question, no dial";
                return;
            }
            DLOG(lcController) << "m_bConnectInRoaming is true.Request to authenticate";
            // Without a panel nothing can be connected already: go on.
            if (nullptr == m_pUIPanel || !m_pUIPanel->haveConnected()) {
                RequestAuthenticateAndConnect();
            }
            // Returns also when nothing was dialled, because the final call below would otherwise
            // be made for the same request.
            return;
        }
    }

    DLOG(lcController) << "sending disconnection request";
    pLogic->ConnectButtonClicked(m_strConnectingProfile);
}

// Works on m_strConnectingProfile, so the name must be chosen before the call. A default profile
// that cannot be set is logged and does not stop the dial.
void CDialupUIService::preConnectOperations()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "Logic Instance is NULL";
        return;
    }
    if (0 != pLogic->SetDefaultProfile(m_strConnectingProfile)) {
        DLOG(lcController) << "Failed to set the Default profile";
    }
    DLOG(lcController) << "calling GetImsiRoamFromSysSetting";
    if (pLogic->IfShowRoamDlg()) {
        DLOG(lcController) << "Calling showRoamDialog";
        createRoamDialog();
    }
}

// Must not ask during a redial or while the redial timer runs, since an unattended attempt would
// hang on the question. When it does not ask, m_bConnectInRoaming keeps the yes its caller has
// set.
void CDialupUIService::createRoamDialog()
{
    DLOG(lcController) << "Enter";
    if (!m_bRedialing && nullptr != m_pUIPanel && nullptr != m_pRedialTimer && !m_pRedialTimer->isActive()) {
        DLOG(lcController) << "ShowRoamDlg";
        // Events go on being handled while the dialog is open, so another connect request can
        // arrive. The flag lets isAskingUser refuse it.
        m_bRoamQuestionOpen = true;
        const int iAnswer = m_pUIPanel->ShowRoamDlg();
        m_bRoamQuestionOpen = false;
        // Only the first button accepts; closing the dialog in any other way counts as a refusal.
        m_bConnectInRoaming = (CommonUtils::kFirstButton == iAnswer);
    }
}

// Ends either with a dial or with the credentials dialog open; in the second case
// onAuthDlgOkBtnClicked carries the request on. A redial skips the dialog and goes straight to the
// logic, as it must run without the user.
void CDialupUIService::RequestAuthenticateAndConnect()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    DLOG(lcController) << "calling CheckAuthenticationEnabled ";
    if (pLogic->CheckAuthenticationEnabled(m_strConnectingProfile) && !m_bRedialing) {
        DLOG(lcController) << "AuthenticationEnabled. Create Dlg ";
        showAuthDialog(m_strConnectingProfile, false);
        return;
    }
    DLOG(lcController) << " no need to show authentication ";
    DLOG(lcController) << " send connect request to logic ";
    pLogic->ConnectButtonClicked(m_strConnectingProfile);
}

void CDialupUIService::showAuthDialog(const QString& profile, bool forMms)
{
    if (nullptr == m_pUIPanel) {
        DLOG(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    // The answer arrives later through the OK or Cancel handler, so the profile and the origin of
    // the request are stored now; m_strConnectingProfile may name another profile by then.
    m_strAuthProfile = profile;
    m_bAuthForMms = forMms;
    m_pUIPanel->ShowAuthDlg(profile);
}

// A stored profile alone is not enough: the dialog must also be visible. One that was closed
// without its buttons therefore does not block connect requests for good.
bool CDialupUIService::isAskingUser()
{
    if (m_bRoamQuestionOpen) {
        return true;
    }
    return !m_strAuthProfile.isEmpty() && nullptr != m_pUIPanel && m_pUIPanel->IsAuthDlgShown();
}

void CDialupUIService::onAuthDlgOkBtnClicked()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    // If something is connected by now, OK does nothing and the dialog's profile stays recorded.
    if (nullptr == m_pUIPanel || m_pUIPanel->haveConnected()) {
        return;
    }
    // The dialog acts for the profile it was opened for, whatever request came in since.
    const QString strProfile = m_strAuthProfile.isEmpty() ? m_strConnectingProfile : m_strAuthProfile;

    // The choice is stored before the credentials: the profile store keeps no password for a
    // prompting profile that does not remember it.
    QString strUser;
    QString strPassword;
    const bool bRemembered = pLogic->RememberPasswordEnabled(strProfile, &strUser, &strPassword);
    // The query fills in the password as a by-product that is not needed here, so the local copy
    // is overwritten and emptied at once.
    strPassword.fill(QLatin1Char(' '));
    strPassword.clear();
    const bool bChecked = m_pUIPanel->IsAuthRemPwdChecked();
    // Written only on a change: a box left as it was causes no write to the profile store.
    if (bRemembered != bChecked) {
        pLogic->SaveRememberPassword(strProfile, bChecked);
    }

    const bool bAuthenticated = m_pUIPanel->DoAuthentication(strProfile);
    // If the dialog is still open after the attempt, the profile is kept, so a second OK acts on
    // the same one and isAskingUser goes on refusing other requests.
    if (!m_pUIPanel->IsAuthDlgShown()) {
        m_strAuthProfile.clear();
    }
    if (bAuthenticated) {
        // Both values come from the record made when the dialog was opened, so the connected name
        // and a later redial match the request the user has just confirmed.
        m_strConnectingProfile = strProfile;
        m_bMmsConnect = m_bAuthForMms;
        pLogic->ConnectButtonClicked(strProfile);
    }
}

void CDialupUIService::onAuthDlgCancelBtnClicked()
{
    // Emptying the name ends the question for isAskingUser, so new requests are accepted again.
    // The logic is then told that the request ended without a dial.
    m_strAuthProfile.clear();
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->HideAuthDlg();
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic) {
        DLOG(lcController) << "SendNotify NTF_DIALUP_ALREAD to WIFI";
        pLogic->AbortConnection(DIALUP_ALREAD_AUTH_CANCELLED);
    }
}

void CDialupUIService::onCancelButtonClicked()
{
    DLOG(lcController) << "Entered";
    // A Wi-Fi attempt in progress takes the cancel for itself; the dial-up state and any redial
    // series are left as they are.
    if (CONNECT_STATE_CONNECTING == m_iWiFiConnectState && nullptr != m_pUIPanel) {
        m_pUIPanel->HideMsgDlgOnCancel(CONNECT_STATE_CONNECTING);
        CancelWifi();
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    if (!IsDeviceAvailable()) {
        DLOG(lcController) << "No device!!";
        if (nullptr != m_pUIPanel) {
            m_pUIPanel->HideMsgDlgOnCancel(CONNECT_STATE_DISCONNECTED);
        }
        return;
    }

    // The series is ended before the logic is asked to cancel. If that cancel is then reported as
    // a failure and arms the timer again, the stop flag makes the first tick stop it without
    // dialling.
    m_bStopRedial = true;
    m_iRedialTimes = 0;
    if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive()) {
        m_pRedialTimer->stop();
    }

    // Read once so that the dialog and the decision below work with the same value, even if the
    // state changes in between.
    const int iState = pLogic->m_enConnectState.load();
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->HideMsgDlgOnCancel(iState);
    }
    if (CONNECT_STATE_CONNECTING == iState) {
        DLOG(lcController) << "call CancelConnect ";
        pLogic->CancelConnect();
    } else {
        DLOG(lcController) << "dddd Current state is " << iState;
        DLOG(lcController) << "dddd Cancel button clicked when not in Connecting State";
    }
}

// Profile and index are written only on success. The stored name must still be in the current
// profile list, so a deleted profile is not dialled.
bool CDialupUIService::GetAutoConnect3GProfile(QString& profile, int& index)
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        return false;
    }
    QList<QString> profiles;
    if (!pLogic->GetDialupProfiles(&profiles)) {
        return false;
    }
    QString strName;
    int iIndex = 5;
    if (!pLogic->Get3GCurProfile(strName, iIndex)) {
        return false;
    }
    if (!profiles.contains(strName)) {
        return false;
    }
    profile = strName;
    index = iIndex;
    return true;
}

bool CDialupUIService::IsDeviceAvailable()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "Logic Instance is NULL";
        return false;
    }
    return pLogic->IsDeviceAvailable();
}

// True means the diagnosis plugin has accepted the error and the caller should show nothing more.
// Both of its interfaces are looked up before the error is handed over, so an error is not given
// away without the part that displays it.
bool CDialupUIService::ShowMendwiseUI()
{
    const QString strMsg = tr(QStringLiteral("7528"));
    if (nullptr == Startup::GetPluginContainer()) {
        return false;
    }
    IUIPlugin* pDiagnosisUI
        = LookupSibling<IUIPlugin>(CLSID_DIAGNOSIS, PLUGIN_TYPE_DIAGNOSIS_UI, IUIPlugin_iid);
    IErrorHandleUIService* pErrorHandler = LookupSibling<IErrorHandleUIService>(
        CLSID_DIAGNOSIS, PLUGIN_TYPE_DIAGNOSIS_ERROR, IErrorHandleUIService_iid);
    if (nullptr == pDiagnosisUI || nullptr == pErrorHandler) {
        return false;
    }
    if (!pErrorHandler->HandleError(DIAGNOSIS_ERROR_NO_DEVICE, strMsg)) {
        return false;
    }
    // Without a main window the diagnosis window is not shown, but the error still counts as
    // handled.
    QWidget* pTop = GetTopWiget();
    if (nullptr != pTop) {
        QRect rect;
        pDiagnosisUI->ShowWindow(pTop, rect);
    }
    return true;
}

// ---- redial and connect on start ----

void CDialupUIService::onRedialTimeOut()
{
    if (!m_bStopRedial) {
        int iStatus = 0;
        // A service answer other than 2 ends the series until a new request clears the flag. If
        // the query itself fails, nothing is concluded and the redial goes on.
        if (0 == UTPS_NetSrv_GetSrvStatus(&iStatus) && 2 != iStatus) {
            m_bStopRedial = true;
        }
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    if (!pLogic->IsAutoRedialEnabled() || m_bStopRedial) {
        if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive()) {
            m_pRedialTimer->stop();
        }
        return;
    }

    const int iState = pLogic->m_enConnectState.load();
    // With a count of 3, three ticks in the failed state dial and leave 2, 1 and 0. A fourth tick
    // finds 0, dials nothing and lets the timer run on idle.
    if (CONNECT_STATE_CONNECT_FAILED == iState && m_iRedialTimes > 0) {
        DLOG(lcController) << "Redialling";
        m_bRedialing = true;
        --m_iRedialTimes;
        DLOG(lcController) << "Start connecting, m_iRedialTimes = " << m_iRedialTimes;
        redial();
        return;
    }
    // An attempt is still in progress; the timer keeps running and the next tick looks again,
    // without using up the counter.
    if (CONNECT_STATE_CONNECTING == iState) {
        return;
    }
    // With the count used up the timer keeps running idle, so no new series is armed.
    if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive() && 0 != m_iRedialTimes) {
        m_pRedialTimer->stop();
    }
}

void CDialupUIService::onRedialButtonClicked()
{
    DLOG(lcController) << "Entered";
    // The idle timer of a used-up series is stopped here because onConnectButtonClicked leaves it
    // alone during a redial. While it ran, a new failure could not arm another series.
    if (0 == m_iRedialTimes && nullptr != m_pRedialTimer) {
        m_pRedialTimer->stop();
    }
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->HideMsgDlgOnRedial();
    }
    if (nullptr != m_pSound && m_pSound->IsPlaying()) {
        LhSound* pSound = m_pSound;
        // Detached before Stop so that nothing finds a sound that is being deleted. If stopping
        // emits Finished, the deleteLater it posts is dropped by Qt together with the object.
        m_pSound = nullptr;
        pSound->Stop();
        delete pSound;
    }
    redial();
}

// Repeats the kind of request made last, MMS or ordinary. The mark set here keeps the roaming and
// credentials dialogs from opening during the attempt.
void CDialupUIService::redial()
{
    m_bRedialing = true;
    if (m_bMmsConnect) {
        onMmsDialupConnect();
    } else {
        onConnectButtonClicked();
    }
    // A dial that started has cleared the mark with its state change; an attempt refused on
    // the way (no device, modem busy, not ready) must not leave it for the next user click.
    m_bRedialing = false;
}

void CDialupUIService::AutoDeviceInitialized()
{
    DLOG(lcController) << "Enter ";
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "pDialupUILogic is NULL ";
        return;
    }
    // Cleared whatever the outcome, so the start-up dial is considered once; a user who
    // disconnects later is not dialled in again by a signal change.
    m_bCheckAutoConnect = false;
    if (CONNECT_STATE_DISCONNECTED == pLogic->m_enConnectState.load()) {
        // Stays true during the attempt to keep the message dialog from popping up for a dial the
        // user did not ask for.
        m_bautoConnect = pLogic->IsDialupOnStartEnabled();
        if (m_bautoConnect) {
            DLOG(lcController) << "m_bautoConnect is ture ";
            m_bRedialing = false;
            onConnectButtonClicked();
        }
    }
    DLOG(lcController) << "end ";
}

void CDialupUIService::RedialDeviceInitialized()
{
    DLOG(lcController) << "Enter ";
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "pDialupUILogic is NULL ";
        return;
    }
    if (CONNECT_STATE_DISCONNECTED == pLogic->m_enConnectState.load() && pLogic->IsAutoRedialEnabled()) {
        DLOG(lcController) << "bRedial is ture ";
        redial();
    }
    // The request is dropped after this one try, whether or not it led to a dial; another drop of
    // the line has to set it again.
    m_bRedialOnDeviceReady = false;
    DLOG(lcController) << "end ";
}

// ---- host notifications ----

int CDialupUIService::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    // Translates host codes into the handlers of this class. Unknown codes are ignored, and the
    // result is 0 in all cases, so a sender cannot learn from it whether anything was done.
    switch (code) {
    case NTF_FRAME_SHOWN:
        DLOG(lcController) << "NTF_FRAME_SHOWN";
        onFrameShown();
        // Signal levels are ignored until this is set, which holds the start-up dial back until
        // the main window exists and the current status has been read.
        m_bFrameShown = true;
        break;
    case NTF_LANGUAGE_CHANGED:
        setLanguage();
        if (DialupSettingUIService* pSettings = DialupSettingUIService::instance()) {
            pSettings->SetLanguage();
        }
        break;
    case NTF_PROFILES_UPDATED: {
        DLOG(lcController) << "NTF_PROFILES_UPDATED";
        updateComboBox(-1);
        if (DialupUILogic* pLogic = DialupUILogic::Instance()) {
            pLogic->SendNotifyProfileChanged();
        }
        break;
    }
    case NTF_SIGNAL_CHANGED:
        if (m_bFrameShown) {
            onSignalChanged(wParam);
        }
        break;
    case NTF_CONNECTSTATUS_UPDATED:
        // Only reports marked as coming from Wi-Fi are used; the dial-up state reaches this class
        // through the logic's own signal. The stored value later tells onCancelButtonClicked whom
        // to cancel.
        if (NTF_STATUS_FROM_WIFI == lParam) {
            m_iWiFiConnectState = static_cast<int>(wParam);
            onWiFiConnectStatusChanged(static_cast<int>(wParam));
        }
        break;
    case NTF_DISCONNECT:
    case NTF_CONNECTSTATUS_DISCONNECT: {
        DLOG(lcController) << (code == NTF_DISCONNECT ? "NTF_DISCONNECT" : "NTF_CONNECTSTATUS_DISCONNECT");
        DialupUILogic* pLogic = DialupUILogic::Instance();
        if (nullptr == pLogic) {
            DLOG(lcController) << "failed to get DialupUILogic instance";
            break;
        }
        // The handlers below are toggles: called while idle, they would dial. This check keeps a
        // disconnect request from opening a connection.
        if (!isUp(pLogic->m_enConnectState.load())) {
            break;
        }
        if (NTF_DISCONNECT == code && NTF_SENDER_MMS == wParam) {
            onMmsDialupConnect();
        } else {
            onConnectButtonClicked();
        }
        break;
    }
    case NTF_CONNECT:
        DLOG(lcController) << "NTF_CONNECT";
        if (NTF_SENDER_MMS == wParam) {
            onMmsDialupConnect();
        } else {
            onConnectButtonClicked();
        }
        break;
    case NTF_CANCEL:
        DLOG(lcController) << "NTF_CANCEL";
        if (NTF_CANCEL_FROM_WIFI_AUTO == wParam) {
            DLOG(lcController) << "NTF_CANCEL comes from WIFI auto connect thread";
            if (DialupUILogic* pLogic = DialupUILogic::Instance()) {
                pLogic->SetConnectType(static_cast<_UTPS_EN_CONNECT_TYPE>(lParam));
                // onCancelButtonClicked cancels only what is CONNECTING, so the state is set
                // beforehand; with another dial-up state it would merely hide the dialog.
                pLogic->SetConnectState(CONNECT_STATE_CONNECTING);
            }
        }
        onCancelButtonClicked();
        break;
    case NTF_WIFI_SIGNAL_STRENGTH:
        OnWiFiNetworkSignalStrength(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case NTF_WIFI_AVAILABLE_NETWORK:
        OnAvailableWiFiNetwork(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case NTF_WIFI_SWITCH:
        // Acts only when lParam is 1; a wParam of 2 is passed on as true and any other value as
        // false.
        if (1 == lParam && nullptr != m_pUIPanel) {
            m_pUIPanel->OnWiFiCheckBoxChange(2 == wParam);
        }
        break;
    case NTF_WIFI_PANEL_MODE:
        if (1 == lParam && nullptr != m_pUIPanel) {
            m_pUIPanel->SwitchUIMode(static_cast<int>(wParam));
        }
        break;
    default:
        break;
    }
    return 0;
}

void CDialupUIService::onSignalChanged(unsigned int level)
{
    DLOG(lcController) << "Signal Changed: " << level;
    // Levels 1 to 5 are taken as a sign that the modem is usable; 0 or 6, for instance, triggers
    // nothing.
    if (level < 1 || level > 5) {
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    // No second dial on top of a running one. The start-up and redial marks stay set, so a later
    // signal report can still act on them.
    if (CONNECT_STATE_CONNECTING == pLogic->m_enConnectState.load()) {
        return;
    }
    if (m_bCheckAutoConnect) {
        // The start-up check takes this report for itself; a pending redial waits for the next
        // one, so one report cannot start two dials.
        AutoDeviceInitialized();
        return;
    }
    const bool bRfSwitch = pLogic->IsRFSwitchEnabled();
    if (m_bRedialOnDeviceReady && !bRfSwitch) {
        RedialDeviceInitialized();
    }
}

void CDialupUIService::onFrameShown()
{
    DLOG(lcController) << "Entered ";
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "pDialupUILogic is NULL";
        return;
    }
    // Brings the controller in line with a connection that may already exist when the window
    // appears. The usage figures below do not depend on its outcome.
    pLogic->UpdateConnectionStatus();

    _UTPS_ST_STATISTICSREPORT report;
    std::memset(&report, 0, sizeof(report));
    // If the report cannot be read, the stored figures are left alone instead of being overwritten
    // with zeros.
    if (0 != UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0)) {
        return;
    }
    if (nullptr == DialupConfigParse::GetInstance()) {
        return;
    }
    const double dMegabyte = 9.5367431640625e-07; // 2^-20
    // Hours and megabytes with two decimals: 5400 seconds are written as "1.50", and 5242880 bytes
    // as "5.00".
    saveUsage("DIALUP02", "Duration",
        QString::asprintf("%.2f", static_cast<double>(report.llConnectedSeconds) / 3600.0));
    saveUsage("DIALUP02", "DownVolume",
        QString::asprintf("%.2f", static_cast<double>(report.ulBytesReceived) * dMegabyte));
    saveUsage("DIALUP02", "UpVolume",
        QString::asprintf("%.2f", static_cast<double>(report.ulBytesSent) * dMegabyte));
}

void CDialupUIService::onMmsDialupConnect()
{
    DLOG(lcController) << "Entered";
    // MMS counterpart of onConnectButtonClicked, with the profile taken from the settings. The
    // refusals up to the roaming question, and the fall-through at the end, call
    // SendResetStatusNotifyToMMS so that the MMS plugin does not keep waiting for a connection.
    if (isAskingUser()) {
        DLOG(lcController) << "a question to the user is open, MMS request refused";
        SendResetStatusNotifyToMMS();
        return;
    }
    m_bMmsConnect = false;

    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        SendResetStatusNotifyToMMS();
        DLOG(lcController) << "NULL == pDialupUILogic";
        return;
    }
    // A panel is required here, unlike in the ordinary connect path, so the code below uses it
    // without further tests until the roaming question has run.
    if (nullptr == m_pUIPanel) {
        SendResetStatusNotifyToMMS();
        DLOG(lcController) << "NULL == m_pUIPanel";
        return;
    }
    if (!IsDeviceAvailable()) {
        DLOG(lcController) << "No device!!";
        if (!ShowMendwiseUI()) {
            m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
            m_pUIPanel->UpdateMsgDlgPrompt(tr(QStringLiteral("7528")));
        }
        SendResetStatusNotifyToMMS();
        return;
    }
    if (isIdle(pLogic->m_enConnectState.load()) && !pLogic->IsReady(pLogic->GetDialMode())) {
        SendResetStatusNotifyToMMS();
        DLOG(lcController) << "IsReady is not ready";
        return;
    }

    // Set to true where the ordinary path sets false: if an MMS dial fails, the next tick of the
    // redial timer stops instead of dialling again.
    m_bStopRedial = true;
    m_bConnectInRoaming = true;
    m_pUIPanel->DestroyMsgDlg();
    m_pUIPanel->CreateMsgDlg();

    const QString strMmsProfile
        = CommonUtils::GetSettings(QStringLiteral("MMSSETTING"), QStringLiteral("PROFILE"));
    // With no MMS profile configured nothing can be dialled. The user sees the no-profile dialog
    // only in manual mode; the reset goes out in both.
    if (strMmsProfile.isEmpty()) {
        WLAN_MODE enMode = WLAN_MODE_MANUAL;
        pLogic->GetWorkMode(enMode);
        if (WLAN_MODE_AUTO != enMode) {
            m_pUIPanel->ShowMsgDlgOnNoProfile();
        }
        SendResetStatusNotifyToMMS();
        DLOG(lcController) << "IsReady is not ready";
        return;
    }

    // A non-zero Wi-Fi connect mode refuses the request, and the user is asked to switch to
    // dial-up first.
    if (0 != pLogic->GetWiFiConnectMode()) {
        DialupText::inform(nullptr, tr(QStringLiteral("IDS_DIALUPUI_PROMPT")),
            tr(QStringLiteral("IDS_SWITCHTO_DIALUP_FOR_MMS")), QMessageBox::Warning);
        DLOG(lcController) << "The mode is manual mode currently!";
        SendResetStatusNotifyToMMS();
        return;
    }

    m_strConnectingProfile = strMmsProfile;

    // Anything not idle, an attempt in progress included, is passed to the logic as it stands,
    // without roaming or credential questions. The MMS mark stays off because no MMS dial follows
    // from here.
    if (!isIdle(pLogic->m_enConnectState.load())) {
        DLOG(lcController) << "sending disconnection request";
        m_bMmsConnect = false;
        pLogic->ConnectButtonClicked(m_strConnectingProfile);
        return;
    }

    DLOG(lcController) << "In Disconnected state";
    if (pLogic->IfShowRoamDlg()) {
        DLOG(lcController) << "Calling showRoamDialog";
        createRoamDialog();
        // Nested event loop: read the logic and the state again.
        pLogic = DialupUILogic::Instance();
        if (nullptr == pLogic || nullptr == m_pUIPanel) {
            DLOG(lcController) << "NULL == pDialupUILogic";
            return;
        }
    }
    if (!m_bConnectInRoaming) {
        pLogic->AbortConnection(DIALUP_ALREAD_ROAM_DECLINED);
    } else if (!isIdle(pLogic->m_enConnectState.load())) {
        DLOG(lcController) << "state changed during the roaming question, no dial";
    } else {
        DLOG(lcController) << "m_bConnectInRoaming is true.Request to authenticate";
        if (!m_pUIPanel->haveConnected()) {
            DLOG(lcController) << "calling CheckAuthenticationEnabled ";
            // The setting is read before the redial mark is tested; a redial goes on to the direct
            // dial below even when the profile normally prompts.
            const bool bAuth = pLogic->CheckAuthenticationEnabled(m_strConnectingProfile);
            if (!m_bRedialing && bAuth) {
                DLOG(lcController) << "AuthenticationEnabled. Create Dlg ";
                m_bMmsConnect = true;
                showAuthDialog(m_strConnectingProfile, true);
                return;
            }
            DLOG(lcController) << " no need to show authentication ";
            DLOG(lcController) << " send connect request to logic ";
            // Set before the logic is called, because state changes can come back during that call
            // and redial() reads this mark to choose its path.
            m_bMmsConnect = true;
            pLogic->ConnectButtonClicked(m_strConnectingProfile);
            return;
        }
    }

    // Reached when roaming was declined, the state moved on during the question, or a connection
    // already exists.
    DLOG(lcController) << "The ConnectButtonClicked is not called!";
    SendResetStatusNotifyToMMS();
    DLOG(lcController) << "Exit";
}

void CDialupUIService::SendResetStatusNotifyToMMS()
{
    if (nullptr == DialupUILogic::Instance()) {
        return;
    }
    INotifyService* pNotify
        = LookupSibling<INotifyService>(CLSID_NOTIFY_SERVICE, PLUGIN_TYPE_NOTIFY_SERVICE, INotifyService_iid);
    // A missing notify service is passed over in silence; the caller is not told that the reset
    // was not sent.
    if (nullptr == pNotify) {
        return;
    }
    DLOG(lcController) << "send notify for mms!";
    pNotify->SendNotify(QStringLiteral(CLSID_MMS), NTF_MMS_RESET_STATUS, 0, 0);
}

// Wi-Fi counterpart of onConnectionStatusChanged. It uses the same message dialog but leaves the
// redial, home page and usage records alone, since those belong to dial-up.
void CDialupUIService::onWiFiConnectStatusChanged(int iState)
{
    if (nullptr == m_pUIPanel) {
        DLOG(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    switch (iState) {
    case CONNECT_STATE_DISCONNECTED:
    case CONNECT_STATE_CONNECTED:
    case CONNECT_STATE_DISCONNECT_FAILED:
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(iState);
        break;
    case CONNECT_STATE_CONNECTING: {
        QString strText = tr(QStringLiteral("IDS_MSG_DIAPUP_CONNECT"));
        strText.replace(QLatin1Char('%'), m_pUIPanel->GetCurrentConnectWiFiProfile(), Qt::CaseSensitive);
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECTING);
        m_pUIPanel->UpdateMsgDlgPrompt(strText);
        break;
    }
    case CONNECT_STATE_DISCONNECTING:
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_DISCONNECTING);
        m_pUIPanel->UpdateMsgDlgPrompt(tr(QStringLiteral("IDS_NET_TIPS_DISCONNECT")));
        break;
    case CONNECT_STATE_CONNECT_FAILED:
        // A failed Wi-Fi attempt just closes the dialog, where a failed dial-up attempt would show
        // its text there.
        m_pUIPanel->HideMsgDlg();
        break;
    default:
        break;
    }
    // The type tells the panel which of the two connections the state belongs to. It is called for
    // states without a case as well.
    m_pUIPanel->UpdateUIOnStatusChanged(iState, CONNECT_TYPE_WIFI);
    DLOG(lcController) << "Exit. update UI on connect state is " << iState;
}

void CDialupUIService::OnAvailableWiFiNetwork(int count, int unused)
{
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->OnAvailableWiFiNetwork(count, unused);
    }
}

void CDialupUIService::OnWiFiNetworkSignalStrength(int signalLevel, int unused)
{
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->OnWiFiNetworkSignalStrength(signalLevel, unused);
    }
}

namespace {

// Hands its argument back unchanged, so the Wi-Fi wrappers below can log and return in one
// statement.
bool logWifiResult(bool result)
{
    if (result) {
        DLOG(lcController) << "Exit is Normal";
    } else {
        DLOG(lcController) << "return is false";
    }
    return result;
}

} // namespace

bool CDialupUIService::CancelWifi()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return false;
    }
    return logWifiResult(pLogic->CancelWifi());
}

bool CDialupUIService::IsWifiConnected()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return false;
    }
    return logWifiResult(pLogic->IsWifiConnected());
}

bool CDialupUIService::DisconnectWiFiNetwork()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return false;
    }
    return logWifiResult(pLogic->DisconnectWiFiNetwork());
}

bool CDialupUIService::ConnectWiFiNetwork(QString name)
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance";
        return false;
    }
    return logWifiResult(pLogic->ConnectWiFiNetwork(name));
}

// Asks the settings dialog plugin to open at the given page. Without the plugin container or that
// plugin the click has no visible effect.
void CDialupUIService::ShowPluginAtFrist(QString page)
{
    if (nullptr == Startup::GetPluginContainer()) {
        DLOG(lcController) << "pPluginContainer is NULL ";
        return;
    }
    ISettingUIProfile* pSettingUI = LookupSibling<ISettingUIProfile>(
        CLSID_SETTING_DIALOG, PLUGIN_TYPE_SETTING_DIALOG, ISettingUIProfile_iid);
    if (nullptr == pSettingUI) {
        DLOG(lcController) << "pISettingUI is NULL ";
        return;
    }
    pSettingUI->ShowSettingPage(page);
}

void CDialupUIService::onClickHyperlink()
{
    ShowPluginAtFrist(QStringLiteral("WLANPlugin"));
}

void CDialupUIService::onOptionsButtonClicked()
{
    ShowPluginAtFrist(QStringLiteral("NetConnectPlugin"));
}

// ---- home page and sounds ----

void CDialupUIService::OpenHomePage()
{
    DLOG(lcController) << "Enter ";
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcController) << "failed to get DialupUILogic instance ";
        return;
    }
    int iDelay = 0;
    // The address goes into a member because the browser is started later, from a timer. When the
    // logic answers false, no page is opened for this connection.
    if (pLogic->GetHomePageUrl(m_strConnectedProfile, &m_strHomePageUrl, &iDelay)) {
        // One pending page per connection; a repeated "connected" does not start another.
        if (nullptr == m_pHomePageTimer) {
            if (iDelay < 0) {
                iDelay = 0;
            }
            // Same bound as for the redial interval: a larger delay would overflow when it is
            // turned into milliseconds.
            if (iDelay > INT_MAX / 1000) {
                iDelay = INT_MAX / 1000;
            }
            QTimer* pTimer = new QTimer(this);
            pTimer->setSingleShot(true);
            // Slots run in the order they were connected, so the page is opened first and the
            // timer released after it. Once it is gone, the guarded pointer reads null and a later
            // connection can start a new one.
            connect(pTimer, &QTimer::timeout, this, &CDialupUIService::OnOpenURL);
            connect(pTimer, &QTimer::timeout, pTimer, &QObject::deleteLater);
            m_pHomePageTimer = pTimer;
            // Even a delay of 0 goes through the event loop, so the browser is not started from
            // inside the status handler.
            pTimer->start(iDelay * 1000);
        }
        DLOG(lcController) << "Should open home page ";
    }
    DLOG(lcController) << "Exit ";
}

void CDialupUIService::cancelPendingHomePage()
{
    // A page still waiting belongs to the connection that just ended.
    if (nullptr != m_pHomePageTimer) {
        delete m_pHomePageTimer.data();
    }
}

bool CDialupUIService::OnOpenURL()
{
    DLOG(lcController) << "CDialupUIService enter";
    // Second guard next to the pending timer: once the page was opened, it is not opened again
    // until a disconnect or a failed dial resets the mark.
    if (m_bHomePageOpened) {
        return false;
    }
    CommonUtils::LaunchBrowser(QUrl(m_strHomePageUrl));
    m_bHomePageOpened = true;
    DLOG(lcController) << "CDialupUIService exit";
    return true;
}

void CDialupUIService::playSound(int kind)
{
    // Kind 1 selects the start sound and any other value the off sound.
    const QString strPath = CommonUtils::GetPluginLibraryPath()
        + (1 == kind ? QStringLiteral("/plugins/DialupUIPlugin/Engine Start Sound.wav")
                     : QStringLiteral("/plugins/DialupUIPlugin/Engine Off Sound.wav"));
    if (nullptr != m_pSound) {
        // Only the latest sound is kept; the one it replaces is released now.
        LhSound* pOld = m_pSound;
        m_pSound = nullptr;
        pOld->disconnect(this);
        pOld->deleteLater();
    }
    // Created without a parent: it deletes itself on Finished, and until then playSound,
    // onRedialButtonClicked or OnDestroy can release it through m_pSound.
    LhSound* pSound = new LhSound(strPath);
    connect(pSound, &LhSound::Finished, pSound, &QObject::deleteLater);
    m_pSound = pSound;
    pSound->Play();
}

void CDialupUIService::updateComboBox(int index)
{
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->updateComboBox(index);
    }
}
