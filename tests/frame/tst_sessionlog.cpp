// The frame's session log: what a new session does to the log that is there (nothing is cut,
// a full log rotates, a binary one stays), reading it back from its end, and two writers.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "ConnectionHistory.h"
#include "SessionLog.h"
#include "TestFiles.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

class TestSessionLog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void historySessionLogKeepsTheNewest();
    void sessionLogKeepsWhatWasThere_data();
    void sessionLogKeepsWhatWasThere();
    void howASessionEnded_data();
    void howASessionEnded();
    void twoWritersLoseNoSession();
    void roamingMark_data();
    void roamingMark();
    void fullDiskKeepsTheLog();
    void cleanup();

private:
    QString m_strMount;
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh one for each case
};

void TestSessionLog::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestSessionLog::historySessionLogKeepsTheNewest()
{
    const QString path = m_dir->filePath("sessions.log");
    const QByteArray before("garbage line\n2026-01-01T00:00:00\t-5\t1\t1\n");
    QVERIFY(TestFiles::writeAll(path, before));
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0));
    const int appended = ConnectionHistory::kMaxSessions + 3;
    QString why;
    for (int i = 0; i < appended; ++i) {
        ConnectionHistory::Session session;
        session.start = start.addSecs(i * 60);
        session.seconds = i;
        session.bytesReceived = 1000u + static_cast<quint64>(i);
        session.bytesSent = 7;
        QVERIFY2(SessionLog::append(path, session, &why), qPrintable(why));
    }
    // Every line stays; the reader stops at the newest it wants, before the unreadable ones.
    const QByteArray text = TestFiles::readAll(path);
    QVERIFY(text.startsWith(before));
    QCOMPARE(text.count('\n'), 2 + appended);
    SessionLog::Newest newest = SessionLog::newest(path, ConnectionHistory::kMaxSessions);
    QCOMPARE(newest.sessions.size(), ConnectionHistory::kMaxSessions);
    QCOMPARE(newest.sessions.first().seconds, qint64(3));
    QCOMPARE(newest.sessions.last().bytesReceived, quint64(1000 + appended - 1));
    QCOMPARE(newest.sessions.last().start, start.addSecs((appended - 1) * 60));
    QCOMPARE(newest.skipped, 0);
    newest = SessionLog::newest(path, 1000);
    QCOMPARE(newest.sessions.size(), appended);
    QCOMPARE(newest.skipped, 2);
    QVERIFY(newest.problem.isEmpty());
    // A folder where the log must go is refused, not reported as written.
    QVERIFY(QDir().mkpath(m_dir->filePath("blocked.log")));
    QVERIFY(!SessionLog::append(m_dir->filePath("blocked.log"), ConnectionHistory::Session(), &why));
    QCOMPARE(why, QString("it is a directory"));
}

void TestSessionLog::sessionLogKeepsWhatWasThere_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("shown"); // sessions the history reads back
    QTest::addColumn<bool>("skips"); // lines that are not sessions are counted
    QByteArray sessions;
    while (sessions.size() < 950000)
        sessions += "2026-02-01T08:00:00\t60\t1000\t100\n";
    QByteArray binary(300 * 1024, '\0');
    QRandomGenerator rng(26);
    for (char& c : binary)
        c = char(rng.bounded(256));
    // clang-format off
    QTest::newRow("no log yet") << QByteArray() << 1 << false;
    QTest::newRow("950,000 bytes of sessions") << sessions << ConnectionHistory::kMaxSessions << false;
    QTest::newRow("300 KiB of binary") << binary << 1 << true;
    QTest::newRow("last line not ended") << QByteArray("2026-02-01T08:00:00\t60\t1000\t100") << 2 << false;
    // clang-format on
}

void TestSessionLog::sessionLogKeepsWhatWasThere()
{
    QFETCH(QByteArray, before);
    QFETCH(int, shown);
    QFETCH(bool, skips);
    const QString path = m_dir->filePath("sessions.log");
    if (!before.isEmpty())
        QVERIFY(TestFiles::writeAll(path, before));
    ConnectionHistory::Session session;
    session.start = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    session.seconds = 42;
    session.bytesReceived = 4242;
    QString why;
    QVERIFY2(SessionLog::append(path, session, &why), qPrintable(why));
    const QByteArray line = SessionLog::lineOf(session);

    // A full log moves whole to .1; a shorter one gets the line, on a line of its own.
    const bool rotated = before.size() >= SessionLog::kRotateBytes;
    QCOMPARE(QFile::exists(path + ".1"), rotated);
    if (rotated) {
        QCOMPARE(TestFiles::readAll(path + ".1"), before);
        QCOMPARE(TestFiles::readAll(path), line);
    } else {
        const bool ended = before.isEmpty() || before.endsWith('\n');
        QCOMPARE(TestFiles::readAll(path), before + (ended ? "" : "\n") + line);
    }
    SessionLog::Newest newest = SessionLog::newest(path, ConnectionHistory::kMaxSessions);
    QVERIFY(!newest.sessions.isEmpty());
    QCOMPARE(newest.sessions.last().bytesReceived, session.bytesReceived);
    QCOMPARE(newest.sessions.size(), shown);
    QCOMPARE(newest.skipped > 0, skips);

    // The next one is added to the same file, never written anew.
    auto inode = [&path]() {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t first = inode();
    QVERIFY2(SessionLog::append(path, session, &why), qPrintable(why));
    QCOMPARE(inode(), first);
    QVERIFY(TestFiles::readAll(path).endsWith(line + line));
}

void TestSessionLog::howASessionEnded_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<bool>("stalled");
    QTest::newRow("an older frame's line")
        << QByteArray("2026-02-01T08:00:00\t60\t1000\t100") << true << false;
    QTest::newRow("ended as dead") << QByteArray("2026-02-01T08:00:00\t60\t1000\t100\tstall") << true << true;
    // A newer frame may say more of a session; what this one knows of it still counts.
    QTest::newRow("words not known here")
        << QByteArray("2026-02-01T08:00:00\t60\t1000\t100\troaming,stall,later") << true << true;
    QTest::newRow("a word is not a count")
        << QByteArray("2026-02-01T08:00:00\t60\t1000\tstall") << false << false;
}

// Appended and read back: the end of a session travels with its counts.
void TestSessionLog::howASessionEnded()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, parsed);
    QFETCH(bool, stalled);
    ConnectionHistory::Session session;
    QCOMPARE(SessionLog::parseLine(line, &session), parsed);
    if (!parsed)
        return;
    QCOMPARE(session.stalled, stalled);
    const QString path = m_dir->filePath("sessions.log");
    QString why;
    QVERIFY2(SessionLog::append(path, session, &why), qPrintable(why));
    const SessionLog::Newest back = SessionLog::newest(path, 5);
    QCOMPARE(back.sessions.size(), 1);
    QCOMPARE(back.sessions.first().stalled, stalled);
    QCOMPARE(back.sessions.first().bytesSent, quint64(100));
}

void TestSessionLog::roamingMark_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<bool>("roaming");
    // clang-format off
    QTest::newRow("an older line") << QByteArray("2026-02-01T08:00:00\t60\t1000\t100\n") << true << false;
    QTest::newRow("roaming") << QByteArray("2026-02-01T08:00:00\t60\t1000\t100\troaming\n") << true << true;
    QTest::newRow("roaming among other marks") << QByteArray("2026-02-01T08:00:00\t60\t1000\t100\tstall,roaming\n") << true << true;
    QTest::newRow("a mark we do not know") << QByteArray("2026-02-01T08:00:00\t60\t1000\t100\tlater\n") << true << false;
    QTest::newRow("six fields") << QByteArray("2026-02-01T08:00:00\t60\t1000\t100\troaming\tx\n") << false << false;
    // clang-format on
}

// A session at home is written as it always was, so a reader that knows four fields reads it.
void TestSessionLog::roamingMark()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, parsed);
    QFETCH(bool, roaming);
    ConnectionHistory::Session session;
    QCOMPARE(SessionLog::parseLine(line, &session), parsed);
    if (!parsed)
        return;
    QCOMPARE(session.roaming, roaming);
    QCOMPARE(session.bytesReceived, quint64(1000));
    const QByteArray written = SessionLog::lineOf(session);
    QCOMPARE(written.count('\t'), roaming ? 4 : 3);
    ConnectionHistory::Session again;
    QVERIFY(SessionLog::parseLine(written, &again));
    QCOMPARE(again.roaming, roaming);
    QCOMPARE(again.start, session.start);
}

void TestSessionLog::twoWritersLoseNoSession()
{
    // Two frames on one data folder, each with its own writer: every session reaches the log.
    const QString path = m_dir->filePath("sessions.log");
    constexpr int kEach = 60;
    std::atomic<int> failed { 0 };
    auto writer = [&](int id) {
        for (int i = 0; i < kEach; ++i) {
            ConnectionHistory::Session session;
            session.start = QDateTime(QDate(2026, 3, 1), QTime(10, 0)).addSecs(i);
            session.seconds = id;
            QString why;
            if (!SessionLog::append(path, session, &why))
                ++failed;
        }
    };
    std::thread first(writer, 1);
    std::thread second(writer, 2);
    first.join();
    second.join();
    QCOMPARE(failed.load(), 0);
    const SessionLog::Newest newest = SessionLog::newest(path, 1000);
    QCOMPARE(newest.sessions.size(), 2 * kEach);
    QCOMPARE(newest.skipped, 0);
    QCOMPARE(TestFiles::readAll(path).count('\n'), 2 * kEach);
}

void TestSessionLog::fullDiskKeepsTheLog()
{
    if (::geteuid() != 0)
        QSKIP("needs root to mount a small disk");
    const QString disk = m_dir->filePath("disk");
    QVERIFY(QDir().mkpath(disk));
    if (QProcess::execute("mount", { "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk }) != 0)
        QSKIP("cannot mount a tmpfs here");
    m_strMount = disk;
    // Exactly one page of sessions, then the disk full but for one page: the lock file takes
    // it, and the line finds no room.
    const QString path = disk + "/sessions.log";
    const QByteArray before = QByteArray("2026-02-01T08:00:00\t60\t1000\t100\n").repeated(128);
    QCOMPARE(before.size(), 4096);
    QVERIFY(TestFiles::writeAll(path, before));
    int files = 0;
    while (files < 64
        && TestFiles::writeAll(QStringLiteral("%1/fill%2").arg(disk).arg(files), QByteArray(4096, 'f')))
        ++files;
    QVERIFY(files < 64);
    QVERIFY(QFile::remove(QStringLiteral("%1/fill0").arg(disk)));

    ConnectionHistory::Session session;
    session.start = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    QString why;
    QVERIFY(!SessionLog::append(path, session, &why));
    QCOMPARE(why, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(TestFiles::readAll(path), before);

    // With room again, the session goes on the next line.
    QVERIFY(QFile::remove(QStringLiteral("%1/fill1").arg(disk)));
    QVERIFY2(SessionLog::append(path, session, &why), qPrintable(why));
    QCOMPARE(TestFiles::readAll(path), before + SessionLog::lineOf(session));
}

void TestSessionLog::cleanup()
{
    if (!m_strMount.isEmpty())
        QProcess::execute("umount", { m_strMount });
    m_strMount.clear();
}

QTEST_GUILESS_MAIN(TestSessionLog)
#include "tst_sessionlog.moc"
