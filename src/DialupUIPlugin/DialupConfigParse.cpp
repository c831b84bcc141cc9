#include "DialupConfigParse.h"
#include "DialupResult.h"

#include <limits>

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QTextStream>
#include <QTime>
#include <QXmlStreamWriter>

#include "CommonUtils.h"
#include "DialupLog.h"
#include "StatisticsFile.h"
#include "UtpsSdk.h"

DialupConfigParse* DialupConfigParse::m_spInstance = nullptr;
bool DialupConfigParse::m_sbCommitFailureForTest = false;

namespace {

qlonglong addCounts(qlonglong stored, qlonglong increment)
{
    qlonglong sum = 0;
    if (__builtin_add_overflow(stored, increment, &sum))
        return increment > 0 ? std::numeric_limits<qlonglong>::max() : std::numeric_limits<qlonglong>::min();
    return sum;
}

const char* const kApnGroup = "APNHomePage";
const char* const kImsiGroup = "IMSIHomePage";
const QString kCountSuccess = QStringLiteral("DialCountS");
const QString kCountFailure = QStringLiteral("DialCountF");

QDomElement textElement(QDomDocument& doc, const QString& name, const QString& text)
{
    QDomElement element = doc.createElement(name);
    element.appendChild(doc.createTextNode(text));
    return element;
}

} // namespace

DialupConfigParse::DialupConfigParse() = default;

DialupConfigParse* DialupConfigParse::GetInstance()
{
    if (nullptr == m_spInstance) {
        m_spInstance = new DialupConfigParse;
    }
    return m_spInstance;
}

void DialupConfigParse::setCommitFailureForTest(bool fail)
{
    m_sbCommitFailureForTest = fail;
}

int DialupConfigParse::GetSettingsFromXML(
    QString* group, QString* item, QString* customizeName, QList<DialupUIConfig>* result)
{
    m_bCommon = false;
    m_bBandSetting = false;
    m_bCustomize = false;
    const QString path = CommonUtils::GetPluginLibraryPath() + QStringLiteral("/plugins/DialupUIPlugin/")
        + QStringLiteral("DialupUIConfig.xml");

    if (nullptr == group || nullptr == item || nullptr == customizeName || nullptr == result) {
        DWARN(lcConfig) << "one of the param is null";
        return DialupResult::kConfigBadArgument;
    }
    if (!QFile::exists(path)) {
        DWARN(lcConfig) << "The XML File does not exist";
        DWARN(lcConfig) << "The File " << path << " does not exist";
        return DialupResult::kConfigMissing;
    }
    // Opening a FIFO or a device would block the GUI thread.
    const QFileInfo info(path);
    if (!info.isFile() && !info.isDir()) {
        DWARN(lcConfig) << "Error in opening the file: " << path << " is not a regular file";
        return DialupResult::kConfigUnreadable;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        DWARN(lcConfig) << "Error in opening the file: " << path << " " << file.errorString();
        return DialupResult::kConfigUnreadable;
    }

    int ret = 0;
    m_xmlReader.setDevice(&file);
    if (nullptr == m_xmlReader.device()) {
        DWARN(lcConfig) << "Stream reader not bind with device";
        ret = DialupResult::kConfigNoReader;
    }
    while (!m_xmlReader.atEnd()) {
        m_xmlReader.readNext();
        if (m_xmlReader.hasError()) {
            DWARN(lcConfig) << "Read Error: " << static_cast<int>(m_xmlReader.error());
            ret = DialupResult::kConfigMalformed;
            break;
        }
        if (m_xmlReader.isStartElement() && m_xmlReader.name() == QLatin1String("utpsdoc")) {
            m_xmlReader.readNext();
            ret = ReadValues(customizeName, result);
        }
    }
    if (m_xmlReader.hasError()) {
        // Where and why, so that whoever edits the file can find the fault.
        DWARN(lcConfig) << "The File " << path << " is malformed at line " << m_xmlReader.lineNumber()
                        << ", column " << m_xmlReader.columnNumber() << ": " << m_xmlReader.errorString();
    }
    // The reader must not keep a pointer to the local file.
    m_xmlReader.setDevice(nullptr);
    file.close();
    return ret;
}

int DialupConfigParse::ReadValues(QString* customizeName, QList<DialupUIConfig>* result)
{
    if (nullptr == customizeName || nullptr == result) {
        DWARN(lcConfig) << "input param is null";
        return DialupResult::kConfigBadArgument;
    }
    for (;;) {
        if (m_xmlReader.atEnd()) {
            result->clear();
            result->append(bandRecord());
            // atEnd() is also true after an error (e.g. on the token right after the root's
            // start tag); that is a failed read, not a complete one.
            if (m_xmlReader.hasError()) {
                DWARN(lcConfig) << " GroupInfo Read Error";
                return DialupResult::kConfigMalformed;
            }
            return 0;
        }
        if (m_xmlReader.isStartElement()) {
            IfStartElements(customizeName);
            // Copy: the reader's name reference does not survive readElementText().
            const QString name = m_xmlReader.name().toString();
            if (name == QLatin1String("align")) {
                readAlign();
            } else if (name == QLatin1String("displayband")) {
                readDisplayBand();
            } else if (name == QLatin1String("bandname")) {
                readBandName();
            } else if (name == QLatin1String("rect")) {
                readRect();
            } else if (name == QLatin1String("alignRTL")) {
                readAlignRTL();
            } else if (name == QLatin1String("timewait")) {
                m_strHomePageTimeWait = m_xmlReader.readElementText();
            } else if (name == QLatin1String("default")) {
                m_strHomePageDefault = m_xmlReader.readElementText();
            } else if (name == QLatin1String(kImsiGroup)) {
                m_strIMSIHomePageEnable = m_xmlReader.attributes().value(QStringLiteral("enable")).toString();
                m_hashIMSIHomePage.clear();
                readItems(m_xmlReader, kImsiGroup);
            } else if (name == QLatin1String(kApnGroup)) {
                m_strAPNHomePageEnable = m_xmlReader.attributes().value(QStringLiteral("enable")).toString();
                m_hashAPNHomePage.clear();
                readItems(m_xmlReader, kApnGroup);
            }
        } else if (m_xmlReader.isEndElement()) {
            IfEndElement();
        }
        m_xmlReader.readNext();
        if (m_xmlReader.hasError()) {
            DWARN(lcConfig) << " GroupInfo Read Error";
            result->clear();
            result->append(bandRecord());
            return DialupResult::kConfigMalformed;
        }
    }
}

bool DialupConfigParse::readItems(QXmlStreamReader& reader, const char* group)
{
    QHash<QString, QString>& table
        = (qstrcmp(group, kApnGroup) == 0) ? m_hashAPNHomePage : m_hashIMSIHomePage;
    reader.readNext();
    bool ok = checkError(reader);
    while (!reader.atEnd() && ok) {
        if (reader.isStartElement()) {
            if (reader.name() != QLatin1String("item")) {
                break;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            table.insert(attributes.value(QStringLiteral("name")).toString(),
                attributes.value(QStringLiteral("value")).toString());
        } else if (reader.isEndElement()) {
            if (isBreakFromLoop(reader, group)) {
                break;
            }
        }
        reader.readNext();
        ok = checkError(reader);
    }
    return ok;
}

// A customize section counts only when its name attribute equals customizeName, case included. A
// BandSetting inside another customize section still raises its flag, but that flag alone does not
// make bandElementWanted() true.
void DialupConfigParse::IfStartElements(QString* customizeName)
{
    if (nullptr == customizeName) {
        DWARN(lcConfig) << " input param is NULL";
        return;
    }
    const QStringRef name = m_xmlReader.name();
    if (name == QLatin1String("common")) {
        m_bCommon = true;
    } else if (name == QLatin1String("BandSetting")) {
        m_bBandSetting = true;
    } else if (name == QLatin1String("customize")) {
        if (m_xmlReader.attributes().value(QStringLiteral("name")) == *customizeName) {
            m_bCustomize = true;
        }
    }
}

// m_bBandSetting falls with the enclosing section and not at its own end tag. Clearing it here
// keeps a BandSetting seen in one section from opening the next.
void DialupConfigParse::IfEndElement()
{
    const QStringRef name = m_xmlReader.name();
    if (name == QLatin1String("customize")) {
        m_bCustomize = false;
        m_bBandSetting = false;
    } else if (name == QLatin1String("common")) {
        m_bCommon = false;
        m_bBandSetting = false;
    }
}

// The end tags of the items come through here too; they do not match, so the caller's loop goes on
// past them.
bool DialupConfigParse::isBreakFromLoop(QXmlStreamReader& reader, const char* group)
{
    if (qstrcmp(group, kApnGroup) != 0 && qstrcmp(group, kImsiGroup) != 0) {
        return false;
    }
    return reader.name() == QLatin1String(group);
}

bool DialupConfigParse::checkError(QXmlStreamReader& reader)
{
    if (!reader.hasError()) {
        return true;
    }
    const QStringList parts { QStringLiteral("Error: "), reader.errorString(), QStringLiteral(" at line "),
        QString::number(reader.lineNumber()), QStringLiteral(", column "),
        QString::number(reader.columnNumber()) };
    DWARN(lcConfig) << parts.join(QLatin1Char(' '));
    return false;
}

// When this is false the band readers leave the reader where it is, and the main loop walks
// through the element's content without storing it.
bool DialupConfigParse::bandElementWanted() const
{
    return (m_bCommon || m_bCustomize) && m_bBandSetting;
}

DialupUIConfig DialupConfigParse::bandRecord() const
{
    return DialupUIConfig { strDisplayBand, strBandName, strAlign, strAlignRTL, strRect };
}

// readElementText() raises a reader error when the element has child elements, and the main loop
// then ends the read as malformed. The same holds for the other band readers below.
void DialupConfigParse::readDisplayBand()
{
    if (bandElementWanted()) {
        strDisplayBand = m_xmlReader.readElementText();
    }
}

void DialupConfigParse::readBandName()
{
    if (bandElementWanted()) {
        strBandName = m_xmlReader.readElementText();
    }
}

void DialupConfigParse::readAlign()
{
    if (bandElementWanted()) {
        strAlign = m_xmlReader.readElementText();
    }
}

void DialupConfigParse::readAlignRTL()
{
    if (bandElementWanted()) {
        strAlignRTL = m_xmlReader.readElementText();
    }
}

void DialupConfigParse::readRect()
{
    if (bandElementWanted()) {
        strRect = m_xmlReader.readElementText();
    }
}

void DialupConfigParse::saveDialIsUsing(QString& itemName, QString& tagName, QString& value)
{
    DLOG(lcConfig) << "Enter";

    UTPS_WCHAR* sdkPath = nullptr;
    const int sdkResult = UTPS_GetUserDataDirectory(&sdkPath);
    // An empty path would put the folder at the file system root.
    if (0 != sdkResult || nullptr == sdkPath || 0 == sdkPath[0]) {
        delete[] sdkPath;
        qCWarning(lcConfig).noquote()
            << QStringLiteral("Error caling UTPS_GetUserDataDirectory() %1: %2: %3 , retVal=%4")
                   .arg(DialupLog::timeStamp(), DialupLog::sourcePath(__FILE__), QLatin1String(__func__))
                   .arg(static_cast<long>(sdkResult));
        return;
    }
    QString userData = QString::fromUtf16(sdkPath);
    delete[] sdkPath;
    sdkPath = nullptr;

    userData.remove(QStringLiteral("/userdata/"), Qt::CaseSensitive);
    const QString folder = userData + QStringLiteral("/OnlineUpdate/UpdateInfo");
    const QString path = folder + QStringLiteral("/kpi-dialup.dat");
    QDir dir;
    if (!dir.exists(folder)) {
        dir.mkdir(folder);
    }
    if (!QFileInfo(folder).isDir()) {
        DWARN(lcConfig) << "Error open file1: no folder " << folder;
        return;
    }

    const QString timeStamp = QDate::currentDate().toString(Qt::ISODate) + QLatin1Char(' ')
        + QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));

    // Another host on the same data folder updates the same file: one read-modify-write at
    // a time. A folder we may not write to takes no lock file; the update goes on alone.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(StatisticsFile::kLockWaitMs)) {
        if (QLockFile::LockFailedError == lock.error()) {
            DWARN(lcConfig) << "Update skipped, the file is busy: " << path;
            return;
        }
        DWARN(lcConfig) << "Cannot lock " << path << ", updating without the lock";
    }

    QString target;
    QString why;
    const StatisticsFile::Found found = StatisticsFile::inspect(path, &target, &why);
    if (StatisticsFile::Found::Unusable == found) {
        DWARN(lcConfig) << "Error open file2: " << path << " left alone: " << why;
        return;
    }
    if (StatisticsFile::Found::Missing == found) {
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
        writer.writeTextElement(QStringLiteral("LogStartTime"), timeStamp);
        writer.writeTextElement(QStringLiteral("ReportType"), QStringLiteral("2"));
        writer.writeTextElement(QStringLiteral("DialisUsing"), QStringLiteral("0"));
        writer.writeEndElement();
        writer.writeStartElement(QStringLiteral("Item"));
        writer.writeAttribute(QStringLiteral("itemname"), QStringLiteral("DIALUP02"));
        writer.writeTextElement(QStringLiteral("ReportType"), QStringLiteral("3"));
        for (const char* tag : { "DialCountS", "DialCountF", "Duration", "DownVolume", "UpVolume" }) {
            writer.writeTextElement(QLatin1String(tag), QStringLiteral("0"));
        }
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndDocument();
        if (writer.hasError()
            || !StatisticsFile::write(path, fresh, nullptr, &why, m_sbCommitFailureForTest)) {
            DWARN(lcConfig) << "Error write file1: " << path << ": " << why;
            return;
        }
    }

    QByteArray content;
    if (!StatisticsFile::read(target, &content, &why)) {
        DWARN(lcConfig) << "Error open file2: " << path << " left alone: " << why;
        return;
    }
    // Checked as a stream first: the tree parser recurses once per level.
    const QString shapeError = StatisticsFile::checkShape(content);
    if (!shapeError.isEmpty()) {
        DWARN(lcConfig) << "Error set file: " << path << " left alone: " << shapeError;
        return;
    }
    QDomDocument doc;
    {
        QString parseError;
        int line = 0;
        int column = 0;
        if (!doc.setContent(content, &parseError, &line, &column)) {
            DWARN(lcConfig) << "Error set file: " << parseError << " at line " << line << ", column "
                            << column;
            return;
        }
    }

    QDomElement root = doc.documentElement();
    bool itemFound = false;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement()) {
            continue;
        }
        QDomElement item = node.toElement();
        if (item.attribute(QStringLiteral("itemname")) != itemName) {
            continue;
        }
        itemFound = true;
        const QDomElement found = item.firstChildElement(tagName);
        if (!found.isNull()) {
            QString text = value;
            if (tagName == kCountSuccess || tagName == kCountFailure) {
                // Text that is not a number counts as 0; a sum past the range stays at its
                // limit instead of wrapping into a negative count.
                text = QString::number(addCounts(found.text().toLongLong(), value.toLongLong()));
            }
            item.replaceChild(textElement(doc, tagName, text), found);
        } else {
            item.appendChild(textElement(doc, tagName, value));
        }
        break;
    }

    if (!itemFound) {
        DLOG(lcConfig) << "The add item not exist,add a new item to the file!";
        QDomElement item = doc.createElement(QStringLiteral("Item"));
        item.setAttribute(QStringLiteral("itemname"), itemName);
        const auto valueFor
            = [&](const QString& tag) { return tag == tagName ? value : QStringLiteral("0"); };
        if (itemName == QLatin1String("DIALUP01")) {
            item.appendChild(textElement(doc, QStringLiteral("LogStartTime"), timeStamp));
            item.appendChild(textElement(doc, QStringLiteral("ReportType"), QStringLiteral("2")));
            item.appendChild(
                textElement(doc, QStringLiteral("DialisUsing"), valueFor(QStringLiteral("DialisUsing"))));
        } else if (itemName == QLatin1String("DIALUP02")) {
            item.appendChild(textElement(doc, QStringLiteral("ReportType"), QStringLiteral("3")));
            for (const char* tag : { "DialCountS", "DialCountF", "Duration", "DownVolume", "UpVolume" }) {
                item.appendChild(textElement(doc, QLatin1String(tag), valueFor(QLatin1String(tag))));
            }
        } else {
            item.appendChild(textElement(doc, tagName, value));
        }
        root.appendChild(item);
    }

    // The whole document is built in memory, so a failing disk can only refuse the update,
    // never cut the file.
    QByteArray updated;
    {
        QBuffer buffer(&updated);
        buffer.open(QIODevice::WriteOnly);
        QTextStream stream(&buffer);
        stream.setCodec("UTF-8");
        doc.save(stream, 4);
        stream.flush();
        if (QTextStream::Ok != stream.status()) {
            DWARN(lcConfig) << "Error write file3: " << path << ": the document could not be written out";
            return;
        }
    }
    if (!StatisticsFile::write(target, updated, &content, &why, m_sbCommitFailureForTest)) {
        DWARN(lcConfig) << "Error write file3: " << path << ": " << why << ", the file is kept as it was";
        return;
    }
    DLOG(lcConfig) << "Exit";
}
