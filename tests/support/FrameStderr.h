#ifndef FRAMESTDERR_H
#define FRAMESTDERR_H

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtTest>

// What a frame run printed to stderr that betrays a fault the user would see.
namespace FrameStderr {

// A text filled in before its translation was there, or a pattern that lacks its markers:
// the user reads a bare key or a sentence without its values.
inline QStringList formatFaults(const QString& errors)
{
    static const QRegularExpression pattern(
        QStringLiteral("^.*QString::arg: Argument missing.*$"), QRegularExpression::MultilineOption);
    QStringList found;
    auto it = pattern.globalMatch(errors);
    while (it.hasNext())
        found << it.next().captured(0);
    return found;
}

// Fails the running test (it goes on, so that its own checks still report).
inline void failOnFormatFaults(const QString& errors, const char* file, int line)
{
    const QStringList faults = formatFaults(errors);
    if (!faults.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("the frame formatted a text wrongly:\n") + faults.join('\n')),
            file, line);
}

} // namespace FrameStderr

#endif // FRAMESTDERR_H
