// Replays the seed corpora and every saved regression input through the same entry
// functions the fuzzers run, in the normal build.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "FuzzEntries.h"

// Both slots run on the test's main thread, where QTEST_GUILESS_MAIN has created the
// QCoreApplication that the entry functions expect.
class TestFuzzReplay : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the two slots by name: replay_data fills the table first, then replay runs
    // once per row, so one bad input does not stop the others.
    void replay_data();
    void replay();
};

using Entry = QString (*)(const uint8_t*, size_t);
// The table stores cells by meta type, so the function pointer type must be declared before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Entry)

void TestFuzzReplay::replay_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("path");

    // The name is also the folder name: fuzz_stats reads corpus/fuzz_stats and
    // regressions/fuzz_stats.
    const QList<QPair<QString, Entry>> targets { { QStringLiteral("fuzz_config"), &FuzzEntries::config },
        { QStringLiteral("fuzz_stats"), &FuzzEntries::stats },
        { QStringLiteral("fuzz_events"), &FuzzEntries::events },
        { QStringLiteral("fuzz_dbus"), &FuzzEntries::dbus } };
    const QString root = QStringLiteral(DIALUP_SOURCE_DIR "/fuzz/");
    for (const auto& target : targets) {
        int rows = 0;
        for (const char* kind : { "corpus/", "regressions/" }) {
            const QDir dir(root + QLatin1String(kind) + target.first);
            // A folder that does not exist lists no files, so a target may lack one of the two.
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                const QString path = dir.filePath(name);
                QTest::newRow(qPrintable(target.first + QLatin1Char('/') + QLatin1String(kind) + name))
                    << target.second << path;
                ++rows;
            }
        }
        // A target without inputs would replay nothing and pass silently.
        QVERIFY2(rows > 0, qPrintable(QStringLiteral("no inputs for ") + target.first));
    }
}

void TestFuzzReplay::replay()
{
    QFETCH(Entry, entry);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    const QString failure = entry(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
