#ifndef DATAALLOWANCE_H
#define DATAALLOWANCE_H

#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>

#include "AllowanceLogScan.h"
#include "AllowancePlan.h"
#include "ConnectionHistory.h"
#include "SiblingInterfaces.h"

class QWidget;

// Watches the user's data allowance: what the sessions of the period carried (the session log,
// read on a worker and only as far as it grew, plus the sessions ended but not yet in it and
// the live one), a desktop notice at the warning and at the limit, once a period each (kept
// in the settings, so a restart does not repeat them), the line taken down at the limit when
// the user wants that, and the question before a connect past the limit (the plug-in asks
// ConfirmConnect). Roaming traffic counts too and is shown apart. GUI thread.
class DataAllowance : public QObject, public IDataAllowance {
    Q_OBJECT
    Q_INTERFACES(IDataAllowance)
public:
    struct Usage {
        bool enabled = false;
        bool counted = false; // the log has been read for this period
        quint64 used = 0;
        quint64 roaming = 0;
        quint64 limit = 0;
        int percent = 0;
        int daysLeft = 0;
        bool reached = false;
    };

    DataAllowance(const QString& sessionsPath, QWidget* window, QObject* parent = nullptr);

    // The plan as the settings hold it now (after the settings page's OK).
    void reloadPlan();
    const AllowancePlan& plan() const { return m_plan; }

    // The line came up, carried bytes so far, went down (the session as it goes to the log).
    void lineUp(qint64 startMs, bool roaming);
    void liveTraffic(quint64 bytes, bool roaming);
    bool liveRoaming() const { return m_bLiveRoaming; }
    void lineDown(const ConnectionHistory::Session& session);
    // The oldest count sessions handed to lineDown reached the log (written true) or never will.
    void sessionsWritten(int count, bool written);

    // Counts again and tells what is due; the frame calls it every second.
    void tick();
    Usage usage() const { return m_usage; }
    // "1.2 GB of 5 GB used, 9 days left (10 MB while roaming)"; empty without an allowance.
    QString text() const;
    const AllowanceLogScan::State& logState() const { return m_state; }

    bool ConfirmConnect() override;

signals:
    void changed();
    // Used up with "disconnect" on, while the line is up: the frame takes it down.
    void disconnectDue();

private:
    struct Pending {
        ConnectionHistory::Session session;
        bool refused = false; // the log could not take it
    };
    void startScan();
    void onScanned();
    void evaluate();
    bool toldFor(const char* key) const;
    void markTold(const char* key);
    void notify(const QString& title, const QString& text);

    QString m_strSessions;
    QWidget* m_pWindow = nullptr;
    AllowancePlan m_plan;
    AllowancePlan::Period m_period;
    AllowanceLogScan::State m_state;
    QFutureWatcher<AllowanceLogScan::State> m_scanner;
    bool m_bScanAgain = false;
    int m_iTicks = 0;
    QList<Pending> m_pending;
    bool m_bLive = false;
    qint64 m_iLiveStartMs = 0;
    quint64 m_liveBytes = 0;
    bool m_bLiveRoaming = false;
    Usage m_usage;
    QHash<QString, QString> m_told; // "warned", "reached": the period each was given for
};

#endif // DATAALLOWANCE_H
