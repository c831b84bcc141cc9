#include "StatisticsWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "DialupLog.h"
#include "StatisticsDocument.h"
#include "StatisticsFile.h"
#include "StatisticsLock.h"

namespace {

// The writer does saveDialIsUsing's work and logs in its name.
const char* const kOperation = "saveDialIsUsing";

// Waits between attempts while another writer holds the lock.
constexpr std::chrono::milliseconds kFirstRetry { 50 };
constexpr std::chrono::milliseconds kLastRetry { 1000 };
// At quit, how long the lock is waited for before the file is written without it.
constexpr std::chrono::milliseconds kQuitWait { 5000 };

// Every missing level is made (the data folder itself may be new).
bool ensureFolder(const QString& folder)
{
    QFileInfo info(folder);
    if (!info.exists()) {
        QDir().mkpath(folder);
        info.refresh();
    }
    if (!info.isDir()) {
        DWARN_FOR(lcConfig, kOperation) << "Error open file1: no folder " << folder;
        return false;
    }
    return true;
}

// What this process last wrote. Most updates follow our own or another writer's small
// change, so the file read afresh is compared with it and only what changed is checked again.
struct LastWrite {
    std::mutex mutex;
    QString path;
    StatisticsDocument document;
    QByteArray spare; // the buffer of the bytes read last time, kept for the next read
    QSet<QString> swept; // files whose folder was cleared of leftovers
};

LastWrite& lastWrite()
{
    static LastWrite last;
    return last;
}

// Moved, not copied: a copy would share the bytes and places, and the next update would then
// copy them all to change one value.
void remember(const QString& path, StatisticsDocument&& document, QByteArray&& spare)
{
    LastWrite& last = lastWrite();
    std::lock_guard<std::mutex> lock(last.mutex);
    last.path = path;
    last.document = std::move(document);
    last.spare = std::move(spare);
}

void sweepOnce(const QString& path)
{
    {
        LastWrite& last = lastWrite();
        std::lock_guard<std::mutex> lock(last.mutex);
        if (last.swept.contains(path))
            return;
        last.swept.insert(path);
    }
    const int removed = StatisticsFile::removeLeftovers(path);
    if (removed > 0)
        DLOG_FOR(lcConfig, kOperation) << "Removed " << removed << " temporary files left by killed writers";
}

// How many bytes a and b share at their start, and then at their end (not overlapping that).
void common(const QByteArray& a, const QByteArray& b, int* prefix, int* suffix)
{
    // Whole blocks first: memcmp is much faster than a byte loop.
    constexpr int kBlock = 256;
    const char* const pa = a.constData();
    const char* const pb = b.constData();
    const int size = std::min(a.size(), b.size());
    int p = 0;
    while (p + kBlock <= size && std::memcmp(pa + p, pb + p, kBlock) == 0)
        p += kBlock;
    while (p < size && pa[p] == pb[p])
        ++p;
    const char* const ea = pa + a.size();
    const char* const eb = pb + b.size();
    const int room = size - p;
    int q = 0;
    while (q + kBlock <= room && std::memcmp(ea - q - kBlock, eb - q - kBlock, kBlock) == 0)
        q += kBlock;
    while (q < room && ea[-q - 1] == eb[-q - 1])
        ++q;
    *prefix = p;
    *suffix = q;
}

// The file's current content; false when it is left alone (the warning is given). spare
// receives a buffer for the next read.
bool load(const QString& path, const QString& target, StatisticsDocument* document, QByteArray* spare)
{
    StatisticsDocument known;
    QByteArray content;
    bool haveKnown = false;
    {
        LastWrite& last = lastWrite();
        std::lock_guard<std::mutex> lock(last.mutex);
        if (last.path == target) {
            known = std::move(last.document);
            haveKnown = true;
        }
        last.path.clear();
        content = std::move(last.spare);
    }
    QString why;
    StatisticsFile::Difference difference;
    if (!StatisticsFile::read(target, &content, &why, haveKnown ? &known.bytes() : nullptr,
            haveKnown ? &difference : nullptr)) {
        DWARN_FOR(lcConfig, kOperation) << "Error open file2: " << path << " left alone: " << why;
        return false;
    }
    if (haveKnown) {
        int prefix = difference.first;
        int suffix = content.size() - difference.last;
        if (!difference.sameSize)
            common(known.bytes(), content, &prefix, &suffix);
        if (prefix == content.size() && prefix == known.bytes().size()) {
            *document = std::move(known);
            spare->swap(content);
            return true;
        }
        if (known.recheck(&content, prefix, suffix)) {
            // content now holds the bytes we wrote last.
            *document = std::move(known);
            spare->swap(content);
            return true;
        }
    }
    if (!StatisticsDocument::read(content, document, &why)) {
        DWARN_FOR(lcConfig, kOperation) << "Error set file: " << path << " left alone: " << why;
        return false;
    }
    return true;
}

} // namespace

StatisticsWriter& StatisticsWriter::instance()
{
    // The worker logs until the writer goes: its category must outlive it.
    lcConfig();
    static StatisticsWriter writer;
    return writer;
}

void StatisticsWriter::flushAtQuit()
{
    StatisticsWriter& writer = instance();
    {
        std::lock_guard<std::mutex> lock(writer.m_mutex);
        writer.m_quitting = true;
        writer.m_quitSince = std::chrono::steady_clock::now();
    }
    writer.m_wake.notify_all();
    writer.flush();
}

StatisticsWriter::~StatisticsWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_quitting)
            m_quitSince = std::chrono::steady_clock::now();
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool StatisticsWriter::merge(std::deque<Pending>& queue, const Pending& pending)
{
    for (Pending& waiting : queue) {
        if (waiting.path != pending.path || waiting.update.itemName != pending.update.itemName
            || waiting.update.tagName != pending.update.tagName
            || waiting.update.abandonForTest != pending.update.abandonForTest) {
            continue;
        }
        waiting.update.value = StatisticsDocument::isCount(pending.update.tagName)
            ? StatisticsDocument::addCount(waiting.update.value, pending.update.value)
            : pending.update.value;
        waiting.posts += pending.posts;
        return true;
    }
    return false;
}

void StatisticsWriter::post(const QString& path, const Update& update)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable()) {
            m_thread = std::thread(&StatisticsWriter::run, this);
            // Written while the application still exists; the destructor is the last resort.
            if (QCoreApplication::instance())
                qAddPostRoutine(flushAtQuit);
        }
        const Pending pending { path, update, 1 };
        if (!merge(m_queue, pending)) {
            if (m_queue.size() >= size_t(kMaxPending)) {
                DWARN_FOR(lcConfig, kOperation)
                    << "Update refused, " << kMaxPending
                    << " different updates wait already: " << update.itemName << " " << update.tagName;
                return;
            }
            m_queue.push_back(pending);
        }
        ++m_posted;
    }
    m_wake.notify_one();
}

void StatisticsWriter::flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const quint64 target = m_posted;
    m_done.wait(lock, [&] { return m_written >= target; });
}

void StatisticsWriter::run()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_mutex);
    bool busy = false;
    std::chrono::milliseconds retry = kFirstRetry;
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, nothing left
        if (busy) {
            const Clock::time_point at = m_retryAt;
            m_wake.wait_until(lock, at, [&] { return Clock::now() >= at; });
        }
        // Everything waiting for the same file goes in one write.
        const QString path = m_queue.front().path;
        const bool abandon = m_queue.front().update.abandonForTest;
        std::deque<Pending> batch;
        std::deque<Pending> rest;
        for (Pending& pending : m_queue) {
            const bool same = pending.path == path && pending.update.abandonForTest == abandon;
            (same ? batch : rest).push_back(pending);
        }
        m_queue.swap(rest);
        QVector<Update> updates;
        for (const Pending& pending : batch)
            updates.append(pending.update);
        const bool lockOptional
            = busy && (m_quitting || m_stopping) && Clock::now() - m_quitSince >= kQuitWait;
        lock.unlock();
        const Outcome outcome = apply(path, updates, lockOptional);
        lock.lock();
        if (Outcome::Busy == outcome) {
            if (!busy) {
                DWARN_FOR(lcConfig, kOperation) << "Update waits, the file is busy: " << path;
            }
            busy = true;
            // Back in front of what came meanwhile, merged with it.
            std::deque<Pending> later;
            later.swap(m_queue);
            m_queue = batch;
            for (const Pending& pending : later) {
                if (!merge(m_queue, pending))
                    m_queue.push_back(pending);
            }
            m_retryAt = Clock::now() + retry;
            retry = std::min(retry * 2, kLastRetry);
            continue;
        }
        if (busy)
            DLOG_FOR(lcConfig, kOperation) << "The file is free again, the waiting updates went in";
        busy = false;
        retry = kFirstRetry;
        for (const Pending& pending : batch)
            m_written += pending.posts;
        m_done.notify_all();
    }
}

StatisticsWriter::Outcome StatisticsWriter::apply(
    const QString& path, const QVector<Update>& updates, bool lockOptional)
{
    // Another host on the same data folder updates the same file: one read-modify-write at
    // a time. Where no lock can be had (a folder we may not write to), the update goes on alone.
    StatisticsLock lock(path + QStringLiteral(".lock"));
    QString why;
    StatisticsLock::Result locked = lock.tryLock(&why);
    if (StatisticsLock::Result::Unavailable == locked
        && (ENOENT == lock.lastErrno() || ENOTDIR == lock.lastErrno())) {
        // First use: the folder comes first, then the lock in it.
        if (!ensureFolder(QFileInfo(path).path()))
            return Outcome::Failed;
        locked = lock.tryLock(&why);
    }
    if (StatisticsLock::Result::Busy == locked) {
        if (!lockOptional)
            return Outcome::Busy;
        DWARN_FOR(lcConfig, kOperation)
            << "The file is still busy at quit: " << path << ", updating without the lock";
    } else if (StatisticsLock::Result::Unavailable == locked) {
        DWARN_FOR(lcConfig, kOperation)
            << "Cannot lock " << path << " (" << why << "), updating without the lock";
    }
    sweepOnce(path);

    QString target;
    StatisticsFile::Found found = StatisticsFile::inspect(path, &target, &why);
    if (StatisticsFile::Found::Missing == found && !ensureFolder(QFileInfo(path).path())) {
        return Outcome::Failed;
    }
    if (StatisticsFile::Found::Unusable == found) {
        DWARN_FOR(lcConfig, kOperation) << "Error open file2: " << path << " left alone: " << why;
        return Outcome::Failed;
    }
    // Only a new item needs the time; one clock reading for the whole write.
    QString stamp;
    const auto stampNow = [&stamp]() {
        if (stamp.isEmpty()) {
            const QDateTime now = QDateTime::currentDateTime();
            stamp = now.date().toString(Qt::ISODate) + QLatin1Char(' ')
                + now.time().toString(QStringLiteral("hh:mm:ss"));
        }
        return stamp;
    };

    const bool created = StatisticsFile::Found::Missing == found;
    StatisticsDocument document;
    QByteArray spare;
    if (created) {
        document = StatisticsDocument::fresh(stampNow);
    } else if (!load(path, target, &document, &spare)) {
        return Outcome::Failed;
    }

    for (const Update& update : updates) {
        bool itemCreated = false;
        if (!document.set(update.itemName, update.tagName, update.value, stampNow, &itemCreated, &why)) {
            DWARN_FOR(lcConfig, kOperation) << "Error set file: " << path << ": " << why;
            return Outcome::Failed;
        }
        if (itemCreated)
            DLOG_FOR(lcConfig, kOperation) << "The add item not exist,add a new item to the file!";
    }

    // The whole document is built in memory, so a failing disk can only refuse the update,
    // never cut the file.
    if (!StatisticsFile::write(target, document.bytes(), created, &why, updates.first().abandonForTest)) {
        remember(QString(), StatisticsDocument(), std::move(spare));
        if (created)
            DWARN_FOR(lcConfig, kOperation) << "Error write file1: " << path << ": " << why;
        else
            DWARN_FOR(lcConfig, kOperation)
                << "Error write file3: " << path << ": " << why << ", the file is kept as it was";
        return Outcome::Failed;
    }
    remember(target, std::move(document), std::move(spare));
    DLOG_FOR(lcConfig, kOperation) << "Exit";
    return Outcome::Written;
}
