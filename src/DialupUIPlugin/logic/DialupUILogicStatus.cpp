// DialupUILogic: the SDK's status reports and messages, polling, and the state of a dial.

// The class logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUILogic.cpp"

#include "DialupUILogic.h"

#include <QMutexLocker>
#include <QTimer>

#include "CommonUtils.h"
#include "DialupConnectState.h"
#include "DialupLog.h"
#include "HostConstants.h"
#include "SiblingInterfaces.h"

namespace {

// A UTF-16 text of at most maxUnits code units, ending at the first NUL.
QString textFromUnits(const UTPS_WCHAR* units, int maxUnits)
{
    int length = 0;
    while (length < maxUnits && units[length] != 0) {
        ++length;
    }
    return QString::fromUtf16(reinterpret_cast<const ushort*>(units), length);
}

// An SDK message is outside text: a daemon's error may be a megabyte long. Only so much is
// read, shown or logged; a cut text ends with an ellipsis.
constexpr int kMaxMessageUnits = 512;

QString messageText(const UTPS_WCHAR* units)
{
    QString text = textFromUnits(units, kMaxMessageUnits + 1);
    if (text.size() > kMaxMessageUnits) {
        text.truncate(
            text.at(kMaxMessageUnits - 2).isHighSurrogate() ? kMaxMessageUnits - 2 : kMaxMessageUnits - 1);
        text.append(QChar(0x2026));
    }
    return text;
}

bool isDialupOrNdis(int type)
{
    return type == CONNECT_TYPE_DIALUP || type == CONNECT_TYPE_NDIS;
}

} // namespace

void DialupUILogic::AnnounceConnectState(int state)
{
    PublishConnectState(m_enConnectState.exchange(state), state);
}

void DialupUILogic::ConnectAttemptNotStarted()
{
    {
        // A refused second Connect says nothing about the dial already under way: its
        // state, type and outcome stay.
        QMutexLocker locker(&m_dialMutex);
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
    if (!m_enConnectState.compare_exchange_strong(expected, state)) {
        return;
    }
    m_enConnectType = CONNECT_TYPE_NONE;
    DLOG(lcLogic) << "connect not started, state " << state;
    PublishConnectState(CONNECT_STATE_CONNECTING, state);
}

void DialupUILogic::ConnectAttemptStarted(quint64 endSequence)
{
    QMutexLocker locker(&m_dialMutex);
    if (m_uDialEndSequence == endSequence) {
        m_bDialRunning = true;
    }
}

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

bool DialupUILogic::EndConnectCall()
{
    QMutexLocker locker(&m_dialMutex);
    m_bConnectCalling = false;
    const bool cancelAgain = m_bCancelDuringCall;
    m_bCancelDuringCall = false;
    return cancelAgain;
}

quint64 DialupUILogic::DialEndSequence()
{
    QMutexLocker locker(&m_dialMutex);
    return m_uDialEndSequence;
}

void DialupUILogic::DialEnded()
{
    QMutexLocker locker(&m_dialMutex);
    ++m_uDialEndSequence;
    m_bDialRunning = false;
}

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

int DialupUILogic::LogicCallBackMethod(int event, void* payload)
{
    if (nullptr == payload) {
        return 0;
    }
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
            logic->m_enConnectType.compare_exchange_strong(none, type);
        }
        if (logic->m_enConnectType.load() != type) {
            DLOG(lcLogic) << "event of type " << type << " ignored";
            return 1;
        }
        if (CONNECT_STATE_CONNECTING != state && DialupConnectState::kStatePending != state
            && DialupConnectState::kStateStillConnected != state) {
            logic->DialEnded();
        }
        if (CONNECT_STATE_DISCONNECTED == state || CONNECT_STATE_CONNECT_FAILED == state) {
            logic->m_enConnectType = CONNECT_TYPE_NONE;
        } else if (CONNECT_STATE_CANCEL_SUCCESS == state) {
            logic->m_enConnectType = CONNECT_TYPE_NONE;
            state = CONNECT_STATE_DISCONNECTED;
        }
        DLOG(lcLogic) << "state " << state << " type " << type;
        logic->AnnounceConnectState(state);
        return 1;
    }
    if (EVENT_NETCONNECT_ONCONNECTMESSAGE == event) {
        const QString text = messageText(static_cast<const UTPS_WCHAR*>(payload));
        if (!CommonUtils::IsShuttingDown()) {
            emit logic->connectionMsgUpdated(text);
        }
        return 1;
    }
    return 1;
}

int DialupUILogic::QueryNetConnectStatus(
    _UTPS_EN_CONNECT_STATE& state, _UTPS_EN_CONNECT_TYPE& type, QString& name)
{
    state = CONNECT_STATE_DISCONNECTED;
    type = CONNECT_TYPE_DIALUP;
    _UTPS_ST_CONNECTSTATUS* list = nullptr;
    int count = 0;
    if (0 != UTPS_NetConnectSrv_GetConnectionStatus(&list, &count)) {
        if (!m_bStatusReadAgain)
            DWARN(lcLogic) << "Failed to get connect status from SDK";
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
    UTPS_NetConnectSrv_ReleaseConnectionStatus(list);
    return 0;
}

namespace {
constexpr int kStatusReadAgainMs = 100;
}

void DialupUILogic::UpdateConnectionStatus()
{
    DLOG(lcLogic) << "Entered";
    _UTPS_EN_CONNECT_STATE state = CONNECT_STATE_DISCONNECTED;
    _UTPS_EN_CONNECT_TYPE type = CONNECT_TYPE_DIALUP;
    QString name;
    if (0 != QueryNetConnectStatus(state, type, name)) {
        // Until the SDK's backend has looked at the modem (a daemon slow at start) it has no
        // state to give: ask again, or the line's state at start is never told to the host.
        if (!m_bStatusReadAgain)
            DWARN(lcLogic) << "failed to get connection status";
        if (!m_bStatusReadDue && !CommonUtils::IsShuttingDown()) {
            m_bStatusReadDue = true;
            QTimer::singleShot(kStatusReadAgainMs, this, [this]() {
                m_bStatusReadDue = false;
                if (CommonUtils::IsShuttingDown())
                    return;
                m_bStatusReadAgain = true; // told once, not at every read again
                UpdateConnectionStatus();
                m_bStatusReadAgain = false;
            });
        }
        return;
    }
    if (CONNECT_STATE_CONNECTED == state) {
        int idle = CONNECT_STATE_DISCONNECTED;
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
    const int state = m_enConnectState.load();
    return state == CONNECT_STATE_CONNECTED || state == CONNECT_STATE_DISCONNECTING
        || state == DialupConnectState::kStateStillConnected || state == CONNECT_STATE_CONNECT_SUCCESS;
}

bool DialupUILogic::IsReady(_UTPS_EN_CONNECT_TYPE type)
{
    return 0 == UTPS_NetConnectSrv_IsReady(type);
}

void DialupUILogic::SetConnectState(_UTPS_EN_CONNECT_STATE state)
{
    m_enConnectState = state;
}

void DialupUILogic::SetConnectType(_UTPS_EN_CONNECT_TYPE type)
{
    m_enConnectType = type;
}
