// The frame's own pieces that hold logic: the profile store, the settings dialog's
// handling of plug-in pages, the script runner's parsing and masking, the command line.
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

#include "FrameOptions.h"
#include "HostApi.h"
#include "ProfileStore.h"
#include "ScriptRunner.h"
#include "SettingsDialog.h"

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QFileDevice::Permissions ownerGroupOther(const QString& path)
{
    // The "User" bits mirror the owner's for the file's owner; only these three matter.
    return QFileInfo(path).permissions()
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

DialupProfile fullProfile(const QString& name)
{
    DialupProfile p;
    p.strProfileName = name;
    p.strDialNumber = "*99***1#";
    p.strIndex = "2";
    p.strConnectionName = "conn";
    p.strUserName = "user=x";
    p.strPassword = "p;a#s s";
    p.strAuthProtocol = "CHAP";
    p.strStaticIP = "true";
    p.strAPN = "apn.example";
    p.strStaticDNS = "false";
    p.strStaticWINS = "false";
    p.strIPAddress = "10.0.0.2";
    p.strPrimaryDNS = "10.0.0.53";
    p.strSecondaryDNS = "10.0.1.53";
    p.strPrimaryWINS = "1.1.1.1";
    p.strSecondaryWINS = "2.2.2.2";
    p.strAuthPrompt = "false";
    p.strRememberPassword = "true";
    p.strReadOnly = "false";
    p.strReserved = "r";
    return p;
}

QStringList fields(const DialupProfile& p)
{
    return { p.strProfileName, p.strDialNumber, p.strIndex, p.strConnectionName, p.strUserName, p.strPassword,
        p.strAuthProtocol, p.strStaticIP, p.strAPN, p.strStaticDNS, p.strStaticWINS, p.strIPAddress,
        p.strPrimaryDNS, p.strSecondaryDNS, p.strPrimaryWINS, p.strSecondaryWINS, p.strAuthPrompt,
        p.strRememberPassword, p.strReadOnly, p.strReserved };
}

// A plug-in settings page that records what the settings dialog asks of it.
class FakeSettingPage : public QObject, public ISettingUIPlugin {
    Q_OBJECT
    Q_INTERFACES(ISettingUIPlugin)
public:
    bool refuse = false;
    int ok = 0;
    int cancel = 0;
    QPointer<QWidget> parent;
    QRect area;
    QPointer<QWidget> page;

    bool OnClickSettingOkButton() override
    {
        ++ok;
        return HideSetting();
    }
    bool OnClickSettingCancelButton() override
    {
        ++cancel;
        return HideSetting();
    }
    bool ShowSettingDialog(QWidget* p, QRect& r) override
    {
        if (refuse)
            return false;
        parent = p;
        area = r;
        if (!page)
            page = new QWidget;
        page->setParent(p);
        page->show();
        return true;
    }
    QString GetModuleName() override { return "Fake page"; }
    bool HideSetting() override
    {
        if (!page)
            return false;
        page->setParent(nullptr);
        return true;
    }
    bool IsActiveSetting() override { return true; }
    ~FakeSettingPage() override { delete page; }
};

} // namespace

class TestFrameParts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void profileRoundTrip_data();
    void profileRoundTrip();
    void profileFileIsOwnerOnly();
    void passwordKeptOnlyWhenNeeded_data();
    void passwordKeptOnlyWhenNeeded();
    void defaultProfile();
    void firstStartCreatesOneDefault();
    void readsWhileSavingFromOtherThreads();

    void settingsDialogEndsEachPageOnce_data();
    void settingsDialogEndsEachPageOnce();
    void settingsDialogSkipsPagesThatRefuse();

    void scriptEchoMasksPasswords_data();
    void scriptEchoMasksPasswords();
    void scriptRejectsUnknownCommand();

    void options_data();
    void options();

private:
    QTemporaryDir* m_dir = nullptr;
    QString profilePath() const { return m_dir->filePath("cfg/profiles.ini"); }
};

void TestFrameParts::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    HostApi::setSettingsFile(m_dir->filePath("settings.ini"));
}

void TestFrameParts::cleanup()
{
    HostApi::reset();
    delete m_dir;
    m_dir = nullptr;
}

void TestFrameParts::profileRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Internet";
    QTest::newRow("ini syntax in the name") << "a=b [x]; #c/d\\e";
    QTest::newRow("non-ascii") << QString::fromUtf8("مكتب Büro");
}

void TestFrameParts::profileRoundTrip()
{
    QFETCH(QString, name);
    {
        ProfileStore store(profilePath());
        QCOMPARE(store.SaveProfile(fullProfile(name)), 0);
    }
    ProfileStore again(profilePath());
    QList<QString> names;
    QCOMPARE(again.GetProfileList(&names), 0);
    QCOMPARE(names, QList<QString> { name });
    DialupProfile read;
    QCOMPARE(again.GetProfile(name, &read), 0);
    QCOMPARE(fields(read), fields(fullProfile(name)));
    QVERIFY(0 != again.GetProfile("missing", &read));
    QVERIFY(0 != again.GetProfile(name, nullptr));
}

void TestFrameParts::profileFileIsOwnerOnly()
{
    ProfileStore store(profilePath());
    QCOMPARE(store.SaveProfile(fullProfile("A")), 0);
    QCOMPARE(ownerGroupOther(profilePath()), kOwnerOnly);
    // A file that someone opened up is closed again on the next write.
    QVERIFY(
        QFile::setPermissions(profilePath(), kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QCOMPARE(store.SaveProfile(fullProfile("B")), 0);
    QCOMPARE(ownerGroupOther(profilePath()), kOwnerOnly);
    QCOMPARE(store.SetDefaultProfile("A"), 0);
    QVERIFY(store.removeProfile("B"));
    QCOMPARE(ownerGroupOther(profilePath()), kOwnerOnly);
}

void TestFrameParts::passwordKeptOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("remember");
    QTest::addColumn<bool>("kept");
    QTest::newRow("no prompt: needed to dial") << "false"
                                               << "false" << true;
    QTest::newRow("prompt, remember") << "true"
                                      << "true" << true;
    QTest::newRow("prompt, not remembered") << "true"
                                            << "false" << false;
    QTest::newRow("prompt in capitals, not remembered") << "TRUE"
                                                        << "" << false;
}

void TestFrameParts::passwordKeptOnlyWhenNeeded()
{
    QFETCH(QString, prompt);
    QFETCH(QString, remember);
    QFETCH(bool, kept);
    ProfileStore store(profilePath());
    DialupProfile profile = fullProfile("P");
    profile.strAuthPrompt = prompt;
    profile.strRememberPassword = remember;
    QCOMPARE(store.SaveProfile(profile), 0);
    DialupProfile read;
    QCOMPARE(store.GetProfile("P", &read), 0);
    QCOMPARE(read.strPassword, kept ? profile.strPassword : QString());
    QFile file(profilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().contains("p;a#s"), kept);
}

void TestFrameParts::defaultProfile()
{
    ProfileStore store(profilePath());
    QString name = "untouched";
    QVERIFY(0 != store.GetDefaultProfile(&name));
    QCOMPARE(name, QString("untouched"));
    QVERIFY(0 != store.SetDefaultProfile("nobody"));
    QCOMPARE(store.SaveProfile(fullProfile("A")), 0);
    QCOMPARE(store.SaveProfile(fullProfile("B")), 0);
    QCOMPARE(store.SetDefaultProfile("B"), 0);
    QCOMPARE(store.GetDefaultProfile(&name), 0);
    QCOMPARE(name, QString("B"));
    // Removing the default leaves no dangling default behind.
    QVERIFY(store.removeProfile("B"));
    QVERIFY(0 != store.GetDefaultProfile(&name));
    QVERIFY(0 != store.SaveProfile(DialupProfile()));
}

void TestFrameParts::firstStartCreatesOneDefault()
{
    ProfileStore store(profilePath());
    QVERIFY(store.ensureDefaultProfile());
    QCOMPARE(ownerGroupOther(profilePath()), kOwnerOnly);
    QString name;
    QCOMPARE(store.GetDefaultProfile(&name), 0);
    DialupProfile profile;
    QCOMPARE(store.GetProfile(name, &profile), 0);
    QCOMPARE(profile.strAPN, QString("internet"));
    QCOMPARE(profile.strAuthPrompt, QString("false"));
    QVERIFY(!store.ensureDefaultProfile());
    QCOMPARE(store.profileNames().size(), 1);
}

void TestFrameParts::readsWhileSavingFromOtherThreads()
{
    // The dial-up plug-in reads profiles on its connect worker while the GUI may save.
    ProfileStore store(profilePath());
    QCOMPARE(store.SaveProfile(fullProfile("A")), 0);
    std::atomic<int> bad { 0 };
    std::atomic<bool> stop { false };
    std::thread reader([&]() {
        while (!stop.load()) {
            DialupProfile read;
            if (0 != store.GetProfile("A", &read) || read.strAPN != "apn.example")
                ++bad;
        }
    });
    for (int i = 0; i < 40; ++i) {
        DialupProfile profile = fullProfile(QString("X%1").arg(i));
        QCOMPARE(store.SaveProfile(profile), 0);
    }
    stop.store(true);
    reader.join();
    QCOMPARE(bad.load(), 0);
    QCOMPARE(store.profileNames().size(), 41);
}

void TestFrameParts::settingsDialogEndsEachPageOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("ok");
    QTest::addColumn<int>("cancel");
    QTest::addColumn<bool>("applied");
    QTest::newRow("OK button") << "ok" << 1 << 0 << true;
    QTest::newRow("Cancel button") << "cancel" << 0 << 1 << false;
    QTest::newRow("window closed") << "close" << 0 << 1 << false;
    QTest::newRow("destroyed while open") << "destroy" << 0 << 1 << false;
}

void TestFrameParts::settingsDialogEndsEachPageOnce()
{
    QFETCH(QString, how);
    QFETCH(int, ok);
    QFETCH(int, cancel);
    QFETCH(bool, applied);

    FakeSettingPage fake;
    int applies = 0;
    auto* dialog = new SettingsDialog;
    QVERIFY(dialog->addPluginPage("DialupUIPlugin", &fake));
    auto* own = new QWidget;
    dialog->addWidgetPage("NetConnectPlugin", "Profiles", own, [&applies]() { ++applies; });
    QCOMPARE(dialog->pageNames(), QStringList({ "DialupUIPlugin", "NetConnectPlugin" }));
    // The page was put into the dialog's container, with the container's area.
    QCOMPARE(fake.parent.data(), dialog->pageContainer("DialupUIPlugin"));
    QVERIFY(dialog->isAncestorOf(fake.parent));
    QCOMPARE(fake.area, QRect(QPoint(0, 0), SettingsDialog::pageSize()));
    QVERIFY(dialog->showPage("NetConnectPlugin"));
    QCOMPARE(dialog->currentPage(), QString("NetConnectPlugin"));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    if (how == "ok")
        dialog->findChild<QPushButton*>("Frame_buttonSettingsOK")->click();
    else if (how == "cancel")
        dialog->findChild<QPushButton*>("Frame_buttonSettingsCancel")->click();
    else if (how == "close")
        dialog->close();
    if (how != "destroy") {
        QVERIFY(!dialog->isVisible());
        // Closing again afterwards must not tell the page a second time.
        dialog->reject();
    }
    delete dialog;
    QCOMPARE(fake.ok, ok);
    QCOMPARE(fake.cancel, cancel);
    QCOMPARE(applies, applied ? 1 : 0);
    // The plug-in's page survives its container: the dialog detached it first.
    QVERIFY(!fake.page.isNull());
}

void TestFrameParts::settingsDialogSkipsPagesThatRefuse()
{
    FakeSettingPage refusing;
    refusing.refuse = true;
    QObject notAPage;
    SettingsDialog dialog;
    QVERIFY(!dialog.addPluginPage("Refusing", &refusing));
    QVERIFY(!dialog.addPluginPage("Plain", &notAPage));
    QVERIFY(!dialog.addPluginPage("Null", nullptr));
    QVERIFY(dialog.pageNames().isEmpty());
    dialog.reject();
    QCOMPARE(refusing.cancel, 0);
}

void TestFrameParts::scriptEchoMasksPasswords_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("echo");
    QTest::newRow("auth") << QStringList { "auth", "alice", "secret", "remember" }
                          << "auth alice ******** remember";
    QTest::newRow("profile with credentials") << QStringList { "profile", "add", "Work", "apn", "bob",
        "secret", "prompt" } << "profile add Work apn bob ******** prompt";
    QTest::newRow("flags before the password") << QStringList { "profile", "add", "Work", "apn", "prompt",
        "bob", "remember", "secret" } << "profile add Work apn prompt bob remember ********";
    QTest::newRow("profile without credentials")
        << QStringList { "profile", "add", "My Net", "apn" } << "profile add \"My Net\" apn";
    QTest::newRow("other command untouched") << QStringList { "click", "connect" } << "click connect";
}

void TestFrameParts::scriptEchoMasksPasswords()
{
    QFETCH(QStringList, words);
    QFETCH(QString, echo);
    QCOMPARE(ScriptRunner::masked(words), echo);
}

void TestFrameParts::scriptRejectsUnknownCommand()
{
    ScriptRunner runner(nullptr);
    QString error;
    QVERIFY(runner.load("# comment\n\nclick connect\n  wait-state 1 500\n", &error));
    QVERIFY(!runner.load("click connect\n\nfly away\n", &error));
    QCOMPARE(error, QString("line 3: unknown command \"fly\""));
}

void TestFrameParts::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("configDir");
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<bool>("wifi");
    QTest::newRow("none") << QStringList() << true << QString() << -1 << false;
    QTest::newRow("folders and flags")
        << QStringList { "--config-dir", "/c", "--data-dir", "/d", "--wifi", "--sim-step-ms", "50" } << true
        << "/c" << 50 << true;
    QTest::newRow("bad step") << QStringList { "--sim-step-ms", "fast" } << false << QString() << -1 << false;
    QTest::newRow("negative step") << QStringList { "--sim-step-ms", "-5" } << false << QString() << -1
                                   << false;
    QTest::newRow("unknown language")
        << QStringList { "--language", "fr" } << false << QString() << -1 << false;
    QTest::newRow("unknown option") << QStringList { "--colour" } << false << QString() << -1 << false;
    QTest::newRow("stray argument") << QStringList { "extra" } << false << QString() << -1 << false;
}

void TestFrameParts::options()
{
    QFETCH(QStringList, args);
    QFETCH(bool, valid);
    QFETCH(QString, configDir);
    QFETCH(int, stepMs);
    QFETCH(bool, wifi);
    FrameOptions options;
    QString error;
    QCOMPARE(FrameOptions::parse(QStringList { "dialup-frame" } + args, &options, &error), valid);
    QCOMPARE(error.isEmpty(), valid);
    if (valid) {
        QCOMPARE(options.configDir, configDir);
        QCOMPARE(options.simStepMs, stepMs);
        QCOMPARE(options.wifi, wifi);
    }
}

QTEST_MAIN(TestFrameParts)
#include "tst_frameparts.moc"
