// The helpers other suites judge by: a translator that answered the wrong key, or an order
// check that never complains, would let every suite that uses them pass without looking.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "FrameRun.h"
#include "KeyTranslator.h"
#include "TestFiles.h"

// Qt Test finds the private slots through the meta-object and runs a slot once for each row of the
// _data slot that shares its name; the others run once. Every test builds its own translator,
// folder or run, so none depends on the order.
class TestTestKit : public QObject {
    Q_OBJECT
private slots:
    void translator_data();
    void translator();
    void translatorChangesWhileInstalled();
    void missingInOrder_data();
    void missingInOrder();
    void files();
    void frameThatNeverStarted();
};

void TestTestKit::translator_data()
{
    QTest::addColumn<bool>("bracketed"); // Unknown::Bracketed, else Untranslated
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("given text") << false << "DialupUIPlugin" << "IDS_OK" << "Fine";
    QTest::newRow("given text, bracketed") << true << "DialupUIPlugin" << "IDS_OK" << "Fine";
    QTest::newRow("unknown key left as it is") << false << "DialupUIPlugin" << "IDS_OTHER" << "IDS_OTHER";
    QTest::newRow("unknown key bracketed") << true << "DialupUIPlugin" << "IDS_OTHER" << "<IDS_OTHER>";
    QTest::newRow("text of another context") << false << "WLANPlugin" << "IDS_OK" << "Wi-Fi fine";
    // The text given to the constructor answers for DialupUIPlugin but not for Host, so here the
    // key comes back bare even with bracketing on.
    QTest::newRow("same key, context without it") << true << "Host" << "IDS_OK" << "IDS_OK";
    QTest::newRow("other contexts never bracketed") << true << "Host" << "IDS_OTHER" << "IDS_OTHER";
    // clang-format on
}

void TestTestKit::translator()
{
    QFETCH(bool, bracketed);
    QFETCH(QString, context);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    KeyTranslator translator({ { "IDS_OK", "Fine" } },
        bracketed ? KeyTranslator::Unknown::Bracketed : KeyTranslator::Unknown::Untranslated);
    // A second text for the same key, bound to another context: the DialupUIPlugin rows must still
    // get "Fine", and only the WLANPlugin row this one.
    translator.set("IDS_OK", "Wi-Fi fine", "WLANPlugin");
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const QString text = QCoreApplication::translate(qPrintable(context), qPrintable(key));
    // The text is fetched first and compared last, because a failing QCOMPARE returns at once and
    // would skip this removal.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(text, expected);
}

void TestTestKit::translatorChangesWhileInstalled()
{
    KeyTranslator translator = KeyTranslator::showingKeys();
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Looks the key up anew on each call, so the set() and unset() below must show without the
    // translator being installed again.
    const auto tr = [](const char* key) { return QCoreApplication::translate("DialupUIPlugin", key); };
    // showingKeys() has a real text for this key, placeholder included, while a key it does not
    // know comes back marked, as the next check shows.
    QCOMPARE(tr("IDS_MSG_DIAPUP_CONNECT"), QStringLiteral("Connecting to %..."));
    QCOMPARE(tr("IDS_X"), keyText("IDS_X"));
    translator.set("IDS_X", "Now translated");
    QCOMPARE(tr("IDS_X"), QStringLiteral("Now translated"));
    QCOMPARE(translator.text("IDS_X"), QStringLiteral("Now translated"));
    translator.unset("IDS_X");
    QCOMPARE(tr("IDS_X"), QStringLiteral("<IDS_X>"));
    QCoreApplication::removeTranslator(&translator);
    // With no translator installed, translate() hands back the key itself; the missing brackets
    // prove that the marks came from the translator.
    QCOMPARE(tr("IDS_X"), QStringLiteral("IDS_X"));
}

void TestTestKit::missingInOrder_data()
{
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QString>("missing"); // the prefix named, empty when all are there in order
    // clang-format off
    QTest::newRow("all, in order") << QStringList { "state 3", "state 1", "exit" } << QString();
    // An entry needs to match only the start of a line: "state" is met by "state 3" and "exit 0"
    // by the last line.
    QTest::newRow("prefixes of lines") << QStringList { "state", "exit 0" } << QString();
    QTest::newRow("nothing asked") << QStringList() << QString();
    // "state 1" is met by the third line, and the search goes on from there; "state 3" stands
    // before it and is therefore the one reported.
    QTest::newRow("out of order") << QStringList { "state 1", "state 3" } << "state 3";
    // The only "state 1" line is used up by the first entry, so the second finds nothing after it.
    QTest::newRow("one line does not serve twice") << QStringList { "state 1", "state 1" } << "state 1";
    QTest::newRow("absent") << QStringList { "state 3", "state 5" } << "state 5";
    // clang-format on
}

void TestTestKit::missingInOrder()
{
    QFETCH(QStringList, sequence);
    QFETCH(QString, missing);
    const QStringList lines { "> click connect", "state 3", "state 1", "exit 0" };
    const QString report = FrameRun::missingInOrder(lines, sequence);
    // An empty report means success. Otherwise only its beginning is compared, which leaves the
    // helper free to add details after the prefix it names.
    if (missing.isEmpty())
        QCOMPARE(report, QString());
    else
        QVERIFY2(report.startsWith(QStringLiteral("missing \"%1\"").arg(missing)), qPrintable(report));
}

void TestTestKit::files()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("a.txt");
    QVERIFY(TestFiles::writeAll(path, "first, longer"));
    // The second text is shorter on purpose: written over the first without truncation, it would
    // leave "second longer" in the file.
    QVERIFY(TestFiles::writeAll(path, "second"));
    QCOMPARE(TestFiles::readAll(path), QByteArray("second"));
    // A write that cannot happen is not reported as done.
    QVERIFY(!TestFiles::writeAll(dir.path(), "x"));
    // Opening a file for writing does not create the folders above it, so this fails at open().
    QVERIFY(!TestFiles::writeAll(dir.filePath("no/such/folder/a.txt"), "x"));
    // On Linux this device can be opened but refuses the data for lack of space, which tests the
    // failure after open(). Where it does not exist the check is skipped.
    if (QFileInfo::exists(QStringLiteral("/dev/full")))
        QVERIFY(!TestFiles::writeAll(QStringLiteral("/dev/full"), "x"));
    QCOMPARE(TestFiles::readAll(dir.filePath("missing")), QByteArray("<unreadable>"));

    QVERIFY(TestFiles::makeUnusable(dir.filePath("d"), "dir"));
    QVERIFY(QFileInfo(dir.filePath("d")).isDir());
    QVERIFY(TestFiles::makeUnusable(dir.filePath("f"), "fifo"));
    const QFileInfo fifo(dir.filePath("f"));
    // The FIFO is examined through its file information only, since opening it for reading would
    // block the test.
    QVERIFY(fifo.exists() && !fifo.isFile() && !fifo.isDir());
    // An unknown kind must fail and also leave nothing behind at the path.
    QVERIFY(!TestFiles::makeUnusable(dir.filePath("u"), "socket"));
    QVERIFY(!QFileInfo::exists(dir.filePath("u")));
}

void TestTestKit::frameThatNeverStarted()
{
    // A null process stands for a frame that could not be started. The result must still be
    // usable: not finished, exit code -1, no lines, and a tail that does not speak of a killed
    // process, as there was none to kill.
    const FrameRun::Run run = FrameRun::finish(nullptr, 1000);
    QVERIFY(!run.finished);
    QCOMPARE(run.exitCode, -1);
    QVERIFY(run.lines.isEmpty());
    QVERIFY(!FrameRun::tail(run).contains("killed"));
}

// Creates a QCoreApplication, which the translator tests need, but no GUI application, so the
// suite runs without a display.
QTEST_GUILESS_MAIN(TestTestKit)
#include "tst_testkit.moc"
