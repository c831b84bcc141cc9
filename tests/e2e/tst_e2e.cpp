// The frame as a user runs it, dialling through the real, unmodified ModemManager (and
// NetworkManager) with our fake modem behind them, in namespaces the test makes
// (RealDaemons, world.py). Built once per backend: DIALUP_E2E_BACKEND names it.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "DaemonSignals.h"
#include "FrameRun.h"
#include "FrameStderr.h"
#include "RealDaemons.h"

namespace {

const QString kBackend = QStringLiteral(DIALUP_E2E_BACKEND);
const bool kWithNm = kBackend == QLatin1String("networkmanager");
const QString kAddress = QStringLiteral("198.51.100.2/24");

// Words the window shows.
const QString kRefusedApn
    = QStringLiteral("The network refused the access point name (APN). Check the APN of the profile.");
const QString kStillFinishing
    = QStringLiteral("The modem is still finishing the last dial in the background.");
const QString kWaitingForDial = QStringLiteral("Waiting for the modem to finish the last dial…");
const QString kNothingConfigures = QStringLiteral(
    "Connected to the network, but nothing configures this computer's connection: use NetworkManager");
// Daemon English that must stay in the log.
const QStringList kRawDaemonText = { QStringLiteral("Requested service option not subscribed"),
    QStringLiteral("Unknown mobile equipment error"), QStringLiteral("port is connected"),
    QStringLiteral("org.freedesktop.") };

// One step of a session: when the frame has printed a line starting with `after`, `act` runs
// (it may steer the modem, ping, and create a file the script waits for).
struct Step {
    QString after;
    std::function<void()> act;
};

// Empty when lines hold the texts, each somewhere in a line, in this order; else what is missing.
QString missingTexts(const QStringList& lines, const QStringList& texts)
{
    int at = 0;
    for (const QString& text : texts) {
        while (at < lines.size() && !lines.at(at).contains(text))
            ++at;
        if (at == lines.size())
            return QStringLiteral("no \"%1\" in order in:\n%2").arg(text, lines.join('\n'));
        ++at;
    }
    return QString();
}

} // namespace

class TestE2e : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectPingAndDisconnect();
    void cancelWhileTheModemHoldsTheDial();
    void wrongApn();
    void pinLockedSim();
    void connectRightAfterThePin();
    void registrationDenied();
    void roaming();
    void contextDroppedByTheNetwork();
    void networkManagerRestartedWhileConnected();
    void connectRightAfterStart();
    void pppOnlyModem();
    // A line that passes no data (below).
    void deadLineIsRedialled();
    void connectivityLostEndsTheLine();

private:
    bool startDaemons(const RealDaemons::Options& options = {});
    // Runs the frame on script (lines); stops the test on a daemon or frame fault.
    QStringList session(const QStringList& script, const QVector<Step>& steps = {}, int limitMs = 240000);
    QString flag(const QString& name) const { return m_dir->filePath(name); }
    void touch(const QString& name);
    QString statistic(const QString& tag) const;

    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<RealDaemons> m_daemons;
    // What the daemons announced since they were ready.
    QScopedPointer<DaemonSignals> m_signals;
    QString m_netns; // the modem's network namespace, where the frame runs
    // The session's fault (one per session, reported as one failure), empty when it ran through.
    QString m_fault;
    QString m_statsFile;
    QStringList m_lines;
};

void TestE2e::initTestCase()
{
    const QString reason = RealDaemons::cannotRun();
    if (!reason.isEmpty())
        QSKIP(qPrintable(QStringLiteral("real daemons: ") + reason));
}

void TestE2e::init()
{
    m_dir.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/dialup-e2e-XXXXXX")));
    QVERIFY(m_dir->isValid());
    m_daemons.reset(new RealDaemons);
    m_lines.clear();
    m_statsFile.clear();
    m_fault.clear();
}

void TestE2e::cleanup()
{
    // DIALUP_E2E_SHOW: what the frame printed, also for a case that passed.
    if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("DIALUP_E2E_SHOW"))
        qWarning("frame output:\n%s", qPrintable(m_lines.join('\n')));
    if (QTest::currentTestFailed()) {
        if (m_daemons)
            qWarning("%s", qPrintable(m_daemons->logs()));
    }
    m_signals.reset();
    m_daemons.reset();
    if (QTest::currentTestFailed() && qEnvironmentVariableIsSet("DIALUP_E2E_KEEP"))
        m_dir->setAutoRemove(false);
    m_dir.reset();
}

bool TestE2e::startDaemons(const RealDaemons::Options& given)
{
    RealDaemons::Options options = given;
    options.networkManager = kWithNm;
    QString skip, error;
    if (m_daemons->start(m_dir->filePath(QStringLiteral("world")), options, &skip, &error)) {
        m_signals.reset(new DaemonSignals(m_daemons->busAddress()));
        const QString netns = m_daemons->command(QStringLiteral("netns"));
        if (!netns.startsWith(QLatin1String("ok "))) {
            QTest::qFail(qPrintable(netns), __FILE__, __LINE__);
            return false;
        }
        m_netns = netns.mid(3);
        return true;
    }
    if (!skip.isEmpty())
        QTest::qSkip(qPrintable(QStringLiteral("real daemons: ") + skip), __FILE__, __LINE__);
    else
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    return false;
}

void TestE2e::touch(const QString& name)
{
    // Not a check of its own (it would take an expected failure's place): a flag that cannot
    // be made leaves the script waiting, which fails the session.
    QFile file(flag(name));
    if (!file.open(QIODevice::WriteOnly))
        qWarning("cannot create %s", qPrintable(file.fileName()));
}

QString TestE2e::statistic(const QString& tag) const
{
    // The newest session's value of tag in the statistics file.
    QFile file(m_statsFile);
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return QString();
    const QDomNodeList values = doc.elementsByTagName(tag);
    return values.isEmpty() ? QString() : values.at(values.size() - 1).toElement().text();
}

QStringList TestE2e::session(const QStringList& script, const QVector<Step>& steps, int limitMs)
{
    QDir().mkpath(m_dir->filePath(QStringLiteral("world")));
    const QString path = m_dir->filePath(QStringLiteral("session.script"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.join('\n').toUtf8() + '\n') < 0)
        return {};
    file.close();
    QProcess* frame = FrameRun::startInNetworkNamespace(m_netns,
        { QStringLiteral("--script"), path, QStringLiteral("--modem"), kBackend,
            QStringLiteral("--config-dir"), m_dir->filePath(QStringLiteral("config")),
            QStringLiteral("--data-dir"), m_dir->filePath(QStringLiteral("data")) },
        { { QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_daemons->busAddress() },
            { QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString() },
            { QStringLiteral("XDG_RUNTIME_DIR"), m_dir->filePath(QStringLiteral("runtime")) } });
    QDeadlineTimer deadline(limitMs);
    int next = 0;
    QByteArray pending;
    auto readLines = [&]() {
        pending += frame->readAllStandardOutput();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            m_lines << line;
            if (line.startsWith(QLatin1String("statistics ")))
                m_statsFile = line.mid(11);
        }
    };
    frame->waitForStarted(10000);
    int scanned = 0;
    while (frame->state() == QProcess::Running && !deadline.hasExpired()) {
        frame->waitForReadyRead(200);
        readLines();
        for (; next < steps.size(); ++next) {
            const int found = FrameRun::findLine(m_lines, steps.at(next).after, scanned);
            if (found < 0)
                break;
            scanned = found + 1;
            steps.at(next).act();
        }
    }
    const bool finished = frame->state() == QProcess::NotRunning || frame->waitForFinished(1000);
    if (!finished) {
        frame->kill();
        frame->waitForFinished(5000);
    }
    readLines();
    const QString errors = QString::fromUtf8(frame->readAllStandardError());
    const int code = frame->exitStatus() == QProcess::NormalExit ? frame->exitCode() : -2;
    delete frame;
    FrameStderr::failOnFormatFaults(errors, __FILE__, __LINE__);
    if (!finished)
        m_fault = QStringLiteral("the frame did not end in time");
    else if (code != 0)
        m_fault = QStringLiteral("the frame ended with %1; stderr:\n%2").arg(code).arg(errors.right(3000));
    else if (next < steps.size())
        m_fault = QStringLiteral("the frame never printed \"%1\"").arg(steps.at(next).after);
    for (const QString& raw : kRawDaemonText) {
        if (m_fault.isEmpty() && m_lines.join('\n').contains(raw))
            m_fault = QStringLiteral("daemon text reached the window: ") + raw;
    }
    // A verification, not qFail: only that is covered by an expected failure.
    QTest::qVerify(m_fault.isEmpty(), "m_fault.isEmpty()", qPrintable(m_fault), __FILE__, __LINE__);
    return m_lines;
}

void TestE2e::connectPingAndDisconnect()
{
    if (!startDaemons())
        return;
    QString address;
    QString configured;
    bool pinged = false;
    QString blocked;
    // NetworkManager configures usb0; with ModemManager alone the user does, by hand. The far
    // end answers; the counters move past a megabyte.
    const QStringList script { QStringLiteral("setting REDIAL enable 0"), QStringLiteral("click connect"),
        QStringLiteral("wait-state 1 90000"),
        QStringLiteral("wait-file %1 90000").arg(flag(QStringLiteral("pinged"))),
        QStringLiteral("expect-label Frame_labelVolume MB"), QStringLiteral("click connect"),
        QStringLiteral("wait-state 0 60000"), QStringLiteral("quit") };
    const QStringList lines
        = session(script, { { QStringLiteral("state 1"), [&]() {
                                 address = m_daemons->command(QStringLiteral("addr"));
                                 if (!kWithNm)
                                     configured = m_daemons->command(QStringLiteral("configure"));
                                 pinged = m_daemons->ok(QStringLiteral("ping 40 30000"));
                                 // The ping is real: a far end that stops answering fails it.
                                 QVERIFY(m_daemons->ok(QStringLiteral("traffic off")));
                                 blocked = m_daemons->command(QStringLiteral("ping 1"));
                                 QVERIFY(m_daemons->ok(QStringLiteral("traffic on")));
                                 touch(QStringLiteral("pinged"));
                             } } });
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(FrameRun::missingInOrder(lines, { "state 3", "state 1", "state 4", "state 0" }).isEmpty(),
        qPrintable(lines.join('\n')));
    if (kWithNm) {
        QCOMPARE(address, QStringLiteral("ok ") + kAddress);
    } else {
        // ModemManager alone brings the bearer up and configures nothing, and says so.
        QCOMPARE(address, QStringLiteral("ok"));
        QCOMPARE(configured, QStringLiteral("ok"));
        const QString missing = missingTexts(lines, { "state 1", kNothingConfigures });
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }
    QVERIFY(pinged);
    QVERIFY2(blocked.startsWith(QLatin1String("error")), qPrintable(blocked));
    // The session's volume in the session log of the frame's data folder (the history window's),
    // printed once the line is written. ModemManager cannot read this modem's counters: the
    // bytes are the kernel's of the bearer's interface.
    const QRegularExpression recorded(QStringLiteral("^session recorded \\d+ s (\\d+) down (\\d+) up$"));
    QRegularExpressionMatch match;
    for (const QString& line : lines) {
        if (!match.hasMatch())
            match = recorded.match(line);
    }
    QVERIFY2(match.hasMatch(), qPrintable(lines.join('\n')));
    QVERIFY2(match.captured(1).toLongLong() >= 1000000, qPrintable(match.captured(0)));
    QVERIFY2(match.captured(2).toLongLong() >= 1000000, qPrintable(match.captured(0)));
    // The statistics file's volume (mebibytes), from the totals once the session has ended: at
    // the window's first showing the backend did not know the modem yet.
    QVERIFY2(statistic(QStringLiteral("DownVolume")).toDouble() >= 1.0, qPrintable(statistic("DownVolume")));
    QVERIFY2(statistic(QStringLiteral("UpVolume")).toDouble() >= 1.0, qPrintable(statistic("UpVolume")));
    QCOMPARE(statistic(QStringLiteral("DialCountS")), QStringLiteral("1"));
    // The states the daemons announced on the way, which the fakes say too.
    if (kWithNm)
        QTRY_COMPARE(m_signals->nm(), DaemonSignals::nmConnect() + DaemonSignals::nmDeactivate());
    QTRY_COMPARE(m_signals->mmFrom(QStringLiteral("modem 8 10"), 4),
        DaemonSignals::mmConnect() + DaemonSignals::mmDisconnect());
}

void TestE2e::cancelWhileTheModemHoldsTheDial()
{
    if (!startDaemons())
        return;
    QVERIFY(m_daemons->ok(QStringLiteral("modem hold 12000")));
    QStringList script { QStringLiteral("setting REDIAL enable 0"), QStringLiteral("click connect"),
        QStringLiteral("wait-state 3 60000"), QStringLiteral("expect-dialog shown"),
        // The modem has the activation by now: the daemon waits for its answer.
        QStringLiteral("wait-file %1 60000").arg(flag(QStringLiteral("held"))),
        QStringLiteral("click cancel"),
        // Idle at once, not when the modem answers.
        QStringLiteral("wait-state 0 8000") };
    if (!kWithNm) {
        // Where the user looks right after cancelling: the dialog has closed with state 0.
        script << QStringLiteral("expect-label Frame_labelNotice \"%1\"").arg(kStillFinishing);
    }
    script << QStringLiteral("click connect") << QStringLiteral("wait-state 1 90000")
           << QStringLiteral("click connect") << QStringLiteral("wait-state 0 60000")
           << QStringLiteral("quit");
    const QStringList lines = session(script,
        { { QStringLiteral("state 3"), [&]() {
               QTRY_VERIFY_WITH_TIMEOUT(m_daemons->command(QStringLiteral("modem count")) == "ok 1", 60000);
               // The next activation is answered at once.
               QVERIFY(m_daemons->ok(QStringLiteral("modem hold 0")));
               touch(QStringLiteral("held"));
           } } });
    if (!kWithNm) {
        // ModemManager cannot abort the modem's dial: the frame is idle, says the modem is still
        // at it, and the next Connect waits for it before dialling.
        // The words are in the frame's notice line at once, and the next attempt's dialog says
        // that it waits; the notice is printed only when it changes, so it need not come again.
        const QString missing = missingTexts(
            lines, { "> click cancel", "state 0", "> click connect", kWaitingForDial, "state 1" });
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        const QString told
            = missingTexts(lines, { "> click cancel", "notice " + kStillFinishing, "> click connect" });
        QVERIFY2(told.isEmpty(), qPrintable(told));
    }
}

void TestE2e::wrongApn()
{
    if (!startDaemons())
        return;
    QVERIFY(m_daemons->ok(QStringLiteral("modem refuse 133")));
    const QStringList lines
        = session({ QStringLiteral("setting REDIAL enable 0"), QStringLiteral("click connect"),
            QStringLiteral("wait-state 5 90000"), QStringLiteral("expect-dialog shown"),
            QStringLiteral("expect-text ") + kRefusedApn, QStringLiteral("quit") });
    QVERIFY(FrameRun::findLine(lines, QStringLiteral("state 1")) < 0);
    // NetworkManager asks once an IP family; ModemManager alone is asked once.
    const QStringList refused = DaemonSignals::mmRefused();
    if (kWithNm) {
        QTRY_COMPARE(m_signals->nm(), DaemonSignals::nmRefused());
        QTRY_COMPARE(m_signals->mmFrom(QStringLiteral("modem 8 10"), 6), refused + refused + refused);
    } else {
        QTRY_COMPARE(m_signals->mmFrom(QStringLiteral("modem 8 10"), 2), refused);
    }
}

void TestE2e::pinLockedSim()
{
    RealDaemons::Options options;
    options.pin = QStringLiteral("2468");
    if (!startDaemons(options))
        return;
    // The frame asks for the PIN as soon as the daemon says the SIM wants it; a wrong one costs
    // an attempt, which the dialog tells; the user connects once the window shows the unlocked
    // modem in service again.
    const QStringList lines = session({ QStringLiteral("setting REDIAL enable 0"), QStringLiteral("pin 1357"),
        QStringLiteral("wait-label Frame_labelPinStatus 60000 \"2 attempts left\""),
        QStringLiteral("pin 2468"), QStringLiteral("wait-label Frame_labelService 90000 in service"),
        QStringLiteral("click connect"), QStringLiteral("wait-state 1 90000"),
        QStringLiteral("click connect"), QStringLiteral("wait-state 0 60000"), QStringLiteral("quit") });
    if (!m_fault.isEmpty())
        return;
    QVERIFY2(
        FrameRun::missingInOrder(lines,
            { "pin dialog shown, 3 attempts left", "pin wrong, 2 attempts left", "pin accepted", "state 1" })
            .isEmpty(),
        qPrintable(lines.join('\n')));
    // Sent to the modem only: never printed.
    QVERIFY(!lines.join('\n').contains(QStringLiteral("2468")));
    QVERIFY(!lines.join('\n').contains(QStringLiteral("1357")));
}

// The user clicks Connect the moment the SIM has taken its PIN, while the daemon still brings
// the modem up: the Connect waits for it, as right after start.
void TestE2e::connectRightAfterThePin()
{
    RealDaemons::Options options;
    options.pin = QStringLiteral("2468");
    if (!startDaemons(options))
        return;
    const QStringList lines = session(
        { QStringLiteral("setting REDIAL enable 0"), QStringLiteral("pin 2468"),
            QStringLiteral("wait-file %1 60000").arg(flag(QStringLiteral("accepted"))),
            QStringLiteral("click connect"), QStringLiteral("wait-state 1 90000"), QStringLiteral("quit") },
        { { QStringLiteral("pin accepted"), [&]() { touch(QStringLiteral("accepted")); } } });
    if (!m_fault.isEmpty())
        return;
    QVERIFY2(FrameRun::missingInOrder(lines, { "pin accepted", "> click connect", "state 3", "state 1" })
                 .isEmpty(),
        qPrintable(lines.join('\n')));
    QVERIFY2(FrameRun::findLine(lines, QStringLiteral("state 5")) < 0, qPrintable(lines.join('\n')));
}

void TestE2e::registrationDenied()
{
    if (!startDaemons())
        return;
    QVERIFY(m_daemons->ok(QStringLiteral("modem register 3")));
    if (kWithNm)
        QTRY_COMPARE_WITH_TIMEOUT(
            m_daemons->command(QStringLiteral("registration")), QStringLiteral("ok denied"), 60000);
    // The Connect is taken and fails with the reason, not "not registered yet".
    const QStringList lines
        = session({ QStringLiteral("setting REDIAL enable 0"), QStringLiteral("click connect"),
            QStringLiteral("wait-state 5 60000"), QStringLiteral("expect-dialog shown"),
            QStringLiteral("expect-text The network denied the registration."), QStringLiteral("quit") });
    if (!m_fault.isEmpty())
        return;
    QVERIFY(FrameRun::findLine(lines, QStringLiteral("state 1")) < 0);
}

void TestE2e::roaming()
{
    if (!startDaemons())
        return;
    // The network moves the modem to roaming once the daemon has set the modem up: a change
    // between its first registration read and its asking for registration reports would never
    // reach it (a modem sends no report before it is asked to).
    if (kWithNm)
        QTRY_COMPARE_WITH_TIMEOUT(
            m_daemons->command(QStringLiteral("registration")), QStringLiteral("ok home"), 60000);
    QVERIFY(m_daemons->ok(QStringLiteral("modem register 5")));
    // NetworkManager has enabled the modem already: the frame starts once the daemon itself
    // tells it roams. ModemManager alone leaves it disabled until the frame enables it, and
    // reads the registration then.
    if (kWithNm)
        QTRY_COMPARE_WITH_TIMEOUT(
            m_daemons->command(QStringLiteral("registration")), QStringLiteral("ok roaming"), 60000);
    // The status bar asks before connecting while roaming (the frame's default): No keeps the
    // line down, Yes dials; a redial while roaming follows the policy ("roamenable" off).
    const QStringList lines = session(
        { QStringLiteral("setting REDIAL enable 0"),
            QStringLiteral("wait-file %1 60000").arg(flag(QStringLiteral("roaming"))),
            QStringLiteral("answer no"), QStringLiteral("click connect"), QStringLiteral("expect-state 0"),
            QStringLiteral("answer yes"), QStringLiteral("click connect"),
            QStringLiteral("wait-state 1 90000"), QStringLiteral("quit") },
        { { QStringLiteral("modem roaming on"), [&]() { touch(QStringLiteral("roaming")); } } });
    QVERIFY2(FrameRun::missingInOrder(lines,
                 { "modem roaming on", "> answer no", "message-box", "> answer yes", "message-box", "state 3",
                     "state 1" })
                 .isEmpty(),
        qPrintable(lines.join('\n')));
    const int yes = FrameRun::findLine(lines, QStringLiteral("> answer yes"));
    QCOMPARE(FrameRun::findLine(lines.mid(0, yes), QStringLiteral("state 3")), -1);
}

void TestE2e::contextDroppedByTheNetwork()
{
    if (!startDaemons())
        return;
    QString downed;
    QStringList script { QStringLiteral("setting REDIAL enable 1"), QStringLiteral("setting REDIAL time 1"),
        // The line is dropped the moment it is up: the script waits for the state to have come,
        // not to hold.
        QStringLiteral("click connect"), QStringLiteral("wait-next-state 1 90000"),
        // The lost line is redialled by the user's policy; that may be over before the script
        // reads its next line, so the test watches for it.
        QStringLiteral("wait-file %1 180000").arg(flag(QStringLiteral("redialled"))) };
    // Then another client of NetworkManager takes the line down: a disconnect someone asked
    // for, not a lost line to redial.
    if (kWithNm)
        script << QStringLiteral("wait-state 0 60000");
    script << QStringLiteral("quit");
    const QStringList lines = session(script,
        { { QStringLiteral("state 1"), [&]() { QVERIFY(m_daemons->ok(QStringLiteral("modem drop"))); } },
            { QStringLiteral("state 3"), [&]() {} }, { QStringLiteral("state 1"), [&]() {
                                                          if (kWithNm)
                                                              downed = m_daemons->command(
                                                                  QStringLiteral("nm down"));
                                                          touch(QStringLiteral("redialled"));
                                                      } } });
    QVERIFY2(FrameRun::missingInOrder(lines, { "state 1", "state 3", "state 1" }).isEmpty(),
        qPrintable(lines.join('\n')));
    QCOMPARE(m_daemons->command(QStringLiteral("modem count")), QStringLiteral("ok 2"));
    if (kWithNm) {
        QCOMPARE(downed, QStringLiteral("ok"));
        const int redialled = FrameRun::findLine(
            lines, QStringLiteral("state 1"), FrameRun::findLine(lines, QStringLiteral("state 3")));
        QVERIFY2(FrameRun::missingInOrder(lines.mid(redialled), { "state 4", "state 0" }).isEmpty(),
            qPrintable(lines.join('\n')));
    }
}

void TestE2e::networkManagerRestartedWhileConnected()
{
    if (!kWithNm)
        QSKIP("NetworkManager runs only with the networkmanager backend");
    if (!startDaemons())
        return;
    QString restarted;
    // The daemon takes the line down as it quits: a lost line, redialled by the user's policy
    // once the daemon is back and has the modem again.
    const QStringList lines
        = session({ QStringLiteral("setting REDIAL enable 1"), QStringLiteral("setting REDIAL time 1"),
                      QStringLiteral("click connect"), QStringLiteral("wait-next-state 1 90000"),
                      QStringLiteral("wait-file %1 90000").arg(flag(QStringLiteral("restarted"))),
                      QStringLiteral("wait-state 1 90000"),
                      QStringLiteral("wait-file %1 90000").arg(flag(QStringLiteral("pinged"))),
                      QStringLiteral("quit") },
            { { QStringLiteral("state 1"),
                  [&]() {
                      restarted = m_daemons->command(QStringLiteral("nm restart"), 90000);
                      touch(QStringLiteral("restarted"));
                  } },
                { QStringLiteral("> wait-file"), [&]() {} },
                { QStringLiteral("> wait-file"), [&]() {
                     QTRY_VERIFY_WITH_TIMEOUT(m_daemons->ok(QStringLiteral("ping 1")), 60000);
                     touch(QStringLiteral("pinged"));
                 } } });
    if (!m_fault.isEmpty())
        return;
    QCOMPARE(restarted, QStringLiteral("ok"));
    const QString missing = missingTexts(
        lines, { "state 1", "state 0", "The connection was lost. Reconnecting (1 of", "state 1" });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // Nobody asked to disconnect: no "Disconnecting" between the line and its redial.
    const int up = FrameRun::findLine(lines, QStringLiteral("state 1"));
    const int again = FrameRun::findLine(lines, QStringLiteral("state 1"), up + 1);
    QVERIFY2(FrameRun::findLine(lines.mid(0, again), QStringLiteral("state 4"), up) < 0,
        qPrintable(lines.join('\n')));
}

void TestE2e::connectRightAfterStart()
{
    if (!startDaemons())
        return;
    // The first line: the backend has only just found the modem, which is still being enabled.
    const QStringList lines = session({ QStringLiteral("click connect"), QStringLiteral("wait-state 1 90000"),
        QStringLiteral("click connect"), QStringLiteral("wait-state 0 60000"), QStringLiteral("quit") });
    // Early, not refused: no failure, no "switched off".
    QVERIFY2(FrameRun::findLine(lines, QStringLiteral("state 5")) < 0, qPrintable(lines.join('\n')));
    QVERIFY2(!lines.join('\n').contains(QStringLiteral("switched off")), qPrintable(lines.join('\n')));
}

void TestE2e::pppOnlyModem()
{
    if (!kWithNm)
        QSKIP("ModemManager alone does not run PPP");
    RealDaemons::Options options;
    options.pppOnly = true;
    if (!startDaemons(options))
        return;
    // NetworkManager's pppd cannot open /dev/ppp here: the failure names the link, in words.
    const QStringList lines
        = session({ QStringLiteral("setting REDIAL enable 0"), QStringLiteral("click connect"),
            QStringLiteral("wait-state 5 90000"), QStringLiteral("expect-dialog shown"),
            QStringLiteral("expect-text The link to the modem could not be set up (PPP failed)."),
            QStringLiteral("quit") });
    QVERIFY(FrameRun::findLine(lines, QStringLiteral("state 1")) < 0);
}

// ---- a line that passes no data, and the metered flag, through the real daemons

namespace {

const QString kStallWords = QStringLiteral("No data came through the connection any more, so it was ended.");

// A property of NetworkManager's modem device, asked on the daemons' bus; invalid when none.
QVariant nmModemProperty(const QString& busAddress, const QString& name)
{
    // Named after the bus: a connection of the same name is reused, and each case has a bus of its own.
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("e2e-nm ") + busAddress);
    const QString nm = QStringLiteral("org.freedesktop.NetworkManager");
    const QString props = QStringLiteral("org.freedesktop.DBus.Properties");
    QDBusMessage call = QDBusMessage::createMethodCall(
        nm, QStringLiteral("/org/freedesktop/NetworkManager"), nm, QStringLiteral("GetDevices"));
    const QDBusMessage devices = bus.call(call, QDBus::Block, 10000);
    if (devices.type() != QDBusMessage::ReplyMessage || devices.signature() != QLatin1String("ao"))
        return QVariant();
    for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(devices.arguments().at(0))) {
        auto get = [&](const QString& what) {
            QDBusMessage m = QDBusMessage::createMethodCall(nm, path.path(), props, QStringLiteral("Get"));
            m << QStringLiteral("org.freedesktop.NetworkManager.Device") << what;
            const QDBusMessage reply = bus.call(m, QDBus::Block, 10000);
            return reply.type() == QDBusMessage::ReplyMessage
                ? qdbus_cast<QDBusVariant>(reply.arguments().at(0)).variant()
                : QVariant();
        };
        if (get(QStringLiteral("DeviceType")).toUInt() == 8)
            return get(name);
    }
    return QVariant();
}

} // namespace

// The far end stops answering while this side keeps sending: the line is judged dead, taken
// down through NetworkManager and redialled by the user's policy; the session is recorded as
// such. While it is up the device says it is metered, as the profile asks by default.
void TestE2e::deadLineIsRedialled()
{
    if (!kWithNm)
        QSKIP("the ModemManager backend does not watch the line's counters");
    if (!startDaemons())
        return;
    QVariant metered;
    QString sent;
    const QStringList lines = session(
        { QStringLiteral("setting REDIAL enable 1"), QStringLiteral("setting REDIAL time 2"),
            QStringLiteral("setting Modem stallTimeout 4"), QStringLiteral("click connect"),
            QStringLiteral("wait-next-state 1 90000"),
            QStringLiteral("wait-file %1 180000").arg(flag(QStringLiteral("redialled"))),
            QStringLiteral("click connect"), QStringLiteral("wait-state 0 60000"), QStringLiteral("quit") },
        { { QStringLiteral("state 1"),
              [&]() {
                  metered = nmModemProperty(m_daemons->busAddress(), QStringLiteral("Metered"));
                  QVERIFY(m_daemons->ok(QStringLiteral("traffic silent")));
                  // Echoes that get no answer (the far end has no address) for three windows.
                  sent = m_daemons->command(QStringLiteral("send 12"), 30000);
              } },
            { QStringLiteral("state 0"),
                [&]() {
                    const QString on = m_daemons->command(QStringLiteral("traffic on"));
                    QVERIFY2(on.startsWith(QLatin1String("ok")), qPrintable(on));
                } },
            { QStringLiteral("state 1"), [&]() { touch(QStringLiteral("redialled")); } } });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(sent, QStringLiteral("ok"));
    QVERIFY2(
        missingTexts(lines, { "state 1", "stall noticed since", "state 0", "state 3", "state 1" }).isEmpty(),
        qPrintable(lines.join('\n')));
    // Told while the redial begins: before or after its first state.
    QVERIFY2(
        missingTexts(lines, { "stall noticed since", kStallWords }).isEmpty(), qPrintable(lines.join('\n')));
    QVERIFY2(
        FrameRun::findLine(lines, QStringLiteral("session recorded")) >= 0, qPrintable(lines.join('\n')));
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^session recorded .* stall$"))).size() == 1,
        qPrintable(lines.join('\n')));
    // NMMetered: yes (1).
    QCOMPARE(metered.userType(), int(QMetaType::UInt));
    QCOMPARE(metered.toUInt(), 1u);
}

// NetworkManager's own connectivity check, pointed at a responder at the far end: full while
// it answers, limited once it stops; the line is then ended, and with redial off the user is
// offered to dial again.
void TestE2e::connectivityLostEndsTheLine()
{
    if (!kWithNm)
        QSKIP("NetworkManager runs only with the networkmanager backend");
    RealDaemons::Options options;
    options.connectivityCheck = true;
    if (!startDaemons(options))
        return;
    QVariant full, after;
    const QStringList lines = session(
        { QStringLiteral("setting REDIAL enable 0"), QStringLiteral("setting Modem stallTimeout 0"),
            QStringLiteral("click connect"), QStringLiteral("wait-next-state 1 90000"),
            QStringLiteral("wait-next-state 0 90000"), QStringLiteral("expect-dialog shown"),
            QStringLiteral("expect-text \"%1\"").arg(kStallWords),
            QStringLiteral("expect-button redial visible"), QStringLiteral("quit") },
        { { QStringLiteral("state 1"), [&]() {
               const QString bus = m_daemons->busAddress();
               QTRY_VERIFY_WITH_TIMEOUT(
                   (full = nmModemProperty(bus, QStringLiteral("Ip4Connectivity"))).toUInt() == 4, 90000);
               QVERIFY(m_daemons->ok(QStringLiteral("check off")));
               QTRY_VERIFY_WITH_TIMEOUT(
                   (after = nmModemProperty(bus, QStringLiteral("Ip4Connectivity"))).toUInt() != 4, 30000);
           } } });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(full.toUInt(), 4u);
    // NetworkManager 1.42 says limited (3) when its check gets no page, and none (1) once the
    // line it checked is down; the backend ends the line at the first, so either may be read.
    QVERIFY2(after.toUInt() == 3u || after.toUInt() == 1u, qPrintable(after.toString()));
    QVERIFY2(
        missingTexts(lines, { "state 1", "state 0", kStallWords }).isEmpty(), qPrintable(lines.join('\n')));
}

QTEST_GUILESS_MAIN(TestE2e)
#include "tst_e2e.moc"
