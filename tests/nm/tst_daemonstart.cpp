// The demo frame on each daemon backend, run as a process, while its daemon hangs at start
// (its process stopped with SIGSTOP, as a daemon stuck in a call) and when it restarts: the
// window comes up and says what it waits for while the daemon is frozen, and once the daemon
// answers the modem appears and dials. A restarted daemon that announces its modem right after
// taking its name is heard.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

#include "FakeModemManager.h"
#include "FakeNetworkManager.h"
#include "FrameRun.h"

namespace {

const QString kMmModem = QStringLiteral("/org/freedesktop/ModemManager1/Modem/0");

using FrameRun::missingInOrder;
using FrameRun::Run;
using FrameRun::tail;

// A running frame whose output is read while it runs; what is left is read by finish().
struct LiveFrame {
    QProcess* process = nullptr;
    QStringList lines;

    void read()
    {
        while (process->canReadLine()) {
            const QString line = QString::fromUtf8(process->readLine()).trimmed();
            if (!line.isEmpty())
                lines << line;
        }
    }
    bool sawLine(const QString& prefix)
    {
        read();
        return FrameRun::findLine(lines, prefix) >= 0;
    }
    Run finish(int limitMs)
    {
        read();
        Run run = FrameRun::finish(std::exchange(process, nullptr), limitMs);
        run.lines = lines + run.lines;
        return run;
    }
};

QString daemonName(const QString& backend)
{
    return backend == QLatin1String("networkmanager") ? QStringLiteral("NetworkManager")
                                                      : QStringLiteral("ModemManager");
}

} // namespace

class TestDaemonStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void windowUpWhileTheDaemonIsFrozen_data();
    void windowUpWhileTheDaemonIsFrozen();
    void restartedDaemonAnnouncesItsModemAtOnce_data();
    void restartedDaemonAnnouncesItsModemAtOnce();
    void daemonGoneBeforeAnswering_data();
    void daemonGoneBeforeAnswering();

private:
    // Both fakes run, with modem 0 in ModemManager and, for NetworkManager, its device.
    void prepareModem(const QString& backend);
    LiveFrame startFrame(const QString& backend, const QString& script);
    qint64 daemonPid(const QString& backend) const;
    void freeze(qint64 pid);
    void thaw();

    FakeModemManager m_mm;
    FakeNetworkManager m_nm;
    QTemporaryDir m_dir;
    qint64 m_frozen = 0;
};

void TestDaemonStart::initTestCase()
{
    const QString missing = FakeModemManager::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_dir.isValid());
    QVERIFY(m_mm.startBus());
}

void TestDaemonStart::cleanupTestCase()
{
    thaw();
    m_nm.stop();
    m_mm.stop();
}

void TestDaemonStart::cleanup()
{
    thaw();
    if (m_nm.isRunning())
        m_nm.mock(QStringLiteral("RemoveAllDevices"));
    if (m_mm.isMockRunning())
        m_mm.mock(QStringLiteral("RemoveAllModems"));
}

void TestDaemonStart::freeze(qint64 pid)
{
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    m_frozen = pid;
}

void TestDaemonStart::thaw()
{
    if (m_frozen > 0)
        ::kill(pid_t(m_frozen), SIGCONT);
    m_frozen = 0;
}

qint64 TestDaemonStart::daemonPid(const QString& backend) const
{
    return backend == QLatin1String("networkmanager") ? m_nm.pid() : m_mm.mockPid();
}

void TestDaemonStart::prepareModem(const QString& backend)
{
    if (!m_mm.isMockRunning())
        QVERIFY(m_mm.startMock());
    if (!m_nm.isRunning())
        QVERIFY(m_nm.start(m_mm.address()));
    QVERIFY(m_mm.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    if (backend == QLatin1String("networkmanager")) {
        QVERIFY(!m_nm.addModemDevice(QStringLiteral("0"), kMmModem).isEmpty());
        QCOMPARE(m_nm.mock(QStringLiteral("SetConnectBehaviour"),
                         { QStringLiteral("succeed"), QVariantMap { { "delay", 50 } } })
                     .type(),
            QDBusMessage::ReplyMessage);
    }
}

LiveFrame TestDaemonStart::startFrame(const QString& backend, const QString& script)
{
    LiveFrame frame;
    const QString base = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + "-"
        + QString::fromLatin1(QTest::currentDataTag()));
    QFile file(base + ".script");
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return frame;
    file.close();
    frame.process = FrameRun::start(
        { QStringLiteral("--modem"), backend, QStringLiteral("--config-dir"), base + "/config",
            QStringLiteral("--data-dir"), base + "/data", QStringLiteral("--script"), file.fileName() },
        { { QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_mm.address() },
            { QStringLiteral("DIALUP_MODEM"), QString() } });
    return frame;
}

void TestDaemonStart::windowUpWhileTheDaemonIsFrozen_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("daemon"); // the backend whose daemon is frozen
    QTest::addColumn<int>("frozenMs"); // from before the frame starts
    QTest::addColumn<QString>("waiting"); // what the window says meanwhile

    for (const char* backend : { "networkmanager", "modemmanager" }) {
        const QString name = QString::fromLatin1(backend);
        for (int seconds : { 1, 6, 14, 40 })
            QTest::addRow("%s frozen %d s", backend, seconds)
                << name << name << seconds * 1000 << QStringLiteral("Waiting for %1").arg(daemonName(name));
    }
    // "auto" cannot tell whether a silent NetworkManager manages a modem: it waits for it.
    QTest::newRow("auto with NetworkManager frozen 6 s")
        << "auto"
        << "networkmanager" << 6000 << "Looking for the modem service";
}

void TestDaemonStart::windowUpWhileTheDaemonIsFrozen()
{
    QFETCH(QString, backend);
    QFETCH(QString, daemon);
    QFETCH(int, frozenMs);
    QFETCH(QString, waiting);

    prepareModem(daemon);
    QElapsedTimer frozenFor;
    freeze(daemonPid(daemon));
    frozenFor.start();
    // The first lines check the window while the daemon is still frozen: the test thaws it only
    // once the frame has reached the line after them.
    LiveFrame frame = startFrame(backend,
        QStringLiteral("expect-label Frame_labelSignal %1\n"
                       "expect-label Frame_labelNotice %1\n"
                       "wait-label Frame_labelSim 120000 ready\n"
                       // The line's state at start, told once the daemon answers.
                       "wait-state 0 10000\n"
                       "click connect\nwait-state 1 60000\nclick connect\nwait-state 0 30000\nquit\n")
            .arg(waiting));
    QVERIFY(frame.process);
    QTRY_VERIFY2_WITH_TIMEOUT(frame.sawLine(QStringLiteral("> wait-label")) || frame.sawLine("FAIL"),
        qPrintable(frame.lines.join('\n')), 60000);
    QVERIFY2(FrameRun::findLine(frame.lines, QStringLiteral("FAIL")) < 0, qPrintable(frame.lines.join('\n')));
    // The case's freeze length, counted from the freeze.
    const qint64 left = frozenMs - frozenFor.elapsed();
    if (left > 0)
        QTest::qWait(int(left));
    thaw();

    const Run run = frame.finish(150000);
    QVERIFY2(run.finished, qPrintable(tail(run)));
    QVERIFY2(run.exitCode == 0, qPrintable(QString("exit %1\n%2").arg(run.exitCode).arg(tail(run))));
    const QString missing = missingInOrder(run.lines,
        { "started", "> expect-label Frame_labelNotice", "> wait-label", "signal announced",
            "> click connect", "state 3", "state 1", "> click connect", "state 0", "exit 0" });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QCOMPARE(FrameRun::findLine(run.lines, QStringLiteral("FAIL")), -1);
    QCOMPARE(FrameRun::findLine(run.lines, QStringLiteral("error")), -1);
}

void TestDaemonStart::restartedDaemonAnnouncesItsModemAtOnce_data()
{
    QTest::addColumn<QString>("backend");

    QTest::newRow("networkmanager") << "networkmanager";
    QTest::newRow("modemmanager") << "modemmanager";
}

void TestDaemonStart::restartedDaemonAnnouncesItsModemAtOnce()
{
    QFETCH(QString, backend);

    prepareModem(backend);
    const QString gone = QStringLiteral("%1 is not running").arg(daemonName(backend));
    // The label may say ready a moment before the plug-ins hear of the device: the click waits
    // for the host's announcement after the restart, which the test passes on as a file.
    QTemporaryDir pace;
    QVERIFY(pace.isValid());
    const QString announced = pace.filePath("announced");
    LiveFrame frame = startFrame(backend,
        QStringLiteral("wait-label Frame_labelSim 20000 ready\n"
                       "wait-label Frame_labelSignal 30000 %1\n"
                       "wait-label Frame_labelSim 30000 ready\n"
                       "wait-file %2 30000\n"
                       "click connect\nwait-state 1 30000\nquit\n")
            .arg(gone, announced));
    QVERIFY(frame.process);
    QTRY_VERIFY2_WITH_TIMEOUT(frame.sawLine(QStringLiteral("> wait-label Frame_labelSignal")),
        qPrintable(frame.lines.join('\n')), 30000);
    const bool nm = backend == QLatin1String("networkmanager");
    if (nm)
        m_nm.stop();
    else
        m_mm.stopMock();
    QTRY_VERIFY2_WITH_TIMEOUT(frame.sawLine(QStringLiteral("> wait-label Frame_labelSim 30000")),
        qPrintable(frame.lines.join('\n')), 30000);
    // The modem is announced as soon as the daemon owns its name again.
    if (nm) {
        QVERIFY(m_nm.start(m_mm.address(), kMmModem));
    } else {
        QVERIFY(m_mm.startMock());
        QVERIFY(m_mm.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    }
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&frame]() {
            frame.read();
            const int at
                = FrameRun::findLine(frame.lines, QStringLiteral("> wait-label Frame_labelSim 30000"));
            return at >= 0 && FrameRun::findLine(frame.lines, QStringLiteral("signal announced"), at) >= 0;
        }(),
        qPrintable(frame.lines.join('\n')), 30000);
    QFile mark(announced);
    QVERIFY(mark.open(QIODevice::WriteOnly));
    mark.close();

    const Run run = frame.finish(60000);
    QVERIFY2(run.finished, qPrintable(tail(run)));
    QVERIFY2(run.exitCode == 0, qPrintable(QString("exit %1\n%2").arg(run.exitCode).arg(tail(run))));
    const QString missing = missingInOrder(run.lines,
        { "> wait-label Frame_labelSignal", "> wait-label Frame_labelSim 30000", "signal announced",
            "> click connect", "state 3", "state 1", "exit 0" });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QCOMPARE(FrameRun::findLine(run.lines, QStringLiteral("FAIL")), -1);
}

void TestDaemonStart::daemonGoneBeforeAnswering_data()
{
    restartedDaemonAnnouncesItsModemAtOnce_data();
}

// A daemon that ends while the backend still waits for its first answer: the window stops
// waiting and says it does not run.
void TestDaemonStart::daemonGoneBeforeAnswering()
{
    QFETCH(QString, backend);

    prepareModem(backend);
    freeze(daemonPid(backend));
    const QString name = daemonName(backend);
    LiveFrame frame = startFrame(backend,
        QStringLiteral("expect-label Frame_labelSignal Waiting for %1\n"
                       "wait-label Frame_labelSignal 30000 %1 is not running\nquit\n")
            .arg(name));
    QVERIFY(frame.process);
    QTRY_VERIFY2_WITH_TIMEOUT(frame.sawLine(QStringLiteral("> wait-label")) || frame.sawLine("FAIL"),
        qPrintable(frame.lines.join('\n')), 30000);
    // Killed while stopped: it never answers.
    if (backend == QLatin1String("networkmanager"))
        m_nm.stop();
    else
        m_mm.stopMock();
    m_frozen = 0;

    const Run run = frame.finish(60000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(tail(run)));
    QCOMPARE(FrameRun::findLine(run.lines, QStringLiteral("FAIL")), -1);
}

QTEST_GUILESS_MAIN(TestDaemonStart)
#include "tst_daemonstart.moc"
