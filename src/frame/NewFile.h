#ifndef NEWFILE_H
#define NEWFILE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// The files a first start creates on its way to the first paint. Each is written whole under a
// temporary name and linked into place only where nothing is (no link followed, nothing
// replaced, never seen half written), without waiting for the disk: syncCreated() makes them
// durable afterwards on a thread of its own. A process killed in between loses nothing, as the
// system holds what was written.
namespace NewFile {

// Creates path with bytes and mode (less the umask). False, with nothing left behind, when
// something is at path already (*exists true), or a step fails (why says which).
bool create(const QString& path, const QByteArray& bytes, mode_t mode, bool* exists, QString* why);

// Syncs every file created since the last call, and its folder, off the calling thread.
void syncCreated();
// The number of created files not yet handed to a sync.
int pendingSyncs();

// INI text for entries of { group, key, value } that reads back the same through QSettings;
// empty when an entry is not plain (a name or value QSettings would escape or quote).
QByteArray iniText(const QList<QStringList>& entries);

} // namespace NewFile

#endif // NEWFILE_H
