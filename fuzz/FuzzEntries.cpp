/*
 * Feeds one fuzz input to the configuration parser, the statistics update or the connection
 * callbacks, and compares the outcome with a simple model of what must happen. Each entry point
 * returns a null string when all agrees and otherwise a description of the first mismatch. The
 * first two work on files below a temporary folder owned by host(); the third replays a series of
 * events and follows state and type in parallel. host() and eventHost() live as long as the
 * process, so the checks set the shared state they depend on at the start of an input.
 */
#include "FuzzEntries.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <atomic>
#include <memory>
#include <vector>

#include "DialupConfigParse.h"
#include "DialupUILogic.h"
#include "HostApi.h"
#include "HostConstants.h"
#include "SdkSim.h"
#include "SiblingInterfaces.h"
#include "StatisticsFile.h"

namespace {

// Counts what the logic broadcasts; keeps nothing else, so long runs stay flat in memory.
class CountingNotify : public QObject, public INotifyService {
    Q_OBJECT
    Q_INTERFACES(INotifyService)
public:
    int SendNotify(const QString&, unsigned int, unsigned int, unsigned int) override { return 0; }
    int BroadcastNotify(unsigned int code, unsigned int wParam, unsigned int) override
    {
        // Other codes are accepted without being counted. The cast back to int makes a negative
        // state that travelled as unsigned negative again, so 4294967295 reads as -1.
        if (NTF_CONNECTSTATUS_UPDATED == code) {
            ++statusBroadcasts;
            lastBroadcastState = static_cast<int>(wParam);
        }
        return 0;
    }

    std::atomic<int> statusBroadcasts { 0 };
    std::atomic<int> lastBroadcastState { -1 };
};

struct FuzzHost {
    FuzzHost()
    {
        // Only one application object may exist, so one made by the caller is used as it is.
        // QCoreApplication keeps references to argc and argv, which is why they are static and not
        // locals.
        if (nullptr == QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "dialup-fuzz";
            static char* argv[] = { name, nullptr };
            app.reset(new QCoreApplication(argc, argv));
        }
        // Every update of the statistics file syncs it to disk; memory-backed storage keeps
        // the fuzzers fast.
        const QString base
            = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        // The XXXXXX is replaced by random characters, so fuzzers running side by side get
        // separate folders. The folder is deleted with this object.
        dir.reset(new QTemporaryDir(base + QStringLiteral("/dialup-fuzz-XXXXXX")));
        libraryPath = dir->path() + QStringLiteral("/lib");
        configPath = libraryPath + QStringLiteral("/plugins/DialupUIPlugin/DialupUIConfig.xml");
        QDir().mkpath(libraryPath + QStringLiteral("/plugins/DialupUIPlugin"));
        // The SDK's directory ends in a "userdata" component, which the plug-in drops.
        userDataPath = dir->path() + QStringLiteral("/data/userdata/");
        // This must be the path the plug-in derives from userDataPath: ".../data/userdata/" loses
        // its last component, and "OnlineUpdate/UpdateInfo/kpi-dialup.dat" follows ".../data".
        // checkStats() prepares and reads the file here directly.
        statsPath = dir->path() + QStringLiteral("/data/OnlineUpdate/UpdateInfo/kpi-dialup.dat");
        QDir().mkpath(dir->path() + QStringLiteral("/data/OnlineUpdate/UpdateInfo"));
    }

    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
    QString libraryPath;
    QString configPath;
    QString userDataPath;
    QString statsPath;
};

FuzzHost& host()
{
    static FuzzHost instance;
    return instance;
}

QByteArray readFile(const QString& path, QIODevice::OpenMode extra = QIODevice::NotOpen)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | extra)) {
        // A file that cannot be opened looks the same to the caller as an empty one.
        return QByteArray();
    }
    return file.readAll();
}

// Parses the file as a tree reader would: through the device, in text mode.
bool parseStatistics(const QString& path, QDomDocument& doc, QString* error = nullptr)
{
    QFile file(path);
    // Opening for reading and writing creates a missing file, which then fails to parse because it
    // is empty. A file that the update did not produce is thus reported as a parse error.
    return file.open(QIODevice::ReadWrite | QIODevice::Text) && doc.setContent(&file, error);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// ------------------------------------------------------------------ configuration file

QString checkConfig(const QByteArray& bytes)
{
    FuzzHost& h = host();
    HostApi::setPluginLibraryPath(h.libraryPath);
    if (!writeFile(h.configPath, bytes)) {
        return QStringLiteral("cannot write the configuration file");
    }

    // The query is the same for every input; only the file's bytes vary.
    QString group = QStringLiteral("common");
    QString item = QStringLiteral("BandSetting");
    QString customizeName = QStringLiteral("SIM-MODEM");
    QList<DialupUIConfig> result;
    const int rc
        = DialupConfigParse::GetInstance()->GetSettingsFromXML(&group, &item, &customizeName, &result);

    // What a plain token walk of the same text (read as the parser reads it) sees.
    QXmlStreamReader walk(readFile(h.configPath, QIODevice::Text));
    bool rootSeen = false;
    while (!walk.atEnd()) {
        walk.readNext();
        // Counts at any depth, not only as the outermost element. atEnd() also turns true after an
        // error, so the loop ends there and keeps what was seen before it.
        if (walk.isStartElement() && walk.name() == QLatin1String("utpsdoc")) {
            rootSeen = true;
        }
    }

    if (0 != rc && 6 != rc) {
        return QStringLiteral("result %1 for a readable file").arg(rc);
    }
    // This works in one direction only: an error in the plain walk demands 6, while a 6 without
    // such an error passes.
    if (walk.hasError() && 6 != rc) {
        return QStringLiteral("reader error \"%1\" reported as %2").arg(walk.errorString()).arg(rc);
    }
    // One record once the root was reached (also after an error inside it), none before.
    if (result.size() != (rootSeen ? 1 : 0)) {
        return QStringLiteral("%1 records, root %2").arg(result.size()).arg(rootSeen ? "seen" : "not seen");
    }
    return QString();
}

// ------------------------------------------------------------------ statistics file

bool validXmlText(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Stricter than XML, which allows tab and carriage return: a parser may turn these into
        // other white space, so the stored text could not be compared exactly. checkStats() skips
        // the content checks for such texts.
        if (u < 0x20 || 0xFFFE == u || 0xFFFF == u) {
            return false;
        }
    }
    return true;
}

bool plainName(const QString& name)
{
    // As long as Qt's stream reader takes a name.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]{0,4095}$"));
    // The pattern has no colon, so a name with a prefix does not count as plain; "a:b" and "1a"
    // fail, "_a.b-1" passes.
    return pattern.match(name).hasMatch();
}

bool plainCount(const QString& text)
{
    // With at most nine digits on each side a sum stays within 1999999998 either way, so
    // checkStats() can work it out without overflow and demand the exact result.
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]{1,9}$"));
    return pattern.match(text).hasMatch();
}

QDomElement firstItem(const QDomElement& root, const QString& itemName)
{
    // Looks at direct children of any element name and takes the first match, so of several items
    // with the same name only the first is compared. The result is a null element when there is
    // none.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.attribute(QStringLiteral("itemname")) == itemName) {
            return e;
        }
    }
    return QDomElement();
}

int childElementCount(const QDomElement& root)
{
    int n = 0;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        ++n;
    }
    return n;
}

// Every character one that XML allows, in the declared encoding.
bool xmlCharacters(const QByteArray& bytes, const QString& encoding)
{
    QString text;
    if (encoding == QLatin1String("utf-8") || encoding.isEmpty()) {
        // The decoder drops a byte order mark; the round trip must not count that.
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        text = QString::fromUtf8(body);
        // fromUtf8() replaces a malformed sequence with U+FFFD, which encodes to other bytes. A
        // lone 0xFF comes back as EF BF BD, so the comparison fails.
        if (text.toUtf8() != body) {
            return false; // not UTF-8
        }
    } else {
        for (const char c : bytes) {
            // ISO-8859-1 needs no such test, since each of its 256 byte values maps to one
            // character.
            if (encoding == QLatin1String("us-ascii") && static_cast<unsigned char>(c) >= 0x80) {
                return false;
            }
        }
        text = QString::fromLatin1(bytes);
    }
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Surrogates are let through: after the round trip above they can only be proper pairs,
        // which stand for characters XML allows.
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || 0xFFFE == u || 0xFFFF == u) {
            return false;
        }
    }
    return true;
}

// Whether the writer must take the file: within the limits, read without error by both of
// Qt's XML readers and with XML's characters only; and not outside what the format needs (a
// DTD, another encoding, names beyond ASCII or with a prefix), which is refused by design.
bool acceptable(const QByteArray& bytes, QDomDocument& doc)
{
    if (bytes.size() > StatisticsFile::kMaxBytes) {
        return false;
    }
    QXmlStreamReader reader(bytes);
    int depth = 0;
    QString encoding;
    static const QRegularExpression asciiName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // Brings the spellings of the three accepted encodings to one form, which
            // xmlCharacters() relies on later. A file that declares no encoding leaves this empty
            // and is treated as UTF-8.
            encoding = reader.documentEncoding().toString().toLower();
            if (encoding == QLatin1String("utf8")) {
                encoding = QStringLiteral("utf-8");
            } else if (encoding == QLatin1String("ascii")) {
                encoding = QStringLiteral("us-ascii");
            } else if (encoding == QLatin1String("latin1") || encoding == QLatin1String("iso_8859-1")) {
                encoding = QStringLiteral("iso-8859-1");
            }
            if (!encoding.isEmpty() && encoding != QLatin1String("utf-8")
                && encoding != QLatin1String("us-ascii") && encoding != QLatin1String("iso-8859-1")) {
                return false;
            }
            break;
        case QXmlStreamReader::DTD:
            return false;
        case QXmlStreamReader::StartElement: {
            // The depth is raised before the comparison, so the root counts as 1 and an element at
            // exactly kMaxDepth still passes. The qualified name includes a prefix, whose colon
            // the pattern rejects.
            if (++depth > StatisticsFile::kMaxDepth || !asciiName.match(reader.qualifiedName()).hasMatch()) {
                return false;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (!asciiName.match(attribute.qualifiedName()).hasMatch()) {
                    return false;
                }
            }
            // The reader does not list xmlns declarations among the attributes, so the loop above
            // cannot see them and they need this test.
            if (!reader.namespaceDeclarations().isEmpty()) {
                return false;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // The loop also ends at an error, so this has to be asked before the result counts.
    if (reader.hasError() || !xmlCharacters(bytes, encoding)) {
        return false;
    }
    QBuffer buffer;
    // The second parse also fills doc, the state that checkStats() compares with. It reads in text
    // mode as parseStatistics() does, so both sides get the same line ends. After a false result
    // doc must not be used.
    buffer.setData(bytes);
    return buffer.open(QIODevice::ReadOnly | QIODevice::Text) && doc.setContent(&buffer);
}

// What a new file holds before the update (time stamp aside).
const char kFreshFile[]
    = "<?xml version=\"1.0\"?><Client version=\"1.0\" entity=\"agent\">"
      "<Item itemname=\"DIALUP01\"><LogStartTime>x</LogStartTime><ReportType>2</ReportType>"
      "<DialisUsing>0</DialisUsing></Item>"
      "<Item itemname=\"DIALUP02\"><ReportType>3</ReportType><DialCountS>0</DialCountS>"
      "<DialCountF>0</DialCountF><Duration>0</Duration><DownVolume>0</DownVolume>"
      "<UpVolume>0</UpVolume></Item></Client>";

QString checkStats(const QByteArray& input)
{
    FuzzHost& h = host();
    // The simulator's settings are shared by the whole process, so they are set for each input.
    SdkSim::setResult(SdkSim::Fn::GetUserDataDirectory, 0);
    SdkSim::setUserDataDirectory(h.userDataPath);
    // The simulator logs every call; unbounded over millions of runs.
    SdkSim::clearCalls();

    QList<QByteArray> lines;
    int from = 0;
    // An input may start with three lines that give item, tag and value, and the rest is the file.
    // "DIALUP02\nDialCountF\n2\n" adds 2 to DialCountF with no file present. With fewer than three
    // line ends the whole input is the file and the defaults below apply. Seeds that hold a longer
    // file therefore need the three lines in front.
    for (int i = 0; i < 3; ++i) {
        const int nl = input.indexOf('\n', from);
        if (nl < 0) {
            break;
        }
        lines << input.mid(from, nl - from);
        from = nl + 1;
    }
    QString itemName = QStringLiteral("DIALUP02");
    QString tagName = QStringLiteral("DialCountS");
    QString value = QStringLiteral("1");
    QByteArray existing = input;
    if (3 == lines.size()) {
        itemName = QString::fromUtf8(lines[0]);
        tagName = QString::fromUtf8(lines[1]);
        value = QString::fromUtf8(lines[2]);
        existing = input.mid(from);
    }

    // No content means no file at all, rather than an empty one, so this path covers the creation
    // of the file.
    const bool fresh = existing.isEmpty();
    if (fresh) {
        QFile::remove(h.statsPath);
    } else if (!writeFile(h.statsPath, existing)) {
        return QStringLiteral("cannot write the statistics file");
    }
    // Files outside the format's needs, and any that a strict XML reading rejects, are refused
    // and must stay as they are.
    QDomDocument before;
    const bool parsedBefore
        = fresh ? before.setContent(QByteArray(kFreshFile)) : acceptable(existing, before);
    // The update is still attempted and flushed, and only then are the bytes compared. existing is
    // not empty here, because kFreshFile parses, so a deleted file would be noticed as well.
    if (!parsedBefore) {
        DialupConfigParse::GetInstance()->saveDialIsUsing(itemName, tagName, value);
        DialupConfigParse::flushStatistics();
        return readFile(h.statsPath) == existing ? QString() : QStringLiteral("a refused file was rewritten");
    }
    // QString copies share their data until one is written to, so these keep the old text if the
    // call changes its arguments.
    const QString itemArg = itemName;
    const QString tagArg = tagName;
    const QString valueArg = value;
    DialupConfigParse::GetInstance()->saveDialIsUsing(itemName, tagName, value);
    DialupConfigParse::flushStatistics();
    if (itemName != itemArg || tagName != tagArg || value != valueArg) {
        return QStringLiteral("the arguments were changed");
    }

    // The update has run by now; only the comparison of its result is left out, for example for
    // the tag "a b".
    if (!plainName(tagName) || !validXmlText(itemName) || !validXmlText(value)) {
        // Texts XML cannot carry: only the sanitizers judge this run.
        return QString();
    }

    QDomDocument doc;
    QString parseError;
    if (!parseStatistics(h.statsPath, doc, &parseError)) {
        return QStringLiteral("the updated file does not parse: %1").arg(parseError);
    }
    const QDomElement oldItem = firstItem(before.documentElement(), itemName);
    // An item that exists is updated in place, a missing one is added. From a fresh file with its
    // two items, DIALUP01 must leave 2 and an item called X must give 3.
    const int expectedChildren = childElementCount(before.documentElement()) + (oldItem.isNull() ? 1 : 0);
    if (childElementCount(doc.documentElement()) != expectedChildren) {
        return QStringLiteral("%1 items after the update, %2 expected")
            .arg(childElementCount(doc.documentElement()))
            .arg(expectedChildren);
    }
    const QDomElement newItem = firstItem(doc.documentElement(), itemName);
    if (oldItem.isNull()
        && (itemName == QLatin1String("DIALUP01") || itemName == QLatin1String("DIALUP02"))) {
        // A new standard item gets its own children only; the value lands in the one named.
        static const QStringList valueTags { QStringLiteral("DialisUsing"), QStringLiteral("DialCountS"),
            QStringLiteral("DialCountF"), QStringLiteral("Duration"), QStringLiteral("DownVolume"),
            QStringLiteral("UpVolume") };
        // The second line compares two truths: DialisUsing belongs to DIALUP01 and the other five
        // tags to DIALUP02. DIALUP02 with Duration gives false == false and is checked further;
        // DIALUP01 with Duration gives true == false, so the check ends here.
        const bool takesValue = valueTags.contains(tagName)
            && (itemName == QLatin1String("DIALUP01")) == (tagName == QLatin1String("DialisUsing"));
        if (!takesValue) {
            return QString();
        }
    }
    const QDomElement tag = newItem.firstChildElement(tagName);
    if (tag.isNull()) {
        return QStringLiteral("no element %1 in item %2 after the update").arg(tagName, itemName);
    }
    // oldItem may be null, and then so is oldTag. A counter that did not exist before is therefore
    // expected to hold the value itself, not a sum.
    const QDomElement oldTag = oldItem.firstChildElement(tagName);
    const bool counter = tagName == QLatin1String("DialCountS") || tagName == QLatin1String("DialCountF");
    if (counter && !oldTag.isNull()) {
        bool oldIsNumber = false;
        bool valueIsNumber = false;
        // Text that is no number, or one beyond 64 bits, clears the flag and the comparison below
        // is skipped. For counts near the limit only the direction is checked: 9223372036854775807
        // plus 1 may stay the same but must not turn negative.
        const qlonglong oldCount = oldTag.text().toLongLong(&oldIsNumber);
        const qlonglong increment = value.toLongLong(&valueIsNumber);
        bool newIsNumber = false;
        const qlonglong newCount = tag.text().toLongLong(&newIsNumber);
        // Adding a positive increment never lowers a count (no wrap-around at the top).
        if (oldIsNumber && valueIsNumber && increment >= 0 && (!newIsNumber || newCount < oldCount)) {
            return QStringLiteral("count %1 + %2 stored as %3").arg(oldTag.text(), value, tag.text());
        }
        // Short numbers must add up exactly and be stored in plain form: "12" with "-3" gives "9",
        // and "007" with "1" gives "8".
        if (plainCount(oldTag.text()) && plainCount(value)) {
            const QString sum = QString::number(oldTag.text().toLongLong() + value.toLongLong());
            if (tag.text() != sum) {
                return QStringLiteral("count %1 + %2 stored as %3").arg(oldTag.text(), value, tag.text());
            }
        }
    } else if (tag.text().trimmed() != value.trimmed()) {
        // Outer white space is ignored on both sides, since the tree reader drops text made of
        // white space alone and a value of blanks would read back as nothing.
        return QStringLiteral("value \"%1\" stored as \"%2\"").arg(value, tag.text());
    }
    return QString();
}

// ------------------------------------------------------------------ SDK callback events

// Reads from the input; past its end every read gives zeros.
class Cursor {
public:
    // Keeps the pointer and copies nothing, so the input must outlive the cursor.
    Cursor(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_pos >= m_size; }
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t u16()
    {
        // The low byte is read in a statement of its own because C++ does not fix which operand of
        // | is evaluated first. The bytes 34 12 give 0x1234.
        const uint16_t lo = byte();
        return static_cast<uint16_t>(lo | (byte() << 8));
    }
    int32_t i32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // Shifting as unsigned keeps the top byte from overflowing a signed int. FE FF FF FF
            // gives 0xFFFFFFFE, returned as -2.
            v |= static_cast<uint32_t>(byte()) << (8 * i);
        }
        return static_cast<int32_t>(v);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

struct EventHost {
    EventHost()
    {
        // Called for its side effect: it creates the application object before the logic is
        // fetched. The notify service is registered before that too.
        host();
        HostApi::registerPlugin(QStringLiteral(CLSID_NOTIFY_SERVICE), &notify, PLUGIN_TYPE_NOTIFY_SERVICE);
        logic = DialupUILogic::Instance();
        if (nullptr != logic) {
            // Direct connections run the lambdas inside the emit, so the counters are current
            // without an event loop, which checkEvents() never runs.
            QObject::connect(
                logic, &DialupUILogic::connectStatusChanged, &receiver,
                [this](int state) {
                    ++statusSignals;
                    lastSignalState = state;
                },
                Qt::DirectConnection);
            QObject::connect(
                logic, &DialupUILogic::connectionMsgUpdated, &receiver,
                [this](const QString& text) {
                    ++messageSignals;
                    lastMessageLength = text.size();
                },
                Qt::DirectConnection);
        }
    }

    CountingNotify notify;
    QObject receiver;
    DialupUILogic* logic = nullptr;
    // Running totals over all inputs. checkEvents() takes a copy before each event and compares
    // the difference.
    int statusSignals = 0;
    int lastSignalState = -1;
    int messageSignals = 0;
    int lastMessageLength = -1;
};

EventHost& eventHost()
{
    static EventHost instance;
    return instance;
}

bool dialupOrNdis(int type)
{
    return CONNECT_TYPE_DIALUP == type || CONNECT_TYPE_NDIS == type;
}

QString checkEvents(const uint8_t* data, size_t size)
{
    EventHost& h = eventHost();
    if (nullptr == h.logic) {
        return QStringLiteral("no logic object");
    }
    // The logic is shared by all inputs, so it starts from a known state here; otherwise a failure
    // could depend on the input before it.
    h.logic->SetConnectState(CONNECT_STATE_DISCONNECTED);
    h.logic->SetConnectType(CONNECT_TYPE_NONE);
    // The reference: what state and type must be after each event.
    int state = CONNECT_STATE_DISCONNECTED;
    int type = CONNECT_TYPE_NONE;

    Cursor in(data, size);
    QString failure;
    // An event that starts before the end of the input is completed with zeros. The limit of 256
    // bounds the time a long input takes.
    for (int n = 0; n < 256 && !in.atEnd() && failure.isEmpty(); ++n) {
        // The two low bits choose the kind of event, 0x40 asks for small values in a status record
        // and 0x80 plays the event during shutdown. 0xC0 is thus a status record with small values
        // while quitting.
        const uint8_t kind = in.byte();
        const bool quitting = 0 != (kind & 0x80);
        HostApi::setShuttingDown(quitting);
        const int statusBefore = h.statusSignals;
        const int messagesBefore = h.messageSignals;
        const int broadcastsBefore = h.notify.statusBroadcasts.load();
        // The expectations start as "handled, nothing announced"; each case below changes only
        // what differs.
        int rc = -1;
        int expectedRc = 1;
        int expectedStatus = 0;
        int expectedMessages = 0;
        int expectedBroadcasts = 0;
        int announced = -1;

        switch (kind & 0x03) {
        case 0: {
            // A status record; small values reach the interesting states more often.
            auto record = std::make_unique<_UTPS_ST_CONNECTSTATUS>();
            *record = _UTPS_ST_CONNECTSTATUS();
            const bool small = 0 != (kind & 0x40);
            // The signed byte gives -128 to 127, so negative states and types are reached as well:
            // FF becomes -1.
            record->enState = small ? static_cast<int8_t>(in.byte()) : in.i32();
            record->enType = small ? static_cast<int8_t>(in.byte()) : in.i32();
            // At most 255 units, which szName must be able to hold. The record was zeroed above,
            // so the units after the name stay 0.
            const int nameUnits = in.byte();
            for (int i = 0; i < nameUnits; ++i) {
                record->szName[i] = in.u16();
            }
            // Copied before the call, so the model does not depend on what the callback does with
            // the record.
            const int s = record->enState;
            const int t = record->enType;
            rc = DialupUILogic::LogicCallBackMethod(EVENT_NETCONNECT_NETSTATUS, record.get());
            if (dialupOrNdis(t)) {
                // With no type set, only a connected record makes its type the current one, and
                // until then other records are ignored. Afterwards only records of that type
                // count: once dial-up is connected, an NDIS disconnect changes nothing.
                if (CONNECT_STATE_CONNECTED == s && CONNECT_TYPE_NONE == type) {
                    type = t;
                }
                if (type == t) {
                    announced = s;
                    if (CONNECT_STATE_DISCONNECTED == s || CONNECT_STATE_CONNECT_FAILED == s) {
                        type = CONNECT_TYPE_NONE;
                    } else if (CONNECT_STATE_CANCEL_SUCCESS == s) {
                        type = CONNECT_TYPE_NONE;
                        announced = CONNECT_STATE_DISCONNECTED;
                    }
                    // Signals follow each counted record but stop during shutdown. Broadcasts
                    // follow only a change and do not stop, so two connected records in a row give
                    // two signals and one broadcast. state must be updated after this comparison.
                    expectedStatus = quitting ? 0 : 1;
                    expectedBroadcasts = announced != state ? 1 : 0;
                    state = announced;
                }
            }
            break;
        }
        case 1: {
            // A message text, always terminated within its own allocation.
            const int units = in.u16() % 2048;
            // Allocated to the exact length, so a read past the terminator leaves the block and a
            // memory checker can report it.
            std::unique_ptr<UTPS_WCHAR[]> text(new UTPS_WCHAR[units + 1]);
            for (int i = 0; i < units; ++i) {
                text[i] = in.u16();
            }
            text[units] = 0;
            rc = DialupUILogic::LogicCallBackMethod(EVENT_NETCONNECT_ONCONNECTMESSAGE, text.get());
            expectedMessages = quitting ? 0 : 1;
            // Only an upper bound, since zero units inside the text may make it shorter. If the
            // number of signals is wrong, lastMessageLength may be from an older event, and the
            // check further down reports the count.
            if (!quitting && h.messageSignals == messagesBefore + 1 && h.lastMessageLength > units) {
                failure = QStringLiteral("message of %1 units came out as %2 characters")
                              .arg(units)
                              .arg(h.lastMessageLength);
            }
            break;
        }
        case 2:
            // No payload, whatever the event.
            rc = DialupUILogic::LogicCallBackMethod(static_cast<int8_t>(in.byte()), nullptr);
            // Without a payload the callback must return 0 and announce nothing, and the model
            // stays as it was.
            expectedRc = 0;
            break;
        default: {
            // An event the logic does not know; its one-byte payload must stay unread.
            int event = in.i32();
            // Moves the number off the two known events. If these were neighbours, n and n + 1,
            // adding 1 could turn one into the other.
            if (EVENT_NETCONNECT_NETSTATUS == event || EVENT_NETCONNECT_ONCONNECTMESSAGE == event) {
                event += 2;
            }
            std::unique_ptr<uint8_t[]> payload(new uint8_t[1] { 0 });
            rc = DialupUILogic::LogicCallBackMethod(event, payload.get());
            break;
        }
        }

        // A failure set in the switch is kept; the checks below could replace it with a later one.
        if (!failure.isEmpty()) {
            break;
        }
        if (rc != expectedRc) {
            failure = QStringLiteral("event %1 returned %2, expected %3").arg(n).arg(rc).arg(expectedRc);
        } else if (h.logic->m_enConnectState.load() != state || h.logic->m_enConnectType.load() != type) {
            failure = QStringLiteral("after event %1: state %2 type %3, expected %4 %5")
                          .arg(n)
                          .arg(h.logic->m_enConnectState.load())
                          .arg(h.logic->m_enConnectType.load())
                          .arg(state)
                          .arg(type);
        } else if (h.statusSignals - statusBefore != expectedStatus
            || (expectedStatus && h.lastSignalState != announced)) {
            // The last state is compared only when a signal was due, because otherwise it is left
            // over from an earlier event. The broadcasts are handled alike.
            failure = QStringLiteral("event %1: %2 status signals (last %3), expected %4 of %5")
                          .arg(n)
                          .arg(h.statusSignals - statusBefore)
                          .arg(h.lastSignalState)
                          .arg(expectedStatus)
                          .arg(announced);
        } else if (h.messageSignals - messagesBefore != expectedMessages) {
            failure = QStringLiteral("event %1: %2 message signals, expected %3")
                          .arg(n)
                          .arg(h.messageSignals - messagesBefore)
                          .arg(expectedMessages);
        } else if (h.notify.statusBroadcasts.load() - broadcastsBefore != expectedBroadcasts
            || (expectedBroadcasts && h.notify.lastBroadcastState.load() != announced)) {
            failure = QStringLiteral("event %1: %2 broadcasts (last %3), expected %4 of %5")
                          .arg(n)
                          .arg(h.notify.statusBroadcasts.load() - broadcastsBefore)
                          .arg(h.notify.lastBroadcastState.load())
                          .arg(expectedBroadcasts)
                          .arg(announced);
        }
    }
    // The flag is shared by the process, and without this the last event's value would stay set
    // after the input.
    HostApi::setShuttingDown(false);
    return failure;
}

} // namespace

namespace FuzzEntries {

QString config(const uint8_t* data, size_t size)
{
    // The bytes are copied, so the check does not depend on the caller's buffer. The size has to
    // fit an int.
    return checkConfig(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
}

QString stats(const uint8_t* data, size_t size)
{
    return checkStats(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
}

QString events(const uint8_t* data, size_t size)
{
    // Read in place without a copy, so the buffer must stay valid until the call returns.
    return checkEvents(data, size);
}

} // namespace FuzzEntries

#include "FuzzEntries.moc"
