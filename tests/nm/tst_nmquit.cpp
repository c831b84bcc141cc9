// Quit with a daemon that hangs: the frame dials through our fake NetworkManager or
// ModemManager, the fake is frozen (SIGSTOP) before the dial or while the line is up, and the frame must
// still end by itself. The limit (60 s; a quit takes well under 5 s) only catches a hang; the time taken is
// printed.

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

bool waitForLine(QProcess* frame, const QString& prefix, int limitMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QString out = QString::fromUtf8(frame->peek(1 << 22));
        if (out.startsWith(prefix) || out.contains('\n' + prefix))
            return true;
        if (frame->state() == QProcess::NotRunning || clock.elapsed() > limitMs)
            return false;
        frame->waitForReadyRead(100);
    }
}

} // namespace

class TestNmQuit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void quitWithTheDaemonFrozen_data();
    void quitWithTheDaemonFrozen();

private:
    FakeModemManager m_mm;
    FakeNetworkManager m_nm;
    QTemporaryDir m_dir;
    qint64 m_frozen = 0;
};

void TestNmQuit::initTestCase()
{
    const QString missing = FakeModemManager::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_dir.isValid());
    QVERIFY(m_mm.startBus());
}

void TestNmQuit::cleanupTestCase()
{
    m_nm.stop();
    m_mm.stop();
}

void TestNmQuit::cleanup()
{
    if (m_frozen > 0)
        ::kill(static_cast<pid_t>(m_frozen), SIGCONT);
    m_frozen = 0;
    // A fake that was frozen may hold calls of the ended frame: start afresh.
    m_nm.stop();
    m_mm.stopMock();
}

void TestNmQuit::quitWithTheDaemonFrozen_data()
{
    QTest::addColumn<QString>("modem");
    QTest::addColumn<bool>("freezeNm"); // else ModemManager is frozen
    QTest::addColumn<bool>("beforeDial"); // frozen before the click (its sound too), else while connected
    QTest::newRow("NetworkManager hung while connected") << "networkmanager" << true << false;
    QTest::newRow("NetworkManager hung before the dial") << "networkmanager" << true << true;
    QTest::newRow("ModemManager hung beside NetworkManager") << "networkmanager" << false << false;
    QTest::newRow("ModemManager hung while connected") << "modemmanager" << false << false;
    QTest::newRow("ModemManager hung before the dial") << "modemmanager" << false << true;
}

void TestNmQuit::quitWithTheDaemonFrozen()
{
    QFETCH(QString, modem);
    QFETCH(bool, freezeNm);
    QFETCH(bool, beforeDial);

    QVERIFY(m_mm.startMock());
    QVERIFY(m_mm.addModem(QStringLiteral("0"), QStringLiteral("IMEI-A")));
    QCOMPARE(
        m_mm.mock(QStringLiteral("SetConnectBehaviour"), { QStringLiteral("succeed"), QVariantMap() }).type(),
        QDBusMessage::ReplyMessage);
    if (modem == QLatin1String("networkmanager")) {
        QVERIFY(m_nm.start(m_mm.address()));
        QVERIFY(!m_nm.addModemDevice(QStringLiteral("0"), kMmModem).isEmpty());
        QCOMPARE(m_nm.mock(QStringLiteral("SetConnectBehaviour"),
                         { QStringLiteral("succeed"), QVariantMap { { "delay", 50 } } })
                     .type(),
            QDBusMessage::ReplyMessage);
    }

    const QString base = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    const QString go = base + ".go";
    QFile script(base + ".script");
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The click plays a sound, as a user's does.
    script.write((beforeDial
            ? QStringLiteral("setting REDIAL enable 0\nwait-file %1\nclick connect\nwait-state 3\nquit\n")
            : QStringLiteral("setting REDIAL enable 0\nclick connect\nwait-state 1\nwait-file %1\nquit\n"))
                     .arg(go)
                     .toUtf8());
    script.close();
    QProcess* frame = FrameRun::start({ "--modem", modem, "--config-dir", base + "/config", "--data-dir",
                                          base + "/data", "--script", script.fileName() },
        { { "DBUS_SYSTEM_BUS_ADDRESS", m_mm.address() }, { "DIALUP_MODEM", QString() } });
    // Before the dial: once the modem is known (the status bar announces it).
    QVERIFY2(waitForLine(frame, beforeDial ? "signal announced" : "state 1"),
        qPrintable(QString::fromUtf8(frame->peek(1 << 20))));

    m_frozen = freezeNm ? m_nm.pid() : m_mm.mockPid();
    QVERIFY(m_frozen > 0);
    QCOMPARE(::kill(static_cast<pid_t>(m_frozen), SIGSTOP), 0);
    QFile(go).open(QIODevice::WriteOnly);
    QElapsedTimer quitting;
    quitting.start();
    const FrameRun::Run run = FrameRun::finish(frame, 60000);
    qInfo("%s: quit took %lld ms", QTest::currentDataTag(), static_cast<long long>(quitting.elapsed()));
    QVERIFY2(run.finished, qPrintable(FrameRun::tail(run)));
    QVERIFY2(run.exitCode == 0, qPrintable(FrameRun::tail(run)));
    const QString missing
        = FrameRun::missingInOrder(run.lines, { beforeDial ? "state 3" : "state 1", "> quit", "exit 0" });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

QTEST_MAIN(TestNmQuit)
#include "tst_nmquit.moc"
