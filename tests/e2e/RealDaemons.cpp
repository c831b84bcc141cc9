/*
 * Runs world.py as a child process and talks to it in lines of text: commands go to its standard
 * input, answers come back on its standard output. start() must succeed before command() is of
 * use; it reads lines until "ready" and keeps the bus address announced on the way. Both take
 * their lines through readLine(), which turns a dead child or a timeout into an empty string. The
 * child's error output goes to a file in the same directory from which logs() later quotes.
 */
#include "RealDaemons.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

RealDaemons::~RealDaemons()
{
    stop();
}

QString RealDaemons::cannotRun()
{
    QTemporaryDir dir;
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(DIALUP_E2E_DIR "/world.py"), QStringLiteral("--probe"), QStringLiteral("--dir"),
            dir.path() });
    // A probe that hangs or crashes without printing a "skip: " line yields an empty reason, so
    // the tests run and show the fault instead of being skipped.
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished(5000);
    }
    const QString line = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    if (line.startsWith(QLatin1String("skip: ")))
        return line.mid(6);
    return QString();
}

QString RealDaemons::readLine(int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    // Buffered lines are looked for first, so one printed just before the child exited is still
    // returned.
    while (!m_world.canReadLine()) {
        if (m_world.state() != QProcess::Running || deadline.hasExpired())
            return QString();
        // At least 1 ms, since a negative timeout would wait forever; at most 1000 ms, so state
        // and deadline are looked at again. With 250 ms left it waits 250.
        m_world.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), 1000)));
    }
    return QString::fromUtf8(m_world.readLine()).trimmed();
}

bool RealDaemons::start(const QString& dir, const Options& options, QString* skip, QString* error)
{
    m_dir = dir;
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot make ") + dir;
        return false;
    }
    QStringList args { QStringLiteral(DIALUP_E2E_DIR "/world.py"), QStringLiteral("--dir"), dir };
    if (options.networkManager)
        args << QStringLiteral("--nm");
    if (!options.pin.isEmpty())
        args << QStringLiteral("--pin") << options.pin;
    if (options.pppOnly)
        args << QStringLiteral("--ppp-only");
    if (options.connectivityCheck)
        args << QStringLiteral("--connectivity");
    m_world.setProcessChannelMode(QProcess::SeparateChannels);
    m_world.setStandardErrorFile(QDir(dir).filePath(QStringLiteral("world.err")));
    m_world.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_world.waitForStarted(10000)) {
        *error = QStringLiteral("world.py does not start: ") + m_world.errorString();
        return false;
    }
    // Making the namespaces and bringing the modem up take seconds; far more under load.
    for (;;) {
        // The limit holds for each line, not for the whole start.
        const QString line = readLine(120000);
        if (line.startsWith(QLatin1String("bus "))) {
            m_bus = line.mid(4);
        } else if (line == QLatin1String("ready")) {
            return true;
        } else if (line.startsWith(QLatin1String("skip: "))) {
            *skip = line.mid(6);
            stop();
            return false;
        } else {
            *error = line.isEmpty() ? QStringLiteral("the real daemons did not come up") : line;
            *error += QLatin1Char('\n') + logs();
            stop();
            return false;
        }
    }
}

void RealDaemons::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (m_world.state() == QProcess::NotRunning)
        return;
    m_world.write("quit\n");
    m_world.closeWriteChannel();
    // The waits add up to 85 s at worst: 60 after "quit", 20 after SIGTERM, 5 after the kill.
    if (!m_world.waitForFinished(60000)) {
        // Only our own child; it stops its own children in turn on SIGTERM.
        m_world.terminate();
        if (!m_world.waitForFinished(20000)) {
            m_world.kill();
            m_world.waitForFinished(5000);
        }
    }
}

QString RealDaemons::command(const QString& line, int limitMs)
{
    if (m_world.state() != QProcess::Running)
        return QStringLiteral("error the real daemons are not running");
    m_world.write(line.toUtf8() + '\n');
    const QString answer = readLine(limitMs);
    // Silence becomes an "error" answer, so ok() is false for it too.
    return answer.isEmpty() ? QStringLiteral("error no answer to \"%1\"").arg(line) : answer;
}

QString RealDaemons::logs() const
{
    QString out;
    for (const char* name : { "world.err", "at.log", "mm.log", "nm.log" }) {
        QFile file(QDir(m_dir).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        out += QStringLiteral("--- %1 (end):\n").arg(QString::fromLatin1(name));
        // A final newline leaves an empty last element: 100 such lines split into 101, and the
        // loop starts at index 76, giving 24 lines of text and a blank one.
        for (int i = std::max(0, lines.size() - 25); i < lines.size(); ++i)
            out += QString::fromUtf8(lines.at(i)) + QLatin1Char('\n');
    }
    return out;
}
