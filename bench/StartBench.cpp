// The program a user starts, dialup-frame, from launch to the main window's first paint
// ("window painted" on its output), on each daemon backend with its daemon frozen (SIGSTOP:
// a daemon stuck in a call), against the simulated modem in the same run. Its own private bus
// with our fake NetworkManager and ModemManager (python3-dbusmock) stands in for the system bus.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchDaemons.h"

namespace {

constexpr int kLaunches = 7; // per configuration and run; the median counts
constexpr double kGoal = 1.2; // first paint against the simulator's

// Seconds from launch to the main window's first paint; negative when it never painted.
double launchToPaint(const QString& modem, const QString& address)
{
    QTemporaryDir dir;
    QProcess frame;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    env.remove(QStringLiteral("DIALUP_MODEM"));
    frame.setProcessEnvironment(env);
    frame.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    frame.start(QStringLiteral(DIALUP_BENCH_FRAME_FILE),
        { QStringLiteral("--modem"), modem, QStringLiteral("--config-dir"), dir.filePath("config"),
            QStringLiteral("--data-dir"), dir.filePath("data") });
    double seconds = -1;
    // A frame that waits for a frozen daemon paints late or never; 60 s is far past the goal.
    while (seconds < 0 && clock.elapsed() < 60000 && frame.state() != QProcess::NotRunning) {
        frame.waitForReadyRead(50);
        while (frame.canReadLine()) {
            if (frame.readLine().startsWith("window painted")) {
                seconds = clock.nsecsElapsed() / 1e9;
                break;
            }
        }
    }
    frame.kill();
    frame.waitForFinished(5000);
    return seconds;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n == 0 ? -1 : n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

struct Config {
    const char* row;
    const char* modem;
    QProcess* frozen; // the daemon stopped while this configuration runs
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchDaemons daemons;
    const QString problem = daemons.start();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "startbench: %s\n", qPrintable(problem));
        return 1;
    }
    const Config configs[] = {
        { "simulator", "sim", nullptr },
        { "nm, NetworkManager frozen", "networkmanager", &daemons.nm },
        { "mm, ModemManager frozen", "modemmanager", &daemons.mm },
        { "auto, NetworkManager frozen", "auto", &daemons.nm },
    };
    // Round-robin, so that the machine's load weighs alike on every configuration.
    const int n = int(sizeof(configs) / sizeof(configs[0]));
    QVector<QVector<double>> times(n);
    for (int i = 0; i < kLaunches; ++i) {
        for (int c = 0; c < n; ++c) {
            const Config& config = configs[c];
            if (config.frozen)
                BenchDaemons::freeze(*config.frozen);
            const double s = launchToPaint(QLatin1String(config.modem), daemons.address);
            if (config.frozen)
                BenchDaemons::thaw(*config.frozen);
            times[c] << (s < 0 ? 60.0 : s);
        }
    }
    QVector<double> medians;
    for (const QVector<double>& t : times)
        medians << median(t);

    const double baseline = medians.at(0);
    std::printf(
        "\n%-40s %12s %8s %6s  %s\n", "launch to first paint", "median (s)", "ratio", "goal", "holds");
    std::printf("%-40s %12.3f %8s %6s  %s\n", configs[0].row, baseline, "-", "-", "-");
    FILE* rows = nullptr;
    if (const char* path = std::getenv("DIALUP_BENCH_ROWS"))
        rows = std::fopen(path, "a");
    for (int i = 1; i < medians.size(); ++i) {
        const double ratio = baseline > 0 ? medians.at(i) / baseline : 0;
        std::printf("%-40s %12.3f %7.2fx %5.1fx  %s\n", configs[i].row, medians.at(i), ratio, kGoal,
            ratio <= kGoal ? "yes" : "NO");
        // scripts/bench gathers the rows of several runs: name, value, goal.
        if (rows)
            std::fprintf(rows, "StartPaint %s / sim\t%.4f\t%.2f\n", configs[i].row, ratio, kGoal);
    }
    if (rows)
        std::fclose(rows);
    return 0;
}
