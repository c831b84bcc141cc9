// Where the frame looks for its plug-in and translations, from the folder it runs in.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FramePaths.h"

class TestFramePaths : public QObject {
    Q_OBJECT

private slots:
    void locate_data();
    void locate();
    void buildTreeLayout();
};

namespace {

const FramePaths::Relative kInstalled { "../lib/x86_64-linux-gnu/dialup-frame",
    "../share/dialup-frame/translations" };

bool touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

void TestFramePaths::locate_data()
{
    QTest::addColumn<bool>("installedPlugin");
    QTest::addColumn<bool>("stagePlugin");
    QTest::addColumn<bool>("expectInstalled");
    // clang-format off
    QTest::newRow("installed") << true << false << true;
    QTest::newRow("build tree") << false << true << false;
    // An installation next to a leftover stage folder uses its own plug-in.
    QTest::newRow("both") << true << true << true;
    // Nothing there: the installed paths, so that the error names where it belongs.
    QTest::newRow("neither") << false << false << true;
    // clang-format on
}

void TestFramePaths::locate()
{
    QFETCH(bool, installedPlugin);
    QFETCH(bool, stagePlugin);
    QFETCH(bool, expectInstalled);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString bin = prefix.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString installedRoot = prefix.filePath("lib/x86_64-linux-gnu/dialup-frame");
    const QString stageRoot = prefix.filePath("stage");
    if (installedPlugin)
        QVERIFY(touch(installedRoot + "/plugins/DialupUIPlugin/libDialupUIPlugin.so"));
    if (stagePlugin)
        QVERIFY(touch(stageRoot + "/plugins/DialupUIPlugin/libDialupUIPlugin.so"));

    const FramePaths paths = FramePaths::locate(bin, kInstalled);
    QCOMPARE(paths.isInstalled(), expectInstalled);
    QCOMPARE(paths.pluginRoot(), expectInstalled ? installedRoot : stageRoot);
    QCOMPARE(paths.pluginFile(), paths.pluginRoot() + "/plugins/DialupUIPlugin/libDialupUIPlugin.so");
    QCOMPARE(paths.translationsDir(),
        expectInstalled ? prefix.filePath("share/dialup-frame/translations") : stageRoot + "/translations");
    QCOMPARE(paths.libraryDir(), expectInstalled ? installedRoot : prefix.filePath("lib"));
}

void TestFramePaths::buildTreeLayout()
{
    // This build's own frame folder resolves to its stage folder, whatever it installs.
    const FramePaths paths = FramePaths::locate(QStringLiteral(DIALUP_BINARY_DIR "/bin"));
    QVERIFY(!paths.isInstalled());
    QCOMPARE(paths.pluginRoot(), QDir::cleanPath(DIALUP_STAGE_DIR));
    QVERIFY(QFileInfo::exists(paths.translationsDir() + "/dialup_ar.qm"));
    QVERIFY(QFileInfo::exists(paths.libraryDir() + "/libdialup-keyring.so"));
    QVERIFY(QFileInfo::exists(paths.libraryDir() + "/libdialup-charts.so"));
}

QTEST_GUILESS_MAIN(TestFramePaths)
#include "tst_framepaths.moc"
