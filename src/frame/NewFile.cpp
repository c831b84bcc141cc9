/*
 * Creates files that appear complete or not at all, and leaves the slow disk sync for later.
 * create() writes a temporary file beside the target, moves it into place without replacing
 * anything, and queues the path in a list guarded by a mutex. syncCreated() empties that list and
 * hands it to a detached thread. iniText() is independent of this and only builds text.
 */
#include "NewFile.h"
#include "HostFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Hold this for every access to pending().
QMutex& pendingMutex()
{
    static QMutex mutex;
    return mutex;
}

// Returns the shared list itself, so the caller must already hold pendingMutex().
QStringList& pending()
{
    static QStringList paths;
    return paths;
}

using HostFiles::errnoText;
using HostFiles::writeAll;

// Moves from to path unless something is there; link() is atomic and never replaces, and
// renameat2 stands in on file systems without hard links.
bool placeWithoutReplacing(const QByteArray& from, const QByteArray& path, bool* exists)
{
    // Once the link exists the file has both names, and removing the old one leaves it under path.
    if (::link(from.constData(), path.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    // EEXIST is final, so the second way is tried only after another error. The errno of the last
    // call made then decides *exists.
    if (errno != EEXIST
        && ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) == 0)
        return true;
    *exists = errno == EEXIST;
    return false;
}

// Best effort: a path that cannot be opened is skipped silently. O_NONBLOCK keeps the open from
// hanging on a FIFO.
void syncPath(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Letters, digits and the few marks that QSettings writes as they are.
bool plainName(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]+$"));
    return name.match(text).hasMatch();
}

bool plainValue(const QString& text)
{
    // An empty value passes, while an empty name does not.
    static const QRegularExpression value(QStringLiteral("^[A-Za-z0-9_.*#+-]*$"));
    return value.match(text).hasMatch();
}

} // namespace

bool NewFile::create(const QString& path, const QByteArray& bytes, mode_t mode, bool* exists, QString* why)
{
    bool there = false;
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    int fd = -1;
    // Only a name collision is tried again, up to 8 times; another error ends the loop at once.
    // The random number is written in base 36, so 71 gives the ending .new-1z.
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        temporary = target + ".new-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    // From here each step runs only while ok holds, and why keeps the message of the first one
    // that failed.
    bool ok = fd >= 0;
    if (!ok && why)
        *why = QStringLiteral("cannot create %1: %2").arg(QFile::decodeName(temporary), errnoText());
    if (ok && !(ok = writeAll(fd, bytes)) && why)
        *why = QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(temporary), errnoText());
    // The descriptor is closed after a failed write too, but a close error counts only if the
    // write had succeeded.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        if (why)
            *why = QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(temporary), errnoText());
    }
    if (ok && !(ok = placeWithoutReplacing(temporary, target, &there)) && why)
        *why = QStringLiteral("cannot create %1: %2").arg(path, errnoText());
    // fd is closed by now; its value only tells that the temporary file was created and must go.
    if (!ok && fd >= 0)
        ::unlink(temporary.constData());
    if (exists)
        *exists = there;
    if (ok) {
        QMutexLocker lock(&pendingMutex());
        pending().append(path);
    }
    return ok;
}

void NewFile::syncCreated()
{
    QStringList paths;
    {
        // The swap hands each path over once, and the lock is released before any disk work.
        QMutexLocker lock(&pendingMutex());
        paths.swap(pending());
    }
    if (paths.isEmpty())
        return;
    // Detached: neither a quit nor the end of the process waits for a slow disk.
    std::thread([paths]() {
        // The folder is synced after the file, because syncing a file does not by itself make its
        // directory entry durable.
        for (const QString& path : paths) {
            syncPath(QFile::encodeName(path), 0);
            syncPath(QFile::encodeName(QFileInfo(path).absolutePath()), O_DIRECTORY);
        }
    }).detach();
}

// Drops to zero at the handover, not when the disk is done.
int NewFile::pendingSyncs()
{
    QMutexLocker lock(&pendingMutex());
    return pending().size();
}

QByteArray NewFile::iniText(const QList<QStringList>& entries)
{
    QStringList groups;
    QHash<QString, QStringList> lines;
    QHash<QString, QSet<QString>> keys;
    for (const QStringList& entry : entries) {
        // One bad entry empties the whole result. General is refused because QSettings treats that
        // group specially, and a repeated key within a group because only one value could be read
        // back.
        if (entry.size() != 3 || !plainName(entry.at(0)) || !plainName(entry.at(1))
            || !plainValue(entry.at(2)) || entry.at(0) == QLatin1String("General")
            || keys.value(entry.at(0)).contains(entry.at(1)))
            return QByteArray();
        // QHash has no order, so groups remembers the order of first appearance.
        if (!lines.contains(entry.at(0)))
            groups << entry.at(0);
        keys[entry.at(0)].insert(entry.at(1));
        lines[entry.at(0)] << entry.at(1) + QLatin1Char('=') + entry.at(2);
    }
    QByteArray text;
    // Entries A/x/1, B/y/2 and A/z/3 give [A] with x=1 and z=3, a blank line, then [B] with y=2.
    for (const QString& group : qAsConst(groups)) {
        if (!text.isEmpty())
            text += '\n';
        text += '[' + group.toLatin1() + "]\n" + lines.value(group).join(QLatin1Char('\n')).toLatin1() + '\n';
    }
    return text;
}
