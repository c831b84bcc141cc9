#include "DialupConfigParse.h"
#include "DialupResult.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVector>

#include "CommonUtils.h"
#include "DialupLog.h"
#include "StatisticsDocument.h"
#include "StatisticsWriter.h"
#include "UtpsSdk.h"

DialupConfigParse* DialupConfigParse::m_spInstance = nullptr;
std::atomic<bool> DialupConfigParse::m_sbCommitFailureForTest { false };

namespace {

const char* const kApnGroup = "APNHomePage";
const char* const kImsiGroup = "IMSIHomePage";

// Updates not yet handed to the writer. A burst of status events (thousands a second) makes
// the same few updates over and over: they are merged here as the writer would merge them and
// handed over once the events queued with them are handled, so that the burst costs one look
// at the SDK's directory and one post per figure instead of one per event.
struct UsageBacklog {
    QMutex mutex;
    QVector<StatisticsWriter::Update> updates;
    bool handOverDue = false;
    bool quitHandOver = false;
};

UsageBacklog& usageBacklog()
{
    static UsageBacklog backlog;
    return backlog;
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
    // One look at the path answers both questions.
    const QFileInfo info(path);
    if (!info.exists()) {
        DWARN(lcConfig) << "The XML File does not exist";
        DWARN(lcConfig) << "The File " << path << " does not exist";
        return DialupResult::kConfigMissing;
    }
    // Opening a FIFO or a device would block the GUI thread.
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
                readItems(m_xmlReader, kImsiGroup);
            } else if (name == QLatin1String(kApnGroup)) {
                m_strAPNHomePageEnable = m_xmlReader.attributes().value(QStringLiteral("enable")).toString();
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
    // The table is refilled in place: an entry read again with the same value is kept as it
    // is, so reading the same file again allocates and frees nothing; entries not read again
    // go at the end. A table shared with a copy would be copied on the first change: it is
    // started afresh instead.
    if (!table.isDetached()) {
        table = QHash<QString, QString>();
    }
    std::vector<const QString*> seen;
    seen.reserve(size_t(table.size()));
    QString key;
    reader.readNext();
    bool ok = checkError(reader);
    while (!reader.atEnd() && ok) {
        if (reader.isStartElement()) {
            if (reader.name() != QLatin1String("item")) {
                break;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            const QStringRef name = attributes.value(QLatin1String("name"));
            const QStringRef value = attributes.value(QLatin1String("value"));
            // A view of the reader's text, its header reused: nothing allocated for the lookup.
            key.setRawData(name.unicode(), name.size());
            const auto found = table.constFind(key);
            if (found != table.constEnd() && found.value() == value) {
                seen.push_back(&found.value());
            } else {
                seen.push_back(&table.insert(name.toString(), value.toString()).value());
            }
        } else if (reader.isEndElement()) {
            if (isBreakFromLoop(reader, group)) {
                break;
            }
        }
        reader.readNext();
        ok = checkError(reader);
    }
    // Nodes do not move in the table, so their addresses tell the entries read this time.
    // Read in the order of the last read, the nodes are mostly in address order already.
    if (!std::is_sorted(seen.begin(), seen.end())) {
        std::sort(seen.begin(), seen.end());
    }
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    if (int(seen.size()) != table.size()) {
        for (auto it = table.begin(); it != table.end();) {
            if (std::binary_search(seen.begin(), seen.end(), &it.value()))
                ++it;
            else
                it = table.erase(it);
        }
    }
    return ok;
}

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

bool DialupConfigParse::bandElementWanted() const
{
    return (m_bCommon || m_bCustomize) && m_bBandSetting;
}

DialupUIConfig DialupConfigParse::bandRecord() const
{
    return DialupUIConfig { strDisplayBand, strBandName, strAlign, strAlignRTL, strRect };
}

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

bool DialupConfigParse::statisticsPath(QString* path)
{
    UTPS_WCHAR* sdkPath = nullptr;
    const int sdkResult = UTPS_GetUserDataDirectory(&sdkPath);
    // An empty path would put the folder at the file system root.
    if (0 != sdkResult || nullptr == sdkPath || 0 == sdkPath[0]) {
        delete[] sdkPath;
        qCWarning(lcConfig).noquote()
            << QStringLiteral("Error caling UTPS_GetUserDataDirectory() %1: %2: %3 , retVal=%4")
                   .arg(DialupLog::timeStamp(), DialupLog::sourcePath(__FILE__),
                       QLatin1String("saveDialIsUsing"))
                   .arg(static_cast<long>(sdkResult));
        return false;
    }
    QString userData = QString::fromUtf16(sdkPath);
    delete[] sdkPath;

    userData.remove(QStringLiteral("/userdata/"), Qt::CaseSensitive);
    *path = userData + QStringLiteral("/OnlineUpdate/UpdateInfo/kpi-dialup.dat");
    return true;
}

void DialupConfigParse::saveDialIsUsing(QString& itemName, QString& tagName, QString& value)
{
    DLOG(lcConfig) << "Enter";
    // A name that is not one would leave a file that no longer parses, and so block every
    // later update.
    QString why;
    if (!StatisticsDocument::writable(itemName, tagName, value, &why)) {
        DWARN(lcConfig) << "Update refused: " << why;
        return;
    }
    const StatisticsWriter::Update update { itemName, tagName, value, m_sbCommitFailureForTest.load() };
    UsageBacklog& backlog = usageBacklog();
    bool schedule = false;
    {
        QMutexLocker lock(&backlog.mutex);
        bool merged = false;
        for (StatisticsWriter::Update& waiting : backlog.updates) {
            if (waiting.itemName == update.itemName && waiting.tagName == update.tagName
                && waiting.abandonForTest == update.abandonForTest) {
                waiting.value = StatisticsDocument::isCount(update.tagName)
                    ? StatisticsDocument::addCount(waiting.value, update.value)
                    : update.value;
                merged = true;
                break;
            }
        }
        if (!merged)
            backlog.updates.append(update);
        schedule = !backlog.handOverDue;
        backlog.handOverDue = true;
    }
    if (!schedule)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (nullptr == app) {
        handOverUsage();
        return;
    }
    // What the application's end finds still waiting is written then, like the writer's own.
    bool atQuit = false;
    {
        QMutexLocker lock(&backlog.mutex);
        atQuit = !backlog.quitHandOver;
        backlog.quitHandOver = true;
    }
    if (atQuit)
        qAddPostRoutine(&handOverAtQuit);
    QMetaObject::invokeMethod(app, &DialupConfigParse::handOverUsage, Qt::QueuedConnection);
}

void DialupConfigParse::handOverAtQuit()
{
    {
        UsageBacklog& backlog = usageBacklog();
        QMutexLocker lock(&backlog.mutex);
        backlog.quitHandOver = false; // a later application registers again
    }
    flushStatistics();
}

void DialupConfigParse::handOverUsage()
{
    QVector<StatisticsWriter::Update> updates;
    {
        UsageBacklog& backlog = usageBacklog();
        QMutexLocker lock(&backlog.mutex);
        updates.swap(backlog.updates);
        backlog.handOverDue = false;
    }
    if (updates.isEmpty())
        return;
    QString path;
    if (!statisticsPath(&path)) {
        return;
    }
    for (const StatisticsWriter::Update& update : updates)
        StatisticsWriter::instance().post(path, update);
}

void DialupConfigParse::flushStatistics()
{
    handOverUsage();
    StatisticsWriter::instance().flush();
}
