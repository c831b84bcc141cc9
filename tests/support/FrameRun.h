#ifndef FRAMERUN_H
#define FRAMERUN_H

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

// dialup-frame run as a separate process on the offscreen platform, and what it printed.
namespace FrameRun {

struct Run {
    bool finished = false; // ended by itself within the limit
    int exitCode = -1; // -1: never started; -2: crashed (an abort at exit included)
    QStringList lines; // standard output, without empty lines
    QString errors; // standard error
};

// Starts the frame with args in the test's environment, changed by env: a null value removes
// the variable. The caller hands the process to finish(). On the simulated modem unless args
// name one with --modem.
QProcess* start(const QStringList& args, const QHash<QString, QString>& env = {}, QObject* parent = nullptr);
// The same in the network namespace name (ip netns exec; root only), where the modem is.
QProcess* startInNetworkNamespace(const QString& name, const QStringList& args,
    const QHash<QString, QString>& env = {}, QObject* parent = nullptr);
// The same with args as they are: the modem is the one the frame chooses by itself.
QProcess* startUnasked(
    const QStringList& args, const QHash<QString, QString>& env = {}, QObject* parent = nullptr);

// The same, run as nobody:nogroup without other groups (setpriv; root only), so that file modes
// count. Null when that is not possible here: the caller skips.
QProcess* startAsNobody(
    const QStringList& args, const QHash<QString, QString>& env = {}, QObject* parent = nullptr);

// Waits up to limitMs for a started frame (kills it then), reads what it printed and deletes
// the process; a null process gives a run that never started. Fails the running test, without
// ending it, when stderr shows a text formatted wrongly (FrameStderr).
Run finish(QProcess* process, int limitMs);

inline Run run(const QStringList& args, const QHash<QString, QString>& env, int limitMs)
{
    return finish(start(args, env), limitMs);
}

// The last lines printed and the end of stderr, for a failure message; first, whether the frame
// was killed for not ending within the limit.
QString tail(const Run& run);

// Index of the first line at or after from that starts with prefix, or -1.
int findLine(const QStringList& lines, const QString& prefix, int from = 0);

// Empty when lines hold the prefixes in this order, else what is missing after which line.
QString missingInOrder(const QStringList& lines, const QStringList& sequence);

} // namespace FrameRun

#endif // FRAMERUN_H
