/*
 * Holds the signal level, roaming and device state, shows them in the status bar and tells the
 * other plug-ins the level. The setters store into atomics, which the getters read from other
 * threads, and refresh() copies the state into the widgets made by attach(). Announcements go
 * through announceSoon(), which gathers requests until the event loop runs and then checks again
 * that the device is ready. Notify() adds two triggers: the frame being shown and a dropped line.
 */
#include "StatusBarPlugin.h"

#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include "CommonUtils.h"
#include "FrameNotify.h"
#include "FrameOutput.h"
#include "FrameText.h"
#include "HostConstants.h"
#include "SignalBars.h"
#include "UtpsSdk.h"

StatusBarPlugin::StatusBarPlugin(QObject* parent)
    : QObject(parent)
{
    m_bAsk.store(CommonUtils::GetSettings("StatusBar", "askroaming") != "0");
}

void StatusBarPlugin::attach(QStatusBar* bar)
{
    m_pBars = new SignalBars(bar);
    m_pSignalLabel = new QLabel(bar);
    m_pSignalLabel->setObjectName("Frame_labelSignal");
    m_pSignalLabel->setTextFormat(Qt::PlainText);
    m_pRoamingLabel = new QLabel(bar);
    m_pRoamingLabel->setObjectName("Frame_labelRoaming");
    m_pAskBox = new QCheckBox(bar);
    m_pAskBox->setObjectName("Frame_checkBoxAskRoaming");
    // Set before the connect below, so that restoring the option does not write it back to the
    // settings.
    m_pAskBox->setChecked(m_bAsk.load());
    connect(m_pAskBox, &QCheckBox::toggled, this, &StatusBarPlugin::setAskBeforeRoaming);
    bar->addWidget(m_pBars);
    bar->addWidget(m_pSignalLabel);
    bar->addWidget(m_pRoamingLabel);
    bar->addPermanentWidget(m_pAskBox);
    refresh();
}

void StatusBarPlugin::setSignalLevel(int level)
{
    // Clamped so that the meter and the "/5" text stay in range: 7 is kept as 5, -2 as 0.
    m_iSignal.store(qBound(0, level, 5));
    refresh();
    if (m_bReady.load() && m_bFrameShown)
        announceSoon();
}

int StatusBarPlugin::levelOf(int percent)
{
    // A bar per started fifth: any signal at all shows one bar, none shows none.
    const int p = qBound(0, percent, 100);
    // Integer division that rounds up: 0 gives 19/20 = 0, 1 gives 20/20 = 1, 20 still gives 1, 21
    // gives 2 and 100 gives 5.
    return (p + 19) / 20;
}

void StatusBarPlugin::setDeviceReady(bool ready, bool present, const char* absentKey)
{
    // The three comparisons need the old values, so they come before the stores.
    const bool becameReady = ready && !m_bReady.load();
    const bool changedPresence = present != m_bPresent.load();
    const bool changedReason = qstrcmp(absentKey, m_pszAbsentKey) != 0;
    m_bReady.store(ready);
    m_bPresent.store(present);
    // Only the pointer is kept, so the key must stay valid until it is replaced; a string literal
    // does.
    m_pszAbsentKey = absentKey;
    if (becameReady || changedPresence || changedReason)
        refresh();
    if (becameReady && m_bFrameShown)
        announceSoon();
}

void StatusBarPlugin::announceSoon()
{
    if (m_bAnnouncePending)
        return;
    // Requests made before the timer fires share one broadcast, which reads the level only then: 2
    // followed at once by 4 announces just 4.
    m_bAnnouncePending = true;
    QTimer::singleShot(0, this, [this]() {
        m_bAnnouncePending = false;
        if (!m_bReady.load())
            return;
        if (m_bHeld) {
            m_bAnnounceDue = true;
            return;
        }
        ++m_iAnnouncements;
        const int level = m_iSignal.load();
        FrameOutput::line(QStringLiteral("signal announced %1").arg(level));
        FrameNotify::broadcast(NTF_SIGNAL_CHANGED, static_cast<unsigned int>(level), 0);
    });
}

void StatusBarPlugin::holdAnnouncements(bool hold)
{
    m_bHeld = hold;
    if (!hold && m_bAnnounceDue) {
        // However many announcements were held back, one is made, again through the event loop and
        // its ready check.
        m_bAnnounceDue = false;
        announceSoon();
    }
}

void StatusBarPlugin::setRoaming(bool roaming)
{
    m_bRoaming.store(roaming);
    refresh();
}

void StatusBarPlugin::setAskBeforeRoaming(bool ask)
{
    m_bAsk.store(ask);
    CommonUtils::SetSettings("StatusBar", "askroaming", ask ? "1" : "0");
    // When the box differs, setChecked() re-enters this method through toggled(); the box then
    // matches, so the recursion ends there.
    if (m_pAskBox && m_pAskBox->isChecked() != ask)
        m_pAskBox->setChecked(ask);
    refresh();
}

void StatusBarPlugin::retranslate()
{
    refresh();
}

void StatusBarPlugin::refresh()
{
    const int level = m_iSignal.load();
    const bool present = m_bPresent.load();
    // The widgets are missing before attach() and once the bar has destroyed them, while the
    // setters may still be called.
    if (m_pBars) {
        m_pBars->setLevel(level);
        m_pBars->setDevicePresent(present);
        m_pBars->setAccessibleName(FrameText::tr("IDS_FRAME_SIGNAL"));
    }
    if (m_pSignalLabel) {
        m_pSignalLabel->setText(present
                ? FrameText::tr("IDS_FRAME_SIGNAL") + QStringLiteral(" %1/5").arg(level)
                : FrameText::tr(m_pszAbsentKey));
    }
    if (m_pRoamingLabel) {
        m_pRoamingLabel->setVisible(present);
        m_pRoamingLabel->setText(
            m_bRoaming.load() ? FrameText::tr("IDS_FRAME_ROAMING") : FrameText::tr("IDS_FRAME_HOME_NETWORK"));
    }
    if (m_pAskBox)
        m_pAskBox->setText(FrameText::tr("IDS_FRAME_ASK_ROAMING"));
    emit changed();
}

bool StatusBarPlugin::IsShowBeforeConnectingEnabled()
{
    // The dial-up plug-in does not ask about roaming itself: the question is due only
    // while roaming with the option on.
    return m_bAsk.load() && m_bRoaming.load();
}

int StatusBarPlugin::GetSignalLevel()
{
    return m_iSignal.load();
}

bool StatusBarPlugin::IsRoaming()
{
    return m_bRoaming.load();
}

int StatusBarPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "status bar: notify" << code << wParam << lParam;
    if (NTF_FRAME_SHOWN == code) {
        m_bFrameShown = true;
        if (m_bReady.load())
            announceSoon();
    } else if (NTF_CONNECTSTATUS_UPDATED == code && 0 == lParam) {
        const int state = static_cast<int>(wParam);
        // A line that goes from connected straight to disconnected dropped (a disconnect
        // passes through disconnecting): the modem registers again and reports its level.
        const bool dropped = CONNECT_STATE_DISCONNECTED == state
            && (CONNECT_STATE_CONNECTED == m_iLineState || CONNECT_STATE_CONNECT_SUCCESS == m_iLineState);
        // Stored after the comparison, which needs the previous state. With connected,
        // disconnecting, disconnected the previous state is disconnecting at the end, so that is
        // no drop.
        m_iLineState = state;
        if (dropped && m_bReady.load() && m_bFrameShown)
            announceSoon();
    }
    return 0;
}
