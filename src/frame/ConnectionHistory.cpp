/*
 * Turns an XML statistics file and a tab-separated session log into one Summary, and adds finished
 * sessions to the log. Both files pass through readBounded, which gives back bytes or a reason,
 * and then through a parser that works on bytes alone. read joins the two results, while
 * appendSession parses the log, adds an entry, trims the list and replaces the file. No result is
 * kept between calls, so each read or append starts from the disk.
 */
#include "ConnectionHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include "FrameOutput.h"

namespace ConnectionHistory {

namespace {

constexpr qint64 kMaxStatisticsBytes = 256 * 1024;
constexpr qint64 kMaxSessionsBytes = 256 * 1024;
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
    // Asking for one byte more than the limit catches a file that grew after the size check: with
    // a limit of 262144, getting 262145 bytes means it is too large.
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
        // A document type can declare entities that expand far beyond the bounded file size.
        // Raising an error here makes hasError true below, so nothing parsed is used.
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
        if (++depth > kMaxDepth) {
            xml.raiseError(QStringLiteral("nested too deeply"));
            break;
        }
        const QString name = xml.name().toString();
        static const QStringList kValues
            = { "LogStartTime", "DialCountS", "DialCountF", "Duration", "DownVolume", "UpVolume" };
        if (!kValues.contains(name))
            continue;
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        // readElementText has already consumed this element's end tag, so the EndElement branch
        // won't see it. Without this step depth would grow by one per value and a flat file would
        // soon pass kMaxDepth.
        --depth;
        if (name == "LogStartTime") {
            if (summary.since.isEmpty())
                summary.since = text;
        } else if (name == "DialCountS") {
            // Text that is not a number converts to 0 and qMax lifts negatives, so "abc" and "-3"
            // both give 0. A repeated element overwrites the earlier value, whereas LogStartTime
            // keeps its first non-empty text.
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
        // A fresh Summary drops the values read before the error, so callers never get half a
        // file; statisticsRead stays false.
        Summary damaged;
        damaged.problem
            = QStringLiteral("damaged (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString());
        return damaged;
    }
    summary.statisticsRead = true;
    return summary;
}

QList<Session> parseSessions(const QByteArray& text)
{
    QList<Session> sessions;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        // Blank or cut-off lines fail this test and are skipped, leaving the rest of the log
        // usable.
        if (fields.size() != 4)
            continue;
        Session session;
        session.start = QDateTime::fromString(QString::fromLatin1(fields.at(0)), Qt::ISODate);
        bool ok[3] = { false, false, false };
        session.seconds = fields.at(1).toLongLong(&ok[0]);
        session.bytesReceived = fields.at(2).toULongLong(&ok[1]);
        session.bytesSent = fields.at(3).toULongLong(&ok[2]);
        if (!session.start.isValid() || !ok[0] || !ok[1] || !ok[2] || session.seconds < 0)
            continue;
        sessions.append(session);
    }
    // New entries go at the end, so the oldest are at the front: of 203 parsed sessions the first
    // three go.
    while (sessions.size() > kMaxSessions)
        sessions.removeFirst();
    return sessions;
}

Summary read(const QString& statisticsPath, const QString& sessionsPath)
{
    QString problem;
    const QByteArray statistics = readBounded(statisticsPath, kMaxStatisticsBytes, &problem);
    Summary summary = problem.isEmpty() ? parseStatistics(statistics) : Summary();
    if (!problem.isEmpty())
        summary.problem = problem;
    // The reason stays local: a log that cannot be read gives an empty list, and summary.problem
    // speaks only of the statistics file.
    QString sessionsProblem;
    summary.sessions = parseSessions(readBounded(sessionsPath, kMaxSessionsBytes, &sessionsProblem));
    return summary;
}

bool appendSession(const QString& sessionsPath, const Session& session)
{
    QString problem;
    // A log that does not exist yet parses as an empty list, so the first session creates it.
    // Lines the parser skips are not written back.
    QList<Session> sessions = parseSessions(readBounded(sessionsPath, kMaxSessionsBytes, &problem));
    sessions.append(session);
    while (sessions.size() > kMaxSessions)
        sessions.removeFirst();
    QByteArray text;
    for (const Session& entry : qAsConst(sessions)) {
        text += entry.start.toString(Qt::ISODate).toLatin1() + '\t' + QByteArray::number(entry.seconds) + '\t'
            + QByteArray::number(entry.bytesReceived) + '\t' + QByteArray::number(entry.bytesSent) + '\n';
    }
    // QSaveFile replaces the log only on commit, so a failed or short write leaves the old one in
    // place.
    QSaveFile file(sessionsPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qCWarning(lcFrame) << "cannot write the session log" << sessionsPath << file.errorString();
        return false;
    }
    return true;
}

} // namespace ConnectionHistory
