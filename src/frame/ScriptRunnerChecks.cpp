/*
 * Checks what a session has done, by turning each expectation into a condition that waitUntil()
 * repeats until it holds or its limit passes. An expectation is therefore not a single look: a
 * value that arrives a little late still passes. The failure functions read the live value again,
 * so the FAIL line shows what was there at the end. The two state waits share m_iStateCursor, a
 * position in the host's list of announced states: one moves it to the end of the list, the other
 * searches onward from it.
 */
#include "ScriptRunner.h"
#include "ScriptWidgets.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "FrameHost.h"
#include "FrameOutput.h"
#include "SdkSim.h"
#include "UtpsSdk.h"

// The script commands that wait for a state or check what the window, the files and the
// modem saw.

using namespace ScriptWidgets;

void ScriptRunner::runWaitState(const QStringList& words)
{
    int state = 0;
    // The first word is the only difference between the two commands, and a limit in the script
    // replaces either default.
    int limit = words.first() == "wait-state" ? kWaitStateMs : kExpectMs;
    const QString limitText = words.value(2);
    if (!toInt(words.value(1), &state) || (!limitText.isEmpty() && !toInt(limitText, &limit, 0, kMaxWaitMs)))
        return;
    // The printed "state N" line comes from the queued broadcast, and the end of a session
    // from the session log's writer: wait for both too, so the output always shows them
    // before the next command runs.
    const FrameHost* host = m_pHost;
    waitUntil(
        [this, state, host]() {
            if (connectStatus() != state || host->lastAnnouncedState() != state
                || host->sessionWritePending())
                return false;
            // The position counts from the first state ever announced, including those the host
            // has since dropped from its list. With 5 dropped and 20 kept it becomes 25, so a
            // later wait-next-state looks only at states announced after this point.
            m_iStateCursor = host->announcedDropped() + host->announcedStates().size();
            return true;
        },
        [this, state, host]() {
            // The plug-in's state, the host's last announcement and the session log's writer
            // must all agree: say which one did not.
            if (connectStatus() != state)
                return QStringLiteral("state is %1, not %2").arg(connectStatus()).arg(state);
            if (host->lastAnnouncedState() != state)
                return QStringLiteral("state is %1, but the host last announced %2")
                    .arg(state)
                    .arg(host->lastAnnouncedState());
            return QStringLiteral("state is %1, but its session is still being logged").arg(state);
        },
        limit);
}

void ScriptRunner::runWaitFile(const QStringList& words)
{
    // Lets another program pace a session: it creates the file when the frame may go on.
    // Only whether something exists there is asked; nothing is opened.
    const QString path = words.value(1);
    int limit = kWaitStateMs;
    const QString limitText = words.value(2);
    if (path.isEmpty())
        return failUsage(words);
    if (!limitText.isEmpty() && !toInt(limitText, &limit))
        return;
    // A file that is already there ends the wait at the first check. The script does not remove
    // it, so a second wait on the same path passes at once unless the other program deletes it in
    // between.
    waitUntil([path]() { return QFileInfo::exists(path); },
        [path]() { return QStringLiteral("no file %1").arg(path); }, limit);
}

void ScriptRunner::runWaitNextState(const QStringList& words)
{
    // A state that comes and goes quickly (a redial's connecting) is still seen: the
    // host's record is searched from where the last wait left off.
    int state = 0;
    int limit = kWaitStateMs;
    const QString limitText = words.value(2);
    if (!toInt(words.value(1), &state) || (!limitText.isEmpty() && !toInt(limitText, &limit, 0, kMaxWaitMs)))
        return;
    const FrameHost* host = m_pHost;
    waitUntil(
        [this, state, host]() {
            const QVector<int>& seen = host->announcedStates();
            const int first = host->announcedDropped();
            // Positions are absolute, so they are shifted by the dropped count to index the list.
            // With 5 dropped, 4 kept and the cursor at 3, the search starts at 5, and position 7
            // is seen.at(2). Taking the larger start keeps the index from going negative when
            // unsearched states have been dropped.
            for (int i = std::max(m_iStateCursor, first); i < first + seen.size(); ++i) {
                if (seen.at(i - first) == state) {
                    // Moves past the match, so two such lines for the same state need two separate
                    // announcements.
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
}

void ScriptRunner::runExpectLabel(const QStringList& words)
{
    if (words.size() < 3)
        return failUsage(words);
    // The words are joined with single blanks, so text without double blanks needs no quotes.
    expectLabel(words.at(1), words.mid(2).join(' '), kExpectMs);
}

// For what waits on another process (a daemon that answers late, a test that steps in).
void ScriptRunner::runWaitLabel(const QStringList& words)
{
    int limit = 0;
    if (words.size() < 4 || !toInt(words.at(2), &limit))
        return failUsage(words);
    expectLabel(words.at(1), words.mid(3).join(' '), limit);
}

void ScriptRunner::expectLabel(const QString& name, const QString& text, int limitMs)
{
    // Finds the widget afresh on each call, so one that appears or is replaced during the wait is
    // picked up. A combo box counts by its current entry, and a window that is none of these kinds
    // by its title.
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
        if (widget && widget->isWindow())
            return widget->windowTitle();
        return QStringLiteral("(no visible label %1)").arg(name);
    };
    // Part of the text is enough, so a script can leave out details that vary.
    waitUntil([shown, text]() { return shown().contains(text); },
        [shown, name, text]() {
            return QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(name, shown(), text);
        },
        limitMs);
}

void ScriptRunner::runExpectDialog(const QStringList& words)
{
    const QString which = words.value(1);
    if (which != "shown" && which != "hidden")
        return failUsage(words);
    const bool shown = which == "shown";
    waitUntil([shown]() { return UiWatcher::messageDialogVisible() == shown; },
        [shown]() { return QStringLiteral("the message dialog is %1").arg(shown ? "hidden" : "shown"); },
        kExpectMs);
}

void ScriptRunner::runExpectText(const QStringList& words)
{
    // Everything after the command is one text, searched for inside the dialog's message.
    const QString text = words.mid(1).join(' ');
    waitUntil([text]() { return UiWatcher::messageDialogText().contains(text); },
        [text]() {
            return QStringLiteral("the message dialog shows \"%1\", not \"%2\"")
                .arg(UiWatcher::messageDialogText(), text);
        },
        kExpectMs);
}

void ScriptRunner::runExpectButton(const QStringList& words)
{
    static const QStringList kinds = { "visible", "hidden", "enabled", "disabled" };
    const QString alias = words.value(1);
    const QString kind = words.value(2);
    if (alias.isEmpty() || !kinds.contains(kind))
        return failUsage(words);
    const QString name = buttonName(alias);
    // The connect button has its own lookup; the others go by the object name that buttonName()
    // gives for the alias.
    auto find = [alias, name]() -> QWidget* {
        if (alias == "connect")
            return connectButton();
        return UiWatcher::findWidget(name, true);
    };
    waitUntil(
        [find, kind]() {
            QWidget* widget = find();
            if (kind == "visible")
                return nullptr != widget;
            // A button that does not exist also counts as hidden, so a misspelt name passes here.
            if (kind == "hidden")
                return nullptr == widget;
            // Being disabled requires a visible button: one that cannot be found is neither
            // enabled nor disabled.
            return nullptr != widget && widget->isEnabled() == (kind == "enabled");
        },
        [name, kind]() { return QStringLiteral("button %1 is not %2").arg(name, kind); }, kExpectMs);
}

QString ScriptRunner::statisticsValue(const QString& tag) const
{
    const QString path = m_pHost->statisticsFile();
    QFile file(path);
    QDomDocument document;
    // The file is read and parsed again at each call. If it is caught half written, parsing fails
    // and the waiting caller simply tries again at its next check.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return QStringLiteral("(no readable file %1)").arg(path);
    const QDomNodeList found = document.elementsByTagName(tag);
    // The first element with the tag counts. The texts for a missing file or element are in
    // brackets and are no number, so they show up in a failure message and turn into 0 as a
    // starting count.
    return found.isEmpty() ? QStringLiteral("(no element %1)").arg(tag) : found.at(0).toElement().text();
}

void ScriptRunner::runExpectFile(const QStringList& words)
{
    if (words.value(1) != "stats" || words.size() < 4)
        return failUsage(words);
    const QString tag = words.at(2);
    QString value = words.at(3);
    if (value.startsWith('+')) {
        // Relative to the count the script found; none yet counts as 0.
        bool ok = false;
        const int more = value.mid(1).toInt(&ok);
        if (!ok)
            return failUsage(words);
        bool counted = false;
        const int before = m_statsAtStart.value(tag).toInt(&counted);
        // If the script found 7, "+2" waits for exactly 9; a counter that goes on to 10 before it
        // is checked does not match. The comparison is between texts, not numbers.
        value = QString::number((counted ? before : 0) + more);
    }
    auto read = [this, tag]() { return statisticsValue(tag); };
    waitUntil([read, value]() { return read() == value; },
        [read, tag, value]() { return QStringLiteral("%1 is %2, not %3").arg(tag, read(), value); },
        kExpectMs);
}

void ScriptRunner::runExpectDial(const QStringList& words)
{
    if (words.size() < 3)
        return failUsage(words);
    const QString user = words.at(1);
    // The call log keeps only a digest of the dialled password: compare digests.
    _UTPS_ST_DIALUPPROFILE expected;
    std::memset(&expected, 0, sizeof(expected));
    // Cut to one character less than the field, which keeps the copy inside it and leaves a
    // terminating zero from the memset above.
    const QString password = words.at(2).left(int(sizeof(expected.szPassword) / sizeof(UTPS_WCHAR)) - 1);
    std::memcpy(expected.szPassword, password.utf16(), size_t(password.size()) * sizeof(UTPS_WCHAR));
    const QByteArray digest = SdkSim::passwordDigest(expected);
    auto dialledUser = []() {
        const QByteArray record = SdkSim::lastConnectProfile();
        // Before any dial the record is too short to hold a profile, and this check has to come
        // before the bytes are read as one.
        if (record.size() < static_cast<int>(sizeof(_UTPS_ST_DIALUPPROFILE)))
            return QString();
        const auto* text = reinterpret_cast<const UTPS_WCHAR*>(
            record.constData() + offsetof(_UTPS_ST_DIALUPPROFILE, szUserName));
        int n = 0;
        // Stops at the first zero, or after 256 characters if none comes.
        while (n < 256 && text[n])
            ++n;
        return QString::fromUtf16(text, n);
    };
    auto dialledDigest = []() {
        const QList<SdkSim::CallRecord> connects = SdkSim::calls(SdkSim::Fn::Connect);
        return connects.isEmpty() ? QByteArray() : connects.last().passwordDigest;
    };
    // The user comes from the last profile sent and the password digest from the last Connect in
    // the call log; both must match in the same check.
    waitUntil([=]() { return dialledUser() == user && dialledDigest() == digest; },
        // The password is only ever said to match or not.
        [=]() {
            // Separates a dial that never happened from one with other credentials.
            if (SdkSim::lastConnectProfile().isEmpty())
                return QStringLiteral("no dial went out on the simulated modem");
            return QStringLiteral("the last dial went out as \"%1\" with %2 password")
                .arg(dialledUser(), dialledDigest() == digest ? "the expected" : "another");
        },
        kExpectMs);
}
