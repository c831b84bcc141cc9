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

void CDialupUIService::armRedialTimer()
{
    m_redial.loadCount();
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

QString CDialupUIService::redialWaitLine()
{
    if (nullptr == m_pRedialTimer || !m_pRedialTimer->isActive() || m_redial.timesLeft() <= 0
        || m_redial.isStopped()) {
        return QString();
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic || !pLogic->IsAutoRedialEnabled()) {
        return QString();
    }
    const int iAttempt = m_redial.seriesCount() - m_redial.timesLeft() + 1;
    // Rounded: the countdown ticks with the redial timer, a few milliseconds either side.
    const int iSeconds = qMax(1, (m_pRedialTimer->remainingTime() + kCountdownMs / 2) / kCountdownMs);
    if (m_redial.isUnlimited()) {
        return fill(tr(QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED")), { iAttempt, iSeconds });
    }
    return fill(
        tr(QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT")), { iAttempt, m_redial.seriesCount(), iSeconds });
}

QString CDialupUIService::lostLineLine()
{
    const QString strLine = m_redial.isUnlimited()
        ? fill(tr(QStringLiteral("IDS_DIALUPUI_LINE_LOST_RECONNECTING_UNLIMITED")), { m_redial.attempt() })
        : fill(tr(QStringLiteral("IDS_DIALUPUI_LINE_LOST_RECONNECTING")),
            { m_redial.attempt(), m_redial.seriesCount() });
    return m_strLostLineWhy.isEmpty() ? strLine : m_strLostLineWhy + QLatin1Char('\n') + strLine;
}

QString CDialupUIService::withRedialAttempt(const QString& text)
{
    if (m_bReconnectingLostLine) {
        // The modem's progress texts keep saying why it dials: not the user's own Connect.
        return lostLineLine() + QLatin1Char('\n') + text;
    }
    if (m_redial.attempt() <= 0) {
        return text;
    }
    const QString strLine = m_redial.isUnlimited()
        ? fill(tr(QStringLiteral("IDS_DIALUPUI_REDIAL_ATTEMPT_UNLIMITED")), { m_redial.attempt() })
        : fill(tr(QStringLiteral("IDS_DIALUPUI_REDIAL_ATTEMPT")),
            { m_redial.attempt(), m_redial.seriesCount() });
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
    if (!m_redial.isStopped()) {
        int iStatus = 0;
        if (0 == UTPS_NetSrv_GetSrvStatus(&iStatus) && 2 != iStatus) {
            m_redial.setStopped(true);
        }
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    if (!pLogic->IsAutoRedialEnabled() || m_redial.isStopped()) {
        if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive()) {
            m_pRedialTimer->stop();
        }
        return;
    }

    const int iState = pLogic->m_enConnectState.load();
    if (CONNECT_STATE_CONNECT_FAILED == iState && m_redial.timesLeft() > 0) {
        DLOG(lcController) << "Redialling";
        m_redial.setRedialing(true);
        m_redial.takeAttempt();
        DLOG(lcController) << "Start connecting, m_iRedialTimes = " << m_redial.timesLeft();
        redial(false);
        return;
    }
    if (CONNECT_STATE_CONNECTING == iState) {
        return;
    }
    // With the count used up the timer keeps running idle, so no new series is armed.
    if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive() && 0 != m_redial.timesLeft()) {
        m_pRedialTimer->stop();
    }
}

void CDialupUIService::onRedialButtonClicked()
{
    DLOG(lcController) << "Entered";
    if (0 == m_redial.timesLeft() && nullptr != m_pRedialTimer) {
        m_pRedialTimer->stop();
    }
    // The user's own attempt is not one of the series.
    m_redial.clearAttempt();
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
    m_redial.setRedialing(true);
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
    m_redial.setRedialing(false);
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
    m_redial.end();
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
            m_redial.setRedialing(false);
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
        m_redial.takeLostLineAttempt();
        m_bReconnectingLostLine = true;
        redial(false);
        pLogic = DialupUILogic::Instance();
        if (nullptr == pLogic || CONNECT_STATE_CONNECTING != pLogic->m_enConnectState.load()) {
            m_bReconnectingLostLine = false;
        }
    }
    m_redial.setRedialOnDeviceReady(false);
    DLOG(lcController) << "end ";
}
