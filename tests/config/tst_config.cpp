// The configuration reader and the usage statistics writer, on real files in temporary folders.

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "DialupConfigParse.h"

#include "HostApi.h"
#include "SdkSim.h"
#include <sys/stat.h>

namespace {

// Drives one shared parser object through Qt Test tables. For reads, a fixture is put at the
// single configuration path, parsed, and then compared by return code, record, log lines and the
// values the parser still holds. For statistics, updates go through save(), which flushes at once,
// and the resulting XML is loaded again from disk. Because the parser lives as long as the
// process, init() must bring its band values back to dashes and supply a new statistics folder
// before each test, and cleanup() must clear the simulated failures afterwards.
const QString kFixtures = QStringLiteral(DIALUP_FIXTURE_DIR "/config/");
// Markers that installConfig() compares against before it looks for a fixture file: put nothing
// there, a folder, or a FIFO. A fixture file with one of these names could not be installed.
const QString kMissing = QStringLiteral("<missing>");
const QString kDirectory = QStringLiteral("<directory>");
const QString kFifo = QStringLiteral("<fifo>");
// One dash for each value returned by fields(). This is the state reset.xml leaves in the parser,
// so a dash in an expected band means the file under test did not set that value.
const QStringList kDashes { "-", "-", "-", "-", "-" };
// Used as a mask: the permission checks require these bits and ignore others, such as the execute
// bits.
const QFileDevice::Permissions kAllReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther;

// The order is fixed here, and the expected bands in the data tables list their five values in the
// same order.
QStringList fields(const DialupUIConfig& c)
{
    return { c.strDisplayBand, c.strBandName, c.strAlign, c.strAlignRTL, c.strRect };
}

// A file that cannot be opened yields a marker instead of an empty array, so a comparison can tell
// it from a file that is really empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Relative path, kind and content of everything below root.
QStringList snapshot(const QString& root)
{
    QStringList out;
    // Hidden entries are included and subfolders are walked, so a temporary file left behind by a
    // failed write shows up as a difference.
    QDirIterator it(
        root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        // Folders end in "/" and files contain ": " before their content, which is what
        // statisticsFolder() filters on. Hex keeps arbitrary bytes comparable: a file x holding
        // "AB" becomes "x: 4142".
        out << (it.fileInfo().isDir()
                ? rel + QStringLiteral("/")
                : rel + QStringLiteral(": ") + QString::fromLatin1(readAll(path).toHex()));
    }
    // QDirIterator promises no order, so two snapshots of the same tree could differ without the
    // sort.
    out.sort();
    return out;
}

// A file that is missing or does not parse gives a warning and a document without usable items.
// The caller then fails on its comparison, or tries again when it polls, as statisticsBurst()
// does.
QDomDocument loadDocument(const QString& path)
{
    QDomDocument doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file)) {
        qWarning("cannot parse %s", qPrintable(path));
    }
    return doc;
}

// Names come in document order with duplicates kept, so comparing two lists also detects items
// that were moved or doubled. An element without the attribute contributes an empty string.
QStringList itemNames(const QDomDocument& doc)
{
    QStringList names;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        names << e.attribute(QStringLiteral("itemname"));
    }
    return names;
}

// "tag=text" for each child element of the item, in order; {"<none>"} when there is no such item.
QStringList itemChildren(const QDomDocument& doc, const QString& itemName)
{
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.attribute(QStringLiteral("itemname")) == itemName) {
            QStringList children;
            for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                children << c.tagName() + QLatin1Char('=') + c.text();
            }
            return children;
        }
    }
    return { QStringLiteral("<none>") };
}

// The log line that points at a fault in the configuration file.
QString malformed(int line, int column, const QString& reason)
{
    // The result is used as a regular expression, so the reason must arrive already escaped, as in
    // "\\[0-9\\]". It is substituted last, which keeps a percent sign in it from being taken for a
    // placeholder.
    return QStringLiteral(
        ": The File .*/plugins/DialupUIPlugin/DialupUIConfig\\.xml is malformed at line %1, column %2: %3")
        .arg(line)
        .arg(column)
        .arg(reason);
}

bool hasDeclaration(const QByteArray& raw)
{
    // Either quote character is accepted, but the anchor means that nothing may stand before the
    // declaration.
    return QRegularExpression(QStringLiteral("^<\\?xml version=[\"']1\\.0[\"']"))
        .match(QString::fromUtf8(raw))
        .hasMatch();
}

bool isRecentStamp(const QString& text)
{
    // Text in another format gives an invalid QDateTime and therefore false. The difference is
    // taken without its sign, so a stamp up to 119 seconds before or after the current time
    // passes.
    const QDateTime stamp = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return stamp.isValid() && qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 120;
}

// Lines indented by whole steps of four spaces, items one step, their children two.
QString indentationFault(const QByteArray& raw)
{
    // Returns the first offending line, or a null string if there is none. Blank lines are skipped
    // before the checks, so a returned fault is never empty and cannot be mistaken for success.
    const QList<QByteArray> lines = raw.split('\n');
    for (const QByteArray& line : lines) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        int indent = 0;
        while (indent < line.size() && line.at(indent) == ' ') {
            ++indent;
        }
        // A tab counts as a fault anywhere in the line, not just in the indentation. An indent of
        // 6 fails here because 6 % 4 is 2.
        if (line.contains('\t') || indent % 4 != 0) {
            return QString::fromUtf8(line);
        }
        // The multiple-of-four check alone would accept an item at 8 spaces. Closing tags begin
        // with "</" and do not match, so they get just the general check.
        if (line.trimmed().startsWith("<Item") && indent != 4) {
            return QString::fromUtf8(line);
        }
        // The two counters stand in for the children of an item: "<DialCountS" and "<DialCountF"
        // both match this prefix.
        if (line.trimmed().startsWith("<DialCount") && indent != 8) {
            return QString::fromUtf8(line);
        }
    }
    return QString();
}

// Makes one update and writes it straight away, so the caller can read the file on return without
// running an event loop. A failed comparison in here marks the test as failed but returns just
// from this helper, so the caller carries on.
void save(const QString& item, const QString& tag, const QString& value)
{
    // The call gets copies, so the comparisons below can show whether it altered its arguments.
    QString i = item;
    QString t = tag;
    QString v = value;
    DialupConfigParse::GetInstance()->saveDialIsUsing(i, t, v);
    DialupConfigParse::flushStatistics();
    QCOMPARE(i, item);
    QCOMPARE(t, tag);
    QCOMPARE(v, value);
}

} // namespace

// Qt Test runs the private slots in declaration order, with init() and cleanup() around each test
// and each data row. Tests share the parser and the plugin folder, while the statistics folder
// belongs to one test or row.
class TstConfig : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, because the plugin path is handed to HostApi once in
    // initTestCase(). Tests change the file at m_configPath, not the path itself.
    QTemporaryDir m_pluginRoot;
    QString m_configPath;
    QString m_statsRoot;
    // Held by pointer so that init() can replace the folder; m_statsRoot is a copy of its path and
    // must be updated together with it.
    QScopedPointer<QTemporaryDir> m_statsDir;

    // Leaves exactly the requested kind of entry at m_configPath, whatever the previous call put
    // there.
    void installConfig(const QString& fixture)
    {
        QFileInfo info(m_configPath);
        if (info.isDir()) {
            // QFile::remove() does not delete a folder, so one left by the kDirectory case has to
            // go this way.
            QDir(m_configPath).removeRecursively();
        } else {
            // Needed before the steps below, since QFile::copy() refuses to overwrite and mkfifo()
            // fails on an existing name. If nothing is there, the failed removal is of no
            // consequence and its result is ignored.
            QFile::remove(m_configPath);
        }
        if (fixture == kDirectory) {
            QVERIFY(QDir().mkdir(m_configPath));
        } else if (fixture == kFifo) {
            // The mode gives the owner read and write access, so a refusal to read the FIFO comes
            // from its kind and not from its permissions.
            QCOMPARE(::mkfifo(QFile::encodeName(m_configPath).constData(), 0600), 0);
        } else if (fixture != kMissing) {
            // A name starting with "/" is used as it is, which lets tests pass generated files and
            // the shipped configuration. Other names are looked up among the fixtures.
            QVERIFY(QFile::copy(
                fixture.startsWith(QLatin1Char('/')) ? fixture : kFixtures + fixture, m_configPath));
        }
    }

    // Installs the fixture and parses it with fixed group and item names, so the tests vary just
    // the file and the customize name. The pointers passed for these are never null here;
    // nullArgument() calls the parser directly for that reason.
    int read(const QString& fixture, const QString& customizeName, QList<DialupUIConfig>* result)
    {
        installConfig(fixture);
        QString group = QStringLiteral("common");
        QString item = QStringLiteral("BandSetting");
        QString name = customizeName;
        return DialupConfigParse::GetInstance()->GetSettingsFromXML(&group, &item, &name, result);
    }

    // The band values the parser keeps, read back through a file that sets none of them.
    QStringList keptBand()
    {
        // This replaces the installed configuration with root_only.xml, so a test that still needs
        // its own fixture must install it again.
        QList<DialupUIConfig> result;
        const int rc = read(QStringLiteral("root_only.xml"), QString(), &result);
        if (rc != 0 || result.size() != 1) {
            // An unexpected outcome is returned as text, for example "rc=6 records=0", so the
            // caller's comparison fails and prints the reason.
            return { QStringLiteral("rc=%1 records=%2").arg(rc).arg(result.size()) };
        }
        return fields(result.first());
    }

    // Matches the directory set in init(): "/userdata/" drops out of the path, and the rest is
    // appended to the test's folder. A test that sets another SDK directory has to work out its
    // own path, as statisticsFolder() does.
    QString statsFile() const
    {
        return m_statsRoot + QStringLiteral("/OnlineUpdate/UpdateInfo/kpi-dialup.dat");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pluginRoot.isValid());
        // The folders must exist before the first installConfig(), because neither copying a file
        // nor mkfifo() creates them.
        QVERIFY(QDir().mkpath(m_pluginRoot.path() + QStringLiteral("/plugins/DialupUIPlugin")));
        m_configPath = m_pluginRoot.path() + QStringLiteral("/plugins/DialupUIPlugin/DialupUIConfig.xml");
        HostApi::setPluginLibraryPath(m_pluginRoot.path());
    }

    void init()
    {
        QList<DialupUIConfig> result;
        // Values from the previous test would otherwise survive in the parser and be reported as
        // if the next fixture had set them. The check after it proves that the reset took effect.
        QCOMPARE(read(QStringLiteral("reset.xml"), QString(), &result), 0);
        QCOMPARE(keptBand(), kDashes);

        SdkSim::reset();
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder and
        // contents, so statistics never carry over to the next test.
        m_statsDir.reset(new QTemporaryDir);
        QVERIFY(m_statsDir->isValid());
        m_statsRoot = m_statsDir->path();
        // Set after SdkSim::reset(), so nothing the reset puts back can replace it.
        SdkSim::setUserDataDirectory(m_statsRoot + QStringLiteral("/userdata/"));
    }

    void cleanup()
    {
        // The switch is static and outlives the test. Cleared here, it cannot make later tests
        // fail when a test stops early at a failed check.
        DialupConfigParse::setCommitFailureForTest(false);
        SdkSim::reset();
    }

    void singleton()
    {
        QVERIFY(DialupConfigParse::GetInstance() != nullptr);
        // The other tests depend on this: values kept between two reads can be observed just
        // because both calls reach the same object.
        QCOMPARE(DialupConfigParse::GetInstance(), DialupConfigParse::GetInstance());
    }

    // The band column is checked twice: against the returned record when there is one, and against
    // what the parser keeps. Rows with no record therefore still say what must be left in the
    // parser.
    void parse_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("customizeName");
        QTest::addColumn<int>("rc");
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("band");
        QTest::addColumn<QStringList>("logs");

        const QStringList none;
        QTest::newRow("no utpsdoc root") << "no_root.xml"
                                         << "" << 0 << 0 << kDashes << none;
        QTest::newRow("common section")
            << "common_only.xml"
            << "M1" << 0 << 1 << QStringList { "1", "band.png", "BOTTOM", "0", "1,2,3,4" } << none;
        // With "M1" the customize section replaces the alignment, giving BOTTOMRIGHT, while
        // common.png stays. The next two rows read the same file with names that do not match and
        // keep TOPLEFT.
        QTest::newRow("matching customize after common")
            << "customize_after.xml"
            << "M1" << 0 << 1 << QStringList { "-", "common.png", "BOTTOMRIGHT", "-", "-" } << none;
        QTest::newRow("other customize name")
            << "customize_after.xml"
            << "M2" << 0 << 1 << QStringList { "-", "common.png", "TOPLEFT", "-", "-" } << none;
        QTest::newRow("customize name is case-sensitive")
            << "customize_after.xml"
            << "m1" << 0 << 1 << QStringList { "-", "common.png", "TOPLEFT", "-", "-" } << none;
        // Where the sections stand in the file matters: with the customize section first, the
        // alignment ends as TOPLEFT, but its 9,9,9,9 rectangle remains.
        QTest::newRow("matching customize before common")
            << "customize_before.xml"
            << "M1" << 0 << 1 << QStringList { "-", "-", "TOPLEFT", "-", "9,9,9,9" } << none;
        QTest::newRow("band elements outside BandSetting")
            << "band_outside_setting.xml"
            << "M1" << 0 << 1 << QStringList { "-", "late.png", "-", "-", "1,2,3,4" } << none;
        QTest::newRow("same element twice")
            << "duplicate_band.xml"
            << "" << 0 << 1 << QStringList { "-", "-", "BOTTOM", "-", "-" } << none;
        // A syntax error gives code 6, yet one record is still delivered and TOP, read before the
        // error, is kept. An error met before the root element also gives 6, but with no record.
        QTest::newRow("reader error inside root")
            << "malformed_inside.xml"
            << "" << 6 << 1 << QStringList { "-", "-", "TOP", "-", "-" }
            << QStringList { "GroupInfo Read Error$", malformed(5, 10, "Opening and ending tag mismatch") };
        QTest::newRow("reader error right after root start")
            << "malformed_after_root.xml"
            << "" << 6 << 1 << kDashes
            << QStringList { "GroupInfo Read Error$", malformed(2, 11, "Unexpected '\\[0-9\\]'") };
        QTest::newRow("element inside a text element")
            << "error_in_text.xml"
            << "" << 6 << 1 << QStringList { "-", "-", "-", "-", "5,5,5,5" }
            << QStringList { "GroupInfo Read Error$", malformed(4, 17, "Expected character data") };
        QTest::newRow("reader error before root")
            << "malformed_before_root.xml"
            << "" << 6 << 0 << kDashes
            << QStringList { ": Read Error: \\d+$", malformed(2, 10, "Opening and ending tag mismatch") };
        QTest::newRow("empty file") << "empty.xml"
                                    << "" << 6 << 0 << kDashes
                                    << QStringList { ": Read Error: \\d+$",
                                           malformed(1, 0, "Premature end of document") };
        QTest::newRow("missing file")
            << kMissing << "" << 3 << 0 << kDashes
            << QStringList { ": The XML File does not exist$",
                   ": The File .*/plugins/DialupUIPlugin/DialupUIConfig\\.xml does not exist$" };
        QTest::newRow("unopenable file")
            << kDirectory << "" << 25 << 0 << kDashes
            << QStringList { ": Error in opening the file: .*DialupUIConfig\\.xml" };
        // Would block the reading thread for good.
        QTest::newRow("FIFO")
            << kFifo << "" << 25 << 0 << kDashes
            << QStringList { ": Error in opening the file: .*DialupUIConfig\\.xml is not a regular file$" };
    }

    void parse()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, customizeName);
        QFETCH(int, rc);
        QFETCH(int, records);
        QFETCH(QStringList, band);
        QFETCH(QStringList, logs);

        // Expected warnings have to be registered before the read that emits them. Qt Test also
        // fails the test if a registered message never appears, so these patterns are checks and
        // not mere filters.
        for (const QString& log : logs) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(log));
        }
        QList<DialupUIConfig> result;
        QCOMPARE(read(fixture, customizeName, &result), rc);
        QCOMPARE(result.size(), records);
        // With no record there is nothing to take the first element of; the check after this block
        // still covers the kept values.
        if (records == 1) {
            QCOMPARE(fields(result.first()), band);
        }
        // Must come last, since keptBand() installs another file. It shows that the values outlast
        // the read, including one that ended in an error.
        QCOMPARE(keptBand(), band);
    }

    void nullArgument_data()
    {
        QTest::addColumn<int>("nullIndex");
        QTest::newRow("group") << 0;
        QTest::newRow("item") << 1;
        QTest::newRow("customize name") << 2;
        QTest::newRow("result") << 3;
    }

    void nullArgument()
    {
        QFETCH(int, nullIndex);
        // A valid file that would set all five band values is installed, so the final comparison
        // with dashes proves that the null check returned before anything was parsed.
        installConfig(QStringLiteral("common_only.xml"));
        QString group = QStringLiteral("common");
        QString item = QStringLiteral("BandSetting");
        // This QString is null, but the pointer to it is not. An empty customize name is a valid
        // argument; the rows test null pointers.
        QString name;
        QList<DialupUIConfig> result;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(": one of the param is null$"));
        const int rc = DialupConfigParse::GetInstance()->GetSettingsFromXML(nullIndex == 0 ? nullptr : &group,
            nullIndex == 1 ? nullptr : &item, nullIndex == 2 ? nullptr : &name,
            nullIndex == 3 ? nullptr : &result);
        QCOMPARE(rc, 23);
        QVERIFY(result.isEmpty());
        QCOMPARE(keptBand(), kDashes);
    }

    void valuesKeptBetweenReads()
    {
        QList<DialupUIConfig> first;
        QCOMPARE(read(QStringLiteral("align_only.xml"), QString(), &first), 0);
        QList<DialupUIConfig> second;
        QCOMPARE(read(QStringLiteral("bandname_only.xml"), QString(), &second), 0);
        QCOMPARE(second.size(), 1);
        // TOPLEFT comes from the first file and second.png from the second, so the record is built
        // from everything kept so far and not just from the latest file.
        QCOMPARE(fields(second.first()), (QStringList { "-", "second.png", "TOPLEFT", "-", "-" }));
    }

    void homePage()
    {
        DialupConfigParse* parser = DialupConfigParse::GetInstance();
        QList<DialupUIConfig> result;
        QCOMPARE(read(QStringLiteral("homepage.xml"), QString(), &result), 0);
        QCOMPARE(parser->m_strHomePageTimeWait, QStringLiteral("7"));
        QCOMPARE(parser->m_strHomePageDefault, QStringLiteral("www.example.org"));
        QCOMPARE(parser->m_strHomePageSetting, QString());
        QCOMPARE(parser->m_strIMSIHomePageEnable, QStringLiteral("true"));
        QCOMPARE(parser->m_strAPNHomePageEnable, QStringLiteral("false"));
        // The later of two equal names wins.
        const QHash<QString, QString> imsi { { "46000", "http://c.example/" },
            { "46001", "http://b.example/" } };
        QCOMPARE(parser->m_hashIMSIHomePage, imsi);
        // A missing value is empty; an element other than "item" ends the list.
        const QHash<QString, QString> apn { { "internet", "http://apn.example/" }, { "novalue", "" } };
        QCOMPARE(parser->m_hashAPNHomePage, apn);

        // A second file: tables read again are replaced, everything it lacks is kept.
        QCOMPARE(read(QStringLiteral("homepage_second.xml"), QString(), &result), 0);
        QCOMPARE(parser->m_strHomePageTimeWait, QStringLiteral("7"));
        QCOMPARE(parser->m_strHomePageDefault, QStringLiteral("www.second.example"));
        QCOMPARE(parser->m_strIMSIHomePageEnable, QStringLiteral("false"));
        QCOMPARE(parser->m_hashIMSIHomePage, (QHash<QString, QString> { { "23415", "http://uk.example/" } }));
        QCOMPARE(parser->m_strAPNHomePageEnable, QStringLiteral("false"));
        QCOMPARE(parser->m_hashAPNHomePage, apn);
    }

    // A table read again holds exactly the second file's items, whatever the first held,
    // and a copy taken from the first read keeps the first read's items.
    void tableReadAgain_data()
    {
        QTest::addColumn<QStringList>("first"); // "name=value"
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("holdCopy");
        // clang-format off
        QTest::newRow("same items") << QStringList { "1=a", "2=b" } << QStringList { "1=a", "2=b" } << false;
        QTest::newRow("value changed") << QStringList { "1=a", "2=b" } << QStringList { "1=a", "2=c" } << false;
        QTest::newRow("item dropped") << QStringList { "1=a", "2=b", "3=c" } << QStringList { "1=a", "3=c" } << false;
        QTest::newRow("item added") << QStringList { "1=a" } << QStringList { "1=a", "2=b" } << false;
        // The second file has two items but one name, so the table must shrink to a single entry.
        // Comparing the number of items read with the old table size, 2 and 2, would miss that "2"
        // is gone.
        QTest::newRow("same item twice, fewer names") << QStringList { "1=a", "2=b" } << QStringList { "1=a", "1=a" } << false;
        // Item "1" passes through "x" and ends at "a", so the final table equals the first one
        // although a value changed on the way.
        QTest::newRow("same item twice, last wins") << QStringList { "1=a", "2=b" } << QStringList { "1=x", "2=b", "1=a" } << false;
        // The table element is present but has no items, which must empty the table. A file that
        // lacks the element altogether keeps the old table, as homePage() shows.
        QTest::newRow("emptied") << QStringList { "1=a" } << QStringList {} << false;
        // QHash shares its data between copies until one of them is changed. These rows make sure
        // that reading again does not alter the data still seen through the copy.
        QTest::newRow("copy held, value changed") << QStringList { "1=a", "2=b" } << QStringList { "1=a", "2=c" } << true;
        QTest::newRow("copy held, item dropped") << QStringList { "1=a", "2=b", "3=c" } << QStringList { "1=a", "2=x" } << true;
        QTest::newRow("copy held, same items") << QStringList { "1=a", "2=b" } << QStringList { "2=b", "1=a" } << true;
        // clang-format on
    }

    void tableReadAgain()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(bool, holdCopy);
        // Returns an absolute path, which installConfig() uses unchanged. The QFile is closed when
        // the lambda returns, so the content is on disk before it is copied. Names and values are
        // inserted without XML escaping, so rows must avoid characters such as "<" or a quote.
        const auto file = [this](const QStringList& items) {
            QByteArray text = "<utpsdoc><IMSIHomePage enable=\"true\">";
            for (const QString& item : items) {
                text += "<item name=\"" + item.section(QLatin1Char('='), 0, 0).toUtf8() + "\" value=\""
                    + item.section(QLatin1Char('='), 1).toUtf8() + "\"/>";
            }
            text += "</IMSIHomePage></utpsdoc>";
            const QString path = m_statsDir->path() + QStringLiteral("/table.xml");
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size()) {
                // An empty name makes installConfig() try to copy the fixture folder itself. That
                // copy fails, so the test does not pass unnoticed.
                return QString();
            }
            return path;
        };
        // Builds the expected table by the same rule the parser is held to: insert() overwrites,
        // so "1=x", "2=b", "1=a" gives "a" for "1" and "b" for "2".
        const auto table = [](const QStringList& items) {
            QHash<QString, QString> expected;
            for (const QString& item : items) {
                expected.insert(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1));
            }
            return expected;
        };
        DialupConfigParse* parser = DialupConfigParse::GetInstance();
        QList<DialupUIConfig> result;
        QCOMPARE(read(file(first), QString(), &result), 0);
        QCOMPARE(parser->m_hashIMSIHomePage, table(first));
        QHash<QString, QString> copy;
        // The copy is taken in some rows and not in others because a hash with a second owner
        // detaches when changed, while an unshared one is changed in place. Both paths are
        // exercised.
        if (holdCopy) {
            copy = parser->m_hashIMSIHomePage;
        }
        QCOMPARE(read(file(second), QString(), &result), 0);
        QCOMPARE(parser->m_hashIMSIHomePage, table(second));
        if (holdCopy) {
            QCOMPARE(copy, table(first));
        }
    }

    // Both rows read the configuration from the source tree, so an edit to that file can require
    // new values here. The sample device differs from the other name in its first value, 1 instead
    // of 0, and in its alignment.
    void shippedConfiguration_data()
    {
        QTest::addColumn<QString>("customizeName");
        QTest::addColumn<QStringList>("band");
        QTest::newRow("any device") << "SIM-MODEM"
                                    << QStringList { "0", "band_sample.png", "TOPRIGHT", "1", "0,10,10,0" };
        QTest::newRow("sample device")
            << "SAMPLE-MODEM" << QStringList { "1", "band_sample.png", "BOTTOMLEFT", "1", "0,10,10,0" };
    }

    void shippedConfiguration()
    {
        QFETCH(QString, customizeName);
        QFETCH(QStringList, band);
        QList<DialupUIConfig> result;
        QCOMPARE(read(QStringLiteral(DIALUP_SOURCE_DIR "/data/plugins/DialupUIPlugin/DialupUIConfig.xml"),
                     customizeName, &result),
            0);
        QCOMPARE(result.size(), 1);
        QCOMPARE(fields(result.first()), band);
        DialupConfigParse* parser = DialupConfigParse::GetInstance();
        QCOMPARE(parser->m_strIMSIHomePageEnable, QStringLiteral("false"));
        QCOMPARE(parser->m_strAPNHomePageEnable, QStringLiteral("false"));
        QVERIFY(!parser->m_hashIMSIHomePage.isEmpty());
        QVERIFY(!parser->m_hashAPNHomePage.isEmpty());
        QVERIFY(!parser->m_strHomePageDefault.isEmpty());
        bool numeric = false;
        // Just the success flag matters; the waiting time may be changed to another whole number
        // without breaking this test.
        parser->m_strHomePageTimeWait.toInt(&numeric);
        QVERIFY(numeric);
    }

    void statisticsFirstUse()
    {
        // Creates the upper folder and leaves UpdateInfo out, so the first save has to create both
        // that folder and the file.
        QVERIFY(QDir().mkdir(m_statsRoot + QStringLiteral("/OnlineUpdate")));
        save(QStringLiteral("DIALUP01"), QStringLiteral("DialisUsing"), QStringLiteral("1"));
        QDomDocument doc = loadDocument(statsFile());
        // The update concerned DIALUP01, yet DIALUP02 is already there with its counters at zero:
        // a new file starts with both items.
        QCOMPARE(itemChildren(doc, QStringLiteral("DIALUP02")),
            (QStringList { "ReportType=3", "DialCountS=0", "DialCountF=0", "Duration=0", "DownVolume=0",
                "UpVolume=0" }));

        save(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        const QByteArray raw = readAll(statsFile());
        QVERIFY2(hasDeclaration(raw), raw.constData());
        QCOMPARE(indentationFault(raw), QString());
        // Under a usual umask such as 022 a new file would get 0644 and fail this check, so the
        // write permission for group and others has to be set explicitly.
        QVERIFY((QFileInfo(statsFile()).permissions() & kAllReadWrite) == kAllReadWrite);

        doc = loadDocument(statsFile());
        const QDomElement root = doc.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("Client"));
        QCOMPARE(root.attribute(QStringLiteral("version")), QStringLiteral("1.0"));
        QCOMPARE(root.attribute(QStringLiteral("entity")), QStringLiteral("agent"));
        QCOMPARE(itemNames(doc), (QStringList { "DIALUP01", "DIALUP02" }));
        const QStringList first = itemChildren(doc, QStringLiteral("DIALUP01"));
        QCOMPARE(first.size(), 3);
        QVERIFY2(first.at(0).startsWith(QLatin1String("LogStartTime=")), qPrintable(first.at(0)));
        // "LogStartTime=" is 13 characters long, so mid(13) is the stamp alone.
        QVERIFY2(isRecentStamp(first.at(0).mid(13)), qPrintable(first.at(0)));
        QCOMPARE(first.mid(1), (QStringList { "ReportType=2", "DialisUsing=1" }));
        QCOMPARE(itemChildren(doc, QStringLiteral("DIALUP02")),
            (QStringList { "ReportType=3", "DialCountS=1", "DialCountF=0", "Duration=0", "DownVolume=0",
                "UpVolume=0" }));
    }

    // A burst of updates, as a flood of status events makes them: handed to the writer by
    // themselves once the events queued with them are handled, with one look at the SDK's
    // directory for the lot; the file ends as if each had been written in turn.
    void statisticsBurst()
    {
        // Sets the call count to zero, so the counts of 1 and 2 checked below belong to this test.
        SdkSim::clearCalls();
        for (int i = 0; i < 200; ++i) {
            QString item = QStringLiteral("DIALUP02");
            QString count = QStringLiteral("DialCountS");
            QString duration = QStringLiteral("Duration");
            QString one = QStringLiteral("1");
            // Each round adds 1 to the count but overwrites the duration with i. After i = 0 to
            // 199 the count is 200 and the duration 199, which fails if updates are lost or merged
            // out of order.
            QString hours = QString::number(i);
            DialupConfigParse::GetInstance()->saveDialIsUsing(item, count, one);
            DialupConfigParse::GetInstance()->saveDialIsUsing(item, duration, hours);
        }
        const QStringList burst { "ReportType=3", "DialCountS=200", "DialCountF=0", "Duration=199",
            "DownVolume=0", "UpVolume=0" };
        QTRY_COMPARE(itemChildren(loadDocument(statsFile()), QStringLiteral("DIALUP02")), burst);
        // The loop made 400 updates, two in each of 200 rounds, and one directory lookup served
        // them together.
        QCOMPARE(SdkSim::callCount(SdkSim::Fn::GetUserDataDirectory), 1);

        // What comes after the hand-over is the next one and adds to what was written.
        save(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        QCOMPARE(itemChildren(loadDocument(statsFile()), QStringLiteral("DIALUP02")).at(1),
            QStringLiteral("DialCountS=201"));
        QCOMPARE(SdkSim::callCount(SdkSim::Fn::GetUserDataDirectory), 2);
    }

    void statisticsUpdate_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("times");
        QTest::addColumn<QStringList>("expected"); // "tag=*": any text

        // Children the update must leave untouched, including an unfamiliar tag, "Extra". In the
        // rows below "+" binds tighter than "<<", so each joined list fills one cell.
        const QStringList standardTail { "Duration=7.50", "DownVolume=10.00", "UpVolume=1.00", "Extra=x" };
        // The stored failure count is 2; three separate saves of 1 bring it to 5.
        QTest::newRow("three failures add three")
            << "stats_standard.dat"
            << "DIALUP02"
            << "DialCountF"
            << "1" << 3 << QStringList { "ReportType=3", "DialCountS=4", "DialCountF=5" } + standardTail;
        // The given value is what gets added, not a fixed 1: 4 + 5 = 9.
        QTest::newRow("success adds its increment")
            << "stats_standard.dat"
            << "DIALUP02"
            << "DialCountS"
            << "5" << 1 << QStringList { "ReportType=3", "DialCountS=9", "DialCountF=2" } + standardTail;
        // Saved twice to show replacement: an added value would end at 8.00, or at 0.50 if the two
        // updates were summed.
        QTest::newRow("duration overwritten")
            << "stats_standard.dat"
            << "DIALUP02"
            << "Duration"
            << "0.25" << 2
            << QStringList { "ReportType=3", "DialCountS=4", "DialCountF=2", "Duration=0.25",
                   "DownVolume=10.00", "UpVolume=1.00", "Extra=x" };
        QTest::newRow("volume overwritten")
            << "stats_standard.dat"
            << "DIALUP02"
            << "UpVolume"
            << "3.14" << 1
            << QStringList { "ReportType=3", "DialCountS=4", "DialCountF=2", "Duration=7.50",
                   "DownVolume=10.00", "UpVolume=3.14", "Extra=x" };
        QTest::newRow("first use recorded")
            << "stats_standard.dat"
            << "DIALUP01"
            << "DialisUsing"
            << "1" << 1
            << QStringList { "LogStartTime=2020-01-02 03:04:05", "ReportType=2", "DialisUsing=1" };
        // A stored text of "abc" counts as zero, so adding 1 gives 1 and the update is not
        // refused.
        QTest::newRow("stored count not a number")
            << "stats_odd.dat"
            << "DIALUP02"
            << "DialCountS"
            << "1" << 1
            << QStringList { "ReportType=3", "DialCountS=1", "DialCountF=1", "Duration=0", "DownVolume=0" };
        // 9223372036854775807 is the largest signed 64-bit value. Adding 1 would overflow, so the
        // count has to stay where it is.
        QTest::newRow("count at its limit does not wrap")
            << "stats_limit.dat"
            << "DIALUP02"
            << "DialCountS"
            << "1" << 1 << QStringList { "ReportType=3", "DialCountS=9223372036854775807", "DialCountF=1" };
        // The missing tag goes behind the existing children. "DialCountS=abc" stays as it was,
        // because a count is normalised just when it is itself updated.
        QTest::newRow("missing tag appended at the end")
            << "stats_odd.dat"
            << "DIALUP02"
            << "UpVolume"
            << "2.00" << 1
            << QStringList { "ReportType=3", "DialCountS=abc", "DialCountF=1", "Duration=0", "DownVolume=0",
                   "UpVolume=2.00" };
        QTest::newRow("missing first item created")
            << "stats_odd.dat"
            << "DIALUP01"
            << "DialisUsing"
            << "1" << 1 << QStringList { "LogStartTime=*", "ReportType=2", "DialisUsing=1" };
        // A missing DIALUP01 gets its standard children, and the tag "Other" is not added to them.
        // An unknown item such as DIALUP09, in contrast, is created with nothing but the given
        // tag.
        QTest::newRow("missing first item created for another tag")
            << "stats_odd.dat"
            << "DIALUP01"
            << "Other"
            << "1" << 1 << QStringList { "LogStartTime=*", "ReportType=2", "DialisUsing=0" };
        QTest::newRow("missing second item created")
            << "stats_partial.dat"
            << "DIALUP02"
            << "DialCountF"
            << "1" << 1
            << QStringList { "ReportType=3", "DialCountS=0", "DialCountF=1", "Duration=0", "DownVolume=0",
                   "UpVolume=0" };
        QTest::newRow("unknown item created") << "stats_standard.dat"
                                              << "DIALUP09"
                                              << "Foo"
                                              << "bar" << 1 << QStringList { "Foo=bar" };
    }

    void statisticsUpdate()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, item);
        QFETCH(QString, tag);
        QFETCH(QString, value);
        QFETCH(int, times);
        QFETCH(QStringList, expected);

        QVERIFY(QDir().mkpath(QFileInfo(statsFile()).path()));
        QVERIFY(QFile::copy(kFixtures + fixture, statsFile()));
        // Starts with access for the owner alone, so the later permission check proves that an
        // update widens the rights of an existing file too. It also makes the copy writable if the
        // fixture was read-only.
        QVERIFY(QFile::setPermissions(statsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The document is parsed into memory here, so it keeps the old content when the file is
        // replaced.
        const QDomDocument before = loadDocument(statsFile());

        // Each save() flushes, so three times means three full rounds of reading, changing and
        // writing the file, not one merged update.
        for (int i = 0; i < times; ++i) {
            save(item, tag, value);
        }

        const QByteArray raw = readAll(statsFile());
        QVERIFY2(hasDeclaration(raw), raw.constData());
        QCOMPARE(indentationFault(raw), QString());
        QVERIFY((QFileInfo(statsFile()).permissions() & kAllReadWrite) == kAllReadWrite);

        const QDomDocument after = loadDocument(statsFile());
        QCOMPARE(after.documentElement().attribute(QStringLiteral("entity")), QStringLiteral("agent"));
        QStringList names = itemNames(before);
        if (!names.contains(item)) {
            // A new item is expected behind the existing ones, whose order must not change.
            names << item;
        }
        QCOMPARE(itemNames(after), names);
        for (const QString& other : names) {
            if (other != item) {
                QCOMPARE(itemChildren(after, other), itemChildren(before, other));
            }
        }
        QStringList children = itemChildren(after, item);
        // Checked first because a failure returns from the test, which keeps at(i) below within
        // range.
        QCOMPARE(children.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            if (expected.at(i).endsWith(QLatin1String("=*"))) {
                // chopped(1) drops the "*" and leaves, for example, "LogStartTime=" as the
                // required start. The text after the "=" is then checked as a current time, since
                // its exact value cannot be known in advance.
                QVERIFY2(children.at(i).startsWith(expected.at(i).chopped(1)), qPrintable(children.at(i)));
                QVERIFY2(
                    isRecentStamp(children.at(i).section(QLatin1Char('='), 1)), qPrintable(children.at(i)));
            } else {
                QCOMPARE(children.at(i), expected.at(i));
            }
        }
    }

    void statisticsFolder_data()
    {
        QTest::addColumn<QString>("sdkDirectory"); // %1: the test's folder
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("parentExists");
        // "/userdata/" is taken out together with both of its slashes. At the end of the path this
        // leaves the parent folder; in the next row it joins the neighbours, so "a/userdata/b"
        // becomes "ab".
        QTest::newRow("trailing userdata component") << "%1/userdata/"
                                                     << "%1/OnlineUpdate/UpdateInfo" << true;
        QTest::newRow("inner userdata component") << "%1/a/userdata/b"
                                                  << "%1/ab/OnlineUpdate/UpdateInfo" << true;
        QTest::newRow("other directory kept") << "%1/data"
                                              << "%1/data/OnlineUpdate/UpdateInfo" << true;
        QTest::newRow("case-sensitive match") << "%1/UserData/"
                                              << "%1/UserData/OnlineUpdate/UpdateInfo" << true;
        // A daemon backend names a data folder that may hold nothing yet.
        QTest::newRow("every level missing") << "%1/new/data"
                                             << "%1/new/data/OnlineUpdate/UpdateInfo" << false;
    }

    void statisticsFolder()
    {
        QFETCH(QString, sdkDirectory);
        QFETCH(QString, folder);
        QFETCH(bool, parentExists);
        folder = folder.arg(m_statsRoot);
        SdkSim::setUserDataDirectory(sdkDirectory.arg(m_statsRoot));
        if (parentExists) {
            // Creates the path down to OnlineUpdate but not UpdateInfo, which the writer must add
            // in these rows too. Where the flag is false, the writer has to create the whole chain
            // below the test's folder.
            QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        }
        save(QStringLiteral("DIALUP02"), QStringLiteral("DialCountF"), QStringLiteral("1"));
        QVERIFY(QFileInfo(folder + QStringLiteral("/kpi-dialup.dat")).isFile());
        QCOMPARE(
            itemChildren(loadDocument(folder + QStringLiteral("/kpi-dialup.dat")), QStringLiteral("DIALUP02"))
                .at(2),
            QStringLiteral("DialCountF=1"));
        // Nothing else was written below the test's folder.
        const QStringList files = snapshot(m_statsRoot).filter(QStringLiteral(": "));
        // File entries contain ": " and folder entries do not, so this counts files alone. A
        // second one would be a leftover temporary file or a write to the wrong folder.
        QCOMPARE(files.size(), 1);
    }

    void statisticsLeftAlone_data()
    {
        QTest::addColumn<QString>("content"); // fixture, "" for no file, kDirectory for a folder
        QTest::addColumn<bool>("failCommit");
        QTest::addColumn<QString>("log");
        QTest::newRow("not xml") << "stats_garbage.dat" << false << ": Error set file: ";
        QTest::newRow("truncated xml") << "stats_truncated.dat" << false << ": Error set file: ";
        // empty.xml puts an existing file of zero length in place, which is treated as unreadable
        // statistics. An empty content cell means no file at all, and that leads to the creation
        // path.
        QTest::newRow("empty file") << "empty.xml" << false << ": Error set file: ";
        QTest::newRow("target is a folder") << kDirectory << false << ": Error open file2: ";
        QTest::newRow("replace fails on update") << "stats_standard.dat" << true << ": Error write file3: ";
        QTest::newRow("replace fails on creation") << "" << true << ": Error write file1: ";
    }

    void statisticsLeftAlone()
    {
        QFETCH(QString, content);
        QFETCH(bool, failCommit);
        QFETCH(QString, log);

        QVERIFY(QDir().mkpath(QFileInfo(statsFile()).path()));
        if (content == kDirectory) {
            QVERIFY(QDir().mkdir(statsFile()));
        } else if (!content.isEmpty()) {
            QVERIFY(QFile::copy(kFixtures + content, statsFile()));
        }
        // Taken after the target is prepared, so the later comparison covers its content and also
        // any temporary file a failed write might leave beside it.
        const QStringList before = snapshot(m_statsRoot);
        DialupConfigParse::setCommitFailureForTest(failCommit);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(log));
        save(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        QCOMPARE(snapshot(m_statsRoot), before);

        // Once the cause is gone, updates work again.
        if (failCommit) {
            DialupConfigParse::setCommitFailureForTest(false);
            save(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
            // The failed update is dropped, not kept for the next write: the stored 4 becomes 5
            // and not 6, and a newly created file starts at 1 and not 2.
            QCOMPARE(itemChildren(loadDocument(statsFile()), QStringLiteral("DIALUP02")).at(1),
                content.isEmpty() ? QStringLiteral("DialCountS=1") : QStringLiteral("DialCountS=5"));
        }
    }

    // When the call itself fails, its own code is logged. When it reports success but hands out no
    // directory, 1 is logged in place of the 0 it returned.
    void statisticsSdkFailure_data()
    {
        QTest::addColumn<int>("sdkResult");
        QTest::addColumn<bool>("noString");
        QTest::addColumn<int>("logged");
        QTest::newRow("call fails") << 7 << false << 7;
        QTest::newRow("no directory handed out") << 0 << true << 1;
    }

    void statisticsSdkFailure()
    {
        QFETCH(int, sdkResult);
        QFETCH(bool, noString);
        QFETCH(int, logged);
        QVERIFY(QDir().mkpath(QFileInfo(statsFile()).path()));
        SdkSim::setResult(SdkSim::Fn::GetUserDataDirectory, sdkResult);
        if (noString) {
            SdkSim::setUserDataDirectory(QString());
        }
        const QStringList before = snapshot(m_statsRoot);
        // The pattern is anchored at both ends, so the whole line is fixed except for the digits
        // of the time. The wording, with its spelling, must match what the writer logs.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^Error caling UTPS_GetUserDataDirectory\\(\\) "
                                              "\\d\\d:\\d\\d:\\d\\d:\\d{3}: \\.\\./\\.\\./src/"
                                              "DialupUIPlugin/DialupConfigParse\\.cpp: "
                                              "saveDialIsUsing , retVal=%1$")
                                   .arg(logged)));
        save(QStringLiteral("DIALUP01"), QStringLiteral("DialisUsing"), QStringLiteral("1"));
        // Without a directory nothing may be written, not even a file in some fallback place below
        // the test's folder.
        QCOMPARE(snapshot(m_statsRoot), before);
    }
};

// Provides a QCoreApplication without a GUI. The object is needed for the event loop that writes
// the pending updates in statisticsBurst().
QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
