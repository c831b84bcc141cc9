/*
 * Shows the state of the modem and the line in a grid of labels. The setters only store what they
 * are given and call scheduleRefresh(), which limits drawing to one pass per 16 ms; refreshTexts()
 * then rewrites the labels from the stored fields, so the order in which setters are called within
 * a frame does not matter. The allowance line stands apart: setAllowance() writes its label
 * directly. The static helpers turn numbers into text and hold no state.
 */
#include "ConnectionStatusPanel.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>

#include "FrameText.h"
#include "UtpsSdk.h"

namespace {

// One frame at 60 Hz.
constexpr int kFrameMs = 16;

QLabel* plainLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Profile names and notices come from outside: never rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ConnectionStatusPanel::ConnectionStatusPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Frame_connectionStatus");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    m_pSimulated = plainLabel("Frame_labelSimulated", this);
    m_pSimulated->setWordWrap(true);
    m_pNotice = plainLabel("Frame_labelNotice", this);
    m_pNotice->setWordWrap(true);
    QFont bold = m_pNotice->font();
    bold.setBold(true);
    m_pNotice->setFont(bold);
    m_pSimulated->setFont(bold);
    m_pLine = plainLabel("Frame_labelLine", this);
    m_pStall = plainLabel("Frame_labelStall", this);
    m_pStall->setWordWrap(true);
    m_pStall->setFont(bold);
    m_pDuration = plainLabel("Frame_labelDuration", this);
    m_pVolume = plainLabel("Frame_labelVolume", this);
    m_pSim = plainLabel("Frame_labelSim", this);
    m_pService = plainLabel("Frame_labelService", this);
    m_pOperator = plainLabel("Frame_labelOperator", this);
    m_pTechnology = plainLabel("Frame_labelTechnology", this);
    grid->addWidget(m_pSimulated, 0, 0, 1, 3);
    grid->addWidget(m_pNotice, 1, 0, 1, 3);
    grid->addWidget(m_pLine, 2, 0);
    grid->addWidget(m_pDuration, 2, 1);
    grid->addWidget(m_pVolume, 2, 2);
    grid->addWidget(m_pStall, 3, 0, 1, 3);
    grid->addWidget(m_pSim, 4, 0);
    grid->addWidget(m_pService, 4, 1, 1, 2);
    grid->addWidget(m_pOperator, 5, 0);
    grid->addWidget(m_pTechnology, 5, 1, 1, 2);
    m_pAllowance = plainLabel("Frame_labelAllowance", this);
    m_pAllowance->setWordWrap(true);
    // Starts hidden to agree with its empty text, because setAllowance() compares the two to
    // decide whether there is anything to draw.
    m_pAllowance->hide();
    grid->addWidget(m_pAllowance, 6, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    // Single shot, since one pending redraw serves every change that arrives before it fires.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ConnectionStatusPanel::refreshTexts);
    refreshTexts();
    // Building is no frame drawn: the first change after it shows at once.
    m_lastRefresh.invalidate();
}

void ConnectionStatusPanel::setLineState(int state, const QString& profile)
{
    const bool up = CONNECT_STATE_CONNECTED == state;
    // The clock starts on the step into the connected state. A repeated connected report, for
    // instance with another profile name, leaves the duration running. The test needs the previous
    // state, so m_iState is assigned only afterwards.
    if (up && (CONNECT_STATE_CONNECTED != m_iState || !m_connectedClock.isValid()))
        m_connectedClock.start();
    else if (!up)
        m_connectedClock.invalidate();
    m_iState = state;
    m_strProfile = profile;
    scheduleRefresh();
}

void ConnectionStatusPanel::setStall(qint64 sinceMs)
{
    m_iStallSinceMs = sinceMs;
    scheduleRefresh();
}

void ConnectionStatusPanel::setNotice(const QString& text)
{
    m_strNotice = text;
    scheduleRefresh();
}

// Answers from the stored fields rather than from the label, which may lag by a frame.
// CredentialWait::finish() relies on this to tell whether its own sentence is still the current
// one.
QString ConnectionStatusPanel::notice() const
{
    // What is shown, or about to be once the frame is over.
    return noticeText();
}

QString ConnectionStatusPanel::noticeText() const
{
    // A sentence set through setNotice() wins over the absent-device one, which fills the line
    // only while nothing else is said. Once the notice is cleared, the device's sentence comes
    // back by itself.
    if (m_strNotice.isEmpty() && !m_snapshot.devicePresent)
        return FrameText::tr(m_snapshot.absentNoticeKey);
    return m_strNotice;
}

void ConnectionStatusPanel::update(const Snapshot& snapshot)
{
    m_snapshot = snapshot;
    scheduleRefresh();
}

// Bypasses the frame limit and keeps no copy of its arguments: the label's text, its bold font and
// its hidden flag are the record of the last call. isHidden() is used because isVisible() would
// also be false while the whole window is hidden, and the comparison would then fail every time.
void ConnectionStatusPanel::setAllowance(const QString& text, bool alert)
{
    // Once a second: drawn only when it says something new.
    if (text == m_pAllowance->text() && alert == m_pAllowance->font().bold()
        && text.isEmpty() == m_pAllowance->isHidden())
        return;
    QFont font = m_pAllowance->font();
    font.setBold(alert);
    m_pAllowance->setFont(font);
    m_pAllowance->setText(text);
    m_pAllowance->setVisible(!text.isEmpty());
}

void ConnectionStatusPanel::retranslate()
{
    // Draws at once, without the frame limit. The allowance line is not among the texts rewritten
    // here; it changes with the next setAllowance() call.
    refreshTexts();
}

void ConnectionStatusPanel::scheduleRefresh()
{
    // The pending redraw reads the fields when it fires, so it will pick up this change too.
    if (m_refreshTimer.isActive())
        return;
    // With no earlier draw a full frame counts as passed and the change shows immediately. A
    // change 5 ms after the last draw waits the remaining 11 ms.
    const qint64 since = m_lastRefresh.isValid() ? m_lastRefresh.elapsed() : kFrameMs;
    if (since >= kFrameMs)
        refreshTexts();
    else
        m_refreshTimer.start(int(kFrameMs - since));
}

QString ConnectionStatusPanel::formatBytes(quint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    const char* const units[] = { "KB", "MB", "GB", "TB" };
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // The bound on unit keeps the index inside the array, so anything beyond 1024 TB is still
    // written in TB.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', value < 10.0 ? 1 : 0).arg(QLatin1String(units[unit]));
}

// Hours are not wrapped into days and carry no leading zero: 3723 seconds give 1, 62 % 60 = 2 and
// 3, so "1:02:03", and 90000 give "25:00:00". A negative input counts as 0.
QString ConnectionStatusPanel::formatDuration(qint64 seconds)
{
    const qint64 s = qMax<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

// The order of the tests matters. Status values outside 1 to 254 are settled first, then a PIN or
// PUK request is reported even when simStatus is not 1, and only after that is such a status
// called invalid. So (255, 1) is absent, (3, 1) asks for the PIN, (3, 0) is invalid and (1, 0) is
// ready.
QString ConnectionStatusPanel::simText(int simStatus, int pinStatus)
{
    if (simStatus < 0)
        return FrameText::tr("IDS_FRAME_SIM_UNKNOWN");
    if (simStatus < 1 || simStatus > 254)
        return FrameText::tr("IDS_FRAME_SIM_ABSENT");
    if (1 == pinStatus)
        return FrameText::tr("IDS_FRAME_SIM_PIN");
    if (2 == pinStatus)
        return FrameText::tr("IDS_FRAME_SIM_PUK");
    if (1 != simStatus)
        return FrameText::tr("IDS_FRAME_SIM_INVALID");
    return FrameText::tr("IDS_FRAME_SIM_READY");
}

QString ConnectionStatusPanel::serviceText(int serviceStatus)
{
    switch (serviceStatus) {
    case 0:
        return FrameText::tr("IDS_FRAME_SERVICE_NONE");
    case 1:
        return FrameText::tr("IDS_FRAME_SERVICE_LIMITED");
    case 2:
        return FrameText::tr("IDS_FRAME_SERVICE_VALID");
    // Takes in -1, the Snapshot default for a status not known yet.
    default:
        return FrameText::tr("IDS_FRAME_SERVICE_UNKNOWN");
    }
}

// Rewrites everything but the allowance line from the stored state. It can be called directly
// while a redraw is pending, so it stops the timer to avoid drawing twice, and it restarts
// m_lastRefresh so that the frame limit counts from this draw.
void ConnectionStatusPanel::refreshTexts()
{
    m_refreshTimer.stop();
    m_lastRefresh.start();
    m_pSimulated->setVisible(m_snapshot.simulated);
    if (m_snapshot.simulated)
        m_pSimulated->setText(FrameText::tr("IDS_FRAME_SIMULATED_NOTICE"));
    const QString notice = noticeText();
    m_pNotice->setText(notice);
    m_pNotice->setVisible(!notice.isEmpty());

    QString line;
    switch (m_iState) {
    case CONNECT_STATE_CONNECTED:
        line = FrameText::tr("IDS_FRAME_LINE_CONNECTED", m_strProfile);
        break;
    case CONNECT_STATE_CONNECTING:
    case CONNECT_STATE_CONNECT_SUCCESS:
        line = FrameText::tr("IDS_FRAME_LINE_CONNECTING");
        break;
    case CONNECT_STATE_DISCONNECTING:
        line = FrameText::tr("IDS_FRAME_LINE_DISCONNECTING");
        break;
    default:
        line = FrameText::tr("IDS_FRAME_LINE_DISCONNECTED");
        break;
    }
    m_pLine->setText(line);
    // The duration is read off the clock only here, so it moves on only when something triggers a
    // refresh. An update() with an unchanged snapshot is enough for that.
    const bool up = CONNECT_STATE_CONNECTED == m_iState;
    m_pDuration->setVisible(up);
    if (up)
        m_pDuration->setText(
            FrameText::tr("IDS_FRAME_DURATION", formatDuration(m_connectedClock.elapsed() / 1000)));
    // The stored time survives the end of a connection and is merely not shown while the line is
    // down. It stays until setStall() replaces it; 0 or more counts as a stall.
    const bool stalled = up && m_iStallSinceMs >= 0;
    m_pStall->setVisible(stalled);
    if (stalled)
        m_pStall->setText(FrameText::tr("IDS_FRAME_STALL",
            QLocale().toString(
                QDateTime::fromMSecsSinceEpoch(m_iStallSinceMs).time(), QLocale::ShortFormat)));
    // Depends on the snapshot alone, not on the line state, so the volume can stay visible after
    // the line goes down.
    m_pVolume->setVisible(m_snapshot.haveStatistics);
    if (m_snapshot.haveStatistics)
        m_pVolume->setText(FrameText::tr(
            "IDS_FRAME_VOLUME", formatBytes(m_snapshot.bytesReceived), formatBytes(m_snapshot.bytesSent)));
    // Without a device the status numbers in the snapshot are ignored and the text says unknown.
    // The operator and technology lines below are hidden in that case.
    m_pSim->setText(FrameText::tr("IDS_FRAME_SIM",
        m_snapshot.devicePresent ? simText(m_snapshot.simStatus, m_snapshot.pinStatus)
                                 : FrameText::tr("IDS_FRAME_SIM_UNKNOWN")));
    m_pService->setText(FrameText::tr("IDS_FRAME_SERVICE",
        m_snapshot.devicePresent ? serviceText(m_snapshot.serviceStatus)
                                 : FrameText::tr("IDS_FRAME_SERVICE_UNKNOWN")));
    const bool named = m_snapshot.devicePresent && !m_snapshot.operatorName.isEmpty();
    m_pOperator->setVisible(named);
    if (named)
        m_pOperator->setText(
            FrameText::tr(m_snapshot.simulated ? "IDS_FRAME_OPERATOR_SIMULATED" : "IDS_FRAME_OPERATOR",
                m_snapshot.operatorName));
    const bool technology = m_snapshot.devicePresent && !m_snapshot.accessTechnology.isEmpty();
    m_pTechnology->setVisible(technology);
    if (technology)
        m_pTechnology->setText(FrameText::tr("IDS_FRAME_TECHNOLOGY", m_snapshot.accessTechnology));
}
