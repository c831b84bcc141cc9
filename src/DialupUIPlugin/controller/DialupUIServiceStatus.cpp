// Connection status handling: the logic's state changes and messages, the message pump and
// the confirmation poll after a successful dial.

// The controller logs under its own file name, whichever of its files a line comes from.
#define DIALUP_LOG_FILE "DialupUIService.cpp"

#include "DialupUIService.h"

#include <QTimer>

#include "CommonUtils.h"
#include "ConnectionPanel.h"
#include "DialupConfigParse.h"
#include "DialupConnectState.h"
#include "DialupLog.h"
#include "DialupUILogic.h"
#include "UtpsSdk.h"

using DialupConnectState::isStillConnected;
using DialupConnectState::isUp;

namespace {

const int kMsgTimerMs = 60;
const int kWaitConnectedMs = 5000;

} // namespace

void CDialupUIService::saveUsage(const char* item, const char* tag, const QString& value)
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

void CDialupUIService::onConnectionStatusChanged(int iConnectState)
{
    DLOG(lcController) << "Entered, state " << iConnectState;
    m_redial.setRedialing(false);
    if (CONNECT_STATE_CONNECTING != iConnectState) {
        m_bReconnectingLostLine = false;
    }
    if (CONNECT_STATE_CONNECT_FAILED != iConnectState && CONNECT_STATE_DISCONNECTED != iConnectState) {
        // A new attempt (or a line that came up) starts with nothing said yet; a failure keeps
        // its reason, and so does a disconnect that may come from a cancel after it.
        m_strAttemptLastMsg.clear();
    }
    if (CONNECT_STATE_CONNECT_FAILED != iConnectState) {
        m_strFailureText.clear();
        m_strFailureReason.clear();
    }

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
        DWARN(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "Memory not allocated";
        return;
    }
    m_bHomePageOpened = false;
    cancelPendingHomePage();
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_DISCONNECTED);
    // The line went down by itself and the SDK said why (the modem service or the bus went
    // away): the user is told instead of only seeing the panel switch to disconnected.
    if (isUp(m_iLastConnectState)) {
        m_strLostLineWhy = m_strLineLostReason;
        if (!m_strLineLostReason.isEmpty()) {
            m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
            m_pUIPanel->UpdateMsgDlgPrompt(m_strLineLostReason);
        }
    }
    m_strLineLostReason.clear();
    // A modem service still starting when the window was shown had no totals yet; after a
    // session it has them, and they grew by it.
    if (isUp(m_iLastConnectState) || CONNECT_STATE_DISCONNECTING == m_iLastConnectState)
        saveTotals();
    if (isUp(m_iLastConnectState) && pLogic->IsAutoRedialEnabled()) {
        m_redial.setRedialOnDeviceReady(true);
        DLOG(lcController) << "m_bautoConnect set to true";
    }
}

void CDialupUIService::caseConnected()
{
    m_strLineLostReason.clear();
    m_strLostLineWhy.clear();
    m_strConnectedProfile = m_strConnectingProfile;
    m_redial.clearAttempt();
    if (nullptr != m_pRedialTimer && m_pRedialTimer->isActive()) {
        m_pRedialTimer->stop();
    }
    // The line is back (by itself or by a dial): a redial armed by its loss is void; left set,
    // it would dial after the user's next hang-up as soon as the device reports ready.
    m_redial.setRedialOnDeviceReady(false);
    if (nullptr != m_pUIPanel) {
        m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECTED);
    }
    saveUsage("DIALUP01", "DialisUsing", QStringLiteral("1"));
    // The poll and the frame-shown update report a connection again; only a new one counts.
    if (!isStillConnected(m_iLastConnectState)) {
        saveUsage("DIALUP02", "DialCountS", QStringLiteral("1"));
    }
    if (!m_bHomePageOpened) {
        OpenHomePage();
    }
}

void CDialupUIService::caseConnecting()
{
    if (nullptr == m_pUIPanel) {
        DWARN(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    QString strText = tr(QStringLiteral("IDS_MSG_DIAPUP_CONNECT"));
    strText.replace(QLatin1Char('%'), m_strConnectingProfile, Qt::CaseSensitive);
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECTING);
    // A lost line's redial says that the line dropped and which attempt this is.
    m_pUIPanel->UpdateMsgDlgPrompt(withRedialAttempt(strText));
}

void CDialupUIService::caseDisconnecting()
{
    if (nullptr == m_pUIPanel) {
        DWARN(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_DISCONNECTING);
    m_pUIPanel->UpdateMsgDlgPrompt(tr(QStringLiteral("IDS_NET_TIPS_DISCONNECT")));
}

void CDialupUIService::caseConnectfailed()
{
    if (nullptr == m_pUIPanel) {
        DWARN(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DWARN(lcController) << "failed to get DialupUILogic instance";
        return;
    }
    DLOG(lcController) << "UI : Connect Failed";
    m_bautoConnect = false;
    m_bHomePageOpened = false;
    cancelPendingHomePage();
    // Texts still waiting in the pump come after this one; they must not replace it. The
    // attempt's last word (the modem's, or the daemon's reason in words) is why it failed and
    // stays above it; the progress texts still waiting before it are superseded by it.
    m_strFailureText = tr(QStringLiteral("7536"));
    m_strFailureReason = isUp(m_iLastConnectState) ? m_strLineLostReason : m_strAttemptLastMsg;
    m_queueConnectMsg.clear();
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
    showFailurePrompt();
    if (isUp(m_iLastConnectState) && pLogic->IsAutoRedialEnabled() && !pLogic->IsValidSim()) {
        m_redial.setRedialOnDeviceReady(true);
        DLOG(lcController) << "m_bautoConnect set to TRUE";
    }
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
        DWARN(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_DISCONNECT_FAILED);
}

void CDialupUIService::caseConnectSuccess()
{
    m_strConnectedProfile = m_strConnectingProfile;
    WaitConnected();
}

void CDialupUIService::caseCancelSuccess()
{
    if (nullptr == m_pUIPanel) {
        DWARN(lcController) << "m_pUIPanel is NULL  ";
        return;
    }
    m_pUIPanel->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CANCEL_SUCCESS);
}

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
        pLogic->UpdateConnectionStatus();
    }
    if (nullptr != m_pWaitConnectedTimer) {
        m_pWaitConnectedTimer->stop();
    }
}

// ---- message pump ----

void CDialupUIService::onConnectionMsgUpdated(QString strConnectMsg)
{
    DLOG(lcController) << "Entered";
    if (strConnectMsg == QLatin1String("7528")) {
        DLOG(lcController) << "wrong message is 7528";
        m_redial.setStopped(true);
    }

    bool bNumber = false;
    const int iKey = strConnectMsg.toInt(&bNumber, 10);
    const QString strText = (bNumber && iKey > 0) ? tr(strConnectMsg) : strConnectMsg;
    if (isUp(m_iLastConnectState)) {
        m_strLineLostReason = strText;
    } else {
        m_strAttemptLastMsg = strText;
    }
    // Each text is shown in its turn, one a tick. Only a storm that outruns the pump loses
    // texts: past the bound the oldest waiting one goes, so the backlog never takes longer
    // than kMsgBacklogLimit ticks to show and ends with the newest texts.
    m_queueConnectMsg.enqueue(strText);
    while (m_queueConnectMsg.size() > kMsgBacklogLimit) {
        m_queueConnectMsg.dequeue();
    }

    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic) {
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
    if (!m_pMsgTimer->isActive()) {
        m_pMsgTimer->start(kMsgTimerMs);
    }
}

void CDialupUIService::onTimeOut()
{
    // Shown here, in the GUI thread, on the tick itself.
    EmitConnectMsgSignal();
}

void CDialupUIService::EmitConnectMsgSignal()
{
    if (!m_queueConnectMsg.isEmpty()) {
        DLOG(lcController) << "dequeue from queue";
        const QString strMsg = m_queueConnectMsg.dequeue();
        if (!m_strFailureText.isEmpty()) {
            // The attempt has failed: the progress text still waiting then, or the SDK's reason
            // after it, is shown with the failure, never instead of it.
            m_strFailureReason = strMsg;
            showFailurePrompt();
        } else if (nullptr != m_pUIPanel) {
            m_pUIPanel->UpdateMsgDlgPrompt(withRedialAttempt(strMsg));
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

void CDialupUIService::stopTimer()
{
    if (nullptr != m_pMsgTimer && m_pMsgTimer->isActive()) {
        m_pMsgTimer->stop();
    }
}
