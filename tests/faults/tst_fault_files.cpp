// Faulty files: a huge or garbled configuration file, a statistics file that is not XML,
// a statistics folder that cannot be made, and writes that fail before their commit.
// (Runs as root in CI, so writes are made to fail by the file system layout, not by modes.)

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

#include "BackgroundWidget.h"
#include "DialupConfigParse.h"
#include "DialupUILogic.h"
#include "DialupUIPanel.h"
#include "DialupUIService.h"
#include "HostFixture.h"
#include "SdkSim.h"
#include "TestFiles.h"

namespace {

// Each case puts a bad file or folder layout under the fixture's temporary directory, runs
// DialupConfigParse against it, and then checks return codes, log lines, file bytes and folder
// listings. One fixture serves the whole run, while init() rebuilds the data folder and empties
// the log before each case and each data row. The configuration rows also start a DialupUIPanel on
// the same file; the statistics cases go through save(). The commit failure switch is static and
// outlives a case, so it has to be turned off again.
const int kHuge = 10 * 1024 * 1024;

using TestFiles::readAll;
using TestFiles::writeAll;

// Flushes before returning, because callers look at the file and the log straight afterwards.
void save(const char* item, const char* tag, const char* value)
{
    QString i = QString::fromLatin1(item);
    QString t = QString::fromLatin1(tag);
    QString v = QString::fromLatin1(value);
    DialupConfigParse::GetInstance()->saveDialIsUsing(i, t, v);
    DialupConfigParse::flushStatistics();
}

} // namespace

class TestFaultFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void hugeConfiguration_data();
    void hugeConfiguration();
    void statisticsNotXmlLeftAlone();
    void statisticsFolderBlocked_data();
    void statisticsFolderBlocked();
    void failedCommitKeepsFile();
    void cleanupTestCase();

private:
    // Needs m_host, so none of these paths can be asked for before initTestCase() has made the
    // fixture.
    QString dataPath() const { return m_host->tempPath() + QStringLiteral("/data"); }
    QString folder() const { return dataPath() + QStringLiteral("/OnlineUpdate/UpdateInfo"); }
    QString statsPath() const { return folder() + QStringLiteral("/kpi-dialup.dat"); }
    // No slash is added here, so pluginDataPath() has to end with one.
    QString configPath() const { return m_host->pluginDataPath() + QStringLiteral("DialupUIConfig.xml"); }

    std::unique_ptr<HostFixture> m_host;
};

void TestFaultFiles::initTestCase()
{
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    SdkSim::setUserDataDirectory(dataPath());
    SdkSim::reset();
    // The views reach the logic through the controller's host, as in the plug-in.
    CDialupUIService::installViewHost();
}

void TestFaultFiles::init()
{
    // A failed check returns from a test function at once, so a case may end with the switch still
    // on.
    DialupConfigParse::setCommitFailureForTest(false);
    // Removing the whole tree also clears a plain file left by statisticsFolderBlocked(), which
    // would make mkpath() fail.
    QDir(dataPath()).removeRecursively();
    QVERIFY(QDir().mkpath(folder()));
    m_host->clearLog();
}

void TestFaultFiles::hugeConfiguration_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("panelInit");

    const QByteArray filler(kHuge, 'x');
    // clang-format off
    QTest::newRow("huge band name") << QByteArray("<?xml version=\"1.0\"?><utpsdoc><common><BandSetting><displayband>1</displayband><bandname>" + filler + "</bandname><rect>" + QByteArray(1000, '9') + "</rect></BandSetting></common></utpsdoc>") << 0 << true;
    QByteArray items;
    while (items.size() < kHuge)
        items += "<item name=\"46000\" value=\"http://example.com/page\"/>";
    QTest::newRow("huge home-page table") << QByteArray("<?xml version=\"1.0\"?><utpsdoc><HomePage><IMSIHomePage enable=\"true\">" + items + "</IMSIHomePage></HomePage></utpsdoc>") << 0 << true;
    // kHuge / 6 is 1747626 levels; at 3 bytes to open and 4 to close, that is about 12.2 million
    // bytes. There is no common section in it, yet 0 is expected: settings that are absent from
    // well-formed XML are no error.
    QTest::newRow("deep nesting") << QByteArray("<utpsdoc>" + QByteArray("<a>").repeated(kHuge / 6) + QByteArray("</a>").repeated(kHuge / 6) + "</utpsdoc>") << 0 << true;
    QByteArray garbage(kHuge, '\0');
    // The fixed seed gives the same bytes on every run.
    QRandomGenerator rng(7);
    for (char& c : garbage)
        c = char(rng.bounded(256));
    QTest::newRow("garbage") << garbage << 6 << false;
    QTest::newRow("root never closed") << QByteArray("<utpsdoc><common>" + filler) << 6 << false;
    // clang-format on
}

void TestFaultFiles::hugeConfiguration()
{
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    QFETCH(bool, panelInit);
    QVERIFY(writeAll(configPath(), content));

    // The suite's CTest time limit bounds the reads; no timed assertion here.
    QString group = QStringLiteral("common");
    QString item = QStringLiteral("BandSetting");
    QString customize = QStringLiteral("SIM-MODEM");
    QList<DialupUIConfig> result;
    QCOMPARE(DialupConfigParse::GetInstance()->GetSettingsFromXML(&group, &item, &customize, &result), code);

    std::unique_ptr<DialupUIPanel> panel(new DialupUIPanel);
    QCOMPARE(panel->Init(), panelInit);
    // The unique_ptr frees only the panel itself. These deletes also run in the rows where Init()
    // fails, so both pointers must be null or valid then too.
    delete panel->m_pWidgetMainFrame;
    delete panel->m_pDialupUIConfig;
}

void TestFaultFiles::statisticsNotXmlLeftAlone()
{
    QByteArray junk("not xml at all \x01\x02\xff\xfe <Item itemname=");
    // Appended separately, since building a QByteArray from a literal stops at the first null
    // byte.
    junk.append('\0');
    junk.append("tail");
    QVERIFY(writeAll(statsPath(), junk));
    save("DIALUP02", "DialCountS", "1");
    QCOMPARE(readAll(statsPath()), junk);
    QVERIFY(m_host->hasLog(QStringLiteral("Error set file: ")));
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList { QStringLiteral("kpi-dialup.dat") });
}

void TestFaultFiles::statisticsFolderBlocked_data()
{
    QTest::addColumn<QString>("blocker"); // relative to the data folder
    // clang-format off
    QTest::newRow("file at UpdateInfo") << "OnlineUpdate/UpdateInfo";
    QTest::newRow("file at OnlineUpdate") << "OnlineUpdate";
    // clang-format on
}

void TestFaultFiles::statisticsFolderBlocked()
{
    QFETCH(QString, blocker);
    // init() has just made these directories, and a file cannot be written where a directory
    // stands.
    QDir(dataPath() + QStringLiteral("/OnlineUpdate")).removeRecursively();
    const QString path = dataPath() + QLatin1Char('/') + blocker;
    // Restores only the blocker's parent: OnlineUpdate for the first row, the data folder itself
    // for the second.
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray keep("someone else's file\n");
    QVERIFY(writeAll(path, keep));

    save("DIALUP01", "DialisUsing", "1");
    QCOMPARE(readAll(path), keep);
    QVERIFY2(m_host->hasLog(QStringLiteral("Error open file1: ")), qPrintable(m_host->logLines().join('\n')));
    // The blocker is the one file allowed, so a stray temporary file beside it would raise the
    // count to 2.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
}

void TestFaultFiles::failedCommitKeepsFile()
{
    // No file yet: the failed creation leaves nothing behind.
    DialupConfigParse::setCommitFailureForTest(true);
    save("DIALUP02", "DialCountS", "1");
    QVERIFY(!QFile::exists(statsPath()));
    QVERIFY(m_host->hasLog(QStringLiteral("Error write file1: ")));
    // Hidden files are listed too, so a leftover temporary file with a leading dot is also caught.
    QVERIFY(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // An existing file survives every failed update byte for byte.
    DialupConfigParse::setCommitFailureForTest(false);
    save("DIALUP02", "DialCountS", "1");
    const QByteArray before = readAll(statsPath());
    QVERIFY(before.contains("<DialCountS>1</DialCountS>"));
    DialupConfigParse::setCommitFailureForTest(true);
    m_host->clearLog();
    // Three updates of an item already in the file, then one for a new item: four failed writes,
    // matching the log count below.
    for (const char* tag : { "DialCountS", "DialCountF", "Duration" })
        save("DIALUP02", tag, "5");
    save("DIALUP03", "Other", "x");
    QCOMPARE(readAll(statsPath()), before);
    QCOMPARE(m_host->logCount(QStringLiteral("Error write file3: ")), 4);
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("kpi-dialup.dat") });

    // Once writes work again the count goes on from the kept value.
    DialupConfigParse::setCommitFailureForTest(false);
    save("DIALUP02", "DialCountS", "1");
    // 1 in the file plus this save gives 2; a failed save of 5 that had lingered in memory would
    // show up here.
    QVERIFY(readAll(statsPath()).contains("<DialCountS>2</DialCountS>"));
}

void TestFaultFiles::cleanupTestCase()
{
    DialupConfigParse::setCommitFailureForTest(false);
    // Done while the fixture still exists; the host goes last.
    DialupUILogic::Destroy();
    m_host.reset();
}

QTEST_MAIN(TestFaultFiles)
#include "tst_fault_files.moc"
