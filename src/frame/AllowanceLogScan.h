#ifndef ALLOWANCELOGSCAN_H
#define ALLOWANCELOGSCAN_H

#include <QString>

#include "AllowancePlan.h"

// What the session log holds for one allowance period, read on from where the last scan
// stopped: a scan reads only lines appended since (and, after the log moved to PATH.1, the end
// of that one), so following a log costs what was added, not its size. A new period, a log
// replaced or cut, or a first scan reads both files whole. Only complete lines are taken: a
// line another frame is still writing is read next time. Any thread; a State is a value.
namespace AllowanceLogScan {

// A full scan reads at most this much of each file (its end).
constexpr qint64 kMaxScanBytes = 16 * 1024 * 1024;

struct State {
    bool valid = false; // false: nothing read yet, the next scan reads all
    AllowancePlan::Period period;
    quint64 device = 0; // of PATH when last read; 0 when there was none
    quint64 inode = 0;
    qint64 offset = 0; // the end of the last complete line read in PATH
    quint64 total = 0; // bytes received + sent in the period
    quint64 roaming = 0; // of total, while roaming
    int sessions = 0; // sessions with some traffic in the period
    int fullScans = 0; // how often both files were read whole (follows the cost)
    QString problem; // why a file of the log could not be read; empty when both could
};

State scan(const QString& path, const State& previous, const AllowancePlan::Period& period, qint64 nowMs);

} // namespace AllowanceLogScan

#endif // ALLOWANCELOGSCAN_H
