#include "AllowanceLogScan.h"

#include <QFile>

#include "ConnectionHistory.h"
#include "HostFiles.h"
#include "SessionLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AllowanceLogScan {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

struct Opened {
    int fd = -1;
    bool present = false;
    struct stat st { };
    QString why;
};

Opened openLog(const QString& path)
{
    Opened opened;
    QString target;
    opened.why = HostFiles::problem(path, HostFiles::kAnySize, &target);
    if (!opened.why.isEmpty()) {
        opened.present = true;
        return opened;
    }
    if (!QFile::exists(target))
        return opened;
    opened.present = true;
    opened.fd = HostFiles::open(target, O_RDONLY, &opened.why);
    if (opened.fd >= 0 && ::fstat(opened.fd, &opened.st) != 0) {
        opened.why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(opened.fd);
        opened.fd = -1;
    }
    return opened;
}

void count(const QByteArray& line, State* state, qint64 nowMs)
{
    ConnectionHistory::Session session;
    if (line.trimmed().isEmpty() || !SessionLog::parseLine(line, &session))
        return;
    const quint64 bytes = session.bytesReceived + session.bytesSent;
    const quint64 part = AllowancePlan::share(
        bytes, session.start.toMSecsSinceEpoch(), session.seconds, state->period, nowMs);
    if (0 == part)
        return;
    state->total += part;
    if (session.roaming)
        state->roaming += part;
    ++state->sessions;
}

// Counts the complete lines of fd from offset on; returns the end of the last one. A read that
// starts within a line (a capped full scan) skips to the next one.
qint64 readFrom(int fd, qint64 offset, qint64 size, bool midLine, State* state, qint64 nowMs)
{
    QByteArray pending;
    qint64 at = offset;
    qint64 consumed = offset;
    bool skipping = midLine;
    while (at < size) {
        const qint64 want = qMin(kChunkBytes, size - at);
        QByteArray chunk(int(want), Qt::Uninitialized);
        const ssize_t n = ::pread(fd, chunk.data(), size_t(want), off_t(at));
        if (n < 0 && EINTR == errno)
            continue;
        if (n <= 0) {
            // Cut while read: the next scan sees it shorter and reads it again.
            if (n < 0)
                state->problem = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        chunk.truncate(int(n));
        at += n;
        int from = 0;
        for (int nl = chunk.indexOf('\n'); nl >= 0; nl = chunk.indexOf('\n', from)) {
            pending += chunk.mid(from, nl - from);
            if (!skipping)
                count(pending, state, nowMs);
            skipping = false;
            pending.clear();
            from = nl + 1;
            consumed = at - n + from;
        }
        pending += chunk.mid(from);
        // Not a line of ours: dropped unread rather than held.
        if (pending.size() > 4096) {
            pending.clear();
            skipping = true;
        }
    }
    return consumed;
}

// A whole file (at most its last kMaxScanBytes).
void readAll(const Opened& opened, State* state, qint64 nowMs)
{
    const qint64 size = opened.st.st_size;
    const qint64 start = qMax<qint64>(0, size - kMaxScanBytes);
    readFrom(opened.fd, start, size, start > 0, state, nowMs);
}

void note(State* state, const QString& path, const QString& why)
{
    if (state->problem.isEmpty() && !why.isEmpty())
        state->problem = path + QStringLiteral(": ") + why;
}

} // namespace

State scan(const QString& path, const State& previous, const AllowancePlan::Period& period, qint64 nowMs)
{
    State state = previous;
    state.problem.clear();
    const QString older = path + QStringLiteral(".1");
    Opened current = openLog(path);
    auto isLast = [&state](const Opened& file) {
        return file.fd >= 0 && quint64(file.st.st_dev) == state.device
            && quint64(file.st.st_ino) == state.inode;
    };
    bool incremental = state.valid && state.period == period;
    if (incremental && 0 != state.inode) {
        if (isLast(current)) {
            // Cut or rewritten: what was counted may be gone.
            incremental = current.st.st_size >= state.offset;
        } else {
            // Moved to PATH.1 since: the end of that one is what was not read yet.
            Opened moved = openLog(older);
            if (isLast(moved) && moved.st.st_size >= state.offset) {
                readFrom(moved.fd, state.offset, moved.st.st_size, false, &state, nowMs);
                state.offset = 0;
            } else {
                incremental = false;
            }
            if (moved.fd >= 0)
                ::close(moved.fd);
        }
    } else if (incremental) {
        state.offset = 0; // there was no log: a new one is read from its start
    }
    bool midLine = false;
    if (!incremental) {
        const int fullScans = state.fullScans + 1;
        state = State();
        state.fullScans = fullScans;
        state.period = period;
        Opened moved = openLog(older);
        note(&state, older, moved.why);
        if (moved.fd >= 0) {
            readAll(moved, &state, nowMs);
            ::close(moved.fd);
        }
        // Past the cap only the newest part is counted.
        if (current.fd >= 0 && current.st.st_size > kMaxScanBytes) {
            state.offset = current.st.st_size - kMaxScanBytes;
            midLine = true;
        }
    }
    note(&state, path, current.why);
    state.valid = true;
    state.period = period;
    if (current.fd >= 0) {
        state.device = quint64(current.st.st_dev);
        state.inode = quint64(current.st.st_ino);
        state.offset = readFrom(current.fd, state.offset, current.st.st_size, midLine, &state, nowMs);
        ::close(current.fd);
    } else {
        state.device = 0;
        state.inode = 0;
        state.offset = 0;
    }
    return state;
}

} // namespace AllowanceLogScan
