// The frame's parts under floods of events and with large stores: what stays on screen is the
// last state, and what is asked is answered from memory.

#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "ConnectionStatusPanel.h"
#include "ProfileStore.h"
#include "UtpsSdk.h"

#include <cstdio>

class TestFrameScale : public QObject {
    Q_OBJECT
private slots:
    void statusPanelShowsTheLastStateOfAStorm_data();
    void statusPanelShowsTheLastStateOfAStorm();
    void profileIndexFollowsAnOutsideEdit_data();
    void profileIndexFollowsAnOutsideEdit();
    void largeProfileFileIsReadOffTheGuiThread_data();
    void largeProfileFileIsReadOffTheGuiThread();
    void endedReadAnswersBeforeItsDelivery();
};

namespace {

// A profile file of n profiles, P7 the default; false when it could not be written.
bool writeProfiles(const QString& path, int n)
{
    QByteArray text = "[store]\ndefault=P7\n";
    for (int i = 0; i < n; ++i)
        text += "[profile_P" + QByteArray::number(i) + "]\nname=P" + QByteArray::number(i)
            + "\nnumber=*99#\napn=apn" + QByteArray::number(i) + "\n";
    QFile file(path);
    return text.size() > ProfileStore::kReadNowBytes && file.open(QIODevice::WriteOnly)
        && file.write(text) == text.size() && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

void TestFrameScale::statusPanelShowsTheLastStateOfAStorm_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("lineShown");
    QTest::addColumn<bool>("durationShown");
    // clang-format off
    QTest::newRow("ends up") << int(CONNECT_STATE_CONNECTED) << "IDS_FRAME_LINE_CONNECTED Last" << true;
    QTest::newRow("ends down") << int(CONNECT_STATE_DISCONNECTED) << "IDS_FRAME_LINE_DISCONNECTED" << false;
    QTest::newRow("ends hanging up") << int(CONNECT_STATE_DISCONNECTING) << "IDS_FRAME_LINE_DISCONNECTING" << false;
    // clang-format on
}

// Thousands of states in a row are drawn once, not each, and the last one stays.
void TestFrameScale::statusPanelShowsTheLastStateOfAStorm()
{
    QFETCH(int, last);
    QFETCH(QString, lineShown);
    QFETCH(bool, durationShown);

    ConnectionStatusPanel panel;
    panel.show();
    auto* line = panel.findChild<QLabel*>("Frame_labelLine");
    auto* duration = panel.findChild<QLabel*>("Frame_labelDuration");
    QVERIFY(line && duration);
    constexpr int kStates = 2000;
    int redrawn = 0;
    QString seen = line->text();
    for (int i = 0; i < kStates; ++i) {
        const bool up = i % 2 == 0;
        panel.setLineState(
            up ? CONNECT_STATE_CONNECTED : CONNECT_STATE_DISCONNECTED, QStringLiteral("P%1").arg(i));
        redrawn += line->text() != seen ? 1 : 0;
        seen = line->text();
    }
    panel.setLineState(last, QStringLiteral("Last"));
    redrawn += line->text() != seen ? 1 : 0;
    // The first change shows at once, and a second one if the first took a frame (a loaded
    // machine); the others wait for the frame to end.
    QVERIFY2(redrawn <= 2, qPrintable(QString::number(redrawn)));
    QTRY_COMPARE(line->text(), lineShown);
    QCOMPARE(duration->isVisible(), durationShown);
}

void TestFrameScale::profileIndexFollowsAnOutsideEdit_data()
{
    QTest::addColumn<bool>("inPlace");
    // clang-format off
    QTest::newRow("an editor writing in place") << true;
    QTest::newRow("another frame replacing the file") << false;
    // clang-format on
}

// The store answers from memory, and an edit of the file by someone else shows at the next call.
void TestFrameScale::profileIndexFollowsAnOutsideEdit()
{
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("profiles.ini");
    ProfileStore store(path);
    QVERIFY(store.ensureDefaultProfile());
    DialupProfile profile;
    QCOMPARE(store.GetProfile("Internet", &profile), 0);
    QCOMPARE(profile.strAPN, QString("internet"));
    QCOMPARE(store.profileNames(), QStringList { "Internet" });

    const QByteArray edited = "[store]\ndefault=Work\n[profile_Internet]\nname=Internet\napn=edited\n"
                              "[profile_Work]\nname=Work\napn=work.apn\nnumber=*99#\n";
    const QString written = inPlace ? path : dir.filePath("next.ini");
    {
        QFile file(written);
        QVERIFY(file.open(inPlace ? QIODevice::ReadWrite : QIODevice::WriteOnly));
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(edited), qint64(edited.size()));
    }
    if (!inPlace)
        QVERIFY(::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0);

    QCOMPARE(store.profileNames(), (QStringList { "Internet", "Work" }));
    QCOMPARE(store.GetProfile("Internet", &profile), 0);
    QCOMPARE(profile.strAPN, QString("edited"));
    QCOMPARE(store.GetProfile("Work", &profile), 0);
    QCOMPARE(profile.strAPN, QString("work.apn"));
    QString name;
    QCOMPARE(store.GetDefaultProfile(&name), 0);
    QCOMPARE(name, QString("Work"));
    // Our own write shows at once too.
    QVERIFY(store.removeProfile("Work"));
    QCOMPARE(store.profileNames(), QStringList { "Internet" });
    QCOMPARE(store.GetDefaultProfile(&name), 2);
}

void TestFrameScale::largeProfileFileIsReadOffTheGuiThread_data()
{
    QTest::addColumn<bool>("saveWhileReading");
    // clang-format off
    QTest::newRow("read comes in") << false;
    QTest::newRow("own save overtakes the read") << true;
    // clang-format on
}

// A file too large to read within a frame is read on a worker: the GUI thread answers at once
// with what it knows, a dial on another thread waits for the profile, and nothing is lost when
// our own write comes first.
void TestFrameScale::largeProfileFileIsReadOffTheGuiThread()
{
    QFETCH(bool, saveWhileReading);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("profiles.ini");
    constexpr int kProfiles = 3000;
    QVERIFY(writeProfiles(path, kProfiles));
    ProfileStore store(path);
    QSignalSpy loaded(&store, &ProfileStore::loaded);
    QSignalSpy started(&store, &ProfileStore::started);
    QVERIFY(store.startAfterPaint(false));
    store.windowPainted();
    // Nothing is said to be missing while the read runs: no default profile is made.
    QVERIFY(!store.ensureDefaultProfile());

    DialupProfile dialled;
    int dialResult = -1;
    QThread* dial = QThread::create([&]() { dialResult = store.GetProfile("P2999", &dialled); });
    dial->start();
    if (saveWhileReading) {
        DialupProfile added;
        added.strProfileName = QStringLiteral("Added");
        added.strAPN = QStringLiteral("added.apn");
        QCOMPARE(store.SaveProfile(added), 0);
        // Our write reads the file anew: every profile and the new one.
        QCOMPARE(store.profileNames().size(), kProfiles + 1);
    } else {
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(store.profileNames().size(), kProfiles);
    }
    QTRY_COMPARE(started.count(), 1);
    QVERIFY(!store.loading());
    QVERIFY(dial->wait(10000));
    delete dial;
    QCOMPARE(dialResult, 0);
    QCOMPARE(dialled.strAPN, QString("apn2999"));
    QString name;
    QCOMPARE(store.GetDefaultProfile(&name), 0);
    QCOMPARE(name, QString("P7"));
    // A read overtaken by our write is dropped, never installed over it.
    QTest::qWait(0);
    QCOMPARE(loaded.count(), saveWhileReading ? 0 : 1);
    QCOMPARE(store.profileNames().size(), kProfiles + (saveWhileReading ? 1 : 0));
}

// The plug-in fills its list at start, before the GUI thread has run an event: a read that has
// ended by then answers (the default is not said to be missing), and its delivery still tells.
void TestFrameScale::endedReadAnswersBeforeItsDelivery()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("profiles.ini");
    QVERIFY(writeProfiles(path, 3000));
    ProfileStore store(path);
    QSignalSpy loaded(&store, &ProfileStore::loaded);
    QVERIFY(store.startAfterPaint(false));
    store.windowPainted();
    // No event runs here, so the delivery cannot come.
    QDeadlineTimer deadline(10000);
    while (store.profileNames().isEmpty() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    QCOMPARE(store.profileNames().size(), 3000);
    QString name;
    QCOMPARE(store.GetDefaultProfile(&name), 0);
    QCOMPARE(name, QString("P7"));
    QCOMPARE(loaded.count(), 0);
    QVERIFY(store.loading());
    QVERIFY(!store.ensureDefaultProfile());
    QTRY_COMPARE(loaded.count(), 1);
    QVERIFY(!store.loading());
    QCOMPARE(store.profileNames().size(), 3000);
}

QTEST_MAIN(TestFrameScale)
#include "tst_framescale.moc"
