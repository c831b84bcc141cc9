// DialupUILogic: connect, disconnect and cancel requests, and the connect type to use.

// The class logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUILogic.cpp"

#include "DialupUILogic.h"

#include <QMutexLocker>

#include "CommonUtils.h"
#include "DialupCancelThread.h"
#include "DialupLog.h"
#include "DialupResult.h"
#include "HostConstants.h"
#include "SiblingInterfaces.h"
#include "Startup.h"

void DialupUILogic::ConnectButtonClicked(QString profile)
{
    DLOG(lcLogic) << "Entered";
    if (IsConnected()) {
        caseConnected(profile, static_cast<_UTPS_EN_CONNECT_TYPE>(m_enConnectType.load()));
    } else {
        caseDisconnected(profile, GetDialMode());
    }
}

void DialupUILogic::caseDisconnected(QString profile, _UTPS_EN_CONNECT_TYPE type)
{
    if (CONNECT_TYPE_DIALUP == type && !ReleaseModem()) {
        DWARN(lcLogic) << "the modem is not released";
        AbortConnection(DIALUP_ALREAD_MODEM_BUSY);
        return;
    }
    if (nullptr == m_pSyncThread) {
        DWARN(lcLogic) << "no connect thread";
        return;
    }
    if (CONNECT_STATE_CONNECTING != m_enConnectState.load()) {
        // A fresh attempt: whatever was recorded as running ended without our seeing it.
        DialEnded();
    }
    m_enConnectType = type;
    {
        QMutexLocker locker(&m_dialMutex);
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
        DWARN(lcLogic) << "no connect thread";
        return;
    }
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
        m_bCancelDuringCall = m_bConnectCalling;
    }
    if (nullptr == m_pCancelThreadInstance) {
        m_pCancelThreadInstance = new DialupCancelThread();
        connect(m_pCancelThreadInstance, &DialupCancelThread::CancelExecuted, this,
            &DialupUILogic::onCancelExecuted);
    }
    m_pCancelThreadInstance->start(QThread::InheritPriority);
    DLOG(lcLogic) << "CancelThread started";
    if (nullptr != m_pSyncThread && m_pSyncThread->DropRequest() == CONNECT_REQUEST) {
        // Never taken by the worker, so no SDK event will end the connecting state.
        ConnectAttemptNotStarted();
    }
}

void DialupUILogic::onCancelExecuted(bool success)
{
    DLOG(lcLogic) << "cancel result " << success;
    if (nullptr != m_pCancelThreadInstance) {
        m_pCancelThreadInstance->quit();
    }
}

int DialupUILogic::GlobalDisconnectCalled(QString profile)
{
    const int rc = UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(profile.utf16()),
        static_cast<_UTPS_EN_CONNECT_TYPE>(m_enConnectType.load()));
    if (0 == rc) {
        DLOG(lcLogic) << "Disconnected Successfully";
        return 0;
    }
    DWARN(lcLogic) << "Disconnect Request returned failure";
    return DialupResult::kRefused;
}

void DialupUILogic::AbortConnection(DIALUP_ALREAD reason)
{
    INotifyService* notify = GetNodifyInstance();
    if (nullptr == notify) {
        DWARN(lcLogic) << "failed to get NotifyService";
        return;
    }
    DLOG(lcLogic) << "SendNotify NTF_DIALUP_ALREAD to WIFI";
    notify->SendNotify(QStringLiteral(CLSID_WLAN), NTF_DIALUP_ALREAD, static_cast<unsigned int>(reason), 0);
}

bool DialupUILogic::ReleaseModem()
{
    if (nullptr == Startup::GetPluginContainer()) {
        DWARN(lcLogic) << "pPluginContainer is NULL";
        return false;
    }
    ICallUIPlugin* call = GetCallUIPlugin();
    if (nullptr == call) {
        return true;
    }
    return call->ReleaseModem();
}
_UTPS_EN_CONNECT_TYPE DialupUILogic::GetDialMode()
{
    int mode = 0;
    if (0 != UTPS_NetConnectSrv_DSGetDialMode(&mode)) {
        DWARN(lcLogic) << "UTPS_NetConnectSrv_DSGetDialMode failed";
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
    return CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type"))
        .contains(QLatin1String("NDIS"), Qt::CaseInsensitive);
}
