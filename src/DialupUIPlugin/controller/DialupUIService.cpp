/*
 * Builds and tears down the one controller, gives the views access to it, and forwards host calls
 * to the panel or to the connection logic. instance() creates it in its idle state; Init() then
 * adds the panel and the redial timer, starts the logic and connects its signals last; Destroy()
 * frees all of it through OnDestroy(). The logic is looked up again in each method that needs it
 * and may be null, while the panel is a member that stays null until Init(), so both are tested
 * before use.
 */
#include "DialupUIService.h"
#include "DialupResult.h"
#include "DialupText.h"

#include <QTimer>
#include <QWidget>

#include "CommonUtils.h"
#include "ConnectionPanel.h"
#include "DialupLog.h"
#include "DialupUILogic.h"
#include "DialupViewQueries.h"
#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingLookup.h"
#include "UtpsSdk.h"

CDialupUIService* CDialupUIService::m_pInstance = nullptr;
// Outlives the instance and is not cleared here again, so a late call during shutdown gets null
// instead of a new controller that nobody would destroy.
bool CDialupUIService::m_bDestroyed = false;

namespace {

// Stateless: the views get whichever singletons are alive when they ask.
class ControllerViewHost : public IConnectionViewHost {
public:
    IDialupViewController* controller() override { return CDialupUIService::instance(); }
    IConnectionQueries* queries() override { return DialupViewQueries::forLogic(); }
};

} // namespace

void CDialupUIService::installViewHost()
{
    // Static, so the pointer given to ViewHost stays valid after the controller that installed it
    // has been deleted.
    static ControllerViewHost host;
    ViewHost::install(&host);
}

// The timer pointers must be null before the body runs, because resetToIdle() stops each timer
// whose pointer is set. m_pRedialCountdownTimer gets its null from the initialiser in the class.
CDialupUIService::CDialupUIService()
    : QObject(nullptr)
    , m_pUIPanel(nullptr)
    , m_pMsgTimer(nullptr)
    , m_pRedialTimer(nullptr)
    , m_pWaitConnectedTimer(nullptr)
    , m_pSound(nullptr)
{
    // The initial state is the one a reset gives, so the two cannot drift apart.
    resetToIdle();
    installViewHost();
    DLOG(lcController) << "CDialupUIService called";
}

CDialupUIService::~CDialupUIService()
{
    DLOG(lcController) << "~CDialupUIService called";
    // Released by OnDestroy; sounds release themselves when they finish.
    m_pSound = nullptr;
    m_pMsgTimer = nullptr;
    m_pRedialTimer = nullptr;
    m_pWaitConnectedTimer = nullptr;
    m_pUIPanel = nullptr;
}

CDialupUIService* CDialupUIService::instance()
{
    if (m_bDestroyed) {
        return nullptr;
    }
    if (nullptr == m_pInstance) {
        // A failed allocation or a throwing constructor ends as a null result. m_bDestroyed stays
        // false, so the next call tries again.
        try {
            m_pInstance = new CDialupUIService();
        } catch (...) {
            DWARN(lcController) << "failed to create the instance";
            m_pInstance = nullptr;
        }
    }
    return m_pInstance;
}

void CDialupUIService::Destroy()
{
    if (nullptr != m_pInstance) {
        CDialupUIService* pInstance = m_pInstance;
        // m_pInstance is still set while OnDestroy() runs, so code reached from the teardown finds
        // this object through instance() and does not create a second one.
        pInstance->OnDestroy();
        delete pInstance;
        m_pInstance = nullptr;
    }
    // Set even when no instance was ever created; a first instance() call after this also gets
    // null.
    m_bDestroyed = true;
}

// ---- IDialupUIService ----

void CDialupUIService::getSelected3GProfile(QString* out)
{
    if (nullptr == out) {
        DWARN(lcController) << "No memory allocated for the param";
        return;
    }
    if (nullptr != m_pUIPanel) {
        *out = m_pUIPanel->getSelected3GProfile();
    }
}

void CDialupUIService::EstablishConnection()
{
    connectUnattended();
}

bool CDialupUIService::IsConnected()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return false;
    }
    return pLogic->IsConnected();
}

int CDialupUIService::GlobalDisconnect(bool aboutToQuit)
{
    // Recorded before the logic is looked up, so the flag holds even when there is no logic left
    // to disconnect.
    if (aboutToQuit) {
        m_bAboutToQuit = true;
        DLOG(lcController) << "m_bAboutToQuit";
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "Logic instance is NULL. Did not call Disconnect";
        return DialupResult::kMissingInput;
    }
    return pLogic->GlobalDisconnectCalled(tr(QStringLiteral("IDS_STATIC_DIALUPGPRS")));
}

bool CDialupUIService::GetConnectedProfile(QString* out)
{
    if (!IsConnected()) {
        return false;
    }
    // A null out is accepted here: the caller then learns only that a connection is up.
    if (nullptr != out) {
        *out = m_strConnectedProfile;
    }
    return true;
}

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
        DWARN(lcController) << "No memory allocated for the param";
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
    // Failure is noted first, so each early return below leaves it as the lasting answer; only the
    // last step replaces it. A failed Init() is therefore not retried.
    m_iInitResult = kInitFailed;
    if (nullptr == m_pUIPanel) {
        m_pUIPanel = new ConnectionPanel();
    }
    if (nullptr == m_pRedialTimer) {
        m_pRedialTimer = new QTimer(this);
        connect(m_pRedialTimer, &QTimer::timeout, this, &CDialupUIService::onRedialTimeOut);
    }
    if (nullptr == m_pUIPanel || nullptr == m_pRedialTimer) {
        DWARN(lcController) << "failed to malloc memory ";
        return false;
    }

    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic && !pLogic->Init()) {
        DWARN(lcController) << "DialupUILogic init failed";
    }

    if (!m_pUIPanel->Init()) {
        DWARN(lcController) << "ConnectionPanel init failed";
        return false;
    }

    // Left until the panel is ready: a status signal arriving earlier would run the slots against
    // a panel that is not set up.
    addListenersAndData();
    m_iInitResult = kInitSucceeded;
    DLOG(lcController) << "Exit";
    return true;
}

// Leaves m_iInitResult alone, so Init() still gives its first answer. m_bRoamQuestionOpen and
// m_bUnattendedRequest are not touched either: the calls that set them put them back when they
// return.
void CDialupUIService::resetToIdle()
{
    for (QTimer* pTimer : { m_pMsgTimer, m_pRedialTimer, m_pWaitConnectedTimer, m_pRedialCountdownTimer }) {
        if (nullptr != pTimer) {
            pTimer->stop();
        }
    }
    cancelPendingHomePage();
    m_queueConnectMsg.clear();
    m_iWiFiConnectState = -1;
    m_strLineLostReason.clear();
    m_strLostLineWhy.clear();
    m_strConnectingProfile.clear();
    m_strConnectedProfile.clear();
    m_strHomePageUrl.clear();
    m_iLastConnectState = 0;
    m_bautoConnect = false;
    m_bConnectInRoaming = true;
    m_bAboutToQuit = false;
    m_bCheckAutoConnect = true;
    m_bHomePageOpened = false;
    m_bFrameShown = false;
    m_bMmsConnect = false;
    m_strAuthProfile.clear();
    m_bAuthForMms = false;
    m_strFailureText.clear();
    m_strFailureReason.clear();
    m_strAttemptLastMsg.clear();
    m_redial.reset();
    m_bRequestPassedChecks = false;
    m_bReconnectingLostLine = false;
}

// UniqueConnection makes a repeated call harmless; without it each signal would run its slot
// twice. Combining the two flags gives an integer type, hence the cast.
void CDialupUIService::addListenersAndData()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "pDialupUILogic is NULL ";
        return;
    }
    // Automatic: queued (in emission order) from the SDK's thread, direct from the GUI thread.
    const Qt::ConnectionType type
        = static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection);
    connect(pLogic, &DialupUILogic::connectStatusChanged, this, &CDialupUIService::onConnectionStatusChanged,
        type);
    connect(
        pLogic, &DialupUILogic::connectionMsgUpdated, this, &CDialupUIService::onConnectionMsgUpdated, type);
}

int CDialupUIService::ShowWindow(QWidget* parent, QRect& rect)
{
    DLOG(lcController) << "Entered";
    if (nullptr == m_pUIPanel) {
        return 0;
    }
    DLOG(lcController) << "show UIPanel";
    return m_pUIPanel->ShowWindow(parent, rect) ? 1 : 0;
}

// The result is 0 with or without a panel, so a caller cannot tell the two cases apart.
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

QString CDialupUIService::tr(QString key)
{
    return DialupText::tr(key);
}

QWidget* CDialupUIService::GetTopWiget()
{
    IMainFrameUIService* pMainFrame
        = LookupSibling<IMainFrameUIService>(CLSID_MAINFRAME, PLUGIN_TYPE_MAINFRAME, IMainFrameUIService_iid);
    if (nullptr == pMainFrame) {
        DWARN(lcController) << "main frame plugin is not available";
        return nullptr;
    }
    return pMainFrame->GetMainWindow();
}

bool CDialupUIService::IfNoProfile()
{
    // Without a panel the answer is "there are profiles", so a connect request goes on instead of
    // stopping at the no-profile dialog.
    if (nullptr == m_pUIPanel) {
        return false;
    }
    return m_pUIPanel->IfNoProfile();
}

QString CDialupUIService::getConnectedProfile()
{
    return m_strConnectedProfile;
}

void CDialupUIService::unSDKRegisterEvent()
{
    DLOG(lcController) << "unSDKRegisterEvent called";
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic) {
        pLogic->UnregisterCallback();
    }
    DLOG(lcController) << "unSDKRegisterEvent exit";
}

void CDialupUIService::OnDestroy()
{
    DLOG(lcController) << " : Entered";
    // The logic goes first, so it cannot report a state change to the slots while the timers and
    // the panel they use are being freed.
    DialupUILogic::Destroy();
    DLOG(lcController) << " : DialupUILogic Destroyed";

    // Each pointer is nulled after its delete, which lets OnDestroy() run twice. Deleting a timer
    // that has the controller as its parent also takes it off the parent's child list, so the
    // QObject destructor does not delete it again.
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
    if (nullptr != m_pRedialCountdownTimer) {
        delete m_pRedialCountdownTimer;
        m_pRedialCountdownTimer = nullptr;
    }
    if (nullptr != m_pHomePageTimer) {
        // No assignment is needed afterwards: a QPointer turns null by itself when its object is
        // deleted.
        delete m_pHomePageTimer.data();
    }

    if (nullptr != m_pUIPanel) {
        // The panel gets its own teardown call while it is still a complete object, and only then
        // is it deleted.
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
