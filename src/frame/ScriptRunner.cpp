#include "ScriptRunner.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "CommonUtils.h"
#include "FrameHost.h"
#include "FrameNotify.h"
#include "FrameOutput.h"
#include "FrameWindow.h"
#include "IDialupUIService.h"
#include "MmsPlugin.h"
#include "ProfileStore.h"
#include "SettingsDialog.h"
#include "UiWatcher.h"
#include "WlanPlugin.h"

namespace {

constexpr int kExpectMs = 3000;
constexpr int kWaitStateMs = 10000;
constexpr int kPollMs = 10;

// Words split at blanks; "double quotes" keep blanks inside a word.
QStringList tokenize(const QString& line)
{
    QStringList words;
    QString word;
    bool quoted = false;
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

const QStringList kCommands = { "click", "answer", "auth", "modem", "call", "diagnosis", "mms", "wifi",
    "profile", "setting", "notify", "language", "wait-state", "wait-next-state", "expect-state",
    "expect-label", "expect-dialog", "expect-text", "expect-button", "expect-file", "settings", "providers",
    "history", "sleep", "screenshot", "quit" };

QString buttonName(const QString& alias)
{
    if (alias == "redial")
        return QStringLiteral("DialupUIPlugin_buttonMsgDlgRedial");
    if (alias == "cancel")
        return QStringLiteral("DialupUIPlugin_buttonMsgDlgCancel");
    if (alias == "settings-button")
        return QStringLiteral("DialupUIPlugin_buttonProfile");
    if (alias == "auth-ok")
        return QStringLiteral("DialupUIPlugin_buttonAuthOK");
    if (alias == "auth-cancel")
        return QStringLiteral("DialupUIPlugin_buttonAuthCancel");
    if (alias == "mms")
        return QStringLiteral("Frame_buttonMmsConnect");
    return alias;
}

// The 3G connect button of whichever panel is shown.
QAbstractButton* connectButton()
{
    for (const char* name : { "DialupUIPlugin_ButtonConnect", "DialupUIPlugin_Button3GConnect" }) {
        if (auto* button = qobject_cast<QAbstractButton*>(UiWatcher::findWidget(name, true)))
            return button;
    }
    return nullptr;
}

QAbstractButton* findButton(const QString& alias)
{
    if (alias == "connect")
        return connectButton();
    return qobject_cast<QAbstractButton*>(UiWatcher::findWidget(buttonName(alias), true));
}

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
    m_pollTimer.setInterval(kPollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &ScriptRunner::poll);
}

bool ScriptRunner::load(const QString& text, QString* error)
{
    m_lines.clear();
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList words = tokenize(line);
        if (words.isEmpty())
            continue;
        if (!kCommands.contains(words.first())) {
            *error = QStringLiteral("line %1: unknown command \"%2\"").arg(i + 1).arg(words.first());
            return false;
        }
        m_lines.append({ i + 1, words });
    }
    return true;
}

QString ScriptRunner::masked(const QStringList& words)
{
    QStringList shown = words;
    if (shown.value(0) == "auth" && shown.size() > 2)
        shown[2] = QStringLiteral("********");
    if (shown.value(0) == "profile" && shown.value(1) == "add") {
        // NAME APN [USER PASSWORD]: the fourth plain word after "add" is the password.
        int plain = 0;
        for (int i = 2; i < shown.size(); ++i) {
            if (shown.at(i) == "prompt" || shown.at(i) == "remember")
                continue;
            if (++plain == 4)
                shown[i] = QStringLiteral("********");
        }
    }
    for (QString& word : shown) {
        if (word.contains(' ') || word.isEmpty())
            word = '"' + word + '"';
    }
    return shown.join(' ');
}

void ScriptRunner::start()
{
    m_bRunning = true;
    m_iNext = 0;
    QTimer::singleShot(0, this, &ScriptRunner::next);
}

void ScriptRunner::next()
{
    if (!m_bRunning)
        return;
    if (m_pHost->quitting()) {
        m_bRunning = false;
        return;
    }
    if (m_pHost->watcher())
        m_pHost->watcher()->poll();
    if (m_iNext >= m_lines.size()) {
        FrameOutput::line(QStringLiteral("script done"));
        m_bRunning = false;
        m_pHost->quit(0);
        return;
    }
    const auto& entry = m_lines.at(m_iNext++);
    m_iCurrentLine = entry.first;
    FrameOutput::line(QStringLiteral("> ") + masked(entry.second));
    runLine(entry.second);
}

void ScriptRunner::fail(const QString& message)
{
    m_pollTimer.stop();
    m_bRunning = false;
    FrameOutput::line(QStringLiteral("FAIL line %1: %2").arg(m_iCurrentLine).arg(message));
    m_pHost->quit(1);
}

void ScriptRunner::waitUntil(std::function<bool()> done, std::function<QString()> failure, int limitMs)
{
    m_wait.done = std::move(done);
    m_wait.failure = std::move(failure);
    m_wait.limitMs = limitMs;
    m_waitClock.start();
    m_pollTimer.start();
    poll();
}

void ScriptRunner::poll()
{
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
    if (m_wait.done()) {
        m_pollTimer.stop();
        m_wait = Wait();
        QTimer::singleShot(0, this, &ScriptRunner::next);
        return;
    }
    if (m_waitClock.elapsed() >= m_wait.limitMs) {
        const QString message = m_wait.failure ? m_wait.failure() : QStringLiteral("timed out");
        m_wait = Wait();
        fail(message);
    }
}

bool ScriptRunner::click(const QString& alias)
{
    QAbstractButton* button = findButton(alias);
    if (nullptr == button || !button->isEnabled())
        return false;
    QTimer::singleShot(0, button, &QAbstractButton::click);
    return true;
}

void ScriptRunner::runLine(const QStringList& words)
{
    const QString command = words.first();
    const QString arg1 = words.value(1);
    const QString arg2 = words.value(2);
    auto proceed = [this]() { QTimer::singleShot(kPollMs, this, &ScriptRunner::next); };
    auto toInt = [this](const QString& text, int* out) {
        bool ok = false;
        *out = text.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("not a number: \"%1\"").arg(text));
        return ok;
    };
    auto status = [this]() {
        IDialupUIService* service = m_pHost->dialupService();
        return service ? service->GetConnectStatus() : -1;
    };

    if (command == "click") {
        if (arg1.isEmpty())
            return fail("click needs a button");
        // The button may need a moment to appear (a dialog still opening).
        waitUntil([this, arg1]() { return click(arg1); },
            [arg1]() { return QStringLiteral("no visible, enabled button \"%1\"").arg(arg1); }, kExpectMs);
        return;
    }
    if (command == "answer") {
        if (arg1 != "yes" && arg1 != "no")
            return fail("answer yes|no");
        m_pHost->queueAnswer(arg1 == "yes");
        return proceed();
    }
    if (command == "auth") {
        if (words.size() < 3)
            return fail("auth USER PASSWORD [remember]");
        const QString user = arg1;
        const QString password = arg2;
        const bool remember = words.value(3) == "remember";
        waitUntil(
            [user, password, remember]() {
                auto* userEdit = qobject_cast<QLineEdit*>(
                    UiWatcher::findWidget("DialupUIPlugin_editAuthUsrNameTxt", true));
                auto* pwdEdit
                    = qobject_cast<QLineEdit*>(UiWatcher::findWidget("DialupUIPlugin_editAuthPwdTxt", true));
                auto* ok = qobject_cast<QAbstractButton*>(
                    UiWatcher::findWidget("DialupUIPlugin_buttonAuthOK", true));
                if (!userEdit || !pwdEdit || !ok)
                    return false;
                userEdit->setText(user);
                pwdEdit->setText(password);
                if (auto* box = qobject_cast<QCheckBox*>(
                        UiWatcher::findWidget("DialupUIPlugin_checkBoxAuthRemPwd", true)))
                    box->setChecked(remember);
                QTimer::singleShot(0, ok, &QAbstractButton::click);
                return true;
            },
            []() { return QStringLiteral("the authentication dialog is not shown"); }, kExpectMs);
        return;
    }
    if (command == "modem") {
        bool ok = true;
        int number = 0;
        if (arg1 == "device")
            m_pHost->setDevicePresent(onOff(arg2, &ok));
        else if (arg1 == "roaming")
            m_pHost->setRoaming(onOff(arg2, &ok));
        else if (arg1 == "ndis")
            m_pHost->setNdisMode(onOff(arg2, &ok));
        else if (arg1 == "sim" || arg1 == "signal" || arg1 == "service") {
            if (!toInt(arg2, &number))
                return;
            if (arg1 == "sim")
                m_pHost->setSimStatus(number);
            else if (arg1 == "signal")
                m_pHost->setSignalLevel(number);
            else
                m_pHost->setServiceStatus(number);
        } else if (arg1 == "next-dial") {
            const int outcome = QStringList { "ok", "fail", "fail-7528", "hang" }.indexOf(arg2);
            ok = outcome >= 0;
            if (ok)
                m_pHost->setNextDial(outcome);
        } else if (arg1 == "imsi" && !arg2.isEmpty()) {
            m_pHost->setImsi(arg2);
        } else if (arg1 == "drop") {
            m_pHost->dropConnection();
        } else {
            ok = false;
        }
        if (!ok)
            return fail(QStringLiteral("unknown modem command"));
        return proceed();
    }
    if (command == "call" || command == "diagnosis") {
        bool ok = false;
        const bool on = onOff(arg1, &ok);
        if (!ok)
            return fail(command + " on|off");
        if (command == "call")
            m_pHost->setCallActive(on);
        else
            m_pHost->setDiagnosisEnabled(on);
        return proceed();
    }
    if (command == "mms") {
        if (arg1 != "connect")
            return fail("mms connect");
        m_pHost->mms()->requestConnect();
        return proceed();
    }
    if (command == "wifi") {
        WlanPlugin* wlan = m_pHost->wlan();
        if (!wlan)
            return fail("the Wi-Fi plug-in is not loaded (--wifi)");
        if (arg1 == "connect" && !arg2.isEmpty()) {
            if (!wlan->ConnectNetwork(arg2))
                return fail("Wi-Fi refused to connect to " + arg2);
        } else if (arg1 == "disconnect") {
            wlan->DisconnectNetwork();
        } else if (arg1 == "mode" && (arg2 == "auto" || arg2 == "manual")) {
            if (!m_pHost->switchWifiMode(arg2 == "auto" ? WLAN_MODE_AUTO : WLAN_MODE_MANUAL))
                return fail("the panel does not offer the mode " + arg2 + " now");
        } else if (arg1 == "wait-state") {
            int state = 0;
            if (!toInt(arg2, &state))
                return;
            waitUntil([wlan, state]() { return wlan->state() == state; },
                [wlan]() { return QStringLiteral("Wi-Fi state is %1").arg(wlan->state()); }, kWaitStateMs);
            return;
        } else {
            return fail("wifi connect NAME|disconnect|mode auto|manual|wait-state N");
        }
        return proceed();
    }
    if (command == "profile") {
        if (arg1 == "add" && words.size() >= 4) {
            QStringList plain;
            bool prompt = false;
            bool remember = false;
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
            profile.strAuthPrompt = prompt ? "true" : "false";
            profile.strRememberPassword = remember ? "true" : "false";
            profile.strStaticIP = profile.strStaticDNS = profile.strStaticWINS = QStringLiteral("false");
            if (0 != m_pHost->profiles()->SaveProfile(profile))
                return fail("the profile store refused the profile");
            m_pHost->announceProfilesChanged();
            return proceed();
        }
        if (arg1 == "default" && !arg2.isEmpty()) {
            if (0 != m_pHost->profiles()->SetDefaultProfile(arg2))
                return fail("no profile " + arg2);
            m_pHost->announceProfilesChanged();
            return proceed();
        }
        return fail("profile add NAME APN [USER PASSWORD] [prompt] [remember] | profile default NAME");
    }
    if (command == "setting") {
        if (words.size() < 3)
            return fail("setting GROUP KEY VALUE");
        CommonUtils::SetSettings(arg1, arg2, words.mid(3).join(' '));
        return proceed();
    }
    if (command == "notify") {
        int code = 0, wParam = 0, lParam = 0;
        if (!toInt(arg1, &code) || !toInt(words.value(2, "0"), &wParam)
            || !toInt(words.value(3, "0"), &lParam))
            return;
        FrameNotify::sendToDialup(static_cast<unsigned int>(code), static_cast<unsigned int>(wParam),
            static_cast<unsigned int>(lParam));
        return proceed();
    }
    if (command == "language") {
        if (!m_pHost->switchLanguage(arg1))
            return fail("no translation for \"" + arg1 + "\"");
        return proceed();
    }
    if (command == "wait-state" || command == "expect-state") {
        int state = 0;
        int limit = command == "wait-state" ? kWaitStateMs : kExpectMs;
        if (!toInt(arg1, &state) || (!arg2.isEmpty() && !toInt(arg2, &limit)))
            return;
        // The printed "state N" line comes from the queued broadcast: wait for it too, so
        // the output always shows the state before the next command runs.
        const FrameHost* host = m_pHost;
        waitUntil(
            [this, status, state, host]() {
                if (status() != state || host->lastAnnouncedState() != state)
                    return false;
                m_iStateCursor = host->announcedStates().size();
                return true;
            },
            [status, state]() { return QStringLiteral("state is %1, not %2").arg(status()).arg(state); },
            limit);
        return;
    }
    if (command == "wait-next-state") {
        // A state that comes and goes quickly (a redial's connecting) is still seen: the
        // host's record is searched from where the last wait left off.
        int state = 0;
        int limit = kWaitStateMs;
        if (!toInt(arg1, &state) || (!arg2.isEmpty() && !toInt(arg2, &limit)))
            return;
        const FrameHost* host = m_pHost;
        waitUntil(
            [this, state, host]() {
                const QVector<int>& seen = host->announcedStates();
                for (int i = m_iStateCursor; i < seen.size(); ++i) {
                    if (seen.at(i) == state) {
                        m_iStateCursor = i + 1;
                        return true;
                    }
                }
                return false;
            },
            [state, host]() {
                return QStringLiteral("no state %1 came; the state is %2")
                    .arg(state)
                    .arg(host->lastAnnouncedState());
            },
            limit);
        return;
    }
    if (command == "expect-label") {
        if (words.size() < 3)
            return fail("expect-label NAME TEXT");
        const QString name = arg1;
        const QString text = words.mid(2).join(' ');
        auto shown = [name]() {
            QWidget* widget = UiWatcher::findWidget(name, true);
            if (auto* label = qobject_cast<QLabel*>(widget))
                return label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                return button->text();
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                return edit->text();
            if (auto* combo = qobject_cast<QComboBox*>(widget))
                return combo->currentText();
            return QStringLiteral("(no visible label %1)").arg(name);
        };
        waitUntil([shown, text]() { return shown().contains(text); },
            [shown, name, text]() {
                return QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(name, shown(), text);
            },
            kExpectMs);
        return;
    }
    if (command == "expect-dialog") {
        if (arg1 != "shown" && arg1 != "hidden")
            return fail("expect-dialog shown|hidden");
        const bool shown = arg1 == "shown";
        waitUntil([shown]() { return UiWatcher::messageDialogVisible() == shown; },
            [shown]() { return QStringLiteral("the message dialog is %1").arg(shown ? "hidden" : "shown"); },
            kExpectMs);
        return;
    }
    if (command == "expect-text") {
        const QString text = words.mid(1).join(' ');
        waitUntil([text]() { return UiWatcher::messageDialogText().contains(text); },
            [text]() {
                return QStringLiteral("the message dialog shows \"%1\", not \"%2\"")
                    .arg(UiWatcher::messageDialogText(), text);
            },
            kExpectMs);
        return;
    }
    if (command == "expect-button") {
        static const QStringList kinds = { "visible", "hidden", "enabled", "disabled" };
        if (arg1.isEmpty() || !kinds.contains(arg2))
            return fail("expect-button NAME visible|hidden|enabled|disabled");
        const QString name = buttonName(arg1);
        auto find = [arg1, name]() -> QWidget* {
            if (arg1 == "connect")
                return connectButton();
            return UiWatcher::findWidget(name, true);
        };
        waitUntil(
            [find, arg2]() {
                QWidget* widget = find();
                if (arg2 == "visible")
                    return nullptr != widget;
                if (arg2 == "hidden")
                    return nullptr == widget;
                return nullptr != widget && widget->isEnabled() == (arg2 == "enabled");
            },
            [name, arg2]() { return QStringLiteral("button %1 is not %2").arg(name, arg2); }, kExpectMs);
        return;
    }
    if (command == "expect-file") {
        if (arg1 != "stats" || words.size() < 4)
            return fail("expect-file stats TAG VALUE");
        const QString path = m_pHost->statisticsFile();
        const QString tag = arg2;
        const QString value = words.value(3);
        auto read = [path, tag]() {
            QFile file(path);
            QDomDocument document;
            if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
                return QStringLiteral("(no readable file %1)").arg(path);
            const QDomNodeList found = document.elementsByTagName(tag);
            return found.isEmpty() ? QStringLiteral("(no element %1)").arg(tag)
                                   : found.at(0).toElement().text();
        };
        waitUntil([read, value]() { return read() == value; },
            [read, tag, value]() { return QStringLiteral("%1 is %2, not %3").arg(tag, read(), value); },
            kExpectMs);
        return;
    }
    if (command == "settings") {
        if (arg1 == "open") {
            m_pHost->openSettings(arg2.isEmpty() ? QStringLiteral("DialupUIPlugin") : arg2);
            return proceed();
        }
        if (arg1 == "ok" || arg1 == "cancel") {
            const bool ok = arg1 == "ok";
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
        return fail("settings open [PAGE]|ok|cancel");
    }
    if (command == "history") {
        if (arg1 != "open")
            return fail("history open");
        m_pHost->openHistory();
        return proceed();
    }
    if (command == "providers") {
        if (arg1 != "open")
            return fail("providers open");
        m_pHost->openProviderChooser();
        return proceed();
    }
    if (command == "sleep") {
        int ms = 0;
        if (!toInt(arg1, &ms))
            return;
        QElapsedTimer clock;
        clock.start();
        waitUntil([clock, ms]() { return clock.elapsed() >= ms; }, nullptr, ms + 1000);
        return;
    }
    if (command == "screenshot") {
        if (arg1.isEmpty())
            return fail("screenshot NAME [WINDOW]");
        QWidget* window = m_pHost->window();
        if (!arg2.isEmpty()) {
            QWidget* named = UiWatcher::findWidget(arg2, true);
            if (nullptr == named)
                return fail("no visible window " + arg2);
            window = named->window();
        }
        const QString path = m_pHost->watcher()->saveScreenshot(window, arg1);
        if (!path.isEmpty())
            FrameOutput::line(QStringLiteral("screenshot ") + path);
        return proceed();
    }
    if (command == "quit") {
        m_bRunning = false;
        m_pHost->quit(0);
        return;
    }
    fail("unknown command " + command);
}
