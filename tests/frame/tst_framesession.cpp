// Whole sessions of dialup-frame, run as a separate process on the offscreen platform
// with its own config and data folders; the printed record, the statistics file and the
// profile file are checked.
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QTemporaryDir>
#include <QtTest>

#include "FrameRun.h"
#include "TestFiles.h"

namespace {

using FrameRun::findLine;
using FrameRun::missingInOrder;
using FrameRun::Run;
using FrameRun::tail;
using TestFiles::writeAll;

// DIALUP_FIXTURE_DIR has to be a string literal: the compiler joins it to "/frame/", and only the
// name is appended at run time. Nothing here checks that the file exists.
QString fixture(const QString& name)
{
    return QStringLiteral(DIALUP_FIXTURE_DIR "/frame/") + name;
}

// Config and data live in dir, so two runs given the same dir are two starts of one installation,
// while a fresh dir is a first start. extra follows the fixed options, and rows that need slower
// steps repeat --sim-step-ms there, after the 50.
Run runFrame(const QTemporaryDir& dir, const QStringList& extra)
{
    return FrameRun::run(QStringList { "--config-dir", dir.filePath("config"), "--data-dir",
                             dir.filePath("data"), "--sim-step-ms", "50" }
            + extra,
        {}, 45000);
}

// The frame on script, written into dir, after settings.ini (when given: the frame adds its
// defaults around it). A file that cannot be written gives a run that never started, saying
// which.
Run runScript(const QTemporaryDir& dir, const QString& script, const QStringList& extra = {},
    const QString& settings = QString())
{
    // Callers test finished before they look at lines or files, so returning this Run fails the
    // test at that point, with the reason in errors.
    Run notStarted;
    // With empty settings nothing is written, so a second run in the same dir keeps the
    // settings.ini the first one left. The folder is made here because before a first start there
    // is none.
    const QString settingsFile = dir.filePath("config/settings.ini");
    if (!settings.isEmpty()
        && !(QDir().mkpath(dir.filePath("config")) && writeAll(settingsFile, settings.toUtf8()))) {
        notStarted.errors = "cannot write " + settingsFile;
        return notStarted;
    }
    // Each call with the same dir replaces the script, so only the config and data folders carry
    // over between runs. The script lies beside those two folders, not in them, which matters to
    // tests that search them for a password typed in the script.
    const QString scriptFile = dir.filePath("run.script");
    if (!writeAll(scriptFile, script.toUtf8())) {
        notStarted.errors = "cannot write " + scriptFile;
        return notStarted;
    }
    return runFrame(dir, extra + QStringList { "--script", scriptFile });
}

// Gives the text of the first element named tag in the statistics file. A missing, unreadable or
// unparsable file and a missing tag give bracketed words in place of a value, so a failing
// QCOMPARE shows which it was, and neither can pass for an empty or zero count.
QString statValue(const QString& dataDir, const QString& tag)
{
    QFile file(dataDir + "/OnlineUpdate/UpdateInfo/kpi-dialup.dat");
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return QStringLiteral("(no file)");
    // The search covers the whole document at any depth, so callers give the bare tag and need not
    // know how the file nests it.
    const QDomNodeList found = document.elementsByTagName(tag);
    return found.isEmpty() ? QStringLiteral("(no %1)").arg(tag) : found.at(0).toElement().text();
}

} // namespace

// Runs the frame as a child process and judges it by what it leaves behind: printed lines, exit
// code, log and files. Qt Test calls the slots in the order declared and takes the rows of X from
// X_data. The class has no members, and each test or row makes its own temporary folder, so
// nothing passes between them except the environment of this process, which initTestCase sets once
// and quietUnlessVerbose changes for the length of a run.
class TestFrameSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void session_data();
    void session();
    void hostPlaysItsPart_data();
    void hostPlaysItsPart();
    void quietUnlessVerbose_data();
    void quietUnlessVerbose();
    void defaultSessionSavesScreenshots();
    void secondStartKeepsProfilesAndSettings();
    void typedCredentialsDialWithoutBeingKept();
    void unusableProfileFileIsExplained_data();
    void unusableProfileFileIsExplained();
    void simulatedModemOnlyWhenAsked_data();
    void simulatedModemOnlyWhenAsked();
    void simulatedModemChoiceIsKept();
    void lockedSimRefusesTheDial_data();
    void lockedSimRefusesTheDial();
    void providerCredentialsAreKept();
    void quitWhileConnectedAsks_data();
    void quitWhileConnectedAsks();
    void historyCountsOnlyTheFramesSessions();
    void providerChooserPrefersTheInternetPlan();
};

// Qt Test calls this by its name, once, before the first test. The variable stays set for the
// whole process; providerChooserPrefersTheInternetPlan gives its run a database of its own
// instead.
void TestFrameSession::initTestCase()
{
    // Every run reads our small provider database, never the system's.
    qputenv("DIALUP_PROVIDERS_FILE", fixture("providers.xml").toUtf8());
}

// Each row gives its values in the order of the columns below, and Qt Test checks their types: 0
// fits the int column, and a plain literal is taken as a QString. As the rows use the numbers,
// state 3 is a dial under way, 1 connected, 5 failed and 0 disconnected.
void TestFrameSession::session_data()
{
    // A file name in the fixture folder, not script text as in hostPlaysItsPart_data.
    QTest::addColumn<QString>("script");
    // Options put before --script; empty for a plain run.
    QTest::addColumn<QStringList>("extra");
    // The exit code wanted, which is not 0 in the row where the script itself is meant to fail.
    QTest::addColumn<int>("exitCode");
    // Line prefixes that must appear in this order.
    QTest::addColumn<QStringList>("sequence");
    // TAG=VALUE of the statistics file after the run.
    QTest::addColumn<QStringList>("stats");
    // Text that must appear nowhere in the output or the log.
    QTest::addColumn<QString>("forbidden");
    // GROUP/KEY=VALUE of profiles.ini after the run.
    QTest::addColumn<QStringList>("profileValues");

    // clang-format off
    QTest::newRow("connect and disconnect") << "connect_disconnect.script" << QStringList() << 0 << QStringList { "profile created Internet", "started", "state 0", "> click connect", "state 3", "state 1", "> expect-file stats DialisUsing 1", "> click connect", "state 0", "quit", "threads 0", "exit 0" } << QStringList { "DialisUsing=1", "DialCountS=1", "DialCountF=0" } << QString() << QStringList();
    // The failed dial and the good one are counted apart: state 5 gives DialCountF=1, and the
    // second dial, made after next-dial ok, gives DialCountS=1. The run ends while connected, so
    // the disconnect has to be in the record before the threads are counted.
    QTest::newRow("failed dial, redial succeeds, quit while connected") << "failed_redial.script" << QStringList() << 0 << QStringList { "> click connect", "state 3", "state 5", "dialog-text", "> modem next-dial ok", "state 3", "state 1", "quit", "quit disconnect 0", "state 0", "threads 0", "exit 0" } << QStringList { "DialCountF=1", "DialCountS=1" } << QString() << QStringList();
    // The password is remembered the first time the box is ticked.
    QTest::newRow("authentication") << "authentication.script" << QStringList() << 0 << QStringList { "> profile add Work work.apn alice", "> click connect", "window shown", "> auth alice ********", "state 3", "state 1", "state 0", "exit 0" } << QStringList { "DialCountS=1" } << "s3cr3t-Pw" << QStringList { "profile_Work/user=alice", "profile_Work/password=s3cr3t-Pw", "profile_Work/rememberpassword=true" };
    // Answering no must leave the line at state 0; the second click asks again, and only the yes
    // leads to state 3. One successful dial is counted for the two clicks.
    QTest::newRow("roaming question") << "roaming.script" << QStringList() << 0 << QStringList { "modem roaming on", "> click connect", "message-box", "answer no (scripted)", "> expect-state 0", "> click connect", "message-box", "answer yes (scripted)", "state 3", "state 1", "exit 0" } << QStringList { "DialCountS=1" } << QString() << QStringList();
    // The dialog hides on the cancel report, before the line reads 0; the watcher polls, so the
    // two lines may come in either order (the script itself waits for both).
    QTest::newRow("cancel while connecting") << "cancel_connecting.script" << QStringList() << 0 << QStringList { "modem next-dial hang", "dialog shown", "state 3", "> click cancel", "dialog-text", "dialog hidden", "threads 0", "exit 0" } << QStringList { "DialCountS=0" } << QString() << QStringList();
    // "(default)" marks an answer the script did not give, where other rows have "(scripted)". The
    // disconnect and state 0 come before "threads 0", so the line is down before the process ends.
    QTest::newRow("quit while connected") << "quit_connected.script" << QStringList() << 0 << QStringList { "state 1", "> quit", "message-box Mobile Broadband | You are connected. Disconnect and quit?", "answer yes (default)", "quit disconnect 0", "state 0", "threads 0", "exit 0" } << QStringList() << QString() << QStringList();
    // With the device off the click ends in a message, and the line still reads 0 afterwards.
    QTest::newRow("no device") << "no_device.script" << QStringList() << 0 << QStringList { "modem device off", "> click connect", "dialog-text No device found", "> expect-state 0", "exit 0" } << QStringList() << QString() << QStringList();
    // The change back to English comes after state 1 and before state 0, so the language is
    // switched while connected and the disconnect still has to work after it.
    QTest::newRow("language switch") << "language.script" << QStringList() << 0 << QStringList { "language en", "> language ar", "language ar", "state 1", "> language en", "language en", "state 0", "exit 0" } << QStringList() << QString() << QStringList();
    // Here exit code 1 is the pass. It shows that an expectation that does not hold ends the run
    // with a failure, which the tests that check for exit 0 depend on, and "threads 0" must still
    // come first.
    QTest::newRow("failed expectation ends the run") << "failing_expectation.script" << QStringList() << 1 << QStringList { "> expect-state 1 200", "FAIL line 2: state is 0, not 1", "threads 0", "exit 1" } << QStringList() << QString() << QStringList();
    // The same script as the first row, with --wifi added: dialling has to work alike in the
    // combined panel.
    QTest::newRow("combined panel with Wi-Fi") << "connect_disconnect.script" << QStringList { "--wifi" } << 0 << QStringList { "started", "> click connect", "state 1", "> click connect", "state 0", "exit 0" } << QStringList { "DialCountS=1" } << QString() << QStringList();
    // Typed while the dialog waits: the credentials belong to Work only, and only its user name
    // is kept (no remember).
    QTest::newRow("request while the authentication dialog waits") << "auth_mms_request.script" << QStringList() << 0 << QStringList { "> click connect", "window shown", "> mms connect", "> auth alice ********", "state 3", "state 1", "> click connect", "state 0", "exit 0" } << QStringList { "DialCountS=1" } << "s3cr3t-Pw" << QStringList { "profile_Mms/user=", "profile_Mms/password=", "profile_Work/user=alice", "profile_Work/password=", "profile_Work/rememberpassword=false" };
    // clang-format on
}

// Runs one fixture script in a fresh folder and then checks the outputs in turn: exit code,
// printed lines, statistics, password leaks and the profile file. The first check that fails ends
// the row.
void TestFrameSession::session()
{
    QFETCH(QString, script);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QStringList, sequence);
    QFETCH(QStringList, stats);
    QFETCH(QString, forbidden);
    QFETCH(QStringList, profileValues);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runFrame(dir, extra + QStringList { "--script", fixture(script) });
    QVERIFY2(run.finished, qPrintable(tail(run)));
    // QVERIFY2 and not QCOMPARE, so that a wrong exit code is reported together with the end of
    // the run's output.
    QVERIFY2(run.exitCode == exitCode, qPrintable(QString("exit %1\n%2").arg(run.exitCode).arg(tail(run))));

    // An empty result means that all prefixes were found in order; otherwise the text says what
    // was missing and becomes the failure message.
    const QString missing = missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    for (const QString& entry : stats) {
        // The entry is cut at its first equals sign: "DialCountS=1" gives the tag DialCountS here
        // and the value 1 below. section('=', 1) takes everything after that sign, so a value may
        // itself hold one.
        const QString tag = entry.section('=', 0, 0);
        QCOMPARE(statValue(dir.filePath("data"), tag), entry.section('=', 1));
    }
    // The guard is needed because contains() is true for an empty string, so every row without a
    // password would fail here.
    if (!forbidden.isEmpty()) {
        QVERIFY2(!run.lines.join('\n').contains(forbidden), "the password was printed");
        QVERIFY2(!run.errors.contains(forbidden), "the password was logged");
    }

    // Checked before reading, since QSettings opens a missing file without complaint and would
    // show it as having no keys.
    const QFileInfo profiles(dir.filePath("config/profiles.ini"));
    QVERIFY(profiles.exists());
    const QSettings stored(profiles.filePath(), QSettings::IniFormat);
    // Key and value are joined again so that a failure names the key. A missing key reads as an
    // empty string, so "profile_Work/password=" holds both when the key is absent and when it is
    // stored empty.
    for (const QString& entry : profileValues)
        QCOMPARE(entry.section('=', 0, 0) + '=' + stored.value(entry.section('=', 0, 0)).toString(), entry);
    // Qt reports the rights of the current user next to those of the owner, so the user bits are
    // masked out first. What is left must be exactly read and write for the owner: any bit for
    // group or others, or an execute bit for the owner, fails the row.
    QCOMPARE(profiles.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Sessions that need the host's own events (signal announcements, the Wi-Fi plug-in's
// answers, device and call state) to happen unasked: a script given inline, settings
// written before the first start.
void TestFrameSession::hostPlaysItsPart_data()
{
    // The text of settings.ini before the first start; empty means that no file is written and the
    // frame begins with its own defaults.
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("extra");
    // The script itself, one command a line, which runScript writes to a file. Neighbouring
    // literals in a row are joined by the compiler, so each part ends its last command with \n.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sequence");

    // count=3 is where the 3 in "Reconnecting (1 of 3)" comes from. The text ends inside the
    // REDIAL group, so a row can append another key of that group, as the voice call row does with
    // roamenable=1.
    const QString redialOn = "[REDIAL]\nenable=1\ncount=3\ntime=1\n";
    // clang-format off
    QTest::newRow("connect on start at launch") << "[AUTODIALONSTART]\nenable=1\n" << QStringList() << "wait-state 1\nquit\n" << QStringList { "started", "signal announced 4", "state 3", "state 1", "> quit", "exit 0" };
    // The script waits for state 3 between the drop and the second wait-state 1. Without that
    // step, the old connection's state 1 could satisfy the second wait before any redial had
    // begun.
    QTest::newRow("a dropped line is redialled") << redialOn << QStringList() << "click connect\nwait-state 1\nmodem drop\nwait-next-state 3\nwait-state 1\nquit\n" << QStringList { "> modem drop", "state 0", "signal announced", "state 3", "state 1", "exit 0" };
    // The next dial is made to hang before the line is dropped, so that the redial stays at state
    // 3 while its text is read. The script then has to cancel it, as it would not end in a
    // connection.
    QTest::newRow("a dropped line says it reconnects") << redialOn << QStringList() << "click connect\nwait-state 1\nmodem next-dial hang\nmodem drop\nwait-next-state 3\n" "expect-text \"The connection was lost. Reconnecting (1 of 3)\"\nclick cancel\nwait-state 0\nquit\n" << QStringList { "> modem drop", "state 0", "dialog-text The connection was lost. Reconnecting (1 of 3)…", "> click cancel", "exit 0" };
    // Slow steps: the modem's own words during that redial still say why it dials.
    QTest::newRow("a dropped line's redial keeps saying why it dials") << redialOn << QStringList { "--sim-step-ms", "200" } << "click connect\nwait-state 1\nmodem drop\nwait-next-state 3\n" "expect-text \"Authenticating\"\nexpect-text \"The connection was lost. Reconnecting (1 of 3)\"\nwait-state 1\nquit\n" << QStringList { "> modem drop", "state 0", "dialog-text The connection was lost. Reconnecting (1 of 3)… Authenticating…", "state 1", "exit 0" };
    // The script clicks connect just once. The second state 3 and state 1 therefore come from the
    // frame redialling by itself after the device is back. In between, the button must read
    // Connect and be enabled, not be left as it was while connected.
    QTest::newRow("unplugged while connected, then back") << redialOn << QStringList() << "click connect\nwait-state 1\nmodem device off\nwait-next-state 0\n" "expect-button connect enabled\nexpect-label DialupUIPlugin_ButtonConnect Connect\n" "expect-label Frame_labelSignal No device\nexpect-label Frame_labelNotice No modem found\n" "modem device on\nwait-next-state 1\nquit\n" << QStringList { "> modem device off", "state 0", "> expect-button", "> modem device on", "signal announced", "state 3", "state 1", "exit 0" };
    // Nothing is clicked here, so both texts must follow from the device going away alone.
    QTest::newRow("no device is shown before any click") << QString() << QStringList() << "modem device off\nexpect-label Frame_labelSignal No device\n" "expect-label Frame_labelNotice No modem found\nquit\n" << QStringList { "> expect-label Frame_labelNotice", "> quit", "exit 0" };
    // The first click is answered yes and its dial fails; the call then keeps the modem from the
    // redial. The second message-box after "> click connect" shows that the earlier yes does not
    // cover a new click. Without it in the sequence, a silent dial while roaming would pass.
    QTest::newRow("after a redial refused for a voice call, Connect asks again") << redialOn + "roamenable=1\n" << QStringList() << "modem roaming on\nmodem next-dial fail\nclick connect\nwait-state 5\ncall on\n" "expect-label Frame_labelNotice \"voice call\"\ncall off\nmodem next-dial ok\nclick connect\nwait-state 1\nquit\n" << QStringList { "answer yes", "state 5", "> call on", "call release-modem no", "> click connect", "message-box", "answer yes", "state 1", "exit 0" };
    // Slow steps: the modem's word is on screen before the failure comes.
    QTest::newRow("a failure keeps the modem's last word above it") << QString() << QStringList { "--sim-step-ms", "200" } << "modem next-dial fail-7528\nclick connect\nexpect-text \"No device found\"\nwait-state 5\n" "expect-text \"Connection failed.\"\nexpect-text \"No device found\"\nquit\n" << QStringList { "dialog-text No device found", "dialog-text No device found. Insert the modem and try again. Connection failed.", "> expect-text \"No device found\"", "exit 0" };
    // The empty quotes stand for no password, and prompt makes the dial wait for the dialog. Work
    // is made the default first because connect dials the default profile.
    QTest::newRow("the credentials dialog names its profile") << QString() << QStringList() << "profile add Work work.apn alice \"\" prompt\nprofile default Work\nclick connect\n" "expect-label DialupUIPlugin_labelAuthProfile \"Profile: Work\"\nclick auth-cancel\nquit\n" << QStringList { "> click connect", "window shown DialupUIPlugin_dialogDialupAuthDlg", "> expect-label DialupUIPlugin_labelAuthProfile", "exit 0" };
    // Offscreen, nothing can open a web page: the frame stands for a desktop without a browser.
    QTest::newRow("a Follow-us click with no browser is told") << QString() << QStringList() << "click DialupUIPlugin_CheckBtn_Facebook\nquit\n" << QStringList { "> click DialupUIPlugin_CheckBtn_Facebook", "message-box Connection Manager | No web browser could open https://", "exit 0" };
    // The refusal must leave state 0: the call keeps the modem, and the click ends in a notice.
    QTest::newRow("a voice call holding the modem is told") << QString() << QStringList() << "call on\nclick connect\nexpect-label Frame_labelNotice voice call\nexpect-state 0\nquit\n" << QStringList { "> click connect", "call release-modem no", "notice A voice call", "exit 0" };
    // expect-label is given only part of a text. "0:00:0" therefore fits 0:00:00 to 0:00:09, which
    // leaves the run some seconds between connecting and this check.
    QTest::newRow("connected status shows profile and traffic") << QString() << QStringList() << "click connect\nwait-state 1\nexpect-label Frame_labelLine Connected: Internet\n" "expect-label Frame_labelDuration 0:00:0\nexpect-label Frame_labelVolume \"This connection: received\"\n" "expect-label Frame_labelSim ready\nexpect-label Frame_labelService in service\nquit\n" << QStringList { "state 1", "> expect-label Frame_labelService", "> quit", "exit 0" };
    // The window is opened once, after the first session, and is still open for the second. The
    // count must go from 1 to 2 without reopening it.
    QTest::newRow("history window shows the session just run, and the next") << QString() << QStringList() << "click connect\nwait-state 1\nclick connect\nwait-state 0\nhistory open\n" "expect-label Frame_labelHistorySuccessful 1\nexpect-label Frame_labelHistoryFailed 0\n" "click connect\nwait-state 1\nclick connect\nwait-state 0\n" "expect-label Frame_labelHistorySuccessful 2\nquit\n" << QStringList { "session recorded", "window shown Frame_windowHistory", "session recorded", "> expect-label Frame_labelHistorySuccessful 2", "exit 0" };
    // This IMSI and the one in providerCredentialsAreKept both begin with 90170 and part at the
    // sixth digit: 901701 leads to Beta Net, 901709 to Alpha Mobile. The match has to look past
    // the first five digits to tell them apart.
    QTest::newRow("provider chooser fills the profile for the SIM's network") << QString() << QStringList() << "modem imsi 901701234567890\nproviders open\nexpect-label Frame_comboProvider Beta Net\n" "click Frame_buttonProviderOk\nexpect-label Frame_editProfileApn net.beta\n" "expect-label Frame_editProfileNumber *99#\nsettings ok\nquit\n" << QStringList { "providers 2 countries, preselected Beta Net", "provider chosen Beta Net apn net.beta", "settings-dialog ok", "exit 0" };
    // The script never opens the chooser; the frame has to do so itself after creating the first
    // profile. Cancelling it must still let the run end normally.
    QTest::newRow("a first start shown to a user opens the provider chooser") << QString() << QStringList { "--show" } << "expect-label Frame_labelProviderStatus country\nclick Frame_buttonProviderCancel\nquit\n" << QStringList { "profile created Internet", "window shown Frame_dialogProvider", "exit 0" };
    // The long delay keeps the join from finishing, so that the text naming the network is still
    // there to be read. The script first waits for the button to be enabled, because the mode
    // cannot be changed before that.
    QTest::newRow("automatic mode names the Wi-Fi network being joined") << QString() << QStringList { "--wifi" } << "wifi delay 60000\nexpect-button DialupUIPlugin_RadioAutomatic enabled\nwifi mode auto\n" "expect-label DialupUIPlugin_LabelAutoConnectingMsg HomeNet\nquit\n" << QStringList { "> wifi mode auto", "wifi auto: joins HomeNet", "wifi-state 3", "> expect-label", "exit 0" };
    // The attempt is started on the Wi-Fi side and not by a click in the frame, yet the message
    // dialog must name the network. State 1 here is the Wi-Fi state, printed as "wifi-state 1" and
    // so not mixed up with the line's "state 1".
    QTest::newRow("a Wi-Fi attempt of the Wi-Fi plug-in's own names its network") << QString() << QStringList { "--wifi" } << "wifi connect HomeNet\nexpect-text \"Connecting to HomeNet\"\nwifi wait-state 1\nquit\n" << QStringList { "wifi-state 3", "dialog-text Connecting to HomeNet...", "wifi-state 1", "exit 0" };
    // The settings start the frame in automatic mode. Both radio buttons being enabled again is
    // taken as the sign that the switch has completed; only then is connect clicked.
    QTest::newRow("automatic to manual completes, then 3G connects") << "[WiFiMode]\nAutomatic=true\n" << QStringList { "--wifi" } << "expect-button DialupUIPlugin_RadioManual enabled\nwifi mode manual\n" "expect-button DialupUIPlugin_RadioManual enabled\nexpect-button DialupUIPlugin_RadioAutomatic " "enabled\n" "click connect\nwait-state 1\nquit\n" << QStringList { "wifi-mode automatic", "> wifi mode manual", "wifi-mode manual", "> click connect", "state 1", "exit 0" };
    // The first two labels show the values at start, the last two that a change while running
    // reaches the screen without a restart.
    QTest::newRow("the simulated network is named") << QString() << QStringList() << "expect-label Frame_labelOperator SimNet\nexpect-label Frame_labelTechnology LTE\n" "modem operator \"Other Net\" UMTS\nexpect-label Frame_labelOperator \"Other Net\"\n" "expect-label Frame_labelTechnology UMTS\nquit\n" << QStringList { "started", "> modem operator", "> expect-label Frame_labelTechnology UMTS", "exit 0" };
    // The simulated modem's progress texts are message keys the translation files cover.
    QTest::newRow("progress texts in Arabic") << QString() << QStringList { "--language", "ar", "--sim-step-ms", "2000" } << QString::fromUtf8("click connect\nwait-state 3\nexpect-text \"جارٍ الطلب\"\nquit\n") << QStringList { "state 3", "> expect-text", "> quit", "exit 0" };
    // Unlocked, the device is ready again: the signal is announced and the dial goes.
    QTest::newRow("a locked SIM is asked for its PIN, then dials") << QString() << QStringList() << "modem pin 4711 2\nexpect-label Frame_labelSim PIN\npin 8086\n" "expect-label Frame_labelPinStatus \"One attempt is left\"\nexpect-label Frame_labelPinAttempts 1\n" "pin 4711\nexpect-label Frame_labelSim ready\nclick connect\nwait-state 1\nquit\n" << QStringList { "> modem pin ******** 2", "pin dialog shown, 2 attempts left", "> pin ********", "pin wrong, 1 attempts left", "pin accepted", "signal announced", "state 3", "state 1", "exit 0" };
    // After the cancel, a change that does not touch the lock (the operator) must not bring the
    // dialog back, while "pin open" does. The switch to PUK is a new lock state and opens it
    // unasked, with the OK button hidden. Without a count after the PIN there are 3 attempts,
    // where the row above sets 2.
    QTest::newRow("a cancelled PIN dialog stays closed until the lock changes") << QString() << QStringList() << "modem pin 4711\npin cancel\nmodem operator Later LTE\nexpect-label Frame_labelOperator Later\n" "expect-button Frame_buttonPinOk hidden\npin open\nexpect-button Frame_buttonPinOk visible\n" "pin cancel\nmodem puk\nexpect-label Frame_labelPinText PUK\n" "expect-button Frame_buttonPinOk hidden\nquit\n" << QStringList { "pin dialog shown, 3 attempts left", "> pin cancel", "window hidden Frame_dialogPin", "> pin open", "pin dialog shown", "> modem puk", "pin dialog shown (blocked)", "exit 0" };
    // clang-format on
}

// Most checks of these rows sit in the scripts: an expectation that does not hold ends the run
// with exit code 1. The sequence then confirms from the record what happened between the commands.
void TestFrameSession::hostPlaysItsPart()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, extra);
    QFETCH(QString, script);
    QFETCH(QStringList, sequence);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runScript(dir, script, extra, settings);
    QVERIFY2(run.finished, qPrintable(tail(run)));
    // The whole record goes into the message, as the line that failed may lie well before the end.
    QVERIFY2(
        0 == run.exitCode, qPrintable(QString("exit %1\n%2").arg(run.exitCode).arg(run.lines.join('\n'))));
    const QString missing = missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestFrameSession::quietUnlessVerbose_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("rules");
    // Whether lines of the controller's debug category should reach the error output.
    QTest::addColumn<bool>("debugShown");
    // clang-format off
    QTest::newRow("default") << QStringList() << QString() << false;
    // The option alone has to switch the lines on, with no rules in the environment.
    QTest::newRow("--verbose") << QStringList { "--verbose" } << QString() << true;
    // The rule names the category and its level in Qt's own form, so the debug output can be had
    // without the option.
    QTest::newRow("QT_LOGGING_RULES") << QStringList() << "dialup.controller.debug=true" << true;
    // clang-format on
}

// Each row connects once, so that the controller has something to log. The rules go through this
// process's environment, which the started frame takes over.
void TestFrameSession::quietUnlessVerbose()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, rules);
    QFETCH(bool, debugShown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!rules.isEmpty())
        qputenv("QT_LOGGING_RULES", rules.toUtf8());
    const Run run = runScript(dir, "click connect\nwait-state 1\nquit\n", extra);
    // Cleared right after the run and before the first check: a failing check returns from the
    // function, and the rules would otherwise stay set for later rows and tests.
    qunsetenv("QT_LOGGING_RULES");
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    // The text looked for is the category name with the colon that precedes each message. The
    // comparison works both ways: a missing line fails the verbose rows, a stray one the default
    // row.
    QCOMPARE(run.errors.contains("dialup.controller: "), debugShown);
}

// No script is given: with --headless the frame plays its own built-in session, and the test
// judges it by the pictures and the dial counts.
void TestFrameSession::defaultSessionSavesScreenshots()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shots = dir.filePath("shots");
    const Run run = runFrame(dir, { "--headless", "--screenshot-dir", shots });
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    QVERIFY(findLine(run.lines, "screenshots " + shots, 0) >= 0);
    // A QImage is null when its file is missing or cannot be decoded, so one check covers both.
    // The size limit catches a picture that was saved but is next to empty.
    for (const char* name : { "00-started.png", "01-connected.png", "03-failed.png", "04-redialled.png" }) {
        QImage image(QDir(shots).filePath(name));
        QVERIFY2(!image.isNull(), name);
        QVERIFY(image.width() > 100 && image.height() > 100);
    }
    // The numbers in these names are not fixed here, so a pattern is used and one match is enough.
    QVERIFY2(!QDir(shots).entryList({ "dialog-*.png" }).isEmpty(), "no picture of the message dialog");
    // Two failed dials, each mended by one redial, around one plain connect.
    QCOMPARE(statValue(dir.filePath("data"), "DialCountF"), QString("2"));
    QCOMPARE(statValue(dir.filePath("data"), "DialCountS"), QString("3"));

    // Run again on the same machine: its checks count from what it found, and the file goes on.
    const Run again = runFrame(dir, { "--headless", "--screenshot-dir", shots });
    QVERIFY2(again.finished && 0 == again.exitCode, qPrintable(tail(again)));
    // Twice the first run's numbers: 2 + 2 failed and 3 + 3 successful. A file started afresh
    // would still read 2 and 3.
    QCOMPARE(statValue(dir.filePath("data"), "DialCountF"), QString("4"));
    QCOMPARE(statValue(dir.filePath("data"), "DialCountS"), QString("6"));
}

// Three kinds of state have to survive a restart: the profile list with its default, a setting and
// the language. The first run changes them through the script, the second changes nothing and only
// dials.
void TestFrameSession::secondStartKeepsProfilesAndSettings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Run run = runScript(dir,
        "profile add Travel travel.apn\nprofile default Travel\nsetting REDIAL time 7\nlanguage "
        "ar\nquit\n");
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    QVERIFY(findLine(run.lines, "profile created Internet", 0) >= 0);

    // No settings text is passed, so runScript leaves settings.ini as the first run wrote it;
    // passing one would overwrite what this test is about.
    run = runScript(dir, "click connect\nwait-state 1\nquit\n");
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    // findLine gives -1 when no line matches. The standard profile is made on a first start, so
    // making it again would mean that the stored profiles were not found.
    QCOMPARE(findLine(run.lines, "profile created", 0), -1);
    // The language chosen last time is the one the frame starts in.
    QVERIFY2(findLine(run.lines, "language ar", 0) >= 0, qPrintable(tail(run)));
    QSettings settings(dir.filePath("config/settings.ini"), QSettings::IniFormat);
    // Read from the file after both runs: the 7 set in the first must not have been put back to a
    // default by the second.
    QCOMPARE(settings.value("REDIAL/time").toString(), QString("7"));
    QSettings profiles(dir.filePath("config/profiles.ini"), QSettings::IniFormat);
    QCOMPARE(profiles.value("store/default").toString(), QString("Travel"));
}

// Files under dir whose contents hold text.
QStringList filesHolding(const QString& dir, const QByteArray& text)
{
    // File names are collected instead of stopping at the first hit, so that a failing comparison
    // with an empty list can show where the text was found.
    QStringList found;
    // QDir::Hidden is needed for names beginning with a dot, which the iterator would otherwise
    // leave out. A folder that does not exist simply gives no files.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found << file.fileName();
    }
    return found;
}

// The profile has neither user nor password and asks for both. The password typed into the dialog
// must reach the modem and nothing else: not the record, not the log, not a file in the config or
// data folder.
void TestFrameSession::typedCredentialsDialWithoutBeingKept()
{
    const QByteArray secret = "Typed-0nly-Pw";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // expect-dial compares what the simulated modem was given, so the test cannot pass by losing
    // the password on the way to the dial.
    Run run = runScript(dir,
        "profile add Work work.apn \"\" \"\" prompt\nprofile default Work\nclick connect\nauth bob " + secret
            + "\nwait-state 1\nexpect-dial bob " + secret + "\nclick connect\nwait-state 0\nquit\n");
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    // The script's commands are echoed with the password masked; this line shows that expect-dial
    // ran and that its echo was covered too.
    QVERIFY2(findLine(run.lines, "> expect-dial bob ********", 0) >= 0, qPrintable(tail(run)));
    QVERIFY2(!run.lines.join('\n').contains(secret), "the password was printed");
    QVERIFY2(!run.errors.contains(secret), "the password was logged");
    {
        // The block ends this reader before the frame is started again on the same file.
        const QSettings stored(dir.filePath("config/profiles.ini"), QSettings::IniFormat);
        QCOMPARE(stored.value("profile_Work/user").toString(), QString("bob"));
        QCOMPARE(stored.value("profile_Work/rememberpassword").toString(), QString("false"));
    }
    // Only config and data are searched: run.script, next to them, holds the password because the
    // test wrote it there. The two lists are joined, so one comparison covers both folders.
    QCOMPARE(filesHolding(dir.filePath("config"), secret) + filesHolding(dir.filePath("data"), secret),
        QStringList());

    // A new start dials with nothing from the last session.
    run = runScript(dir, "click connect\nclick auth-ok\nwait-state 1\nexpect-dial \"\" \"\"\nquit\n");
    // The profile still asks, so the dialog is accepted with nothing typed. expect-dial with two
    // empty values then fails the run if a password came back from the first session.
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    QCOMPARE(filesHolding(dir.filePath("config"), secret) + filesHolding(dir.filePath("data"), secret),
        QStringList());
}

void TestFrameSession::unusableProfileFileIsExplained_data()
{
    // The rows come from TestFiles and must supply the two columns fetched in the test: kind,
    // which makeUnusable acts on, and problem, the wording the frame is expected to report.
    TestFiles::addUnusableRows();
}

// The frame must start and quit normally although it cannot use the file, and must say so twice:
// in the record before "started", and in a message box after it.
void TestFrameSession::unusableProfileFileIsExplained()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString profiles = dir.filePath("config/profiles.ini");
    // The file is spoiled before the first start, so the folder the frame would otherwise make has
    // to be made here.
    QVERIFY(QDir().mkpath(dir.filePath("config")));
    QVERIFY(TestFiles::makeUnusable(profiles, kind));
    const Run run = runScript(dir, "expect-state 0\nquit\n");
    QVERIFY2(run.finished && 0 == run.exitCode, qPrintable(tail(run)));
    const int error = findLine(run.lines, "error profiles " + profiles + " cannot be used: " + problem, 0);
    QVERIFY2(error >= 0, qPrintable(tail(run)));
    // The search goes on from the error line, so this "started" comes after it. If none follows,
    // the result is -1 and the check below fails as well.
    const int started = findLine(run.lines, "started", error);
    QVERIFY2(started > error, qPrintable(tail(run)));
    // In words, in front of the user, not only in the record.
    const QStringList told
        = run.lines.filter(QRegularExpression(QStringLiteral("^message-box .* \\| The profile file ")
            + QRegularExpression::escape(profiles + " cannot be used (" + problem + ")")));
    // Exactly one box: none would leave the user uninformed, and two would tell the same thing
    // twice. It must come after "started", so that the window is there behind it.
    QVERIFY2(told.size() == 1, qPrintable(tail(run)));
    QVERIFY2(run.lines.indexOf(told.first()) > started, qPrintable(tail(run)));
}

namespace {

// A system bus address where nothing answers: no daemon, as on a machine without one.
const QHash<QString, QString> kNoSystemBus { { QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
    QStringLiteral("unix:path=/nonexistent/dialup-test-bus") } };

// Like runScript, but the frame is started through startUnasked and with a system bus address that
// leads nowhere. The outcome is thus the same on a machine with a D-Bus daemon and on one without.
// extra stands last here, and a script that cannot be written gives an empty Run, which fails the
// callers' check of finished.
Run runUnasked(const QTemporaryDir& dir, const QStringList& extra, const QString& script)
{
    const QString path = dir.filePath("run.script");
    if (!writeAll(path, script.toUtf8()))
        return Run();
    return FrameRun::finish(
        FrameRun::startUnasked(QStringList { "--config-dir", dir.filePath("config"), "--data-dir",
                                   dir.filePath("data"), "--sim-step-ms", "50", "--script", path }
                + extra,
            kNoSystemBus),
        45000);
}

} // namespace

// The program a user starts drives the real modem; the simulated one runs only when asked for
// and then says so in the window's title and above the status.
void TestFrameSession::simulatedModemOnlyWhenAsked_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sequence");
    // clang-format off
    QTest::newRow("no option: the real modem, and what is missing") << QStringList() << "expect-label Frame_labelNotice \"install and start the system's D-Bus daemon\"\nexpect-label Frame_labelSignal \"No system bus\"\nexpect-label Frame_mainWindow \"Mobile Broadband\"\nquit\n" << QStringList { "started", "> quit", "exit 0" };
    // With no bus there is no modem to find. The notice may offer the simulated modem, but the
    // frame must not switch to it by itself.
    QTest::newRow("auto never falls back to the simulator") << QStringList { "--modem", "auto" } << "expect-label Frame_labelSignal \"No system bus\"\nexpect-label Frame_labelNotice \"Use the simulated modem\"\nquit\n" << QStringList { "started", "exit 0" };
    // The label is checked again after connecting, because a connected status is where a simulated
    // line could most easily be taken for a real one.
    QTest::newRow("--modem sim is labelled") << QStringList { "--modem", "sim" } << "expect-label Frame_mainWindow \"Mobile Broadband — Simulated modem\"\nexpect-label Frame_labelSimulated \"Simulated modem: nothing is dialled\"\nexpect-label Frame_labelOperator \"SimNet (simulated modem)\"\nclick connect\nwait-state 1\nexpect-label Frame_labelSimulated \"Simulated modem\"\nquit\n" << QStringList { "modem simulated", "started", "state 1", "exit 0" };
    // fromUtf8 states how the Arabic bytes of the script are to be read.
    QTest::newRow("labelled in Arabic") << QStringList { "--modem", "sim", "--language", "ar" } << QString::fromUtf8("expect-label Frame_mainWindow \"مودم محاكى\"\nexpect-label Frame_labelOperator \"(مودم محاكى)\"\nquit\n") << QStringList { "modem simulated", "started", "exit 0" };
    // clang-format on
}

void TestFrameSession::simulatedModemOnlyWhenAsked()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, script);
    QFETCH(QStringList, sequence);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runUnasked(dir, extra, script);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString missing = missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // contains() on a list compares whole elements, so this asks whether "sim" was given as an
    // option value. The other rows must not print the line at all, which the ordered search above
    // cannot show.
    if (!extra.contains("sim"))
        QVERIFY2(findLine(run.lines, "modem simulated") < 0, qPrintable(tail(run)));
}

// Modem -> Use the simulated modem applies from the next start and stays until switched off.
void TestFrameSession::simulatedModemChoiceIsKept()
{
    // Three starts share this folder: the first switches the simulated modem on, the second runs
    // with it and switches it off, the third must be back on the real one. None gets a --modem
    // option, so only the stored choice can decide.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "started" comes before the choice in the expected lines: the running session is not changed,
    // only the next one.
    const Run choose = runUnasked(dir, {}, "modem simulated on\nquit\n");
    QVERIFY2(choose.finished && choose.exitCode == 0, qPrintable(tail(choose)));
    QVERIFY2(
        missingInOrder(choose.lines,
            { "started", "modem simulated on from the next start",
                "message-box Mobile Broadband | The simulated modem is used from the next start", "exit 0" })
            .isEmpty(),
        qPrintable(tail(choose)));

    // "modem simulated" must now come before "started", so the choice was read at launch.
    // Switching it off is again only announced for the next start, after a complete connect and
    // disconnect.
    const Run simulated = runUnasked(dir, {},
        "expect-label Frame_labelSimulated \"Simulated modem\"\nclick connect\nwait-state 1\n"
        "click connect\nwait-state 0\nmodem simulated off\nquit\n");
    QVERIFY2(simulated.finished && simulated.exitCode == 0, qPrintable(tail(simulated)));
    QVERIFY2(
        missingInOrder(simulated.lines,
            { "modem simulated", "started", "state 1", "state 0", "modem simulated off from the next start",
                "message-box Mobile Broadband | The real modem is used from the next start", "exit 0" })
            .isEmpty(),
        qPrintable(tail(simulated)));

    // findLine compares the beginning of a line. This script has no modem command, so a line
    // beginning "modem simulated" could only come from the frame having started with the
    // simulator.
    const Run real = runUnasked(dir, {}, "quit\n");
    QVERIFY2(real.finished && real.exitCode == 0, qPrintable(tail(real)));
    QVERIFY2(findLine(real.lines, "started") >= 0 && findLine(real.lines, "modem simulated") < 0,
        qPrintable(tail(real)));
}

// A SIM that asks for its PIN, or is blocked, takes no dial until it is unlocked; the failure
// says why in words.
void TestFrameSession::lockedSimRefusesTheDial_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sequence");
    // clang-format off
    QTest::newRow("PIN asked, then entered") << "modem pin 4711\npin cancel\nclick connect\nwait-state 5\nexpect-dialog shown\nclick cancel\nexpect-dialog hidden\npin open\npin 4711\nexpect-label Frame_labelSim ready\nclick connect\nwait-state 1\nquit\n" << QStringList { "> click connect", "state 3", "state 5", "> pin ********", "pin accepted", "> click connect", "state 3", "state 1", "exit 0" };
    // A blocked SIM takes no PIN, so this row ends after the refused dial and never reaches state
    // 1.
    QTest::newRow("blocked") << "modem puk\npin cancel\nclick connect\nwait-state 5\nexpect-dialog shown\nclick cancel\nexpect-dialog hidden\nquit\n" << QStringList { "> click connect", "state 3", "state 5", "> quit", "exit 0" };
    // clang-format on
}

void TestFrameSession::lockedSimRefusesTheDial()
{
    QFETCH(QString, script);
    QFETCH(QStringList, sequence);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Redial is switched off so that a refused dial stays a single one; otherwise further attempts
    // would add to DialCountF, which is checked below.
    const Run run = runScript(dir, script, {}, "[REDIAL]\nenable=0\n");
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString missing = missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // Connected only after the PIN went in.
    const int connected = findLine(run.lines, "state 1");
    const int unlocked = findLine(run.lines, "pin accepted");
    // In the blocked row connected is -1 and the check holds at once. In the PIN row the first
    // state 1 must come after "pin accepted": a connection without that line, or before it, fails.
    QVERIFY2(connected < 0 || (unlocked >= 0 && connected > unlocked), qPrintable(tail(run)));
    // One refused dial in both rows. The later success of the PIN row is counted under DialCountS
    // and does not change this.
    QCOMPARE(statValue(dir.filePath("data"), "DialCountF"), QStringLiteral("1"));
}

// A provider's user name and password are public defaults: the chooser keeps them with the
// profile, so the next start dials with them, and the editor says where they came from.
void TestFrameSession::providerCredentialsAreKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The user name is never typed: it is filled in by the chooser when the provider is accepted,
    // and "settings ok" then stores it.
    const Run chosen = runScript(dir,
        "modem imsi 901709876543210\nproviders open\nexpect-label Frame_comboProvider \"Alpha Mobile\"\n"
        "click Frame_buttonProviderOk\nexpect-label Frame_editProfileUser alpha\n"
        "expect-label Frame_labelProfileCredentials \"public defaults of Alpha Mobile\"\nsettings "
        "ok\nquit\n");
    QVERIFY2(chosen.finished && chosen.exitCode == 0, qPrintable(tail(chosen)));
    {
        const QSettings stored(dir.filePath("config/profiles.ini"), QSettings::IniFormat);
        QCOMPARE(stored.value("profile_Internet/user").toString(), QStringLiteral("alpha"));
        // Without this flag the password would be dropped at the end of the session, as with one
        // typed into the dialog, and the next start could not dial with it.
        QCOMPARE(stored.value("profile_Internet/rememberpassword").toString(), QStringLiteral("true"));
        QCOMPARE(stored.value("profile_Internet/credentialsfrom").toString(), QStringLiteral("Alpha Mobile"));
    }

    // Nothing is chosen or typed before the dial, so alpha and its password can only come from the
    // stored profile.
    const Run next = runScript(dir,
        "click connect\nwait-state 1\nexpect-dial alpha alphapw\nsettings open NetConnectPlugin\n"
        "expect-label Frame_labelProfileCredentials \"Alpha Mobile\"\n"
        "expect-label Frame_checkBoxProfileDefault \"the profile connected last\"\nsettings cancel\nquit\n");
    QVERIFY2(next.finished && next.exitCode == 0, qPrintable(tail(next)));
    QVERIFY2(missingInOrder(next.lines, { "state 1", "> expect-dial alpha ********", "exit 0" }).isEmpty(),
        qPrintable(tail(next)));
    // Public or not, the password is masked in the record like any other; the line above checks
    // the masked echo.
    QVERIFY2(!next.lines.join('\n').contains("alphapw"), "the password was printed");
}

void TestFrameSession::quitWhileConnectedAsks_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<int>("questions"); // times "Disconnect and quit?" was asked
    // Shared by the rows so that they match the same title and wording.
    const QString asked = "message-box Mobile Broadband | You are connected. Disconnect and quit?";
    // clang-format off
    QTest::newRow("no stays connected, yes quits") << QString() << "click connect\nwait-state 1\nanswer no\nquit\nexpect-state 1\nanswer yes\nquit\n" << QStringList { "state 1", "> quit", asked, "answer no (scripted)", "quit cancelled: still connected", "> expect-state 1", "> quit", asked, "answer yes (scripted)", "quit", "quit disconnect 0", "state 0", "exit 0" } << 2;
    // The setting is in place before the start. The disconnect must still be done on quitting;
    // only the question is left out.
    QTest::newRow("not asked when told not to") << "[Frame]\naskquitconnected=false\n" << "click connect\nwait-state 1\nquit\n" << QStringList { "state 1", "> quit", "quit disconnect 0", "exit 0" } << 0;
    // The session has been connected and closed again, so it is the present state that counts, not
    // whether there was a connection.
    QTest::newRow("not asked when not connected") << QString() << "click connect\nwait-state 1\nclick connect\nwait-state 0\nquit\n" << QStringList { "state 0", "> quit", "exit 0" } << 0;
    // clang-format on
}

void TestFrameSession::quitWhileConnectedAsks()
{
    QFETCH(QString, settings);
    QFETCH(QString, script);
    QFETCH(QStringList, sequence);
    QFETCH(int, questions);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runScript(dir, script, {}, settings);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString missing = missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // The ordered search can prove that a line is there but not that it is absent, so the question
    // is counted. That matters most for the rows with 0, and it also catches a question asked once
    // too often.
    QCOMPARE(run.lines.filter("Disconnect and quit?").size(), questions);
}

// The simulated modem's totals, which the statistics file and the history show, are what the
// frame's own sessions carried, kept from one start to the next.
void TestFrameSession::historyCountsOnlyTheFramesSessions()
{
    // The first start must show 0.00 before any session. After one session, the totals in the file
    // must equal what that session carried, also once the frame has been started again.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run first = runScript(dir,
        "expect-file stats DownVolume 0.00\nexpect-file stats UpVolume 0.00\nclick connect\nwait-state 1\n"
        "expect-label Frame_labelVolume \"This connection: received\"\nclick connect\nwait-state 0\nquit\n");
    QVERIFY2(first.finished && first.exitCode == 0, qPrintable(tail(first)));
    // The space at the end keeps the prefix to lines that go on with the figures.
    const int recorded = findLine(first.lines, "session recorded ");
    QVERIFY2(recorded >= 0, qPrintable(tail(first)));
    // "session recorded S s DOWN down UP up"
    const QStringList words = first.lines.at(recorded).split(' ');
    // Cut at the blanks, the words are 0 session, 1 recorded, 2 the seconds, 3 s, 4 the bytes
    // received, 5 down, 6 the bytes sent, 7 up. Dividing by 1048576 turns bytes into the unit of
    // the statistics file: 1572864 bytes would be 1.50.
    const double down = words.value(4).toDouble() / (1024.0 * 1024.0);
    const double up = words.value(6).toDouble() / (1024.0 * 1024.0);

    // This run does not connect, so whatever it writes must come from the totals that were kept.
    const Run second = runScript(dir, "quit\n");
    QVERIFY2(second.finished && second.exitCode == 0, qPrintable(tail(second)));
    // The file holds two decimals as text, so the figure is rounded the same way and compared as
    // text.
    QCOMPARE(statValue(dir.filePath("data"), "DownVolume"), QString::asprintf("%.2f", down));
    QCOMPARE(statValue(dir.filePath("data"), "UpVolume"), QString::asprintf("%.2f", up));
}

// A provider that lists a WAP (or MMS) plan before its Internet plan: a profile is for the
// Internet.
void TestFrameSession::providerChooserPrefersTheInternetPlan()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString providers = dir.filePath("providers.xml");
    // The Internet plan is last on purpose: a chooser that took the first plan would offer
    // wap.first. The network is mcc 901 with mnc 80, which are the first five digits of the IMSI
    // 901801234567890 in the script below.
    QVERIFY(writeAll(providers,
        "<serviceproviders format=\"2.0\"><country code=\"zz\"><name>Testland</name><provider>"
        "<name>Wap First</name><gsm><network-id mcc=\"901\" mnc=\"80\"/>"
        "<apn value=\"wap.first\"><usage type=\"wap\"/><name>WAP</name></apn>"
        "<apn value=\"mms.first\"><usage type=\"mms\"/></apn>"
        "<apn value=\"web.first\"><usage type=\"internet\"/><name>Internet</name></apn>"
        "</gsm></provider></country></serviceproviders>"));
    const QString script = dir.filePath("run.script");
    // The plan is checked while still preselected, then in the profile editor after OK, so a right
    // choice that is lost on the way also shows.
    QVERIFY(writeAll(script,
        "modem imsi 901801234567890\nproviders open\nexpect-label Frame_comboProvider \"Wap First\"\n"
        "expect-label Frame_comboProviderApn web.first\nclick Frame_buttonProviderOk\n"
        "expect-label Frame_editProfileApn web.first\nsettings ok\nquit\n"));
    // Started through FrameRun::run directly, because runScript has no way to pass the environment
    // entry that puts this database in place of the one from initTestCase.
    const Run run = FrameRun::run(
        { "--config-dir", dir.filePath("config"), "--data-dir", dir.filePath("data"), "--script", script },
        { { "DIALUP_PROVIDERS_FILE", providers } }, 45000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    QVERIFY2(findLine(run.lines, "provider chosen Wap First apn web.first") >= 0, qPrintable(tail(run)));
}

// No GUI application is needed in this process, since the windows belong to the started frame and
// QImage can load the screenshots without one. The moc file is included at the end because the
// Q_OBJECT class is declared in this source file, not in a header.
QTEST_GUILESS_MAIN(TestFrameSession)
#include "tst_framesession.moc"
