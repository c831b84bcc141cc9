// The statistics file's bytes: what the writer leaves must read as what the document-tree
// writer it replaced left, for every kind of file found in the field, byte for byte where the
// file was laid out as that writer laid it out, and otherwise in the file's own layout; and
// updates posted in a burst all land in order, written off the caller's thread.

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QXmlStreamWriter>
#include <QtTest>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

#include "DialupConfigParse.h"
#include "SdkSim.h"

namespace {

// The one time stamp both sides end up with: the old writer's copy puts it in directly, and
// comparable() rewrites every stamp of the usual shape to it.
const QString kStamp = QStringLiteral("2031-05-06 07:08:09");

// ---- the writer as it was: stream writer for a new file, then a tree round trip ----

QDomElement oldTextElement(QDomDocument& doc, const QString& name, const QString& text)
{
    // The text node is attached even when the text is empty, so the element has a child in either
    // case.
    QDomElement element = doc.createElement(name);
    element.appendChild(doc.createTextNode(text));
    return element;
}

// Content of a file that did not exist. oldUpdate() parses this text and saves it again, so only
// its tree reaches the old result, not the stream writer's own layout. The row "default layout,
// count" uses the text as it stands, as a file found on disk.
QByteArray oldFreshFile()
{
    QByteArray fresh;
    QXmlStreamWriter writer(&fresh);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Client"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writer.writeAttribute(QStringLiteral("entity"), QStringLiteral("agent"));
    writer.writeStartElement(QStringLiteral("Item"));
    writer.writeAttribute(QStringLiteral("itemname"), QStringLiteral("DIALUP01"));
    writer.writeTextElement(QStringLiteral("LogStartTime"), kStamp);
    writer.writeTextElement(QStringLiteral("ReportType"), QStringLiteral("2"));
    writer.writeTextElement(QStringLiteral("DialisUsing"), QStringLiteral("0"));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("Item"));
    writer.writeAttribute(QStringLiteral("itemname"), QStringLiteral("DIALUP02"));
    writer.writeTextElement(QStringLiteral("ReportType"), QStringLiteral("3"));
    // The counters start at 0, so the first posted count gives its own value: 0 + 1 = 1.
    for (const char* tag : { "DialCountS", "DialCountF", "Duration", "DownVolume", "UpVolume" }) {
        writer.writeTextElement(QLatin1String(tag), QStringLiteral("0"));
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return fresh;
}

// The old update of content (empty: no file yet); false when it did not parse.
bool oldUpdate(QByteArray* content, const QString& itemName, const QString& tagName, const QString& value)
{
    // A missing file goes the same way as a present one: fill in the defaults, then apply the
    // update to them.
    if (content->isEmpty()) {
        *content = oldFreshFile();
    }
    QDomDocument doc;
    // On a parse failure nothing has been saved back yet, so content that was passed in stays as
    // it was.
    if (!doc.setContent(*content)) {
        return false;
    }
    QDomElement root = doc.documentElement();
    bool itemFound = false;
    // Only direct children of the root are looked at, whatever the root is called. Comments,
    // processing instructions and loose text between the items are stepped over and stay in the
    // tree.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement()) {
            continue;
        }
        QDomElement item = node.toElement();
        // The match is on the itemname attribute alone, not on the element's name; an element
        // without the attribute yields an empty string and is passed by.
        if (item.attribute(QStringLiteral("itemname")) != itemName) {
            continue;
        }
        itemFound = true;
        // Only the first child with this tag counts; a second one of the same name would stay
        // untouched.
        const QDomElement found = item.firstChildElement(tagName);
        if (!found.isNull()) {
            QString text = value;
            // The two counters are sums: the posted value is added to the stored one, so 4 and a
            // posted 1 give 5. Other tags take the posted value in place of the old.
            if (tagName == QLatin1String("DialCountS") || tagName == QLatin1String("DialCountF")) {
                qlonglong sum = 0;
                // A sum that does not fit sticks at the limit instead of wrapping. Overflow needs
                // both operands to have the same sign, so the sign of the posted value tells which
                // limit was passed. Text that is not a number counts as 0.
                if (__builtin_add_overflow(found.text().toLongLong(), value.toLongLong(), &sum)) {
                    sum = value.toLongLong() > 0 ? std::numeric_limits<qlonglong>::max()
                                                 : std::numeric_limits<qlonglong>::min();
                }
                text = QString::number(sum);
            }
            // The whole element is exchanged, not just its text, so attributes, comments and
            // children it had are lost: a count of 4 followed by a comment becomes a plain 5.
            item.replaceChild(oldTextElement(doc, tagName, text), found);
        } else {
            // With no old element there is nothing to add to, so even a counter is stored as
            // posted, after the item's last child.
            item.appendChild(oldTextElement(doc, tagName, value));
        }
        // Stops at the first item of that name; later duplicates are neither read nor changed.
        break;
    }
    // An item that is missing is built with its full set of default tags, then added as the root's
    // last child, whatever its name.
    if (!itemFound) {
        QDomElement item = doc.createElement(QStringLiteral("Item"));
        item.setAttribute(QStringLiteral("itemname"), itemName);
        // Gives the posted value to the tag it was posted for and 0 to the others, so DialCountF
        // posted as 1 yields DialCountF 1 beside DialCountS 0. A tag outside the set of DIALUP01
        // or DIALUP02 matches none of the calls and is not written.
        const auto valueFor
            = [&](const QString& tag) { return tag == tagName ? value : QStringLiteral("0"); };
        if (itemName == QLatin1String("DIALUP01")) {
            item.appendChild(oldTextElement(doc, QStringLiteral("LogStartTime"), kStamp));
            item.appendChild(oldTextElement(doc, QStringLiteral("ReportType"), QStringLiteral("2")));
            item.appendChild(
                oldTextElement(doc, QStringLiteral("DialisUsing"), valueFor(QStringLiteral("DialisUsing"))));
        } else if (itemName == QLatin1String("DIALUP02")) {
            item.appendChild(oldTextElement(doc, QStringLiteral("ReportType"), QStringLiteral("3")));
            for (const char* tag : { "DialCountS", "DialCountF", "Duration", "DownVolume", "UpVolume" }) {
                item.appendChild(oldTextElement(doc, QLatin1String(tag), valueFor(QLatin1String(tag))));
            }
        } else {
            // Any other item has no defaults and gets the posted tag alone.
            item.appendChild(oldTextElement(doc, tagName, value));
        }
        root.appendChild(item);
    }
    // The result is collected in a separate array, and content is only replaced once the tree is
    // fully written.
    QByteArray updated;
    QBuffer buffer(&updated);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    stream.setCodec("UTF-8");
    doc.save(stream, 4);
    // The text stream holds output back, so it must be flushed before the array behind the buffer
    // is read.
    stream.flush();
    *content = updated;
    return true;
}

// ---- comparison ----

// The tree writer put attributes in its hash's order, which changes from process to process;
// sorted, both sides compare byte for byte. A new item's time stamp is the only other
// difference allowed.
QByteArray comparable(QByteArray bytes)
{
    // Matches a start tag with at least one double-quoted attribute: group 1 is the name, group 2
    // all the attributes, group 3 the slash of an empty element. The declaration does not match,
    // because a question mark follows its bracket, so differences in its quotes still show.
    static const QRegularExpression tag(
        QStringLiteral("<([A-Za-z_][\\w.\\-]*)((?:\\s+[^\\s=/>]+=\"[^\"]*\")+)(/?)>"));
    static const QRegularExpression attribute(QStringLiteral("[^\\s=]+=\"[^\"]*\""));
    QString text = QString::fromUtf8(bytes);
    QString out;
    int at = 0;
    QRegularExpressionMatchIterator it = tag.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Text between two matched tags is copied unchanged, so white space and content still
        // count in the comparison.
        out += text.mid(at, m.capturedStart() - at);
        QStringList attributes;
        QRegularExpressionMatchIterator a = attribute.globalMatch(m.captured(2));
        while (a.hasNext()) {
            attributes << a.next().captured(0);
        }
        // For example, version before entity on the root becomes entity before version on both
        // sides. The order in the file is therefore not checked here; attributeOrderKept() does
        // that on the raw bytes.
        attributes.sort();
        // The attributes are joined with single spaces, so a line break or a run of blanks between
        // two of them is evened out as well.
        out += QLatin1Char('<') + m.captured(1) + QLatin1Char(' ') + attributes.join(QLatin1Char(' '))
            + m.captured(3) + QLatin1Char('>');
        at = m.capturedEnd();
    }
    // The rest after the last match, or the whole text when nothing matched.
    out += text.mid(at);
    // Stamps already in the input are rewritten too, so this comparison cannot tell whether an
    // existing stamp was kept. ownLayoutKept() can, since it compares raw bytes. A stamp of any
    // other shape stays and shows up as a difference.
    out.replace(QRegularExpression(
                    QStringLiteral("<LogStartTime>\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d</LogStartTime>")),
        QStringLiteral("<LogStartTime>") + kStamp + QStringLiteral("</LogStartTime>"));
    return out.toUtf8();
}

// The tree a reader builds, written out as the old writer did: equal for files that read
// the same, whatever their layout.
QByteArray asTree(const QByteArray& bytes)
{
    // Text made only of white space is dropped by this parse, so files that differ in indentation
    // or line ends give the same tree.
    QDomDocument doc;
    if (!doc.setContent(bytes)) {
        // A fixed marker instead of an empty result. Two files that both fail to parse would
        // compare equal, so the callers first check that oldUpdate() could parse the input of the
        // expected side.
        return QByteArray("<does not parse>");
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    stream.setCodec("UTF-8");
    doc.save(stream, 4);
    stream.flush();
    // The saved tree still has its attributes in hash order, so it needs the same sorting as the
    // raw files.
    return comparable(out);
}

// A file that cannot be opened gives a marker text, which a failed comparison then prints; it
// cannot be mistaken for an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Opens the existing file and truncates it rather than putting a new one in its place, so the
// inode stays the same; otherWriterAfterOurs() relies on that.
bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Hands one update to the writer through local copies, so the caller's strings stay as they are.
// The file may only be read after flushStatistics(), because the writing happens on another
// thread.
void post(const QString& item, const QString& tag, const QString& value)
{
    QString i = item;
    QString t = tag;
    QString v = value;
    DialupConfigParse::GetInstance()->saveDialIsUsing(i, t, v);
}

// The base file of most tests, in the old tree writer's layout: single quotes in the declaration,
// four spaces per level, a final line end. The tests edit it by text replacement, which changes
// every occurrence, so the numbers matter: 4 and 7.50 are the text of one element each, while 2 is
// that of two, so edits to DialCountF have to name the tag.
const char kCanonical[] = "<?xml version='1.0' encoding='UTF-8'?>\n"
                          "<Client version=\"1.0\" entity=\"agent\">\n"
                          "    <Item itemname=\"DIALUP01\">\n"
                          "        <LogStartTime>2020-01-02 03:04:05</LogStartTime>\n"
                          "        <ReportType>2</ReportType>\n"
                          "        <DialisUsing>1</DialisUsing>\n"
                          "    </Item>\n"
                          "    <Item itemname=\"DIALUP02\">\n"
                          "        <ReportType>3</ReportType>\n"
                          "        <DialCountS>4</DialCountS>\n"
                          "        <DialCountF>2</DialCountF>\n"
                          "        <Duration>7.50</Duration>\n"
                          "        <DownVolume>10.00</DownVolume>\n"
                          "        <UpVolume>1.00</UpVolume>\n"
                          "    </Item>\n"
                          "</Client>\n";

// Set by the message handler on whichever thread logs, and read by burstInOrder() after the flush.
// A later matching message overwrites an earlier one.
QThread* g_exitThread = nullptr;
// The handler that was installed before noteExitThread(), which passes each message on to it and
// which burstInOrder() puts back at the end.
QtMessageHandler g_previous = nullptr;

// A message handler runs on the thread that logs, so the current thread here is the one that did
// the work. Passing the message on keeps the test framework's own handler informed.
void noteExitThread(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.endsWith(QLatin1String("Exit"))) {
        g_exitThread = QThread::currentThread();
    }
    g_previous(type, context, message);
}

} // namespace

// Each test writes a file, or leaves it out, posts updates, flushes and then reads the file back.
// Slots ending in _data supply the rows for the slot of the same name, and init() and cleanup()
// run around every single row, so no row sees another's file.
class TstStatsFormat : public QObject {
    Q_OBJECT

private:
    // Owns the directory of the current row; replacing it in init() deletes the previous directory
    // with its contents.
    QScopedPointer<QTemporaryDir> m_dir;

    // Valid only once init() has created the directory. The subdirectories must be the ones init()
    // makes, or writeAll() cannot create the file.
    QString statsPath() const
    {
        return m_dir->path() + QStringLiteral("/OnlineUpdate/UpdateInfo/kpi-dialup.dat");
    }

private slots:
    // Creates the directories but not the statistics file, so a test that writes none starts from
    // the new-file case. The directory is set after the reset, so it is the setting that holds
    // during the test.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/OnlineUpdate/UpdateInfo")));
        SdkSim::reset();
        SdkSim::setUserDataDirectory(m_dir->path());
    }

    // Also runs after a failed check, so the directory set for one row does not carry over to the
    // next.
    void cleanup() { SdkSim::reset(); }

    void sameBytesAsBefore_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file yet
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("sameBytes"); // laid out as the old writer did: its bytes

        const QByteArray canonical(kCanonical);
        // Halving each group of four blanks keeps the nesting visible: eight become four, four
        // become two. The declaration also loses its encoding.
        QByteArray handEdited = canonical;
        handEdited.replace("    ", "  ")
            .replace("<?xml version='1.0' encoding='UTF-8'?>", "<?xml version=\"1.0\"?>");
        QByteArray tabs = canonical;
        tabs.replace("    ", "\t");
        QByteArray crlf = canonical;
        crlf.replace("\n", "\r\n");
        // The searched text includes the root's end tag, so it matches the last item only and the
        // additions land in DIALUP02. They cover quotes within quotes, blanks around text, text
        // made only of blanks, and both ways to write an empty element.
        QByteArray unknown = canonical;
        unknown.replace("    </Item>\n</Client>",
            "        <Extra unit=\"h\" note='a \"quoted\" &gt; b'>  spaced  </Extra>\n"
            "        <Empty/>\n        <Blank>   </Blank>\n        <Open></Open>\n    </Item>\n"
            "    <Item itemname=\"OTHER\" kind=\"x\">\n        <Custom>keep me</Custom>\n    </Item>\n"
            "    <Stray>loose text</Stray>\n</Client>");
        // Comments in four places: before the root, between the items and across a line break,
        // inside a counter, and after the root. Updating that counter drops the comment inside it,
        // while updating UpVolume leaves it there, hence two rows.
        QByteArray comments = canonical;
        comments.replace("<Client", "<!-- written by hand -->\n<Client")
            .replace("    <Item itemname=\"DIALUP02\">",
                "    <!-- counters\n         below -->\n    <Item itemname=\"DIALUP02\">")
            .replace("<DialCountS>4</DialCountS>", "<DialCountS>4<!-- was 3 --></DialCountS>")
            .replace("</Client>\n", "</Client>\n<!-- end -->\n");
        // Loose text and a comment stand beside the child elements, so the item is not made of
        // elements alone.
        QByteArray mixed = canonical;
        mixed.replace("<ReportType>3</ReportType>", "note<ReportType>3</ReportType>tail<!--c-->");
        // Named and numeric references in both text and an attribute: 65 is the letter A, 32 a
        // blank and 9 a tab.
        QByteArray entities = canonical;
        entities
            .replace("<UpVolume>1.00</UpVolume>", "<UpVolume>a &amp; b &lt; c ]]&gt; &#65;&#32;</UpVolume>")
            .replace("itemname=\"DIALUP01\"", "itemname=\"DIALUP01\" by=\"&lt;me&amp;you&gt; &#9;x\"");
        // The bytes C2 A0 are a no-break space, which XML does not count as white space, so that
        // element holds real text.
        QByteArray unicode = canonical;
        unicode.replace("<Duration>7.50</Duration>",
            "<Duration>7.50</Duration>\n        <Name>Café 上网</Name>\n        <Space>\xc2\xa0</Space>");
        // Four UTF-8 bytes for one character, which takes two code units in a QString.
        QByteArray beyondBmp = canonical;
        beyondBmp.replace(
            "<Duration>7.50</Duration>", "<Duration>7.50</Duration><Face>\xf0\x9f\x98\x80</Face>");
        QByteArray cdata = canonical;
        cdata.replace("<Duration>7.50</Duration>", "<Duration><![CDATA[7.50]]></Duration>");
        // One instruction before the root and one as the last child of the item that is updated.
        QByteArray pi = canonical;
        pi.replace("<Client", "<?tool run?>\n<Client")
            .replace("    </Item>\n</Client>", "        <?mark x?>\n    </Item>\n</Client>");
        // The attribute's value holds a raw line break and a tab in the very tag that has to be
        // recognised to find the item.
        QByteArray attributeBreak = canonical;
        attributeBreak.replace("itemname=\"DIALUP02\"", "itemname=\"DIALUP02\" note=\"two\nlines\ta\"");
        QByteArray standalone = canonical;
        standalone.replace("encoding='UTF-8'", "encoding=\"utf-8\" standalone=\"no\"");
        // The byte E9 is an accented e in Latin-1 but malformed UTF-8 here, so the file can only
        // be read by going by the encoding it declares.
        QByteArray latin1 = canonical;
        latin1.replace("encoding='UTF-8'", "encoding='ISO-8859-1'")
            .replace("<UpVolume>1.00", "<UpVolume>caf\xe9");
        QByteArray bom = "\xef\xbb\xbf" + canonical;
        // Cuts off the first line with its line end, so the file starts directly with the root.
        QByteArray noDeclaration = canonical.mid(canonical.indexOf('\n') + 1);
        // The root has another name and holds DIALUP02 only, so an update of DIALUP01 has to
        // create that item behind the existing one.
        QByteArray otherRoot = "<Stats><Item itemname=\"DIALUP02\"><DialCountF>7</DialCountF></Item></Stats>";
        // Only groups of four blanks go; the single blanks in the time stamp and between
        // attributes stay.
        QByteArray oneLine = canonical;
        oneLine.replace("\n", "").replace("    ", "");

        // clang-format off
        QTest::newRow("new file, first connect") << QByteArray() << "DIALUP01" << "DialisUsing" << "1" << true;
        QTest::newRow("new file, a count") << QByteArray() << "DIALUP02" << "DialCountS" << "1" << true;
        // The defaults for DIALUP01 and DIALUP02 are created first, then DIALUP09 follows with Foo
        // as its only tag.
        QTest::newRow("new file, an unknown item") << QByteArray() << "DIALUP09" << "Foo" << "bar" << true;
        QTest::newRow("default layout, count") << oldFreshFile() << "DIALUP02" << "DialCountF" << "1" << false;
        QTest::newRow("as written, count") << canonical << "DIALUP02" << "DialCountS" << "1" << true;
        QTest::newRow("as written, total") << canonical << "DIALUP02" << "Duration" << "8.25" << true;
        // An empty value is a value: the old 7.50 goes, and the element stays.
        QTest::newRow("as written, empty value") << canonical << "DIALUP02" << "Duration" << "" << true;
        QTest::newRow("as written, tag appended") << canonical << "DIALUP01" << "Extra" << "x" << true;
        // The value holds markup characters and both kinds of quote, so it must be escaped for the
        // file to still parse.
        QTest::newRow("as written, item created") << canonical << "DIALUP03" << "Foo" << "a<b&c\"d'" << true;
        QTest::newRow("first item missing") << QByteArray(otherRoot) << "DIALUP01" << "DialisUsing" << "1" << false;
        // The file is cut just before DIALUP02 and the root closed again. The item is then rebuilt
        // with UpVolume 3.00 and its four other values at 0.
        QTest::newRow("second item missing") << canonical.left(canonical.indexOf("    <Item itemname=\"DIALUP02\">")) + "</Client>\n" << "DIALUP02" << "UpVolume" << "3.00" << true;
        QTest::newRow("hand edited, two spaces") << handEdited << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("hand edited, tabs") << tabs << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("hand edited, CRLF") << crlf << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("hand edited, one line") << oneLine << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("unknown elements kept") << unknown << "DIALUP02" << "DialCountS" << "1" << false;
        // Extra exists with two attributes; replacing the element leaves the text y and neither of
        // them.
        QTest::newRow("unknown elements, attributes dropped") << unknown << "DIALUP02" << "Extra" << "y" << false;
        QTest::newRow("unknown elements, other item") << unknown << "OTHER" << "Custom" << "new" << false;
        QTest::newRow("comments kept") << comments << "DIALUP02" << "DialCountS" << "1" << true;
        QTest::newRow("comments, untouched value") << comments << "DIALUP02" << "UpVolume" << "2.00" << false;
        QTest::newRow("mixed text") << mixed << "DIALUP02" << "DialCountS" << "1" << true;
        QTest::newRow("entities") << entities << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("non-ASCII text") << unicode << "DIALUP02" << "Duration" << "é" << false;
        QTest::newRow("beyond the BMP") << beyondBmp << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("CDATA") << cdata << "DIALUP02" << "DialCountS" << "1" << true;
        QTest::newRow("processing instructions") << pi << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("line break in an attribute") << attributeBreak << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("standalone declaration") << standalone << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("Latin-1 file") << latin1 << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("byte order mark") << bom << "DIALUP02" << "DialCountS" << "1" << false;
        QTest::newRow("no declaration") << noDeclaration << "DIALUP02" << "DialCountS" << "1" << false;
        // clang-format on
    }

    void sameBytesAsBefore()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, item);
        QFETCH(QString, tag);
        QFETCH(QString, value);
        QFETCH(bool, sameBytes);

        // The expected content comes from running the old algorithm on the same input, so a row
        // needs no result written out.
        QByteArray expected = file;
        QVERIFY(oldUpdate(&expected, item, tag, value));
        // An empty input means no file is written at all, so the writer really finds none.
        if (!file.isEmpty()) {
            QVERIFY(writeAll(statsPath(), file));
        }
        post(item, tag, value);
        // Waits for the posted update to be written; reading before this could still see the old
        // file.
        DialupConfigParse::flushStatistics();
        const QByteArray written = readAll(statsPath());
        // Every row must read the same as the old result. The rows marked sameBytes must also
        // match in layout, apart from attribute order and time stamps.
        QCOMPARE(QString::fromUtf8(asTree(written)), QString::fromUtf8(asTree(expected)));
        if (sameBytes) {
            QCOMPARE(QString::fromUtf8(comparable(written)), QString::fromUtf8(comparable(expected)));
        }
    }

    // Any other layout is kept as found: only the updated value's element changes, so the file
    // never grows by more than the update.
    void ownLayoutKept_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray canonical(kCanonical);
        QByteArray two = canonical;
        two.replace("    ", "  ")
            .replace("<?xml version='1.0' encoding='UTF-8'?>", "<?xml version=\"1.0\"?>");
        QByteArray tabs = canonical;
        tabs.replace("    ", "\t");
        QByteArray crlf = canonical;
        crlf.replace("\n", "\r\n");
        QByteArray oneLine = canonical;
        oneLine.replace("\n", "").replace("    ", "");
        // Deeper nesting, single quotes, one-blank indentation and a numeric reference: details
        // that would be lost if the file were written anew from a tree.
        const QByteArray other = "<Item itemname=\"UPDATE7\" kind='x'>\n <Log><Entry "
                                 "at=\"1\"><Text>&#65;b</Text></Entry></Log>\n </Item>";
        QByteArray foreign = canonical;
        foreign.replace("</Client>", " " + other + "\n</Client>");
        // Takes and returns the bytes by value, so the shared inputs stay unchanged from row to
        // row. It replaces every occurrence, so the searched text has to be unique in the file.
        const auto with
            = [](QByteArray bytes, const char* from, const char* to) { return bytes.replace(from, to); };

        // clang-format off
        QTest::newRow("two spaces, count") << two << "DIALUP02" << "DialCountS" << "1" << with(two, ">4<", ">5<");
        QTest::newRow("tabs, total") << tabs << "DIALUP02" << "Duration" << "12.25" << with(tabs, ">7.50<", ">12.25<");
        QTest::newRow("CRLF, count") << crlf << "DIALUP02" << "DialCountF" << "1" << with(crlf, "<DialCountF>2<", "<DialCountF>3<");
        QTest::newRow("one line, count") << oneLine << "DIALUP02" << "DialCountS" << "1" << with(oneLine, ">4<", ">5<");
        // The new element is indented like its siblings, four blanks in this file, rather than the
        // eight of the standard layout.
        QTest::newRow("two spaces, tag appended") << two << "DIALUP01" << "Extra" << "x" << with(two, "<DialisUsing>1</DialisUsing>", "<DialisUsing>1</DialisUsing>\n    <Extra>x</Extra>");
        QTest::newRow("tabs, tag appended") << tabs << "DIALUP01" << "Extra" << "x" << with(tabs, "<DialisUsing>1</DialisUsing>", "<DialisUsing>1</DialisUsing>\n\t\t<Extra>x</Extra>");
        // The new item's lines end in CRLF like the rest of the file.
        QTest::newRow("CRLF, item created") << crlf << "DIALUP09" << "Foo" << "bar" << with(crlf, "</Item>\r\n</Client>", "</Item>\r\n    <Item itemname=\"DIALUP09\">\r\n        <Foo>bar</Foo>\r\n    </Item>\r\n</Client>");
        // With no line breaks around the existing items, the new one gets none either.
        QTest::newRow("one line, item created") << oneLine << "DIALUP09" << "Foo" << "bar" << with(oneLine, "</Client>", "<Item itemname=\"DIALUP09\"><Foo>bar</Foo></Item></Client>");
        QTest::newRow("another component's deeper item kept") << foreign << "DIALUP02" << "DialCountS" << "1" << with(foreign, ">4<", ">5<");
        // Reference 51 is the digit 3. It must stay spelled as a reference while the count beside
        // it goes from 4 to 5.
        QTest::newRow("references kept") << with(canonical, "<ReportType>3<", "<ReportType>&#51;<") << "DIALUP02" << "DialCountS" << "1" << with(with(canonical, "<ReportType>3<", "<ReportType>&#51;<"), ">4<", ">5<");
        // clang-format on
    }

    void ownLayoutKept()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, item);
        QFETCH(QString, tag);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        QVERIFY(writeAll(statsPath(), file));
        post(item, tag, value);
        DialupConfigParse::flushStatistics();
        // Compared without comparable(), so attribute order, quotes and the old time stamp must
        // all have survived.
        QCOMPARE(QString::fromUtf8(readAll(statsPath())), QString::fromUtf8(expected));
    }

    // A large file of other components' items, laid out on one line: many updates later it
    // has grown by the digits of the count only, and every update went in.
    void largeFileStaysWithinLimits()
    {
        QByteArray file(kCanonical);
        file.replace("\n", "").replace("    ", "");
        QByteArray items;
        // Runs until the items reach 64000 bytes; the running number gives each a name of its own.
        for (int i = 0; items.size() < 64000; ++i) {
            items += "<Item itemname=\"UPD" + QByteArray::number(i) + "\"><A><B><C>" + QByteArray::number(i)
                + "</C></B></A><Note>x</Note></Item>";
        }
        file.replace("</Client>", items + "</Client>");
        QVERIFY(writeAll(statsPath(), file));
        // Flushing after every post stops the updates from being gathered into one write, so the
        // file is updated from its own last state 20 times: 4 + 20 = 24.
        for (int i = 0; i < 20; ++i) {
            post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
            DialupConfigParse::flushStatistics();
        }
        QCOMPARE(readAll(statsPath()), file.replace("<DialCountS>4<", "<DialCountS>24<"));
    }

    // Attributes stay in the order the file has them; a new file has its root's in the order
    // of the format.
    void attributeOrderKept()
    {
        // There is no file yet, so this one is created from the defaults.
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        DialupConfigParse::flushStatistics();
        QVERIFY(readAll(statsPath()).contains("<Client version=\"1.0\" entity=\"agent\">\n"));

        // The order z, entity, a is neither sorted nor reversed, so a writer that sorts the
        // attributes would be noticed.
        QVERIFY(writeAll(statsPath(),
            QByteArray(kCanonical)
                .replace("version=\"1.0\" entity=\"agent\"", "z=\"1\" entity=\"agent\" a=\"2\"")));
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        DialupConfigParse::flushStatistics();
        QByteArray expected
            = QByteArray(kCanonical)
                  .replace("version=\"1.0\" entity=\"agent\"", "z=\"1\" entity=\"agent\" a=\"2\"");
        expected.replace("<DialCountS>4<", "<DialCountS>5<");
        QCOMPARE(readAll(statsPath()), expected);
    }

    // The writer keeps what it last wrote; a file changed since, even by one digit, is read
    // afresh.
    void editSinceLastWriteSeen()
    {
        QVERIFY(writeAll(statsPath(), kCanonical));
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        DialupConfigParse::flushStatistics();
        QByteArray edited = readAll(statsPath());
        QVERIFY(edited.contains("<DialCountS>5</DialCountS>"));
        // Same length as before, so the size does not give the change away. Counting on from the
        // remembered 5 would give 6, while reading the file gives 7 + 1 = 8.
        edited.replace("<DialCountS>5</DialCountS>", "<DialCountS>7</DialCountS>");
        QVERIFY(writeAll(statsPath(), edited));
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        DialupConfigParse::flushStatistics();
        QVERIFY(readAll(statsPath()).contains("<DialCountS>8</DialCountS>"));
    }

    // A value that grows or shrinks moves every item after it: those are still found by their
    // names, in the same write and in the next one.
    void itemsAfterAResizedValueFound()
    {
        QByteArray file(kCanonical);
        // The bytes of the DIALUP01 item, from its indentation up to that of DIALUP02. This works
        // because DIALUP01 comes first in the base file.
        const QByteArray first = file.mid(file.indexOf("    <Item itemname=\"DIALUP01\">"),
            file.indexOf("    <Item itemname=\"DIALUP02\">")
                - file.indexOf("    <Item itemname=\"DIALUP01\">"));
        // Moves DIALUP01 behind DIALUP02, so that a change in the length of a DIALUP02 value
        // shifts it.
        file.remove(file.indexOf(first), first.size());
        file.replace("</Client>", first + "</Client>");
        // From 9 the next count gives 10, one digit more, which moves DIALUP01 by one byte.
        file.replace("<DialCountS>4<", "<DialCountS>9<");
        QVERIFY(writeAll(statsPath(), file));
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        post(QStringLiteral("DIALUP01"), QStringLiteral("DialisUsing"), QStringLiteral("0"));
        DialupConfigParse::flushStatistics();
        // A negative value is added like any other: 10 - 5 = 5, so the text shrinks again and
        // DIALUP01 moves back.
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("-5"));
        DialupConfigParse::flushStatistics();
        post(QStringLiteral("DIALUP01"), QStringLiteral("DialisUsing"), QStringLiteral("1"));
        DialupConfigParse::flushStatistics();
        // DialisUsing went to 0 and back to 1, so the only change left is the count, from 9 to 5.
        QCOMPARE(QString::fromUtf8(readAll(statsPath())),
            QString::fromUtf8(file.replace("<DialCountS>9<", "<DialCountS>5<")));
    }

    // After our write another writer changes the file in place, keeping its size and time
    // where the row allows: its change is kept and ours goes on top, or a file it left
    // ill-formed is left alone, whether the change lies inside one value, just beside it,
    // inside an item or between items.
    void otherWriterAfterOurs_data()
    {
        QTest::addColumn<QByteArrayList>("edits"); // from, to, ...; an empty to: cut at from
        QTest::addColumn<bool>("large"); // over 64 KiB, the deep text near the end
        QTest::addColumn<bool>("refused");
        // Lets the rows below give their edits as plain brace lists. The edits apply to the file
        // after our first update, so DialCountS is 5 there, not 4.
        const auto row = [](const char* name, const QByteArrayList& edits, bool large, bool refused) {
            QTest::newRow(name) << edits << large << refused;
        };

        // clang-format off
        row("their count, same size", { ">2</DialCountF>", ">3</DialCountF>" }, false, false);
        // The other writer changes the very value we wrote last: the next count must give 10, not
        // 6.
        row("our count, same size", { ">5</DialCountS>", ">9</DialCountS>" }, false, false);
        row("a value grows", { ">7.50</Duration>", ">1234.75</Duration>" }, false, false);
        row("end tag inside a value", { "</DialCountF>", "</DialCountX>" }, false, true);
        row("markup inside a value", { ">2</DialCountF>", "<2</DialCountF>" }, false, true);
        // The element closes itself, so the end tag further on has no partner.
        row("value closed early", { "<DialCountF>2<", "<DialCountF/>2<" }, false, true);
        row("first byte of a value", { "<DialCountF>", "=DialCountF>" }, false, true);
        row("first byte of an item", { "<Item itemname=\"DIALUP02\">", "=Item itemname=\"DIALUP02\">" }, false, true);
        row("byte just before a value", { " <DialCountF>", "<<DialCountF>" }, false, true);
        // The line end turns into a bare ampersand, which is ill-formed outside any value of ours,
        // while the length stays the same.
        row("byte just after a value", { "</DialCountF>\n", "</DialCountF>&" }, false, true);
        row("element just after a value", { "</DialCountF>", "</DialCountF><Extra>1</Extra>" }, false, false);
        row("deep text", { ">A</Text>", ">B</Text>" }, false, false);
        row("deep end tag", { ">A</Text>", ">A</Txet>" }, false, true);
        // The byte FF occurs nowhere in UTF-8. It takes the place of a digit, so the length does
        // not change.
        row("not a character in a value", { ">7.50<", ">7.5\xff<" }, false, true);
        // DIALUP02 is gone under that name, so it is created anew with a count of 1, and the
        // renamed item keeps its values.
        row("item renamed", { "\"DIALUP02\"", "\"DIALUP07\"" }, false, false);
        row("item's quote broken", { "\"DIALUP02\">", "\"DIALUP02\"\">" }, false, true);
        // An attribute given twice in one tag is not well-formed XML, even though every quote is
        // closed.
        row("item's attribute twice", { "\"DIALUP02\">", "\"DIALUP02\" itemname=\"x\">" }, false, true);
        row("byte just after an item", { "</Item>\n    <Item itemname=\"DIALUP02\"", "</Item>&    <Item itemname=\"DIALUP02\"" }, false, true);
        row("byte just before an item", { "\n    <Item itemname=\"DIALUP02\"", "\n   <<Item itemname=\"DIALUP02\"" }, false, true);
        row("two items changed", { ">1</DialisUsing>", ">0</DialisUsing>", ">2</DialCountF>", ">8</DialCountF>" }, false, false);
        row("item added", { "</Client>", "    <Item itemname=\"NEW\"><A>1</A></Item>\n</Client>" }, false, false);
        // Only the name of the encoding changes, by one digit, and the length stays the same.
        row("declaration", { "encoding='UTF-8'", "encoding='UTF-7'" }, false, true);
        // Everything from UpVolume on is cut off, so the item and the root are never closed.
        row("cut inside an item", { "<UpVolume>", "" }, false, true);
        // Past the first piece read: the whole file is compared, not only its start.
        row("large, their count and a deep text", { ">2</DialCountF>", ">3</DialCountF>", ">A</Text>", ">B</Text>" }, true, false);
        row("large, their count and a deep end tag", { ">2</DialCountF>", ">3</DialCountF>", "</Entry>", "</Entyr>" }, true, true);
        // The only edit lies far from the values we update and swaps two letters, so neither the
        // size nor the start of the file shows it.
        row("large, a deep end tag only", { "</Entry>", "</Entyr>" }, true, true);
        // clang-format on
    }

    void otherWriterAfterOurs()
    {
        QFETCH(QByteArrayList, edits);
        QFETCH(bool, large);
        QFETCH(bool, refused);
        QByteArray file(kCanonical);
        QByteArray others;
        // Runs only for the large rows and adds at least 200 KiB of small items; otherwise the
        // string stays empty.
        for (int i = 0; large && others.size() < 200 * 1024; ++i) {
            others += "    <Item itemname=\"UPD" + QByteArray::number(i) + "\">\n        <Version>"
                + QByteArray::number(i) + "</Version>\n    </Item>\n";
        }
        // UPDATE7 goes in last, so in the large rows the deep text stands behind all the filler.
        file.replace("</Client>",
            others
                + "    <Item itemname=\"UPDATE7\">\n        <Log><Entry "
                  "at=\"1\"><Text>A</Text></Entry></Log>\n"
                  "    </Item>\n</Client>");
        QVERIFY(writeAll(statsPath(), file));
        // Our own write has to come first; the edits are then made to what it left.
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        DialupConfigParse::flushStatistics();
        QByteArray edited = readAll(statsPath());
        for (int i = 0; i + 1 < edits.size(); i += 2) {
            // An edit whose text is not in the file would change nothing and the row would prove
            // nothing, so that counts as a failure.
            QVERIFY(edited.contains(edits[i]));
            if (edits[i + 1].isEmpty())
                edited.truncate(edited.indexOf(edits[i]));
            else
                edited.replace(edits[i], edits[i + 1]);
        }
        // Same inode, and where the size stayed, the same time to the nanosecond.
        struct stat before;
        // Taken before the edit, because writing the file moves its modification time.
        QVERIFY(::stat(QFile::encodeName(statsPath()).constData(), &before) == 0);
        QVERIFY(writeAll(statsPath(), edited));
        // The times are put back in every row, so rows that change the length still differ in
        // size. The inode's change time cannot be set this way and moves on.
        const struct timespec times[2] = { before.st_atim, before.st_mtim };
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(statsPath()).constData(), times, 0) == 0);

        // Must be announced before the post, since the warning comes while the update is handled.
        // A warning that is announced but never comes fails the test, so this also checks that the
        // refusal is reported.
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left alone")));
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        DialupConfigParse::flushStatistics();
        const QByteArray written = readAll(statsPath());
        if (refused) {
            // Refused means byte for byte what the other writer left, with neither our update nor
            // a repair.
            QCOMPARE(written, edited);
            return;
        }
        QByteArray expected = edited;
        QVERIFY(oldUpdate(
            &expected, QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1")));
        // Compared as trees, because oldUpdate() lays the file out anew while the edited one may
        // keep its own layout.
        QCOMPARE(QString::fromUtf8(asTree(written)), QString::fromUtf8(asTree(expected)));
        // And the next update, from what this one left, goes on top of it.
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountF"), QStringLiteral("1"));
        DialupConfigParse::flushStatistics();
        // Works on the expected content of the first step, so both updates have to be in the file.
        QVERIFY(oldUpdate(
            &expected, QStringLiteral("DIALUP02"), QStringLiteral("DialCountF"), QStringLiteral("1")));
        QCOMPARE(QString::fromUtf8(asTree(readAll(statsPath()))), QString::fromUtf8(asTree(expected)));
    }

    // Names that would leave a file that no longer parses are refused; the file stays.
    void unwritableUpdateRefused_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("value");
        // clang-format off
        QTest::newRow("tag with a space") << "DIALUP02" << "Dial Count" << "1";
        QTest::newRow("tag with markup") << "DIALUP02" << "a><b" << "1";
        // An empty tag cannot be an element name, so nothing could be written for it.
        QTest::newRow("empty tag") << "DIALUP02" << "" << "1";
        // XML names may hold digits but not start with one.
        QTest::newRow("tag starting with a digit") << "DIALUP02" << "1st" << "1";
        // XML 1.0 has no way to hold this character, not even as a reference, so escaping cannot
        // help.
        QTest::newRow("control character in the value") << "DIALUP02" << "Duration" << QString(QChar(0x1));
        QTest::newRow("control character in the item") << QString("DIAL") + QChar(0x2) << "Duration" << "1";
        // The name is well formed; its length alone gets it refused.
        QTest::newRow("tag longer than readers take") << "DIALUP02" << QString(4097, QLatin1Char('a')) << "1";
        // XML itself would allow this name, so the writer's rule for tags is narrower than the
        // standard's.
        QTest::newRow("tag beyond ASCII") << "DIALUP02" << QString::fromUtf8("Zähler") << "1";
        // Half of a surrogate pair is not a character and has no valid UTF-8 form.
        QTest::newRow("lone surrogate in the value") << "DIALUP02" << "Duration" << QString(QChar(0xD800));
        // clang-format on
    }

    void unwritableUpdateRefused()
    {
        QFETCH(QString, item);
        QFETCH(QString, tag);
        QFETCH(QString, value);
        QVERIFY(writeAll(statsPath(), kCanonical));
        // Announced before the post; the test also fails if the warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Update refused: ")));
        post(item, tag, value);
        DialupConfigParse::flushStatistics();
        QCOMPARE(readAll(statsPath()), QByteArray(kCanonical));
        // Later updates still go through.
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        // A refusal must not block the writer or change its idea of the file: the count goes from
        // 4 to 5 as usual.
        DialupConfigParse::flushStatistics();
        QVERIFY(readAll(statsPath()).contains("<DialCountS>5</DialCountS>"));
    }

    // A connect, a failure and the totals in quick succession: every update lands, in order,
    // and the file is written on the writer's thread, not the caller's.
    void burstInOrder()
    {
        QVERIFY(writeAll(statsPath(), kCanonical));
        // The handler can only note the thread if the debug message ending in Exit is really
        // logged, so the category is switched on for this test and the rules are cleared again
        // afterwards.
        QLoggingCategory::setFilterRules(QStringLiteral("dialup.config.debug=true"));
        g_exitThread = nullptr;
        g_previous = qInstallMessageHandler(noteExitThread);
        // No flush between the posts, so they may pile up. The two Duration values show the order:
        // swapped, they would leave 1.00 instead of 2.00.
        post(QStringLiteral("DIALUP01"), QStringLiteral("DialisUsing"), QStringLiteral("1"));
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountF"), QStringLiteral("1"));
        post(QStringLiteral("DIALUP02"), QStringLiteral("Duration"), QStringLiteral("1.00"));
        post(QStringLiteral("DIALUP02"), QStringLiteral("Duration"), QStringLiteral("2.00"));
        post(QStringLiteral("DIALUP02"), QStringLiteral("DialCountS"), QStringLiteral("1"));
        // Must come before the handler is taken out, so that the messages of the pending writes
        // still reach it.
        DialupConfigParse::flushStatistics();
        qInstallMessageHandler(g_previous);
        QLoggingCategory::setFilterRules(QString());

        QByteArray expected(kCanonical);
        // Both counts of DialCountS are added, 4 + 1 + 1 = 6, while Duration holds only the last
        // value posted. DialisUsing was already 1 and does not change.
        expected.replace("<DialCountS>4<", "<DialCountS>6<")
            .replace("<DialCountF>2<", "<DialCountF>3<")
            .replace("<Duration>7.50<", "<Duration>2.00<");
        QCOMPARE(readAll(statsPath()), expected);
        // Checked first, because a null pointer also differs from the current thread and would let
        // the next check pass without any message seen.
        QVERIFY(g_exitThread != nullptr);
        QVERIFY(g_exitThread != QThread::currentThread());
    }
};

// Provides main() with a core application and no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TstStatsFormat)
#include "tst_statsformat.moc"
