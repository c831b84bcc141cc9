/*
 * Runs dial cycles on a whole frame by clicking its buttons and turning the event loop until the
 * line reaches the wanted state. start() creates the host and must succeed before either kind of
 * cycle. Clicks and state checks both wait through waitFor(), and a step that times out leaves its
 * reason in m_strError.
 */
#include "FrameSoak.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "FrameHost.h"
#include "IDialupUIService.h"
#include "UiWatcher.h"
#include "UtpsSdk.h"

namespace {

// Applies to each wait on its own: the four waits of cycle() can add up to nearly 40 s.
constexpr int kStateLimitMs = 10000;

QAbstractButton* connectButton()
{
    for (const char* name : { "DialupUIPlugin_ButtonConnect", "DialupUIPlugin_Button3GConnect" }) {
        if (auto* button = qobject_cast<QAbstractButton*>(UiWatcher::findWidget(name, true)))
            return button;
    }
    return nullptr;
}

} // namespace

FrameSoak::FrameSoak()
{
    // m_dir is declared before m_host, so the host is destroyed first and the folder is removed
    // only after it.
    m_options.configDir = m_dir.path() + QStringLiteral("/config");
    m_options.dataDir = m_dir.path() + QStringLiteral("/data");
    m_options.simStepMs = 1;
    m_options.headless = true;
}

FrameSoak::~FrameSoak()
{
    stop();
}

bool FrameSoak::start()
{
    if (!m_dir.isValid()) {
        m_strError = QStringLiteral("no temporary folder");
        return false;
    }
    m_host.reset(new FrameHost(m_options));
    m_host->useMessageResponder();
    if (!m_host->start()) {
        m_strError = QStringLiteral("the frame did not start");
        return false;
    }
    // The plug-in reports the line's state at start; cycles begin from there.
    return reachState(CONNECT_STATE_DISCONNECTED);
}

void FrameSoak::stop()
{
    // The destructor may follow an explicit stop(), or a start() that never made a host; neither
    // leads to a quit() here.
    if (m_host && !m_host->quitting())
        m_host->quit(0);
}

bool FrameSoak::cycle()
{
    // The same button connects and disconnects. The first failing step ends the chain, so error()
    // tells where it stalled.
    return clickConnect() && reachState(CONNECT_STATE_CONNECTED) && clickConnect()
        && reachState(CONNECT_STATE_DISCONNECTED);
}

bool FrameSoak::cancelCycle()
{
    m_host->setNextDial(3);
    const bool done = clickConnect() && reachState(CONNECT_STATE_CONNECTING) && clickCancel()
        && reachState(CONNECT_STATE_DISCONNECTED);
    // Runs after a failure too, because the result is held in done; otherwise the setting could
    // reach a later dial.
    m_host->setNextDial(0);
    return done;
}

bool FrameSoak::clickCancel()
{
    QAbstractButton* button = nullptr;
    const bool found = waitFor(
        [&button]() {
            button = qobject_cast<QAbstractButton*>(
                UiWatcher::findWidget(QStringLiteral("DialupUIPlugin_buttonMsgDlgCancel"), true));
            // click() does nothing on a disabled button, so finding it is not enough.
            return nullptr != button && button->isEnabled();
        },
        kStateLimitMs);
    if (!found) {
        m_strError = QStringLiteral("no enabled cancel button");
        return false;
    }
    button->click();
    return true;
}

bool FrameSoak::clickConnect()
{
    QAbstractButton* button = nullptr;
    const bool found = waitFor(
        [&button]() {
            button = connectButton();
            return nullptr != button && button->isEnabled();
        },
        kStateLimitMs);
    if (!found) {
        m_strError = QStringLiteral("no enabled connect button");
        return false;
    }
    button->click();
    return true;
}

bool FrameSoak::reachState(int state)
{
    FrameHost* host = m_host.get();
    IDialupUIService* service = host->dialupService();
    if (waitFor(
            [host, service, state]() {
                // The last announcement and the service's own status must agree; one of them
                // arriving early keeps the wait going.
                return host->lastAnnouncedState() == state && service && service->GetConnectStatus() == state;
            },
            kStateLimitMs))
        return true;
    m_strError
        = QStringLiteral("state %1 not reached (announced %2)").arg(state).arg(host->lastAnnouncedState());
    return false;
}

bool FrameSoak::waitFor(const std::function<bool()>& done, int limitMs)
{
    if (done())
        return true;
    // Both timers die with this frame of the stack: a soak must not leave timers behind.
    QEventLoop loop;
    QTimer poll;
    QTimer limit;
    poll.setInterval(1);
    limit.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
        if (done())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    limit.start(limitMs);
    loop.exec();
    // Asked once more, so a condition that comes true just as the limit fires still counts. done()
    // must therefore bear repeated calls.
    return done();
}

qint64 FrameSoak::residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // For example, "VmRSS:  5120 kB" loses its six-character label, is trimmed to "5120 kB"
        // and gives 5120.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
