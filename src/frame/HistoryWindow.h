#ifndef HISTORYWINDOW_H
#define HISTORYWINDOW_H

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>

#include "ConnectionHistory.h"

class QLabel;
struct VolumeChart;

// "Connection history": the plug-in's statistics (successful and failed connections, total
// duration, volume down and up, since when) and a plot of the volume of each session the
// frame recorded. Follows both files and reads them again on a worker when they change.
// GUI thread.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    HistoryWindow(const QString& statisticsPath, const QString& sessionsPath, QWidget* parent = nullptr);

    void reload();
    void retranslate();
    // A section of another part of the frame, shown above the statistics.
    void addSection(QWidget* section);
    // Sessions shown in the plot (the newest ones).
    int plottedSessions() const { return m_iPlotted; }

signals:
    void reloaded();

private:
    void onRead();
    void present(const ConnectionHistory::Summary& summary);
    void watch();

    QString m_strStatistics;
    QString m_strSessions;
    QFileSystemWatcher m_fileWatcher;
    QTimer m_settle;
    QFutureWatcher<ConnectionHistory::Summary> m_reader;
    bool m_bReloadAgain = false;
    ConnectionHistory::Summary m_summary;
    QLabel* m_pProblem = nullptr;
    QLabel* m_pSessionsProblem = nullptr;
    QLabel* m_pStalls = nullptr;
    QLabel* m_pSuccessful = nullptr;
    QLabel* m_pFailed = nullptr;
    QLabel* m_pDuration = nullptr;
    QLabel* m_pVolume = nullptr;
    QLabel* m_pSince = nullptr;
    // The plot, or a label that says why it cannot be shown.
    QWidget* m_pChart = nullptr;
    const VolumeChart* m_pPlot = nullptr;
    QString m_strNoPlot;
    int m_iPlotted = 0;
};

#endif // HISTORYWINDOW_H
