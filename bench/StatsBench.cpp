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

const QVector<StatisticsWriter::Update> kUpdate { { QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"),
    QStringLiteral("1") } };

void plugin(benchmark::State& state, QString root, int bytes, After after, std::string name)
{
    if (root.isEmpty()) {
        state.SkipWithError("no tmpfs here");
        return;
    }
    const QByteArray content = fileOfSize(bytes);
    const QString base = folderFor(root, name);
    QDir().mkpath(base);
    QString path = base + QStringLiteral("/kpi-dialup.dat");
    if (!writeAll(path, content)) {
        state.SkipWithError("cannot write the statistics file");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        if (After::Other == after) {
            // Another writer's update: one count changed, the file read afresh.
            state.PauseTiming();
            QByteArray other = content;
            other.replace("<DialCountF>20<", "<DialCountF>" + QByteArray::number(21 + round % 50) + '<');
            writeAll(path, other);
            state.ResumeTiming();
        } else if (After::Start == after) {
            // A path this process has not written: nothing known of the file or its folder.
            state.PauseTiming();
            QDir(QFileInfo(path).path()).removeRecursively();
            const QString folder = base + QStringLiteral("/%1").arg(round);
            QDir().mkpath(folder);
            path = folder + QStringLiteral("/kpi-dialup.dat");
            writeAll(path, content);
            state.ResumeTiming();
        }
        if (StatisticsWriter::Outcome::Written != StatisticsWriter::apply(path, kUpdate)) {
            state.SkipWithError("the update was not written");
            break;
        }
        ++round;
    }
    QDir(root + QStringLiteral("/") + QString::fromStdString(name)).removeRecursively();
}

// One write and one sync of the same bytes through a new file renamed over the old, after the
// same preparation as the update it is compared with (another writer's change, a new folder),
// so that the file system's state is alike on both sides.
void baseline(benchmark::State& state, QString root, int bytes, After after, std::string name)
{
    if (root.isEmpty()) {
        state.SkipWithError("no tmpfs here");
        return;
    }
    const QByteArray content = fileOfSize(bytes);
    const QString base = folderFor(root, name);
    QDir().mkpath(base);
    QString path = base + QStringLiteral("/kpi-dialup.dat");
    writeAll(path, content);
    int round = 0;
    for (auto _ : state) {
        if (After::Other == after) {
            state.PauseTiming();
            QByteArray other = content;
            other.replace("<DialCountF>20<", "<DialCountF>" + QByteArray::number(21 + round % 50) + '<');
            writeAll(path, other);
            state.ResumeTiming();
        } else if (After::Start == after) {
            state.PauseTiming();
            QDir(QFileInfo(path).path()).removeRecursively();
            const QString folder = base + QStringLiteral("/%1").arg(round);
            QDir().mkpath(folder);
            path = folder + QStringLiteral("/kpi-dialup.dat");
            writeAll(path, content);
            state.ResumeTiming();
        }
        QSaveFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        out.commit();
        ++round;
    }
    QDir(root + QStringLiteral("/") + QString::fromStdString(name)).removeRecursively();
}

} // namespace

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
