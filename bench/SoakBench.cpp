// A long session and GUI-thread stalls through the whole frame on the simulated modem.
// Prints one row per figure (name, value, goal); with DIALUP_BENCH_ROWS set, appends the
// rows to that file for scripts/bench.
//   dialup_soakbench [--cycles=N]

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "CommonUtils.h"
#include "FrameHost.h"
#include "FrameSoak.h"
#include "ProfileStore.h"
#include "SdkSim.h"
#include "TimerCensus.h"
#include "UiWatcher.h"
#include "UtpsSdk.h"

namespace {

// Nanoseconds this thread has waited on a run queue (ready, but no CPU free), from the
// scheduler's own count; -1 when the system does not keep it.
qint64 runQueueWaitNs(int fd)
{
    char text[96];
    const ssize_t n = fd < 0 ? -1 : pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    return 2 == std::sscanf(text, "%llu %llu", &running, &waiting) ? qint64(waiting) : -1;
}

// Ticks every millisecond on the GUI thread and keeps the longest time between two ticks;
// and the longest once the time the thread only waited for a CPU is taken out, which is what
// the code is answerable for on a loaded machine (a GUI thread blocked on a disk, a lock or a
// daemon shows in both).
class Heartbeat : public QObject {
public:
    Heartbeat()
        : m_schedstat(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this]() { tick(); });
    }
    ~Heartbeat() override
    {
        if (m_schedstat >= 0)
            ::close(m_schedstat);
    }
    void restart()
    {
        m_longestNs = 0;
        m_longestOwnNs = 0;
        m_waitNs = runQueueWaitNs(m_schedstat);
        m_clock.start();
        m_timer.start();
    }
    double stopMs()
    {
        m_timer.stop();
        tick();
        return m_longestNs / 1e6;
    }
    // The longest gap without the time spent waiting for a CPU; -1 when unknown.
    double longestOwnMs() const { return m_waitNs < 0 ? -1 : m_longestOwnNs / 1e6; }

private:
    void tick()
    {
        const qint64 gap = m_clock.nsecsElapsed();
        m_clock.restart();
        m_longestNs = std::max(m_longestNs, gap);
        const qint64 wait = runQueueWaitNs(m_schedstat);
        if (wait >= 0 && m_waitNs >= 0)
            m_longestOwnNs = std::max(m_longestOwnNs, gap - (wait - m_waitNs));
        m_waitNs = wait;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_schedstat;
    qint64 m_longestNs = 0;
    qint64 m_longestOwnNs = 0;
    qint64 m_waitNs = -1;
};

FILE* g_rows = nullptr;

// goal < 0: a figure to report, without a goal.
void row(const QString& name, double value, double goal, const char* note = nullptr)
{
    const QByteArray goalText = goal < 0 ? QByteArray("-") : QByteArray::number(goal, 'f', 2);
    const char* holds = goal < 0 ? "-" : value <= goal ? "yes" : "NO";
    std::printf("%-44s %12.3f %10s  %s%s%s\n", qPrintable(name), value, goalText.constData(), holds,
        note ? "  " : "", note ? note : "");
    std::fflush(stdout);
    if (g_rows) {
        std::fprintf(g_rows, "%s\t%.4f\t%s\n", qPrintable(name), value, goalText.constData());
        std::fflush(g_rows);
    }
}

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) { }

// Bytes the allocator has handed out and not got back: RSS without the pages it keeps.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

int fail(const FrameSoak& soak, const char* what)
{
    std::fprintf(stderr, "soak bench: %s: %s\n", what, qPrintable(soak.error()));
    return 1;
}

constexpr int kBlockMs = 300;

// Queries of the SDK the plug-in may make; each is blocked in turn during one cycle.
const std::pair<SdkSim::Fn, const char*> kQueries[] = { { SdkSim::Fn::IsReady, "IsReady" },
    { SdkSim::Fn::GetConnectionStatus, "GetConnectionStatus" },
    { SdkSim::Fn::DSGetDialMode, "DSGetDialMode" }, { SdkSim::Fn::GetSimStatus, "GetSimStatus" },
    { SdkSim::Fn::GetPinStatus, "GetPinStatus" }, { SdkSim::Fn::GetRFSwitch, "GetRFSwitch" },
    { SdkSim::Fn::GetImsiInfo, "GetImsiInfo" }, { SdkSim::Fn::GetCustomizeName, "GetCustomizeName" },
    { SdkSim::Fn::GetSrvStatus, "GetSrvStatus" }, { SdkSim::Fn::GetStatisticsReport, "GetStatisticsReport" },
    { SdkSim::Fn::GetUserDataDirectory, "GetUserDataDirectory" } };

// Calls of fn made on the calling (GUI) thread since the log was cleared.
int guiThreadCalls(SdkSim::Fn fn, quintptr gui)
{
    int n = 0;
    for (const SdkSim::CallRecord& call : SdkSim::calls(fn))
        n += call.threadId == gui ? 1 : 0;
    return n;
}

using Clock = std::chrono::steady_clock;

// A widget by name, looked up again only once gone: the 1 ms poll of the rate loop must not walk
// the whole widget tree each time, or the bench would be what holds the GUI thread up.
QWidget* cachedWidget(QPointer<QWidget>* cache, const char* name)
{
    if (cache->isNull())
        *cache = UiWatcher::findWidget(QString::fromLatin1(name));
    return cache->data();
}

QAbstractButton* panelButton()
{
    static QPointer<QWidget> button;
    return qobject_cast<QAbstractButton*>(cachedWidget(&button, "DialupUIPlugin_ButtonConnect"));
}

// Status events "disconnected" and "connected" in turn, ending "connected": each is a change
// the logic announces, the panel redraws and the usage counters note (each "connected" makes
// an update of the statistics file). A rate of 0 sends them as fast as the thread can.
std::thread injector(int events, int perSecond, Clock::time_point* done = nullptr)
{
    return std::thread([events, perSecond, done]() {
        const auto start = Clock::now();
        for (int i = 0; i < events; ++i) {
            if (perSecond > 0 && i % 10 == 0)
                std::this_thread::sleep_until(
                    start + std::chrono::microseconds(qint64(i) * 1000000 / perSecond));
            const int state
                = ((events - 1 - i) % 2 == 0) ? CONNECT_STATE_CONNECTED : CONNECT_STATE_DISCONNECTED;
            SdkSim::injectStatus(state, CONNECT_TYPE_DIALUP, QStringLiteral("Internet"));
        }
        if (done)
            *done = Clock::now();
    });
}

QString frameLineText()
{
    static QPointer<QWidget> line;
    auto* label = qobject_cast<QLabel*>(cachedWidget(&line, "Frame_labelLine"));
    return label ? label->text() : QString();
}

// The frame's status panel shows the line's duration only while it is up, whatever the
// language and whichever profile it names.
bool frameShowsUp()
{
    static QPointer<QWidget> duration;
    QWidget* widget = cachedWidget(&duration, "Frame_labelDuration");
    return widget && !widget->isHidden();
}

// Until every event reached the callback, the host's record says "up" and both the plug-in's
// panel and the frame's status panel show it.
bool screenShowsUp(FrameHost* host, int delivered, const QString& upText)
{
    const bool shown = FrameSoak::waitFor(
        [&]() {
            QAbstractButton* button = panelButton();
            return SdkSim::deliveredEvents() >= delivered
                && host->lastAnnouncedState() == CONNECT_STATE_CONNECTED && button && button->text() == upText
                && frameShowsUp();
        },
        60000);
    if (!shown) {
        QAbstractButton* button = panelButton();
        std::fprintf(stderr,
            "not shown: %d of %d events delivered, host state %d, button \"%s\" (up: \"%s\"), duration %s\n",
            SdkSim::deliveredEvents(), delivered, host->lastAnnouncedState(),
            button ? qPrintable(button->text()) : "-", qPrintable(upText),
            frameShowsUp() ? "shown" : "hidden");
    }
    return shown;
}

bool backDown(FrameHost* host)
{
    // An ordinary hang-up (disconnecting, then disconnected): a bare drop from "connected" is a
    // lost line, and the redial would bring it back before the stall cases begin.
    const int target = SdkSim::deliveredEvents() + 2;
    SdkSim::injectStatus(CONNECT_STATE_DISCONNECTING, CONNECT_TYPE_DIALUP, QStringLiteral("Internet"));
    SdkSim::injectStatus(CONNECT_STATE_DISCONNECTED, CONNECT_TYPE_DIALUP, QStringLiteral("Internet"));
    return FrameSoak::waitFor(
        [&]() {
            return SdkSim::deliveredEvents() >= target
                && host->lastAnnouncedState() == CONNECT_STATE_DISCONNECTED;
        },
        60000);
}

// Nanoseconds per event from the SDK's thread to the panel; and the same for a bare queued
// call that sets one label.
bool eventToScreen(FrameHost* host, double* pluginNs, double* baselineNs, QString* upText)
{
    // Each side is the median of rounds of many events: a single short burst swung with the
    // machine's load by two orders of magnitude.
    constexpr int kEvents = 10000;
    constexpr int kRounds = 5;
    // The text the button shows while the line is up, learnt from one event.
    const int first = SdkSim::deliveredEvents() + 1;
    SdkSim::injectStatus(CONNECT_STATE_CONNECTED, CONNECT_TYPE_DIALUP, QStringLiteral("Internet"));
    if (!FrameSoak::waitFor(
            [&]() {
                return SdkSim::deliveredEvents() >= first
                    && host->lastAnnouncedState() == CONNECT_STATE_CONNECTED;
            },
            10000)
        || !panelButton())
        return false;
    QCoreApplication::processEvents();
    *upText = panelButton()->text();

    std::vector<double> plugin, baseline;
    QLabel label;
    for (int round = 0; round < kRounds; ++round) {
        const int target = SdkSim::deliveredEvents() + kEvents;
        auto start = Clock::now();
        std::thread producer = injector(kEvents, 0);
        const bool shown = screenShowsUp(host, target, *upText);
        plugin.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kEvents);
        producer.join();
        if (!shown)
            return false;

        start = Clock::now();
        std::thread bare([&label, round]() {
            for (int i = 0; i < kEvents; ++i) {
                const QString text = QStringLiteral("%1 %2").arg(round).arg(i);
                QMetaObject::invokeMethod(
                    &label, [&label, text]() { label.setText(text); }, Qt::QueuedConnection);
            }
        });
        const QString last = QStringLiteral("%1 %2").arg(round).arg(kEvents - 1);
        const bool labelled = FrameSoak::waitFor([&]() { return label.text() == last; }, 60000);
        baseline.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kEvents);
        bare.join();
        if (!labelled)
            return false;
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    *pluginNs = median(plugin);
    *baselineNs = median(baseline);
    return true;
}

// Milliseconds until a burst of progress messages from the SDK's thread has been shown (the
// message dialog's text is the last one); and the same burst as bare queued label updates.
bool messageBurst(double* pluginMs, double* baselineMs)
{
    constexpr int kMessages = 100000;
    const QString last = QStringLiteral("burst %1").arg(kMessages - 1);
    const auto shown = [&last]() {
        auto* label
            = qobject_cast<QLabel*>(UiWatcher::findWidget(QStringLiteral("DialupUIPlugin_labelMsgDlgText")));
        return label && label->text() == last;
    };
    auto start = Clock::now();
    std::thread producer([]() {
        for (int i = 0; i < kMessages; ++i)
            SdkSim::injectMessage(QStringLiteral("burst %1").arg(i));
    });
    const bool drained = FrameSoak::waitFor(shown, 120000);
    *pluginMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    producer.join();
    if (!drained)
        return false;

    QLabel label;
    start = Clock::now();
    std::thread bare([&label]() {
        for (int i = 0; i < kMessages; ++i) {
            const QString text = QStringLiteral("burst %1").arg(i);
            QMetaObject::invokeMethod(
                &label, [&label, text]() { label.setText(text); }, Qt::QueuedConnection);
        }
    });
    const bool labelled = FrameSoak::waitFor([&]() { return label.text() == last; }, 120000);
    *baselineMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    bare.join();
    return labelled;
}

// A profile file of n profiles, each as small as a real one can be, so that 10,000 stay
// within the store's size limit.
bool writeProfiles(const QString& path, int n)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "[store]\ndefault=P0\n";
    for (int i = 0; i < n; ++i)
        text += "[profile_P" + QByteArray::number(i) + "]\nname=P" + QByteArray::number(i)
            + "\nnumber=*99#\napn=internet\n";
    return file.write(text) == text.size();
}

// What the window asks of the store: a new store's first answers (list, default, its profile)
// and, as at Connect, the same again with the file read. Milliseconds, the fastest of rounds.
bool profileCalls(const QString& folder, int n, double* firstMs, double* connectMs)
{
    const QString path = folder + QStringLiteral("/profiles-%1.ini").arg(n);
    if (!writeProfiles(path, n))
        return false;
    *firstMs = *connectMs = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        ProfileStore store(path);
        QString name;
        DialupProfile profile;
        bool ok = store.profileNames().size() == n && 0 == store.GetDefaultProfile(&name)
            && 0 == store.GetProfile(name, &profile);
        *firstMs = std::min(*firstMs, timer.nsecsElapsed() / 1e6);
        timer.restart();
        QList<QString> names;
        ok = ok && 0 == store.GetProfileList(&names) && 0 == store.GetDefaultProfile(&name)
            && 0 == store.GetProfile(name, &profile);
        *connectMs = std::min(*connectMs, timer.nsecsElapsed() / 1e6);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TimerCensus::install();
    int cycles = 1000;
    for (int i = 1; i < argc; ++i) {
        if (0 == std::strncmp(argv[i], "--cycles=", 9))
            cycles = std::max(1, std::atoi(argv[i] + 9));
    }
    if (const char* path = std::getenv("DIALUP_BENCH_ROWS"))
        g_rows = std::fopen(path, "a");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    qInstallMessageHandler(dropMessage);
    // As the frame a user starts runs (without --verbose): debug lines are not built at all.
    QLoggingCategory::setFilterRules(
        QStringLiteral("dialup.*.debug=false\nhost.*.debug=false\nframe.debug=false"));

    FrameSoak soak;
    if (!soak.start())
        return fail(soak, "start");
    Heartbeat heartbeat;
    std::printf("%-44s %12s %10s  %s\n", "figure", "value", "goal", "holds");

    // Long session: growth is measured after a short warm-up, timers against the first cycle.
    if (!soak.cycle())
        return fail(soak, "first cycle");
    const int timersFirst = TimerCensus::liveTimers();
    for (int i = 0; i < 20; ++i) {
        if (!soak.cycle())
            return fail(soak, "warm-up");
    }
    // Halves apart: a bounded record or cache fills in the first and levels off in the second,
    // a leak grows in both.
    const int half = std::max(1, cycles / 2);
    const qint64 heapBefore = heapInUse();
    const qint64 before = FrameSoak::residentKb();
    qint64 middle = before;
    qint64 heapMiddle = heapBefore;
    heartbeat.restart();
    for (int i = 0; i < cycles; ++i) {
        if (i == half) {
            heapMiddle = heapInUse();
            middle = FrameSoak::residentKb();
        }
        if (!soak.cycle())
            return fail(soak, "soak cycle");
    }
    const double longestGap = heartbeat.stopMs();
    const qint64 heapAfter = heapInUse();
    const qint64 after = FrameSoak::residentKb();
    // What is still pending from the last cycles may run out first.
    FrameSoak::waitFor([&]() { return TimerCensus::liveTimers() <= timersFirst; }, 10000);
    row(QStringLiteral("Soak RSS growth KB/cycle"), double(after - before) / cycles, 0.2);
    row(QStringLiteral("Soak RSS growth KB/cycle, first half"), double(middle - before) / half, -1);
    row(QStringLiteral("Soak RSS growth KB/cycle, second half"), double(after - middle) / (cycles - half),
        0.2);
    row(QStringLiteral("Soak heap growth B/cycle, first half"), double(heapMiddle - heapBefore) / half, -1);
    row(QStringLiteral("Soak heap growth B/cycle, second half"),
        double(heapAfter - heapMiddle) / (cycles - half), -1);
    row(QStringLiteral("Soak live timers added"), TimerCensus::liveTimers() - timersFirst, 0);
    row(QStringLiteral("Soak longest GUI gap ms"), longestGap, 16);
    row(QStringLiteral("Soak longest GUI gap ms, CPU waits out"), heartbeat.longestOwnMs(), 16);

    // A burst of progress messages: the dialog shows the newest, it does not replay them all.
    double burstMs = 0;
    double burstBaselineMs = 0;
    if (!messageBurst(&burstMs, &burstBaselineMs))
        return fail(soak, "message burst");
    row(QStringLiteral("MessageBurst 100k shown after ms"), burstMs, -1);
    row(QStringLiteral("MessageBurst ratio"), burstMs / burstBaselineMs, 3);

    // Event to screen, then the GUI thread's longest gap while events arrive at a given rate.
    double pluginNs = 0;
    double baselineNs = 0;
    QString upText;
    // The flood's drops from "connected" are lost lines: with the redial on, the plug-in dials in
    // the middle of it and the screen ends in that dial's state, not the flood's last. Each drop
    // still reads the setting.
    const QString redial = CommonUtils::GetSettings(QStringLiteral("REDIAL"), QStringLiteral("enable"));
    CommonUtils::SetSettings(QStringLiteral("REDIAL"), QStringLiteral("enable"), QStringLiteral("0"));
    if (!eventToScreen(soak.host(), &pluginNs, &baselineNs, &upText))
        return fail(soak, "event to screen");
    row(QStringLiteral("EventToScreen plug-in ns/event"), pluginNs, -1);
    row(QStringLiteral("EventToScreen baseline ns/event"), baselineNs, -1);
    row(QStringLiteral("EventToScreen ratio"), pluginNs / baselineNs, 10);
    // Rising rates, every one measured on every run so that each row has all its runs.
    int highestSmooth = 0;
    bool smooth = true;
    for (int rate : { 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000 }) {
        const int events = rate / 2; // half a second
        const int target = SdkSim::deliveredEvents() + events;
        const qint64 heapBefore = heapInUse();
        Clock::time_point lastSent;
        heartbeat.restart();
        std::thread producer = injector(events, rate, &lastSent);
        const bool shown = screenShowsUp(soak.host(), target, upText);
        const auto shownAt = Clock::now();
        const double gap = heartbeat.stopMs();
        producer.join();
        if (!shown) {
            std::fprintf(stderr, "the status line shows \"%s\"\n", qPrintable(frameLineText()));
            return fail(soak, "event rate");
        }
        // The screen may show it before the producer reads the clock after its last event.
        const double lagMs
            = std::max(0.0, std::chrono::duration<double, std::milli>(shownAt - lastSent).count());
        row(QStringLiteral("EventToScreen gap ms at %1/s").arg(rate), gap, 16);
        // On a loaded machine much of a gap may be the GUI thread waiting for a CPU: shown apart.
        row(QStringLiteral("EventToScreen gap ms at %1/s, CPU waits out").arg(rate), heartbeat.longestOwnMs(),
            -1);
        // From the last event sent to the screen showing it.
        row(QStringLiteral("EventToScreen shown after ms at %1/s").arg(rate), lagMs, rate <= 20000 ? 50 : -1);
        if (rate == 20000)
            row(QStringLiteral("EventToScreen heap growth KB at 20000/s"),
                double(heapInUse() - heapBefore) / 1024, -1);
        smooth = smooth && gap < 16;
        if (smooth)
            highestSmooth = rate;
    }
    row(QStringLiteral("EventToScreen smooth up to events/s"), highestSmooth, -1);
    if (!backDown(soak.host()))
        return fail(soak, "line down after the events");
    CommonUtils::SetSettings(QStringLiteral("REDIAL"), QStringLiteral("enable"), redial);

    // Stalls: the SDK blocks inside one call while the user connects (or cancels).
    const quintptr gui = quintptr(QThread::currentThreadId());
    struct Case {
        QString name;
        SdkSim::Fn fn;
        bool cancel;
    };
    QList<Case> cases { { QStringLiteral("Connect"), SdkSim::Fn::Connect, false },
        { QStringLiteral("CancelConnect"), SdkSim::Fn::CancelConnect, true } };
    for (const auto& query : kQueries)
        cases.append({ QString::fromLatin1(query.second), query.first, false });
    for (const Case& c : cases) {
        SdkSim::clearCalls();
        SdkSim::blockNextCall(c.fn, kBlockMs);
        heartbeat.restart();
        const bool done = c.cancel ? soak.cancelCycle() : soak.cycle();
        const double gap = heartbeat.stopMs();
        SdkSim::blockNextCall(c.fn, 0);
        if (!done)
            return fail(soak, qPrintable(c.name));
        const bool onGui = guiThreadCalls(c.fn, gui) > 0;
        // The row's name stays the same across runs; whether the GUI thread called is shown beside.
        // A query's stall times the simulator's injected block, which no user meets: shown for
        // information; dialup_stallbench times the same queries against frozen daemons.
        const bool query = c.fn != SdkSim::Fn::Connect && c.fn != SdkSim::Fn::CancelConnect;
        row(QStringLiteral("Stall %1 ms").arg(c.name), gap, query ? -1 : 16,
            onGui ? "called on the GUI thread" : nullptr);
    }
    soak.stop();

    // Profiles: the first answers with 10,000 against 10, and the calls at Connect.
    QTemporaryDir folder;
    double small = 0, smallConnect = 0, large = 0, largeConnect = 0;
    if (!folder.isValid() || !profileCalls(folder.path(), 10, &small, &smallConnect)
        || !profileCalls(folder.path(), 10000, &large, &largeConnect)) {
        std::fprintf(stderr, "soak bench: the profile store did not answer\n");
        return 1;
    }
    row(QStringLiteral("Profiles first answers ms, 10"), small, -1);
    row(QStringLiteral("Profiles first answers ms, 10000"), large, -1);
    // The frame reads a large file off the GUI thread and paints first: its goal is the row
    // "StartPaint 10000 profiles / 10" of dialup_startbench; this is what the read costs.
    row(QStringLiteral("Profiles first answers ratio 10000/10"), large / small, -1);
    row(QStringLiteral("Profiles Connect calls ms, 10000"), largeConnect, 16);
    return 0;
}
