// The files a first start creates without waiting for the disk: whole or not at all, never
// over something already there, and read back by QSettings as they were meant.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "NewFile.h"

#include <sys/stat.h>

// Checks that small INI texts survive the trip to disk and back through QSettings, and that a new
// file is made only where its name is free. The two iniText tests hand over group, key and value
// triples and expect either bytes or, for an entry that cannot stand there plainly, an empty
// result. The create test sets up what already holds the name, then compares the return value, the
// exists flag, the folder and the disk. The count of pending syncs outlives a single test, so it
// is measured against its value beforehand.
class TestNewFile : public QObject {
    Q_OBJECT

private slots:
    void iniTextReadsBack();
    void iniTextRefusesWhatNeedsEscaping_data();
    void iniTextRefusesWhatNeedsEscaping();
    void createsOnlyWhereNothingIs_data();
    void createsOnlyWhereNothingIs();
};

namespace {

// Matches the target's name followed by .new- and any ending. QDir::System brings in broken links
// too, so an empty list means no such entry of any sort remains.
QStringList leftovers(const QString& folder, const QString& name)
{
    return QDir(folder).entryList(
        { name + QStringLiteral(".new-*") }, QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace

void TestNewFile::iniTextReadsBack()
{
    // profile_Internet returns after store and REDIAL, so the entries of one group need not be
    // neighbours. The values cover an empty string and the signs that may stand unquoted.
    const QList<QStringList> entries = {
        { "profile_Internet", "number", "*99#" },
        { "profile_Internet", "user", "" },
        { "profile_Internet", "apn", "internet" },
        { "store", "default", "Internet" },
        { "REDIAL", "count", "3" },
        { "profile_Internet", "staticip", "false" },
        { "WiFiMode", "Automatic", "false" },
        { "net", "apn", "a.b-c_d+e" },
    };
    const QByteArray text = NewFile::iniText(entries);
    QVERIFY(!text.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    // Starts as true so that the check below proves create cleared it.
    bool exists = true;
    QString why;
    QVERIFY2(NewFile::create(path, text, 0600, &exists, &why), qPrintable(why));
    QVERIFY(!exists);
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.status(), QSettings::NoError);
    QCOMPARE(settings.allKeys().size(), entries.size());
    // The default tells a lost key from an empty value: user must come back as "" and not as
    // <missing>.
    for (const QStringList& entry : entries)
        QCOMPARE(settings.value(entry.at(0) + '/' + entry.at(1), QStringLiteral("<missing>")).toString(),
            entry.at(2));
    const QStringList groups = settings.childGroups();
    QCOMPARE(QSet<QString>(groups.begin(), groups.end()),
        QSet<QString>({ "profile_Internet", "store", "REDIAL", "WiFiMode", "net" }));
}

void TestNewFile::iniTextRefusesWhatNeedsEscaping_data()
{
    QTest::addColumn<QStringList>("entry");
    QTest::newRow("space") << QStringList { "g", "k", "two words" };
    QTest::newRow("comma (a list)") << QStringList { "g", "k", "a,b" };
    QTest::newRow("equals") << QStringList { "g", "k", "a=b" };
    QTest::newRow("semicolon") << QStringList { "g", "k", "a;b" };
    QTest::newRow("quote") << QStringList { "g", "k", "\"a\"" };
    // QSettings gives a leading @ a meaning of its own, so such a text would not come back as the
    // plain string it was.
    QTest::newRow("a variant's mark") << QStringList { "g", "k", "@Invalid()" };
    QTest::newRow("not ASCII") << QStringList { "g", "k", QString::fromUtf8("caf\xc3\xa9") };
    QTest::newRow("line break") << QStringList { "g", "k", "a\nb" };
    QTest::newRow("key with a slash") << QStringList { "g", "a/b", "v" };
    QTest::newRow("group in brackets") << QStringList { "g]", "k", "v" };
    QTest::newRow("empty group") << QStringList { "", "k", "v" };
    // QSettings keeps General for keys without a group, so g/k style lookup would not find the
    // entry under that name.
    QTest::newRow("the general group") << QStringList { "General", "k", "v" };
    QTest::newRow("not a triple") << QStringList { "g", "k" };
    // The same key twice would read back as one of them.
    QTest::newRow("a key twice") << QStringList { "g", "plain", "w" };
}

void TestNewFile::iniTextRefusesWhatNeedsEscaping()
{
    QFETCH(QStringList, entry);
    // The plain entry passes alone, so the refusal on the next line is due to the added one. One
    // bad entry voids the whole text.
    QVERIFY(!NewFile::iniText({ { "g", "plain", "v" } }).isEmpty());
    QVERIFY(NewFile::iniText({ { "g", "plain", "v" }, entry }).isEmpty());
}

void TestNewFile::createsOnlyWhereNothingIs_data()
{
    QTest::addColumn<QString>("there");
    QTest::newRow("nothing") << QString();
    QTest::newRow("a file") << "file";
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a dangling link") << "dangling";
    QTest::newRow("a folder") << "folder";
}

void TestNewFile::createsOnlyWhereNothingIs()
{
    QFETCH(QString, there);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    const QString other = dir.filePath("other.ini");
    if (there == "file" || there == "link") {
        // For "link" the content goes to the other file, and the name under test becomes a link to
        // it. The text is 12 bytes, six for each line.
        QFile file(there == "file" ? path : other);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[old]\nkey=1\n") == 12);
    }
    // For "dangling" nothing has created the other file, so the link leads nowhere but still
    // occupies the name.
    if (there == "link" || there == "dangling")
        QVERIFY(QFile::link(other, path));
    if (there == "folder")
        QVERIFY(QDir().mkpath(path));
    // iniTextReadsBack creates a file without syncing it, so the count need not be 0 here.
    const int pendingBefore = NewFile::pendingSyncs();

    bool exists = false;
    QString why;
    const bool created = NewFile::create(path, "[new]\nkey=2\n", 0600, &exists, &why);
    QCOMPARE(created, there.isEmpty());
    QCOMPARE(exists, !there.isEmpty());
    QVERIFY(leftovers(dir.path(), "settings.ini").isEmpty());
    QCOMPARE(NewFile::pendingSyncs(), pendingBefore + (created ? 1 : 0));
    if (created) {
        struct stat st;
        // lstat does not follow links, so this looks at the entry itself.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[new]\nkey=2\n"));
        // Settles all that is pending, files of earlier tests included, hence 0 and not the count
        // from before.
        NewFile::syncCreated();
        QCOMPARE(NewFile::pendingSyncs(), 0);
    } else {
        // What was there stays as it was; a link's target is neither made nor written.
        QCOMPARE(QFileInfo::exists(other), there == "link");
        if (there == "link" || there == "file") {
            QFile file(there == "file" ? path : other);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("[old]\nkey=1\n"));
        }
    }
}

QTEST_GUILESS_MAIN(TestNewFile)
#include "tst_newfile.moc"
