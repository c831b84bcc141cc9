#include "StatisticsWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "DialupLog.h"
#include "StatisticsDocument.h"
#include "StatisticsDomEdit.h"
#include "StatisticsFile.h"

namespace {

// The writer does saveDialIsUsing's work and logs in its name.
const char* const kOperation = "saveDialIsUsing";

void flushAtQuit()
{
    StatisticsWriter::instance().flush();
}

// The folder is made when it is missing (one level only).
bool ensureFolder(const QString& folder)
{
    QFileInfo info(folder);
    if (!info.exists()) {
        QDir().mkdir(folder);
        info.refresh();
    }
    if (!info.isDir()) {
        DWARN_FOR(lcConfig, kOperation) << "Error open file1: no folder " << folder;
        return false;
    }
    return true;
}

// What this process last wrote: when the file still holds exactly those bytes, their tree
// is taken instead of reading them again (most updates follow our own).
struct LastWrite {
    std::mutex mutex;
    QString path;
    QByteArray bytes;
    StatisticsDocument document;
};

LastWrite& lastWrite()
{
    static LastWrite last;
    return last;
}

void remember(const QString& path, const QByteArray& bytes, const StatisticsDocument* document)
{
    LastWrite& last = lastWrite();
    std::lock_guard<std::mutex> lock(last.mutex);
    last.path = document ? path : QString();
    last.bytes = document ? bytes : QByteArray();
    last.document = document ? *document : StatisticsDocument();
}

// The file's current content as a light tree, or its bytes for the DOM; false when it is
// left alone (the warning is given).
bool load(const QString& path, const QString& target, StatisticsDocument* document, QByteArray* content,
    bool* needsDom)
{
    QString why;
    if (!StatisticsFile::read(target, content, &why)) {
        DWARN_FOR(lcConfig, kOperation) << "Error open file2: " << path << " left alone: " << why;
        return false;
    }
    {
        LastWrite& last = lastWrite();
        std::lock_guard<std::mutex> lock(last.mutex);
        if (last.path == target && last.bytes == *content) {
            *document = last.document;
            *needsDom = false;
            return true;
        }
    }
    // Checked as a stream first: the tree parser recurses once per level.
    const StatisticsDocument::Read read = StatisticsDocument::read(*content, document, &why);
    if (StatisticsDocument::Read::Refused == read) {
        DWARN_FOR(lcConfig, kOperation) << "Error set file: " << path << " left alone: " << why;
        return false;
    }
    *needsDom = StatisticsDocument::Read::NeedsDom == read;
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

StatisticsWriter::~StatisticsWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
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
        m_queue.emplace_back(path, update);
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
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, nothing left
        // Everything waiting for the same file goes in one write, in order.
        const QString path = m_queue.front().first;
        const bool abandon = m_queue.front().second.abandonForTest;
        QVector<Update> batch;
        while (!m_queue.empty() && m_queue.front().first == path
            && m_queue.front().second.abandonForTest == abandon) {
            batch.append(m_queue.front().second);
            m_queue.pop_front();
        }
        lock.unlock();
        apply(path, batch);
        lock.lock();
        m_written += quint64(batch.size());
        m_done.notify_all();
    }
}

void StatisticsWriter::apply(const QString& path, const QVector<Update>& updates)
{
    // Another host on the same data folder updates the same file: one read-modify-write at
    // a time. A folder we may not write to takes no lock file; the update goes on alone.
    QLockFile lock(path + QStringLiteral(".lock"));
    bool locked = lock.tryLock(StatisticsFile::kLockWaitMs);
    if (!locked && QLockFile::LockFailedError != lock.error()) {
        // First use: the folder comes first, then the lock in it.
        if (!ensureFolder(QFileInfo(path).path()))
            return;
        locked = lock.tryLock(StatisticsFile::kLockWaitMs);
    }
    if (!locked) {
        if (QLockFile::LockFailedError == lock.error()) {
            for (const Update& update : updates) {
                DWARN_FOR(lcConfig, kOperation) << "Update skipped, the file is busy: " << path << " ("
                                                << update.itemName << " " << update.tagName << ")";
            }
            return;
        }
        DWARN_FOR(lcConfig, kOperation) << "Cannot lock " << path << ", updating without the lock";
    }

    QString target;
    QString why;
    StatisticsFile::Found found = StatisticsFile::inspect(path, &target, &why);
    if (StatisticsFile::Found::Missing == found && !ensureFolder(QFileInfo(path).path())) {
        return;
    }
    if (StatisticsFile::Found::Unusable == found) {
        DWARN_FOR(lcConfig, kOperation) << "Error open file2: " << path << " left alone: " << why;
        return;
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
    QByteArray content;
    bool needsDom = false;
    if (created) {
        document = StatisticsDocument::fresh(stampNow);
    } else if (!load(path, target, &document, &content, &needsDom)) {
        return;
    }

    QByteArray updated = content;
    for (const Update& update : updates) {
        bool itemCreated = false;
        if (!needsDom) {
            itemCreated = !document.set(update.itemName, update.tagName, update.value, stampNow);
        } else if (!StatisticsDomEdit::update(&updated, update.itemName, update.tagName, update.value,
                       stampNow, &itemCreated, &why)) {
            DWARN_FOR(lcConfig, kOperation) << "Error set file: " << path << ": " << why;
            return;
        }
        if (itemCreated)
            DLOG_FOR(lcConfig, kOperation) << "The add item not exist,add a new item to the file!";
    }
    if (!needsDom)
        updated = document.toBytes();

    // The whole document is built in memory, so a failing disk can only refuse the update,
    // never cut the file.
    if (!StatisticsFile::write(
            target, updated, created ? nullptr : &content, &why, updates.first().abandonForTest)) {
        remember(QString(), QByteArray(), nullptr);
        if (created)
            DWARN_FOR(lcConfig, kOperation) << "Error write file1: " << path << ": " << why;
        else
            DWARN_FOR(lcConfig, kOperation)
                << "Error write file3: " << path << ": " << why << ", the file is kept as it was";
        return;
    }
    remember(target, updated, needsDom ? nullptr : &document);
    DLOG_FOR(lcConfig, kOperation) << "Exit";
}
