// The five queries the plug-in asks on its GUI thread (IsReady, DSGetDialMode, GetPinStatus,
// GetStatisticsReport, GetUserDataDirectory) through each daemon backend with its daemon
// frozen (SIGSTOP), before the backend's first look at it has been answered and after: the
// worst single call, in milliseconds. The backend is chosen once per process, so each case runs
// in a child process of this program; the parent owns the private bus and the fake daemons.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "BenchDaemons.h"
#include "SdkBackend.h"
#include "UtpsSdk.h"

namespace {

constexpr int kRounds = 2000;
constexpr double kGoalMs = 16; // one frame of the GUI thread
constexpr int kQueries = 5;

using Clock = std::chrono::steady_clock;

int query(int which)
{
    int value = 0;
    switch (which) {
    case 0:
        return UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS);
    case 1:
        return UTPS_NetConnectSrv_DSGetDialMode(&value);
    case 2: {
        unsigned char b1 = 0, b2 = 0, b3 = 0;
        return UTPS_DevSrv_GetPinStatus(0, &value, &b1, &b2, &b3);
    }
    case 3: {
        _UTPS_ST_STATISTICSREPORT report {};
        return UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0);
    }
    default: {
        UTPS_WCHAR* path = nullptr;
        const int rc = UTPS_GetUserDataDirectory(&path);
        delete[] path;
        return rc;
    }
    }
}

// The child: chooses backend, waits for its first sync when asked ("after": says "synced" and
// waits for the parent's "go", the daemon frozen meanwhile), then times the queries.
int child(const QString& backend, bool afterSync)
{
    if (!SdkBackend::select(backend))
        return 2;
    if (afterSync) {
        QElapsedTimer timer;
        timer.start();
        while (UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS) != 0 && timer.elapsed() < 20000)
            QThread::msleep(10);
        std::printf("synced %d\n", UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_NDIS) == 0 ? 1 : 0);
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);
    }
    const bool waiting = SdkBackend::noModemReason() == SdkBackend::Reason::Waiting;
    double worstMs = 0;
    for (int r = 0; r < kRounds; ++r) {
        for (int q = 0; q < kQueries; ++q) {
            const auto start = Clock::now();
            query(q);
            worstMs
                = std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::printf("result %.4f waiting %d\n", worstMs, waiting ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

// Reads the child's lines until one starts with prefix; the rest of that line, or empty.
QByteArray lineStarting(QProcess& process, const char* prefix)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith(prefix))
                return line.mid(int(qstrlen(prefix)));
        }
        process.waitForReadyRead(50);
    }
    return QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return child(QString::fromLatin1(argv[2]), QByteArray(argv[3]) == "after");

    BenchDaemons daemons;
    const QString problem = daemons.start();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "stallbench: %s\n", qPrintable(problem));
        return 1;
    }
    struct Case {
        const char* row;
        const char* backend;
        QProcess* daemon;
        bool afterSync;
    };
    const Case cases[] = {
        { "Stall 5 queries, nm frozen before sync ms", "networkmanager", &daemons.nm, false },
        { "Stall 5 queries, nm frozen after sync ms", "networkmanager", &daemons.nm, true },
        { "Stall 5 queries, mm frozen before sync ms", "modemmanager", &daemons.mm, false },
        { "Stall 5 queries, mm frozen after sync ms", "modemmanager", &daemons.mm, true },
    };
    FILE* rows = nullptr;
    if (const char* path = std::getenv("DIALUP_BENCH_ROWS"))
        rows = std::fopen(path, "a");
    bool failed = false;
    std::printf("\n%-44s %12s %10s  %s\n", "worst GUI-thread query", "ms", "goal", "holds");
    for (const Case& c : cases) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), daemons.address);
        env.remove(QStringLiteral("DIALUP_MODEM"));
        process.setProcessEnvironment(env);
        process.setStandardErrorFile(QProcess::nullDevice());
        if (!c.afterSync)
            BenchDaemons::freeze(*c.daemon);
        process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--child"), QLatin1String(c.backend),
                QLatin1String(c.afterSync ? "after" : "before") });
        bool ok = process.waitForStarted();
        if (ok && c.afterSync) {
            ok = lineStarting(process, "synced ") == "1";
            BenchDaemons::freeze(*c.daemon);
            process.write("go\n");
        }
        const QByteArray result = ok ? lineStarting(process, "result ") : QByteArray();
        process.waitForFinished(10000);
        BenchDaemons::thaw(*c.daemon);
        const QList<QByteArray> fields = result.split(' ');
        // Before the sync the backend must still be waiting, else the case measured the wrong thing.
        const bool valid = fields.size() == 3 && fields.at(2) == (c.afterSync ? "0" : "1");
        if (!valid) {
            std::printf("%-44s not measured\n", c.row);
            failed = true;
            continue;
        }
        const double ms = fields.at(0).toDouble();
        std::printf("%-44s %12.3f %10.2f  %s\n", c.row, ms, kGoalMs, ms <= kGoalMs ? "yes" : "NO");
        if (rows)
            std::fprintf(rows, "%s\t%.4f\t%.2f\n", c.row, ms, kGoalMs);
    }
    if (rows)
        std::fclose(rows);
    return failed ? 1 : 0;
}
