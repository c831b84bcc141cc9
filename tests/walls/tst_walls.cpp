// The symbol check that scripts/build-plugin-only runs: the real plug-in keeps to the walls, and
// a file breaking one of them fails with a line saying which symbol and from where.

#include <QProcess>
#include <QtTest>

// Runs the symbol checker as a child process on built files and judges its exit code and printed
// lines. The table-driven test feeds it real libraries, which must pass in silence, and small
// libraries that each break one rule, which must fail with known messages. A further test hands it
// a malformed rule file. The last one leaves the checker aside and compares the names declared in
// the SDK header with those that nm lists for the built library.
class TestWalls : public QObject {
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void badRulesAreAUsageError();
    void sdkExportsItsCFunctionsOnly();
};

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the script ends. If it cannot start or runs past 60 seconds, the default Run comes
// back with exit code -1 and empty texts, so callers notice the failure by the exit code, not by
// the error text.
Run checkSymbols(const QString& rules, const QString& file)
{
    QProcess process;
    process.start(QStringLiteral(DIALUP_PYTHON),
        { QStringLiteral(DIALUP_SOURCE_DIR "/scripts/check-symbols"), rules, file });
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    // The exit code means nothing after a crash, so a crash becomes -1, which no test here
    // expects.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

const QString kModuleRules = QStringLiteral(DIALUP_SOURCE_DIR "/scripts/walls/module.rules");
const QString kLogicRules = QStringLiteral(DIALUP_SOURCE_DIR "/scripts/walls/logic.rules");
const QString kViewRules = QStringLiteral(DIALUP_SOURCE_DIR "/scripts/walls/view.rules");

} // namespace

void TestWalls::check_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("file");
    // 0 stands for a file that keeps the rules, 1 for one that breaks them. The usage error, 2,
    // has its own test.
    QTest::addColumn<int>("exitCode");
    // Each line the check must print (empty: no output at all).
    QTest::addColumn<QStringList>("lines");
    // clang-format off
    QTest::newRow("plug-in module") << kModuleRules << QStringLiteral(DIALUP_PLUGIN_FILE) << 0 << QStringList();
    QTest::newRow("logic library") << kLogicRules << QStringLiteral(DIALUP_LOGIC_FILE) << 0 << QStringList();
    QTest::newRow("view library") << kViewRules << QStringLiteral(DIALUP_VIEW_FILE) << 0 << QStringList();
    QTest::newRow("common interfaces and C functions") << kModuleRules << QStringLiteral(WALLS_CLEAN) << 0 << QStringList();
    QTest::newRow("simulator call") << kModuleRules << QStringLiteral(WALLS_SIMCALL) << 1 << QStringList {
        "links libsdk-sim.so.1, which no rule allows",
        "takes SdkSim::setDialOutcome(SdkSim::DialOutcome) from no library it may link" };
    QTest::newRow("backend choice") << kModuleRules << QStringLiteral(WALLS_BACKENDCALL) << 1 << QStringList {
        "links libsdk-backend.so.1, which no rule allows",
        "takes SdkBackend::select(QString const&) from no library it may link" };
    // Only one line is expected, unlike the two rows above: libcore itself may be linked, and just
    // this symbol is refused.
    QTest::newRow("host side of core") << kModuleRules << QStringLiteral(WALLS_HOSTCALL) << 1 << QStringList {
        "takes HostApi::setMiniMode(bool) from libcore.so.1, which its rule does not allow" };
    QTest::newRow("logic makes a label") << kLogicRules << QStringLiteral(WALLS_LOGICLABEL) << 1 << QStringList {
        "uses QLabel::QLabel(QString const&, QWidget*, QFlags<Qt::WindowType>) from libQt5Widgets.so.5" };
    // The function calls nothing from Qt Widgets. Only the parameter type, which C++ linkage puts
    // into the symbol name, gives it away.
    QTest::newRow("logic names a widget") << kLogicRules << QStringLiteral(WALLS_LOGICPARENT) << 1 << QStringList {
        "defines wallsLogicParent(QWidget*) (forbidden: \\bQWidget\\b)" };
    QTest::newRow("view asks the logic") << kViewRules << QStringLiteral(WALLS_VIEWLOGIC) << 1 << QStringList {
        "uses DialupUILogic::IsAutoMode() (forbidden: \\bDialupUILogic::)" };
    // clang-format on
}

void TestWalls::check()
{
    QFETCH(QString, rules);
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    const Run run = checkSymbols(rules, file);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.out));
    // A passing file must also be silent, so a stray warning fails the row even with exit code 0.
    if (lines.isEmpty())
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    for (const QString& line : lines)
        QVERIFY2(run.out.contains(file + ": " + line), qPrintable(run.out));
}

void TestWalls::badRulesAreAUsageError()
{
    // A rule the check cannot read must not pass every file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile rules(dir.filePath("bad.rules"));
    QVERIFY(rules.open(QIODevice::WriteOnly));
    // The line has a library glob but no symbol pattern after it.
    rules.write("allow libc.so.*\n");
    // Closing flushes the text to disk before the other process reads it.
    rules.close();
    const Run run = checkSymbols(rules.fileName(), QStringLiteral(WALLS_CLEAN));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("allow SONAME-GLOB PATTERN"), qPrintable(run.err));
}

void TestWalls::sdkExportsItsCFunctionsOnly()
{
    // What the header declares, and what the library hands a loader: the same names.
    QFile header(QStringLiteral(DIALUP_SOURCE_DIR "/src/sdk/api/UtpsSdk.h"));
    QVERIFY(header.open(QIODevice::ReadOnly));
    // The multiline option lets ^ match at each line start. Only unindented declarations returning
    // int are collected, so an exported function declared otherwise would fail the comparison.
    const QRegularExpression declared(
        QStringLiteral("^int (UTPS_\\w+)\\("), QRegularExpression::MultilineOption);
    QStringList api;
    for (auto it = declared.globalMatch(QString::fromUtf8(header.readAll())); it.hasNext();)
        api << it.next().captured(1);
    // Guards against a pattern that no longer fits the header and finds next to nothing.
    QVERIFY(api.size() > 10);

    QProcess nm;
    nm.start(QStringLiteral("nm"), { "-D", "--defined-only", QStringLiteral(DIALUP_SDK_FILE) });
    QVERIFY(nm.waitForFinished(30000));
    QCOMPARE(nm.exitCode(), 0);
    QStringList exported;
    // Keeps the last field and cuts any version suffix: "0000 T UTPS_X@@V1" gives "UTPS_X".
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        exported << line.section(' ', -1).section('@', 0, 0);
    // Header order and nm order differ, so both lists are sorted. The comparison then catches a
    // missing name as well as an extra one.
    api.sort();
    exported.sort();
    QCOMPARE(exported, api);
}

QTEST_GUILESS_MAIN(TestWalls)
#include "tst_walls.moc"
