#ifndef FRAMEMODULE_H
#define FRAMEMODULE_H

#include <QString>

// Parts of the frame that pull large libraries (the keyring's, the charts') live in modules of
// their own beside the frame's libraries and are loaded on first use, so that the process
// maps none of them before its window is up. A module exports one function that returns its
// table of entry points, whose first member is the table's version.
namespace FrameModule {

// The entry table of libdialup-<name>.so, from the function entry; null when the module is
// missing, lacks the entry, or was built for another version (why says which). Loaded once
// and never unloaded: what it made may outlive every caller. GUI thread.
const void* table(const char* name, const char* entry, int version, QString* why);

template <typename Table> const Table* load(const char* name, const char* entry, QString* why)
{
    return static_cast<const Table*>(table(name, entry, Table::kVersion, why));
}

} // namespace FrameModule

#endif // FRAMEMODULE_H
