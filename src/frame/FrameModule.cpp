/*
 * Resolves a module's entry function, checks the version at the head of the table it returns and
 * remembers the outcome, good or bad, for later calls.
 */
#include "FrameModule.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>

#include "FramePaths.h"

namespace {

struct Loaded {
    const void* table = nullptr;
    QString why;
};

using TableFn = const void* (*)();

} // namespace

const void* FrameModule::table(const char* name, const char* entry, int version, QString* why)
{
    static QHash<QByteArray, Loaded> modules;
    // The version is not part of the key, so callers of one pair must agree on it. A failed load
    // is cached as well and is not tried again.
    const QByteArray key = QByteArray(name) + '/' + entry;
    auto found = modules.find(key);
    if (found == modules.end()) {
        Loaded loaded;
        // Beside the frame's own libraries, never from a search path: what is loaded is ours.
        const QString file = FramePaths::locate(QCoreApplication::applicationDirPath()).libraryDir()
            + QStringLiteral("/libdialup-") + QLatin1String(name) + QStringLiteral(".so");
        QLibrary library(file);
        // resolve() loads the library on demand, and destroying the QLibrary does not unload it,
        // so the table stays valid.
        const auto function = reinterpret_cast<TableFn>(library.resolve(entry));
        const void* table = function ? function() : nullptr;
        if (nullptr == table)
            loaded.why = library.errorString();
        else if (*static_cast<const int*>(table) != version)
            loaded.why = QStringLiteral("%1 is of another version").arg(file);
        else
            loaded.table = table;
        found = modules.insert(key, loaded);
    }
    // On success this writes an empty string over any older text.
    if (why)
        *why = found->why;
    return found->table;
}
