/*
 * Launches the frame program as a child process and turns its exit and output into a Run that
 * tests can search. The start functions differ in the command line and environment they build, and
 * all go through startProgram(), which returns without waiting. finish() then waits, collects the
 * output and deletes the process, so each started process is handed to it once. The search helpers
 * work on the collected lines alone.
 */
#include "FrameRun.h"

#include "FrameStderr.h"

#include <QStandardPaths>

#include <unistd.h>

namespace FrameRun {

namespace {

// The frame drives the real modem unless told otherwise; a test's machine has none.
QStringList simulatedUnlessNamed(const QStringList& args)
{
    // Only the separate word counts: "--x" becomes "--x --modem sim", and a list that has
    // "--modem" is returned unchanged.
    if (args.contains(QStringLiteral("--modem")))
        return args;
    return args + QStringList { QStringLiteral("--modem"), QStringLiteral("sim") };
}

QProcess* startProgram(
    const QString& program, const QStringList& args, const QHash<QString, QString>& env, QObject* parent)
{
    auto* process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Applied after the offscreen default, so env can replace or remove QT_QPA_PLATFORM too. Null
    // and empty differ: QString() removes a variable, "" sets it to an empty value.
    for (auto it = env.cbegin(); it != env.cend(); ++it) {
        if (it.value().isNull())
            environment.remove(it.key());
        else
            environment.insert(it.key(), it.value());
    }
    process->setProcessEnvironment(environment);
    // Returns before the program is known to run; a failed launch shows up in finish() as exit
    // code -1.
    process->start(program, args);
    return process;
}

} // namespace

QProcess* start(const QStringList& args, const QHash<QString, QString>& env, QObject* parent)
{
    return startProgram(QStringLiteral(DIALUP_FRAME_BIN), simulatedUnlessNamed(args), env, parent);
}

QProcess* startInNetworkNamespace(
    const QString& name, const QStringList& args, const QHash<QString, QString>& env, QObject* parent)
{
    return startProgram(QStringLiteral("ip"),
        QStringList {
            QStringLiteral("netns"), QStringLiteral("exec"), name, QStringLiteral(DIALUP_FRAME_BIN) }
            + simulatedUnlessNamed(args),
        env, parent);
}

QProcess* startUnasked(const QStringList& args, const QHash<QString, QString>& env, QObject* parent)
{
    return startProgram(QStringLiteral(DIALUP_FRAME_BIN), args, env, parent);
}

QProcess* startAsNobody(const QStringList& args, const QHash<QString, QString>& env, QObject* parent)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || setpriv.isEmpty())
        return nullptr;
    // Nothing of root's session (bus, runtime folder) is nobody's to use.
    QHash<QString, QString> nobodys = env;
    // The null strings make startProgram() remove these variables, even where the caller's env
    // gave them a value.
    for (const char* name : { "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME" })
        nobodys.insert(QString::fromLatin1(name), QString());
    return startProgram(setpriv,
        QStringList {
            "--reuid=nobody", "--regid=nogroup", "--clear-groups", QStringLiteral(DIALUP_FRAME_BIN) }
            + simulatedUnlessNamed(args),
        nobodys, parent);
}

Run finish(QProcess* process, int limitMs)
{
    Run run;
    if (!process)
        return run;
    // When the start fails, the run keeps its defaults: not finished, exit code -1 and no output.
    if (process->waitForStarted(5000)) {
        run.finished = process->waitForFinished(limitMs);
        if (!run.finished) {
            process->kill();
            process->waitForFinished(2000);
        }
        // A killed process does not count as a normal exit, so a timeout gives -2 like a crash;
        // only run.finished tells them apart. Output is read in both cases, so a frame that hung
        // still shows how far it came.
        run.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
        run.lines = QString::fromUtf8(process->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        run.errors = QString::fromUtf8(process->readAllStandardError());
        FrameStderr::failOnFormatFaults(run.errors, __FILE__, __LINE__);
    }
    delete process;
    return run;
}

QString tail(const Run& run)
{
    // A crash and a frame killed for not ending both read exit -2: say which.
    const bool killed = !run.finished && run.exitCode == -2;
    const QString end = killed ? QStringLiteral("--- did not end in time: killed\n") : QString();
    // QtTest cuts long messages: the exit and the end of stderr (a sanitizer's report) first.
    return end + QStringLiteral("--- exit %1; stderr (end):\n").arg(run.exitCode) + run.errors.right(700)
        + QStringLiteral("\n--- output (end):\n") + run.lines.mid(qMax(0, run.lines.size() - 30)).join('\n');
}

int findLine(const QStringList& lines, const QString& prefix, int from)
{
    // A negative from counts as 0, and one past the end finds nothing.
    for (int i = qMax(0, from); i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

QString missingInOrder(const QStringList& lines, const QStringList& sequence)
{
    int at = 0;
    for (const QString& prefix : sequence) {
        const int found = findLine(lines, prefix, at);
        if (found < 0)
            return QStringLiteral("missing \"%1\" after line %2 of:\n%3")
                .arg(prefix)
                .arg(at)
                .arg(lines.join('\n'));
        // Moving past the match keeps one line from serving two prefixes: for lines A, B, A the
        // sequence A, A matches indexes 0 and 2. The index after a match is also that line's
        // number counted from 1, which the message prints.
        at = found + 1;
    }
    return QString();
}

} // namespace FrameRun
