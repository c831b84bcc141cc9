// The host's settings store reads from memory while its file stays as it was, and follows every
// change of the file: ours, and one made from outside while the host runs.

#include <QFile>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

#include "CommonUtils.h"
#include "HostApi.h"
#include "HostFixture.h"
#include "TestFiles.h"

// Gives path a modification time other than before's, within the same millisecond.
static bool sameMillisecondAs(const struct stat& before, const QString& path)
{
    struct timespec times[2];
    times[0] = before.st_atim;
    times[1] = before.st_mtim;
    times[1].tv_nsec
        = (before.st_mtim.tv_nsec / 1000000) * 1000000 + (before.st_mtim.tv_nsec % 1000000 + 1) % 1000000;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

class TestSettingsCache : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void followsAnOutsideChange_data();
    void followsAnOutsideChange();
    void followsOurWriteAndAnotherFile();

private:
    std::unique_ptr<HostFixture> m_host;
};

void TestSettingsCache::init()
{
    m_host = std::make_unique<HostFixture>();
    QVERIFY(m_host->isValid());
}

void TestSettingsCache::cleanup()
{
    m_host.reset();
}

void TestSettingsCache::followsAnOutsideChange_data()
{
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("rewritten in place, longer") << "longer";
    // Same size, written at once: the file system's clock may not have moved.
    QTest::newRow("rewritten in place, same size") << "same";
    // A copy that keeps its time: the stamp goes back, not forward.
    QTest::newRow("same size, an older time") << "older";
    QTest::newRow("replaced by a rename") << "rename";
    // Same size and the same millisecond as the last read: what QSettings cannot tell apart.
    QTest::newRow("same size, same millisecond") << "same ms";
    QTest::newRow("renamed over, same millisecond") << "rename same ms";
    QTest::newRow("removed") << "removed";
    // clang-format on
}

void TestSettingsCache::followsAnOutsideChange()
{
    QFETCH(QString, how);
    const QString path = m_host->settingsPath();
    CommonUtils::SetSettings("REDIAL", "count", "1");
    QCOMPARE(CommonUtils::GetSettings("REDIAL", "count"), QString("1"));
    QCOMPARE(CommonUtils::GetSettings("REDIAL", "count"), QString("1"));

    const QByteArray next = how == "longer" ? "[REDIAL]\ncount=12345\n" : "[REDIAL]\ncount=2\n";
    QString expected = how == "longer" ? "12345" : "2";
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    if (how.startsWith("rename")) {
        const QString side = path + ".new";
        QVERIFY(TestFiles::writeAll(side, next));
        if (how.endsWith("same ms"))
            QVERIFY(sameMillisecondAs(before, side));
        QVERIFY(std::rename(QFile::encodeName(side).constData(), QFile::encodeName(path).constData()) == 0);
    } else if (how == "removed") {
        QVERIFY(QFile::remove(path));
        expected.clear();
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite)); // in place: same inode
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(next), qint64(next.size()));
        file.close();
        if (how == "same ms")
            QVERIFY(sameMillisecondAs(before, path));
        if (how == "older") {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(
                QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
            file.close();
        }
    }
    QCOMPARE(CommonUtils::GetSettings("REDIAL", "count"), expected);
}

void TestSettingsCache::followsOurWriteAndAnotherFile()
{
    CommonUtils::SetSettings("A", "b", "1");
    QCOMPARE(CommonUtils::GetSettings("A", "b"), QString("1"));
    CommonUtils::SetSettings("A", "b", "2");
    QCOMPARE(CommonUtils::GetSettings("A", "b"), QString("2"));
    // The host points the store at another file: its values, not the last file's.
    const QString other = m_host->tempPath() + "/other.ini";
    QVERIFY(TestFiles::writeAll(other, "[A]\nb=3\n"));
    HostApi::setSettingsFile(other);
    QCOMPARE(CommonUtils::GetSettings("A", "b"), QString("3"));
}

QTEST_MAIN(TestSettingsCache)
#include "tst_settingscache.moc"
