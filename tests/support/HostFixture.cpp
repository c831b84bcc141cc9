/*
 * Sets up a fresh host for one test case: a temporary library folder with the staged plug-in
 * files, a settings file, and fakes registered in the plug-in container. While the fixture lives,
 * log messages, message boxes and opened web addresses are diverted into it, where tests read them
 * back or script the answers. Log capture uses one process-wide state with its own mutex, while
 * boxes and addresses are kept per fixture under m_mutex. The destructor undoes the diversions and
 * fails the test if Qt reported a lost connection or queued call.
 */
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSettings>
#include <QTest>

#include "CommonUtils.h"
#include "HostConstants.h"
#include "HostFixture.h"

#include <climits>

namespace {

// The message handler is process-wide and may run on any thread.
struct LogState {
    QMutex mutex;
    bool active = false;
    QtMessageHandler previous = nullptr;
    QStringList lines;
    // Kept apart from lines, so clearLog() cannot hide a lost call from the check in the
    // destructor.
    QStringList lostWork;
};

LogState& logState()
{
    // A function-local static is built on first use, even when several threads log at once, and it
    // outlives each fixture.
    static LogState state;
    return state;
}

// In these cases Qt only prints a warning and the slot is never called, so the code under test
// would silently do nothing.
bool meansLostWork(const QString& text)
{
    return text.contains(QLatin1String("Cannot queue arguments of type"))
        || text.contains(QLatin1String("QObject::connect: No such"))
        || text.contains(QLatin1String("No such slot")) || text.contains(QLatin1String("No such signal"));
}

bool isCapturedCategory(const char* category)
{
    // A message context may carry a null category, which must not reach startsWith().
    const QLatin1String name(category ? category : "");
    return name.startsWith(QLatin1String("dialup.")) || name.startsWith(QLatin1String("host."));
}

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The previous handler is copied under the lock but called after its release. The mutex is not
    // recursive, so a handler that logs again would otherwise deadlock here.
    QtMessageHandler previous = nullptr;
    {
        LogState& state = logState();
        QMutexLocker lock(&state.mutex);
        previous = state.previous;
        if (state.active) {
            state.lines.append(text);
            // Debug and info lines that merely quote one of these texts do not count.
            if (type != QtDebugMsg && type != QtInfoMsg && meansLostWork(text))
                state.lostWork.append(text);
        }
    }
    // The plug-in's own debug lines are kept for the test to read; printing them all would
    // bury the test's output. DIALUP_TEST_VERBOSE=1 prints them too.
    static const bool verbose = qEnvironmentVariableIntValue("DIALUP_TEST_VERBOSE") != 0;
    if (type == QtDebugMsg && isCapturedCategory(context.category) && !verbose)
        return;
    if (previous)
        previous(type, context, text);
}

// Copies what it can and reports at the end whether all of it worked; one failure does not stop
// the rest. A source that does not exist counts as success with nothing copied.
bool copyTree(const QString& from, const QString& to)
{
    QDir source(from);
    if (!source.exists())
        return true;
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // With from "/s", the file "/s/lang/a.txt" goes to to + "/lang/a.txt".
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            // mkpath() stands before "&& ok" so that it still runs after an earlier failure; the
            // copy below keeps the same order.
            ok = QDir().mkpath(target) && ok;
        } else {
            // Neither link() nor copy() replaces an existing file, so an old target has to go
            // first.
            QFile::remove(target);
            // The module is linked, not copied: these suites link the plug-in's libraries and
            // never load it, and copying its megabytes with a sync per case took most of a
            // suite's time on a busy disk. The small files stay copies a test may change.
            const bool module = it.fileInfo().suffix() == QLatin1String("so");
            // When linking fails, the module is copied after all. Where the link holds, writing to
            // the target would change the staged module itself, so tests must leave it alone.
            ok = ((module && QFile::link(path, target)) || QFile::copy(path, target)) && ok;
        }
    }
    return ok;
}

} // namespace

// The order matters: log capture comes first so that warnings during setup are collected too, and
// the folders and files are in place before the host is told their paths.
HostFixture::HostFixture(bool registerAllFakes, QObject* parent)
    : QObject(parent)
    , m_notify(new HostNotifyService)
    , m_mainFrame(new FakeMainFrame)
    , m_statusBar(new FakeStatusBar)
    , m_deviceMgr(new FakeDeviceMgr)
    , m_netConnect(new FakeNetConnectSetting)
    , m_mms(new FakeMms)
    , m_wlan(new FakeWlan)
    , m_call(new FakeCall)
    , m_settingDialog(new FakeSettingDialog)
    , m_diagnosis(new FakeDiagnosis)
{
    // Tests count every notification of a storm; a test host lives for one case only.
    m_notify->setRecordLimit(INT_MAX);
    {
        LogState& state = logState();
        QMutexLocker lock(&state.mutex);
        state.lines.clear();
        state.lostWork.clear();
        state.active = true;
    }
    // Capture is already active here, so no message is missed once the handler is in. Until
    // previous is stored below, messages are recorded without being passed on.
    QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    {
        QMutexLocker lock(&logState().mutex);
        // A second fixture must not chain to the first one's handler.
        if (previous != captureMessage)
            logState().previous = previous;
    }
    // Switches on debug output for both category families, since logLines() can only return
    // messages that are enabled.
    QLoggingCategory::setFilterRules(QStringLiteral("dialup.*.debug=true\nhost.*.debug=true"));

    HostApi::reset();
    // pluginDataPath() is built from this member, so it must be set before the folder is made and
    // filled.
    m_strLibraryPath = m_tempDir.path() + QStringLiteral("/lib");
    // Makes the folder even when nothing is staged; isValid() checks that it exists.
    QDir().mkpath(pluginDataPath());
    copyStage();
    HostApi::setSettingsFile(settingsPath());
    HostApi::setPluginLibraryPath(m_strLibraryPath);
    HostApi::setMainWindow(m_mainFrame->window());
    // The responder holds a bare this, so it must not outlive the fixture.
    HostApi::setMessageResponder(
        [this](const HostApi::MessageBoxRequest& request) { return respond(request); });
    // Qt finds openUrl by its name at run time, so renaming the slot means changing both strings.
    // No browser starts for these two schemes.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");

    // The notification service is registered even without the other fakes; a test that passes
    // false adds those it needs with addPlugin().
    HostApi::registerPlugin(
        QStringLiteral(CLSID_NOTIFY_SERVICE), m_notify.data(), PLUGIN_TYPE_NOTIFY_SERVICE);
    if (registerAllFakes)
        registerAll();
}

HostFixture::~HostFixture()
{
    // No new deliveries; those still queued die with the service object.
    m_notify->setDeliveryEnabled(false);
    // Done while the fakes still exist, because the container was given plain pointers to them.
    HostApi::reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    // Read after deliveries are stopped and the host is reset, so that warnings from those steps
    // count too.
    const QStringList lost = takeLostWork();
    {
        LogState& state = logState();
        QMutexLocker lock(&state.mutex);
        state.active = false;
        state.lines.clear();
    }
    // A null previous handler brings back Qt's default one.
    qInstallMessageHandler(logState().previous);
    QLoggingCategory::setFilterRules(QString());
    // Fails the running test even when its own checks passed. A test that provokes such warnings
    // on purpose calls takeLostWork() before the fixture goes.
    if (!lost.isEmpty()) {
        const QByteArray report = ("Lost work: " + lost.join(QStringLiteral(" | "))).toLocal8Bit();
        QTest::qFail(report.constData(), __FILE__, __LINE__);
    }
}

bool HostFixture::isValid() const
{
    return m_tempDir.isValid() && QFileInfo(pluginDataPath()).isDir();
}

QString HostFixture::tempPath() const
{
    return m_tempDir.path();
}

QString HostFixture::settingsPath() const
{
    return m_tempDir.path() + QStringLiteral("/settings.ini");
}

QString HostFixture::libraryPath() const
{
    return m_strLibraryPath;
}

QString HostFixture::pluginDataPath() const
{
    return m_strLibraryPath + QStringLiteral("/plugins/DialupUIPlugin/");
}

void HostFixture::addPlugin(const QString& clsid)
{
    // A new fake needs an entry here, in fake() and in registerAll(). One that fake() knows but
    // this table lacks would be registered with type 0.
    static const QHash<QString, int> types = {
        { QStringLiteral(CLSID_NOTIFY_SERVICE), PLUGIN_TYPE_NOTIFY_SERVICE },
        { QStringLiteral(CLSID_MAINFRAME), PLUGIN_TYPE_MAINFRAME },
        { QStringLiteral(CLSID_STATUSBAR), PLUGIN_TYPE_STATUSBAR },
        { QStringLiteral(CLSID_DEVICEMGR), PLUGIN_TYPE_DEVICEMGR },
        { QStringLiteral(CLSID_NETCONNECT_SETTING), PLUGIN_TYPE_NETCONNECT_SETTING },
        { QStringLiteral(CLSID_MMS), PLUGIN_TYPE_MMS },
        { QStringLiteral(CLSID_WLAN), PLUGIN_TYPE_WLAN },
        { QStringLiteral(CLSID_CALL), PLUGIN_TYPE_CALL },
        { QStringLiteral(CLSID_SETTING_DIALOG), PLUGIN_TYPE_SETTING_DIALOG },
        { QStringLiteral(CLSID_DIAGNOSIS), PLUGIN_TYPE_DIAGNOSIS_UI },
    };
    QObject* object = fake(clsid);
    // qFail() marks the test as failed but does not leave the function, so the return keeps a null
    // object from being registered.
    if (nullptr == object) {
        QTest::qFail(
            qPrintable(QStringLiteral("HostFixture has no fake for %1").arg(clsid)), __FILE__, __LINE__);
        return;
    }
    HostApi::registerPlugin(clsid, object, types.value(clsid, 0));
}

// Only the registration goes; the fixture keeps the object and what it recorded, and addPlugin()
// can register the same one again.
void HostFixture::removePlugin(const QString& clsid)
{
    HostApi::unregisterPlugin(clsid);
}

void HostFixture::registerAll()
{
    for (const char* clsid :
        { CLSID_NOTIFY_SERVICE, CLSID_MAINFRAME, CLSID_STATUSBAR, CLSID_DEVICEMGR, CLSID_NETCONNECT_SETTING,
            CLSID_MMS, CLSID_WLAN, CLSID_CALL, CLSID_SETTING_DIALOG, CLSID_DIAGNOSIS })
        addPlugin(QString::fromLatin1(clsid));
}

// Answers whether or not the fake is registered at the moment. The fixture keeps ownership, and an
// unknown id gives null.
QObject* HostFixture::fake(const QString& clsid) const
{
    if (clsid == QLatin1String(CLSID_NOTIFY_SERVICE))
        return m_notify.data();
    if (clsid == QLatin1String(CLSID_MAINFRAME))
        return m_mainFrame.data();
    if (clsid == QLatin1String(CLSID_STATUSBAR))
        return m_statusBar.data();
    if (clsid == QLatin1String(CLSID_DEVICEMGR))
        return m_deviceMgr.data();
    if (clsid == QLatin1String(CLSID_NETCONNECT_SETTING))
        return m_netConnect.data();
    if (clsid == QLatin1String(CLSID_MMS))
        return m_mms.data();
    if (clsid == QLatin1String(CLSID_WLAN))
        return m_wlan.data();
    if (clsid == QLatin1String(CLSID_CALL))
        return m_call.data();
    if (clsid == QLatin1String(CLSID_SETTING_DIALOG))
        return m_settingDialog.data();
    if (clsid == QLatin1String(CLSID_DIAGNOSIS))
        return m_diagnosis.data();
    return nullptr;
}

HostNotifyService* HostFixture::notifyService() const
{
    return m_notify.data();
}
FakeMainFrame* HostFixture::mainFrame() const
{
    return m_mainFrame.data();
}
FakeStatusBar* HostFixture::statusBar() const
{
    return m_statusBar.data();
}
FakeDeviceMgr* HostFixture::deviceMgr() const
{
    return m_deviceMgr.data();
}
FakeNetConnectSetting* HostFixture::netConnectSetting() const
{
    return m_netConnect.data();
}
FakeMms* HostFixture::mms() const
{
    return m_mms.data();
}
FakeWlan* HostFixture::wlan() const
{
    return m_wlan.data();
}
FakeCall* HostFixture::call() const
{
    return m_call.data();
}
FakeSettingDialog* HostFixture::settingDialog() const
{
    return m_settingDialog.data();
}
FakeDiagnosis* HostFixture::diagnosis() const
{
    return m_diagnosis.data();
}

void HostFixture::setSetting(const QString& group, const QString& key, const QString& value)
{
    CommonUtils::SetSettings(group, key, value);
}

QString HostFixture::setting(const QString& group, const QString& key) const
{
    return CommonUtils::GetSettings(group, key);
}

QList<HostApi::MessageBoxRequest> HostFixture::messageBoxes() const
{
    // Returns a copy taken under the lock, so the caller can go through it while further boxes
    // arrive.
    QMutexLocker lock(&m_mutex);
    return m_boxes;
}

int HostFixture::messageBoxCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_boxes.size();
}

// Results are used up in the order queued, one per box. With a default of 1 and 6 and 7 queued,
// three boxes get 6, 7 and 1.
void HostFixture::queueMessageResult(int result)
{
    QMutexLocker lock(&m_mutex);
    m_results.enqueue(result);
}

void HostFixture::setDefaultMessageResult(int result)
{
    QMutexLocker lock(&m_mutex);
    m_iDefaultResult = result;
}

// Unused queued results go as well, so they cannot answer a later box; the default result and the
// hook stay.
void HostFixture::clearMessageBoxes()
{
    QMutexLocker lock(&m_mutex);
    m_boxes.clear();
    m_results.clear();
}

// Takes respond() out of the path, so later boxes are neither recorded here nor answered from the
// queue.
void HostFixture::useRealMessageBoxes()
{
    HostApi::clearMessageResponder();
}

QList<QUrl> HostFixture::openedUrls() const
{
    QMutexLocker lock(&m_mutex);
    return m_urls;
}

void HostFixture::clearOpenedUrls()
{
    QMutexLocker lock(&m_mutex);
    m_urls.clear();
}

QStringList HostFixture::logLines(const QString& contains) const
{
    LogState& state = logState();
    QMutexLocker lock(&state.mutex);
    // An empty text selects everything, so logCount() with one gives the number of all captured
    // lines.
    if (contains.isEmpty())
        return state.lines;
    QStringList matching;
    for (const QString& line : qAsConst(state.lines)) {
        if (line.contains(contains))
            matching.append(line);
    }
    return matching;
}

bool HostFixture::hasLog(const QString& contains) const
{
    return logCount(contains) > 0;
}

int HostFixture::logCount(const QString& contains) const
{
    return logLines(contains).size();
}

void HostFixture::clearLog()
{
    LogState& state = logState();
    QMutexLocker lock(&state.mutex);
    state.lines.clear();
}

// Leaves the messages in place, so the destructor still fails the test; takeLostWork() removes
// them.
QString HostFixture::lostWorkReport() const
{
    LogState& state = logState();
    QMutexLocker lock(&state.mutex);
    return state.lostWork.join(QStringLiteral(" | "));
}

QStringList HostFixture::takeLostWork()
{
    LogState& state = logState();
    QMutexLocker lock(&state.mutex);
    // Copying and clearing happen under one lock, so a warning from another thread is either
    // returned now or kept for later.
    const QStringList lost = state.lostWork;
    state.lostWork.clear();
    return lost;
}

void HostFixture::openUrl(const QUrl& url)
{
    QMutexLocker lock(&m_mutex);
    m_urls.append(url);
}

// Stands in for the user at a message box: it records the request, runs the hook, then picks the
// answer.
int HostFixture::respond(const HostApi::MessageBoxRequest& request)
{
    std::function<void()> hook;
    {
        // The box is recorded before the hook runs, so the hook already sees it in messageBoxes().
        // The lock ends with this block because the hook may call fixture methods that take the
        // same mutex.
        QMutexLocker lock(&m_mutex);
        m_boxes.append(request);
        hook = m_messageBoxHook;
    }
    if (hook)
        hook();
    // Locked again only after the hook, so a result that the hook queues can answer this very box.
    QMutexLocker lock(&m_mutex);
    return m_results.isEmpty() ? m_iDefaultResult : m_results.dequeue();
}

void HostFixture::setMessageBoxHook(std::function<void()> hook)
{
    QMutexLocker lock(&m_mutex);
    // Replaces the earlier hook, and an empty function removes it. A respond() call already under
    // way goes on with its own copy.
    m_messageBoxHook = std::move(hook);
}

void HostFixture::copyStage()
{
#ifdef DIALUP_STAGE_DIR
    // Without DIALUP_STAGE_DIR nothing is copied and the plug-in folder stays empty. A failed copy
    // only warns, and since capture is already on, the warning also appears in logLines().
    const QString staged = QStringLiteral(DIALUP_STAGE_DIR) + QStringLiteral("/plugins/DialupUIPlugin");
    if (!copyTree(staged, pluginDataPath()))
        qWarning("HostFixture: could not copy every staged plug-in file from %s", qPrintable(staged));
#endif
}
