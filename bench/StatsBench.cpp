/*
 * Times StatisticsWriter::apply() against a plain QSaveFile write for every mix of four file sizes
 * and three starting states. registerStatsBenchmarks() only registers the rows; the library later
 * calls plugin() or baseline() with the arguments stored at registration. Both build a Row, stop
 * if ready() is false, and call prepare() first in every round. As prepare() may move the file to
 * another folder, path() has to be read after it. The Row's destructor removes what the row
 * created.
 */
#include "StatsBench.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <string>

#include "StatisticsWriter.h"

namespace {

enum class After { Own, Start, Other };

struct Size {
    const char* label;
    int bytes;
};
// The labels become part of the row names, so a new size also needs its three lines in
// kStatsPairs.
const Size kSizes[] = { { "0.5KB", 0 }, { "4KB", 4 * 1024 }, { "42KB", 42 * 1024 }, { "1MB", 1024 * 1024 } };

// The file as the plug-in keeps it, grown to about bytes with other components' items in the
// same layout (0: the plug-in's two items only, about 500 bytes).
QByteArray fileOfSize(int bytes)
{
    QByteArray file
        = "<?xml version='1.0' encoding='UTF-8'?>\n<Client version=\"1.0\" entity=\"agent\">\n"
          "    <Item itemname=\"DIALUP01\">\n        <LogStartTime>2031-05-06 07:08:09</LogStartTime>\n"
          "        <ReportType>2</ReportType>\n        <DialisUsing>1</DialisUsing>\n    </Item>\n"
          "    <Item itemname=\"DIALUP02\">\n        <ReportType>3</ReportType>\n"
          "        <DialCountS>1000</DialCountS>\n        <DialCountF>20</DialCountF>\n"
          "        <Duration>7.50</Duration>\n        <DownVolume>10.00</DownVolume>\n"
          "        <UpVolume>1.00</UpVolume>\n    </Item>\n";
    // The 16 bytes leave room for the closing tag, which takes 10. For 4096 the loop ends at 4080
    // bytes or more, so the file has at least 4090 and passes that by less than one item. For 0
    // the limit is negative and nothing is added.
    for (int i = 0; file.size() < bytes - 16; ++i) {
        file += "    <Item itemname=\"UPDATE" + QByteArray::number(i) + "\">\n        <Version>3.1."
            + QByteArray::number(i)
            + "</Version>\n        <State>installed</State>\n        <Checked>2031-05-06 07:08:09</Checked>\n"
              "    </Item>\n";
    }
    return file + "</Client>\n";
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString folderFor(const QString& root, const std::string& name)
{
    return root + QStringLiteral("/") + QString::fromStdString(name)
        + QStringLiteral("/OnlineUpdate/UpdateInfo");
}

// Names an item and an element that fileOfSize() writes at every size, so the update finds its
// target in the file.
const QVector<StatisticsWriter::Update> kUpdate { { QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"),
    QStringLiteral("1") } };

// A row's file and what comes before each of its timed rounds, alike for the update and its
// baseline so that the file system's state is alike on both sides: after our own write
// nothing, after another writer one count changed and the file written afresh, at start a
// path in a new folder that this process has not written.
class Row {
public:
    // The library may call a benchmark function several times while it settles the number of
    // rounds, so a Row is built and removed for each call.
    Row(benchmark::State& state, const QString& root, int bytes, After after, const std::string& name)
        : m_state(state)
        , m_content(fileOfSize(bytes))
        , m_after(after)
        , m_top(root + QStringLiteral("/") + QString::fromStdString(name))
        , m_base(folderFor(root, name))
    {
        // Without this return the paths would start at "/". m_ready and m_made stay false, so the
        // caller stops and the destructor removes nothing.
        if (root.isEmpty()) {
            state.SkipWithError("no tmpfs here");
            return;
        }
        m_made = QDir().mkpath(m_base);
        m_path = m_base + QStringLiteral("/kpi-dialup.dat");
        m_ready = write(m_content);
    }

    ~Row()
    {
        if (m_made)
            QDir(m_top).removeRecursively();
    }

    bool ready() const { return m_ready; }
    const QString& path() const { return m_path; }
    const QByteArray& content() const { return m_content; }

    // Untimed, before each round; false (the row skipped) when the file cannot be written.
    bool prepare()
    {
        // Returns before the timer is touched, since pausing and resuming has a cost of its own
        // that would show in short rounds.
        if (After::Own == m_after)
            return true;
        m_state.PauseTiming();
        bool ok = true;
        if (After::Other == m_after) {
            QByteArray other = m_content;
            // Gives 21 to 70: round 0 writes 21, round 49 writes 70, round 50 starts again at 21.
            // Two digits keep the file size constant, and the value differs from the round before
            // and from the 20 in m_content. The searched text must match fileOfSize().
            other.replace("<DialCountF>20<", "<DialCountF>" + QByteArray::number(21 + m_round % 50) + '<');
            ok = write(other);
        } else {
            // Drops the folder of the round before, so only one is kept. In round 0 that is m_base
            // itself, which mkpath() creates again as the parent of m_base/0.
            QDir(QFileInfo(m_path).path()).removeRecursively();
            const QString folder = m_base + QStringLiteral("/%1").arg(m_round);
            QDir().mkpath(folder);
            m_path = folder + QStringLiteral("/kpi-dialup.dat");
            ok = write(m_content);
        }
        ++m_round;
        m_state.ResumeTiming();
        return ok;
    }

private:
    bool write(const QByteArray& bytes)
    {
        if (writeAll(m_path, bytes))
            return true;
        m_state.SkipWithError("cannot write the statistics file");
        return false;
    }

    benchmark::State& m_state;
    const QByteArray m_content;
    const After m_after;
    const QString m_top;
    const QString m_base;
    QString m_path;
    int m_round = 0;
    bool m_ready = false;
    bool m_made = false;
};

void plugin(benchmark::State& state, QString root, int bytes, After after, std::string name)
{
    Row row(state, root, bytes, after, name);
    if (!row.ready())
        return;
    for (auto _ : state) {
        if (!row.prepare())
            break;
        // Any other outcome ends the row, as a round without a write would count as a fast one.
        // SkipWithError() does not leave the loop by itself, hence the break.
        if (StatisticsWriter::Outcome::Written != StatisticsWriter::apply(row.path(), kUpdate)) {
            state.SkipWithError("the update was not written");
            break;
        }
    }
}

// One write and one sync of the same bytes through a new file renamed over the old.
void baseline(benchmark::State& state, QString root, int bytes, After after, std::string name)
{
    Row row(state, root, bytes, after, name);
    if (!row.ready())
        return;
    for (auto _ : state) {
        if (!row.prepare())
            break;
        QSaveFile out(row.path());
        out.open(QIODevice::WriteOnly);
        out.write(row.content());
        out.commit();
    }
}

} // namespace

// Each name is a prefix plus a label from registerStatsBenchmarks(), without the "/plugin" or
// "/baseline" ending. Four sizes with three states give the 12 pairs.
const StatsPairName kStatsPairs[] = {
    { "StatsOwn0.5KB", "StatsWrite0.5KB" },
    { "StatsStart0.5KB", "StatsWriteStart0.5KB" },
    { "StatsOther0.5KB", "StatsWriteOther0.5KB" },
    { "StatsOwn4KB", "StatsWrite4KB" },
    { "StatsStart4KB", "StatsWriteStart4KB" },
    { "StatsOther4KB", "StatsWriteOther4KB" },
    { "StatsOwn42KB", "StatsWrite42KB" },
    { "StatsStart42KB", "StatsWriteStart42KB" },
    { "StatsOther42KB", "StatsWriteOther42KB" },
    { "StatsOwn1MB", "StatsWrite1MB" },
    { "StatsStart1MB", "StatsWriteStart1MB" },
    { "StatsOther1MB", "StatsWriteOther1MB" },
};
const int kStatsPairCount = int(sizeof kStatsPairs / sizeof kStatsPairs[0]);

void registerStatsBenchmarks(const QString& root)
{
    for (const Size& size : kSizes) {
        const std::string label = size.label;
        const std::pair<const char*, After> writes[] = { { "StatsWrite", After::Own },
            { "StatsWriteStart", After::Start }, { "StatsWriteOther", After::Other } };
        for (const auto& c : writes) {
            // For 4KB and After::Other the row is "StatsWriteOther4KB/baseline". The last argument
            // leaves the ending out, because Row uses it as a folder name and a slash would nest
            // another folder.
            benchmark::RegisterBenchmark((c.first + label + "/baseline").c_str(), baseline, root, size.bytes,
                c.second, c.first + label)
                ->Unit(benchmark::kMicrosecond);
        }
        const std::pair<const char*, After> cases[]
            = { { "StatsOwn", After::Own }, { "StatsStart", After::Start }, { "StatsOther", After::Other } };
        for (const auto& c : cases) {
            benchmark::RegisterBenchmark(
                (c.first + label + "/plugin").c_str(), plugin, root, size.bytes, c.second, c.first + label)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}
