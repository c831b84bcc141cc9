// Automatic redial after a failure, the user's Redial, connect on start and the redial once
// the device is usable again after a lost line.

// The controller logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUIService.cpp"

#include "DialupUIService.h"

#include <QTimer>
#include <climits>
#include <initializer_list>

#include "CommonUtils.h"
#include "ConnectionPanel.h"
#include "DialupLog.h"
#include "DialupUILogic.h"
#include "UtpsSdk.h"

namespace {

const int kDefaultRedialSeconds = 10;
const int kUnlimitedRedials = 65535;
const int kCountdownMs = 1000;

// Fills %1, %2, ... of a translated pattern; a pattern without them (an untranslated key)
// stays as it is instead of warning.
QString fill(QString pattern, std::initializer_list<int> values)
{
    int n = 1;
    for (int value : values) {
        pattern.replace(QLatin1Char('%') + QString::number(n), QString::number(value));
        ++n;
    }
    return pattern;
}

} // namespace

void CDialupUIService::loadRedialCount()
{
    if (0 != m_iRedialTimes) {
        return;
    }
    bool bOk = false;
    const int iCount
        = CommonUtils::GetSettings(QStringLiteral("REDIAL"), QStringLiteral("count")).toInt(&bOk, 10);
    m_bRedialUnlimited = !(bOk && 0 != iCount);
    m_iRedialTimes = m_bRedialUnlimited ? kUnlimitedRedials : iCount;
    m_iRedialSeriesCount = m_iRedialTimes;
}

void CDialupUIService::armRedialTimer()
{
    loadRedialCount();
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

    if (!m_strFailureText.isEmpty()) {
        showFailurePrompt();
    }
}

int CDialupUIService::redialSeriesCount() const
{
    return qMax(m_iRedialSeriesCount, m_iRedialTimes);
}

QString CDialupUIService::redialWaitLine()
{
    if (nullptr == m_pRedialTimer || !m_pRedialTimer->isActive() || m_iRedialTimes <= 0 || m_bStopRedial) {
        return QString();
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic || !pLogic->IsAutoRedialEnabled()) {
        return QString();
    }
    const int iAttempt = redialSeriesCount() - m_iRedialTimes + 1;
    // Rounded: the countdown ticks with the redial timer, a few milliseconds either side.
    const int iSeconds = qMax(1, (m_pRedialTimer->remainingTime() + kCountdownMs / 2) / kCountdownMs);
    if (m_bRedialUnlimited) {
        return fill(tr(QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED")), { iAttempt, iSeconds });
    }
    return fill(tr(QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT")), { iAttempt, redialSeriesCount(), iSeconds });
}

QString CDialupUIService::lostLineLine()
{
    if (m_bRedialUnlimited) {
        return fill(
            tr(QStringLiteral("IDS_DIALUPUI_LINE_LOST_RECONNECTING_UNLIMITED")), { m_iRedialAttempt });
    }
    return fill(
        tr(QStringLiteral("IDS_DIALUPUI_LINE_LOST_RECONNECTING")), { m_iRedialAttempt, redialSeriesCount() });
}

QString CDialupUIService::withRedialAttempt(const QString& text)
{
    if (m_iRedialAttempt <= 0) {
        return text;
    }
    const QString strLine = m_bRedialUnlimited
        ? fill(tr(QStringLiteral("IDS_DIALUPUI_REDIAL_ATTEMPT_UNLIMITED")), { m_iRedialAttempt })
        : fill(tr(QStringLiteral("IDS_DIALUPUI_REDIAL_ATTEMPT")), { m_iRedialAttempt, redialSeriesCount() });
    return text + QLatin1Char('\n') + strLine;
}

void CDialupUIService::showFailurePrompt()
{
    if (nullptr == m_pUIPanel) {
        return;
    }
    QString strText = m_strFailureText;
    if (!m_strFailureReason.isEmpty() && m_strFailureReason != m_strFailureText) {
        strText.prepend(m_strFailureReason + QLatin1Char('\n'));
    }
    const QString strWait = redialWaitLine();
    if (!strWait.isEmpty()) {
        strText += QLatin1Char('\n') + strWait;
        // The dialog counts down to the attempt.
        if (nullptr == m_pRedialCountdownTimer) {
            m_pRedialCountdownTimer = new QTimer(this);
            connect(m_pRedialCountdownTimer, &QTimer::timeout, this, &CDialupUIService::onRedialCountdown);
        }
        if (!m_pRedialCountdownTimer->isActive()) {
            m_pRedialCountdownTimer->start(kCountdownMs);
        }
    }
    m_pUIPanel->UpdateMsgDlgPrompt(strText);
}

void CDialupUIService::showRefusal(const QString& text)
{
    if (nullptr == m_pUIPanel) {
        return;
    }
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
    if (m_strFailureText.isEmpty()) {
        m_pUIPanel->UpdateMsgDlgPrompt(text);
        return;
    }
    // A redial that could not start: the failure stays, with this as its reason.
    m_strFailureReason = text;
    showFailurePrompt();
}

void CDialupUIService::onRedialCountdown()
{
    if (m_strFailureText.isEmpty()) {
        m_pRedialCountdownTimer->stop();
        return;
    }
    showFailurePrompt();
    if (redialWaitLine().isEmpty()) {
        m_pRedialCountdownTimer->stop();
    }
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
        m_iRedialAttempt = redialSeriesCount() - m_iRedialTimes;
        DLOG(lcController) << "Start connecting, m_iRedialTimes = " << m_iRedialTimes;
        redial(false);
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
    // The user's own attempt is not one of the series.
    m_iRedialAttempt = 0;
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->HideMsgDlgOnRedial();
    }
    if (nullptr != m_pSound && m_pSound->IsPlaying()) {
        LhSound* pSound = m_pSound;
        m_pSound = nullptr;
        pSound->Stop();
        delete pSound;
    }
    redial(true);
}

void CDialupUIService::redial(bool userAsked)
{
    m_bRedialing = true;
    m_bRequestPassedChecks = false;
    if (m_bMmsConnect) {
        onMmsDialupConnect();
    } else if (userAsked) {
        onConnectButtonClicked();
    } else {
        connectUnattended();
    }
    // A dial that started has cleared the mark with its state change; an attempt refused on
    // the way (no device, modem busy, not ready) must not leave it for the next user click.
    m_bRedialing = false;
    DialupUILogic* pLogic = DialupUILogic::Instance();
    const bool bDialing = nullptr != pLogic && CONNECT_STATE_CONNECTING == pLogic->m_enConnectState.load();
    if (m_bRequestPassedChecks && !bDialing) {
        // Refused after the failure was put away (the modem held by a voice call, no profile):
        // retrying cannot help until the user acts, and a series left running would make the
        // user's next Connect pass for a redial (no roaming question). The dialog's refusals
        // (no device, not ready) keep the failure and its countdown up instead.
        DLOG(lcController) << "redial started no dial, the series ends";
        endRedialSeries();
    }
}

void CDialupUIService::endRedialSeries()
{
    m_iRedialTimes = 0;
    m_iRedialAttempt = 0;
    if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive()) {
        m_pRedialTimer->stop();
    }
    if (nullptr != m_pRedialCountdownTimer) {
        m_pRedialCountdownTimer->stop();
    }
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
            connectUnattended();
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
        // The first attempt of the series the lost line starts; the dialog says why it dials.
        loadRedialCount();
        if (m_iRedialTimes > 0) {
            --m_iRedialTimes;
        }
        m_iRedialAttempt = redialSeriesCount() - m_iRedialTimes;
        m_bReconnectingLostLine = true;
        redial(false);
        pLogic = DialupUILogic::Instance();
        if (nullptr == pLogic || CONNECT_STATE_CONNECTING != pLogic->m_enConnectState.load()) {
            m_bReconnectingLostLine = false;
        }
    }
    m_bRedialOnDeviceReady = false;
    DLOG(lcController) << "end ";
}
