/*
 * Times how long the plug-in's panel takes to load and paint against a window with as many plain
 * labels, each in a fresh process. The benchmark starts its own program again with a flag, and
 * main passes such a start on to the child code, which does the work once and prints one result
 * line. The parent parses that line, gathers all rounds on first demand in one shared static, and
 * the benchmarks only replay the collected times. A separate bare program serves as the baseline
 * for the whole process start, so its output must keep the same format.
 */
#include "LoadShowBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "HostApi.h"
#include "HostConstants.h"
#include "NotifyService.h"
#include "PluginInterfaces.h"
#include "SdkSim.h"
#include "SiblingInterfaces.h"

namespace {

// The value follows the equals sign directly, as in --load-show-child=bare. The readers cut the
// prefix off by sizeof minus 1, which leaves out the closing zero; this works because these are
// arrays and not pointers.
const char kChildFlag[] = "--load-show-child=";
const char kWidgetsFlag[] = "--load-show-widgets=";
// Marks the one line the parent looks for. The bare program prints the same word as a literal of
// its own, so the two must change together.
const char kResultTag[] = "load-show-result";
// Host window and plug-in area: the same in both cases.
const QRect kArea(0, 0, 360, 240);

// The host's main window as the plug-in asks for it (dialog parent).
class MainFrame : public QObject, public IMainFrameUIService {
    Q_OBJECT
    Q_INTERFACES(IMainFrameUIService)
public:
    explicit MainFrame(QWidget* window)
        : m_window(window)
    {
    }
    QWidget* GetMainWindow() override { return m_window; }

private:
    // Not owned: pluginChild() declares the window before the frame, so the window lives longer.
    QWidget* m_window;
};

// One stored profile, so the panel fills its list as after a normal installation.
class OneProfileStore : public QObject, public INetConnectSetting {
    Q_OBJECT
    Q_INTERFACES(INetConnectSetting)
public:
    OneProfileStore()
    {
        m_profile.strProfileName = QStringLiteral("Internet");
        m_profile.strDialNumber = QStringLiteral("*99#");
        m_profile.strIndex = QStringLiteral("1");
        m_profile.strConnectionName = QStringLiteral("Internet");
        m_profile.strAuthProtocol = QStringLiteral("CHAP");
        m_profile.strAPN = QStringLiteral("internet");
        m_profile.strStaticIP = QStringLiteral("false");
        m_profile.strStaticDNS = QStringLiteral("false");
        m_profile.strStaticWINS = QStringLiteral("false");
        m_profile.strAuthPrompt = QStringLiteral("false");
        m_profile.strRememberPassword = QStringLiteral("false");
    }
    int GetProfileList(QList<QString>* names) override
    {
        *names = { m_profile.strProfileName };
        return 0;
    }
    int GetProfile(const QString& name, DialupProfile* profile) override
    {
        if (name != m_profile.strProfileName) {
            return 1;
        }
        *profile = m_profile;
        return 0;
    }
    // There is only one place, so a profile saved under another name takes it over and the old
    // name is no longer found.
    int SaveProfile(DialupProfile profile) override
    {
        m_profile = profile;
        return 0;
    }
    int GetDefaultProfile(QString* name) override
    {
        *name = m_profile.strProfileName;
        return 0;
    }
    int SetDefaultProfile(const QString&) override { return 0; }
    UserPrompt GetUserPrompt() override { return UserPrompt(); }

private:
    DialupProfile m_profile;
};

// The line reads like "VmRSS:   51200 kB": what follows the first six characters is trimmed and
// split at the blanks, which leaves 51200. Returns -1 when the file or the line is missing, and
// the parent then rejects the result.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return -1;
    }
    // Reads until an empty array comes back, because files under /proc report a size of 0. A blank
    // line in the middle would still hold its line break and not end the loop.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Shows the window and paints it once: the expose pass, then a full render of the tree.
bool firstPaint(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents();
    // Renders the whole tree into a pixmap, so that the painting is done even if the platform sent
    // no expose event.
    const QPixmap shot = window.grab();
    return !shot.isNull();
}

// painted: the steady clock at the first paint, which the parent compares with its launch
// time (one clock for all processes of the machine).
void printResult(long long nanoseconds, int widgets)
{
    // Taken before the memory is looked up, so that reading /proc does not count towards the
    // start.
    const long long painted = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                  .count();
    std::printf("%s ns=%lld painted=%lld widgets=%d rss_kb=%ld\n", kResultTag, nanoseconds, painted, widgets,
        residentKilobytes());
    // Standard output is a pipe here and fully buffered; the flush hands the line over before the
    // teardown begins.
    std::fflush(stdout);
}

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) { }

using Clock = std::chrono::steady_clock;

long long nanosecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// Plays the host for one load of the plug-in. Each failure writes its reason to standard error and
// returns 1, and the parent puts that text into its own error.
int pluginChild()
{
    // A new folder for each child, so that no run finds settings or statistics of an earlier one
    // and all start from the same state.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/dialup-bench-child-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "bench child: no temporary folder\n");
        return 1;
    }
    HostApi::setSettingsFile(home.filePath(QStringLiteral("settings.ini")));
    HostApi::setPluginLibraryPath(QStringLiteral(DIALUP_BENCH_STAGE_DIR));
    SdkSim::setUserDataDirectory(home.filePath(QStringLiteral("data/userdata")) + QLatin1Char('/'));
    QDir().mkpath(home.filePath(QStringLiteral("data/userdata")));
    QDir().mkpath(home.filePath(QStringLiteral("data/OnlineUpdate")));

    // The host's part, ready before it loads any plug-in.
    QWidget window;
    window.resize(kArea.size());
    HostNotifyService notify;
    OneProfileStore profiles;
    MainFrame frame(&window);
    HostApi::registerPlugin(QStringLiteral(CLSID_NOTIFY_SERVICE), &notify, PLUGIN_TYPE_NOTIFY_SERVICE);
    HostApi::registerPlugin(
        QStringLiteral(CLSID_NETCONNECT_SETTING), &profiles, PLUGIN_TYPE_NETCONNECT_SETTING);
    HostApi::registerPlugin(QStringLiteral(CLSID_MAINFRAME), &frame, PLUGIN_TYPE_MAINFRAME);
    HostApi::setMainWindow(&window);

    // The window and the services exist by now, so the time covers the load, Init, ShowWindow and
    // the first paint, but not the host's preparation.
    const auto start = Clock::now();
    QPluginLoader loader(QStringLiteral(DIALUP_BENCH_PLUGIN_FILE));
    IUIPlugin* plugin = qobject_cast<IUIPlugin*>(loader.instance());
    if (nullptr == plugin) {
        std::fprintf(stderr, "bench child: cannot load the plug-in: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    if (!plugin->Init()) {
        std::fprintf(stderr, "bench child: Init failed\n");
        return 1;
    }
    QRect area = kArea;
    // Here 0 means failure, unlike the settings calls, where 0 is success.
    if (0 == plugin->ShowWindow(&window, area)) {
        std::fprintf(stderr, "bench child: ShowWindow failed\n");
        return 1;
    }
    if (!firstPaint(window)) {
        std::fprintf(stderr, "bench child: nothing painted\n");
        return 1;
    }
    // Read before the widgets are counted and the line is printed, so neither is in the figure.
    const long long elapsed = nanosecondsSince(start);
    // Counts all descendants but not the window itself. The parent gives this number to the
    // baselines as their number of labels.
    printResult(elapsed, window.findChildren<QWidget*>().size());

    // The host's teardown order; not timed.
    plugin->UnSDKRegisterEvent();
    plugin->OnDestroy();
    // The registry holds addresses of the local objects above, so it is emptied before they go.
    HostApi::clearPlugins();
    return 0;
}

int bareChild(int widgets)
{
    QWidget window;
    window.resize(kArea.size());

    const auto start = Clock::now();
    // The layout belongs to the window, and adding a label makes it a child of the window. With 40
    // labels findChildren therefore counts 40, as the layout is no widget, and this equals the
    // number asked for.
    auto* layout = new QVBoxLayout(&window);
    for (int i = 0; i < widgets; ++i) {
        layout->addWidget(new QLabel(QStringLiteral("Widget %1").arg(i)));
    }
    if (!firstPaint(window)) {
        std::fprintf(stderr, "bench child: nothing painted\n");
        return 1;
    }
    const long long elapsed = nanosecondsSince(start);
    printResult(elapsed, window.findChildren<QWidget*>().size());
    return 0;
}

// The figures mean something only when ok is true; otherwise error tells why.
struct ChildResult {
    bool ok = false;
    QString error;
    double seconds = 0;
    double processSeconds = 0; // launch to first paint
    int widgets = 0;
    double rssMegabytes = 0;
};

ChildResult runProgram(const QString& program, const QStringList& arguments, const QString& mode);

// A negative count leaves the flag out, as the plug-in child brings its own widgets.
ChildResult runChild(const QString& mode, int widgets)
{
    QStringList arguments { QString::fromLatin1(kChildFlag) + mode };
    if (widgets >= 0) {
        arguments << QString::fromLatin1(kWidgetsFlag) + QString::number(widgets);
    }
    return runProgram(QCoreApplication::applicationFilePath(), arguments, mode);
}

ChildResult runProgram(const QString& program, const QStringList& arguments, const QString& mode)
{
    ChildResult result;
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Read before the start, so that creating the process is part of processSeconds.
    const auto launched = std::chrono::steady_clock::now();
    child.start(program, arguments);
    // Also false when the program could not be started at all. A child that hangs is killed after
    // 30 seconds and waited for, so that it does not disturb the next runs.
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        result.error = QStringLiteral("the %1 child did not finish").arg(mode);
        return result;
    }
    // Checked before the output is read: a child that printed its line and then failed in the
    // teardown does not count.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        result.error = QStringLiteral("the %1 child failed: %2")
                           .arg(mode, QString::fromLocal8Bit(child.readAllStandardError()).trimmed());
        return result;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(kResultTag)) {
            continue;
        }
        // The values start at -1, so a missing field is noticed below.
        long long ns = -1;
        long long painted = -1;
        long rss = -1;
        for (const QByteArray& field : line.split(' ')) {
            if (field.startsWith("ns=")) {
                ns = field.mid(3).toLongLong();
            } else if (field.startsWith("painted=")) {
                painted = field.mid(8).toLongLong();
            } else if (field.startsWith("widgets=")) {
                result.widgets = field.mid(8).toInt();
            } else if (field.startsWith("rss_kb=")) {
                rss = field.mid(7).toLong();
            }
        }
        const long long launchedNs
            = std::chrono::duration_cast<std::chrono::nanoseconds>(launched.time_since_epoch()).count();
        // A first paint before the launch is impossible, which also covers a missing field. The
        // bare program prints 0 for ns and rss_kb, and these pass. Leaving the loop ends in the
        // error for a missing result.
        if (ns < 0 || rss < 0 || painted < launchedNs) {
            break;
        }
        // For example ns=85000000 becomes 0.085 s, and rss_kb=51200 becomes 50 MB.
        result.seconds = ns / 1e9;
        result.processSeconds = (painted - launchedNs) / 1e9;
        result.rssMegabytes = rss / 1024.0;
        result.ok = true;
        return result;
    }
    result.error = QStringLiteral("the %1 child printed no result").arg(mode);
    return result;
}

// Both the number of rounds and the fixed iteration count of the benchmarks, so that each
// collected result is replayed once.
constexpr int kPairs = 20;

// Plug-in and baseline children run in turn, so that a slow spell of the machine falls on
// both; the benchmarks then report the times collected.
struct Collected {
    QString error;
    QList<ChildResult> plugin;
    QList<ChildResult> bare;
    QList<ChildResult> bareProcess; // a program of its own, linking Qt Widgets only
};

const Collected& collected()
{
    static Collected runs;
    static bool done = false;
    if (done)
        return runs;
    // Set before the work, so that a failure is remembered too: the other benchmarks report the
    // same error at once instead of starting the children again.
    done = true;
    // An extra run whose times are thrown away. It supplies the widget count for the baselines and
    // has the plug-in's files read once before the rounds begin.
    const ChildResult probe = runChild(QStringLiteral("plugin"), -1);
    if (!probe.ok) {
        runs.error = probe.error;
        return runs;
    }
    for (int i = 0; i < kPairs; ++i) {
        const ChildResult plugin = runChild(QStringLiteral("plugin"), -1);
        const ChildResult bare = runChild(QStringLiteral("bare"), probe.widgets);
        const ChildResult bareProcess = runProgram(QStringLiteral(DIALUP_BENCH_BARE_FILE),
            { QString::number(probe.widgets) }, QStringLiteral("bare program"));
        for (const ChildResult* result : { &plugin, &bare, &bareProcess }) {
            if (!result->ok) {
                runs.error = result->error;
                return runs;
            }
        }
        // A ratio between windows of different size would say nothing, so one round that differs
        // ends the collection.
        if (bare.widgets != plugin.widgets) {
            runs.error = QStringLiteral("the baseline window has another number of widgets");
            return runs;
        }
        // Added only when all three children of the round have succeeded, which keeps the lists
        // equally long.
        runs.plugin << plugin;
        runs.bare << bare;
        runs.bareProcess << bareProcess;
    }
    return runs;
}

// wholeProcess: launch to first paint; otherwise the host's part (load and show).
void report(benchmark::State& state, bool plugin, bool wholeProcess)
{
    // The first benchmark to get here waits for all the children, but outside its loop, so this
    // does not enter its time.
    const Collected& runs = collected();
    if (!runs.error.isEmpty()) {
        state.SkipWithError(qPrintable(runs.error));
        return;
    }
    // The plug-in's runs serve both comparisons, as each holds both times. The baselines come from
    // different programs: this one started as a child, or the bare one for the whole process.
    const QList<ChildResult>& results = plugin ? runs.plugin : wholeProcess ? runs.bareProcess : runs.bare;
    double rssSum = 0;
    int i = 0;
    for (auto _ : state) {
        // The remainder starts over if the library asks for more iterations than there are
        // results.
        const ChildResult& result = results.at(i++ % results.size());
        state.SetIterationTime(wholeProcess ? result.processSeconds : result.seconds);
        rssSum += result.rssMegabytes;
    }
    state.counters["widgets"] = results.first().widgets;
    // The mean over the iterations. For ProcessShow/baseline it is 0, since the bare program does
    // not report its size.
    state.counters["rss_MB"] = rssSum / static_cast<double>(state.iterations());
}

void LoadShow_plugin(benchmark::State& state)
{
    report(state, true, false);
}

void LoadShow_baseline(benchmark::State& state)
{
    report(state, false, false);
}

void ProcessShow_plugin(benchmark::State& state)
{
    report(state, true, true);
}

void ProcessShow_baseline(benchmark::State& state)
{
    report(state, false, true);
}

} // namespace

bool isLoadShowChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (0 == std::strncmp(argv[i], kChildFlag, sizeof kChildFlag - 1)) {
            return true;
        }
    }
    return false;
}

int runLoadShowChild(int argc, char** argv)
{
    QByteArray mode;
    int widgets = -1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith(kChildFlag)) {
            mode = arg.mid(sizeof kChildFlag - 1);
        } else if (arg.startsWith(kWidgetsFlag)) {
            widgets = arg.mid(sizeof kWidgetsFlag - 1).toInt();
        }
    }
    // Created here and not in main, because the child shows widgets and needs the full
    // QApplication. The flags are read before it, as its constructor may take arguments out of the
    // list.
    QApplication app(argc, argv);
    // The plug-in logs every step; the child measures the work, not the pipe.
    qInstallMessageHandler(dropMessage);
    if (mode == "plugin") {
        return pluginChild();
    }
    // The bare child needs a count; without the flag widgets is still -1 and the start is refused
    // with code 2.
    if (mode == "bare" && widgets >= 0) {
        return bareChild(widgets);
    }
    std::fprintf(stderr, "bench child: unknown mode\n");
    return 2;
}

void registerLoadShowBenchmarks()
{
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        { "LoadShow/plugin", LoadShow_plugin },
        { "LoadShow/baseline", LoadShow_baseline },
        { "ProcessShow/plugin", ProcessShow_plugin },
        { "ProcessShow/baseline", ProcessShow_baseline },
    };
    for (const auto& entry : benchmarks) {
        // The times come from the children, hence the manual time, and the iteration count is
        // fixed so that the library does not choose its own. The names must match the table in
        // bench/DialupBench.cpp.
        benchmark::RegisterBenchmark(entry.first, entry.second)
            ->UseManualTime()
            ->Iterations(kPairs)
            ->Unit(benchmark::kMillisecond);
    }
}

#include "LoadShowBench.moc"
