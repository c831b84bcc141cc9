/*
 * Shows connection totals and a plot of the newest sessions, and keeps both current while the
 * window exists. A change to either file or its folder starts a short timer, whose end calls
 * reload(); that reads both files on a worker thread, and onRead() takes the result back on the
 * window's own thread. Everything visible passes through present(), which keeps the last summary
 * so that retranslate() can show it again in another language. Labels and chart must exist before
 * the first retranslate(), and the reader's signal must be connected before the first reload().
 */
#include "HistoryWindow.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "FrameModule.h"
#include "FrameOutput.h"
#include "FrameText.h"
#include "VolumeChart.h"

namespace {

// The plot takes at most this many sessions, and the stall count covers the same ones.
constexpr int kPlotted = 12;

// Plain text keeps words that come from a file or an error from being read as markup.
QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

HistoryWindow::HistoryWindow(const QString& statisticsPath, const QString& sessionsPath, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_strStatistics(statisticsPath)
    , m_strSessions(sessionsPath)
{
    setObjectName("Frame_windowHistory");
    auto* layout = new QVBoxLayout(this);
    m_pProblem = valueLabel("Frame_labelHistoryProblem", this);
    m_pProblem->setWordWrap(true);
    layout->addWidget(m_pProblem);
    m_pSessionsProblem = valueLabel("Frame_labelHistorySessions", this);
    m_pSessionsProblem->setWordWrap(true);
    layout->addWidget(m_pSessionsProblem);
    m_pStalls = valueLabel("Frame_labelHistoryStalls", this);
    m_pStalls->setWordWrap(true);
    layout->addWidget(m_pStalls);
    auto* form = new QFormLayout;
    m_pSuccessful = valueLabel("Frame_labelHistorySuccessful", this);
    m_pFailed = valueLabel("Frame_labelHistoryFailed", this);
    m_pDuration = valueLabel("Frame_labelHistoryDuration", this);
    m_pVolume = valueLabel("Frame_labelHistoryVolume", this);
    m_pSince = valueLabel("Frame_labelHistorySince", this);
    // The left-hand labels start empty; retranslate() fills them by row number, so this order must
    // match its keys.
    for (QLabel* label : { m_pSuccessful, m_pFailed, m_pDuration, m_pVolume, m_pSince })
        form->addRow(new QLabel(this), label);
    layout->addLayout(form);
    // The plot's library comes with the window's first opening.
    QString why;
    // A null result leaves the reason in why. A label then takes the chart's place, and a null
    // m_pPlot tells present() to draw nothing.
    m_pPlot = FrameModule::load<VolumeChart>("charts", "dialupVolumeChart", &why);
    if (m_pPlot) {
        m_pChart = m_pPlot->create(this);
    } else {
        FrameOutput::line(QStringLiteral("history plot cannot be shown: %1").arg(why));
        m_pChart = valueLabel("Frame_labelHistoryNoPlot", this);
        m_strNoPlot = why;
    }
    // Either widget ends up with this name, which replaces the one valueLabel() gave the fallback.
    m_pChart->setObjectName("Frame_chartHistory");
    m_pChart->setMinimumHeight(220);
    layout->addWidget(m_pChart, 1);
    resize(560, 460);

    // Files are replaced, not rewritten, so a change is followed by a short pause and the
    // folder is watched too; both paths are added again after every change.
    m_settle.setSingleShot(true);
    // Starting a running timer restarts it, so a burst of changes leads to one read, 150 ms after
    // the last of them.
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, &HistoryWindow::reload);
    connect(&m_fileWatcher, &QFileSystemWatcher::fileChanged, &m_settle, QOverload<>::of(&QTimer::start));
    connect(
        &m_fileWatcher, &QFileSystemWatcher::directoryChanged, &m_settle, QOverload<>::of(&QTimer::start));
    connect(&m_reader, &QFutureWatcher<ConnectionHistory::Summary>::finished, this, &HistoryWindow::onRead);
    // Shows the still empty summary, so the window has its texts before the first read ends.
    retranslate();
    watch();
    reload();
}

// Called again after each read, because QFileSystemWatcher drops a file once it is removed or
// replaced. The folder stays watched and reports when the file comes back.
void HistoryWindow::watch()
{
    QStringList paths;
    for (const QString& path : { m_strStatistics, m_strSessions }) {
        const QFileInfo info(path);
        if (info.isFile())
            paths << path;
        if (info.dir().exists())
            paths << info.absolutePath();
    }
    // Two files in one folder would list that folder twice.
    paths.removeDuplicates();
    for (const QString& path : paths) {
        if (!m_fileWatcher.files().contains(path) && !m_fileWatcher.directories().contains(path))
            m_fileWatcher.addPath(path);
    }
}

// Runs one read at a time. Requests that arrive during a read only set a flag, so however many
// come, one more read follows.
void HistoryWindow::reload()
{
    if (m_reader.isRunning()) {
        m_bReloadAgain = true;
        return;
    }
    m_reader.setFuture(QtConcurrent::run(&ConnectionHistory::read, m_strStatistics, m_strSessions));
}

// Index 2 lies below the two problem labels and above the stall line. A section added later goes
// above an earlier one.
void HistoryWindow::addSection(QWidget* section)
{
    section->setParent(this);
    if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
        box->insertWidget(2, section);
}

void HistoryWindow::onRead()
{
    // Watching again comes before showing the result, so a file replaced during the read is
    // followed from here on.
    watch();
    present(m_reader.result());
    if (m_bReloadAgain) {
        // Cleared before reload(), so that a request during the new read can set it again.
        m_bReloadAgain = false;
        reload();
    }
    emit reloaded();
}

void HistoryWindow::retranslate()
{
    setWindowTitle(FrameText::tr("IDS_FRAME_HISTORY_TITLE"));
    // The plot takes focus (its viewport too), so both say what they show.
    m_pChart->setAccessibleName(FrameText::tr("IDS_FRAME_HISTORY_CHART"));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_pChart))
        area->viewport()->setAccessibleName(FrameText::tr("IDS_FRAME_HISTORY_CHART"));
    // True only for the fallback label; a real chart gets its texts through present().
    if (auto* label = qobject_cast<QLabel*>(m_pChart))
        label->setText(FrameText::tr("IDS_FRAME_HISTORY_NO_PLOT", m_strNoPlot));
    auto* form = findChild<QFormLayout*>();
    const char* const keys[] = { "IDS_FRAME_HISTORY_SUCCESSFUL", "IDS_FRAME_HISTORY_FAILED",
        "IDS_FRAME_HISTORY_DURATION", "IDS_FRAME_HISTORY_VOLUME", "IDS_FRAME_HISTORY_SINCE" };
    // Stops at the shorter of the form and the five keys.
    for (int row = 0; form && row < form->rowCount() && row < 5; ++row) {
        if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            label->setText(FrameText::tr(keys[row]));
    }
    // The numbers are unchanged, but their texts, the series names and the plot title are
    // translated, so they are built again.
    present(m_summary);
}

void HistoryWindow::present(const ConnectionHistory::Summary& summary)
{
    // From retranslate(), summary is m_summary itself, and this assigns it to itself.
    m_summary = summary;
    // The values below are filled in even when the statistics could not be read; this message then
    // stands above them.
    m_pProblem->setVisible(!summary.statisticsRead);
    if (!summary.statisticsRead)
        m_pProblem->setText(FrameText::tr("IDS_FRAME_HISTORY_PROBLEM", summary.problem));
    // What the plot leaves out, and why: a log that cannot be read, lines that are not sessions.
    QStringList sessionsText;
    if (!summary.sessionsProblem.isEmpty())
        sessionsText << FrameText::tr("IDS_FRAME_HISTORY_SESSIONS_PROBLEM", summary.sessionsProblem);
    if (summary.skippedLines > 0)
        sessionsText << FrameText::tr("IDS_FRAME_HISTORY_SKIPPED", QString::number(summary.skippedLines));
    m_pSessionsProblem->setVisible(!sessionsText.isEmpty());
    m_pSessionsProblem->setText(sessionsText.join(QLatin1Char(' ')));
    m_pSuccessful->setText(QString::number(summary.successful));
    m_pFailed->setText(QString::number(summary.failed));
    // Rounding to whole minutes before splitting avoids a result such as 1:60: 1.9999 hours is
    // 119.994 minutes, becomes 120 and shows as 2:00. Likewise 1.1 hours gives 66 and shows as
    // 1:06.
    const qint64 minutes = qRound64(summary.hours * 60.0);
    m_pDuration->setText(QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0')));
    m_pVolume->setText(FrameText::tr("IDS_FRAME_HISTORY_MB", QString::number(summary.downMegabytes, 'f', 2),
        QString::number(summary.upMegabytes, 'f', 2)));
    m_pSince->setText(summary.since.isEmpty() ? QStringLiteral("-") : summary.since);

    VolumeChart::Data plot;
    plot.downName = FrameText::tr("IDS_FRAME_HISTORY_DOWN");
    plot.upName = FrameText::tr("IDS_FRAME_HISTORY_UP");
    plot.unit = QStringLiteral("MB");
    // Takes the end of the list: of 20 sessions those from index 8 on, of 5 sessions all, since
    // qMax keeps the start from going below 0.
    const QList<ConnectionHistory::Session> sessions
        = summary.sessions.mid(qMax(0, summary.sessions.size() - kPlotted));
    int stalls = 0;
    // Each pass adds one entry to down, up and categories, so the same index means the same
    // session in all three.
    for (const ConnectionHistory::Session& session : sessions) {
        // Binary megabytes: 5242880 bytes give 5.0.
        const double downMb = static_cast<double>(session.bytesReceived) / (1024.0 * 1024.0);
        const double upMb = static_cast<double>(session.bytesSent) / (1024.0 * 1024.0);
        plot.down << downMb;
        plot.up << upMb;
        // The larger of both directions counts, so one highest value covers both series.
        plot.highest = qMax(plot.highest, qMax(downMb, upMb));
        const QString when = session.start.toString(QStringLiteral("dd.MM hh:mm"));
        plot.categories << (session.stalled
                ? when + QStringLiteral(" (") + FrameText::tr("IDS_FRAME_HISTORY_STALL") + QLatin1Char(')')
                : when);
        stalls += session.stalled ? 1 : 0;
    }
    m_pStalls->setVisible(stalls > 0);
    m_pStalls->setText(FrameText::tr("IDS_FRAME_HISTORY_STALLS", QString::number(stalls)));
    // Set even when no plot could be loaded.
    m_iPlotted = sessions.size();
    plot.title = sessions.isEmpty() ? FrameText::tr("IDS_FRAME_HISTORY_NO_SESSIONS")
                                    : FrameText::tr("IDS_FRAME_HISTORY_PLOT");
    if (m_pPlot)
        m_pPlot->show(m_pChart, plot);
}
