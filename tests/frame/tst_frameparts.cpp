// The frame's own pieces that hold logic: the profile store and its editor, the settings
// dialog's handling of plug-in pages, the script runner's parsing and masking, the command
// line, the provider database, the connection history, and the host rules of the status bar
// and Wi-Fi stand-ins.
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <atomic>
#include <thread>

#include "CommonUtils.h"
#include "ConnectionHistory.h"
#include "ConnectionStatusPanel.h"
#include "FrameNotify.h"
#include "FrameOptions.h"
#include "FrameText.h"
#include "HostApi.h"
#include "HostConstants.h"
#include "ModemInfo.h"
#include "NoModemReason.h"
#include "PinDialog.h"
#include "ProfileEditor.h"
#include "ProfileStore.h"
#include "ProviderDatabase.h"
#include "ProviderDialog.h"
#include "ScriptRunner.h"
#include "SettingsDialog.h"
#include "SimNetwork.h"
#include "StatusBarPlugin.h"
#include "TestFiles.h"
#include "UiWatcher.h"
#include "UtpsSdk.h"
#include "WlanPlugin.h"
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <memory>

namespace {

// Mode 0600, expected of the profile file because it can hold a password.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// For the owner of a 0600 file QFileInfo reports ReadOwner, WriteOwner, ReadUser and WriteUser.
// What this returns for it equals kOwnerOnly, so the two can be compared directly.
QFileDevice::Permissions ownerGroupOther(const QString& path)
{
    // The "User" bits mirror the owner's for the file's owner; only these three matter.
    return QFileInfo(path).permissions()
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// Gives all twenty fields a value, so that one lost on the way to the file and back shows up in
// the comparison.
DialupProfile fullProfile(const QString& name)
{
    DialupProfile p;
    p.strProfileName = name;
    p.strDialNumber = "*99***1#";
    p.strIndex = "2";
    p.strConnectionName = "conn";
    // The equals sign here and the semicolon, hash and blank in the password have a meaning in ini
    // files. Written without care they would cut the value short.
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
    // No prompt, and below it the password remembered: with this pair the password goes to the
    // file. Cases that want it kept out change strRememberPassword.
    p.strAuthPrompt = "false";
    p.strRememberPassword = "true";
    p.strReadOnly = "false";
    p.strReserved = "r";
    return p;
}

// As a list, two profiles can be compared by one QCOMPARE, which names the first index that
// differs. A field added to DialupProfile belongs here and in fullProfile(), or the round trip
// would not notice its loss.
QStringList fields(const DialupProfile& p)
{
    return { p.strProfileName, p.strDialNumber, p.strIndex, p.strConnectionName, p.strUserName, p.strPassword,
        p.strAuthProtocol, p.strStaticIP, p.strAPN, p.strStaticDNS, p.strStaticWINS, p.strIPAddress,
        p.strPrimaryDNS, p.strSecondaryDNS, p.strPrimaryWINS, p.strSecondaryWINS, p.strAuthPrompt,
        p.strRememberPassword, p.strReadOnly, p.strReserved };
}

// The notification service, recording what the frame's plug-ins send instead of delivering.
class RecordingNotify : public QObject, public INotifyService {
    Q_OBJECT
    Q_INTERFACES(INotifyService)
public:
    struct Sent {
        QString to; // empty for a broadcast
        unsigned int code, wParam, lParam;
    };
    QList<Sent> sent;
    // Reports success and delivers nothing, so a case sees what was sent and not what a receiver
    // makes of it.
    int SendNotify(const QString& clsid, unsigned int code, unsigned int wParam, unsigned int lParam) override
    {
        sent.append({ clsid, code, wParam, lParam });
        return 0;
    }
    int BroadcastNotify(unsigned int code, unsigned int wParam, unsigned int lParam) override
    {
        sent.append({ QString(), code, wParam, lParam });
        return 0;
    }
    // Gives the notifications with this code in the order they were sent. One to a receiver reads
    // like "dialup:3,1", that is receiver, wParam and lParam; a broadcast with 4 and 0 reads
    // "4,0". The colon is how the cases tell the two apart.
    QStringList of(unsigned int code) const
    {
        QStringList out;
        for (const Sent& entry : sent) {
            if (entry.code == code)
                out << QStringLiteral("%1%2,%3")
                           .arg(entry.to.isEmpty() ? "" : entry.to + ":")
                           .arg(entry.wParam)
                           .arg(entry.lParam);
        }
        return out;
    }
};

// "Country:Provider=apn/user/password,...|Country:..." of a database, or "error".
QString describe(const ProviderDatabase::Database& db)
{
    if (!db.ok())
        return QStringLiteral("error");
    QStringList countries;
    for (const auto& country : db.countries) {
        QStringList providers;
        for (const auto& provider : country.providers) {
            // Access points of one provider are joined by semicolons and providers by commas. An
            // access point with no user name and password keeps its slashes, as in "net.beta//".
            QStringList points;
            for (const auto& point : provider.accessPoints)
                points << QStringList { point.apn, point.userName, point.password }.join('/');
            providers << provider.name + "=" + points.join(';');
        }
        countries << country.name + ":" + providers.join(',');
    }
    return countries.join('|');
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(DIALUP_FIXTURE_DIR "/frame/") + name;
}

// A plug-in settings page that records what the settings dialog asks of it.
class FakeSettingPage : public QObject, public ISettingUIPlugin {
    Q_OBJECT
    Q_INTERFACES(ISettingUIPlugin)
public:
    // Makes ShowSettingDialog() decline before it records or creates anything.
    bool refuse = false;
    // Counters rather than flags, so that a page told twice shows as 2.
    int ok = 0;
    int cancel = 0;
    // The container goes away with the dialog; a QPointer then reads as null instead of pointing
    // to a deleted widget.
    QPointer<QWidget> parent;
    QRect area;
    QPointer<QWidget> page;

    // Both ways of ending hide the page, which takes it out of the dialog's container. It can then
    // outlive the dialog.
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
        // Made at the first showing and used again after that. It has no parent yet; the call
        // below puts it into the container it was given.
        if (!page)
            page = new QWidget;
        page->setParent(p);
        page->show();
        return true;
    }
    QString GetModuleName() override { return "Fake page"; }
    bool HideSetting() override
    {
        // False if the page was not made yet or is already deleted. Otherwise it is left without a
        // parent, so deleting the old container does not delete it.
        if (!page)
            return false;
        page->setParent(nullptr);
        return true;
    }
    bool IsActiveSetting() override { return true; }
    // A hidden page has no parent that would delete it, so it is deleted here. If a container has
    // taken it along, the QPointer is null and the delete does nothing.
    ~FakeSettingPage() override { delete page; }
};

// The frame's texts (context "Host") of a translation file; unfinished ones are empty. Empty
// when the file cannot be read or parsed.
QHash<QString, QString> hostTexts(const QString& language)
{
    // Walks through the start tags and remembers the latest context name and source text, since a
    // translation comes after both in the file. Texts of other contexts are passed over.
    QFile ts(QStringLiteral(DIALUP_SOURCE_DIR "/translations/dialup_%1.ts").arg(language));
    if (!ts.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> host;
    QXmlStreamReader xml(&ts);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Unfinished translations are stored as null strings. Looking up such a key gives an empty
        // text, just as for a key that is not there, so the callers need one isEmpty() check for
        // both.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && context == QLatin1String("Host"))
            host.insert(source,
                xml.attributes().value("type") == QLatin1String("unfinished") ? QString()
                                                                              : xml.readElementText());
    }
    // After a parse error the texts read so far are thrown away. The callers then miss their texts
    // and fail, instead of passing on half a file.
    return xml.hasError() ? QHash<QString, QString>() : host;
}

} // namespace

// Qt Test calls init() before and cleanup() after each row, so a row begins with a new folder and
// a new settings file path, and with no plug-in or message responder left from the row before.
class TestFrameParts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void arabicMnemonicsKeepLettersJoined();

    void profileRoundTrip_data();
    void profileRoundTrip();
    void profileFileIsOwnerOnly();
    void passwordKeptOnlyWhenNeeded_data();
    void passwordKeptOnlyWhenNeeded();
    void sessionPasswordFollowsTheProfile();
    void defaultProfile();
    void firstStartCreatesOneDefault();
    void readsWhileSavingFromOtherThreads();
    void unusableFileRefusedWithoutBlocking_data();
    void unusableFileRefusedWithoutBlocking();
    void linkedFileKeepsItsMode_data();
    void linkedFileKeepsItsMode();

    void settingsDialogEndsEachPageOnce_data();
    void settingsDialogEndsEachPageOnce();
    void settingsDialogSkipsPagesThatRefuse();

    void scriptEchoMasksPasswords_data();
    void scriptEchoMasksPasswords();
    void scriptRejectsUnknownCommand();
    void scriptCommandsAreTheDocumentedOnes();
    void frameTextsAreTranslated();

    void options_data();
    void options();

    void providerDatabase_data();
    void providerDatabase();
    void providerFromImsi_data();
    void providerFromImsi();
    void historyStatistics_data();
    void historyStatistics();
    void editorMarksDefaultAndCancelUndoes();
    void editorDeleteAsksFirst_data();
    void editorDeleteAsksFirst();
    void statusBarAnnouncesSignal_data();
    void statusBarAnnouncesSignal();
    void wifiAnswersModeChangeAndNamesTarget();
    void statusTexts_data();
    void statusTexts();
    void providerDialogWithoutDatabase_data();
    void providerDialogWithoutDatabase();
    void signalLevelOfPercent_data();
    void signalLevelOfPercent();
    void statusPanelNamesTheNetwork_data();
    void statusPanelNamesTheNetwork();
    void pinDialogTakesOnlyAPin_data();
    void pinDialogTakesOnlyAPin();
    void simulatedSimCountsWrongPins();
    void noModemReason_data();
    void noModemReason();

private:
    // Made in init() and deleted in cleanup(). As a plain member the folder would last for the
    // whole run and carry profiles from row to row.
    QTemporaryDir* m_dir = nullptr;
    // init() does not make the cfg folder, so a case that saves straight away also relies on the
    // store to create it. Cases that put something else at the path make it first.
    QString profilePath() const { return m_dir->filePath("cfg/profiles.ini"); }
};

void TestFrameParts::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // Set before the case runs, as the file has to lie in the new folder and not in the one that
    // cleanup() has deleted.
    HostApi::setSettingsFile(m_dir->filePath("settings.ini"));
}

void TestFrameParts::cleanup()
{
    // A responder or a notification service belongs to the case that registered it, and both hold
    // or are locals of that case. They must be taken out before the next one runs.
    HostApi::clearMessageResponder();
    HostApi::clearPlugins();
    HostApi::reset();
    delete m_dir;
    m_dir = nullptr;
}

void TestFrameParts::profileRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("plain") << "Internet";
    // Equals sign, brackets, semicolon, hash, slash and backslash: a name written unescaped as a
    // key or a group would change the structure of the file.
    QTest::newRow("ini syntax in the name") << "a=b [x]; #c/d\\e";
    QTest::newRow("non-ascii") << QString::fromUtf8("مكتب Büro");
    // clang-format on
}

void TestFrameParts::profileRoundTrip()
{
    QFETCH(QString, name);
    {
        // This store is gone at the end of the block, so what the second one returns has come from
        // the file and not from the memory of the first.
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
    // An unknown name and a null result pointer have to give an error code; zero is success.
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
    // Setting the default and removing a profile change the file as well, so the mode is checked
    // after these two and not after saving alone.
    QCOMPARE(store.SetDefaultProfile("A"), 0);
    QVERIFY(store.removeProfile("B"));
    QCOMPARE(ownerGroupOther(profilePath()), kOwnerOnly);
}

void TestFrameParts::passwordKeptOnlyWhenNeeded_data()
{
    // Both flags are strings, as in DialupProfile. In the five rows the remember flag decides: the
    // password is kept where it is "true" and left out for "false" and for an empty text, whatever
    // the prompt flag says.
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("remember");
    QTest::addColumn<bool>("kept");
    // clang-format off
    QTest::newRow("no prompt, remember") << "false" << "true" << true;
    QTest::newRow("no prompt, not remembered") << "false" << "false" << false;
    QTest::newRow("prompt, remember") << "true" << "true" << true;
    QTest::newRow("prompt, not remembered") << "true" << "false" << false;
    QTest::newRow("prompt in capitals, not remembered") << "TRUE" << "" << false;
    // clang-format on
}

// Looks for the password in three places: the store it was saved to, the bytes of the file, and a
// second store that has nothing but the file to go by.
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
    // This session dials with what was typed, remembered or not.
    DialupProfile read;
    QCOMPARE(store.GetProfile("P", &read), 0);
    QCOMPARE(read.strPassword, profile.strPassword);
    QFile file(profilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched, so the password would be found under whatever key it was
    // written. The part searched for ends before the blank.
    QCOMPARE(file.readAll().contains("p;a#s"), kept);
    // A later start knows only what was remembered.
    ProfileStore again(profilePath());
    QCOMPARE(again.GetProfile("P", &read), 0);
    QCOMPARE(read.strPassword, kept ? profile.strPassword : QString());
}

// Saves the same profile four times through one store. The store holds a password for the session
// beside the one in the file, and the sequence shows which of them GetProfile() returns after each
// change.
void TestFrameParts::sessionPasswordFollowsTheProfile()
{
    ProfileStore store(profilePath());
    DialupProfile profile = fullProfile("P");
    profile.strRememberPassword = "false";
    // From here "p;a#s s" is held for the session but not in the file. It is the old password that
    // must not win after the next save.
    QCOMPARE(store.SaveProfile(profile), 0);
    DialupProfile read;
    // Remembered after all: the new password wins over the one kept for the session, and it
    // stays for the session when "remember" is turned off again.
    profile.strRememberPassword = "true";
    profile.strPassword = "second";
    QCOMPARE(store.SaveProfile(profile), 0);
    QCOMPARE(store.GetProfile("P", &read), 0);
    QCOMPARE(read.strPassword, QStringLiteral("second"));
    profile.strRememberPassword = "false";
    QCOMPARE(store.SaveProfile(profile), 0);
    QCOMPARE(store.GetProfile("P", &read), 0);
    QCOMPARE(read.strPassword, QStringLiteral("second"));
    // Typed empty: nothing left to dial with.
    profile.strPassword.clear();
    QCOMPARE(store.SaveProfile(profile), 0);
    QCOMPARE(store.GetProfile("P", &read), 0);
    QCOMPARE(read.strPassword, QString());
    QFile file(profilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The second save wrote "second" to the file. Turning "remember" off has to take it out again,
    // not merely stop writing it.
    QVERIFY(!file.readAll().contains("second"));
}

void TestFrameParts::defaultProfile()
{
    ProfileStore store(profilePath());
    // A text that is no profile's name, to show that a failed call leaves the caller's string
    // alone.
    QString name = "untouched";
    QVERIFY(0 != store.GetDefaultProfile(&name));
    QCOMPARE(name, QString("untouched"));
    // The default must name a profile that exists, and the store is still empty here.
    QVERIFY(0 != store.SetDefaultProfile("nobody"));
    QCOMPARE(store.SaveProfile(fullProfile("A")), 0);
    QCOMPARE(store.SaveProfile(fullProfile("B")), 0);
    QCOMPARE(store.SetDefaultProfile("B"), 0);
    QCOMPARE(store.GetDefaultProfile(&name), 0);
    QCOMPARE(name, QString("B"));
    // Removing the default leaves no dangling default behind.
    QVERIFY(store.removeProfile("B"));
    // "A" is still in the store, but it is not made the default in place of the one removed.
    QVERIFY(0 != store.GetDefaultProfile(&name));
    // A profile without a name is refused, as the name is what it is looked up by.
    QVERIFY(0 != store.SaveProfile(DialupProfile()));
}

// ensureDefaultProfile() returns true when it has created a profile and false when there was
// nothing to do. The second call must therefore return false and leave the count at 1.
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

void TestFrameParts::unusableFileRefusedWithoutBlocking_data()
{
    TestFiles::addUnusableRows();
}

void TestFrameParts::unusableFileRefusedWithoutBlocking()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QVERIFY(QDir().mkpath(QFileInfo(profilePath()).path()));
    // The node has to be there before the store is built, since the store is asked for its problem
    // straight after that.
    QVERIFY(TestFiles::makeUnusable(profilePath(), kind));

    // A FIFO would hang each call below (the suite's time limit ends such a run).
    ProfileStore store(profilePath());
    QCOMPARE(store.problem(), problem);
    QVERIFY(!store.ensureDefaultProfile());
    // Filled beforehand, because the refused call must empty the list. A caller that ignores the
    // code would otherwise show old names.
    QList<QString> names { "stale" };
    // 3 is the store's code for refusing the file, and the same is expected of reading, saving and
    // both calls for the default.
    QCOMPARE(store.GetProfileList(&names), 3);
    QVERIFY(names.isEmpty());
    DialupProfile profile;
    QCOMPARE(store.GetProfile("Internet", &profile), 3);
    QCOMPARE(store.SaveProfile(fullProfile("A")), 3);
    QString name;
    QCOMPARE(store.GetDefaultProfile(&name), 3);
    QCOMPARE(store.SetDefaultProfile("A"), 3);
    QVERIFY(!store.removeProfile("A"));
    const QFileInfo after(profilePath());
    // Writing a new file and renaming it over the path would leave a plain file here. The node
    // must be what it was, a folder in the "dir" row and no plain file in the others.
    QCOMPARE(after.isDir(), kind == "dir");
    QCOMPARE(after.isFile(), false);
}

void TestFrameParts::linkedFileKeepsItsMode_data()
{
    QTest::addColumn<QString>("operation");
    // clang-format off
    QTest::newRow("save") << "save";
    QTest::newRow("set default") << "default";
    QTest::newRow("remove") << "remove";
    QTest::newRow("first start") << "first";
    // clang-format on
}

void TestFrameParts::linkedFileKeepsItsMode()
{
    // Someone else's file behind a link at the profiles path: neither opened up nor rewritten.
    QFETCH(QString, operation);
    const QString other = m_dir->filePath("other.ini");
    {
        // The file behind the link is written by a store of its own, so its content is valid and
        // the link is what the second store has to object to.
        ProfileStore owner(other);
        QCOMPARE(owner.SaveProfile(fullProfile("A")), 0);
    }
    // Mode 0644 differs from the 0600 that the store gives to its own files, so tightening the
    // mode through the link would show.
    const QFileDevice::Permissions shared = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(other, shared));
    QFile before(other);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    // The link needs its folder, which no store has made yet.
    QVERIFY(QDir().mkpath(QFileInfo(profilePath()).path()));
    QVERIFY(QFile::link(other, profilePath()));

    ProfileStore store(profilePath());
    if (operation == "save")
        QCOMPARE(store.SaveProfile(fullProfile("B")), 3);
    else if (operation == "default")
        QCOMPARE(store.SetDefaultProfile("A"), 3);
    else if (operation == "remove")
        QVERIFY(!store.removeProfile("A"));
    else
        QVERIFY(!store.ensureDefaultProfile());
    QCOMPARE(ownerGroupOther(other), shared);
    QFile after(other);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), content);
    // A save that renamed a new file over the link would leave the other file as it was and pass
    // the checks above, so the link itself is checked too.
    QVERIFY(QFileInfo(profilePath()).isSymLink());
}

void TestFrameParts::readsWhileSavingFromOtherThreads()
{
    // The dial-up plug-in reads profiles on its connect worker while the GUI may save.
    ProfileStore store(profilePath());
    QCOMPARE(store.SaveProfile(fullProfile("A")), 0);
    // The reader counts its failures, because a QVERIFY inside the lambda would return from the
    // lambda and not from the test. It is atomic since two threads use it.
    std::atomic<int> bad { 0 };
    std::atomic<bool> stop { false };
    std::thread reader([&]() {
        while (!stop.load()) {
            DialupProfile read;
            // Profile "A" is not changed after the thread starts, so an error or another APN means
            // that the read met a store or file in the middle of a save.
            if (0 != store.GetProfile("A", &read) || read.strAPN != "apn.example")
                ++bad;
        }
    });
    // The names X0 to X39 are new, so the store grows while it is being read. With "A" that makes
    // the 41 profiles counted at the end.
    for (int i = 0; i < 40; ++i) {
        DialupProfile profile = fullProfile(QString("X%1").arg(i));
        QCOMPARE(store.SaveProfile(profile), 0);
    }
    // The thread works on locals of this function, so it has to be joined before they go away and
    // before its count is final.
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
    // Whether the callback of the dialog's own page runs, which is expected of the OK button and
    // of no other way out.
    QTest::addColumn<bool>("applied");
    // clang-format off
    QTest::newRow("OK button") << "ok" << 1 << 0 << true;
    QTest::newRow("Cancel button") << "cancel" << 0 << 1 << false;
    QTest::newRow("window closed") << "close" << 0 << 1 << false;
    // No button and no close event here: deleting the dialog has to tell the page to cancel.
    QTest::newRow("destroyed while open") << "destroy" << 0 << 1 << false;
    // clang-format on
}

// Puts a plug-in page and a page of the frame's own into one dialog, ends the dialog in the way
// the row names and counts what the pages were told. The fake page is a local and so outlives the
// dialog, which is deleted before the counts are compared.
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
    // The rectangle is in the coordinates of the container, hence the origin at 0,0 wherever the
    // container lies in the dialog.
    QCOMPARE(fake.area, QRect(QPoint(0, 0), SettingsDialog::pageSize()));
    // The frame's own page is in front when the dialog ends, so the plug-in page has to be told
    // although it is not the one being shown.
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
    // The "destroy" row skips this block, so its dialog is still open when it is deleted.
    if (how != "destroy") {
        QVERIFY(!dialog->isVisible());
        // Closing again afterwards must not tell the page a second time.
        dialog->reject();
    }
    delete dialog;
    // Exact counts: a page told by the button and again by reject() or by the destructor would
    // give 2.
    QCOMPARE(fake.ok, ok);
    QCOMPARE(fake.cancel, cancel);
    QCOMPARE(applies, applied ? 1 : 0);
    // The plug-in's page survives its container: the dialog detached it first.
    QVERIFY(!fake.page.isNull());
}

// Three refusals: a page that declines to be shown, an object that does not implement
// ISettingUIPlugin, and a null pointer. None of them may leave an entry in the list of pages.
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
    // A page that was not taken in must not be told how the dialog ended.
    QCOMPARE(refusing.cancel, 0);
}

void TestFrameParts::scriptEchoMasksPasswords_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("echo");
    // clang-format off
    QTest::newRow("auth") << QStringList { "auth", "alice", "secret", "remember" } << "auth alice ******** remember";
    QTest::newRow("profile with credentials") << QStringList { "profile", "add", "Work", "apn", "bob", "secret", "prompt" } << "profile add Work apn bob ******** prompt";
    // The words "prompt" and "remember" are flags wherever they stand after the APN. Without them
    // "bob" is the first word left and "secret" the second, so it is "secret" that gets masked.
    QTest::newRow("flags before the password") << QStringList { "profile", "add", "Work", "apn", "prompt", "bob", "remember", "secret" } << "profile add Work apn prompt bob remember ********";
    // The name comes back in quotes because of its blank; without them the echo would read as two
    // words. Three words after "add" would be needed for a password, so nothing is masked.
    QTest::newRow("profile without credentials") << QStringList { "profile", "add", "My Net", "apn" } << "profile add \"My Net\" apn";
    QTest::newRow("other command untouched") << QStringList { "click", "connect" } << "click connect";
    // clang-format on
}

void TestFrameParts::scriptEchoMasksPasswords()
{
    QFETCH(QStringList, words);
    QFETCH(QString, echo);
    QCOMPARE(ScriptRunner::masked(words), echo);
}

void TestFrameParts::scriptRejectsUnknownCommand()
{
    // load() checks the script without running it, so no host is needed here.
    ScriptRunner runner(nullptr);
    QString error;
    // A comment, an empty line and leading blanks are accepted between commands.
    QVERIFY(runner.load("# comment\n\nclick connect\n  wait-state 1 500\n", &error));
    QVERIFY(!runner.load("click connect\n\nfly away\n", &error));
    QCOMPARE(error, QString("line 3: unknown command \"fly\""));
}

void TestFrameParts::scriptCommandsAreTheDocumentedOnes()
{
    // The README's command table, first column: every `code span` starts with a command.
    QFile readme(QStringLiteral(DIALUP_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const int from = text.indexOf("| Command | Effect |");
    QVERIFY(from >= 0);
    QSet<QString> documented;
    // Leaves out the heading and the row of dashes below it. The table ends at the first line that
    // does not start with a bar and a code span.
    for (const QString& line : text.mid(from).split('\n').mid(2)) {
        if (!line.startsWith("| `"))
            break;
        // The cell ends at a bar with no backslash before it, as an escaped bar belongs to a
        // command's text. The pattern needs a character in front of the bar, so the one that opens
        // the line does not match.
        const QString firstCell = line.section(QRegularExpression("[^\\\\]\\|"), 0, 0);
        QRegularExpressionMatchIterator spans = QRegularExpression("`([^`]+)`").globalMatch(firstCell);
        while (spans.hasNext())
            documented.insert(spans.next().captured(1).section(' ', 0, 0));
    }
    QSet<QString> known;
    ScriptRunner runner(nullptr);
    QString error;
    for (const ScriptRunner::Command& command : ScriptRunner::commands()) {
        known.insert(QString::fromLatin1(command.name));
        // The name alone, with no arguments, has to pass load(). A name listed in commands() that
        // load() did not know would fail here.
        QVERIFY2(runner.load(QString::fromLatin1(command.name), &error), qPrintable(error));
        QVERIFY(ScriptRunner::usage().contains(QString::fromLatin1(command.usage)));
    }
    // Sets have no order, so both are sorted as lists. A command missing from the README then
    // fails as much as a documented one that does not exist.
    QStringList knownList = known.values(), documentedList = documented.values();
    knownList.sort();
    documentedList.sort();
    QCOMPARE(knownList, documentedList);
}

void TestFrameParts::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("configDir");
    // -1 means that no step was given, as the "none" row shows.
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<bool>("wifi");
    // clang-format off
    QTest::newRow("none") << QStringList() << true << QString() << -1 << false;
    QTest::newRow("folders and flags") << QStringList { "--config-dir", "/c", "--data-dir", "/d", "--wifi", "--sim-step-ms", "50" } << true << "/c" << 50 << true;
    QTest::newRow("bad step") << QStringList { "--sim-step-ms", "fast" } << false << QString() << -1 << false;
    QTest::newRow("negative step") << QStringList { "--sim-step-ms", "-5" } << false << QString() << -1 << false;
    QTest::newRow("unknown language") << QStringList { "--language", "fr" } << false << QString() << -1 << false;
    QTest::newRow("unknown option") << QStringList { "--colour" } << false << QString() << -1 << false;
    QTest::newRow("stray argument") << QStringList { "extra" } << false << QString() << -1 << false;
    // clang-format on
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
    // The program's name comes first, as in argv, and is not an option.
    QCOMPARE(FrameOptions::parse(QStringList { "dialup-frame" } + args, &options, &error), valid);
    // The error text must be there exactly when parse() fails, so a caller can show it without a
    // further check.
    QCOMPARE(error.isEmpty(), valid);
    // After a failure the options are not looked at, so what the failing rows hold in the other
    // columns is not compared.
    if (valid) {
        QCOMPARE(options.configDir, configDir);
        QCOMPARE(options.simStepMs, stepMs);
        QCOMPARE(options.wifi, wifi);
    }
}

void TestFrameParts::providerDatabase_data()
{
    QTest::addColumn<QByteArray>("xml"); // null: the fixture file
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("fixture: MMS-only access points and providers without data left out") << QByteArray() << "Testland:Alpha Mobile=web.alpha/alpha/alphapw,Beta Net=net.beta//|YY:Gamma=gamma.data//";
    QTest::newRow("truncated") << QByteArray("<serviceproviders><country code=\"de\"><provider><name>X") << "error";
    QTest::newRow("another document") << QByteArray("<html><body/></html>") << "error";
    QTest::newRow("empty") << QByteArray("") << "error";
    // "both" serves MMS and the Internet and stays, "mmsonly" is dropped. The country has no name
    // in this text, so its code is shown in capitals, "ZZ".
    QTest::newRow("an access point for MMS and the Internet is kept") << QByteArray("<serviceproviders><country code=\"zz\"><provider><name>P</name><gsm><apn value=\"both\"><usage type=\"mms\"/><usage type=\"internet\"/></apn><apn value=\"mmsonly\"><usage type=\"mms\"/></apn></gsm></provider></country></serviceproviders>") << "ZZ:P=both//";
    // The root element is the right one and the text is well formed; the document type with its
    // entity is what must be refused. Nested entities can expand to far more text than the file
    // holds.
    QTest::newRow("entity declarations") << QByteArray("<!DOCTYPE serviceproviders [<!ENTITY a \"aaaa\">]><serviceproviders/>") << "error";
    QByteArray deep = "<serviceproviders>";
    for (int i = 0; i < 40; ++i)
        deep += "<x>";
    QTest::newRow("nested too deeply") << deep << "error";
    // clang-format on
}

void TestFrameParts::providerDatabase()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    // isNull() and not isEmpty(): the "empty" row passes an array that is empty but not null, and
    // it has to reach parse() instead of being taken for the fixture.
    const ProviderDatabase::Database db
        = xml.isNull() ? ProviderDatabase::load(fixturePath("providers.xml")) : ProviderDatabase::parse(xml);
    QCOMPARE(describe(db), expected);
    // ok() and a filled list of countries have to agree, so a caller that has checked ok() can
    // count on at least one country.
    QCOMPARE(db.ok(), !db.countries.isEmpty());
}

void TestFrameParts::providerFromImsi_data()
{
    QTest::addColumn<QString>("imsi");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("three-digit MNC wins over a two-digit prefix") << "901701234567890" << "Testland/Beta Net";
    // An IMSI starts with three digits for the country, here 901, followed by two or three for the
    // network. This one and the row above share 90170 and differ in the sixth digit, so 701 has to
    // be found before the shorter 70 is accepted.
    QTest::newRow("two-digit MNC") << "901709999999999" << "Testland/Alpha Mobile";
    QTest::newRow("other country") << "902011111111111" << "YY/Gamma";
    // The country is still reported when the network is not known, so the two results can differ
    // in whether they were found.
    QTest::newRow("known country, unknown network") << "901551111111111" << "Testland/-";
    QTest::newRow("unknown") << "310150123456789" << "-/-";
    QTest::newRow("no IMSI") << "" << "-/-";
    // clang-format on
}

void TestFrameParts::providerFromImsi()
{
    QFETCH(QString, imsi);
    QFETCH(QString, expected);
    const ProviderDatabase::Database db = ProviderDatabase::load(fixturePath("providers.xml"));
    QVERIFY(db.ok());
    const ProviderDatabase::Match match = ProviderDatabase::findByImsi(db, imsi);
    const QString country = match.country >= 0 ? db.countries.at(match.country).name : "-";
    // A negative index means not found. The provider's index counts within its country, so it can
    // be read only together with match.country.
    const QString provider
        = match.provider >= 0 ? db.countries.at(match.country).providers.at(match.provider).name : "-";
    QCOMPARE(country + "/" + provider, expected);
}

void TestFrameParts::historyStatistics_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected"); // "S F hours down up since", or "problem"
    // clang-format off
    QTest::newRow("as the plug-in writes it") << QByteArray("<?xml version='1.0'?><Client><Item itemname=\"DIALUP01\"><LogStartTime>2026-01-02 03:04:05</LogStartTime></Item><Item itemname=\"DIALUP02\"><DialCountS>3</DialCountS>" "<DialCountF>1</DialCountF><Duration>1.50</Duration><DownVolume>17.87</DownVolume>" "<UpVolume>2.34</UpVolume></Item></Client>") << "3 1 1.5 17.87 2.34 2026-01-02 03:04:05";
    // The count of -4 becomes 0 and so do the values that are missing. The start time is empty,
    // which is why the expected text ends with a blank.
    QTest::newRow("negative and missing values") << QByteArray("<Client><Item><DialCountS>-4</DialCountS></Item></Client>") << "0 0 0 0 0 ";
    QTest::newRow("damaged") << QByteArray("<Client><Item><DialCountS>3</Dial") << "problem";
    QTest::newRow("document type") << QByteArray("<!DOCTYPE Client [<!ENTITY x \"y\">]><Client/>") << "problem";
    QByteArray deep = "<Client>";
    for (int i = 0; i < 20; ++i)
        deep += "<a>";
    QTest::newRow("nested too deeply") << deep << "problem";
    // clang-format on
}

void TestFrameParts::historyStatistics()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    const ConnectionHistory::Summary summary = ConnectionHistory::parseStatistics(xml);
    if (expected == "problem") {
        QVERIFY(!summary.statisticsRead);
        QVERIFY(!summary.problem.isEmpty());
        // The "damaged" row has a 3 before the cut, which must not get through as a count when the
        // rest could not be read.
        QCOMPARE(summary.successful, 0);
        return;
    }
    QVERIFY2(summary.statisticsRead, qPrintable(summary.problem));
    // Puts the summary into one text to compare it in one step. Numbers lose trailing zeros on the
    // way, so 1.50 in the XML is 1.5 here.
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(summary.successful)
                 .arg(summary.failed)
                 .arg(summary.hours)
                 .arg(summary.downMegabytes)
                 .arg(summary.upMegabytes)
                 .arg(summary.since),
        expected);
}

// Cancel in the settings dialog has to undo what was already saved from inside it. The case
// changes an APN, adds a name and moves the default, then calls revert() and reads the store
// itself, not the editor's fields.
void TestFrameParts::editorMarksDefaultAndCancelUndoes()
{
    ProfileStore store(profilePath());
    QVERIFY(store.ensureDefaultProfile());
    QCOMPARE(store.SaveProfile(fullProfile("Work")), 0);
    // Built after the two profiles are saved, as revert() is expected to bring back what was there
    // at this point.
    auto editor = std::make_unique<ProfileEditor>(&store);
    auto* list = editor->findChild<QListWidget*>("Frame_listProfiles");
    QVERIFY(list);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    // Makes sure first that the default is marked at all. If rowText() returned the bare name, the
    // next check would pass with nothing marked.
    QVERIFY(ProfileEditor::rowText("Internet", true) != "Internet");
    QVERIFY2(rows.contains(ProfileEditor::rowText("Internet", true)), qPrintable(rows.join(',')));
    QVERIFY2(rows.contains("Work"), qPrintable(rows.join(',')));

    // Changes saved inside the dialog: an edited APN, a new profile, another default.
    editor->selectProfile("Work");
    auto* apn = editor->findChild<QLineEdit*>("Frame_editProfileApn");
    auto* name = editor->findChild<QLineEdit*>("Frame_editProfileName");
    QVERIFY(apn && name);
    apn->setText("changed.apn");
    QVERIFY(editor->saveCurrent());
    name->setText("Extra");
    QVERIFY(editor->saveCurrent());
    // That this succeeds shows "Extra" to be in the store already: saveCurrent() writes at once
    // and does not wait for the dialog's OK.
    QCOMPARE(store.SetDefaultProfile("Extra"), 0);
    editor->revert();

    QCOMPARE(store.profileNames(), QStringList({ "Internet", "Work" }));
    DialupProfile work;
    QCOMPARE(store.GetProfile("Work", &work), 0);
    // Compares all twenty fields, so a revert that restored the APN but lost, say, the password
    // would fail.
    QCOMPARE(fields(work), fields(fullProfile("Work")));
    QString defaultName;
    store.GetDefaultProfile(&defaultName);
    QCOMPARE(defaultName, QString("Internet"));
}

void TestFrameParts::editorDeleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    // clang-format off
    QTest::newRow("no keeps it") << int(QMessageBox::No) << QStringList { "Internet", "Work" };
    // Agreement is the value QMessageBox::Ok, although the row is called "yes".
    QTest::newRow("yes deletes it") << int(QMessageBox::Ok) << QStringList { "Internet" };
    // clang-format on
}

void TestFrameParts::editorDeleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    ProfileStore store(profilePath());
    QVERIFY(store.ensureDefaultProfile());
    QCOMPARE(store.SaveProfile(fullProfile("Work")), 0);
    QStringList asked;
    // Answers in place of the user and keeps the question. It holds a reference to the local list,
    // so cleanup() has to remove it before another case can ask something.
    HostApi::setMessageResponder([&asked, answer](const HostApi::MessageBoxRequest& request) {
        asked << request.text;
        return answer;
    });
    ProfileEditor editor(&store);
    editor.selectProfile("Work");
    auto* remove = editor.findChild<QPushButton*>("Frame_buttonProfileDelete");
    QVERIFY(remove);
    remove->click();
    // One question and no more, and it has to name the profile, so that the user can see what
    // would be deleted.
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains("Work"), qPrintable(asked.first()));
    QCOMPARE(store.profileNames(), left);
}

void TestFrameParts::statusBarAnnouncesSignal_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("announced"); // the levels broadcast with 514, in order
    // clang-format off
    QTest::newRow("nothing before the window is shown") << QStringList { "level 3", "state 1", "state 0" } << QStringList();
    QTest::newRow("once at start when ready") << QStringList { "shown" } << QStringList { "4" };
    // Level 2 is set while there is no device, so nothing is sent for it. It is announced when the
    // device becomes ready, with the level as it is then.
    QTest::newRow("not at start without a device, but when it comes") << QStringList { "absent", "shown", "level 2", "ready" } << QStringList { "2" };
    QTest::newRow("every change of the level") << QStringList { "shown", "level 1", "level 5" } << QStringList { "4", "1", "5" };
    // The levels are announced as follows: 4 when the window is shown, and 4 again when state 1
    // falls to 0 by itself. The second time the states go 1, 4, 0, which is a disconnect, and
    // nothing is sent.
    QTest::newRow("after a drop, not after a disconnect") << QStringList { "shown", "state 3", "state 1", "state 0", "state 3", "state 1", "state 4", "state 0" } << QStringList { "4", "4" };
    // The device is gone before state 0 arrives, so there is no signal left to announce.
    QTest::newRow("not after a drop caused by unplugging") << QStringList { "shown", "state 1", "absent", "state 0" } << QStringList { "4" };
    // With "invalid-sim" the device is there but not ready. Going back to ready repeats the level
    // although it is still 4.
    QTest::newRow("again when the SIM is usable again") << QStringList { "shown", "invalid-sim", "ready" } << QStringList { "4", "4" };
    // clang-format on
}

void TestFrameParts::statusBarAnnouncesSignal()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, announced);
    RecordingNotify notify;
    // Registered before the status bar is made and under the class id of the real service, so that
    // the bar's notifications end up in this recorder.
    HostApi::registerPlugin(QStringLiteral(CLSID_NOTIFY_SERVICE), &notify);
    StatusBarPlugin bar;
    for (const QString& event : events) {
        const QString word = event.section(' ', 0, 0);
        // For words without a number the text is empty and gives 0, which their branches do not
        // use.
        const int number = event.section(' ', 1).toInt();
        if (word == "shown")
            bar.Notify(NTF_FRAME_SHOWN, 0, 0);
        else if (word == "level")
            bar.setSignalLevel(number);
        else if (word == "state")
            bar.Notify(NTF_CONNECTSTATUS_UPDATED, static_cast<unsigned int>(number), 0);
        else if (word == "absent")
            bar.setDeviceReady(false, false);
        else if (word == "invalid-sim")
            bar.setDeviceReady(false, true);
        else if (word == "ready")
            bar.setDeviceReady(true, true);
        // Announcements leave from the event loop, after what is being delivered.
        QCoreApplication::processEvents();
    }
    QStringList levels;
    for (const QString& entry : notify.of(NTF_SIGNAL_CHANGED)) {
        // of() writes a receiver in front of a colon, so an entry with a colon was sent to one
        // plug-in instead of to all.
        QVERIFY2(!entry.contains(':'), "514 is a broadcast");
        levels << entry.section(',', 0, 0);
    }
    QCOMPARE(levels, announced);
}

void TestFrameParts::wifiAnswersModeChangeAndNamesTarget()
{
    RecordingNotify notify;
    HostApi::registerPlugin(QStringLiteral(CLSID_NOTIFY_SERVICE), &notify);
    // Names the receiver of the answers, seen below as the prefix of "dialup:3,1". The last line
    // of the case takes it back.
    FrameNotify::setDialupClsid("dialup");
    // Set before the plug-in is built, because that is where it gets its starting mode from.
    CommonUtils::SetSettings("WiFiMode", "Automatic", "true");
    WlanPlugin wlan;
    // Delays this long keep a join from finishing, so the checks below meet a network that is
    // still being joined.
    wlan.setDelays(60000, 60000);
    QCOMPARE(wlan.mode(), int(WLAN_MODE_AUTO));

    // The panel tells the mode it starts in: nothing to answer.
    wlan.SetConnectMode(WLAN_MODE_AUTO);
    // Answers leave from the event loop, so it has to run before an empty list proves anything.
    QCoreApplication::processEvents();
    QVERIFY(notify.of(NTF_WIFI_PANEL_MODE).isEmpty());
    // Automatic to manual: answered once, to the dial-up plug-in, after the call returned.
    wlan.SetConnectMode(WLAN_MODE_MANUAL);
    QVERIFY(notify.of(NTF_WIFI_PANEL_MODE).isEmpty());
    QTRY_COMPARE(notify.of(NTF_WIFI_PANEL_MODE), QStringList { "dialup:3,1" });
    QCOMPARE(CommonUtils::GetSettings("WiFiMode", "Automatic"), QString("false"));
    wlan.SetConnectMode(WLAN_MODE_AUTO);
    QCoreApplication::processEvents();
    // Going back to automatic is stored in the settings but gets no answer; the one entry is still
    // that for the change to manual.
    QCOMPARE(notify.of(NTF_WIFI_PANEL_MODE).size(), 1);
    QCOMPARE(CommonUtils::GetSettings("WiFiMode", "Automatic"), QString("true"));

    // Automatic: it joins its default network by itself, named while it is being joined.
    QString name;
    int level = -1, extra = -1;
    QTRY_VERIFY(wlan.GetCurrentConnectInfo(name, level, extra));
    QCOMPARE(name, QString("HomeNet"));
    // Manual first, so that the plug-in does not choose a network by itself after the cancel. The
    // only name it can then report is one that was asked for.
    wlan.SetConnectMode(WLAN_MODE_MANUAL);
    QVERIFY(wlan.CancelConnect());
    QVERIFY(!wlan.GetCurrentConnectInfo(name, level, extra));
    QVERIFY(wlan.ConnectNetwork("Office-5G"));
    QVERIFY(wlan.GetCurrentConnectInfo(name, level, extra));
    QCOMPARE(name, QString("Office-5G"));
    QCOMPARE(level, 3);
    QVERIFY(wlan.CancelConnect());
    QVERIFY(!wlan.GetCurrentConnectInfo(name, level, extra));
    FrameNotify::setDialupClsid(QString());
}

void TestFrameParts::statusTexts_data()
{
    // The functions are called while the table is filled, so the column holds finished results and
    // one comparison serves several functions.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("bytes") << ConnectionStatusPanel::formatBytes(980) << "980 B";
    // A unit is 1024 of the one before it. Small values keep one decimal, so exactly one unit
    // reads "1.0 KB".
    QTest::newRow("kilobytes") << ConnectionStatusPanel::formatBytes(1024) << "1.0 KB";
    // 18734592 bytes are about 17.87 times 1048576. From this size on the decimal is left out, and
    // the value is rounded to 18.
    QTest::newRow("megabytes") << ConnectionStatusPanel::formatBytes(18734592) << "18 MB";
    // There is no unit above TB: 5 times 2 to the power of 50 bytes stays at 5 times 1024 TB.
    QTest::newRow("largest unit") << ConnectionStatusPanel::formatBytes(Q_UINT64_C(5) << 50) << "5120 TB";
    QTest::newRow("seconds") << ConnectionStatusPanel::formatDuration(7) << "0:00:07";
    // 3723 seconds are 3600 + 2 * 60 + 3; minutes and seconds get two digits, hours as many as
    // they need.
    QTest::newRow("hours") << ConnectionStatusPanel::formatDuration(3723) << "1:02:03";
    QTest::newRow("negative") << ConnectionStatusPanel::formatDuration(-5) << "0:00:00";
    // The second number says how far the PIN is settled, the first whether the SIM can be used at
    // all. With 8 as the second number, 255 still means absent and 3 unusable, while 1 means
    // ready.
    QTest::newRow("SIM absent") << ConnectionStatusPanel::simText(255, 8) << "IDS_FRAME_SIM_ABSENT";
    QTest::newRow("SIM needs PIN") << ConnectionStatusPanel::simText(1, 1) << "IDS_FRAME_SIM_PIN";
    QTest::newRow("SIM ready") << ConnectionStatusPanel::simText(1, 8) << "IDS_FRAME_SIM_READY";
    QTest::newRow("SIM unusable") << ConnectionStatusPanel::simText(3, 8) << "IDS_FRAME_SIM_INVALID";
    QTest::newRow("limited service") << ConnectionStatusPanel::serviceText(1) << "IDS_FRAME_SERVICE_LIMITED";
    QTest::newRow("unknown service") << ConnectionStatusPanel::serviceText(9) << "IDS_FRAME_SERVICE_UNKNOWN";
    // Runs of blanks, quotes, dots and slashes shrink to a single hyphen, so a dialog's title can
    // serve as a file name without adding folders to the path.
    QTest::newRow("dialog picture name") << UiWatcher::slug("Connecting to \"Internet\"... ../x") << "Connecting-to-Internet-x";
    // clang-format on
}

void TestFrameParts::statusTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestFrameParts::providerDialogWithoutDatabase_data()
{
    QTest::addColumn<QString>("path");
    // clang-format off
    QTest::newRow("missing") << QStringLiteral("missing.xml");
    QTest::newRow("a folder") << QStringLiteral(".");
    QTest::newRow("damaged") << QStringLiteral("damaged.xml");
    // clang-format on
}

void TestFrameParts::providerDialogWithoutDatabase()
{
    QFETCH(QString, path);
    // Written for all three rows, though one of them reads it. "missing.xml" is not created, and
    // "." is the temporary folder itself.
    QVERIFY(TestFiles::writeAll(
        m_dir->filePath("damaged.xml"), "<serviceproviders><country code=\"zz\"><provider><name>Cut"));
    ProviderDialog dialog(m_dir->filePath(path), QStringLiteral("901701234567890"));
    // Set up after the constructor, which is early enough because the dialog reports its result
    // later, from the event loop. wait() would fail if the signal had already come.
    QSignalSpy loaded(&dialog, &ProviderDialog::databaseLoaded);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(loaded.first().first().toBool(), false);
    // The IMSI is one that the fixture's database can match, so an empty choice here comes from
    // the unusable database.
    QVERIFY(!dialog.hasChoice());
    QVERIFY(dialog.accessPoint().apn.isEmpty());
    auto* ok = dialog.findChild<QPushButton*>("Frame_buttonProviderOk");
    QVERIFY(ok && !ok->isEnabled());
    // The buttons speak the frame's language, not Qt's untranslated English.
    QCOMPARE(ok->text(), QStringLiteral("IDS_OK"));
    auto* cancel = dialog.findChild<QPushButton*>("Frame_buttonProviderCancel");
    QVERIFY(cancel && cancel->text() == QStringLiteral("IDS_FRAME_CANCEL"));
    auto* status = dialog.findChild<QLabel*>("Frame_labelProviderStatus");
    QVERIFY(status && status->text().contains("IDS_FRAME_PROVIDER_UNUSABLE"));
}

void TestFrameParts::signalLevelOfPercent_data()
{
    QTest::addColumn<int>("percent");
    // Five bars for a fifth each, rounded up: 21 percent is a little over one fifth and gives 2,
    // 55 percent is 2.75 fifths and gives 3.
    QTest::addColumn<int>("level");
    // clang-format off
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("any signal shows a bar") << 1 << 1;
    QTest::newRow("a fifth") << 20 << 1;
    QTest::newRow("just over a fifth") << 21 << 2;
    QTest::newRow("middle") << 55 << 3;
    QTest::newRow("four fifths") << 80 << 4;
    QTest::newRow("full") << 100 << 5;
    // Values outside 0 to 100 are held at the nearest end, so the level stays between 0 and 5.
    QTest::newRow("below range") << -5 << 0;
    QTest::newRow("above range") << 150 << 5;
    // clang-format on
}

void TestFrameParts::signalLevelOfPercent()
{
    QFETCH(int, percent);
    QFETCH(int, level);
    QCOMPARE(StatusBarPlugin::levelOf(percent), level);
}

void TestFrameParts::statusPanelNamesTheNetwork_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("technology");
    QTest::addColumn<QString>("operatorShown"); // empty: hidden
    QTest::addColumn<QString>("technologyShown");

    // clang-format off
    // Keys stand for their texts here (no translation loaded).
    QTest::newRow("both known") << true << "Fake Net" << "LTE" << "IDS_FRAME_OPERATOR Fake Net" << "IDS_FRAME_TECHNOLOGY LTE";
    // The name comes from outside the program. Its tags have to appear as typed, and its %2 must
    // not be taken as a place for another value.
    QTest::newRow("markup stays text") << true << "<b>Net</b> %2" << "UMTS" << "IDS_FRAME_OPERATOR <b>Net</b> %2" << "IDS_FRAME_TECHNOLOGY UMTS";
    // An unknown operator hides its own label and leaves the one for the technology.
    QTest::newRow("operator unknown") << true << "" << "GSM" << "" << "IDS_FRAME_TECHNOLOGY GSM";
    QTest::newRow("no device") << false << "Fake Net" << "LTE" << "" << "";
    // clang-format on
}

void TestFrameParts::statusPanelNamesTheNetwork()
{
    QFETCH(bool, present);
    QFETCH(QString, operatorName);
    QFETCH(QString, technology);
    QFETCH(QString, operatorShown);
    QFETCH(QString, technologyShown);

    ConnectionStatusPanel panel;
    // isVisible() is false for a label inside a window that is not shown, so without this the
    // labels would count as hidden whatever the panel does.
    panel.show();
    ConnectionStatusPanel::Snapshot snapshot;
    snapshot.devicePresent = present;
    snapshot.operatorName = operatorName;
    snapshot.accessTechnology = technology;
    panel.update(snapshot);
    const QList<QPair<const char*, QString>> labels
        = { { "Frame_labelOperator", operatorShown }, { "Frame_labelTechnology", technologyShown } };
    for (const auto& entry : labels) {
        auto* label = panel.findChild<QLabel*>(QString::fromLatin1(entry.first));
        QVERIFY(label);
        // Checked for hidden labels as well, since the format must be right before a name is ever
        // put in.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->isVisible(), !entry.second.isEmpty());
        if (!entry.second.isEmpty())
            QCOMPARE(label->text(), entry.second);
    }
}

void TestFrameParts::pinDialogTakesOnlyAPin_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("canSend");
    const QString hundred = QString("1234567890").repeated(10);
    // clang-format off
    QTest::newRow("nothing") << "" << false << "" << false;
    // From four to eight digits can be sent; the rows take three and nine as the nearest lengths
    // outside and four and eight as the ends.
    QTest::newRow("three digits are too few") << "123" << false << "123" << false;
    QTest::newRow("four digits") << "1234" << false << "1234" << true;
    QTest::newRow("eight digits") << "12345678" << false << "12345678" << true;
    // Cut to eight, a longer PIN would be a different one, and cost an attempt.
    QTest::newRow("nine digits are kept and refused") << "123456789" << false << "123456789" << false;
    // Pasting does not go through key presses, so a limit that holds for typing has to be shown to
    // hold here too.
    QTest::newRow("nine digits pasted") << "123456789" << true << "123456789" << false;
    QTest::newRow("a hundred digits pasted") << hundred << true << hundred << false;
    QTest::newRow("eight digits pasted") << "12345678" << true << "12345678" << true;
    // Letters, the blank and the hyphen are dropped one by one while the digits around them stay,
    // so "12 ab-34" becomes "1234" and can be sent.
    QTest::newRow("letters and blanks are not taken") << "12 ab-34" << false << "1234" << true;
    // clang-format on
}

// Types or pastes into an open dialog and checks the field, the OK button, the status line and the
// Return key against each other. At the end the same open dialog is told that the SIM is blocked.
void TestFrameParts::pinDialogTakesOnlyAPin()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, field);
    QFETCH(bool, canSend);

    PinDialog dialog;
    dialog.setLockState(false, 3);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("Frame_editPin");
    auto* ok = dialog.findChild<QPushButton*>("Frame_buttonPinOk");
    QVERIFY(edit && ok);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    if (pasted) {
        QGuiApplication::clipboard()->setText(typed);
        edit->paste();
    } else {
        QTest::keyClicks(edit, typed);
    }
    QCOMPARE(edit->text(), field);
    QCOMPARE(ok->isEnabled(), canSend);
    QVERIFY(dialog.findChild<QLabel*>("Frame_labelPinAttempts")->isVisible());
    // Too long: the dialog says why, and Return sends nothing either.
    auto* status = dialog.findChild<QLabel*>("Frame_labelPinStatus");
    // The explanation is for too many digits. Three digits are simply not finished yet, so the
    // button stays disabled without a message.
    QCOMPARE(status->isVisible(), field.size() > 8);
    if (field.size() > 8)
        QCOMPARE(status->text(), FrameText::tr("IDS_FRAME_PIN_TOO_LONG", "8", QString::number(field.size())));
    if (!canSend) {
        // Return does not go through the disabled button, so it needs a check of its own. The
        // digits must stay, so that the user can correct them.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!dialog.sending());
        QCOMPARE(edit->text(), field);
    }

    // Blocked: nothing to type, nothing to send.
    dialog.setLockState(true, 10);
    QVERIFY(!edit->isVisible());
    QVERIFY(!ok->isVisible());
    QVERIFY(!dialog.findChild<QLabel*>("Frame_labelPinAttempts")->isVisible());
}

void TestFrameParts::simulatedSimCountsWrongPins()
{
    // The SIM now wants 4711 and allows two tries.
    SdkSim::requirePin(QStringLiteral("4711"), 2);
    QCOMPARE(ModemInfo::instance()->state().lock, ModemInfo::Lock::Pin);
    QList<SimUnlock::Result> answers;
    auto keep = [&answers](const SimUnlock::Result& result) { answers << result; };
    // Malformed: refused before it reaches the SIM, no try used.
    SimUnlock::sendPin(QStringLiteral("47a1"), keep);
    // The first 0000 leaves one try, the second uses it up and the SIM asks for its PUK. The
    // correct PIN after that gets the same answer.
    SimUnlock::sendPin(QStringLiteral("0000"), keep);
    SimUnlock::sendPin(QStringLiteral("0000"), keep);
    SimUnlock::sendPin(QStringLiteral("4711"), keep);
    // The simulator answers before sendPin() returns, so the four answers can be counted without
    // running the event loop.
    QCOMPARE(answers.size(), 4);
    QCOMPARE(answers.at(0).outcome, SimUnlock::Outcome::Failed);
    QCOMPARE(answers.at(1).outcome, SimUnlock::Outcome::WrongPin);
    QCOMPARE(answers.at(1).retriesLeft, 1);
    // The last try gone, the right PIN no longer helps.
    QCOMPARE(answers.at(2).outcome, SimUnlock::Outcome::PukRequired);
    QCOMPARE(answers.at(3).outcome, SimUnlock::Outcome::PukRequired);
    QCOMPARE(ModemInfo::instance()->state().lock, ModemInfo::Lock::Puk);
    int pin = 0;
    // The SDK's own call has to agree with ModemInfo: 2 while the PUK is wanted and, after the
    // reset, 8.
    QCOMPARE(UTPS_DevSrv_GetPinStatus(0, &pin, nullptr, nullptr, nullptr), 0);
    QCOMPARE(pin, 2);
    // The simulated SIM belongs to the whole process, so its lock is taken away again for the
    // cases that follow.
    SdkSim::resetModemInfo();
    QCOMPARE(UTPS_DevSrv_GetPinStatus(0, &pin, nullptr, nullptr, nullptr), 0);
    QCOMPARE(pin, 8);
}

// An underlined Arabic letter is shaped apart from its neighbours: a mnemonic may mark only a
// letter that joins neither the one before it nor the one after it.
namespace {

// An Arabic letter that joins the letter after it (most do; these few join only the one before).
bool joinsForward(QChar c)
{
    // Built at the first call and kept. Signs and digits of the script are no letters and count as
    // not joining.
    static const QString rightOnly = QString::fromUtf8("ءآأؤإاةدذرزو");
    return c.script() == QChar::Script_Arabic && c.isLetter() && !rightOnly.contains(c);
}

} // namespace

void TestFrameParts::arabicMnemonicsKeepLettersJoined()
{
    QFile file(QStringLiteral(DIALUP_FIXTURE_DIR "/../../translations/dialup_ar.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString source;
    // Counts the mnemonics found, so that a file without one does not pass unnoticed.
    int marked = 0;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString text = xml.readElementText();
            // Goes on two characters after an ampersand, past the marked letter or the second
            // ampersand of a pair. A pair is therefore met once and not a second time from its
            // middle.
            for (int at = text.indexOf('&'); at >= 0; at = text.indexOf('&', at + 2)) {
                // A doubled ampersand shows as a plain one and marks no letter.
                if (text.mid(at + 1, 1) == QLatin1String("&"))
                    continue;
                ++marked;
                // Until the end of the loop body this name hides the counter, which is why the
                // counter is raised before it.
                const QChar marked = text.at(at + 1);
                // At the ends of the text a blank takes the place of the missing neighbour; it is
                // no Arabic letter and joins nothing.
                const QChar before = at > 0 ? text.at(at - 1) : QChar(' ');
                const QChar after = at + 2 < text.size() ? text.at(at + 2) : QChar(' ');
                const bool arabic = marked.script() == QChar::Script_Arabic;
                // Looks at the join from the left over: after a beh, which joins forward, an
                // Arabic letter may not be marked; after a dal it may. A Latin letter in brackets
                // passes, as it takes no part in the joining.
                QVERIFY2(!(arabic && joinsForward(before)), qPrintable(source + ": " + text));
                QVERIFY2(
                    !(joinsForward(marked) && after.script() == QChar::Script_Arabic && after.isLetter()),
                    qPrintable(source + ": " + text));
            }
        }
    }
    // A parse error ends the loop as well, and the part read before it could look faultless.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(marked > 0);
}

// Creates a QApplication, which the dialogs, panels and clipboard used by these cases need.
QTEST_MAIN(TestFrameParts)
void TestFrameParts::frameTextsAreTranslated()
{
    // Every key the frame's sources show, and whether it is filled with values.
    QMap<QString, bool> used;
    const QDir sources(QStringLiteral(DIALUP_SOURCE_DIR "/src/frame"));
    // The first group is the key, the second the character after it: a comma means that values
    // follow, a bracket that there are none. Keys have to be written as literals in the call to be
    // found.
    const QRegularExpression call(QStringLiteral("FrameText::tr\\(\\s*\"([A-Z0-9_]+)\"\\s*([,)])"));
    for (const QString& name : sources.entryList({ "*.cpp", "*.h" }, QDir::Files)) {
        QFile file(sources.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QRegularExpressionMatchIterator it = call.globalMatch(QString::fromUtf8(file.readAll()));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // A new key starts at false and stays true once a call passes values. A key used both
            // with and without values is therefore expected to have a place for them.
            used[match.captured(1)] |= match.captured(2) == ",";
        }
    }
    // If the pattern no longer fitted the way the sources call the function, the list would be
    // empty and the loop below would pass without checking anything.
    QVERIFY(used.size() > 1);
    for (const QString& language : QStringList { "en", "ar" }) {
        const QHash<QString, QString> host = hostTexts(language);
        QVERIFY(!host.isEmpty());
        for (auto it = used.cbegin(); it != used.cend(); ++it) {
            const QString text = host.value(it.key());
            QVERIFY2(
                !text.isEmpty(), qPrintable(QStringLiteral("%1 has no %2 text").arg(it.key(), language)));
            // A text without %1 would leave out the value it is given, such as a name or a number,
            // and the user would not see it.
            if (it.value())
                QVERIFY2(text.contains("%1"),
                    qPrintable(QStringLiteral("%1 (%2) lacks %%1").arg(it.key(), language)));
        }
    }
}

void TestFrameParts::noModemReason_data()
{
    // Carried as an int, a type that Qt Test's columns take without further declaration; the test
    // casts it back to Reason.
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("notice");

    using R = SdkBackend::Reason;
    // clang-format off
    QTest::newRow("simulator unplugged") << int(R::None) << "sim" << "IDS_FRAME_NO_DEVICE" << "IDS_FRAME_NOTICE_NO_DEVICE";
    QTest::newRow("daemon runs, no modem") << int(R::None) << "modemmanager" << "IDS_FRAME_NO_DEVICE" << "IDS_FRAME_NOTICE_NO_DEVICE";
    QTest::newRow("ModemManager not running") << int(R::DaemonNotRunning) << "modemmanager" << "IDS_FRAME_MM_NOT_RUNNING" << "IDS_FRAME_NOTICE_MM_NOT_RUNNING";
    QTest::newRow("NetworkManager not running") << int(R::DaemonNotRunning) << "networkmanager" << "IDS_FRAME_NM_NOT_RUNNING" << "IDS_FRAME_NOTICE_NM_NOT_RUNNING";
    // Without a system bus neither daemon can be reached, so both backends share the same keys
    // here.
    QTest::newRow("no bus for ModemManager") << int(R::NoSystemBus) << "modemmanager" << "IDS_FRAME_NO_SYSTEM_BUS" << "IDS_FRAME_NOTICE_NO_SYSTEM_BUS";
    QTest::newRow("no bus for NetworkManager") << int(R::NoSystemBus) << "networkmanager" << "IDS_FRAME_NO_SYSTEM_BUS" << "IDS_FRAME_NOTICE_NO_SYSTEM_BUS";
    QTest::newRow("NetworkManager not answering yet") << int(R::Waiting) << "networkmanager" << "IDS_FRAME_NM_WAITING" << "IDS_FRAME_NOTICE_NM_WAITING";
    QTest::newRow("ModemManager not answering yet") << int(R::Waiting) << "modemmanager" << "IDS_FRAME_MM_WAITING" << "IDS_FRAME_NOTICE_MM_WAITING";
    QTest::newRow("auto still looking") << int(R::Waiting) << "auto" << "IDS_FRAME_AUTO_WAITING" << "IDS_FRAME_NOTICE_AUTO_WAITING";
    QTest::newRow("auto finds no daemon") << int(R::NoDaemon) << "auto" << "IDS_FRAME_NO_DAEMON" << "IDS_FRAME_NOTICE_NO_DAEMON";
    // A backend that is not known by name gets the plain texts for a missing modem, even though
    // the reason speaks of a daemon, as there is no text that could name it.
    QTest::newRow("daemon of an unknown backend") << int(R::DaemonNotRunning) << "other" << "IDS_FRAME_NO_DEVICE" << "IDS_FRAME_NOTICE_NO_DEVICE";
    // clang-format on
}

// The keys the status bar and the panel show, each with a text in both languages.
void TestFrameParts::noModemReason()
{
    QFETCH(int, reason);
    QFETCH(QString, backend);
    QFETCH(QString, status);
    QFETCH(QString, notice);

    const NoModemReason::Keys keys = NoModemReason::keys(SdkBackend::Reason(reason), backend);
    QCOMPARE(QString::fromLatin1(keys.status), status);
    QCOMPARE(QString::fromLatin1(keys.notice), notice);
    // The row's keys are looked up in both translation files too, so a new reason needs its two
    // texts in English and Arabic before it passes.
    for (const QString& language : QStringList { "en", "ar" }) {
        const QHash<QString, QString> host = hostTexts(language);
        QVERIFY2(!host.value(status).isEmpty(), qPrintable(status + " in " + language));
        QVERIFY2(!host.value(notice).isEmpty(), qPrintable(notice + " in " + language));
    }
}

#include "tst_frameparts.moc"
