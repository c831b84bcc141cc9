// The program a user starts, dialup-frame, from launch to the main window's first paint
// ("window painted" on its output), on each daemon backend with its daemon frozen (SIGSTOP:
// a daemon stuck in a call), against the simulated modem in the same run. Its own private bus
// with our fake NetworkManager and ModemManager (python3-dbusmock) stands in for the system bus.
// Also against a bare Qt program showing as many widgets, and with 10,000 profiles against 10.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchDaemons.h"

namespace {

constexpr int kLaunches = 7; // per configuration and run; the median counts
// The whole-program pairs differ by a few milliseconds in some forty: more launches, so that the
// machine's load moves their medians less.
constexpr int kPairLaunches = 15;
constexpr double kGoal = 1.2; // first paint against the simulator's
constexpr double kBareGoal = 1.3; // the frame against a bare program with as many widgets
constexpr double kProfilesGoal = 1.5; // 10,000 profiles against 10
// The frame's main window holds this many widgets at first paint (findChildren<QWidget*>).
constexpr int kFrameWidgets = 49;

// Seconds from launch of program to the line that starts with marker; negative when it never came.
double launchToLine(
    const QString& program, const QStringList& arguments, const QString& address, const QByteArray& marker)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    env.remove(QStringLiteral("DIALUP_MODEM"));
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    double seconds = -1;
    // A frame that waits for a frozen daemon paints late or never; 60 s is far past the goal.
    while (seconds < 0 && clock.elapsed() < 60000) {
        const bool running = child.state() != QProcess::NotRunning;
        if (running)
            child.waitForReadyRead(50);
        while (child.canReadLine()) {
            if (child.readLine().startsWith(marker)) {
                seconds = clock.nsecsElapsed() / 1e9;
                break;
            }
        }
        if (!running)
            break;
    }
    child.kill();
    child.waitForFinished(5000);
    return seconds;
}

double launchToPaint(const QString& modem, const QString& address, const QString& configDir = QString())
{
    QTemporaryDir dir;
    return launchToLine(QStringLiteral(DIALUP_BENCH_FRAME_FILE),
        { QStringLiteral("--modem"), modem, QStringLiteral("--config-dir"),
            configDir.isEmpty() ? dir.filePath("config") : configDir, QStringLiteral("--data-dir"),
            dir.filePath("data") },
        address, "window painted");
}

// A folder whose profiles.ini holds n profiles, each as small as a real one can be, so that
// 10,000 stay within the store's size limit.
bool writeProfiles(const QString& folder, int n)
{
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/profiles.ini"));
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    QByteArray text = "[store]\ndefault=P0\n";
    for (int i = 0; i < n; ++i)
        text += "[profile_P" + QByteArray::number(i) + "]\nname=P" + QByteArray::number(i)
            + "\nnumber=*99#\napn=internet\n";
    return file.write(text) == text.size();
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
    // The real program against a bare one, at its first start and at later ones (its files
    // made), and a large profile file against a small one.
    QTemporaryDir profiles;
    const QString few = profiles.filePath(QStringLiteral("few"));
    const QString many = profiles.filePath(QStringLiteral("many"));
    if (!writeProfiles(few, 10) || !writeProfiles(many, 10000)) {
        std::fprintf(stderr, "startbench: cannot write the profile files\n");
        return 1;
    }
    const QString again = profiles.filePath(QStringLiteral("again"));
    launchToPaint(QStringLiteral("sim"), daemons.address, again); // the first start, not timed
    QVector<double> first, frame, bare, fewPaint, manyPaint;
    for (int i = 0; i < kPairLaunches; ++i) {
        first << launchToPaint(QStringLiteral("sim"), daemons.address);
        frame << launchToPaint(QStringLiteral("sim"), daemons.address, again);
        bare << launchToLine(QStringLiteral(DIALUP_BENCH_BARE_FILE), { QString::number(kFrameWidgets) },
            daemons.address, "load-show-result");
        fewPaint << launchToPaint(QStringLiteral("sim"), daemons.address, few);
        manyPaint << launchToPaint(QStringLiteral("sim"), daemons.address, many);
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
    const struct {
        const char* row;
        double value;
        double baseline;
        double goal;
    } pairs[] = {
        { "frame / bare window", median(frame), median(bare), kBareGoal },
        { "frame first start / bare window", median(first), median(bare), kBareGoal },
        { "10000 profiles / 10", median(manyPaint), median(fewPaint), kProfilesGoal },
    };
    for (const auto& pair : pairs) {
        const double ratio = pair.baseline > 0 && pair.value > 0 ? pair.value / pair.baseline : 0;
        std::printf("%-40s %12.3f %7.2fx %5.1fx  %s\n", pair.row, pair.value, ratio, pair.goal,
            ratio > 0 && ratio <= pair.goal ? "yes" : "NO");
        if (rows)
            std::fprintf(rows, "StartPaint %s\t%.4f\t%.2f\n", pair.row, ratio, pair.goal);
    }
    std::printf("%-40s %12.3f\n", "bare window", median(bare));
    std::printf("%-40s %12.3f\n", "10 profiles", median(fewPaint));
    if (rows)
        std::fclose(rows);
    return 0;
}
