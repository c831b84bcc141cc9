/*
 * Turns clicks into connect, disconnect and cancel requests for the dial-up SDK and passes its
 * state events on to the user interface and sibling plug-ins. A click reaches the worker thread
 * through caseDisconnected or caseConnected, a cancel runs on a thread of its own, and SDK events
 * come back through LogicCallBackMethod. State and type are shared as atomics, the dial
 * bookkeeping under m_dialMutex and the object's lifetime under m_lifeMutex. Init must come before
 * the first connect because it creates the worker, and after Destroy no new object is made. The
 * remaining methods answer questions from settings, the SDK and sibling plug-ins.
 */
#include "DialupUILogic.h"
#include "DialupResult.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <cstring>

#include "CommonUtils.h"
#include "DialupCancelThread.h"
#include "DialupConfigParse.h"
#include "DialupLog.h"
#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"
#include "SiblingLookup.h"
#include "Startup.h"

// Created by the first Instance() call and cleared by Destroy(). This pointer and the three fields
// after it are touched only while m_lifeMutex is held.
DialupUILogic* DialupUILogic::m_pInstance = nullptr;
// Set by Destroy() and not reset, so a late Instance() call gets null instead of building a second
// object during shutdown.
bool DialupUILogic::m_bDestroyed = false;
// Number of live Use objects that hold a non-null pointer. Destroy() waits for it to fall to zero.
int DialupUILogic::m_iUses = 0;
// The object Destroy() stopped waiting for. The last Use to end schedules its deletion, so
// ownership passes to that Use.
DialupUILogic* DialupUILogic::m_pLeftInUse = nullptr;
QMutex DialupUILogic::m_lifeMutex;
QWaitCondition DialupUILogic::m_usesEnded;

namespace {

// How long Destroy() waits, after the workers' own wait, for the callback or a worker to
// leave the object.
const int kUseEndWaitMs = 500;

// A UTF-16 text of at most maxUnits code units, ending at the first NUL.
QString textFromUnits(const UTPS_WCHAR* units, int maxUnits)
{
    // The limit is needed because a field filled to its last unit has no terminator. With maxUnits
    // 4 and the units A, B, C, D the scan stops at 4 instead of reading past the array.
    int length = 0;
    while (length < maxUnits && units[length] != 0) {
        ++length;
    }
    // The length is passed explicitly, since fromUtf16 would otherwise look for a terminator
    // itself. The result is a copy, so it outlives the SDK's buffer.
    return QString::fromUtf16(reinterpret_cast<const ushort*>(units), length);
}

// Copies text into a zeroed record area, leaving room for the terminating zero.
template <size_t N> void copyToArea(UTPS_WCHAR (&area)[N], const QString& text)
{
    // N counts code units, not bytes. An area of 32 units takes at most 31, so a text of 40 units
    // is silently cut to 31 and unit 32 keeps the zero the caller put there. No terminator is
    // written here, which is why the area must be zeroed beforehand.
    const int count = qMin(text.size(), int(N) - 1);
    std::memcpy(area, text.utf16(), size_t(count) * sizeof(UTPS_WCHAR));
}

// The connection types this class looks after. The event callback and the status query both skip
// entries of other types.
bool isDialupOrNdis(int type)
{
    return type == CONNECT_TYPE_DIALUP || type == CONNECT_TYPE_NDIS;
}

} // namespace

// Has no parent, because Destroy() alone decides when the object is deleted.
DialupUILogic::DialupUILogic()
    : QObject(nullptr)
{
    DLOG(lcLogic) << "Entered";
}

// Only forgets the threads. Destroy() runs OnDestroy() first, which has stopped them or left them
// to delete themselves.
DialupUILogic::~DialupUILogic()
{
    DLOG(lcLogic) << "Entered";
    m_pSyncThread = nullptr;
    m_pCancelThreadInstance = nullptr;
}

// Creates the object on first use, under the lock so that two threads cannot each build one.
// Callers must expect null once Destroy() has run.
DialupUILogic* DialupUILogic::Instance()
{
    QMutexLocker locker(&m_lifeMutex);
    if (m_bDestroyed) {
        return nullptr;
    }
    if (nullptr == m_pInstance) {
        m_pInstance = new DialupUILogic();
    }
    return m_pInstance;
}

// Reads the pointer and counts the use under one lock, so Destroy() either sees this use and waits
// for it, or this use sees null. It does not create the object, so logic() may be null and has to
// be checked.
DialupUILogic::Use::Use()
{
    QMutexLocker locker(&m_lifeMutex);
    m_pLogic = m_pInstance;
    if (nullptr != m_pLogic) {
        ++m_iUses;
    }
}

DialupUILogic::Use::~Use()
{
    // A Use that found no object was not counted, so it must not lower the count either.
    if (nullptr == m_pLogic) {
        return;
    }
    QMutexLocker locker(&m_lifeMutex);
    // The last use wakes Destroy() if it is still waiting. If Destroy() has already given up, the
    // object is deleted here through deleteLater, because this may be a different thread from the
    // one the object belongs to.
    if (0 == --m_iUses) {
        m_usesEnded.wakeAll();
        if (nullptr != m_pLeftInUse) {
            m_pLeftInUse->deleteLater();
            m_pLeftInUse = nullptr;
        }
    }
}

// Shuts down in a fixed order: stop events and workers, bar new uses, wait for open ones, then
// delete. A second call finds no object and deletes nothing.
void DialupUILogic::Destroy()
{
    DLOG(lcLogic) << "Entered";
    DialupUILogic* logic = nullptr;
    {
        QMutexLocker locker(&m_lifeMutex);
        logic = m_pInstance;
    }
    // Called without m_lifeMutex. OnDestroy() waits for threads, and a callback needs that mutex
    // to begin or end its Use, so holding it here could block both sides.
    if (nullptr != logic) {
        logic->OnDestroy();
    }
    bool inUse = false;
    {
        QMutexLocker locker(&m_lifeMutex);
        logic = m_pInstance;
        // Cleared before the wait, so no new Use can raise the count while it is being waited
        // down.
        m_pInstance = nullptr;
        m_bDestroyed = true;
        // The workers had their wait in OnDestroy; what still runs is a callback or a
        // worker inside a sibling plug-in, which may itself wait for this thread.
        const QDeadlineTimer deadline(kUseEndWaitMs);
        // Waiting releases the mutex, which lets ~Use() lower the count. The deadline is a fixed
        // point in time, so repeated wake-ups share the one 500 ms budget, and the loop ends when
        // the count is zero or the time is up.
        while (m_iUses > 0 && m_usesEnded.wait(&m_lifeMutex, deadline)) { }
        inUse = m_iUses > 0 && nullptr != logic;
        if (inUse) {
            // Deleting it now would pull the object from under its user.
            m_pLeftInUse = logic;
            logic = nullptr;
        }
    }
    if (inUse) {
        DWARN(lcLogic) << "still in use on another thread, deleted when that ends";
    }
    // Done outside the lock. The pointer is null when there was no object or when it was left to
    // its last user, and delete then does nothing.
    delete logic;
    DLOG(lcLogic) << "Exit";
}

// May be called again: an existing worker is kept and only the registration is repeated. When
// registration fails the worker goes on running until OnDestroy() stops it.
bool DialupUILogic::Init()
{
    DLOG(lcLogic) << "Entered";
    if (nullptr == m_pSyncThread) {
        m_pSyncThread = new DialupSynchroniseThread();
        m_pSyncThread->start(QThread::InheritPriority);
    }
    if (!RegisterCallBacks()) {
        DLOG(lcLogic) << "RegisterCallBacks failed";
        return false;
    }
    DLOG(lcLogic) << "Exit";
    return true;
}

// Takes over ownership of the thread; the caller must not use the pointer afterwards.
void DialupUILogic::ReleaseThread(QThread* thread)
{
    if (!thread->isRunning()) {
        delete thread;
        return;
    }
    // Still inside a blocking SDK call: never delete a running thread. It deletes itself
    // once run() has returned; a second deleteLater is harmless.
    DLOG(lcLogic) << "thread still running, deleted when it finishes";
    // Connected before the isFinished() test on purpose. If the thread ends between the
    // isRunning() test and this line, its finished signal is missed and the test below catches the
    // case.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished()) {
        thread->deleteLater();
    }
}

// Unregisters the callback first so the SDK stops reporting before the threads go. Each member
// pointer is cleared before its thread is waited for, so code that checks the member no longer
// hands work to a thread that is ending.
void DialupUILogic::OnDestroy()
{
    DLOG(lcLogic) << "Entered";
    UnregisterCallback();

    if (nullptr != m_pCancelThreadInstance) {
        DialupCancelThread* cancelThread = m_pCancelThreadInstance;
        m_pCancelThreadInstance = nullptr;
        // Stops further results from reaching onCancelExecuted(). One already queued can still
        // arrive, and that slot copes because it tests the member, which is null by now.
        disconnect(cancelThread, nullptr, this, nullptr);
        if (cancelThread->isRunning()) {
            CommonUtils::WaitForThreadToStop(cancelThread, 5);
        }
        ReleaseThread(cancelThread);
        DLOG(lcLogic) << "m_pCancelThreadInstance deleted";
    }

    if (nullptr != m_pSyncThread) {
        DialupSynchroniseThread* syncThread = m_pSyncThread;
        m_pSyncThread = nullptr;
        if (syncThread->isRunning()) {
            // The worker is asked to quit before it is waited for. The cancel thread above gets no
            // such request and is simply waited for.
            syncThread->SetDialupData(QUIT_REQUEST, QString(), CONNECT_TYPE_NONE);
            CommonUtils::WaitForThreadToStop(syncThread, 5);
        }
        ReleaseThread(syncThread);
        DLOG(lcLogic) << "m_pSyncThread deleted";
    }
    DLOG(lcLogic) << "Exit";
}

bool DialupUILogic::RegisterCallBacks()
{
    // The SDK takes a plain function pointer without an object, so the callback is static and
    // finds the object through Use.
    const int rc = UTPS_NetConnectSrv_RegisterNetConnectEvent(&DialupUILogic::LogicCallBackMethod);
    if (0 != rc) {
        DLOG(lcLogic) << "UTPS_NetConnectSrv_RegisterNetConnectEvent failed";
        return false;
    }
    return true;
}

void DialupUILogic::UnregisterCallback()
{
    // A failure is only logged. An event that still arrives after Destroy() finds no object
    // through Use and returns at once.
    if (0 != UTPS_NetConnectSrv_UnRegisterNetConnectEvent(&DialupUILogic::LogicCallBackMethod)) {
        DLOG(lcLogic) << "UTPS_NetConnectSrv_UnRegisterNetConnectEvent failed";
    }
}

void DialupUILogic::AnnounceConnectState(int state)
{
    // The exchange stores the new state and fetches the old one in a single step. Two threads
    // announcing together therefore each compare against the state they really replaced.
    PublishConnectState(m_enConnectState.exchange(state), state);
}

void DialupUILogic::ConnectAttemptNotStarted()
{
    {
        // A refused second Connect says nothing about the dial already under way: its
        // state, type and outcome stay.
        QMutexLocker locker(&m_dialMutex);
        // Relies on ConnectAttemptStarted() and DialEnded() to keep this flag in step with the
        // dial.
        if (m_bDialRunning) {
            DLOG(lcLogic) << "connect refused while a dial of ours goes on";
            return;
        }
    }
    // No SDK event will follow an attempt that never started; without this the state
    // would stay "connecting" for good. A newer state is left alone. An attempt the user
    // cancelled meanwhile ends as cancelled, not as a failure to redial.
    const int state = m_bCancelPending ? CONNECT_STATE_DISCONNECTED : CONNECT_STATE_CONNECT_FAILED;
    int expected = CONNECT_STATE_CONNECTING;
    // Succeeds only while the state is still "connecting". If an SDK event has already set it to,
    // say, connected, the exchange fails and nothing is published.
    if (!m_enConnectState.compare_exchange_strong(expected, state)) {
        return;
    }
    // With no type recorded, the callback can again adopt a connection made elsewhere, whichever
    // of the two types it has.
    m_enConnectType = CONNECT_TYPE_NONE;
    DLOG(lcLogic) << "connect not started, state " << state;
    PublishConnectState(CONNECT_STATE_CONNECTING, state);
}

// Marks the dial as running unless it has already ended. If the caller read sequence 4 before
// connecting and a failure event raised it to 5 before this call, 4 no longer matches and the
// finished dial is not recorded as running.
void DialupUILogic::ConnectAttemptStarted(quint64 endSequence)
{
    QMutexLocker locker(&m_dialMutex);
    if (m_uDialEndSequence == endSequence) {
        m_bDialRunning = true;
    }
}

// Tests for a cancel and marks the call as open under one lock. A cancel therefore comes either
// before, and this returns false so the caller must not dial, or after, and CancelConnect() sees
// the open call and notes it.
bool DialupUILogic::BeginConnectCall()
{
    QMutexLocker locker(&m_dialMutex);
    if (m_bCancelPending) {
        return false;
    }
    m_bConnectCalling = true;
    m_bCancelDuringCall = false;
    return true;
}

// Closes what BeginConnectCall() opened. True means a cancel arrived during the call and may have
// found nothing to cancel yet, so the caller has to repeat it. Reading the flag also clears it.
bool DialupUILogic::EndConnectCall()
{
    QMutexLocker locker(&m_dialMutex);
    m_bConnectCalling = false;
    const bool cancelAgain = m_bCancelDuringCall;
    m_bCancelDuringCall = false;
    return cancelAgain;
}

// To be read before connecting and handed to ConnectAttemptStarted() afterwards.
quint64 DialupUILogic::DialEndSequence()
{
    QMutexLocker locker(&m_dialMutex);
    return m_uDialEndSequence;
}

// Number and flag change under one lock, so ConnectAttemptStarted() cannot see one without the
// other. Calling it with no dial running just advances the number.
void DialupUILogic::DialEnded()
{
    QMutexLocker locker(&m_dialMutex);
    ++m_uDialEndSequence;
    m_bDialRunning = false;
}

// The signal goes out for every report, the broadcast only for a real change: two "connected"
// reports in a row give two signals but one broadcast. During shutdown the signal is held back.
// Both run on the caller's thread.
void DialupUILogic::PublishConnectState(int previous, int state)
{
    if (!CommonUtils::IsShuttingDown()) {
        emit connectStatusChanged(state);
    }
    if (previous != state) {
        if (INotifyService* notify = GetNodifyInstance()) {
            notify->BroadcastNotify(NTF_CONNECTSTATUS_UPDATED, static_cast<unsigned int>(state), 0);
        }
    }
}

// Entry point for SDK events, possibly on another thread. It returns 0 for a null payload and 1 in
// every other case, whether the event was handled, ignored or unknown.
int DialupUILogic::LogicCallBackMethod(int event, void* payload)
{
    if (nullptr == payload) {
        return 0;
    }
    // Held until the method returns, so the object outlives the signals and broadcasts sent below
    // even if Destroy() runs meanwhile.
    const Use use;
    DialupUILogic* logic = use.logic();
    if (nullptr == logic) {
        return 1;
    }

    if (EVENT_NETCONNECT_NETSTATUS == event) {
        const auto* status = static_cast<const _UTPS_ST_CONNECTSTATUS*>(payload);
        int state = status->enState;
        const int type = status->enType;
        if (!isDialupOrNdis(type)) {
            DLOG(lcLogic) << "Not Process Wifi State at here";
            return 1;
        }
        if (CONNECT_STATE_CONNECTED == state) {
            // A connection made without this plug-in: follow it.
            int none = CONNECT_TYPE_NONE;
            // Adopts the type only when none is recorded. If a dial-up attempt is recorded and an
            // NDIS connection comes up, the type stays dial-up and the next test drops the event.
            logic->m_enConnectType.compare_exchange_strong(none, type);
        }
        // Also drops repeats of an ending: the first "disconnected" clears the type, so a second
        // one no longer matches and is not published.
        if (logic->m_enConnectType.load() != type) {
            DLOG(lcLogic) << "event of type " << type << " ignored";
            return 1;
        }
        // A state other than these three ends the recorded dial. This runs before the
        // announcement, so a new connect started in reaction to it is not ended by this older
        // event.
        if (CONNECT_STATE_CONNECTING != state && 2 != state && 7 != state) {
            logic->DialEnded();
        }
        // The type has to be cleared before the announcement too; a listener that connects again
        // at once would otherwise have its new type overwritten with none.
        if (CONNECT_STATE_DISCONNECTED == state || CONNECT_STATE_CONNECT_FAILED == state) {
            logic->m_enConnectType = CONNECT_TYPE_NONE;
        } else if (CONNECT_STATE_CANCEL_SUCCESS == state) {
            logic->m_enConnectType = CONNECT_TYPE_NONE;
            // A completed cancel is published as a plain "disconnected", so listeners do not
            // mistake it for a failure to redial.
            state = CONNECT_STATE_DISCONNECTED;
        }
        DLOG(lcLogic) << "state " << state << " type " << type;
        logic->AnnounceConnectState(state);
        return 1;
    }
    if (EVENT_NETCONNECT_ONCONNECTMESSAGE == event) {
        // The payload carries no length, so it must be zero-terminated. The text is copied here
        // and queued receivers do not depend on the SDK's buffer.
        const QString text = QString::fromUtf16(static_cast<const ushort*>(payload));
        if (!CommonUtils::IsShuttingDown()) {
            emit logic->connectionMsgUpdated(text);
        }
        return 1;
    }
    return 1;
}

// Reports the first dial-up or NDIS entry of the SDK's list. Without such an entry it still
// returns 0, with state "disconnected", type dial-up and name left as the caller passed it. Only a
// failed SDK call returns 1.
int DialupUILogic::QueryNetConnectStatus(
    _UTPS_EN_CONNECT_STATE& state, _UTPS_EN_CONNECT_TYPE& type, QString& name)
{
    state = CONNECT_STATE_DISCONNECTED;
    type = CONNECT_TYPE_DIALUP;
    _UTPS_ST_CONNECTSTATUS* list = nullptr;
    int count = 0;
    if (0 != UTPS_NetConnectSrv_GetConnectionStatus(&list, &count)) {
        DLOG(lcLogic) << "Failed to get connect status from SDK";
        return 1;
    }
    for (int i = 0; nullptr != list && i < count; ++i) {
        if (isDialupOrNdis(list[i].enType)) {
            state = static_cast<_UTPS_EN_CONNECT_STATE>(list[i].enState);
            type = static_cast<_UTPS_EN_CONNECT_TYPE>(list[i].enType);
            name = textFromUnits(list[i].szName, UTPS_CONNECT_NAME_CHARS);
            break;
        }
    }
    // Released only after the loop, since its entries are read there. The name was copied and
    // stays valid.
    UTPS_NetConnectSrv_ReleaseConnectionStatus(list);
    return 0;
}

// Brings listeners up to date with what the SDK reports now. Unlike PublishConnectState() it
// broadcasts even when nothing changed.
void DialupUILogic::UpdateConnectionStatus()
{
    DLOG(lcLogic) << "Entered";
    _UTPS_EN_CONNECT_STATE state = CONNECT_STATE_DISCONNECTED;
    _UTPS_EN_CONNECT_TYPE type = CONNECT_TYPE_DIALUP;
    QString name;
    if (0 != QueryNetConnectStatus(state, type, name)) {
        DLOG(lcLogic) << "failed to get connection status";
        return;
    }
    if (CONNECT_STATE_CONNECTED == state) {
        int idle = CONNECT_STATE_DISCONNECTED;
        // Adopts a connection only from "disconnected". If a click has meanwhile set "connecting",
        // the recorded state and type stay, although the SDK's state is still what gets published
        // below.
        if (m_enConnectState.compare_exchange_strong(idle, state)) {
            m_enConnectType = type;
        }
    }
    if (!CommonUtils::IsShuttingDown()) {
        emit connectStatusChanged(state);
    }
    if (INotifyService* notify = GetNodifyInstance()) {
        notify->BroadcastNotify(NTF_CONNECTSTATUS_UPDATED, static_cast<unsigned int>(state), 0);
    }
}

bool DialupUILogic::IsConnected()
{
    // Loaded once so that all comparisons see the same value. "Disconnecting" counts as connected,
    // so a click in that phase asks for a disconnect again instead of starting a new connect.
    const int state = m_enConnectState.load();
    return state == CONNECT_STATE_CONNECTED || state == CONNECT_STATE_DISCONNECTING || state == 7
        || state == CONNECT_STATE_CONNECT_SUCCESS;
}

bool DialupUILogic::IsReady(_UTPS_EN_CONNECT_TYPE type)
{
    return 0 == UTPS_NetConnectSrv_IsReady(type);
}

// Stores the state silently, with neither signal nor broadcast. Use AnnounceConnectState() where
// listeners must learn of it.
void DialupUILogic::SetConnectState(_UTPS_EN_CONNECT_STATE state)
{
    m_enConnectState = state;
}

void DialupUILogic::SetConnectType(_UTPS_EN_CONNECT_TYPE type)
{
    m_enConnectType = type;
}

// The MMS plug-in receives state and type whatever hide says; the flag travels only in the
// broadcast, as 1 or 0.
void DialupUILogic::SendNotifyHideDlg(bool hide)
{
    INotifyService* notify = GetNodifyInstance();
    if (nullptr == notify) {
        DLOG(lcLogic) << "failed to get NotifyService";
        return;
    }
    const auto state = static_cast<unsigned int>(m_enConnectState.load());
    notify->SendNotify(QStringLiteral(CLSID_MMS), NTF_MMS_HIDE_DIALOGS, state,
        static_cast<unsigned int>(m_enConnectType.load()));
    notify->BroadcastNotify(NTF_HIDE_DIALOGS, state, hide ? 1 : 0);
}

void DialupUILogic::SetXFramMinSize(int width, int height)
{
    if (INotifyService* notify = GetNodifyInstance()) {
        notify->SendNotify(QStringLiteral(CLSID_MAINFRAME), NTF_SET_MIN_SIZE,
            static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    }
}

void DialupUILogic::SendNotifyProfileChanged()
{
    // The message below is addressed to the MMS plug-in alone, so without it there is nothing to
    // send.
    if (nullptr == GetMmsPlugin()) {
        DLOG(lcLogic) << "The current software has not mms plugin!";
        return;
    }
    if (INotifyService* notify = GetNodifyInstance()) {
        notify->SendNotify(QStringLiteral(CLSID_MMS), NTF_PROFILES_UPDATED, 0, 0);
    }
}

// Looked up on each call and not kept in a member, as in the getters below. Callers test for null
// each time.
INotifyService* DialupUILogic::GetNodifyInstance()
{
    return LookupSibling<INotifyService>(
        CLSID_NOTIFY_SERVICE, PLUGIN_TYPE_NOTIFY_SERVICE, INotifyService_iid);
}

INetConnectSetting* DialupUILogic::GetNetConnectSetting()
{
    return LookupSibling<INetConnectSetting>(
        CLSID_NETCONNECT_SETTING, PLUGIN_TYPE_NETCONNECT_SETTING, INetConnectSetting_iid);
}

IDeviceMgr* DialupUILogic::GetDeviceMgrUIPlugin()
{
    return LookupSibling<IDeviceMgr>(CLSID_DEVICEMGR, PLUGIN_TYPE_DEVICEMGR, IDeviceMgr_iid);
}

IStatusBarUI* DialupUILogic::GetStatusBarUIPlugin()
{
    return LookupSibling<IStatusBarUI>(CLSID_STATUSBAR, PLUGIN_TYPE_STATUSBAR, IStatusBarUI_iid);
}

IMMSUIPlugin* DialupUILogic::GetMmsPlugin()
{
    return LookupSibling<IMMSUIPlugin>(CLSID_MMS, PLUGIN_TYPE_MMS, IMMSUIPlugin_iid);
}

ICallUIPlugin* DialupUILogic::GetCallUIPlugin()
{
    return LookupSibling<ICallUIPlugin>(CLSID_CALL, PLUGIN_TYPE_CALL, ICallUIPlugin_iid);
}

// ---- connect, disconnect, cancel

void DialupUILogic::ConnectButtonClicked(QString profile)
{
    // The choice rests on the recorded state, not on a fresh SDK query. A disconnect uses the type
    // of the existing connection, while a connect asks for the current dial mode, which may have
    // changed since.
    DLOG(lcLogic) << "Entered";
    if (IsConnected()) {
        caseConnected(profile, static_cast<_UTPS_EN_CONNECT_TYPE>(m_enConnectType.load()));
    } else {
        caseDisconnected(profile, GetDialMode());
    }
}

void DialupUILogic::caseDisconnected(QString profile, _UTPS_EN_CONNECT_TYPE type)
{
    // Only a dial-up connect needs the modem to itself; NDIS skips the release. A refusal is
    // reported to the Wi-Fi plug-in and leaves the recorded state and type untouched.
    if (CONNECT_TYPE_DIALUP == type && !ReleaseModem()) {
        DLOG(lcLogic) << "the modem is not released";
        AbortConnection(DIALUP_ALREAD_MODEM_BUSY);
        return;
    }
    // Tested before any state changes, so a missing worker cannot leave the state at "connecting"
    // with nobody to end it.
    if (nullptr == m_pSyncThread) {
        DLOG(lcLogic) << "no connect thread";
        return;
    }
    // When a connect is already under way the dial record is kept. ConnectAttemptNotStarted()
    // needs it to recognise that only the second request was refused.
    if (CONNECT_STATE_CONNECTING != m_enConnectState.load()) {
        // A fresh attempt: whatever was recorded as running ended without our seeing it.
        DialEnded();
    }
    // Set before the request goes out, because the callback drops events whose type differs from
    // the recorded one.
    m_enConnectType = type;
    {
        QMutexLocker locker(&m_dialMutex);
        // Forgets a cancel of an earlier attempt; BeginConnectCall() would otherwise refuse the
        // new one. It has to happen before the request is posted.
        m_bCancelPending = false;
    }
    // Announced before the request is posted, so an SDK event the request causes is never
    // overwritten by the announcement.
    AnnounceConnectState(CONNECT_STATE_CONNECTING);
    m_pSyncThread->SetDialupData(CONNECT_REQUEST, profile, type);
}

void DialupUILogic::caseConnected(QString profile, _UTPS_EN_CONNECT_TYPE type)
{
    if (nullptr == m_pSyncThread) {
        DLOG(lcLogic) << "no connect thread";
        return;
    }
    // Announced before posting, as for a connect, so the SDK's final report comes after it and has
    // the last word.
    AnnounceConnectState(CONNECT_STATE_DISCONNECTING);
    m_pSyncThread->SetDialupData(DISCONNECT_REQUEST, profile, type);
}

void DialupUILogic::CancelConnect()
{
    DLOG(lcLogic) << "Entered";
    {
        // The worker checks this right before its Connect; one already under way has the
        // cancel repeated once it returned.
        QMutexLocker locker(&m_dialMutex);
        m_bCancelPending = true;
        // True only if the worker is inside its Connect at this moment; EndConnectCall() then
        // tells it to cancel again. A cancel before the call is covered by m_bCancelPending alone.
        m_bCancelDuringCall = m_bConnectCalling;
    }
    // The thread object is created once and reused, and so is the connection; connecting on every
    // cancel would run the slot several times per result.
    if (nullptr == m_pCancelThreadInstance) {
        m_pCancelThreadInstance = new DialupCancelThread();
        connect(m_pCancelThreadInstance, &DialupCancelThread::CancelExecuted, this,
            &DialupUILogic::onCancelExecuted);
    }
    // Starting a thread that is still running does nothing, so a quick second click does not
    // launch a second cancel.
    m_pCancelThreadInstance->start(QThread::InheritPriority);
    DLOG(lcLogic) << "CancelThread started";
    // Takes a waiting request back from the worker. The cancel flag was set above, so dropping a
    // connect ends as "disconnected" and not as "failed".
    if (nullptr != m_pSyncThread && m_pSyncThread->DropRequest() == CONNECT_REQUEST) {
        // Never taken by the worker, so no SDK event will end the connecting state.
        ConnectAttemptNotStarted();
    }
}

void DialupUILogic::onCancelExecuted(bool success)
{
    DLOG(lcLogic) << "cancel result " << success;
    if (nullptr != m_pCancelThreadInstance) {
        // The thread object is kept for the next cancel; OnDestroy() releases it.
        m_pCancelThreadInstance->quit();
    }
}

// Calls the SDK directly on the caller's thread instead of going through the worker, and blocks
// until it returns. The recorded state is not touched here; it follows from the SDK's event.
int DialupUILogic::GlobalDisconnectCalled(QString profile)
{
    const int rc = UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(profile.utf16()),
        static_cast<_UTPS_EN_CONNECT_TYPE>(m_enConnectType.load()));
    if (0 == rc) {
        DLOG(lcLogic) << "Disconnected Successfully";
        return 0;
    }
    DLOG(lcLogic) << "Disconnect Request returned failure";
    return DialupResult::kRefused;
}

void DialupUILogic::AbortConnection(DIALUP_ALREAD reason)
{
    INotifyService* notify = GetNodifyInstance();
    if (nullptr == notify) {
        DLOG(lcLogic) << "failed to get NotifyService";
        return;
    }
    DLOG(lcLogic) << "SendNotify NTF_DIALUP_ALREAD to WIFI";
    notify->SendNotify(QStringLiteral(CLSID_WLAN), NTF_DIALUP_ALREAD, static_cast<unsigned int>(reason), 0);
}

// Without a call plug-in nothing else claims the modem, so the answer is true. The container is
// tested first, so that a null plug-in means it is absent and not that it could not be looked up.
bool DialupUILogic::ReleaseModem()
{
    if (nullptr == Startup::GetPluginContainer()) {
        DLOG(lcLogic) << "pPluginContainer is NULL";
        return false;
    }
    ICallUIPlugin* call = GetCallUIPlugin();
    if (nullptr == call) {
        return true;
    }
    return call->ReleaseModem();
}

// ---- profiles, device, SIM

bool DialupUILogic::GetDialupProfiles(QList<QString>* profiles)
{
    INetConnectSetting* settings = GetNetConnectSetting();
    if (nullptr == settings || nullptr == profiles) {
        DLOG(lcLogic) << "No Memory allocated for Function Param";
        return false;
    }
    if (0 != settings->GetProfileList(profiles)) {
        DLOG(lcLogic) << "Failed to get the profiles from NetConnectSettingPlugin";
        return false;
    }
    return true;
}

bool DialupUILogic::GetDefaultProfile(QString* profile)
{
    INetConnectSetting* settings = GetNetConnectSetting();
    if (nullptr == settings || nullptr == profile) {
        DLOG(lcLogic) << "Memory not allocate for the Input Param";
        return false;
    }
    if (0 != settings->GetDefaultProfile(profile)) {
        DLOG(lcLogic) << "Failed to Get the default profile from NetConnectSettingPlugin";
        return false;
    }
    return true;
}

int DialupUILogic::SetDefaultProfile(QString profile)
{
    INetConnectSetting* settings = GetNetConnectSetting();
    if (nullptr == settings) {
        DLOG(lcLogic) << "failed to get NetConnectSetting";
        return 0;
    }
    return settings->SetDefaultProfile(profile);
}

int DialupUILogic::SaveDialUpProfile(DialupProfile profile)
{
    INetConnectSetting* settings = GetNetConnectSetting();
    if (nullptr == settings) {
        DLOG(lcLogic) << "failed to get NetConnectSetting";
        return DialupResult::kRefused;
    }
    return settings->SaveProfile(profile);
}

// Leaves apn unchanged when the profile cannot be read, so callers should pass in a defined value.
void DialupUILogic::GetAPN(QString profile, QString& apn)
{
    INetConnectSetting* settings = GetNetConnectSetting();
    if (nullptr == settings) {
        return;
    }
    DialupProfile record;
    if (0 == settings->GetProfile(profile, &record)) {
        apn = record.strAPN;
    }
}

// Fills the SDK's dial record from a stored profile. The caller must pass it zeroed, because
// copyToArea() relies on the zeros for termination and shortens texts that do not fit.
int DialupUILogic::GetProfileToConnect(QString profile, _UTPS_ST_DIALUPPROFILE* record)
{
    // Folds an empty profile name, a null record and an absent settings plug-in into one null
    // test; all three return kMissingInput.
    INetConnectSetting* settings = profile.isEmpty() || nullptr == record ? nullptr : GetNetConnectSetting();
    if (nullptr == settings) {
        DLOG(lcLogic) << "One of the Function Input Param in NULL";
        return DialupResult::kMissingInput;
    }
    DialupProfile source;
    if (0 != settings->GetProfile(profile, &source)) {
        DLOG(lcLogic) << "failed to get the profile properties";
        return DialupResult::kRefused;
    }
    copyToArea(record->szProfileName, source.strProfileName);
    copyToArea(record->szDialNumber, source.strDialNumber);
    copyToArea(record->szConnectionName, source.strConnectionName);
    copyToArea(record->szUserName, source.strUserName);
    copyToArea(record->szPassword, source.strPassword);
    copyToArea(record->szAuthProtocol, source.strAuthProtocol);
    copyToArea(record->szAPN, source.strAPN);
    copyToArea(record->szIPAddress, source.strIPAddress);
    copyToArea(record->szPrimaryDNS, source.strPrimaryDNS);
    copyToArea(record->szSecondaryDNS, source.strSecondaryDNS);
    copyToArea(record->szPrimaryWINS, source.strPrimaryWINS);
    copyToArea(record->szSecondaryWINS, source.strSecondaryWINS);
    record->bStaticIP = StringToBool(source.strStaticIP) ? 1 : 0;
    record->bStaticDNS = StringToBool(source.strStaticDNS) ? 1 : 0;
    record->bStaticWINS = StringToBool(source.strStaticWINS) ? 1 : 0;
    return 0;
}

// Mode 1 selects NDIS, mode 2 leaves the choice to the configuration, and other values or a failed
// query mean dial-up. The type is only returned; caseDisconnected() stores it.
_UTPS_EN_CONNECT_TYPE DialupUILogic::GetDialMode()
{
    int mode = 0;
    if (0 != UTPS_NetConnectSrv_DSGetDialMode(&mode)) {
        DLOG(lcLogic) << "UTPS_NetConnectSrv_DSGetDialMode failed";
        return CONNECT_TYPE_DIALUP;
    }
    if (1 == mode) {
        DLOG(lcLogic) << "Set m_enConnectType as NDIS";
        return CONNECT_TYPE_NDIS;
    }
    if (2 == mode && IsConfigConnectTypeNDIS()) {
        DLOG(lcLogic) << "Config type is NDIS";
        return CONNECT_TYPE_NDIS;
    }
    return CONNECT_TYPE_DIALUP;
}

bool DialupUILogic::IsConfigConnectTypeNDIS()
{
    // Matches anywhere in the text and in either case, so "ndis" counts as well. An empty value
    // means not NDIS.
    return CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type"))
        .contains(QLatin1String("NDIS"), Qt::CaseInsensitive);
}

bool DialupUILogic::IsDeviceAvailable()
{
    IDeviceMgr* device = GetDeviceMgrUIPlugin();
    if (nullptr == device) {
        DLOG(lcLogic) << "failed to get DeviceUI instance";
        return false;
    }
    if (device->IsDeviceAvailable()) {
        DLOG(lcLogic) << "Device is OK";
        return true;
    }
    DLOG(lcLogic) << "Device is not available";
    return false;
}

bool DialupUILogic::IsValidSim()
{
    if (!IsDeviceAvailable()) {
        return false;
    }
    int simStatus = 0;
    // Accepts 1 to 254 only, so both 0 and 255 are rejected. A failed query gives the same answer.
    if (0 != UTPS_DevSrv_GetSimStatus(&simStatus) || simStatus < 1 || simStatus > 254) {
        DLOG(lcLogic) << "SIM status " << simStatus << " is not usable";
        return false;
    }
    int pinStatus = 0;
    unsigned char b1 = '0';
    unsigned char b2 = '0';
    unsigned char b3 = '1';
    // The call takes three further bytes, but only its return code and pinStatus decide the
    // result.
    const int rc = UTPS_DevSrv_GetPinStatus(0, &pinStatus, &b1, &b2, &b3);
    return 0 == rc && 8 == pinStatus;
}

bool DialupUILogic::IsRFSwitchEnabled()
{
    _UTPS_ST_RFSWITCH rfSwitch;
    rfSwitch.iHardwareSwitch = 0;
    rfSwitch.iSoftwareSwitch = 0;
    const int rc = UTPS_DevSrv_GetRFSwitch(&rfSwitch);
    // False only when the query succeeds and both switches read 1. Values of 1 and 0 give true,
    // and so does a failed query.
    return !(0 == rc && 1 == rfSwitch.iHardwareSwitch && 1 == rfSwitch.iSoftwareSwitch);
}

QString DialupUILogic::GetIMSINumber()
{
    char buffer[UTPS_IMSI_BUFFER_SIZE];
    std::memset(buffer, 0, sizeof(buffer));
    if (0 != UTPS_DevSrv_GetImsiInfo(buffer)) {
        DLOG(lcLogic) << "UTPS_DevSrv_GetImsiInfo failed";
        return QString();
    }
    // Guarantees an end for fromLatin1 even if the SDK fills the whole buffer.
    buffer[sizeof(buffer) - 1] = '\0';
    return QString::fromLatin1(buffer);
}

int DialupUILogic::GetSignalStrength()
{
    IStatusBarUI* statusBar = GetStatusBarUIPlugin();
    if (nullptr == statusBar) {
        DLOG(lcLogic) << "failed to get StatusBar instance";
        // Negative, so that callers can tell an absent status bar from a signal level of 0.
        return -1;
    }
    return statusBar->GetSignalLevel();
}

bool DialupUILogic::StringToBool(QString text)
{
    // Any text containing "true" counts, in either case; "1" or an empty text gives false.
    return text.contains(QLatin1String("true"), Qt::CaseInsensitive);
}

// ---- policies

bool DialupUILogic::PolicyEnabled(const QString& group, const char* autoModeLog)
{
    // Mode 0 also stands for an absent Wi-Fi plug-in, so the policy is still considered when there
    // is none.
    if (0 != GetWiFiConnectMode()) {
        DLOG(lcLogic) << autoModeLog;
        return false;
    }
    // Looks for the digit 1, so "1" enables the policy and "true" does not.
    if (!CommonUtils::GetSettings(group, QStringLiteral("enable")).contains(QLatin1Char('1'))) {
        DLOG(lcLogic) << group << " is not enabled";
        return false;
    }
    // Without a status bar roaming cannot be ruled out, so the policy is treated as off. When
    // roaming, "roamenable" must be set in addition to "enable".
    IStatusBarUI* statusBar = GetStatusBarUIPlugin();
    if (nullptr == statusBar) {
        DLOG(lcLogic) << "failed to get StatusBar instance";
        return false;
    }
    if (!statusBar->IsRoaming()) {
        DLOG(lcLogic) << "is not Roaming";
        return true;
    }
    if (CommonUtils::GetSettings(group, QStringLiteral("roamenable")).contains(QLatin1Char('1'))) {
        DLOG(lcLogic) << "is Roaming and roamenable is true";
        return true;
    }
    DLOG(lcLogic) << "is Roaming and roamenable is false";
    return false;
}

bool DialupUILogic::IsAutoRedialEnabled()
{
    return PolicyEnabled(QStringLiteral("REDIAL"), "Wifi mode is AutoMode, so disable auto-redial");
}

bool DialupUILogic::IsDialupOnStartEnabled()
{
    return PolicyEnabled(
        QStringLiteral("AUTODIALONSTART"), "Wifi mode is AutoMode, so disable dialup-on-start");
}

bool DialupUILogic::IfShowRoamDlg()
{
    IDeviceMgr* device = GetDeviceMgrUIPlugin();
    IStatusBarUI* statusBar = GetStatusBarUIPlugin();
    // Both conditions are worked out before either is judged, so the log names each one that
    // failed. An absent plug-in counts as a no. Whether the device is roaming is not tested here.
    const bool validSim = nullptr != device && device->IsValidSim();
    const bool askBefore = nullptr != statusBar && statusBar->IsShowBeforeConnectingEnabled();
    if (!validSim) {
        DLOG(lcLogic) << "IsValidSim is false";
    }
    if (!askBefore) {
        DLOG(lcLogic) << "IsShowBeforeConnectingEnabled is false";
    }
    if (validSim && askBefore) {
        DLOG(lcLogic) << "Need show roam dialog";
        return true;
    }
    return false;
}

// Decides whether to ask for credentials. The profile is read first, so an unknown profile gives
// false even when the global prompt setting would have decided alone.
bool DialupUILogic::CheckAuthenticationEnabled(QString profile)
{
    INetConnectSetting* settings = profile.isEmpty() ? nullptr : GetNetConnectSetting();
    if (nullptr == settings) {
        DLOG(lcLogic) << "Input param string was NULL :Operation not performed";
        return false;
    }
    DialupProfile record;
    if (0 != settings->GetProfile(profile, &record)) {
        DLOG(lcLogic) << "Failed to get the profile properties from NetConnectSetting";
        return false;
    }
    const UserPrompt prompt = settings->GetUserPrompt();
    QString decision;
    // The global setting wins over the profile: enable "false" means do not ask, enable "true"
    // with default "false" means ask, and other combinations leave it to the profile's own
    // strAuthPrompt. These comparisons are case-sensitive, so "True" falls through to the profile,
    // while the final one ignores case.
    if (prompt.strPromptEnable == QLatin1String("false")) {
        decision = QStringLiteral("false");
    } else if (prompt.strPromptEnable == QLatin1String("true")
        && prompt.strPromptDefault == QLatin1String("false")) {
        decision = QStringLiteral("true");
    } else {
        decision = record.strAuthPrompt;
    }
    if (0 == decision.compare(QLatin1String("true"), Qt::CaseInsensitive)) {
        DLOG(lcLogic) << "Authentication should be enabled";
        return true;
    }
    DLOG(lcLogic) << "Authentication should be disabled";
    return false;
}

// Writes userName and password only when it returns true; on every other path they keep the
// caller's values.
bool DialupUILogic::RememberPasswordEnabled(QString profile, QString* userName, QString* password)
{
    INetConnectSetting* settings = (profile.isEmpty() || nullptr == userName || nullptr == password)
        ? nullptr
        : GetNetConnectSetting();
    if (nullptr == settings) {
        DLOG(lcLogic) << "One of the input details was NULL :Operation not performed";
        return false;
    }
    DialupProfile record;
    if (0 != settings->GetProfile(profile, &record)) {
        DLOG(lcLogic) << "cannot get profile Details from NetConnectSetting";
        return false;
    }
    if (0 != record.strRememberPassword.compare(QLatin1String("true"), Qt::CaseInsensitive)) {
        return false;
    }
    *userName = record.strUserName;
    *password = record.strPassword;
    return true;
}

bool DialupUILogic::SaveRememberPassword(QString profile, bool remember)
{
    INetConnectSetting* settings = profile.isEmpty() ? nullptr : GetNetConnectSetting();
    if (nullptr == settings) {
        DLOG(lcLogic) << "One of the input details was NULL :Operation not performed";
        return false;
    }
    // The stored record is loaded, one field is changed and the whole is saved. Saving a fresh
    // record instead would wipe the other fields.
    DialupProfile record;
    if (0 != settings->GetProfile(profile, &record)) {
        DLOG(lcLogic) << "Failed to get the Dialup Profile from NetConnectSetting";
        return false;
    }
    record.strRememberPassword = remember ? QStringLiteral("true") : QStringLiteral("false");
    if (0 != settings->SaveProfile(record)) {
        DLOG(lcLogic) << "Could not save Remember password option";
        return false;
    }
    DLOG(lcLogic) << "Remember password option has been saved";
    return true;
}

// Performs no login. It stores the credentials in the profile, where GetProfileToConnect() picks
// them up for the dial; empty values replace the stored ones too.
bool DialupUILogic::AuthenticateDialup(QString profile, QString userName, QString password)
{
    INetConnectSetting* settings = profile.isEmpty() ? nullptr : GetNetConnectSetting();
    if (nullptr == settings) {
        DLOG(lcLogic) << "One of the input details was NULL :Operation not performed";
        return false;
    }
    DialupProfile record;
    if (0 != settings->GetProfile(profile, &record)) {
        DLOG(lcLogic) << "Unable to get the Dialup Profile Property from NetConnectSetting";
        return false;
    }
    record.strUserName = userName;
    record.strPassword = password;
    if (0 != settings->SaveProfile(record)) {
        DLOG(lcLogic) << "Could not save user name and  password ";
        return false;
    }
    DLOG(lcLogic) << "User name and pwd saved";
    return true;
}

// Picks the page by APN first, then by IMSI, then the default. Both outputs are written only on
// success.
bool DialupUILogic::GetHomePageUrl(QString profile, QString* url, int* waitTime)
{
    if (nullptr == url || nullptr == waitTime) {
        DLOG(lcLogic) << "bad param";
        return false;
    }
    DialupConfigParse* parser = DialupConfigParse::GetInstance();
    if (nullptr == parser) {
        DLOG(lcLogic) << "failed to get DialupConfigParse instance";
        return false;
    }
    ConnectHomePageConfig config;
    config.strTimeWait = parser->m_strHomePageTimeWait;
    config.strShowHomePage = parser->m_strHomePageSetting;
    config.strDefault = parser->m_strHomePageDefault;
    config.strIMSIEnable = parser->m_strIMSIHomePageEnable;
    config.strAPNEnable = parser->m_strAPNHomePageEnable;
    config.hashIMSIHomePage = parser->m_hashIMSIHomePage;
    config.hashAPNHomePage = parser->m_hashAPNHomePage;

    config.strShowHomePage
        = CommonUtils::GetSettings(QStringLiteral("ShowHomePage"), QStringLiteral("enable"));
    if (config.strShowHomePage != QLatin1String("true")) {
        DLOG(lcLogic) << "home page is not enabled";
        return false;
    }

    QString page;
    bool found = false;
    if (config.strAPNEnable == QLatin1String("true")) {
        QString apn;
        GetAPN(profile, apn);
        // The APN must equal the key exactly, including case, unlike the IMSI search below.
        const auto hit = config.hashAPNHomePage.constFind(apn);
        if (hit != config.hashAPNHomePage.constEnd()) {
            page = hit.value();
            found = true;
        }
    }
    if (!found && config.strIMSIEnable == QLatin1String("true")) {
        const QString imsi = GetIMSINumber();
        if (!imsi.isEmpty()) {
            // Hash order is not fixed, so the longest matching key decides: for an IMSI starting
            // 123456, key "123456" beats "12345" whichever comes first. Starting at -1 lets even
            // an empty key match as a last resort. A key may match anywhere in the IMSI, not just
            // at its start.
            int longest = -1;
            for (auto it = config.hashIMSIHomePage.constBegin(); it != config.hashIMSIHomePage.constEnd();
                 ++it) {
                if (it.key().size() > longest && imsi.contains(it.key())) {
                    longest = it.key().size();
                    page = it.value();
                    found = true;
                }
            }
        }
    }
    if (!found) {
        page = config.strDefault;
    }
    // Also reached when a matching entry holds an empty page; the default does not step in for it.
    if (page.isEmpty()) {
        DLOG(lcLogic) << "no home page configured";
        return false;
    }
    // Adds the scheme to a bare host name. Only the first four letters are compared, so an https
    // address is left as it is.
    if (page.left(4) != QLatin1String("http")) {
        page.prepend(QLatin1String("http://"));
    }
    bool ok = false;
    // A value that is not a whole number, such as "5s", clears ok and gives a wait of 0, while "5"
    // gives 5.
    const int wait = config.strTimeWait.toInt(&ok, 10);
    *url = page;
    *waitTime = ok ? wait : 0;
    DLOG(lcLogic) << "get URL successfully and should open URL";
    return true;
}

bool DialupUILogic::GetDialupConfigData(DialupUIConfig* config)
{
    if (nullptr == config) {
        DLOG(lcLogic) << "bad param";
        return false;
    }
    DialupConfigParse* parser = DialupConfigParse::GetInstance();
    if (nullptr == parser) {
        DLOG(lcLogic) << "failed to get DialupConfigParse instance";
        return false;
    }
    char buffer[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE];
    std::memset(buffer, 0, sizeof(buffer));
    if (0 != UTPS_DevSrv_GetCustomizeName(buffer)) {
        DLOG(lcLogic) << "failed to get device from SDK ";
        // A failed call is not fatal. The buffer is cleared again in case it was partly written,
        // and the lookup goes on with an empty name.
        std::memset(buffer, 0, sizeof(buffer));
    }
    buffer[sizeof(buffer) - 1] = '\0';
    QString group = QStringLiteral("common");
    QString item = QStringLiteral("BandSetting");
    QString customizeName = QString::fromLatin1(buffer);
    QList<DialupUIConfig> list;
    // Only a failed read makes the method return false. A successful read without entries still
    // returns true, with a default-constructed config.
    if (0 != parser->GetSettingsFromXML(&group, &item, &customizeName, &list)) {
        DLOG(lcLogic) << "cannot read from XML file ";
        return false;
    }
    *config = list.isEmpty() ? DialupUIConfig() : list.first();
    return true;
}

// ---- Wi-Fi bridge

IWLANUIPlugin* DialupUILogic::GetWiFiUIPluginInstance()
{
    IPluginContainer* container = Startup::GetPluginContainer();
    if (nullptr == container) {
        DLOG(lcLogic) << "pPluginContainer is NULL";
        return nullptr;
    }
    QObject* object = container->QueryPlugin(QStringLiteral(CLSID_WLAN), PLUGIN_TYPE_WLAN);
    if (nullptr == object) {
        DLOG(lcLogic) << "pObject is NULL";
        return nullptr;
    }
    // qt_metacast returns the address of the interface part inside the object, which is what makes
    // the cast from void* valid. It gives null when the object does not implement the interface.
    return static_cast<IWLANUIPlugin*>(object->qt_metacast(IWLANUIPlugin_iid));
}

// Declares wifi in the calling method and returns value from it when the plug-in is absent. It can
// be used once per scope, and void methods pass an empty argument.
#define WIFI_OR_RETURN(value)                                                                                \
    IWLANUIPlugin* wifi = GetWiFiUIPluginInstance();                                                         \
    if (nullptr == wifi) {                                                                                   \
        DLOG(lcLogic) << "pIWLANUIPlugin is NULL";                                                           \
        return value;                                                                                        \
    }

namespace {
bool logFalse(bool result)
{
    if (!result) {
        DLOG(lcLogic) << "return is false";
    }
    return result;
}
} // namespace

// False also covers an absent plug-in, so a caller cannot tell that apart from "not connected".
// The other bool methods of this bridge answer the same way.
bool DialupUILogic::IsWifiConnected()
{
    WIFI_OR_RETURN(false)
    return logFalse(wifi->IsConnected());
}

bool DialupUILogic::CancelWifi()
{
    WIFI_OR_RETURN(false)
    return logFalse(wifi->CancelConnect());
}

bool DialupUILogic::ConnectWiFiNetwork(QString network)
{
    WIFI_OR_RETURN(false)
    return logFalse(wifi->ConnectNetwork(network));
}

bool DialupUILogic::DisconnectWiFiNetwork()
{
    WIFI_OR_RETURN(false)
    return logFalse(wifi->DisconnectNetwork());
}

void DialupUILogic::SetWiFiConnectMode(int mode)
{
    WIFI_OR_RETURN()
    wifi->SetConnectMode(mode);
}

int DialupUILogic::GetWiFiConnectMode()
{
    WIFI_OR_RETURN(0)
    WLAN_MODE mode = WLAN_MODE_MANUAL;
    // The mode starts as manual, so that is the answer if the plug-in leaves it unset.
    // PolicyEnabled() depends on this to keep its policies available.
    wifi->GetConnectMode(&mode);
    return mode;
}

// Without the plug-in the caller's mode stays as it was, so it should be initialised first.
// GetWifiRememberNetwork() treats its list the same way.
void DialupUILogic::GetWorkMode(WLAN_MODE& mode)
{
    WIFI_OR_RETURN()
    wifi->GetConnectMode(&mode);
}

void DialupUILogic::GetWifiRememberNetwork(QList<CanConnectionNetwork>& networks)
{
    WIFI_OR_RETURN()
    wifi->GetRememberNetwork(networks);
}

bool DialupUILogic::GetWifiCurrentConnectInfo(QString& name, int& signalLevel, int& extra)
{
    WIFI_OR_RETURN(false)
    return wifi->GetCurrentConnectInfo(name, signalLevel, extra);
}

bool DialupUILogic::Get3GCurProfile(QString& profile, int& index)
{
    WIFI_OR_RETURN(false)
    return wifi->Get3GCurProfile(profile, index);
}

bool DialupUILogic::GetDefaultWifiProfile(QString* network)
{
    WIFI_OR_RETURN(false)
    return wifi->GetDefaultNetwork(network);
}

// Reads the stored setting, not the mode the plug-in currently reports, so it can differ from
// GetWiFiConnectMode(). Only the exact lower-case "true" counts.
bool DialupUILogic::IsAutoMode()
{
    if (!CommonUtils::IsPluginAvailable(QStringLiteral(CLSID_WLAN))) {
        DLOG(lcLogic) << "WIFI plugin is not available, return manual mode";
        return false;
    }
    return CommonUtils::GetSettings(QStringLiteral("WiFiMode"), QStringLiteral("Automatic"))
        == QLatin1String("true");
}
