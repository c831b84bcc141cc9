/*
 * Turns a text script into a chain of event-loop callbacks that drive the frame window and its
 * simulated modem. load() splits the text into numbered word lists and rejects unknown names;
 * start() then queues next(), which echoes one line and calls its handler from the command table.
 * A handler passes control on through proceed() for an immediate action or waitUntil() for a
 * condition, or ends the run through fail(). Whichever it uses must happen once, because both of
 * the first two lead to another next() and a double call would run two lines at once. The wait in
 * progress is held in m_wait, so there is room for one at a time.
 */
#include "ScriptRunner.h"
#include "ScriptWidgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

#include "CommonUtils.h"
#include "FrameHost.h"
#include "FrameNotify.h"
#include "FrameOutput.h"
#include "FrameWindow.h"
#include "IDialupUIService.h"
#include "MmsPlugin.h"
#include "PluginWidgetNames.h"
#include "ProfileStore.h"
#include "SdkSim.h"
#include "SettingsDialog.h"
#include "UiWatcher.h"
#include "UtpsSdk.h"
#include "WlanPlugin.h"

namespace {

using namespace ScriptWidgets;

// Serves both as the interval between checks of a waiting step and as the pause proceed() leaves
// before the next line.
constexpr int kPollMs = 10;

// Words split at blanks; "double quotes" keep blanks inside a word.
QStringList tokenize(const QString& line)
{
    // Quotes are dropped and may open in the middle of a word: ab"c d"e gives the single word abc
    // de. An unclosed quote takes in the rest of the line, and there is no way to escape a quote.
    QStringList words;
    QString word;
    bool quoted = false;
    // Remembers that the current word had a quote, so that "" yields an empty word instead of
    // vanishing. Without it, an empty argument would shift the ones after it to the left.
    bool any = false;
    for (const QChar c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any || !word.isEmpty())
                words.append(word);
            word.clear();
            any = false;
        } else {
            word.append(c);
        }
    }
    if (any || !word.isEmpty())
        words.append(word);
    return words;
}

// A wrong word also returns false, so the result means "off" only when *ok is true.
bool onOff(const QString& word, bool* ok)
{
    *ok = word == "on" || word == "off";
    return word == "on";
}

} // namespace

ScriptRunner::ScriptRunner(FrameHost* host, QObject* parent)
    : QObject(parent)
    , m_pHost(host)
{
    // The timer is only configured here; waitUntil() starts it and it stands still between waits.
    m_pollTimer.setInterval(kPollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &ScriptRunner::poll);
}

bool ScriptRunner::load(const QString& text, QString* error)
{
    // A second load replaces the earlier script instead of adding to it.
    m_lines.clear();
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return of a file with Windows line ends. A # counts
        // as a comment only at the start of a line; later in a line it is part of a word.
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList words = tokenize(line);
        if (words.isEmpty())
            continue;
        if (nullptr == command(words.first())) {
            *error = QStringLiteral("line %1: unknown command \"%2\"").arg(i + 1).arg(words.first());
            return false;
        }
        m_lines.append({ i + 1, words });
    }
    return true;
}

// next() prints each line through this before running it, so a new command that takes a secret
// needs a case here as well as in the table. The word positions must follow the handlers: "auth
// bob secret" comes out as auth bob ********, and for "pin" the first argument is starred unless
// it is open or cancel.
QString ScriptRunner::masked(const QStringList& words)
{
    QStringList shown = words;
    if ((shown.value(0) == "auth" || shown.value(0) == "expect-dial") && shown.size() > 2)
        shown[2] = QStringLiteral("********");
    if (shown.value(0) == "modem" && shown.value(1) == "pin" && shown.size() > 2)
        shown[2] = QStringLiteral("********");
    if (shown.value(0) == "pin" && shown.size() > 1 && shown.at(1) != "open" && shown.at(1) != "cancel")
        shown[1] = QStringLiteral("********");
    if (shown.value(0) == "profile" && shown.value(1) == "add") {
        // NAME APN [USER PASSWORD]: the fourth plain word after "add" is the password.
        int plain = 0;
        // Skips the same option words as runProfile(). An option added only there would be counted
        // as a plain word here, and the star would land on the wrong one. In "profile add Home web
        // prompt bob secret" the plain words are Home, web, bob and secret, so secret is hidden.
        for (int i = 2; i < shown.size(); ++i) {
            if (shown.at(i) == "prompt" || shown.at(i) == "remember")
                continue;
            if (++plain == 4)
                shown[i] = QStringLiteral("********");
        }
    }
    // Puts back the quotes that tokenize() removed, so that an argument with blanks, or an empty
    // one, still reads as one word in the echo.
    for (QString& word : shown) {
        if (word.contains(' ') || word.isEmpty())
            word = '"' + word + '"';
    }
    return shown.join(' ');
}

void ScriptRunner::start()
{
    // A machine's statistics file holds the counts of earlier runs: relative checks count
    // from what this run found.
    m_statsAtStart.clear();
    // The values must be read before the first line runs, because the script's own actions may
    // change the counters. Only tags used with +N are read; a plain expected value needs no
    // starting point.
    for (const auto& entry : qAsConst(m_lines)) {
        const QStringList& words = entry.second;
        if (words.value(0) == "expect-file" && words.value(1) == "stats" && words.value(3).startsWith('+'))
            m_statsAtStart.insert(words.at(2), statisticsValue(words.at(2)));
    }
    m_bRunning = true;
    m_iNext = 0;
    // Queued rather than called, so start() returns to its caller before any command runs.
    QTimer::singleShot(0, this, &ScriptRunner::next);
}

void ScriptRunner::next()
{
    // A callback queued before the run stopped can still arrive; this makes it harmless.
    if (!m_bRunning)
        return;
    // Once the host is quitting, the run stops without a verdict: neither "script done" nor FAIL
    // is printed and the exit code is left alone.
    if (m_pHost->quitting()) {
        m_bRunning = false;
        return;
    }
    if (m_pHost->watcher())
        m_pHost->watcher()->poll();
    // Reaching the end without a failure is what makes the exit code 0.
    if (m_iNext >= m_lines.size()) {
        FrameOutput::line(QStringLiteral("script done"));
        m_bRunning = false;
        m_pHost->quit(0);
        return;
    }
    // The index moves on before the handler runs, since a handler may finish its wait at once and
    // queue the next call from inside. m_iCurrentLine keeps the number of the line being run for
    // fail().
    const auto& entry = m_lines.at(m_iNext++);
    m_iCurrentLine = entry.first;
    FrameOutput::line(QStringLiteral("> ") + masked(entry.second));
    runLine(entry.second);
}

// Ends the run for good: with m_bRunning false, a next() that is still queued returns without
// doing anything. The caller must return straight after this and not call proceed().
void ScriptRunner::fail(const QString& message)
{
    m_pollTimer.stop();
    m_bRunning = false;
    FrameOutput::line(QStringLiteral("FAIL line %1: %2").arg(m_iCurrentLine).arg(message));
    m_pHost->quit(1);
}

// Both functions are kept until the wait ends, long after the calling handler has returned, so
// they must capture what they need by value. The failure text is built only at the limit and can
// therefore report what was seen last.
void ScriptRunner::waitUntil(std::function<bool()> done, std::function<QString()> failure, int limitMs)
{
    m_wait.done = std::move(done);
    m_wait.failure = std::move(failure);
    m_wait.limitMs = limitMs;
    m_waitClock.start();
    m_pollTimer.start();
    // Checks at once, so a condition that already holds costs no timer interval. For the same
    // reason a limit of 0 means a single check.
    poll();
}

void ScriptRunner::poll()
{
    // Covers a timer tick that arrives when no wait is set.
    if (!m_wait.done)
        return;
    if (m_pHost->quitting()) {
        m_pollTimer.stop();
        m_wait = Wait();
        m_bRunning = false;
        return;
    }
    if (m_pHost->watcher())
        m_pHost->watcher()->poll();
    // The condition is tested before the clock, so one that comes true just as the limit passes
    // still succeeds. It may also act, as the click and dialog commands do: it must then return
    // true as soon as it has acted, because each false leads to another call.
    if (m_wait.done()) {
        m_pollTimer.stop();
        m_wait = Wait();
        // The wait is cleared before the next line is queued, leaving the slot free for that
        // line's own wait.
        QTimer::singleShot(0, this, &ScriptRunner::next);
        return;
    }
    if (m_waitClock.elapsed() >= m_wait.limitMs) {
        // The message has to be made before m_wait is reset, as the reset destroys the function
        // that makes it. An absent failure function gives the general text.
        const QString message = m_wait.failure ? m_wait.failure() : QStringLiteral("timed out");
        m_wait = Wait();
        fail(message);
    }
}

// Returns true when the click has been queued, not when it has been handled. The button is the
// timer's context object, so if it is destroyed in the meantime the click is simply dropped.
bool ScriptRunner::click(const QString& alias)
{
    QAbstractButton* button = findButton(alias);
    if (nullptr == button || !button->isEnabled())
        return false;
    QTimer::singleShot(0, button, &QAbstractButton::click);
    return true;
}

// Rows may share a handler, which then tells them apart by the first word: "call" and "diagnosis"
// both reach runSwitch(). To add a command, add a row here and its member; load(), runLine() and
// the usage text all work from this table. It is built once and stays in place, so pointers into
// it remain valid.
const QVector<ScriptRunner::Command>& ScriptRunner::commands()
{
    // clang-format off
    static const QVector<Command> table = {
        { "click", "click connect|cancel|redial|settings-button|auth-ok|auth-cancel|mms|OBJECTNAME", &ScriptRunner::runClick },
        { "answer", "answer yes|no", &ScriptRunner::runAnswer },
        { "auth", "auth USER PASSWORD [remember]", &ScriptRunner::runAuth },
        { "modem", "modem device|roaming|ndis on|off, modem sim|signal|service N, modem next-dial ok|fail|fail-7528|hang, modem imsi IMSI, modem drop, modem traffic DOWN UP (bytes per second), modem stall on|off, modem pin CODE [TRIES], modem puk, modem operator NAME TECHNOLOGY, modem simulated on|off (Use the simulated modem)", &ScriptRunner::runModem },
        { "pin", "pin CODE|open|cancel (the SIM PIN dialog)", &ScriptRunner::runPin },
        { "call", "call on|off", &ScriptRunner::runSwitch },
        { "diagnosis", "diagnosis on|off", &ScriptRunner::runSwitch },
        { "mms", "mms connect", &ScriptRunner::runMms },
        { "wifi", "wifi connect NAME|disconnect|range on|off|delay MS|mode auto|manual|wait-state N", &ScriptRunner::runWifi },
        { "profile", "profile add NAME APN [USER PASSWORD] [prompt] [remember] | profile default NAME", &ScriptRunner::runProfile },
        { "setting", "setting GROUP KEY VALUE", &ScriptRunner::runSetting },
        { "notify", "notify CODE [WPARAM [LPARAM]]", &ScriptRunner::runNotify },
        { "language", "language en|ar", &ScriptRunner::runLanguage },
        { "wait-state", "wait-state N [MS]", &ScriptRunner::runWaitState },
        { "wait-next-state", "wait-next-state N [MS]", &ScriptRunner::runWaitNextState },
        { "wait-file", "wait-file PATH [MS]", &ScriptRunner::runWaitFile },
        { "expect-state", "expect-state N [MS]", &ScriptRunner::runWaitState },
        { "expect-label", "expect-label NAME TEXT", &ScriptRunner::runExpectLabel },
        { "wait-label", "wait-label NAME MS TEXT", &ScriptRunner::runWaitLabel },
        { "expect-dialog", "expect-dialog shown|hidden", &ScriptRunner::runExpectDialog },
        { "expect-text", "expect-text TEXT", &ScriptRunner::runExpectText },
        { "expect-button", "expect-button NAME visible|hidden|enabled|disabled", &ScriptRunner::runExpectButton },
        { "expect-file", "expect-file stats TAG VALUE|+N (N more than when the script began)", &ScriptRunner::runExpectFile },
        { "expect-dial", "expect-dial USER PASSWORD (the simulated modem's last Connect)", &ScriptRunner::runExpectDial },
        { "settings", "settings open [PAGE]|ok|cancel", &ScriptRunner::runSettings },
        { "providers", "providers open", &ScriptRunner::runOpen },
        { "history", "history open", &ScriptRunner::runOpen },
        { "sleep", "sleep MS", &ScriptRunner::runSleep },
        { "screenshot", "screenshot NAME [WINDOW]", &ScriptRunner::runScreenshot },
        { "quit", "quit", &ScriptRunner::runQuit },
    };
    // clang-format on
    return table;
}

// The match is exact and case-sensitive; null means there is no such command, which is how load()
// detects a bad line.
const ScriptRunner::Command* ScriptRunner::command(const QString& name)
{
    for (const Command& entry : commands()) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

QString ScriptRunner::usage()
{
    QString text;
    for (const Command& entry : commands())
        text += QLatin1String("  ") + QLatin1String(entry.usage) + '\n';
    return text;
}

void ScriptRunner::runLine(const QStringList& words)
{
    // The line is passed whole, so argument 1 of a command is words.at(1), and optional ones are
    // read with value(), which gives an empty string past the end.
    if (const Command* entry = command(words.first()))
        return (this->*entry->run)(words);
    fail("unknown command " + words.first());
}

// Looks the command up without a null check, so it may be called only from a handler that
// runLine() reached by that name.
void ScriptRunner::failUsage(const QStringList& words)
{
    fail(QLatin1String(command(words.first())->usage));
}

// For commands that have done their work by the time they return. The short pause gives the event
// loop a turn, so that queued signals and events can be handled before the next line looks at the
// window.
void ScriptRunner::proceed()
{
    QTimer::singleShot(kPollMs, this, &ScriptRunner::next);
}

bool ScriptRunner::toInt(const QString& text, int* out)
{
    // Only decimal text is accepted. On a bad number the run has already been failed here, so
    // callers just return; a second fail() would print a second message.
    bool ok = false;
    *out = text.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("not a number: \"%1\"").arg(text));
    return ok;
}

bool ScriptRunner::toInt(const QString& text, int* out, int lowest, int highest)
{
    // Text that is no number is reported by the plain version, so only a real number gets the
    // range message: "modem pin 1234 100" ends with "out of range: 100 (1 to 99)".
    if (!toInt(text, out))
        return false;
    if (*out >= lowest && *out <= highest)
        return true;
    fail(QStringLiteral("out of range: %1 (%2 to %3)").arg(text).arg(lowest).arg(highest));
    return false;
}

// Gives -1 when the host has no dial-up service, so a wait for a state keeps waiting in that case
// instead of crashing.
int ScriptRunner::connectStatus() const
{
    IDialupUIService* service = m_pHost->dialupService();
    return service ? service->GetConnectStatus() : -1;
}

void ScriptRunner::runClick(const QStringList& words)
{
    const QString alias = words.value(1);
    if (alias.isEmpty())
        return fail("click needs a button");
    // The button may need a moment to appear (a dialog still opening).
    waitUntil([this, alias]() { return click(alias); },
        [alias]() { return QStringLiteral("no visible, enabled button \"%1\"").arg(alias); }, kExpectMs);
}

void ScriptRunner::runAnswer(const QStringList& words)
{
    const QString answer = words.value(1);
    // Checked by hand because the host receives only a bool: a misspelt "yes" would otherwise be
    // passed on as "no".
    if (answer != "yes" && answer != "no")
        return failUsage(words);
    m_pHost->queueAnswer(answer == "yes");
    proceed();
}

void ScriptRunner::runAuth(const QStringList& words)
{
    if (words.size() < 3)
        return failUsage(words);
    const QString user = words.at(1);
    const QString password = words.at(2);
    const bool remember = words.value(3) == "remember";
    // The step is repeated until both fields and the OK button are found together; nothing is
    // typed before that. The remember box is optional, and a dialog without one is still filled
    // in.
    waitUntil(
        [user, password, remember]() {
            using namespace PluginWidgetNames;
            auto* userEdit = qobject_cast<QLineEdit*>(UiWatcher::findWidget(kAuthUser, true));
            auto* pwdEdit = qobject_cast<QLineEdit*>(UiWatcher::findWidget(kAuthPassword, true));
            auto* ok = qobject_cast<QAbstractButton*>(UiWatcher::findWidget(kAuthOk, true));
            if (!userEdit || !pwdEdit || !ok)
                return false;
            userEdit->setText(user);
            pwdEdit->setText(password);
            if (auto* box = qobject_cast<QCheckBox*>(UiWatcher::findWidget(kAuthRemember, true)))
                box->setChecked(remember);
            // Posted after both texts are set, so the dialog's own handler finds them filled in
            // when the click arrives.
            QTimer::singleShot(0, ok, &QAbstractButton::click);
            return true;
        },
        []() { return QStringLiteral("the authentication dialog is not shown"); }, kExpectMs);
}

void ScriptRunner::runPin(const QStringList& words)
{
    const QString what = words.value(1);
    if (what.isEmpty())
        return failUsage(words);
    // Every word other than open and cancel is taken as the PIN itself, with no check of its form.
    if (what == "open") {
        if (!m_pHost->openPinDialog())
            return fail(QStringLiteral("the SIM asks for no PIN"));
        return proceed();
    }
    waitUntil(
        [what]() {
            auto* edit
                = qobject_cast<QLineEdit*>(UiWatcher::findWidget(QStringLiteral("Frame_editPin"), true));
            const QString button = what == "cancel" ? QStringLiteral("Frame_buttonPinCancel")
                                                    : QStringLiteral("Frame_buttonPinOk");
            // Cancelling needs only its button; entering a PIN also needs the field to be there
            // and enabled.
            if (what != "cancel" && (!edit || !edit->isEnabled()))
                return false;
            // The text goes in before the button is looked at, so an OK button that becomes
            // enabled by typing can be accepted in the same check. If it is still disabled, the
            // next check sets the same text again.
            if (what != "cancel")
                edit->setText(what);
            auto* target = qobject_cast<QAbstractButton*>(UiWatcher::findWidget(button, true));
            if (!target || !target->isEnabled())
                return false;
            QTimer::singleShot(0, target, &QAbstractButton::click);
            return true;
        },
        []() { return QStringLiteral("the PIN dialog is not ready for a PIN"); }, kExpectMs);
}

void ScriptRunner::runModem(const QStringList& words)
{
    const QString what = words.value(1);
    const QString value = words.value(2);
    // A branch clears this for a bad argument. A known word that lacks its arguments, such as
    // "imsi" alone, matches no branch and ends in the last else, so it gets the same message as an
    // unknown word.
    bool ok = true;
    int number = 0;
    if (what == "device")
        m_pHost->setDevicePresent(onOff(value, &ok));
    else if (what == "roaming")
        m_pHost->setRoaming(onOff(value, &ok));
    else if (what == "ndis")
        m_pHost->setNdisMode(onOff(value, &ok));
    else if (what == "sim" || what == "signal" || what == "service") {
        if (!toInt(value, &number))
            return;
        if (what == "sim")
            m_pHost->setSimStatus(number);
        else if (what == "signal")
            m_pHost->setSignalLevel(number);
        else
            m_pHost->setServiceStatus(number);
    } else if (what == "next-dial") {
        // The position in the list is the number the host is given: ok is 0, fail is 1, fail-7528
        // is 2 and hang is 3. Reordering the list would change what a script asks for; an unknown
        // word gives -1 and is refused.
        const int outcome = QStringList { "ok", "fail", "fail-7528", "hang" }.indexOf(value);
        ok = outcome >= 0;
        if (ok)
            m_pHost->setNextDial(outcome);
    } else if (what == "imsi" && !value.isEmpty()) {
        m_pHost->setImsi(value);
    } else if (what == "drop") {
        m_pHost->dropConnection();
    } else if (what == "traffic" && words.size() > 3) {
        // Each conversion overwrites its flag, so two are needed. With "modem traffic 1000 x" the
        // first succeeds and the second does not, and the host is left unchanged.
        bool upOk = false;
        const quint64 down = value.toULongLong(&ok);
        const quint64 up = words.at(3).toULongLong(&upOk);
        ok = ok && upOk;
        if (ok)
            m_pHost->setTraffic(down, up);
    } else if (what == "stall") {
        const bool on = onOff(value, &ok);
        if (ok)
            m_pHost->setStalled(on);
    } else if (what == "pin" && !value.isEmpty()) {
        // Three tries apply when the script names no number; a given number must lie in 1 to
        // kMaxPinTries.
        int tries = 3;
        if (words.size() > 3 && !toInt(words.at(3), &tries, 1, kMaxPinTries))
            return;
        ok = m_pHost->requirePin(value, tries);
    } else if (what == "simulated") {
        const bool on = onOff(value, &ok);
        if (ok)
            m_pHost->chooseSimulator(on);
    } else if (what == "puk") {
        ok = m_pHost->blockSim();
    } else if (what == "operator" && words.size() > 3) {
        ok = m_pHost->setNetwork(value, words.at(3));
    } else {
        ok = false;
    }
    if (!ok)
        return fail(QStringLiteral("unknown modem command"));
    proceed();
}

// "call" and "diagnosis": on or off.
void ScriptRunner::runSwitch(const QStringList& words)
{
    bool ok = false;
    const bool on = onOff(words.value(1), &ok);
    if (!ok)
        return failUsage(words);
    if (words.first() == "call")
        m_pHost->setCallActive(on);
    else
        m_pHost->setDiagnosisEnabled(on);
    proceed();
}

void ScriptRunner::runMms(const QStringList& words)
{
    if (words.value(1) != "connect")
        return failUsage(words);
    // Only makes the request. The script moves on without looking at the outcome, so a line that
    // depends on it needs a wait of its own.
    m_pHost->mms()->requestConnect();
    proceed();
}

void ScriptRunner::runWifi(const QStringList& words)
{
    const QString what = words.value(1);
    const QString value = words.value(2);
    WlanPlugin* wlan = m_pHost->wlan();
    // The plug-in is optional, so this check has to come before every use of the pointer below.
    if (!wlan)
        return fail("the Wi-Fi plug-in is not loaded (--wifi)");
    if (what == "connect" && !value.isEmpty()) {
        if (!wlan->ConnectNetwork(value))
            return fail("Wi-Fi refused to connect to " + value);
    } else if (what == "disconnect") {
        wlan->DisconnectNetwork();
    } else if (what == "delay") {
        int ms = 0;
        if (!toInt(value, &ms))
            return;
        // The one number of the script is used for both delays.
        wlan->setDelays(ms, ms);
    } else if (what == "range" && (value == "on" || value == "off")) {
        wlan->setInRange(value == "on");
    } else if (what == "mode" && (value == "auto" || value == "manual")) {
        if (!m_pHost->switchWifiMode(value == "auto" ? WLAN_MODE_AUTO : WLAN_MODE_MANUAL))
            return fail("the panel does not offer the mode " + value + " now");
    } else if (what == "wait-state") {
        int state = 0;
        if (!toInt(value, &state))
            return;
        // Returns without proceed(), because a finished wait queues the next line itself.
        waitUntil([wlan, state]() { return wlan->state() == state; },
            [wlan]() { return QStringLiteral("Wi-Fi state is %1").arg(wlan->state()); }, kWaitStateMs);
        return;
    } else {
        return failUsage(words);
    }
    proceed();
}

void ScriptRunner::runProfile(const QStringList& words)
{
    const QString what = words.value(1);
    if (what == "add" && words.size() >= 4) {
        QStringList plain;
        bool prompt = false;
        bool remember = false;
        // The option words may stand anywhere after "add", and what remains is taken in order as
        // name, APN, user and password. Left-out ones become empty strings. No plain argument can
        // therefore be the word prompt or remember, even in quotes.
        for (int i = 2; i < words.size(); ++i) {
            if (words.at(i) == "prompt")
                prompt = true;
            else if (words.at(i) == "remember")
                remember = true;
            else
                plain.append(words.at(i));
        }
        DialupProfile profile;
        profile.strProfileName = plain.value(0);
        profile.strAPN = plain.value(1);
        profile.strUserName = plain.value(2);
        profile.strPassword = plain.value(3);
        profile.strDialNumber = QStringLiteral("*99#");
        // The profile keeps its switches as the texts "true" and "false", not as bools.
        profile.strAuthPrompt = prompt ? "true" : "false";
        profile.strRememberPassword = remember ? "true" : "false";
        profile.strStaticIP = profile.strStaticDNS = profile.strStaticWINS = QStringLiteral("false");
        if (0 != m_pHost->profiles()->SaveProfile(profile))
            return fail("the profile store refused the profile");
        // Announced only after the store has accepted the change, so listeners that read the
        // profiles again find the new one.
        m_pHost->announceProfilesChanged();
        return proceed();
    }
    const QString name = words.value(2);
    if (what == "default" && !name.isEmpty()) {
        if (0 != m_pHost->profiles()->SetDefaultProfile(name))
            return fail("no profile " + name);
        m_pHost->announceProfilesChanged();
        return proceed();
    }
    failUsage(words);
}

void ScriptRunner::runSetting(const QStringList& words)
{
    if (words.size() < 3)
        return failUsage(words);
    // The words from the fourth on are joined with single blanks, so runs of blanks survive only
    // inside quotes. With three words the value is empty, which is allowed.
    CommonUtils::SetSettings(words.at(1), words.at(2), words.mid(3).join(' '));
    proceed();
}

void ScriptRunner::runNotify(const QStringList& words)
{
    int code = 0, wParam = 0, lParam = 0;
    // The checks stop at the first bad number, so one message is printed. Both parameters default
    // to 0, and a negative number wraps when cast: -1 is sent as the largest unsigned value.
    if (!toInt(words.value(1), &code) || !toInt(words.value(2, "0"), &wParam)
        || !toInt(words.value(3, "0"), &lParam))
        return;
    FrameNotify::sendToDialup(static_cast<unsigned int>(code), static_cast<unsigned int>(wParam),
        static_cast<unsigned int>(lParam));
    proceed();
}

void ScriptRunner::runLanguage(const QStringList& words)
{
    const QString language = words.value(1);
    if (!m_pHost->switchLanguage(language))
        return fail("no translation for \"" + language + "\"");
    proceed();
}

// "wait-state" and "expect-state": the same wait with a different default limit.
void ScriptRunner::runSettings(const QStringList& words)
{
    const QString what = words.value(1);
    if (what == "open") {
        const QString page = words.value(2);
        m_pHost->openSettings(page.isEmpty() ? QStringLiteral("DialupUIPlugin") : page);
        return proceed();
    }
    if (what == "ok" || what == "cancel") {
        const bool ok = what == "ok";
        // The dialog is looked up again at each check, so the line may come before the dialog is
        // visible and no stale pointer is kept.
        waitUntil(
            [this, ok]() {
                SettingsDialog* dialog = m_pHost->settingsDialog();
                if (nullptr == dialog || !dialog->isVisible())
                    return false;
                if (ok)
                    dialog->accept();
                else
                    dialog->reject();
                return true;
            },
            []() { return QStringLiteral("the settings dialog is not open"); }, kExpectMs);
        return;
    }
    failUsage(words);
}

// "history open" and "providers open".
void ScriptRunner::runOpen(const QStringList& words)
{
    if (words.value(1) != "open")
        return failUsage(words);
    // Only the "history" and "providers" rows lead here, so the else means providers.
    if (words.first() == "history")
        m_pHost->openHistory();
    else
        m_pHost->openProviderChooser();
    proceed();
}

void ScriptRunner::runSleep(const QStringList& words)
{
    int ms = 0;
    if (!toInt(words.value(1), &ms, 0, kMaxWaitMs))
        return;
    QElapsedTimer clock;
    clock.start();
    // Sleeping is a wait on a clock, so the window stays alive and a quit is noticed meanwhile.
    // The lambda holds its own copy of the started clock. The limit lies a second beyond the goal
    // and is at most 3601000, well inside an int.
    waitUntil([clock, ms]() { return clock.elapsed() >= ms; }, nullptr, ms + 1000);
}

void ScriptRunner::runScreenshot(const QStringList& words)
{
    const QString name = words.value(1);
    const QString windowName = words.value(2);
    if (name.isEmpty())
        return failUsage(words);
    QWidget* window = m_pHost->window();
    if (!windowName.isEmpty()) {
        QWidget* named = UiWatcher::findWidget(windowName, true);
        if (nullptr == named)
            return fail("no visible window " + windowName);
        // The name may be that of a child widget; the picture is then of the top-level window
        // around it.
        window = named->window();
    }
    const QString path = m_pHost->watcher()->saveScreenshot(window, name);
    if (!path.isEmpty())
        FrameOutput::line(QStringLiteral("screenshot ") + path);
    proceed();
}

void ScriptRunner::runQuit(const QStringList&)
{
    // As the user's quit: asked while connected; an answer "no" goes on with the script.
    m_bRunning = false;
    // True means the quit goes ahead, so the run stays stopped and no further line is queued.
    if (m_pHost->requestQuit())
        return;
    // Must be set before the next line is due, since next() returns at once while the run is
    // marked as stopped.
    m_bRunning = true;
    proceed();
}
