/*
 * Checks the host-side services that a plug-in calls: the settings store, message boxes, the
 * plug-in container and its notification service, thread counters, the dialog and elision helpers,
 * and finally the test fixture itself. A new HostFixture is built before every test function and
 * every data row, and destroyed after it, so nothing a test registers, records or writes is
 * carried into the next one. Functions ending in _data supply the rows that the function of the
 * same name fetches. Notifications are delivered through the event loop, so tests that send them
 * have to spin it before looking at the receiver. The translator is installed once and stays for
 * the whole run.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "Change.h"
#include "CommonUtils.h"
#include "ExtendDialog.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "KeyTranslator.h"
#include "PluginInterfaces.h"
#include "Startup.h"
#include "TestFiles.h"

// fixtureCapturesLogsAndLostWork() writes to this category to prove that the fixture captures
// categorised debug output.
Q_LOGGING_CATEGORY(lcCoreTest, "dialup.coretest")

namespace {

// Finds an open box by scanning the top-level widgets, because ShowMessage() blocks its caller and
// the tests have to answer the box from a timer. Boxes that exist but are hidden are passed over;
// null means none is open yet or any more.
QMessageBox* visibleMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (nullptr != box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

class TestCore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void settingsWithoutFile();
    void settingsHandEditedList();
    void settingsFileReplacedUnderUs_data();
    void settingsFileReplacedUnderUs();

    void showMessageResponder_data();
    void showMessageResponder();
    void showMessageRealBox_data();
    void showMessageRealBox();

    void containerLookup();
    void containerDisabled();
    void containerForgetsDeletedPlugin();
    void concurrentNotifications();
    void broadcastReachesEveryNotifyPlugin();
    void notifyIsAlwaysQueued();
    void deliveryDisabledOnlyRecords();
    void recordsKeepTheNewest_data();
    void recordsKeepTheNewest();

    void waitForThreadToStop();
    void threadCounters();

    void extendDialogCloseButton_data();
    void extendDialogCloseButton();
    void extendDialogMainWidget();

    void elidedText_data();
    void elidedText();
    void elidedTextWithoutLayout();
    void elidedTemplate_data();
    void elidedTemplate();

    void translation();
    void launchBrowser();
    void hostFlagsAndReset();

    void fixturePluginsAndStage();
    void fixtureCapturesLogsAndLostWork();

private:
    // Owned here but replaced around each test by init() and cleanup(). A pointer obtained from it
    // must not be kept beyond the test.
    std::unique_ptr<HostFixture> m_host;
    // Installed in initTestCase() and not removed by hand: the QTranslator destructor takes it out
    // of the application.
    KeyTranslator m_translator;
};

void TestCore::initTestCase()
{
    // Host button keys translated in the "Host" context, as the host's .qm files would.
    m_translator.set("IDS_YES", "Yes", "Host");
    // Only the three keys set here get a text. Any other key comes back as it is, which
    // translation() and the "untranslated key" row of showMessageRealBox() rely on.
    m_translator.set("IDS_NO", "No", "Host");
    m_translator.set("IDS_CANCEL", "Cancel", "Host");
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

void TestCore::init()
{
    // cleanup() has already emptied the pointer. reset(new ...) constructs the new object before
    // it deletes an old one, so otherwise two fixtures would exist at once.
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
}

void TestCore::cleanup()
{
    // The report must be read while the fixture exists, and the fixture released before the check:
    // a failing QVERIFY2 returns from the function at once and would leave it alive for the next
    // init().
    const QString lost = m_host->lostWorkReport();
    m_host.reset();
    QVERIFY2(lost.isEmpty(), qPrintable(lost));
}

void TestCore::settingsRoundTrip_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // clang-format off
    QTest::newRow("flag") << "REDIAL" << "enable" << "1";
    QTest::newRow("word true") << "WiFiMode" << "Automatic" << "true";
    // Must come back as "007"; a store that turned the text into a number would return "7".
    QTest::newRow("number text") << "REDIAL" << "count" << "007";
    // A comma separates list items in an INI value, so it has to be escaped or quoted on writing
    // to come back as one string.
    QTest::newRow("comma") << "MMSSETTING" << "PROFILE" << "a,b";
    // Characters with a meaning in INI files: a separator, a comment sign and section brackets,
    // all of which must survive as plain text.
    QTest::newRow("ini syntax") << "G" << "k" << "x=y; #z [w]";
    // Leading and trailing blanks are part of the value and must not be trimmed.
    QTest::newRow("spaces and unicode") << "Connect" << "type" << "  NDIS \u00e9\u4e2d  ";
    QTest::newRow("empty value") << "ShowHomePage" << "enable" << "";
    // clang-format on
}

void TestCore::settingsRoundTrip()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, value);

    // First the round trip through the live store, then the same value read again from a copied
    // file.
    CommonUtils::SetSettings(group, key, value);
    QCOMPARE(CommonUtils::GetSettings(group, key), value);

    // A copy under another name has no in-process cache: it proves the value is on disk.
    const QString copy = m_host->tempPath() + "/copy.ini";
    QVERIFY(QFile::copy(m_host->settingsPath(), copy));
    HostApi::setSettingsFile(copy);
    QCOMPARE(CommonUtils::GetSettings(group, key), value);
    // Near misses: a key or a group one letter longer than the stored one finds nothing, and the
    // answer is an empty string.
    QCOMPARE(CommonUtils::GetSettings(group, key + "x"), QString());
    QCOMPARE(CommonUtils::GetSettings(group + "x", key), QString());
}

void TestCore::settingsWithoutFile()
{
    // With an empty path there is no store. The write is dropped without an error, the read gives
    // an empty string, and no file appears at the path the fixture had set up.
    HostApi::setSettingsFile(QString());
    CommonUtils::SetSettings("REDIAL", "enable", "1");
    QCOMPARE(CommonUtils::GetSettings("REDIAL", "enable"), QString());
    QVERIFY(!QFile::exists(m_host->settingsPath()));
}

void TestCore::settingsHandEditedList()
{
    // Written directly, not through SetSettings(), so the comma stays unquoted as a user would
    // type it. QSettings reads such a value as a list of two items; GetSettings() must still
    // return the single text "one,two". Closing the file flushes it before the read.
    QFile file(m_host->settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[MMSSETTING]\nPROFILE=one,two\n");
    file.close();
    QCOMPARE(CommonUtils::GetSettings("MMSSETTING", "PROFILE"), QString("one,two"));
}

void TestCore::settingsFileReplacedUnderUs_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("link out of the folder") << "link";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("larger than the limit") << "huge";
    QTest::newRow("another user's file") << "other";
    // clang-format on
}

// What sits at the store's path changes while the host runs: nothing blocks, nothing is
// written through it or over it.
void TestCore::settingsFileReplacedUnderUs()
{
    QFETCH(QString, kind);
    // Giving a file to another user needs root, so this row is skipped for ordinary users.
    if (kind == "other" && ::geteuid() != 0)
        QSKIP("needs root to make another user's file");
    const QString path = m_host->settingsPath();
    // The store is used normally first, so it has seen b=1 before the file is swapped. The
    // replacements that have content say b=2, so a later read tells the cases apart: "1" would be
    // a stale cached value, "2" would mean the replacement was read, and an empty string is the
    // expected refusal.
    CommonUtils::SetSettings("A", "b", "1");
    QCOMPARE(CommonUtils::GetSettings("A", "b"), QString("1"));
    QVERIFY(QFile::remove(path));
    const QString target = m_host->tempPath() + "/elsewhere/target";
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    // The huge variant is the 8 bytes of valid settings plus kMaxSettingsBytes of filler, so it
    // exceeds the limit by 8 bytes while still starting with a readable value.
    const QByteArray mine
        = kind == "huge" ? "[A]\nb=2\n" + QByteArray(HostApi::kMaxSettingsBytes, '#') : "[A]\nb=2\n";
    const QByteArray native = QFile::encodeName(path);
    if (kind == "link") {
        QVERIFY(TestFiles::writeAll(target, mine));
        QVERIFY(QFile::link(target, path));
    } else if (kind == "fifo") {
        // Opening a FIFO for reading normally blocks until a writer appears. If the store simply
        // opened the path, the test would hang at the GetSettings() call below.
        QVERIFY(::mkfifo(native.constData(), 0600) == 0);
    } else {
        QVERIFY(TestFiles::writeAll(path, mine));
        // The test runs as root in this row, so file permissions would not stop the read. The
        // refusal has to come from looking at the owner.
        if (kind == "other")
            QVERIFY(::chown(native.constData(), 65534, 65534) == 0);
    }
    // lstat() describes the link itself and does not follow it, so the comparison below shows
    // whether the link was replaced by a regular file.
    struct stat before;
    QVERIFY(::lstat(native.constData(), &before) == 0);
    QCOMPARE(CommonUtils::GetSettings("A", "b"), QString());
    CommonUtils::SetSettings("A", "c", "3");
    struct stat after;
    QVERIFY(::lstat(native.constData(), &after) == 0);
    // The same inode means the entry was not replaced, the same mode that it is still a link, FIFO
    // or file with its old permissions, and the same size that the write of c=3 neither added nor
    // cut anything.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    // The link's own inode and size say nothing about the file it points to, so the target's
    // content is compared separately.
    if (kind == "link")
        QCOMPARE(TestFiles::readAll(target), mine);
    QVERIFY(m_host->hasLog("not used: "));
}

void TestCore::showMessageResponder_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<QString>("button2");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("withDialog");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("lastFlag");
    // The answers used here, 1024, 65536 and 4194304, are the numeric values of QMessageBox::Ok,
    // No and Cancel in Qt.
    QTest::addColumn<int>("answer");
    // clang-format off
    QTest::newRow("warning, no parent") << int(QMessageBox::Warning) << false << "" << true << int(Qt::WindowCloseButtonHint) << false << "" << true << 1024;
    QTest::newRow("question, two buttons") << int(QMessageBox::Question) << true << "IDS_NO" << true << int(Qt::WindowCloseButtonHint) << false << "" << true << 65536;
    QTest::newRow("dialog requested, not modal") << int(QMessageBox::Information) << true << "" << false << int(Qt::Dialog) << true << "x" << false << 4194304;
    // clang-format on
}

void TestCore::showMessageResponder()
{
    QFETCH(int, icon);
    QFETCH(bool, withParent);
    QFETCH(QString, button2);
    QFETCH(bool, modal);
    QFETCH(int, flags);
    QFETCH(bool, withDialog);
    QFETCH(QString, extra);
    QFETCH(bool, lastFlag);
    QFETCH(int, answer);

    QWidget parent;
    QDialog* box = reinterpret_cast<QDialog*>(&parent); // must be overwritten
    // With an answer queued, ShowMessage() returns it without opening a box, so no timer is needed
    // to click anything. Each call takes one answer from the queue.
    m_host->queueMessageResult(answer);
    const int result = CommonUtils::ShowMessage(QMessageBox::Icon(icon), withParent ? &parent : nullptr,
        "Title", "Text <b>", "IDS_YES", button2, "", modal, Qt::WindowFlags(flags),
        withDialog ? &box : nullptr, extra, lastFlag);
    QCOMPARE(result, answer);
    QCOMPARE(m_host->messageBoxCount(), 1);
    // The request keeps the arguments as passed: button keys are still untranslated, the markup in
    // the text is untouched, and the flags and modality are not adjusted.
    const HostApi::MessageBoxRequest request = m_host->messageBoxes().first();
    QCOMPARE(int(request.icon), icon);
    QCOMPARE(request.parent, withParent ? &parent : nullptr);
    QCOMPARE(request.title, QString("Title"));
    QCOMPARE(request.text, QString("Text <b>"));
    QCOMPARE(request.button1, QString("IDS_YES"));
    QCOMPARE(request.button2, button2);
    QCOMPARE(request.button3, QString());
    QCOMPARE(request.modal, modal);
    QCOMPARE(int(request.flags), flags);
    QCOMPARE(request.dialogRequested, withDialog);
    QCOMPARE(request.extra, extra);
    QCOMPARE(request.lastFlag, lastFlag);
    // Only meaningful when the address was handed over; in the other rows the marker value set
    // above simply stays.
    if (withDialog)
        QCOMPARE(box, static_cast<QDialog*>(nullptr));

    // The queue is used up: the default answer follows.
    QCOMPARE(CommonUtils::ShowMessage(QMessageBox::NoIcon, nullptr, "", "", "IDS_OK", "", "", true,
                 Qt::WindowFlags(), nullptr, "", true),
        1024);
}

void TestCore::showMessageRealBox_data()
{
    QTest::addColumn<QString>("button2");
    QTest::addColumn<QString>("button3");
    QTest::addColumn<bool>("modal");
    // The expected result depends on the button's position and not on its text: first 1024, second
    // 65536, third 4194304. "Yes" in first place therefore gives 1024.
    QTest::addColumn<QString>("click"); // button text, or "close"
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("first of one") << "" << "" << true << "Yes" << 1024;
    QTest::newRow("first of three") << "IDS_NO" << "IDS_CANCEL" << true << "Yes" << 1024;
    QTest::newRow("second") << "IDS_NO" << "" << true << "No" << 65536;
    QTest::newRow("third") << "IDS_NO" << "IDS_CANCEL" << false << "Cancel" << 4194304;
    // Closing the window gives the same value as the third button, even when the box has only one
    // or two buttons.
    QTest::newRow("closed, one button") << "" << "" << true << "close" << 4194304;
    QTest::newRow("closed, two buttons") << "IDS_NO" << "" << false << "close" << 4194304;
    // A key without a translation is shown as the button text itself, and the click still counts
    // by position.
    QTest::newRow("untranslated key") << "IDS_UNKNOWN_KEY" << "" << true << "IDS_UNKNOWN_KEY" << 65536;
    // clang-format on
}

void TestCore::showMessageRealBox()
{
    QFETCH(QString, button2);
    QFETCH(QString, button3);
    QFETCH(bool, modal);
    QFETCH(QString, click);
    QFETCH(int, expected);

    // Turns the fixture's automatic answers off, so ShowMessage() opens a real QMessageBox and
    // blocks until it is answered, in the non-modal rows too.
    m_host->useRealMessageBoxes();
    QWidget* parent = m_host->mainFrame()->GetMainWindow();
    parent->show();

    // A snapshot of the box taken while it is open. It cannot be inspected after ShowMessage()
    // returns, since the out-pointer is null again by then. The defaults differ from most expected
    // values, so a box that was not seen does not pass.
    struct Seen {
        bool found = false;
        bool clicked = false;
        bool outPointerIsBox = false;
        QString title, text;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::WindowModality modality = Qt::NonModal;
        bool closeHint = false;
        QWidget* parent = nullptr;
        Qt::TextFormat format = Qt::AutoText;
    } seen;
    QDialog* dialog = nullptr;
    QElapsedTimer clock;
    clock.start();
    // Started before the blocking call and fired by the event loop that runs inside it. Polling
    // every 10 ms copes with the box appearing at an unknown moment; ticks without a box do
    // nothing.
    QTimer driver;
    driver.setInterval(10);
    connect(&driver, &QTimer::timeout, this, [&]() {
        QMessageBox* box = visibleMessageBox();
        if (nullptr == box) {
            return;
        }
        if (!seen.found) {
            seen.found = true;
            // Compared at the first sighting, so the out-pointer must already refer to the box
            // when it becomes visible and not be filled in later.
            seen.outPointerIsBox = dialog == box;
            seen.title = box->windowTitle();
            seen.text = box->text();
            for (QAbstractButton* button : box->buttons())
                seen.buttons << button->text();
            seen.icon = box->icon();
            seen.modality = box->windowModality();
            seen.closeHint = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            seen.parent = box->parentWidget();
            seen.format = box->textFormat();
        }
        // The time limit keeps a missing button from blocking the run for ever: after 5 seconds
        // the box is closed, clicked stays false, and the check after the call fails.
        if (click == "close" || clock.elapsed() > 5000) {
            box->close();
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == click) {
                // Set before click(), and the loop is left right after it, because the click ends
                // the box and its button list should not be walked any further.
                seen.clicked = true;
                button->click();
                return;
            }
        }
    });
    driver.start();
    const int result = CommonUtils::ShowMessage(QMessageBox::Question, parent, "Prompt", "Switch <i>now</i>?",
        "IDS_YES", button2, button3, modal, Qt::WindowCloseButtonHint, &dialog, "", true);
    driver.stop();

    QVERIFY(seen.found);
    QCOMPARE(result, expected);
    QCOMPARE(seen.clicked, click != "close");
    QVERIFY(seen.outPointerIsBox);
    QCOMPARE(dialog, static_cast<QDialog*>(nullptr));
    QCOMPARE(seen.title, QString("Prompt"));
    QCOMPARE(seen.text, QString("Switch <i>now</i>?"));
    // With plain text the tags in "Switch <i>now</i>?" are shown literally. Qt's default,
    // AutoText, could take them for rich text.
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.parent, parent);
    QVERIFY(seen.closeHint);
    QCOMPARE(seen.modality, modal ? Qt::ApplicationModal : Qt::NonModal);
    // Built from the arguments of the row: an empty key adds no button, so "IDS_NO" and "" give
    // Yes and No only.
    QStringList expectedButtons { "Yes" };
    if (!button2.isEmpty())
        expectedButtons << Change::tr(button2, "Host");
    if (!button3.isEmpty())
        expectedButtons << Change::tr(button3, "Host");
    // Both lists are sorted, so the test checks which buttons exist and not the order in which
    // buttons() lists them.
    seen.buttons.sort();
    expectedButtons.sort();
    QCOMPARE(seen.buttons, expectedButtons);
    QTRY_VERIFY(nullptr == visibleMessageBox());
}

void TestCore::containerLookup()
{
    IPluginContainer* container = Startup::GetPluginContainer();
    QVERIFY(container);
    QObject* call = m_host->call();
    // The type number does not tell plug-ins apart: the call and device manager share 4097.
    QCOMPARE(container->QueryPlugin(CLSID_CALL, PLUGIN_TYPE_CALL), call);
    // An arbitrary type number still finds the plug-in, since the CLSID alone decides.
    QCOMPARE(container->QueryPlugin(CLSID_CALL, 12345), call);
    QCOMPARE(container->QueryPlugin(CLSID_DEVICEMGR, PLUGIN_TYPE_CALL),
        static_cast<QObject*>(m_host->deviceMgr()));
    QCOMPARE(container->QueryPlugin("no-such-clsid", 0), static_cast<QObject*>(nullptr));
    QVERIFY(CommonUtils::IsPluginAvailable(CLSID_CALL));
    QVERIFY(!CommonUtils::IsPluginAvailable("no-such-clsid"));

    // Narrowing as the plug-in does it.
    auto* callUi
        = static_cast<ICallUIPlugin*>(container->QueryPlugin(CLSID_CALL, 0)->qt_metacast(ICallUIPlugin_iid));
    // qt_metacast() with an interface id returns a void pointer already adjusted to that
    // interface, or null if the object does not implement it. The id and the type in the
    // static_cast must therefore name the same interface; the compiler cannot check it.
    QVERIFY(callUi);
    QVERIFY(callUi->ReleaseModem());
    QCOMPARE(m_host->call()->releaseModemCount(), 1);
    QObject* diagnosis = container->QueryPlugin(CLSID_DIAGNOSIS, PLUGIN_TYPE_DIAGNOSIS_ERROR);
    // One object may offer several interfaces: this one answers to two ids and refuses INotify,
    // while the WLAN plug-in below accepts it.
    QVERIFY(diagnosis->qt_metacast(IUIPlugin_iid));
    QVERIFY(diagnosis->qt_metacast(IErrorHandleUIService_iid));
    QVERIFY(!diagnosis->qt_metacast(INotify_iid));
    QVERIFY(container->QueryPlugin(CLSID_WLAN, 0)->qt_metacast(INotify_iid));
    auto* frame = static_cast<IMainFrameUIService*>(
        container->QueryPlugin(CLSID_MAINFRAME, PLUGIN_TYPE_MAINFRAME)->qt_metacast(IMainFrameUIService_iid));
    QVERIFY(frame);
    // The expected window is read with window() and not GetMainWindow(), so the request counter on
    // the next line sees just the one call made through the interface.
    QCOMPARE(frame->GetMainWindow(), m_host->mainFrame()->window());
    QCOMPARE(m_host->mainFrame()->mainWindowRequests(), 1);

    m_host->removePlugin(CLSID_CALL);
    QCOMPARE(container->QueryPlugin(CLSID_CALL, PLUGIN_TYPE_CALL), static_cast<QObject*>(nullptr));
    QVERIFY(!CommonUtils::IsPluginAvailable(CLSID_CALL));
    // The same object comes back: removing a plug-in only takes it out of the container, and the
    // fixture keeps it.
    m_host->addPlugin(CLSID_CALL);
    QCOMPARE(container->QueryPlugin(CLSID_CALL, PLUGIN_TYPE_CALL), call);

    // Registering again under a CLSID replaces the object.
    QObject other;
    HostApi::registerPlugin(CLSID_CALL, &other);
    QCOMPARE(container->QueryPlugin(CLSID_CALL, 0), &other);
    // The registered object is a local variable, so its entry is taken out before it goes out of
    // scope.
    HostApi::unregisterPlugin(CLSID_CALL);
}

void TestCore::containerDisabled()
{
    HostApi::setContainerEnabled(false);
    QCOMPARE(Startup::GetPluginContainer(), static_cast<IPluginContainer*>(nullptr));
    HostApi::setContainerEnabled(true);
    QVERIFY(Startup::GetPluginContainer());
    // Disabled once more, so that the container found after reset() proves that reset() enables it
    // again.
    HostApi::setContainerEnabled(false);
    HostApi::reset();
    QVERIFY(Startup::GetPluginContainer());
}

void TestCore::containerForgetsDeletedPlugin()
{
    auto* doomed = new QObject;
    HostApi::registerPlugin("doomed", doomed);
    QCOMPARE(HostApi::plugin("doomed"), doomed);
    // Deleted without being unregistered. The container has to notice this by itself and answer
    // null; a plain stored pointer would now dangle.
    delete doomed;
    QCOMPARE(HostApi::plugin("doomed"), static_cast<QObject*>(nullptr));
    QVERIFY(!CommonUtils::IsPluginAvailable("doomed"));
}

void TestCore::concurrentNotifications()
{
    constexpr int kSenders = 4;
    constexpr int kPerSender = 300;
    FakeMms* mms = m_host->mms();
    QSet<QThread*> deliveryThreads;
    // The direct connection runs the lambda in the thread that emits the signal, which is what is
    // being recorded. A queued one would run in the GUI thread and hide a delivery from a sender's
    // thread.
    connect(
        mms, &FakeNotifyPlugin::notified, this,
        [&deliveryThreads](
            unsigned int, unsigned int, unsigned int) { deliveryThreads.insert(QThread::currentThread()); },
        Qt::DirectConnection);

    // Holds all senders back until every thread has been started, so that their loops overlap as
    // much as possible.
    QSemaphore start;
    QList<QThread*> threads;
    for (int sender = 0; sender < kSenders; ++sender) {
        threads << QThread::create([sender, &start]() {
            start.acquire();
            // Each sender registers under a name of its own, so that unregistering cannot remove
            // another sender's entry. These changes run alongside the look-ups of the other
            // threads.
            const QString scratch = QString("scratch-%1").arg(sender);
            QObject scratchObject;
            for (int i = 0; i < kPerSender; ++i) {
                IPluginContainer* container = Startup::GetPluginContainer();
                QObject* object = container->QueryPlugin(CLSID_NOTIFY_SERVICE, PLUGIN_TYPE_NOTIFY_SERVICE);
                auto* service = static_cast<INotifyService*>(object->qt_metacast(INotifyService_iid));
                // wParam carries the sender and lParam its running number, from which the order is
                // checked below.
                service->SendNotify(CLSID_MMS, NTF_MMS_HIDE_DIALOGS, unsigned(sender), unsigned(i));
                HostApi::registerPlugin(scratch, &scratchObject);
                CommonUtils::IsPluginAvailable(CLSID_WLAN);
                HostApi::unregisterPlugin(scratch);
            }
        });
        threads.last()->start();
    }
    start.release(kSenders);
    // The GUI thread does not process events while it waits here, so the deliveries pile up until
    // the QTRY_COMPARE below runs the event loop. The threads must have ended before they are
    // deleted.
    for (QThread* thread : threads)
        QVERIFY(thread->wait(20000));
    qDeleteAll(threads);

    // 4 senders with 300 notifications each: 1200 must arrive, and 1200 must be recorded.
    QTRY_COMPARE(mms->notificationCount(NTF_MMS_HIDE_DIALOGS), kSenders * kPerSender);
    QCOMPARE(m_host->notifyService()->records(NTF_MMS_HIDE_DIALOGS).size(), kSenders * kPerSender);
    // next[s] is the running number expected from sender s. Senders may interleave freely, but
    // each one's own notifications must arrive as 0, 1, 2 and so on, without a gap or a duplicate.
    // The range check comes first because wParam is used as the index.
    QVector<int> next(kSenders, 0);
    for (const NotifyCall& call : mms->notifications(NTF_MMS_HIDE_DIALOGS)) {
        QVERIFY(call.wParam < unsigned(kSenders));
        QCOMPARE(call.lParam, unsigned(next[int(call.wParam)]));
        ++next[int(call.wParam)];
    }
    QCOMPARE(deliveryThreads, QSet<QThread*> { QThread::currentThread() });
    QVERIFY(!CommonUtils::IsPluginAvailable("scratch-0"));
}

void TestCore::broadcastReachesEveryNotifyPlugin()
{
    HostNotifyService* service = m_host->notifyService();
    QSignalSpy spy(service, &HostNotifyService::notified);
    // The object lives on in the fixture, so its empty list below shows that a broadcast goes to
    // registered plug-ins only.
    m_host->removePlugin(CLSID_STATUSBAR);
    service->BroadcastNotify(NTF_HIDE_DIALOGS, 1, 2);
    QVERIFY(spy.wait());
    // One signal per broadcast, however many plug-ins receive it. Its empty target name marks it
    // as a broadcast.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toString(), QString());
    QCOMPARE(spy.first().at(1).toUInt(), unsigned(NTF_HIDE_DIALOGS));

    const NotifyCall expected { NTF_HIDE_DIALOGS, 1, 2 };
    for (FakeNotifyPlugin* plugin :
        QList<FakeNotifyPlugin*> { m_host->mainFrame(), m_host->mms(), m_host->wlan() })
        QCOMPARE(plugin->notifications(), QList<NotifyCall> { expected });
    QVERIFY(m_host->statusBar()->notifications().isEmpty());

    const QList<HostNotifyService::Record> records = service->records();
    QCOMPARE(records.size(), 1);
    QVERIFY(records.first().broadcast);
    QCOMPARE(records.first().wParam, 1u);
    QCOMPARE(records.first().lParam, 2u);

    // A target without INotify, and an unknown one, take nothing and break nothing.
    service->SendNotify(CLSID_CALL, NTF_CONNECT, 0, 0);
    service->SendNotify("no-such-clsid", NTF_CONNECT, 0, 0);
    service->SendNotify(CLSID_WLAN, NTF_DIALUP_ALREAD, 7, 0);
    // One broadcast and three single sends make 4: the signal is emitted even when the target is
    // unknown or cannot take notifications.
    QTRY_COMPARE(spy.count(), 4);
    QCOMPARE(spy.last().at(0).toString(), QString(CLSID_WLAN));
    QCOMPARE(m_host->wlan()->notifications(NTF_DIALUP_ALREAD),
        (QList<NotifyCall> { { NTF_DIALUP_ALREAD, 7, 0 } }));
    // Both sends that nobody took are recorded as well, since recording does not depend on the
    // target.
    QCOMPARE(service->records(NTF_CONNECT).size(), 2);
    service->clearRecords();
    QVERIFY(service->records().isEmpty());
}

void TestCore::notifyIsAlwaysQueued()
{
    HostNotifyService* service = m_host->notifyService();
    QSignalSpy spy(m_host->mms(), &FakeNotifyPlugin::notified);
    service->SendNotify(CLSID_MMS, NTF_MMS_RESET_STATUS, 0, 0);
    service->SendNotify(CLSID_MMS, NTF_PROFILES_UPDATED, 0, 0);
    // Sender and receiver share a thread here, and still nothing has arrived when SendNotify()
    // returns. The receiver does not run inside the call, and the two notifications then arrive in
    // the order sent.
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toUInt(), unsigned(NTF_MMS_RESET_STATUS));
    QCOMPARE(spy.at(1).at(0).toUInt(), unsigned(NTF_PROFILES_UPDATED));
}

void TestCore::deliveryDisabledOnlyRecords()
{
    HostNotifyService* service = m_host->notifyService();
    service->setDeliveryEnabled(false);
    QSignalSpy spy(service, &HostNotifyService::notified);
    service->SendNotify(CLSID_MMS, NTF_MMS_RESET_STATUS, 0, 0);
    service->BroadcastNotify(NTF_HIDE_DIALOGS, 0, 0);
    QCOMPARE(service->records().size(), 2);
    // Runs the event loop for 100 ms, long enough for a queued delivery to show up if there were
    // one; false means no signal came.
    QVERIFY(!spy.wait(100));
    QVERIFY(m_host->mms()->notifications().isEmpty());
}

void TestCore::recordsKeepTheNewest_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("lowerTo"); // -1: left as it is
    QTest::addColumn<int>("kept");

    const int ring = HostNotifyService::kDefaultRecordLimit;
    // clang-format off
    QTest::newRow("default-sized ring overflows") << ring << ring + 10 << -1 << ring;
    // Five sent into a ring of three leaves the records with wParam 2, 3 and 4.
    QTest::newRow("small ring") << 3 << 5 << -1 << 3;
    QTest::newRow("under the limit") << 10 << 5 << -1 << 5;
    // A limit of 0 keeps nothing; it does not mean unlimited.
    QTest::newRow("off") << 0 << 5 << -1 << 0;
    // Lowering the limit trims what is already stored: of the records 0 to 4 only 3 and 4 remain.
    QTest::newRow("lowered later") << 10 << 5 << 2 << 2;
    // clang-format on
}

void TestCore::recordsKeepTheNewest()
{
    QFETCH(int, limit);
    QFETCH(int, sent);
    QFETCH(int, lowerTo);
    QFETCH(int, kept);

    // A host gets a ring unless it asks for more (the test host does).
    QCOMPARE(HostNotifyService().recordLimit(), HostNotifyService::kDefaultRecordLimit);
    HostNotifyService* service = m_host->notifyService();
    service->setRecordLimit(limit);
    for (int i = 0; i < sent; ++i)
        service->SendNotify(CLSID_MMS, NTF_MMS_RESET_STATUS, unsigned(i), 0);
    if (lowerTo >= 0)
        service->setRecordLimit(lowerTo);

    // Read before the event loop has run: records are made in SendNotify() itself and not on
    // delivery.
    const QList<HostNotifyService::Record> records = service->records();
    QCOMPARE(records.size(), kept);
    // The kept records are the newest, oldest first. With 5 sent and 3 kept, index 0 holds 5 - 3 +
    // 0 = 2 and index 2 holds 4.
    for (int i = 0; i < kept; ++i)
        QCOMPARE(records.at(i).wParam, unsigned(sent - kept + i));
    // Recording never limits delivery.
    QTRY_COMPARE(m_host->mms()->notificationCount(NTF_MMS_RESET_STATUS), sent);
}

void TestCore::waitForThreadToStop()
{
    // No thread counts as a stopped one, so callers need not check for null.
    QVERIFY(CommonUtils::WaitForThreadToStop(nullptr, 5));
    QSemaphore release;
    std::unique_ptr<QThread> thread(QThread::create([&release]() { release.acquire(); }));
    thread->start();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!CommonUtils::WaitForThreadToStop(thread.get(), 1));
    // The limit is given in seconds: a limit of 1 must last about that long. The lower bound of
    // 900 ms allows for timer inaccuracy, the upper one for a busy machine.
    QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(clock.elapsed() < 4000);
    release.release();
    QVERIFY(CommonUtils::WaitForThreadToStop(thread.get(), 5));
    QVERIFY(thread->isFinished());
}

void TestCore::threadCounters()
{
    constexpr int kThreads = 8;
    QList<QThread*> threads;
    QSemaphore hold;
    for (int i = 0; i < kThreads; ++i) {
        threads << QThread::create([&hold]() {
            // 8 threads with 500 pairs each make 4000 increments and decrements on one counter. A
            // single lost update would leave it different from zero.
            for (int n = 0; n < 500; ++n) {
                CommonUtils::ThreadCountInc("a.cpp", "run");
                CommonUtils::ThreadCountDec("a.cpp", "run");
            }
            CommonUtils::ThreadCountInc("b.cpp", "run");
            hold.acquire();
            CommonUtils::ThreadCountDec("b.cpp", "run");
        });
        threads.last()->start();
    }
    // A thread counts itself under "b.cpp" only after finishing its loop, and then blocks on the
    // semaphore. Once this counter is 8, all loops are done and the values below can no longer
    // change.
    QTRY_COMPARE(HostApi::threadCount("b.cpp"), kThreads);
    QCOMPARE(HostApi::threadCount("a.cpp"), 0);
    QCOMPARE(HostApi::totalThreadCount(), kThreads);
    hold.release(kThreads);
    for (QThread* thread : threads)
        QVERIFY(thread->wait(10000));
    qDeleteAll(threads);
    QCOMPARE(HostApi::threadCount("b.cpp"), 0);
    QCOMPARE(HostApi::totalThreadCount(), 0);
}

void TestCore::extendDialogCloseButton_data()
{
    QTest::addColumn<bool>("shown");
    // clang-format off
    QTest::newRow("hidden") << false;
    QTest::newRow("shown") << true;
    // clang-format on
}

void TestCore::extendDialogCloseButton()
{
    QFETCH(bool, shown);
    ExtendDialog dialog(m_host->mainFrame()->GetMainWindow(), Qt::Dialog, 1);
    QCOMPARE(dialog.WidgetType(), 1);
    dialog.setWindowTitle("Connecting");
    QCOMPARE(dialog.windowTitle(), QString("Connecting"));
    if (shown)
        dialog.show();
    QVERIFY(dialog.IsCloseButtonEnabled());

    dialog.EnableCloseButton(false);
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(!dialog.IsCloseButtonEnabled());
    // Qt hides a widget when its window flags change, so EnableCloseButton() has to show a visible
    // dialog again, and must not show one that was hidden.
    QCOMPARE(dialog.isVisible(), shown);
    QCOMPARE(dialog.parentWidget(), m_host->mainFrame()->GetMainWindow());

    dialog.EnableCloseButton(true);
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(dialog.IsCloseButtonEnabled());
    QCOMPARE(dialog.isVisible(), shown);

    // Qt::CustomizeWindowHint turns the default title bar hints off, so without
    // Qt::WindowCloseButtonHint there is no close button from the start. The dialog above, made
    // with Qt::Dialog alone, has one.
    ExtendDialog customized(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint, 0);
    QVERIFY(!customized.IsCloseButtonEnabled());
}

void TestCore::extendDialogMainWidget()
{
    ExtendDialog dialog(nullptr, Qt::Dialog, 0);
    // The QPointer turns null when the label is deleted, which is how the test sees what happens
    // to a replaced widget.
    QPointer<QLabel> first = new QLabel("first");
    dialog.AddMainWidget(first);
    QCOMPARE(dialog.MainWidget(), first.data());
    QCOMPARE(first->parentWidget(), &dialog);
    QVERIFY(dialog.layout()->indexOf(first) >= 0);

    auto* second = new QLabel("second");
    dialog.AddMainWidget(second);
    QCOMPARE(dialog.MainWidget(), second);
    // The old widget leaves the layout at once, but its deletion may take a turn of the event
    // loop, hence the QTRY_VERIFY that follows.
    QVERIFY(dialog.layout()->indexOf(first) < 0);
    QTRY_VERIFY(first.isNull());

    // The selector matches by class name, so this also proves that the dialog paints its own style
    // sheet background. The pixel is taken from the bottom right corner, away from the label's
    // text.
    dialog.setStyleSheet("ExtendDialog { background: rgb(10, 200, 30); }");
    dialog.resize(120, 80);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    QCOMPARE(QColor(image.pixel(image.width() - 1, image.height() - 1)), QColor(10, 200, 30));
}

void TestCore::elidedText_data()
{
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("elided");
    const QString longText = QString("A rather long profile name that cannot fit ").repeated(4);
    // clang-format off
    QTest::newRow("label, too wide") << false << longText << true;
    QTest::newRow("label, fits") << false << "Short" << false;
    QTest::newRow("button, too wide") << true << longText << true;
    QTest::newRow("button, fits") << true << "Go" << false;
    // clang-format on
}

void TestCore::elidedText()
{
    QFETCH(bool, button);
    QFETCH(QString, text);
    QFETCH(bool, elided);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("old");
    auto* push = new QPushButton("old");
    // The tool tip must change in both outcomes: to the full text when it is elided, to nothing
    // when it fits.
    label->setToolTip("stale");
    push->setToolTip("stale");
    layout->addWidget(label);
    layout->addWidget(push);
    // Elision measures the widget's current width. The window is fixed at 160 pixels and shown
    // first, so that the layout has given label and button their real widths.
    window.setFixedWidth(160);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QWidget* widget = button ? static_cast<QWidget*>(push) : static_cast<QWidget*>(label);
    if (button)
        CommonUtils::AbstractButtonElidedText(push, text, Qt::ElideRight);
    else
        CommonUtils::ElidedText(label, text, Qt::ElideRight);
    const QString shown = button ? push->text() : label->text();

    if (elided) {
        QVERIFY(shown != text);
        // U+2026 is the single ellipsis character; Qt::ElideRight puts it at the end.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(widget->fontMetrics().horizontalAdvance(shown) <= widget->width());
        QCOMPARE(widget->toolTip(), text);
    } else {
        QCOMPARE(shown, text);
        QCOMPARE(widget->toolTip(), QString());
    }
}

void TestCore::elidedTextWithoutLayout()
{
    const QString text = QString("Not laid out yet, so no width to elide to ").repeated(4);
    QLabel label;
    // A top-level widget that was not shown yet has Qt's default width of 640 pixels, which says
    // nothing about the room it will get. The text is therefore set in full.
    CommonUtils::ElidedText(&label, text, Qt::ElideRight);
    QCOMPARE(label.text(), text);
    QPushButton button;
    CommonUtils::AbstractButtonElidedText(&button, text, Qt::ElideMiddle);
    QCOMPARE(button.text(), text);
    // A null widget must be ignored; the test passes by not crashing.
    CommonUtils::ElidedText(nullptr, text, Qt::ElideRight);
}

void TestCore::elidedTemplate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("elided");
    // clang-format off
    QTest::newRow("too wide") << "A connection name far wider than the room" << 60 << true;
    QTest::newRow("fits") << "Short" << 400 << false;
    // clang-format on
}

void TestCore::elidedTemplate()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, elided);

    QLabel label(text);
    label.setToolTip("stale");
    // This variant shortens the text the widget already has and takes the width as an argument, so
    // the label needs neither a layout nor to be shown.
    CommonUtils::setElidedTextForWidgetText(&label, width, Qt::ElideRight);
    if (elided) {
        QVERIFY(label.text() != text);
        QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <= width);
        QCOMPARE(label.toolTip(), text);
    } else {
        QCOMPARE(label.text(), text);
        QCOMPARE(label.toolTip(), QString());
    }
    // A bare nullptr has no widget type to deduce, hence the cast. The call must simply do
    // nothing.
    CommonUtils::setElidedTextForWidgetText(static_cast<QLabel*>(nullptr), width, Qt::ElideRight);
}

void TestCore::translation()
{
    QCOMPARE(Change::tr("IDS_YES", "Host"), QString("Yes"));
    // The same key in another context is not translated, so the context has to match as well as
    // the key.
    QCOMPARE(Change::tr("IDS_YES", "DialupUIPlugin"), QString("IDS_YES"));
    QCOMPARE(Change::tr("7523", "DialupUIPlugin"), QString("7523"));
    // A text that is no known key must come back intact, including characters outside ASCII.
    QCOMPARE(Change::tr(QString("\u00c9t\u00e9"), "Host"), QString("\u00c9t\u00e9"));
}

void TestCore::launchBrowser()
{
    QVERIFY(CommonUtils::LaunchBrowser(QUrl("http://example.com/home")));
    QVERIFY(CommonUtils::LaunchBrowser(QUrl("https://example.com/?q=1")));
    QVERIFY(!CommonUtils::LaunchBrowser(QUrl()));
    // Just two entries: the empty URL was refused and did not reach the record.
    QCOMPARE(m_host->openedUrls(),
        (QList<QUrl> { QUrl("http://example.com/home"), QUrl("https://example.com/?q=1") }));
}

void TestCore::hostFlagsAndReset()
{
    QCOMPARE(CommonUtils::GetPluginLibraryPath(), m_host->libraryPath());
    QCOMPARE(CommonUtils::GetMainWindow(), m_host->mainFrame()->GetMainWindow());
    QVERIFY(!CommonUtils::IsMiniMode());
    QVERIFY(!CommonUtils::IsShuttingDown());
    HostApi::setMiniMode(true);
    HostApi::setShuttingDown(true);
    QVERIFY(CommonUtils::IsMiniMode());
    QVERIFY(CommonUtils::IsShuttingDown());
    {
        // The window is destroyed at the end of this block while still set as main window.
        // GetMainWindow() must then give null and not the old address.
        QWidget gone;
        HostApi::setMainWindow(&gone);
        QCOMPARE(CommonUtils::GetMainWindow(), &gone);
    }
    QCOMPARE(CommonUtils::GetMainWindow(), static_cast<QWidget*>(nullptr));
    // Stored before reset(), so the empty read afterwards shows that the settings file is no
    // longer in use.
    CommonUtils::SetSettings("REDIAL", "enable", "1");

    // Clears the process-wide state while the fixture still exists: flags, paths and registered
    // plug-ins. The fixture's own objects stay usable, as the count at the end shows.
    HostApi::reset();
    QVERIFY(!CommonUtils::IsMiniMode());
    QVERIFY(!CommonUtils::IsShuttingDown());
    QCOMPARE(CommonUtils::GetPluginLibraryPath(), QString());
    QCOMPARE(HostApi::settingsFile(), QString());
    QCOMPARE(CommonUtils::GetSettings("REDIAL", "enable"), QString());
    QVERIFY(!CommonUtils::IsPluginAvailable(CLSID_NOTIFY_SERVICE));
    QCOMPARE(HostApi::plugin(CLSID_MAINFRAME), static_cast<QObject*>(nullptr));
    // Without a responder a real box would open: check the responder is gone by the count.
    m_host->useRealMessageBoxes();
    QTimer::singleShot(0, this, []() {
        if (QMessageBox* box = visibleMessageBox())
            box->close();
    });
    // The single shot above may fire before the box is visible and then does nothing. This
    // repeating timer closes the box whenever it appears; without that ShowMessage() would not
    // return.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, []() {
        if (QMessageBox* box = visibleMessageBox())
            box->close();
    });
    closer.start(10);
    CommonUtils::ShowMessage(
        QMessageBox::NoIcon, nullptr, "", "", "IDS_OK", "", "", true, Qt::WindowFlags(), nullptr, "", true);
    // The request was answered by a real box, so the fixture recorded none.
    QCOMPARE(m_host->messageBoxCount(), 0);
}

void TestCore::fixturePluginsAndStage()
{
    for (const char* clsid :
        { CLSID_NOTIFY_SERVICE, CLSID_MAINFRAME, CLSID_STATUSBAR, CLSID_DEVICEMGR, CLSID_NETCONNECT_SETTING,
            CLSID_MMS, CLSID_WLAN, CLSID_CALL, CLSID_SETTING_DIALOG, CLSID_DIAGNOSIS }) {
        QVERIFY2(CommonUtils::IsPluginAvailable(clsid), clsid);
        QCOMPARE(HostApi::plugin(clsid), m_host->fake(clsid));
    }
    QVERIFY(QFileInfo(m_host->pluginDataPath()).isDir());
    QCOMPARE(CommonUtils::GetPluginLibraryPath() + "/plugins/DialupUIPlugin/", m_host->pluginDataPath());
    const QDir staged(QStringLiteral(DIALUP_STAGE_DIR) + "/plugins/DialupUIPlugin");
    // Each file staged for the plug-in must also be present in the fixture's own data folder.
    for (const QString& name : staged.entryList(QDir::Files))
        QVERIFY2(QFile::exists(m_host->pluginDataPath() + name), qPrintable(name));

    HostFixture* bare = nullptr;
    // The old fixture must be gone before the next one is built, because both set up the same
    // process-wide host state. A single reset(new ...) would construct the second first.
    m_host.reset();
    m_host.reset(bare = new HostFixture(false));
    QVERIFY(CommonUtils::IsPluginAvailable(CLSID_NOTIFY_SERVICE));
    QVERIFY(!CommonUtils::IsPluginAvailable(CLSID_WLAN));

    // The profile store keeps order, replaces by name and answers scripted failures.
    FakeNetConnectSetting* store = bare->netConnectSetting();
    store->addProfile(FakeNetConnectSetting::makeProfile("B"));
    store->addProfile(FakeNetConnectSetting::makeProfile("A"));
    DialupProfile secret = FakeNetConnectSetting::makeProfile("B", "*99***1#");
    secret.strPassword = "hunter2";
    // "B" exists already, so saving it replaces its data but keeps its place: the list stays B, A
    // and is not reordered.
    QCOMPARE(store->SaveProfile(secret), 0);
    QList<QString> names;
    QCOMPARE(store->GetProfileList(&names), 0);
    QCOMPARE(names, (QList<QString> { "B", "A" }));
    DialupProfile read;
    QCOMPARE(store->GetProfile("B", &read), 0);
    QCOMPARE(read.strDialNumber, QString("*99***1#"));
    QVERIFY(store->GetProfile("missing", &read) != 0);
    // A scripted result takes precedence over the stored data: "B" still exists, and yet the call
    // now answers 13.
    store->setResult(FakeNetConnectSetting::OpGetProfile, 13);
    QCOMPARE(store->GetProfile("B", &read), 13);
    // The reads of "B", "missing" and "B" again: failed and scripted calls are counted too.
    QCOMPARE(store->callCount(FakeNetConnectSetting::OpGetProfile), 3);
    // The call log may end up in test output, so it must not contain the password of a saved
    // profile.
    QVERIFY(!store->calls().join(' ').contains("hunter2"));
}

void TestCore::fixtureCapturesLogsAndLostWork()
{
    qCDebug(lcCoreTest) << "captured line 42";
    QVERIFY(m_host->hasLog("captured line 42"));
    QCOMPARE(m_host->logCount("captured line"), 1);
    m_host->clearLog();
    QVERIFY(!m_host->hasLog("captured line 42"));

    QVERIFY(m_host->lostWorkReport().isEmpty());
    // Imitates the warning Qt prints when a connect() fails. The fixture collects such messages as
    // lost work, and cleanup() fails a test that leaves any behind.
    qWarning("QObject::connect: No such signal Foo::bar()");
    QVERIFY(m_host->lostWorkReport().contains("No such signal"));
    // Taking the entries also empties the report. Without this the check in cleanup() would fail
    // this test.
    QCOMPARE(m_host->takeLostWork().size(), 1);
    QVERIFY(m_host->lostWorkReport().isEmpty());
}

// Creates the application object the widgets need and runs the private slots in the order
// declared. The moc output is included below because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TestCore)
#include "tst_core.moc"
