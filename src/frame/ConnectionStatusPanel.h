#ifndef CONNECTIONSTATUSPANEL_H
#define CONNECTIONSTATUSPANEL_H

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;

// What the modem and the line are doing, under the plug-in's area: a notice line (no
// device, a voice call holding the modem, ...), the connected profile with a ticking
// duration, a line that passes no data, the bytes this connection received and sent, and the SIM and network
// service state, the operator and the access technology. Values are read through the SDK's queries, which
// answer from memory in every backend, so the GUI thread never waits. A flood of changes is
// drawn at most once a frame: the first change at once, the rest when the frame is over, so
// the last state is always what stays on screen. GUI thread.
class ConnectionStatusPanel : public QWidget {
    Q_OBJECT
public:
    struct Snapshot {
        bool devicePresent = true;
        const char* absentNoticeKey = "IDS_FRAME_NOTICE_NO_DEVICE"; // see NoModemReason
        int simStatus = -1; // -1: unknown
        int pinStatus = -1;
        int serviceStatus = -1;
        bool haveStatistics = false;
        quint64 bytesReceived = 0;
        quint64 bytesSent = 0;
        // As the modem names them; empty when the backend does not know.
        QString operatorName;
        QString accessTechnology;
        // The simulated modem: said above the status and beside the operator.
        bool simulated = false;
    };

    explicit ConnectionStatusPanel(QWidget* parent = nullptr);

    // The dial-up line's state (the plug-in's broadcasts) and the connected profile.
    void setLineState(int state, const QString& profile);
    // A line up but passing no data since sinceMs (since the epoch); -1: none.
    void setStall(qint64 sinceMs);
    // A sentence for the user that stays until replaced or cleared (empty).
    void setNotice(const QString& text);
    QString notice() const;
    void update(const Snapshot& snapshot);
    // The data allowance's line (DataAllowance::text()); empty hides it, alert marks it used up.
    void setAllowance(const QString& text, bool alert);
    void retranslate();

    // "1.5 MB", "12 KB", "980 B": bytes as a user reads them.
    static QString formatBytes(quint64 bytes);
    // "0:00:07", "1:02:03".
    static QString formatDuration(qint64 seconds);
    static QString simText(int simStatus, int pinStatus);
    static QString serviceText(int serviceStatus);

private:
    // Redraws now, or once the current frame is over when it has just been drawn.
    void scheduleRefresh();
    void refreshTexts();
    QString noticeText() const;

    QLabel* m_pSimulated = nullptr;
    QLabel* m_pNotice = nullptr;
    QLabel* m_pLine = nullptr;
    QLabel* m_pStall = nullptr;
    QLabel* m_pDuration = nullptr;
    QLabel* m_pVolume = nullptr;
    QLabel* m_pSim = nullptr;
    QLabel* m_pService = nullptr;
    QLabel* m_pOperator = nullptr;
    QLabel* m_pTechnology = nullptr;
    QLabel* m_pAllowance = nullptr;
    QString m_strNotice;
    QString m_strProfile;
    int m_iState = 0;
    qint64 m_iStallSinceMs = -1;
    Snapshot m_snapshot;
    QElapsedTimer m_connectedClock;
    QElapsedTimer m_lastRefresh;
    QTimer m_refreshTimer;
};

#endif // CONNECTIONSTATUSPANEL_H
