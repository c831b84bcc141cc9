#include "DialupUIService.h"

#include <QTimer>
#include <climits>

#include "CommonUtils.h"
#include "ConnectionPanel.h"
#include "DialupLog.h"
#include "DialupUILogic.h"
#include "UtpsSdk.h"

// Automatic redial after a failure, the user's Redial, connect on start and the redial once
// the device is usable again after a lost line.

namespace {

const int kDefaultRedialSeconds = 10;
const int kUnlimitedRedials = 65535;

} // namespace

void CDialupUIService::armRedialTimer()
{
    if (0 == m_iRedialTimes) {
        bool bOk = false;
        const int iCount
            = CommonUtils::GetSettings(QStringLiteral("REDIAL"), QStringLiteral("count")).toInt(&bOk, 10);
        m_iRedialTimes = (bOk && 0 != iCount) ? iCount : kUnlimitedRedials;
    }
    bool bOk = false;
    int iSeconds = CommonUtils::GetSettings(QStringLiteral("REDIAL"), QStringLiteral("time")).toInt(&bOk, 10);
    if (!bOk || iSeconds <= 0) {
        // A zero interval would redial in a busy loop.
        DLOG(lcController) << "REDIAL/time missing or not positive, using " << kDefaultRedialSeconds << " s";
        iSeconds = kDefaultRedialSeconds;
    }
    if (iSeconds > INT_MAX / 1000) {
        iSeconds = INT_MAX / 1000;
    }
    m_pRedialTimer->start(iSeconds * 1000);
}

void CDialupUIService::onRedialTimeOut()
{
    if (!m_bStopRedial) {
        int iStatus = 0;
        if (0 == UTPS_NetSrv_GetSrvStatus(&iStatus) && 2 != iStatus) {
            m_bStopRedial = true;
        }
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    if (!pLogic->IsAutoRedialEnabled() || m_bStopRedial) {
        if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive()) {
            m_pRedialTimer->stop();
        }
        return;
    }

    const int iState = pLogic->m_enConnectState.load();
    if (CONNECT_STATE_CONNECT_FAILED == iState && m_iRedialTimes > 0) {
        DLOG(lcController) << "Redialling";
        m_bRedialing = true;
        --m_iRedialTimes;
        DLOG(lcController) << "Start connecting, m_iRedialTimes = " << m_iRedialTimes;
        redial();
        return;
    }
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
    if (0 == m_iRedialTimes && nullptr != m_pRedialTimer) {
        m_pRedialTimer->stop();
    }
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->HideMsgDlgOnRedial();
    }
    if (nullptr != m_pSound && m_pSound->IsPlaying()) {
        LhSound* pSound = m_pSound;
        m_pSound = nullptr;
        pSound->Stop();
        delete pSound;
    }
    redial();
}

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
        DWARN(lcController) << "pDialupUILogic is NULL ";
        return;
    }
    m_bCheckAutoConnect = false;
    if (CONNECT_STATE_DISCONNECTED == pLogic->m_enConnectState.load()) {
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
        DWARN(lcController) << "pDialupUILogic is NULL ";
        return;
    }
    if (CONNECT_STATE_DISCONNECTED == pLogic->m_enConnectState.load() && pLogic->IsAutoRedialEnabled()) {
        DLOG(lcController) << "bRedial is ture ";
        redial();
    }
    m_bRedialOnDeviceReady = false;
    DLOG(lcController) << "end ";
}
