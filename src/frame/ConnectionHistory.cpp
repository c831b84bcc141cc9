/*
 * Builds one Summary from two files on disk. read() takes the statistics file whole into memory
 * under a size limit, and parseStatistics() walks its XML once, keeping a handful of named values.
 * The newest sessions then come from SessionLog. The two halves fail apart: trouble with the
 * statistics ends up in problem and the session list is still filled. Nothing is kept between
 * calls.
 */
#include "ConnectionHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "SessionLog.h"

namespace ConnectionHistory {

namespace {

constexpr qint64 kMaxStatisticsBytes = 256 * 1024;
constexpr int kMaxDepth = 8;

// The whole file when it is a regular file of a sane size; problem says why not.
QByteArray readBounded(const QString& path, qint64 limit, QString* problem)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *problem = QStringLiteral("no file yet");
        return QByteArray();
    }
    // A FIFO or a device would block the reader or never end.
    if (!info.isFile()) {
        *problem = QStringLiteral("not a regular file");
        return QByteArray();
    }
    if (info.size() > limit) {
        *problem = QStringLiteral("too large");
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return QByteArray();
    }
    // Asks for one byte more than allowed because the file may have grown since info.size() was
    // taken. With a limit of 262144, getting 262145 bytes back means too large, and memory use
    // stays bounded either way.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) {
        *problem = QStringLiteral("too large");
        return QByteArray();
    }
    return bytes;
}

} // namespace

Summary parseStatistics(const QByteArray& bytes)
{
    Summary summary;
    QXmlStreamReader xml(bytes);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // raiseError() puts the reader into its error state, so the hasError() check after the
        // loop turns this into a damaged summary.
        if (QXmlStreamReader::DTD == token) {
            xml.raiseError(QStringLiteral("a document type is not expected"));
            break;
        }
        if (QXmlStreamReader::EndElement == token) {
            --depth;
            continue;
        }
        if (QXmlStreamReader::StartElement != token)
            continue;
        // depth counts the elements open at this point, so eight nested levels pass and the ninth
        // ends the parse.
        if (++depth > kMaxDepth) {
            xml.raiseError(QStringLiteral("nested too deeply"));
            break;
        }
        const QString name = xml.name().toString();
        static const QStringList kValues
            = { "LogStartTime", "DialCountS", "DialCountF", "Duration", "DownVolume", "UpVolume" };
        if (!kValues.contains(name))
            continue;
        // This reads through the matching end tag, so the EndElement branch above does not see it
        // and depth has to be lowered by hand on the next line. Text inside child elements is left
        // out.
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        --depth;
        if (name == "LogStartTime") {
            if (summary.since.isEmpty())
                summary.since = text;
        } else if (name == "DialCountS") {
            // Text that is no number gives 0 and a negative number is raised to 0. When an element
            // is repeated the last one counts, whereas LogStartTime keeps its first non-empty
            // text.
            summary.successful = qMax(0, text.toInt());
        } else if (name == "DialCountF") {
            summary.failed = qMax(0, text.toInt());
        } else if (name == "Duration") {
            summary.hours = qMax(0.0, text.toDouble());
        } else if (name == "DownVolume") {
            summary.downMegabytes = qMax(0.0, text.toDouble());
        } else {
            summary.upMegabytes = qMax(0.0, text.toDouble());
        }
    }
    if (xml.hasError()) {
        // A fresh Summary, so that values read before the error are not shown as if the file were
        // whole.
        Summary damaged;
        damaged.problem
            = QStringLiteral("damaged (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString());
        return damaged;
    }
    summary.statisticsRead = true;
    return summary;
}

Summary read(const QString& statisticsPath, const QString& sessionsPath)
{
    QString problem;
    const QByteArray statistics = readBounded(statisticsPath, kMaxStatisticsBytes, &problem);
    // The problem text decides, not the bytes: an empty regular file leaves problem empty and goes
    // to the parser like any other.
    Summary summary = problem.isEmpty() ? parseStatistics(statistics) : Summary();
    if (!problem.isEmpty())
        summary.problem = problem;
    const SessionLog::Newest log = SessionLog::newest(sessionsPath, kMaxSessions);
    summary.sessions = log.sessions;
    summary.skippedLines = log.skipped;
    summary.sessionsProblem = log.problem;
    return summary;
}

} // namespace ConnectionHistory
