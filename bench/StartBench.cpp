// The program a user starts, dialup-frame, from launch to the main window's first paint
// ("window painted" on its output), on each daemon backend with its daemon frozen (SIGSTOP:
// a daemon stuck in a call), against the simulated modem in the same run. Its own private bus
// with our fake NetworkManager and ModemManager (python3-dbusmock) stands in for the system bus.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

namespace {

const QString kNm = QStringLiteral("org.freedesktop.NetworkManager");
const QString kMm = QStringLiteral("org.freedesktop.ModemManager1");
const QString kModem = QStringLiteral("/org/freedesktop/ModemManager1/Modem/0");
const QString kControl = QStringLiteral("startbench-control");
constexpr int kLaunches = 7; // per configuration and run; the median counts
constexpr double kGoal = 1.2; // first paint against the simulator's

struct Daemons {
    QProcess bus;
    QProcess nm;
    QProcess mm;
    QString address;

    ~Daemons()
    {
        for (QProcess* p : { &nm, &mm }) {
            if (p->processId() > 0)
                ::kill(pid_t(p->processId()), SIGCONT);
        }
        for (QProcess* p : { &nm, &mm, &bus }) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
};

bool startMock(QProcess& process, const QString& address, const QString& templ, const QString& name,
    const QString& parameters = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    QStringList args { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
        templ };
    if (!parameters.isEmpty())
        args << QStringLiteral("--parameters") << parameters;
    process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process.waitForStarted())
        return false;
    QDBusConnection control(kControl);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        if (control.interface()->isServiceRegistered(name))
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Why the daemons could not be set up, or empty.
QString setUp(Daemons& d)
{
    d.bus.start(QStringLiteral("/usr/bin/dbus-daemon"),
        { QStringLiteral("--config-file=" DIALUP_BENCH_FIXTURE_DIR "/mm/private-bus.conf"),
            QStringLiteral("--print-address"), QStringLiteral("--nofork") });
    if (!d.bus.waitForStarted())
        return QStringLiteral("dbus-daemon does not start");
    QElapsedTimer timer;
    timer.start();
    while (!d.bus.canReadLine() && timer.elapsed() < 5000)
        d.bus.waitForReadyRead(100);
    d.address = QString::fromUtf8(d.bus.readLine()).trimmed();
    if (d.address.isEmpty())
        return QStringLiteral("dbus-daemon gave no address");
    QDBusConnection::connectToBus(d.address, kControl);
    const QString nmParameters = QString::fromUtf8(
        QJsonDocument(QJsonObject { { "modem_udi", kModem } }).toJson(QJsonDocument::Compact));
    if (!startMock(
            d.mm, d.address, QStringLiteral(DIALUP_BENCH_FIXTURE_DIR "/mm/modemmanager_template.py"), kMm)
        || !startMock(d.nm, d.address,
            QStringLiteral(DIALUP_BENCH_FIXTURE_DIR "/nm/networkmanager_template.py"), kNm, nmParameters))
        return QStringLiteral("python3-dbusmock does not start");
    QDBusMessage add = QDBusMessage::createMethodCall(kMm, QStringLiteral("/org/freedesktop/ModemManager1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddModem"));
    add << QStringLiteral("0") << QStringLiteral("IMEI-A") << QVariantMap();
    if (QDBusConnection(kControl).call(add, QDBus::Block, 10000).type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("the fake ModemManager takes no modem");
    return QString();
}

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
    Daemons daemons;
    const QString problem = setUp(daemons);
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
                ::kill(pid_t(config.frozen->processId()), SIGSTOP);
            const double s = launchToPaint(QLatin1String(config.modem), daemons.address);
            if (config.frozen)
                ::kill(pid_t(config.frozen->processId()), SIGCONT);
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
