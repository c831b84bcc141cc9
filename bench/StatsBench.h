#ifndef STATSBENCH_H
#define STATSBENCH_H

#include <QString>

// The statistics update at several file sizes, after our own update, as the first update of
// a process and after another writer changed the file; each against writing the same bytes
// with one write and one sync (QSaveFile). root: a folder on tmpfs (empty: skipped).
void registerStatsBenchmarks(const QString& root);

// The names of the pairs registered above, for the ratio table (plugin and baseline rows).
struct StatsPairName {
    const char* name;
    const char* baseline;
};
extern const StatsPairName kStatsPairs[];
extern const int kStatsPairCount;

#endif // STATSBENCH_H
