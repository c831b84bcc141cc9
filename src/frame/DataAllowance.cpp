/*
 * Adds up the traffic of the current period and acts when it passes the warning or the limit. The
 * total has three parts: the log scan's result in m_state, the ended sessions in m_pending and the
 * live connection. A session moves from live to pending to the log, and the steps are ordered so
 * that it is not counted twice. Scans run on a worker with results coming back through
 * onScanned(), while evaluate() does the sum, gives the notices and emits the signals.
 */
#include "DataAllowance.h"

#include <QDateTime>
#include <QMessageBox>
#include <QtConcurrent>

#include "CommonUtils.h"
#include "ConnectionStatusPanel.h"
#include "DesktopNotice.h"
#include "FrameOutput.h"
#include "FrameText.h"

namespace {

// Other frames on the same data folder add sessions too: the log is followed this often.
constexpr int kRescanTicks = 30;

// The period a notice was given for, kept in the settings ("warned", "reached").
QString periodKey(const AllowancePlan::Period& period)
{
    return period.begin.date().toString(Qt::ISODate);
}

} // namespace

DataAllowance::DataAllowance(const QString& sessionsPath, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_strSessions(sessionsPath)
    , m_pWindow(window)
{
    connect(&m_scanner, &QFutureWatcher<AllowanceLogScan::State>::finished, this, &DataAllowance::onScanned);
    reloadPlan();
}

void DataAllowance::reloadPlan()
{
    m_plan = AllowancePlan::load();
    // The marks are cached because toldFor() is asked on every evaluation.
    for (const char* key : { "warned", "reached" })
        m_told.insert(QLatin1String(key), CommonUtils::GetSettings(AllowancePlan::kGroup, key));
    // The period has to be set before startScan(), which hands a copy of it to the worker.
    m_period = m_plan.periodAt(QDateTime::currentDateTime());
    if (m_plan.enabled)
        startScan();
    evaluate();
}

void DataAllowance::lineUp(qint64 startMs, bool roaming)
{
    m_bLive = true;
    m_iLiveStartMs = startMs;
    m_liveBytes = 0;
    m_bLiveRoaming = roaming;
}

void DataAllowance::liveTraffic(quint64 bytes, bool roaming)
{
    m_liveBytes = bytes;
    // Roaming sticks for the rest of the connection: once seen, all of its bytes count as roaming,
    // including those carried before.
    m_bLiveRoaming = m_bLiveRoaming || roaming;
}

void DataAllowance::lineDown(const ConnectionHistory::Session& session)
{
    // The live part is switched off before the session joins m_pending, or evaluate() would add
    // the same bytes twice.
    m_bLive = false;
    m_bLiveRoaming = false;
    m_pending.append(Pending { session });
    evaluate();
}

void DataAllowance::sessionsWritten(int count, bool written)
{
    // Once in the log they are the log's to count: the scan that follows reads them. Until it
    // is back they are left out for a moment rather than counted twice. A session the log
    // refused stays counted here for as long as the frame runs.
    for (int i = 0; i < m_pending.size() && count > 0;) {
        // Refused entries are already settled and do not use up count. With A refused and B and C
        // waiting, a call with count 1 and written true skips A, removes B and leaves C.
        if (m_pending.at(i).refused) {
            ++i;
            continue;
        }
        --count;
        if (written)
            m_pending.removeAt(i);
        else
            m_pending[i++].refused = true;
    }
    if (written && m_plan.enabled)
        startScan();
}

void DataAllowance::startScan()
{
    // One scan at a time, because each starts from the m_state the previous one returned. A
    // request made meanwhile is remembered, and however many there are, they lead to a single
    // further scan.
    if (m_scanner.isRunning()) {
        m_bScanAgain = true;
        return;
    }
    // The arguments are copied for the worker, so m_state and m_period may change on this thread
    // while it runs.
    m_scanner.setFuture(QtConcurrent::run(
        &AllowanceLogScan::scan, m_strSessions, m_state, m_period, QDateTime::currentMSecsSinceEpoch()));
}

void DataAllowance::onScanned()
{
    // The previous problem text is kept for comparison, so a log that stays unreadable is reported
    // once and not after every scan.
    const QString told = m_state.problem;
    m_state = m_scanner.result();
    if (!m_state.problem.isEmpty() && m_state.problem != told)
        qCWarning(lcFrame) << "allowance: the session log cannot be read:" << m_state.problem;
    // The period may have changed while the scan ran. Its result is then for the old period, which
    // evaluate() does not count, and a new scan is needed.
    if (m_bScanAgain || m_state.period != m_period) {
        m_bScanAgain = false;
        startScan();
    }
    evaluate();
}

void DataAllowance::tick()
{
    if (!m_plan.enabled)
        return;
    const AllowancePlan::Period period = m_plan.periodAt(QDateTime::currentDateTime());
    // A new period, or the clock set back into an earlier one: read the log for it.
    if (period != m_period) {
        m_period = period;
        startScan();
    } else if (++m_iTicks >= kRescanTicks) {
        m_iTicks = 0;
        startScan();
    }
    evaluate();
}

void DataAllowance::evaluate()
{
    Usage usage;
    // A limit of 0 counts as no allowance, which also keeps the percentage below from dividing by
    // zero.
    usage.enabled = m_plan.enabled && m_plan.limitBytes() > 0;
    if (!usage.enabled) {
        // changed() goes out once when the allowance is switched off, so that listeners can clear
        // their line; later calls stay silent.
        const bool was = m_usage.enabled;
        m_usage = usage;
        if (was)
            emit changed();
        return;
    }
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    // A result left from another period is not used. Until the right one arrives, the sum holds
    // only pending and live traffic.
    usage.counted = m_state.valid && m_state.period == m_period;
    if (usage.counted) {
        usage.used = m_state.total;
        usage.roaming = m_state.roaming;
    }
    for (const Pending& pending : qAsConst(m_pending)) {
        const ConnectionHistory::Session& session = pending.session;
        const quint64 part = AllowancePlan::share(session.bytesReceived + session.bytesSent,
            session.start.toMSecsSinceEpoch(), session.seconds, m_period, nowMs);
        usage.used += part;
        if (session.roaming)
            usage.roaming += part;
    }
    if (m_bLive) {
        const quint64 part = AllowancePlan::share(
            m_liveBytes, m_iLiveStartMs, qMax<qint64>(0, nowMs - m_iLiveStartMs) / 1000, m_period, nowMs);
        usage.used += part;
        if (m_bLiveRoaming)
            usage.roaming += part;
    }
    usage.limit = m_plan.limitBytes();
    // The division rounds down, so 100 appears only once the limit is reached: 999 of 1000 bytes
    // give 99. The value is capped at 999.
    usage.percent = int(qMin<quint64>(999, usage.used * 100 / usage.limit));
    usage.daysLeft = AllowancePlan::daysLeft(m_period, QDate::currentDate());
    usage.reached = usage.used >= usage.limit;
    // Stored before any notice or signal, since text() and usage() answer from m_usage and a
    // receiver may call them.
    m_usage = usage;
    // Until the log is read the count is too low to judge by.
    if (usage.counted) {
        // Traffic that jumps past both marks between two evaluations skips this branch and gets
        // the limit notice alone. Each mark is set before its notice is shown, so a call that
        // leads back here finds it told.
        if (usage.used >= m_plan.warnBytes() && !usage.reached && !toldFor("warned")) {
            markTold("warned");
            FrameOutput::line(QStringLiteral("allowance warning %1%").arg(usage.percent));
            notify(FrameText::tr("IDS_FRAME_ALLOWANCE_WARN_TITLE"),
                FrameText::tr("IDS_FRAME_ALLOWANCE_WARN_TEXT")
                    .arg(usage.percent)
                    .arg(ConnectionStatusPanel::formatBytes(usage.used), m_plan.limitText()));
        }
        if (usage.reached && !toldFor("reached")) {
            // The warning is not due any more in this period.
            markTold("warned");
            markTold("reached");
            // Disconnecting goes with the limit notice. Once that has been given, a connection the
            // user confirms past the limit is left up for the rest of the period.
            const bool disconnect = m_plan.disconnectAtLimit && m_bLive;
            FrameOutput::line(QStringLiteral("allowance limit%1").arg(disconnect ? " disconnect" : ""));
            notify(FrameText::tr("IDS_FRAME_ALLOWANCE_LIMIT_TITLE"),
                FrameText::tr(
                    disconnect ? "IDS_FRAME_ALLOWANCE_LIMIT_DISCONNECTED" : "IDS_FRAME_ALLOWANCE_LIMIT_TEXT")
                    .arg(m_plan.limitText()));
            if (disconnect)
                emit disconnectDue();
        }
    }
    emit changed();
}

bool DataAllowance::toldFor(const char* key) const
{
    // Asked every second once past the warning: the settings are read once a plan.
    return m_told.value(QLatin1String(key)) == periodKey(m_period);
}

void DataAllowance::markTold(const char* key)
{
    if (toldFor(key))
        return;
    m_told.insert(QLatin1String(key), periodKey(m_period));
    CommonUtils::SetSettings(AllowancePlan::kGroup, key, periodKey(m_period));
}

void DataAllowance::notify(const QString& title, const QString& text)
{
    FrameOutput::line(QStringLiteral("desktop-notice %1 | %2").arg(title, text));
    DesktopNotice::show(title, text);
}

QString DataAllowance::text() const
{
    if (!m_usage.enabled)
        return QString();
    const QString days = 1 == m_usage.daysLeft
        ? FrameText::tr("IDS_FRAME_ALLOWANCE_DAY_LEFT")
        : FrameText::tr("IDS_FRAME_ALLOWANCE_DAYS_LEFT").arg(m_usage.daysLeft);
    QString text = FrameText::tr(m_usage.reached ? "IDS_FRAME_ALLOWANCE_USED_UP" : "IDS_FRAME_ALLOWANCE_USED")
                       .arg(ConnectionStatusPanel::formatBytes(m_usage.used), m_plan.limitText(), days);
    if (m_usage.roaming > 0)
        text += QLatin1Char(' ')
            + FrameText::tr("IDS_FRAME_ALLOWANCE_ROAMING")
                  .arg(ConnectionStatusPanel::formatBytes(m_usage.roaming));
    return text;
}

bool DataAllowance::ConfirmConnect()
{
    // Counts afresh rather than trusting the last tick, so a session that has just ended is
    // included in the decision.
    evaluate();
    if (!m_usage.enabled || !m_usage.reached)
        return true;
    FrameOutput::line(QStringLiteral("allowance ask"));
    const int answer
        = CommonUtils::ShowMessage(QMessageBox::Question, m_pWindow, FrameText::tr("IDS_FRAME_TITLE"),
            FrameText::tr("IDS_FRAME_ALLOWANCE_ASK")
                .arg(m_plan.limitText(), ConnectionStatusPanel::formatBytes(m_usage.used)),
            QStringLiteral("IDS_YES"), QStringLiteral("IDS_NO"), QString(), true, Qt::WindowCloseButtonHint,
            nullptr, QString(), true);
    // Any answer other than the first button counts as no.
    const bool yes = CommonUtils::kFirstButton == answer;
    FrameOutput::line(QStringLiteral("allowance connect %1").arg(yes ? "anyway" : "declined"));
    return yes;
}
