// Benchmarks of the plug-in's hot paths, each against a baseline doing the bare minimum
// of the same work in the same run; the table at the end prints the ratios.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <linux/magic.h>
#include <sys/vfs.h>

#include "DialupConfigParse.h"
#include "DialupUILogic.h"
#include "HostApi.h"
#include "HostConstants.h"
#include "LoadShowBench.h"
#include "PluginInterfaces.h"
#include "SdkSim.h"
#include "SiblingInterfaces.h"
#include "Startup.h"
#include "StatisticsWriter.h"
#include "StatsBench.h"

namespace {

// A configuration as shipped: common band, two device sections, home-page tables.
const char kTypicalConfig[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<utpsdoc>\n"
                              "    <common>\n"
                              "        <BandSetting>\n"
                              "            <displayband>1</displayband>\n"
                              "            <bandname>images/operator_band.png</bandname>\n"
                              "            <align>BOTTOMRIGHT</align>\n"
                              "            <alignRTL>1</alignRTL>\n"
                              "            <rect>4,4,120,24</rect>\n"
                              "        </BandSetting>\n"
                              "    </common>\n"
                              "    <customize name=\"SIM-MODEM\">\n"
                              "        <BandSetting>\n"
                              "            <align>TOPLEFT</align>\n"
                              "            <rect>0,0,96,20</rect>\n"
                              "        </BandSetting>\n"
                              "    </customize>\n"
                              "    <customize name=\"OTHER-MODEM\">\n"
                              "        <BandSetting>\n"
                              "            <displayband>0</displayband>\n"
                              "        </BandSetting>\n"
                              "    </customize>\n"
                              "    <homepage>\n"
                              "        <timewait>5</timewait>\n"
                              "        <default>http://portal.example.net/</default>\n"
                              "        <IMSIHomePage enable=\"1\">\n"
                              "            <item name=\"46000\" value=\"http://a.example.net/\"/>\n"
                              "            <item name=\"46001\" value=\"http://b.example.net/\"/>\n"
                              "            <item name=\"46002\" value=\"http://c.example.net/\"/>\n"
                              "        </IMSIHomePage>\n"
                              "        <APNHomePage enable=\"1\">\n"
                              "            <item name=\"internet\" value=\"http://apn.example.net/\"/>\n"
                              "            <item name=\"wap\" value=\"http://wap.example.net/\"/>\n"
                              "        </APNHomePage>\n"
                              "    </homepage>\n"
                              "</utpsdoc>\n";

// Answers nothing but the status broadcasts' count; the real service's record keeping
// is the host's cost, not ours.
class CountingNotify : public QObject, public INotifyService {
    Q_OBJECT
    Q_INTERFACES(INotifyService)
public:
    int SendNotify(const QString&, unsigned int, unsigned int, unsigned int) override { return 0; }
    int BroadcastNotify(unsigned int, unsigned int, unsigned int) override
    {
        ++broadcasts;
        return 0;
    }
    // Atomic, so a broadcast may be counted from a thread other than the GUI's without a lock.
    std::atomic<int> broadcasts { 0 };
};

// An in-memory profile store, as fast as a settings plug-in can be.
class MemorySettings : public QObject, public INetConnectSetting {
    Q_OBJECT
    Q_INTERFACES(INetConnectSetting)
public:
    // The names come out sorted, since they are the keys of a QMap.
    int GetProfileList(QList<QString>* names) override
    {
        QMutexLocker lock(&m_mutex);
        *names = m_profiles.keys();
        return 0;
    }
    // An unknown name gives 1 and leaves *profile as it was, so a caller must test the result
    // before using the profile.
    int GetProfile(const QString& name, DialupProfile* profile) override
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_profiles.constFind(name);
        if (it == m_profiles.constEnd()) {
            return 1;
        }
        *profile = it.value();
        return 0;
    }
    // Inserting under an existing name replaces that profile, so saving twice still leaves one
    // entry.
    int SaveProfile(DialupProfile profile) override
    {
        QMutexLocker lock(&m_mutex);
        m_profiles.insert(profile.strProfileName, profile);
        return 0;
    }
    // The first name in sort order serves as the default. An empty store yields an empty string
    // and still reports 0.
    int GetDefaultProfile(QString* name) override
    {
        QMutexLocker lock(&m_mutex);
        *name = m_profiles.isEmpty() ? QString() : m_profiles.firstKey();
        return 0;
    }
    // Accepted but not kept: GetDefaultProfile goes on answering with the first key.
    int SetDefaultProfile(const QString&) override { return 0; }
    UserPrompt GetUserPrompt() override { return UserPrompt(); }

private:
    // Held by every method that touches m_profiles, so the store may be asked from several threads
    // at once.
    QMutex m_mutex;
    QMap<QString, DialupProfile> m_profiles;
};

// Counts queued state deliveries in the GUI thread.
class Receiver : public QObject {
    Q_OBJECT
public:
    // A plain int is enough: queued deliveries run in the receiver's own thread, which is also the
    // one that resets and reads the count in deliverBatches.
    int received = 0;
public slots:
    void onState(int state)
    {
        benchmark::DoNotOptimize(state);
        ++received;
    }
};

// A thread standing in for the SDK's: runs a batch of calls each time it is released.
class Producer {
public:
    explicit Producer(std::function<void(int)> call)
        : m_call(std::move(call))
        , m_thread([this]() { run(); })
    {
    }
    // The flag is set before the release, so the thread wakes from acquire() and finds it. Without
    // the release the thread would stay blocked and join() would not return. A batch already
    // running is finished first.
    ~Producer()
    {
        m_stop = true;
        m_go.release();
        m_thread.join();
    }
    // Meant for one batch at a time: the loop in run() reads m_count anew at each step, so a call
    // with another count during a batch would change the length of the running one. The count is
    // stored before the release, so the woken thread sees it.
    void produce(int count)
    {
        m_count = count;
        m_go.release();
    }

private:
    // Each permit of the semaphore stands for one pass, which is either a whole batch or the order
    // to stop.
    void run()
    {
        for (;;) {
            m_go.acquire();
            if (m_stop) {
                return;
            }
            for (int i = 0; i < m_count; ++i) {
                m_call(i);
            }
        }
    }

    std::function<void(int)> m_call;
    QSemaphore m_go;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_count { 0 };
    // Declared last because members are constructed in order of declaration: run() starts at once
    // and uses the callable, the semaphore and both atomics, which must exist by then.
    std::thread m_thread;
};

// Everything the benchmarks share. It lives in main() for the whole run, and the host container is
// given the addresses of notify and settings, so both must be unregistered before it is destroyed.
// The folder is deleted with it.
struct BenchHost {
    QTemporaryDir dir { QDir::tempPath() + QStringLiteral("/dialup-bench-XXXXXX") };
    QString libraryPath;
    QString configPath;
    CountingNotify notify;
    MemorySettings settings;
    DialupProfile profile;
};
// Set in main() before the benchmarks run; they use it without a null check.
BenchHost* g_host = nullptr;

DialupProfile typicalProfile()
{
    DialupProfile p;
    p.strProfileName = QStringLiteral("Office internet");
    p.strDialNumber = QStringLiteral("*99#");
    p.strIndex = QStringLiteral("1");
    p.strConnectionName = QStringLiteral("Office internet connection");
    p.strUserName = QStringLiteral("user@example.net");
    p.strPassword = QStringLiteral("s3cret-passw0rd");
    p.strAuthProtocol = QStringLiteral("CHAP");
    p.strStaticIP = QStringLiteral("false");
    p.strAPN = QStringLiteral("internet.example.net");
    p.strStaticDNS = QStringLiteral("TRUE");
    p.strStaticWINS = QStringLiteral("false");
    p.strIPAddress = QStringLiteral("10.0.0.2");
    p.strPrimaryDNS = QStringLiteral("192.0.2.53");
    p.strSecondaryDNS = QStringLiteral("198.51.100.53");
    p.strPrimaryWINS = QStringLiteral("");
    p.strSecondaryWINS = QStringLiteral("");
    p.strAuthPrompt = QStringLiteral("false");
    p.strRememberPassword = QStringLiteral("true");
    return p;
}

// ------------------------------------------------------------------ configuration file

// The shipped configuration with its IMSI table grown until the file has about kilobytes
// (at least the shipped one). Rewritten only when the size changes.
bool useConfigOfSize(int kilobytes)
{
    // The size last written. -1 equals none of the sizes asked for, so the first call writes the
    // file.
    static int current = -1;
    if (current == kilobytes)
        return true;
    QByteArray text(kTypicalConfig);
    // The position is taken before the text changes. Inserting ahead of the closing tag puts the
    // new items after the three shipped ones.
    const int at = text.indexOf("        </IMSIHomePage>");
    QByteArray items;
    // For i = 0 this gives the name 4600100000 and a line of 72 bytes. Starting at 100000 keeps
    // the names equally long and distinct: 10240 KB takes over 130,000 items, which is still
    // within six digits. With kilobytes = 0 the loop does not run and the shipped text is written
    // unchanged.
    for (int i = 0; text.size() + items.size() < kilobytes * 1024; ++i)
        items += QByteArray("            <item name=\"4600") + QByteArray::number(100000 + i)
            + "\" value=\"http://imsi.example.net/" + QByteArray::number(i) + "\"/>\n";
    text.insert(at, items);
    // QSaveFile replaces the target only on commit(), so a failed write leaves the previous file
    // in place. current then keeps its old value too and still describes what is on disk.
    QSaveFile file(g_host->configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return false;
    current = kilobytes;
    return true;
}

// The re-read the frame does on every lookup; with first, the first read of a process: the
// tables start empty (emptied outside the timing), so every item is allocated — a figure beside
// the re-read rows, with no goal of its own.
void ConfigRead_plugin(benchmark::State& state, int kilobytes, bool first)
{
    if (!useConfigOfSize(kilobytes)) {
        state.SkipWithError("cannot write the configuration file");
        return;
    }
    QString group = QStringLiteral("common");
    QString item = QStringLiteral("BandSetting");
    QString name = QStringLiteral("SIM-MODEM");
    DialupConfigParse* parser = DialupConfigParse::GetInstance();
    for (auto _ : state) {
        // Assigning empty tables also frees the items of the previous pass; the pause keeps that
        // cost out of the figure.
        if (first) {
            state.PauseTiming();
            parser->m_hashIMSIHomePage = QHash<QString, QString>();
            parser->m_hashAPNHomePage = QHash<QString, QString>();
            state.ResumeTiming();
        }
        QList<DialupUIConfig> result;
        // The lookup must yield exactly one entry for this name. SkipWithError does not leave the
        // loop by itself, hence the break, and the reporter drops the failed row, so the table
        // shows it as not run.
        if (0 != parser->GetSettingsFromXML(&group, &item, &name, &result) || 1 != result.size()) {
            state.SkipWithError("the configuration did not read");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}

void ConfigRead_baseline(benchmark::State& state, int kilobytes)
{
    // Asked for here as well, because a benchmark filter may select this row without its plug-in
    // counterpart. When the size is already on disk the call returns at once.
    if (!useConfigOfSize(kilobytes)) {
        state.SkipWithError("cannot write the configuration file");
        return;
    }
    for (auto _ : state) {
        QFile file(g_host->configPath);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QXmlStreamReader reader(&file);
        // Pulls every token through the reader and keeps none, which is the floor for any parse of
        // the file. atEnd() also turns true on a syntax error, so a malformed file ends the loop.
        while (!reader.atEnd()) {
            reader.readNext();
        }
        benchmark::DoNotOptimize(reader.hasError());
    }
}

// ------------------------------------------------------------------ statistics file

// The file on tmpfs and on the disk: the baseline pays the same new inode and data sync as
// the update, so the ratio shows what the update adds. Each side keeps its own folder.
struct StatsFolder {
    const char* name;
    QString root; // the SDK's user data directory; empty: not available here
};

// A path that statfs cannot examine counts as not being tmpfs. main() therefore tests isValid()
// first, or a folder that could not be created would pass for a disk.
bool isTmpfs(const QString& path)
{
    struct statfs fs;
    return ::statfs(QFile::encodeName(path).constData(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

// The one place that knows the path below root: main() creates its folder, the plug-in row writes
// the file and the baseline reads it, so all three have to agree.
QString statsFileIn(const QString& root)
{
    return root + QStringLiteral("/OnlineUpdate/UpdateInfo/kpi-dialup.dat");
}

// One update as the writer thread applies it: lock, read, update, write.
void StatsUpdate_plugin(benchmark::State& state, const QString* root)
{
    // root points to a static of main(). Empty means that this kind of file system was not found,
    // and the row is skipped.
    if (root->isEmpty()) {
        state.SkipWithError("no such file system here");
        return;
    }
    const QString path = statsFileIn(*root);
    const QVector<StatisticsWriter::Update> update { { QStringLiteral("DIALUP02"),
        QStringLiteral("DialCountS"), QStringLiteral("1") } };
    for (auto _ : state) {
        StatisticsWriter::apply(path, update);
    }
    // No result of apply() is looked at inside the loop, so a row whose updates wrote nothing at
    // all is caught here.
    if (!QFile::exists(path)) {
        state.SkipWithError("the statistics file was not written");
    }
}

// The controller's path: saveDialIsUsing posts the update, and the benchmark waits until the
// writer thread has it on disk. The difference to the row above is the hand-over between
// threads (wake-ups), which the caller does not wait for.
void StatsPosted_plugin(benchmark::State& state, const QString* root)
{
    if (root->isEmpty()) {
        state.SkipWithError("no such file system here");
        return;
    }
    // saveDialIsUsing takes no path, so the folder has to be set through the simulated SDK.
    SdkSim::setUserDataDirectory(*root);
    QString item = QStringLiteral("DIALUP02");
    QString tag = QStringLiteral("DialCountS");
    QString value = QStringLiteral("1");
    for (auto _ : state) {
        // One post and one flush per pass, so that each pass times a single update and not a
        // growing queue of them.
        DialupConfigParse::GetInstance()->saveDialIsUsing(item, tag, value);
        DialupConfigParse::flushStatistics();
    }
}

void StatsUpdate_baseline(benchmark::State& state, const QString* root)
{
    QFile current(statsFileIn(*root));
    // The empty root is tested first, so that the path built from it, which would start at the
    // file system's root, is not opened. The open fails if no plug-in row has created the file
    // yet, for instance when a filter selects only this row.
    if (root->isEmpty() || !current.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no statistics file to copy");
        return;
    }
    const QByteArray bytes = current.readAll();
    current.close();
    // A file of its own in the same root: same file system, but the plug-in's statistics stay
    // untouched. The bytes were read above, outside the timing, so the loop pays only for writing.
    const QString path = *root + QStringLiteral("/baseline.dat");
    for (auto _ : state) {
        QSaveFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Text);
        out.write(bytes);
        out.commit();
    }
}

// ------------------------------------------------------------------ profile record

void ProfileRecord_plugin(benchmark::State& state)
{
    DialupUILogic* logic = DialupUILogic::Instance();
    const QString name = g_host->profile.strProfileName;
    for (auto _ : state) {
        _UTPS_ST_DIALUPPROFILE record;
        // Cleared on every pass here and in the baseline, so the cost weighs on both sides alike.
        std::memset(&record, 0, sizeof record);
        if (0 != logic->GetProfileToConnect(name, &record)) {
            state.SkipWithError("the profile did not read");
            break;
        }
        benchmark::DoNotOptimize(record);
    }
}

// Copies at most N units and no terminator, so the area must be zeroed beforehand and longer text
// is cut at N. "*99#" copies 4 units and the zeros behind them end the string. UTPS_WCHAR has to
// be as wide as a UTF-16 unit, because the byte count is computed from it while the source is
// utf16().
template <size_t N> void copyUnits(UTPS_WCHAR (&area)[N], const QString& text)
{
    std::memcpy(
        area, text.utf16(), std::min<size_t>(N, static_cast<size_t>(text.size())) * sizeof(UTPS_WCHAR));
}

// The same path as the plug-in's: the store found through the host's container, the
// profile asked of it, the record filled.
void ProfileRecord_baseline(benchmark::State& state)
{
    const QString name = g_host->profile.strProfileName;
    for (auto _ : state) {
        QObject* object = Startup::GetPluginContainer()->QueryPlugin(
            QStringLiteral(CLSID_NETCONNECT_SETTING), PLUGIN_TYPE_NETCONNECT_SETTING);
        // The store inherits from QObject and from the interface, so the interface part sits at
        // another address than the QObject. qt_metacast returns the adjusted pointer for the
        // interface id as a void*, which is why static_cast is right here; it works only for a
        // class that lists the interface in Q_INTERFACES.
        auto* store = static_cast<INetConnectSetting*>(object->qt_metacast(INetConnectSetting_iid));
        DialupProfile p;
        if (0 != store->GetProfile(name, &p)) {
            state.SkipWithError("the profile did not read");
            break;
        }
        _UTPS_ST_DIALUPPROFILE record;
        std::memset(&record, 0, sizeof record);
        copyUnits(record.szProfileName, p.strProfileName);
        copyUnits(record.szDialNumber, p.strDialNumber);
        copyUnits(record.szConnectionName, p.strConnectionName);
        copyUnits(record.szUserName, p.strUserName);
        copyUnits(record.szPassword, p.strPassword);
        copyUnits(record.szAuthProtocol, p.strAuthProtocol);
        copyUnits(record.szAPN, p.strAPN);
        copyUnits(record.szIPAddress, p.strIPAddress);
        copyUnits(record.szPrimaryDNS, p.strPrimaryDNS);
        copyUnits(record.szSecondaryDNS, p.strSecondaryDNS);
        copyUnits(record.szPrimaryWINS, p.strPrimaryWINS);
        copyUnits(record.szSecondaryWINS, p.strSecondaryWINS);
        // The outcome of the profile's texts "false", "TRUE" and "false", put in directly so that
        // the baseline parses nothing. If typicalProfile() changes these texts, the constants must
        // follow.
        record.bStaticIP = 0;
        record.bStaticDNS = 1;
        record.bStaticWINS = 0;
        benchmark::DoNotOptimize(record);
    }
}

// ------------------------------------------------------------------ callback to GUI slot

constexpr int kBatch = 1000;

// Releases one batch on the producer and runs the GUI thread's loop until all arrived.
void deliverBatches(benchmark::State& state, Producer& producer, Receiver& receiver)
{
    for (auto _ : state) {
        // Reset before the batch is released, so that deliveries of an earlier pass do not count
        // towards this one.
        receiver.received = 0;
        const auto start = std::chrono::steady_clock::now();
        producer.produce(kBatch);
        // Sleeps until events arrive and ends only when kBatch deliveries are counted. Each call
        // of the producer must therefore cause exactly one onState: with fewer this would wait
        // forever, and with more the surplus would spill into the next pass.
        while (receiver.received < kBatch) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // Both callback rows are registered with UseManualTime, so this value is their figure. It
        // runs from the release of the producer to the last delivery, in seconds.
        state.SetIterationTime(elapsed.count());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Callback_plugin(benchmark::State& state)
{
    DialupUILogic* logic = DialupUILogic::Instance();
    Receiver receiver;
    // The connection type is chosen at each emission: a signal raised in the producer's thread is
    // queued to the receiver's thread, which is the hand-over being measured.
    QObject::connect(logic, &DialupUILogic::connectStatusChanged, &receiver, &Receiver::onState);
    logic->SetConnectType(CONNECT_TYPE_DIALUP);
    logic->SetConnectState(CONNECT_STATE_CONNECTED);
    {
        // Alternating states: every event is a change, so every event is also broadcast.
        Producer producer([](int i) {
            _UTPS_ST_CONNECTSTATUS record = _UTPS_ST_CONNECTSTATUS();
            // i = 0 gives CONNECTING and i = 999 gives CONNECT_SUCCESS. As kBatch is even, the
            // alternation carries on from one batch into the next; an odd batch would end and
            // begin with the same state.
            record.enState = (i & 1) ? CONNECT_STATE_CONNECT_SUCCESS : CONNECT_STATE_CONNECTING;
            record.enType = CONNECT_TYPE_DIALUP;
            // The record lives on the producer's stack and is gone once the call has returned.
            DialupUILogic::LogicCallBackMethod(EVENT_NETCONNECT_NETSTATUS, &record);
        });
        deliverBatches(state, producer, receiver);
    }
    // The block above has already joined the producer, so it raises no more events while the
    // receiver is detached. The logic object outlives the receiver, which is a local.
    QObject::disconnect(logic, nullptr, &receiver, nullptr);
}

void Callback_baseline(benchmark::State& state)
{
    // Declared before the producer, so it is destroyed after the producer's thread has been
    // joined; the lambda holds a reference to it.
    Receiver receiver;
    Producer producer([&receiver](int i) {
        // One queued call per item and nothing else. The slot is found by its name as a string, so
        // renaming onState would fail at run time and not at compile time.
        QMetaObject::invokeMethod(&receiver, "onState", Qt::QueuedConnection, Q_ARG(int, i));
    });
    deliverBatches(state, producer, receiver);
}

// ------------------------------------------------------------------ ratio table

struct Pair {
    const char* name;
    double goal; // 0: a figure to report, with no goal
    // Only scales the nanoseconds shown. The ratio is taken from whole iterations, as both sides
    // do the same number of operations.
    int perIteration; // operations timed in one iteration
    const char* baseline = nullptr; // another pair's baseline row; null: its own
};
// Each name is the part before "/plugin" and "/baseline" in the registered rows and must match it
// exactly; a pair whose rows are not found is printed as not run.
const Pair kPairs[] = { { "ConfigRead", 1.5, 1 }, { "ConfigRead100KB", 1.5, 1 }, { "ConfigRead10MB", 1.5, 1 },
    { "ConfigRead10MBFirst", 0, 1 }, { "StatsUpdate", 2.0, 1 }, { "StatsUpdateDisk", 2.0, 1 },
    { "StatsPosted", 0, 1 }, { "ProfileRecord", 3.0, 1 }, { "Callback", 2.5, kBatch }, { "LoadShow", 2.0, 1 },
    { "ProcessShow", 1.5, 1 } };

// scripts/bench gathers the rows of several runs from this file: name, value, goal.
void writeRow(const char* name, double value, double goal)
{
    // Opened by the first call and kept open until the process ends; append mode lets several runs
    // gather in one file. If the variable is unset or the file does not open, rows stays null and
    // the calls do nothing.
    static FILE* rows = [] {
        const QByteArray path = qgetenv("DIALUP_BENCH_ROWS");
        return path.isEmpty() ? nullptr : std::fopen(path.constData(), "a");
    }();
    if (rows) {
        // A ratio of 1.8 against a goal of 2 is written as 1.8000 and 2.00; a pair without a goal
        // gets a dash in the third field.
        if (goal > 0)
            std::fprintf(rows, "%s\t%.4f\t%.2f\n", name, value, goal);
        else
            std::fprintf(rows, "%s\t%.4f\t-\n", name, value);
        // Flushed row by row, so the rows already written survive if the process ends abnormally.
        std::fflush(rows);
    }
}

// Prints as the console reporter does and also keeps the real time and counters of each row under
// its name, from which printTable builds the ratios after all benchmarks have run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A failed run leaves no entry, and that is how printTable recognizes a row as not
            // run.
            if (run.error_occurred) {
                continue;
            }
            // The name as registered. The full run name would add parts such as the repetition
            // count, and the lookup of "ProfileRecord/plugin" would miss it.
            const std::string& key = run.run_name.function_name;
            // With repetitions the median stands for the benchmark; otherwise the one run.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    // Replaces what a single repetition may have stored; fromMedian then keeps
                    // later single runs from overwriting the median. Other aggregates, such as the
                    // mean, are ignored.
                    times[key] = toNanoseconds(run);
                    counters[key] = run.counters;
                    fromMedian[key] = true;
                }
            } else if (!fromMedian[key]) {
                times[key] = toNanoseconds(run);
                counters[key] = run.counters;
            }
        }
    }

    static double toNanoseconds(const Run& run)
    {
        // The adjusted time is per iteration and in the row's own unit. Dividing by the unit's
        // multiplier gives seconds: 12.5 µs / 1e6 * 1e9 = 12500 ns.
        return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }

    std::map<std::string, double> times;
    std::map<std::string, bool> fromMedian;
    std::map<std::string, benchmark::UserCounters> counters;

    // The counter of a benchmark, or -1 when it did not run.
    double counter(const std::string& benchmark, const std::string& name) const
    {
        const auto found = counters.find(benchmark);
        if (found == counters.end()) {
            return -1;
        }
        // A row that ran without this counter also gives -1. The marker cannot be mistaken for a
        // value, since sizes and widget counts are not negative.
        const auto value = found->second.find(name);
        return value == found->second.end() ? -1 : value->second.value;
    }
};

void printTable(const CollectingReporter& reporter)
{
    std::printf("\n%-14s %14s %14s %7s %6s  %s\n", "per operation", "plug-in (ns)", "baseline (ns)", "ratio",
        "goal", "holds");
    std::vector<Pair> pairs(std::begin(kPairs), std::end(kPairs));
    // The statistics pairs join the fixed ones with a goal of 2.0 and one operation per iteration,
    // and may name a baseline row that several of them share.
    for (int i = 0; i < kStatsPairCount; ++i)
        pairs.push_back({ kStatsPairs[i].name, 2.0, 1, kStatsPairs[i].baseline });
    for (const Pair& pair : pairs) {
        const auto subject = reporter.times.find(std::string(pair.name) + "/plugin");
        const auto baseline
            = reporter.times.find(std::string(pair.baseline ? pair.baseline : pair.name) + "/baseline");
        // A baseline of zero would make the ratio meaningless, so it is treated like a missing
        // row. Such a pair is printed but not passed to writeRow.
        if (subject == reporter.times.end() || baseline == reporter.times.end() || baseline->second <= 0) {
            std::printf("%-14s %14s %14s %7s %5.1fx  %s\n", pair.name, "-", "-", "-", pair.goal, "not run");
            continue;
        }
        // With Callback at 2,400,000 ns against 1,200,000 ns the ratio is 2.00; divided by kBatch
        // the table shows 2400 and 1200 ns, and the goal of 2.5 holds.
        const double ratio = subject->second / baseline->second;
        writeRow(pair.name, ratio, pair.goal);
        std::printf("%-14s %14.0f %14.0f %6.2fx %5.1fx  %s\n", pair.name, subject->second / pair.perIteration,
            baseline->second / pair.perIteration, ratio, pair.goal,
            pair.goal <= 0           ? "-"
                : ratio <= pair.goal ? "yes"
                                     : "NO");
    }

    // Resident size after the first paint, from the same child processes as LoadShow.
    const double subjectMb = reporter.counter("LoadShow/plugin", "rss_MB");
    const double baselineMb = reporter.counter("LoadShow/baseline", "rss_MB");
    std::printf("\n%-14s %14s %14s %10s  %s\n", "resident size", "plug-in (MB)", "baseline (MB)", "diff (MB)",
        "widgets");
    if (subjectMb < 0 || baselineMb < 0) {
        std::printf("%-14s %14s %14s %10s  %s\n", "VmRSS", "-", "-", "-", "not run");
    } else {
        // The difference is printed with its sign, so a plug-in smaller than the baseline shows a
        // minus. The widget count is the plug-in row's.
        std::printf("%-14s %14.1f %14.1f %+10.1f  %.0f\n", "VmRSS", subjectMb, baselineMb,
            subjectMb - baselineMb, reporter.counter("LoadShow/plugin", "widgets"));
    }
}

// The plug-in logs every step; the benchmark measures the work, not the terminal.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

int main(int argc, char** argv)
{
    // A child run has to branch off before benchmark::Initialize, which reads the arguments as its
    // own flags, and before the application object is made, of which a process can have only one.
    if (isLoadShowChild(argc, argv)) {
        return runLoadShowChild(argc, argv);
    }
    // Removes the flags it knows from argv; whatever is left over is reported and ends the program
    // with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    QCoreApplication app(argc, argv);
    // From here on Qt's own warnings are dropped as well, which is why the setup errors below go
    // to stderr directly.
    qInstallMessageHandler(dropMessage);

    BenchHost host;
    g_host = &host;
    if (!host.dir.isValid()) {
        std::fprintf(stderr, "bench: no temporary folder\n");
        return 1;
    }
    host.libraryPath = host.dir.path() + QStringLiteral("/lib");
    host.configPath = host.libraryPath + QStringLiteral("/plugins/DialupUIPlugin/DialupUIConfig.xml");
    // Opening a file does not create its folders, so the path has to exist before the
    // configuration is written.
    QDir().mkpath(host.libraryPath + QStringLiteral("/plugins/DialupUIPlugin"));
    {
        // The inner block closes the file, and so flushes it, before anything reads it.
        QFile config(host.configPath);
        if (!config.open(QIODevice::WriteOnly) || config.write(kTypicalConfig) < 0) {
            std::fprintf(stderr, "bench: cannot write the configuration file\n");
            return 1;
        }
    }
    // The parser is given no path by the benchmarks, so this folder must lead it to the same file
    // that useConfigOfSize rewrites and the baseline opens.
    HostApi::setPluginLibraryPath(host.libraryPath);
    SdkSim::setUserDataDirectory(host.dir.path() + QStringLiteral("/data/userdata/"));
    QDir().mkpath(host.dir.path() + QStringLiteral("/data/OnlineUpdate"));
    host.profile = typicalProfile();
    // Stored under the name that both profile rows look up through g_host.
    host.settings.SaveProfile(host.profile);
    HostApi::registerPlugin(QStringLiteral(CLSID_NOTIFY_SERVICE), &host.notify, PLUGIN_TYPE_NOTIFY_SERVICE);
    HostApi::registerPlugin(
        QStringLiteral(CLSID_NETCONNECT_SETTING), &host.settings, PLUGIN_TYPE_NETCONNECT_SETTING);

    // The baseline copies the file the plug-in keeps, so the plug-in's update runs first.
    // The shipped file (about 1.6 KB), then grown tables.
    const std::pair<const char*, int> configs[]
        = { { "ConfigRead", 0 }, { "ConfigRead100KB", 100 }, { "ConfigRead10MB", 10240 } };
    // Rows run in the order of registration. Those of one size stand together, and the two First
    // rows below reuse 10240, so a full run writes each size only once.
    for (const auto& config : configs) {
        const std::string name = config.first;
        benchmark::RegisterBenchmark((name + "/plugin").c_str(), ConfigRead_plugin, config.second, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/baseline").c_str(), ConfigRead_baseline, config.second)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("ConfigRead10MBFirst/plugin", ConfigRead_plugin, 10240, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ConfigRead10MBFirst/baseline", ConfigRead_baseline, 10240)
        ->Unit(benchmark::kMicrosecond);
    // tmpfs where the machine has one; the disk beside the benchmark program.
    static QTemporaryDir tmpfsDir(QStringLiteral("/dev/shm/dialup-bench-XXXXXX"));
    // Static, like the roots below, because the benchmarks are registered with pointers to the
    // roots and run later. A folder beside the program that turns out to be tmpfs leaves diskRoot
    // empty, and the disk rows are skipped.
    static QTemporaryDir diskDir(
        QCoreApplication::applicationDirPath() + QStringLiteral("/dialup-bench-XXXXXX"));
    static const QString tmpfsRoot
        = tmpfsDir.isValid() && isTmpfs(tmpfsDir.path()) ? tmpfsDir.path() : QString();
    static const QString diskRoot
        = diskDir.isValid() && !isTmpfs(diskDir.path()) ? diskDir.path() : QString();
    // The folders must exist before the first update; an empty root would point outside the
    // temporary folders and is passed over.
    for (const QString* root : { &tmpfsRoot, &diskRoot }) {
        if (!root->isEmpty())
            QDir().mkpath(QFileInfo(statsFileIn(*root)).path());
    }
    benchmark::RegisterBenchmark("StatsUpdate/plugin", StatsUpdate_plugin, &tmpfsRoot)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StatsUpdate/baseline", StatsUpdate_baseline, &tmpfsRoot)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StatsPosted/plugin", StatsPosted_plugin, &tmpfsRoot)
        ->Unit(benchmark::kMicrosecond);
    // The same function and folder as for StatsUpdate, registered under this name because
    // printTable looks for the pair's own baseline row unless another one is named.
    benchmark::RegisterBenchmark("StatsPosted/baseline", StatsUpdate_baseline, &tmpfsRoot)
        ->Unit(benchmark::kMicrosecond);
    registerStatsBenchmarks(tmpfsRoot);
    benchmark::RegisterBenchmark("StatsUpdateDisk/plugin", StatsUpdate_plugin, &diskRoot)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StatsUpdateDisk/baseline", StatsUpdate_baseline, &diskRoot)
        ->Unit(benchmark::kMicrosecond);
    // Nanoseconds each: the median of five keeps the figure steady.
    benchmark::RegisterBenchmark("ProfileRecord/plugin", ProfileRecord_plugin)->Repetitions(5);
    benchmark::RegisterBenchmark("ProfileRecord/baseline", ProfileRecord_baseline)->Repetitions(5);
    benchmark::RegisterBenchmark("Callback/plugin", Callback_plugin)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Callback/baseline", Callback_baseline)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    registerLoadShowBenchmarks();

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter);
    benchmark::Shutdown();

    // host is a local of main(), so its two plug-ins leave the container before it is destroyed.
    // The logic object is ended here as well, while the application object still exists.
    HostApi::unregisterPlugin(QStringLiteral(CLSID_NETCONNECT_SETTING));
    HostApi::unregisterPlugin(QStringLiteral(CLSID_NOTIFY_SERVICE));
    DialupUILogic::Destroy();
    return 0;
}

#include "DialupBench.moc"
