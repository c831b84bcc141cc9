// The Wi-Fi stand-in's automatic mode through the whole frame as a process: with no usable
// Wi-Fi it has its 3G profile brought up through the dial-up plug-in; with Wi-Fi back, the
// 3G line makes way for it. What the frame printed and the panel showed are checked.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "FrameRun.h"
#include "TestFiles.h"

using FrameRun::findLine;
using FrameRun::missingInOrder;
using FrameRun::Run;
using FrameRun::tail;

// Each table row supplies a settings text, a script of commands for the frame, the output lines
// expected in order, and optionally a line prefix that must be absent. The test writes the first
// two into a fresh temporary directory, runs the frame on them as a separate process and then
// examines its exit code and output. Panel contents are checked inside the run, by the script's
// own expect commands.
class TestWifiHandover : public QObject {
    Q_OBJECT
private slots:
    void automaticModeChoosesTheConnection_data();
    void automaticModeChoosesTheConnection();
};

void TestWifiHandover::automaticModeChoosesTheConnection_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("script");
    // Order matters because entries repeat: in the first row "wifi-state 1" stands both before the
    // loss of Wi-Fi and after 3G has gone down.
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QString>("forbidden"); // a line prefix that must not appear

    // Becomes the whole settings.ini. Rows with an empty text get no such file and start outside
    // automatic mode, which is why one of them switches with "wifi mode auto".
    const QString automatic = "[WiFiMode]\nAutomatic=true\n";
    // clang-format off
    QTest::newRow("Wi-Fi lost: 3G takes over; Wi-Fi back: 3G makes way") << automatic
        << "wifi wait-state 1\nwifi range off\nwait-state 1\n"
           "expect-label DialupUIPlugin_LabelAutoHeaderText 3G/LTE\nexpect-label DialupUIPlugin_LabelAutoConnectState Connected\n"
           "expect-label DialupUIPlugin_ComboAutoProfiles Internet\nexpect-label Frame_labelLine \"Connected: Internet\"\n"
           "wifi range on\nwait-state 0\nwifi wait-state 1\nexpect-label DialupUIPlugin_LabelAutoHeaderText WIFI\nquit\n"
        << QStringList { "wifi auto: joins HomeNet", "wifi-state 1", "> wifi range off", "wifi-state 0", "wifi auto: no usable Wi-Fi, asks 3G Internet", "state 3", "state 1", "> wifi range on", "wifi auto: asks 3G to disconnect", "state 0", "wifi auto: joins HomeNet", "wifi-state 1", "exit 0" }
        << QString();
    // A second profile is made the default before Wi-Fi is lost, so the request must name Work and
    // not Internet, the profile the first row ends up with.
    QTest::newRow("the 3G profile the Wi-Fi plug-in chose") << automatic
        << "profile add Work work.apn\nprofile default Work\nwifi wait-state 1\nwifi range off\nwait-state 1\n"
           "expect-label DialupUIPlugin_ComboAutoProfiles Work\nexpect-label Frame_labelLine \"Connected: Work\"\nquit\n"
        << QStringList { "wifi-state 1", "> wifi range off", "wifi auto: no usable Wi-Fi, asks 3G Work", "state 3", "state 1", "exit 0" }
        << QString();
    // Wi-Fi is already out of range when the mode changes, so the switch itself has to start the
    // 3G connection, with no lost Wi-Fi connection to trigger it.
    QTest::newRow("switched to automatic with no Wi-Fi") << QString()
        << "wifi range off\nexpect-button DialupUIPlugin_RadioAutomatic enabled\nwifi mode auto\nwait-state 1\n"
           "expect-label DialupUIPlugin_LabelAutoConnectState Connected\nquit\n"
        << QStringList { "wifi range off", "> wifi mode auto", "wifi-mode automatic", "wifi auto: no usable Wi-Fi, asks 3G Internet", "state 1", "exit 0" }
        << QString();
    // The user chose the connection: nothing is brought up for them.
    QTest::newRow("manual mode leaves 3G alone") << QString()
        << "wifi connect HomeNet\nwifi wait-state 1\nwifi range off\nwifi wait-state 0\nexpect-state 0\nquit\n"
        << QStringList { "wifi-state 1", "wifi range off", "wifi-state 0", "exit 0" }
        << "wifi auto:";
    // clang-format on
}

void TestWifiHandover::automaticModeChoosesTheConnection()
{
    QFETCH(QString, settings);
    QFETCH(QString, script);
    QFETCH(QStringList, sequence);
    QFETCH(QString, forbidden);

    // A new directory for every row keeps its settings and profiles, such as the added Work, from
    // reaching the next one.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The directory must exist before settings.ini is written into it.
    QVERIFY(QDir().mkpath(dir.filePath("config")));
    if (!settings.isEmpty())
        QVERIFY(TestFiles::writeAll(dir.filePath("config/settings.ini"), settings.toUtf8()));
    const QString path = dir.filePath("run.script");
    QVERIFY(TestFiles::writeAll(path, script.toUtf8()));
    const Run run = FrameRun::run({ "--wifi", "--config-dir", dir.filePath("config"), "--data-dir",
                                      dir.filePath("data"), "--sim-step-ms", "50", "--script", path },
        {}, 60000);
    // Comes before the line checks, so a run that broke off is reported with its own output rather
    // than as a missing line.
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    const QString missing = missingInOrder(run.lines, sequence);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // An empty prefix would match whatever was printed, so it means no check. The manual row's
    // "wifi auto:" covers joining as well as asking for 3G.
    if (!forbidden.isEmpty())
        QVERIFY2(findLine(run.lines, forbidden) < 0, qPrintable(tail(run)));
}

QTEST_GUILESS_MAIN(TestWifiHandover)
#include "tst_wifihandover.moc"
