// The usage statistics file where its folder is shared: links, special files, hostile
// content, a full disk, a second host process and a folder the plug-in's user cannot write.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "DialupConfigParse.h"
#include "SdkSim.h"
#include "StatisticsFile.h"

namespace {

// The starting document for most tests, with the counter at 4, so one update by 1 must read 5.
// Tests edit copies of it by searching for "<DialCountS>4", "    </Item>" and "</Client>", so its
// indentation matters as much as its tags.
const QByteArray kStandard = "<?xml version=\"1.0\"?>\n<Client version=\"1.0\" entity=\"agent\">\n"
                             "    <Item itemname=\"DIALUP02\">\n        <ReportType>3</ReportType>\n"
                             "        <DialCountS>4</DialCountS>\n    </Item>\n</Client>\n";

// A file that cannot be opened gives a marker text, which sets it apart from an empty file when
// contents are compared.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Uses lstat, so a link reports its own mode and not its target's. The mask keeps the sticky,
// setuid and setgid bits along with the permissions; -1 means nothing is at the path.
int modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Kind, mode and content of everything below root, never opening what is not a regular file.
QStringList snapshot(const QString& root)
{
    QStringList out;
    // QDir::System is needed to list FIFOs, devices and dangling links. Links to folders are not
    // followed, so each entry is recorded once under its own path.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The mode is printed in octal, so a 0600 file appears as "600" and a changed mode shows
        // in the comparison.
        QString line = QDir(root).relativeFilePath(path) + QStringLiteral(" %1 ").arg(modeOf(path), 0, 8);
        // Links must be tested first, because isDir and isFile look at the target: a link to a
        // file would otherwise be read and recorded as a regular file.
        if (info.isSymLink()) {
            line += QStringLiteral("-> ") + info.symLinkTarget();
        } else if (info.isDir()) {
            line += QStringLiteral("dir");
        } else if (info.isFile()) {
            line += QString::fromLatin1(readAll(path).toHex());
        } else {
            // Opening a FIFO for reading would block until a writer came, so such entries are told
            // apart only by path, mode and this word.
            line += QStringLiteral("special");
        }
        out << line;
    }
    // Directory order is not fixed and can change when a file is replaced, so the lines are sorted
    // before two snapshots are compared.
    out.sort();
    return out;
}

QString dialCountS(const QByteArray& content)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<DialCountS>(-?\\d+)</DialCountS>"))
                                          .match(QString::fromUtf8(content));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

// Sends one update and then flushes, so that the callers can check the file as soon as this
// returns. DialCountS values are added to what the file holds: 4 with "1" becomes 5.
void save(const char* item, const char* tag, const char* value)
{
    QString i = QString::fromLatin1(item);
    QString t = QString::fromLatin1(tag);
    QString v = QString::fromLatin1(value);
    DialupConfigParse::GetInstance()->saveDialIsUsing(i, t, v);
    DialupConfigParse::flushStatistics();
}

bool runAsRoot()
{
    return ::geteuid() == 0;
}

// Only root can switch to another user, and setpriv does the switching; tests that need both skip
// themselves where this is false.
bool canRunAsNobody()
{
    return runAsRoot() && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// The writer process as nobody, one update of DIALUP02 DialCountS by 1; its standard error.
QString writeAsNobody(const QString& dataDir)
{
    QProcess writer;
    // Clearing the groups drops root's supplementary ones, which could otherwise still grant
    // access through group permissions. The arguments after the writer's path are the data folder,
    // the number of updates, the item, the tag and the value.
    writer.start(QStringLiteral("setpriv"),
        { "--reuid=nobody", "--regid=nogroup", "--clear-groups", QStringLiteral(STATS_WRITER), dataDir, "1",
            "DIALUP02", "DialCountS", "1" });
    // A refused update still ends with exit code 0 and shows only on standard error, so this
    // branch stands for a writer that did not start, hung or failed outright.
    if (!writer.waitForFinished(30000) || writer.exitCode() != 0) {
        return QStringLiteral("<the writer failed>");
    }
    return QString::fromLocal8Bit(writer.readAllStandardError());
}

// What was logged, from any thread.
QMutex g_mutex;
// Guarded by g_mutex, since keepMessage may append from a worker thread while the test thread
// searches or clears the list.
QStringList g_messages;
QtMessageHandler g_previous = nullptr;

// Stores the message, then passes it to the handler that was installed before, so the test log
// still receives it. The inner block releases the mutex first, so the other handler does not run
// with it held.
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&g_mutex);
        g_messages.append(message);
    }
    g_previous(type, context, message);
}

bool seen(const QString& text)
{
    QMutexLocker lock(&g_mutex);
    return !g_messages.filter(text).isEmpty();
}

} // namespace

// Each test works in a new temporary tree holding a data folder and a "private" folder beside it.
// Updates come either from the plug-in code in this process, through save, or from separate
// STATS_WRITER processes where a second process or another user is needed.
class TestStatsFile : public QObject {
    Q_OBJECT

private:
    // Owns the tree on disk: replacing or destroying it removes the folder. Anything mounted
    // inside must be unmounted before that, which cleanup does.
    QScopedPointer<QTemporaryDir> m_root;
    // Empty unless the small disk is mounted; fillDisk refuses to run without it and cleanup uses
    // it to decide whether to unmount.
    QString m_mount;

    QString dataDir() const { return m_root->path() + QStringLiteral("/data"); }
    QString folder() const { return dataDir() + QStringLiteral("/OnlineUpdate/UpdateInfo"); }
    QString statsPath() const { return folder() + QStringLiteral("/kpi-dialup.dat"); }
    // Lies beside the data folder but under m_root, so a snapshot of the root also shows changes
    // made through a link, and a hard link from here can reach the statistics file.
    QString outside() const { return m_root->path() + QStringLiteral("/private"); }

    // A small tmpfs at the data folder; false where none can be had.
    bool mountSmallDisk()
    {
        m_mount = dataDir();
        // The folders made by init would be hidden beneath the mount, so they are removed, and the
        // folder is created again on the new disk at the end.
        QDir(dataDir()).removeRecursively();
        if (!QDir().mkpath(dataDir()))
            return false;
        if (QProcess::execute(QStringLiteral("mount"), { "-t", "tmpfs", "-o", "size=64k", "tmpfs", m_mount })
            != 0) {
            // Clearing the path keeps cleanup from unmounting, and fillDisk from filling, a disk
            // that was not mounted.
            m_mount.clear();
            return false;
        }
        return QDir().mkpath(folder());
    }

    // Fills the small test disk; never more than 1 MiB, whatever the disk.
    void fillDisk()
    {
        // Without the mount the filler would land on the real disk that holds the temporary
        // folder.
        QVERIFY2(!m_mount.isEmpty(), "only the test's own disk is filled");
        const QByteArray filler(1024, 'f');
        QFile fill(dataDir() + QStringLiteral("/fill"));
        QVERIFY(fill.open(QIODevice::WriteOnly));
        // The flush in each round matters: QFile buffers writes, so a full disk may show only when
        // the buffer goes out. The 64 KiB disk stops the loop after at most 64 rounds; the bound
        // of 1024 rounds of 1 KiB gives the 1 MiB cap.
        for (int i = 0; i < 1024 && fill.write(filler) == filler.size() && fill.flush(); ++i) { }
    }

private slots:
    void init()
    {
        // Replacing the pointer also deletes the previous test's tree. The new root is accessible
        // to its owner only, so tests that run a writer as nobody must open it up.
        m_root.reset(new QTemporaryDir);
        QVERIFY(m_root->isValid());
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(QDir().mkpath(outside()));
        SdkSim::reset();
        SdkSim::setUserDataDirectory(dataDir());
    }

    // Runs after failed and skipped tests too, so a mount does not outlive its test and stand in
    // the way when the next init deletes the tree.
    void cleanup()
    {
        DialupConfigParse::setCommitFailureForTest(false);
        if (!m_mount.isEmpty()) {
            QProcess::execute(QStringLiteral("umount"), { m_mount });
            m_mount.clear();
        }
        SdkSim::reset();
    }

    // What sits at the path is left as it is, whatever it points to or holds.
    void pathLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("log");
        QTest::newRow("link to a private file elsewhere") << "link-out"
                                                          << "a link out of its folder";
        QTest::newRow("dangling link") << "dangling"
                                       << "a link to nothing";
        QTest::newRow("directory") << "dir"
                                   << "a directory";
        QTest::newRow("FIFO") << "fifo"
                              << "a FIFO";
        QTest::newRow("device") << "device"
                                << "a device";
        // The limit is spelled out in the expected text, so this row must follow if the logged
        // limit changes.
        QTest::newRow("over the size limit") << "oversized"
                                             << "more than the 4194304 allowed";
        QTest::newRow("100,000 levels") << "deep"
                                        << "nested deeper than the allowed levels";
        QTest::newRow("one level past the limit") << "limit-deep"
                                                  << "nested deeper than the allowed levels at line 1";
        QTest::newRow("entity bomb") << "bomb"
                                     << "a document type declaration";
    }

    // Places one kind of obstacle at the statistics path, tries a single update, and requires the
    // whole tree, private folder included, to be identical in kind, mode and content afterwards.
    void pathLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, log);
        const QString privateFile = outside() + QStringLiteral("/secret");
        QVERIFY(writeAll(privateFile, kStandard));
        // The private file starts as 0600, so sharing it by mistake through the link would appear
        // as a changed mode even if its content stayed the same.
        QVERIFY(QFile::setPermissions(privateFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QByteArray native = QFile::encodeName(statsPath());
        if (kind == QLatin1String("link-out")) {
            QVERIFY(QFile::link(privateFile, statsPath()));
        } else if (kind == QLatin1String("dangling")) {
            // The target does not exist; a write that followed the link would create it and add a
            // line to the snapshot.
            QVERIFY(QFile::link(outside() + QStringLiteral("/new"), statsPath()));
        } else if (kind == QLatin1String("dir")) {
            QVERIFY(QDir().mkdir(statsPath()));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            // The null device: reads end at once, so the old fault shows as a changed mode.
            if (::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                QSKIP("cannot make a device node here");
            }
        } else if (kind == QLatin1String("oversized")) {
            // The padding alone has kMaxBytes bytes, so the whole document is over the limit. It
            // sits inside Client and leaves the XML well formed, so size is the only ground for
            // refusal.
            QByteArray big = kStandard;
            big.insert(
                big.indexOf("</Client>"), "<Pad>" + QByteArray(StatisticsFile::kMaxBytes, 'x') + "</Pad>");
            QVERIFY(writeAll(statsPath(), big));
        } else if (kind == QLatin1String("deep")) {
            // All tags are balanced, so depth is the only thing wrong here. A reader that recursed
            // once per level could run out of stack on such a document.
            QVERIFY(writeAll(statsPath(),
                "<Client>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
                    + "</Client>"));
        } else if (kind == QLatin1String("limit-deep")) {
            // Client is level 1 and Item level 2, so the innermost element lies at kMaxDepth + 1.
            // With a limit of 10, for example, 9 elements below the first 2 make 11. A valid
            // counter comes before them, so a partly read document must not be saved either.
            const int levels = StatisticsFile::kMaxDepth - 1; // below Client > Item: one too many
            QVERIFY(writeAll(statsPath(),
                "<Client><Item itemname=\"DIALUP02\"><DialCountS>4</DialCountS>"
                    + QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels)
                    + "</Item></Client>"));
        } else {
            // Entity a is ten characters and each later one repeats its predecessor ten times: b
            // expands to 100 and j to 10,000,000,000 characters, from a file of well under a few
            // kilobytes. The expected refusal names the declaration itself, before any expansion
            // is needed.
            QByteArray lol = "<!DOCTYPE Client [<!ENTITY a \"aaaaaaaaaa\">";
            for (char c = 'b'; c <= 'j'; ++c) {
                lol += QByteArray("<!ENTITY ") + c + " \""
                    + QByteArray("&").append(char(c - 1)).append(';').repeated(10) + "\">";
            }
            QVERIFY(writeAll(statsPath(),
                lol + "]><Client><Item itemname=\"DIALUP02\"><DialCountS>&j;</DialCountS></Item></Client>"));
        }
        const QStringList before = snapshot(m_root->path());

        // This is also a check: QtTest fails the test if the announced warning does not arrive. It
        // must stand before the save, and the text is escaped because it is meant literally.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(log)));
        save("DIALUP02", "DialCountS", "1");
        QCOMPARE(snapshot(m_root->path()), before);
    }

    // Only a file the plug-in creates is shared with everyone; a user's read-only choice stays.
    void modes_data()
    {
        QTest::addColumn<int>("before"); // -1: no file yet
        QTest::addColumn<int>("after");
        QTest::newRow("created") << -1 << 0666;
        QTest::newRow("private file shared again") << 0600 << 0666;
        QTest::newRow("read-only file stays read-only") << 0444 << 0444;
    }

    // Covers both a missing file, where the count starts at 1, and an existing one, where it goes
    // from 4 to 5. The 0444 file is updated as well; only its mode has to stay.
    void modes()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        if (before >= 0) {
            QVERIFY(writeAll(statsPath(), kStandard));
            QCOMPARE(::chmod(QFile::encodeName(statsPath()).constData(), mode_t(before)), 0);
        }
        // With this mask a file simply created as 0666 would end up as 0644, so the expected 0666
        // shows that the result does not depend on the mask. The mask belongs to the whole process
        // and is restored right after the save.
        const mode_t mask = ::umask(022);
        save("DIALUP02", "DialCountS", "1");
        ::umask(mask);
        QCOMPARE(dialCountS(readAll(statsPath())), before >= 0 ? QStringLiteral("5") : QStringLiteral("1"));
        QCOMPARE(modeOf(statsPath()), after);
    }

    // A full disk refuses the update; the file keeps every byte and the failure is logged.
    void fullDisk()
    {
        if (!runAsRoot()) {
            QSKIP("mounting a small tmpfs needs root");
        }
        if (!mountSmallDisk()) {
            QSKIP("cannot mount a tmpfs here");
        }
        // The file fits, but a second copy of it does not.
        QByteArray content = kStandard;
        content.insert(
            content.indexOf("    </Item>"), "        <Note>" + QByteArray(6000, 'n') + "</Note>\n");
        QVERIFY(writeAll(statsPath(), content));
        // Filling comes after the statistics file is written, so that file has its space and only
        // what is left over is used up.
        fillDisk();

        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Error write file3: .*kept as it was")));
        save("DIALUP02", "DialCountS", "1");
        QCOMPARE(readAll(statsPath()), content);
        // Only the statistics file may remain: a temporary file from the refused attempt, or a
        // lock file, would show up in this list.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList { "kpi-dialup.dat" });

        // With room again the update goes through.
        QVERIFY(QFile::remove(dataDir() + QStringLiteral("/fill")));
        save("DIALUP02", "DialCountS", "1");
        // The refused update is dropped and not retried: 4 plus the second update gives 5, where a
        // kept first one would make it 6.
        QCOMPARE(dialCountS(readAll(statsPath())), QStringLiteral("5"));
    }

    // Two hosts on one data folder: every update counts once.
    void twoProcesses()
    {
        const int perProcess = 100;
        // Starting from 0 makes the final count equal to the number of updates that went in. The
        // replacement works on a copy, so kStandard stays unchanged.
        QVERIFY(writeAll(statsPath(), QByteArray(kStandard).replace("<DialCountS>4", "<DialCountS>0")));
        QList<QProcess*> writers;
        // Both processes are started before either is waited for, so that their updates can
        // overlap.
        for (int i = 0; i < 2; ++i) {
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QStringLiteral(STATS_WRITER),
                { dataDir(), QString::number(perProcess), "DIALUP02", "DialCountS", "1" });
            writers << p;
        }
        for (QProcess* p : writers) {
            QVERIFY(p->waitForFinished(100000));
            QCOMPARE(p->exitCode(), 0);
            delete p;
        }
        // Two writers with 100 updates each must give exactly 200; a read and write that
        // overlapped another writer's would lose some and end lower.
        QCOMPARE(dialCountS(readAll(statsPath())).toInt(), 2 * perProcess);
        QVERIFY(!QFile::exists(statsPath() + QStringLiteral(".lock")));
    }

    // The host's updater owns the folder and shares only the file, or the folder is a shared
    // sticky one and the file another user's: the rename over it is refused, so the plug-in's
    // user writes it in place, and a hard link sees the update.
    void folderNotWritable_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("log");
        QTest::newRow("shared file written in place") << 0755 << 0666 << "5"
                                                      << "";
        QTest::newRow("file not writable either") << 0755 << 0644 << "4"
                                                  << "file3: ";
        // In a 01777 folder anyone may create files, but only the owner of a file, of the folder,
        // or root may replace it. A temporary file can therefore be made here, and it must be gone
        // again after the rename is refused.
        QTest::newRow("sticky folder, shared file") << 01777 << 0666 << "5"
                                                    << "";
        QTest::newRow("sticky folder, file not shared") << 01777 << 0644 << "4"
                                                        << "file3: ";
    }

    // Runs one update as nobody on a file owned by root, then checks the count, mode, owner and
    // folder listing. A count of 4 means the update was refused, 5 that it went in.
    void folderNotWritable()
    {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(QString, count);
        QFETCH(QString, log);
        if (!canRunAsNobody()) {
            QSKIP("needs root and setpriv to run the writer as nobody");
        }
        // nobody must reach the folder and the writer.
        QVERIFY(QFile::setPermissions(m_root->path(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther));
        // Plain chmod is used because QFileDevice permissions have no flag for the sticky bit.
        QCOMPARE(::chmod(QFile::encodeName(folder()).constData(), mode_t(folderMode)), 0);
        QVERIFY(writeAll(statsPath(), kStandard));
        QCOMPARE(::chmod(QFile::encodeName(statsPath()).constData(), mode_t(fileMode)), 0);
        // The hard link shares the inode with the statistics file. Had the file been replaced by a
        // rename, the link would still read 4 while the path read 5; both reading 5 proves a write
        // in place.
        const QString link = outside() + QStringLiteral("/hardlink");
        QCOMPARE(::link(QFile::encodeName(statsPath()).constData(), QFile::encodeName(link).constData()), 0);

        const QString errors = writeAsNobody(dataDir());
        QCOMPARE(dialCountS(readAll(link)), count);
        QCOMPARE(dialCountS(readAll(statsPath())), count);
        QCOMPARE(modeOf(statsPath()), fileMode);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(statsPath()).constData(), &st), 0);
        // A file replaced by the writer would belong to nobody, so an owner of 0 shows that root's
        // file is still the one at the path.
        QCOMPARE(st.st_uid, uid_t(0));
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList { "kpi-dialup.dat" });
        if (!log.isEmpty()) {
            QVERIFY2(errors.contains(log), qPrintable(errors));
        } else {
            QVERIFY2(!errors.contains(QStringLiteral("Error")), qPrintable(errors));
        }
    }

    // Another writer holds the lock for longer than any update takes: the updates wait,
    // merged, and all of them go in once it is free. The holder is a QLockFile, as older
    // writers use.
    void busyLockKeepsUpdates()
    {
        QVERIFY(writeAll(statsPath(), kStandard));
        QLockFile holder(statsPath() + QStringLiteral(".lock"));
        QVERIFY(holder.tryLock(0));
        {
            // Cleared before the handler is installed, so that seen cannot find a message from an
            // earlier run.
            QMutexLocker lock(&g_mutex);
            g_messages.clear();
        }
        g_previous = qInstallMessageHandler(keepMessage);
        // Posts without the flush that save makes, because the updates have to stay pending while
        // the lock is held.
        const auto post = [](const char* tag, const char* value) {
            QString i = QStringLiteral("DIALUP02");
            QString t = QString::fromLatin1(tag);
            QString v = QString::fromLatin1(value);
            DialupConfigParse::GetInstance()->saveDialIsUsing(i, t, v);
        };
        post("DialCountS", "1");
        // Waiting for this message makes sure the first update has already met the busy lock
        // before the others are posted, so they join one that is waiting.
        QTRY_VERIFY_WITH_TIMEOUT(seen(QStringLiteral("Update waits, the file is busy")), 10000);
        for (int i = 0; i < 4; ++i)
            post("DialCountS", "1");
        // Unlike DialCountS, Duration is replaced and not added up: the later 2.50 must win, where
        // a sum would be 3.50.
        post("Duration", "1.00");
        post("Duration", "2.50");
        QCOMPARE(readAll(statsPath()), kStandard);
        // The lock has to be free before the flush, which is then expected to write everything
        // that was waiting.
        holder.unlock();
        DialupConfigParse::flushStatistics();
        qInstallMessageHandler(g_previous);
        const QByteArray after = readAll(statsPath());
        // 4 in the file, 1 from the first post and 4 from the loop make 9, so no update was lost
        // or counted twice while they were merged.
        QCOMPARE(dialCountS(after), QStringLiteral("9"));
        QVERIFY(after.contains("<Duration>2.50</Duration>"));
    }

    // One sync to the disk per update: the data's (the lock needs none).
    void oneSyncPerUpdate()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) {
            QSKIP("needs strace to count the syncs");
        }
        QVERIFY(writeAll(statsPath(), kStandard));
        const QString trace = m_root->path() + QStringLiteral("/trace");
        QProcess writer;
        // The leak checker cannot run under a tracer; the sanitizer build keeps the rest.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (env.contains(QStringLiteral("ASAN_OPTIONS"))) {
            // Appended to the existing value, so the other sanitizer options stay in force for the
            // writer.
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        }
        writer.setProcessEnvironment(env);
        // With -f the threads and children are traced too, so a sync made on a worker thread
        // counts. The trace goes to its own file, apart from the writer's output.
        writer.start(QStringLiteral("strace"),
            { "-f", "-qq", "-e", "trace=fsync,fdatasync,sync,syncfs,sync_file_range,msync", "-o", trace,
                QStringLiteral(STATS_WRITER), dataDir(), "5", "DIALUP02", "DialCountS", "1", "--each" });
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(dialCountS(readAll(statsPath())), QStringLiteral("9"));
        const QStringList calls
            = QString::fromLatin1(readAll(trace)).split(QLatin1Char('\n')).filter(QStringLiteral("sync"));
        // Five updates must give exactly five calls: fewer would mean merged or unsynced writes,
        // more would mean an extra sync for the lock or the folder. The count of 9 above confirms
        // that all five went in.
        QCOMPARE(calls.size(), 5);
    }

    // Temporary files of killed writers go at the next write; nothing else does.
    void leftoversRemoved()
    {
        QVERIFY(writeAll(statsPath(), kStandard));
        // Twice the age limit in the past, so the aged files are clearly beyond it however long
        // the test takes.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * StatisticsFile::kLeftoverSeconds);
        const QString base = statsPath() + QLatin1Char('.');
        const auto make = [&](const QString& suffix, bool aged) {
            QFile file(base + suffix);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<Client>partial");
            QVERIFY(file.flush());
            if (aged) {
                // Set after the flush, because writing the data later would move the modification
                // time back to now.
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
            }
        };
        make(QStringLiteral("a1b2c3"), true); // ours, left by a kill
        make(QStringLiteral("zz9"), true); // ours
        make(QStringLiteral("k2"), false); // ours, but maybe another writer's live one
        make(QStringLiteral("Abc1"), true); // not our pattern
        make(QStringLiteral("backup1"), true); // longer than our numbers
        // Old and named like a leftover, so only its owner, changed below, can be what keeps it.
        make(QStringLiteral("x7"), true);
        QCOMPARE(::chown(QFile::encodeName(base + "x7").constData(), 65534, 65534), 0); // another user's
        QVERIFY(QDir().mkdir(base + QStringLiteral("d1")));
        QVERIFY(QFile::link(outside(), base + QStringLiteral("s1")));
        QVERIFY(writeAll(outside() + QStringLiteral("/kpi-dialup.dat.q1"), "elsewhere"));

        save("DIALUP02", "DialCountS", "1");
        QCOMPARE(dialCountS(readAll(statsPath())), QStringLiteral("5"));
        QStringList left
            = QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        left.sort();
        // Of the files made above, only a1b2c3 and zz9 may be gone. The plain sort puts the
        // capital letter of Abc1 ahead of the lower-case names, as listed here.
        QCOMPARE(left,
            QStringList({ "kpi-dialup.dat", "kpi-dialup.dat.Abc1", "kpi-dialup.dat.backup1",
                "kpi-dialup.dat.d1", "kpi-dialup.dat.k2", "kpi-dialup.dat.s1", "kpi-dialup.dat.x7" }));
        QVERIFY(QFile::exists(outside() + QStringLiteral("/kpi-dialup.dat.q1")));
    }

    // In place on a full disk: a longer document does not fit, and the file keeps its bytes.
    void inPlaceOnFullDisk()
    {
        if (!canRunAsNobody()) {
            QSKIP("needs root and setpriv to run the writer as nobody");
        }
        if (!mountSmallDisk()) {
            QSKIP("cannot mount a tmpfs here");
        }
        QVERIFY(QFile::setPermissions(m_root->path(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther));
        // As the plug-in writes it, exactly one page long, so that one more digit needs a page.
        QByteArray content;
        // The note's length is found by trial. Each round saves an increment of 0, which rewrites
        // the document in the plug-in's own layout without changing the counter, then corrects the
        // padding by the difference: a result of 4020 bytes adds 76 for the next round.
        int pad = 3800;
        for (int round = 0; round < 3 && content.size() != 4096; ++round) {
            QByteArray seed = kStandard;
            // From 9 the next update gives 10, one digit more, so the document grows from 4096 to
            // 4097 bytes and needs a second page.
            seed.replace("<DialCountS>4", "<DialCountS>9");
            seed.insert(seed.indexOf("    </Item>"), "        <Note>" + QByteArray(pad, 'n') + "</Note>\n");
            QVERIFY(writeAll(statsPath(), seed));
            save("DIALUP02", "DialCountS", "0");
            content = readAll(statsPath());
            pad += 4096 - content.size();
        }
        QCOMPARE(content.size(), 4096);
        QCOMPARE(::chmod(QFile::encodeName(statsPath()).constData(), 0666), 0);
        // Filled only after the document has its final size, so no page is left for the extra
        // byte.
        fillDisk();

        QProcess writer;
        writer.start(QStringLiteral("setpriv"),
            { "--reuid=nobody", "--regid=nogroup", "--clear-groups", QStringLiteral(STATS_WRITER), dataDir(),
                "1", "DIALUP02", "DialCountS", "1" });
        QVERIFY(writer.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(writer.readAllStandardError());
        QCOMPARE(writer.exitCode(), 0);
        // All 4096 bytes must still be there; truncating the file before finding room for the new
        // text would have destroyed them.
        QCOMPARE(readAll(statsPath()), content);
        QVERIFY2(errors.contains(QStringLiteral("Error write file3: ")), qPrintable(errors));
    }
};

// Runs on a QCoreApplication, so no display is needed while events and timers still work.
QTEST_GUILESS_MAIN(TestStatsFile)
#include "tst_statsfile.moc"
