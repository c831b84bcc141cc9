// GUI-thread query latency through the NetworkManager backend while both daemons hang, beside
// the same queries on the simulated modem in the same run. The backend is chosen once per
// process, so this is a program of its own: it starts a private bus with our fake
// NetworkManager and ModemManager (python3-dbusmock), freezes both, and times the queries.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "SdkBackend.h"
#include "SdkBackendOps.h"
#include "UtpsSdk.h"

namespace {

// Measures how long the queries take while nothing behind the backend can answer. setUp brings up
// a private bus and two mock daemons, points this process at that bus, selects the backend, and
// waits until it reports a modem before freezing both daemons. That order matters, because the
// backend needs live daemons to become ready. Both benchmarks then run the same queryRound over a
// table of functions, CollectingReporter keeps one time for each, and main turns those into a
// per-query figure that counts only if the freeze calls are still pending.
const QString kNm = QStringLiteral("org.freedesktop.NetworkManager");
const QString kMm = QStringLiteral("org.freedesktop.ModemManager1");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kControl = QStringLiteral("bench-control");
// The whole benchmark run has to fit in this minute, or main reports the daemons as thawed. The
// type is uint so that the argument goes out with D-Bus signature "u", as the Freeze added below
// declares.
constexpr uint kFreezeMs = 60 * 1000;

struct Daemons {
    QProcess bus;
    QProcess nm;
    QProcess mm;
    QString address;
    // A pending call has no default constructor, so both start as finished errors; until setUp
    // replaces them they count as not frozen.
    QDBusPendingCall nmFreeze = QDBusPendingCall::fromError(QDBusError());
    QDBusPendingCall mmFreeze = QDBusPendingCall::fromError(QDBusError());

    ~Daemons()
    {
        // The mocks go before the bus they are connected to. Each wait is bounded, so teardown
        // takes about six seconds at worst.
        for (QProcess* p : { &nm, &mm, &bus }) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
};

bool waitForName(const QString& name, int ms)
{
    // Looks up the connection already registered under this name, so setUp must have called
    // connectToBus first.
    QDBusConnection control(kControl);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (control.interface()->isServiceRegistered(name))
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool startMock(QProcess& process, const QString& address, const QString& templ, const QString& name)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Changes the child's environment only; setUp sets the same variable for this process later.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), templ });
    // A started interpreter is not yet a usable service, so this also waits for the mock to claim
    // its bus name.
    return process.waitForStarted() && waitForName(name, 10000);
}

QDBusMessage call(
    const QString& service, const QString& path, const QString& method, const QList<QVariant>& args)
{
    QDBusMessage msg = QDBusMessage::createMethodCall(service, path, kMock, method);
    msg.setArguments(args);
    return QDBusConnection(kControl).call(msg, QDBus::Block, 10000);
}

// Why the daemons could not be set up, or empty.
QString setUp(Daemons& d)
{
    // With --nofork the daemon stays the direct child, so killing the QProcess ends it; the
    // printed address arrives on its stdout.
    d.bus.start(QStringLiteral("/usr/bin/dbus-daemon"),
        { QStringLiteral("--config-file=" DIALUP_BENCH_FIXTURE_DIR "/mm/private-bus.conf"),
            QStringLiteral("--print-address"), QStringLiteral("--nofork") });
    if (!d.bus.waitForStarted())
        return QStringLiteral("dbus-daemon does not start");
    QElapsedTimer timer;
    timer.start();
    // Waits for a complete line, so a half-written address is never taken; after five seconds
    // without one, the empty address below reports the failure.
    while (!d.bus.canReadLine() && timer.elapsed() < 5000)
        d.bus.waitForReadyRead(100);
    d.address = QString::fromUtf8(d.bus.readLine()).trimmed();
    if (d.address.isEmpty())
        return QStringLiteral("dbus-daemon gave no address");
    QDBusConnection::connectToBus(d.address, kControl);
    if (!startMock(
            d.mm, d.address, QStringLiteral(DIALUP_BENCH_FIXTURE_DIR "/mm/modemmanager_template.py"), kMm)
        || !startMock(
            d.nm, d.address, QStringLiteral(DIALUP_BENCH_FIXTURE_DIR "/nm/networkmanager_template.py"), kNm))
        return QStringLiteral("python3-dbusmock does not start");
    call(kMm, QStringLiteral("/org/freedesktop/ModemManager1"), QStringLiteral("AddModem"),
        { QStringLiteral("0"), QStringLiteral("IMEI-A"), QVariantMap() });
    // The path names the modem "0" added just above, which ties the NetworkManager device to it.
    call(kNm, QStringLiteral("/org/freedesktop"), QStringLiteral("AddModemDevice"),
        { QStringLiteral("0"), QStringLiteral("/org/freedesktop/ModemManager1/Modem/0"), QVariantMap() });
    // Must come before the backend is selected, so that its system bus connection leads to the
    // private bus and not the machine's own.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", d.address.toUtf8());
    if (!SdkBackend::select(QStringLiteral("networkmanager")))
        return QStringLiteral("the backend was already chosen");
    timer.restart();
    while (UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS) != 0 && timer.elapsed() < 10000)
        QThread::msleep(20);
    // Asked again because the loop also ends on timeout; 0 means ready.
    if (UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS) != 0)
        return QStringLiteral("the backend never saw the modem ready");

    // ModemManager's template has no freeze of its own; dbusmock adds one.
    call(kMm, QStringLiteral("/org/freedesktop/ModemManager1"), QStringLiteral("AddMethod"),
        { kMock, QStringLiteral("Freeze"), QStringLiteral("u"), QString(),
            QStringLiteral("time.sleep(args[0] / 1000.0)") });
    QDBusMessage nmFreeze = QDBusMessage::createMethodCall(
        kNm, QStringLiteral("/org/freedesktop"), kMock, QStringLiteral("Freeze"));
    nmFreeze << kFreezeMs;
    QDBusMessage mmFreeze = QDBusMessage::createMethodCall(
        kMm, QStringLiteral("/org/freedesktop/ModemManager1"), kMock, QStringLiteral("Freeze"));
    mmFreeze << kFreezeMs;
    // Sent asynchronously, since a blocking call would hold this thread for the whole freeze. The
    // 70 s timeout outlasts the 60 s sleep, so the call cannot finish by timing out while the
    // daemon is still asleep.
    d.nmFreeze = QDBusConnection(kControl).asyncCall(nmFreeze, int(kFreezeMs) + 10000);
    d.mmFreeze = QDBusConnection(kControl).asyncCall(mmFreeze, int(kFreezeMs) + 10000);
    // Once a plain call to each goes unanswered, both are frozen.
    for (const QString& service : { kNm, kMm }) {
        QDBusMessage ping = QDBusMessage::createMethodCall(service, QStringLiteral("/"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        if (QDBusConnection(kControl).call(ping, QDBus::Block, 300).type() != QDBusMessage::ErrorMessage)
            return QStringLiteral("a daemon still answers");
    }
    return QString();
}

// One round of what the plug-in asks on its GUI thread.
int queryRound(const SdkBackendOps& ops)
{
    // Starts at 0 so the sum is defined even if a query leaves it unwritten. Returning the sum
    // gives DoNotOptimize a result that depends on the calls.
    int value = 0;
    int sum = ops.isReady(CONNECT_TYPE_NDIS);
    sum += ops.getSimStatus(&value) + value;
    sum += ops.getSrvStatus(&value) + value;
    sum += ops.dsGetDialMode(&value) + value;
    _UTPS_ST_STATISTICSREPORT report;
    sum += ops.getStatisticsReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0);
    return sum;
}
// Must match the number of calls in queryRound, because the per-query figures are divided by it.
constexpr int kQueriesPerRound = 5;

// Null until main sets it, which has to happen before the benchmarks run.
const SdkBackendOps* g_backend = nullptr;

void NmQuery_backend(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(queryRound(*g_backend));
    state.SetItemsProcessed(state.iterations() * kQueriesPerRound);
}

void NmQuery_simulator(benchmark::State& state)
{
    // Calls the simulator's table directly, without passing through the exported functions.
    for (auto _ : state)
        benchmark::DoNotOptimize(queryRound(simBackendOps()));
    state.SetItemsProcessed(state.iterations() * kQueriesPerRound);
}

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Skips failed runs and every aggregate but the median, so a mean or deviation cannot
            // overwrite a time.
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            // The reported time is in the run's own unit: 2 us becomes 2 / 1e6 * 1e9 = 2000 ns.
            const double ns
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            // The first plain run is kept until a median replaces it: repetitions of 5, 7 and 6 ns
            // store 5, then 6.
            if (run.run_type == Run::RT_Aggregate || !times.count(run.run_name.function_name))
                times[run.run_name.function_name] = ns;
        }
    }
    std::map<std::string, double> times;
};

// Forwards the exported C functions, so the benchmark goes through the same door as the plug-in.
const SdkBackendOps& exportedOps()
{
    static SdkBackendOps ops = [] {
        // Members not assigned here stay null; queryRound uses just these five.
        SdkBackendOps o = {};
        o.isReady = &UTPS_NetConnectSrv_IsReady;
        o.getSimStatus = &UTPS_DevSrv_GetSimStatus;
        o.getSrvStatus = &UTPS_NetSrv_GetSrvStatus;
        o.dsGetDialMode = &UTPS_NetConnectSrv_DSGetDialMode;
        o.getStatisticsReport = &UTPS_Statistics_GetReport;
        return o;
    }();
    return ops;
}

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropMessage);
    // Declared after the application object, so the processes are ended while it still exists,
    // also on the early return.
    Daemons daemons;
    const QString problem = setUp(daemons);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "nmbench: %s\n", qPrintable(problem));
        return 1;
    }
    g_backend = &exportedOps();
    benchmark::RegisterBenchmark("NmQuery/backend", NmQuery_backend);
    benchmark::RegisterBenchmark("NmQuery/simulator", NmQuery_simulator);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Read after the last benchmark: a freeze call still pending now means that daemon slept
    // through the whole run.
    const bool frozen = !daemons.nmFreeze.isFinished() && !daemons.mmFreeze.isFinished();
    const auto subject = reporter.times.find("NmQuery/backend");
    const auto baseline = reporter.times.find("NmQuery/simulator");
    std::printf("\n%-14s %14s %14s %7s %10s  %s\n", "per query", "nm, hung (ns)", "simulator (ns)", "ratio",
        "goal", "holds");
    // A benchmark filter can leave either one out; the last test also keeps the ratio from
    // dividing by zero.
    if (subject == reporter.times.end() || baseline == reporter.times.end() || baseline->second <= 0) {
        std::printf("%-14s not run\n", "NmQuery");
        return 0;
    }
    // Times are per round, so 10000 ns becomes 2000 ns per query. The ratio below needs no such
    // division, as both sides have the same number of queries.
    const double perQuery = subject->second / kQueriesPerRound;
    std::printf("%-14s %14.0f %14.0f %6.2fx %10s  %s\n", "NmQuery", perQuery,
        baseline->second / kQueriesPerRound, subject->second / baseline->second, "< 1 ms",
        perQuery < 1e6 && frozen ? "yes" : "NO");
    std::printf("both daemons stayed frozen throughout: %s\n", frozen ? "yes" : "NO");
    // scripts/bench gathers the rows of several runs: name, value, goal.
    if (const char* path = std::getenv("DIALUP_BENCH_ROWS")) {
        if (FILE* rows = std::fopen(path, "a")) {
            std::fprintf(rows, "NmQuery ns/query, daemons hung\t%.4f\t%.2f\n", perQuery, 1e6);
            // Written as 0 for frozen and 1 for thawed, so that lower is better, as in the latency
            // row.
            std::fprintf(rows, "NmQuery daemons thawed during the run\t%d\t0.00\n", frozen ? 0 : 1);
            std::fclose(rows);
        }
    }
    // A missed goal shows only in the table and rows; the exit code reports setup failures alone.
    return 0;
}
