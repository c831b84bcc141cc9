/*
 * Answers the host's plug-in calls from values that tests set beforehand, and keeps a record of
 * what was asked for later checks. Settable and recorded state is touched under the object's mutex
 * and handed out as copies, so a test can steer a fake while a worker thread calls it. That mutex
 * is not recursive: a helper either locks for itself and must run before its caller locks, as
 * record() does, or carries the suffix Locked and expects the lock to be held. In the profile
 * store a call is recorded first, then an injected result code may end it, and only then does the
 * real work start.
 */
#include <QMutexLocker>

#include "FakePlugins.h"
#include "HostConstants.h"

// ---- FakeNotifyPlugin ----

FakeNotifyPlugin::FakeNotifyPlugin(QObject* parent)
    : QObject(parent)
{
}

int FakeNotifyPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    {
        QMutexLocker lock(&m_mutex);
        NotifyCall call;
        call.code = code;
        call.wParam = wParam;
        call.lParam = lParam;
        m_notifications.append(call);
    }
    // The inner scope has released the lock by now. A directly connected slot runs inside this
    // emit and may call notifications(), which would deadlock on a held mutex; it already finds
    // the new entry in the list.
    emit notified(code, wParam, lParam);
    return 0;
}

QList<NotifyCall> FakeNotifyPlugin::notifications() const
{
    QMutexLocker lock(&m_mutex);
    return m_notifications;
}

QList<NotifyCall> FakeNotifyPlugin::notifications(unsigned int code) const
{
    QMutexLocker lock(&m_mutex);
    QList<NotifyCall> matching;
    for (const NotifyCall& call : m_notifications) {
        if (call.code == code)
            matching.append(call);
    }
    return matching;
}

int FakeNotifyPlugin::notificationCount(unsigned int code) const
{
    // Takes no lock here, because notifications() locks the same non-recursive mutex.
    return notifications(code).size();
}

void FakeNotifyPlugin::clearNotifications()
{
    QMutexLocker lock(&m_mutex);
    m_notifications.clear();
}

// ---- FakeMainFrame ----

FakeMainFrame::FakeMainFrame(QObject* parent)
    : FakeNotifyPlugin(parent)
    , m_window(new QWidget)
{
    // The window has no parent, so m_window alone owns it. Being a QWidget, it needs a
    // QApplication to exist before this fake is constructed.
    m_window->setObjectName(QStringLiteral("FakeMainWindow"));
    m_window->resize(800, 600);
}

// The window is deleted along with m_window, so pointers from GetMainWindow() and window() must
// not be used after the fake is gone.
FakeMainFrame::~FakeMainFrame() = default;

QWidget* FakeMainFrame::GetMainWindow()
{
    QMutexLocker lock(&m_mutex);
    ++m_iRequests;
    return m_window.data();
}

QWidget* FakeMainFrame::window() const
{
    // Needs no lock: the pointer is set in the constructor and not replaced afterwards.
    return m_window.data();
}

int FakeMainFrame::mainWindowRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_iRequests;
}

// ---- FakeStatusBar ----

FakeStatusBar::FakeStatusBar(QObject* parent)
    : FakeNotifyPlugin(parent)
{
}

bool FakeStatusBar::IsShowBeforeConnectingEnabled()
{
    QMutexLocker lock(&m_mutex);
    return m_bAskBeforeConnecting;
}

int FakeStatusBar::GetSignalLevel()
{
    QMutexLocker lock(&m_mutex);
    return m_iSignalLevel;
}

bool FakeStatusBar::IsRoaming()
{
    QMutexLocker lock(&m_mutex);
    return m_bRoaming;
}

void FakeStatusBar::setSignalLevel(int level)
{
    QMutexLocker lock(&m_mutex);
    m_iSignalLevel = level;
}

void FakeStatusBar::setRoaming(bool roaming)
{
    QMutexLocker lock(&m_mutex);
    m_bRoaming = roaming;
}

// Sets the answer of IsShowBeforeConnectingEnabled().
void FakeStatusBar::setAskBeforeConnecting(bool ask)
{
    QMutexLocker lock(&m_mutex);
    m_bAskBeforeConnecting = ask;
}

// ---- FakeDeviceMgr ----

FakeDeviceMgr::FakeDeviceMgr(QObject* parent)
    : QObject(parent)
{
}

bool FakeDeviceMgr::IsDeviceAvailable()
{
    QMutexLocker lock(&m_mutex);
    return m_bDeviceAvailable;
}

bool FakeDeviceMgr::IsValidSim()
{
    QMutexLocker lock(&m_mutex);
    return m_bValidSim;
}

// Independent of the SIM answer: with the device set to unavailable, IsValidSim() still returns
// whatever setValidSim() last set.
void FakeDeviceMgr::setDeviceAvailable(bool available)
{
    QMutexLocker lock(&m_mutex);
    m_bDeviceAvailable = available;
}

void FakeDeviceMgr::setValidSim(bool valid)
{
    QMutexLocker lock(&m_mutex);
    m_bValidSim = valid;
}

// ---- FakeNetConnectSetting ----

FakeNetConnectSetting::FakeNetConnectSetting(QObject* parent)
    : QObject(parent)
{
    m_prompt.strPromptEnable = QStringLiteral("true");
    m_prompt.strPromptDefault = QStringLiteral("true");
}

int FakeNetConnectSetting::GetProfileList(QList<QString>* names)
{
    QMutexLocker lock(&m_mutex);
    // Recorded ahead of the checks, so calls() and callCount() include calls that fail.
    recordLocked(OpGetProfileList, QStringLiteral("GetProfileList"));
    // A nonzero code from setResult() is returned as it is and leaves the caller's list untouched;
    // a missing entry counts as 0 and lets the call go on.
    if (const int code = m_results.value(OpGetProfileList, 0))
        return code;
    if (nullptr == names)
        return 1;
    names->clear();
    // qAsConst keeps the range loop from detaching the implicitly shared list.
    for (const DialupProfile& profile : qAsConst(m_profiles))
        names->append(profile.strProfileName);
    return 0;
}

int FakeNetConnectSetting::GetProfile(const QString& name, DialupProfile* profile)
{
    QMutexLocker lock(&m_mutex);
    recordLocked(OpGetProfile, QStringLiteral("GetProfile(%1)").arg(name));
    // wait() gives up m_mutex while it sleeps, so the test can still read calls() and release the
    // hold. The loop rechecks the flag because a wakeup alone does not prove release. Since the
    // call is already recorded, a test can poll callCount(OpGetProfile) to learn that a worker has
    // arrived here. The result code and the profile are looked up only after the wait, so changes
    // made during the hold take effect.
    while (m_bHoldGetProfile)
        m_getProfileReleased.wait(&m_mutex);
    if (const int code = m_results.value(OpGetProfile, 0))
        return code;
    const int index = indexOfLocked(name);
    // An unknown name and a null target both answer 1, and the target is not written.
    if (index < 0 || nullptr == profile)
        return 1;
    *profile = m_profiles.at(index);
    return 0;
}

void FakeNetConnectSetting::holdGetProfile(bool hold)
{
    QMutexLocker lock(&m_mutex);
    m_bHoldGetProfile = hold;
    // Waking on hold(true) as well does no harm, as waiters see the flag and sleep again. Release
    // the hold from a thread other than the waiting one, and before this object is destroyed.
    m_getProfileReleased.wakeAll();
}

int FakeNetConnectSetting::SaveProfile(DialupProfile profile)
{
    QMutexLocker lock(&m_mutex);
    recordLocked(OpSaveProfile, QStringLiteral("SaveProfile(%1)").arg(profile.strProfileName));
    if (const int code = m_results.value(OpSaveProfile, 0))
        return code;
    // Keeps one entry per accepted save, while m_profiles keeps the latest version per name:
    // saving "A" twice gives two entries here and one profile there. A save refused by setResult()
    // reaches neither.
    m_saved.append(profile);
    const int index = indexOfLocked(profile.strProfileName);
    // An existing profile is replaced in place, so GetProfileList() keeps its order.
    if (index < 0)
        m_profiles.append(profile);
    else
        m_profiles[index] = profile;
    return 0;
}

int FakeNetConnectSetting::GetDefaultProfile(QString* name)
{
    QMutexLocker lock(&m_mutex);
    recordLocked(OpGetDefaultProfile, QStringLiteral("GetDefaultProfile"));
    if (const int code = m_results.value(OpGetDefaultProfile, 0))
        return code;
    if (nullptr == name)
        return 1;
    *name = m_strDefault;
    return 0;
}

int FakeNetConnectSetting::SetDefaultProfile(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    recordLocked(OpSetDefaultProfile, QStringLiteral("SetDefaultProfile(%1)").arg(name));
    if (const int code = m_results.value(OpSetDefaultProfile, 0))
        return code;
    // The name is not checked against m_profiles, so the default may name a profile for which
    // GetProfile() answers 1.
    m_strDefault = name;
    return 0;
}

UserPrompt FakeNetConnectSetting::GetUserPrompt()
{
    QMutexLocker lock(&m_mutex);
    // Appended directly, because this call has no Operation value: it shows up in calls(), but has
    // no count and no injectable result.
    m_calls.append(QStringLiteral("GetUserPrompt"));
    return m_prompt;
}

// Test setup leaves no trace in calls() or savedProfiles(), so those hold only what came in
// through the interface methods.
void FakeNetConnectSetting::addProfile(const DialupProfile& profile)
{
    QMutexLocker lock(&m_mutex);
    const int index = indexOfLocked(profile.strProfileName);
    if (index < 0)
        m_profiles.append(profile);
    else
        m_profiles[index] = profile;
}

void FakeNetConnectSetting::removeProfile(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    const int index = indexOfLocked(name);
    // An unknown name is ignored. The default name stays as it was even when its profile is
    // removed.
    if (index >= 0)
        m_profiles.removeAt(index);
}

void FakeNetConnectSetting::clearProfiles()
{
    QMutexLocker lock(&m_mutex);
    m_profiles.clear();
}

QList<DialupProfile> FakeNetConnectSetting::profiles() const
{
    QMutexLocker lock(&m_mutex);
    return m_profiles;
}

bool FakeNetConnectSetting::hasProfile(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return indexOfLocked(name) >= 0;
}

DialupProfile FakeNetConnectSetting::profile(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    const int index = indexOfLocked(name);
    // An unknown name gives a default-constructed profile; hasProfile() tells the two cases apart.
    return index < 0 ? DialupProfile() : m_profiles.at(index);
}

void FakeNetConnectSetting::setDefaultProfileName(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_strDefault = name;
}

QString FakeNetConnectSetting::defaultProfileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_strDefault;
}

void FakeNetConnectSetting::setUserPrompt(const UserPrompt& prompt)
{
    QMutexLocker lock(&m_mutex);
    m_prompt = prompt;
}

void FakeNetConnectSetting::setResult(Operation op, int code)
{
    QMutexLocker lock(&m_mutex);
    // The code stays in force for later calls until it is set to 0; clearCalls() does not reset
    // it.
    m_results.insert(op, code);
}

QStringList FakeNetConnectSetting::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

int FakeNetConnectSetting::callCount(Operation op) const
{
    QMutexLocker lock(&m_mutex);
    return m_counts.value(op, 0);
}

QList<DialupProfile> FakeNetConnectSetting::savedProfiles() const
{
    QMutexLocker lock(&m_mutex);
    return m_saved;
}

// Empties the records only. Profiles, the default name, injected results and a hold on
// GetProfile() stay.
void FakeNetConnectSetting::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
    m_counts.clear();
    m_saved.clear();
}

DialupProfile FakeNetConnectSetting::makeProfile(
    const QString& name, const QString& number, const QString& apn)
{
    DialupProfile profile;
    profile.strProfileName = name;
    profile.strDialNumber = number;
    // The connection name follows the profile name; a test that needs them to differ must change
    // it afterwards.
    profile.strConnectionName = name;
    profile.strAPN = apn;
    profile.strStaticIP = QStringLiteral("false");
    profile.strStaticDNS = QStringLiteral("false");
    profile.strStaticWINS = QStringLiteral("false");
    profile.strAuthPrompt = QStringLiteral("false");
    profile.strRememberPassword = QStringLiteral("false");
    profile.strReadOnly = QStringLiteral("false");
    return profile;
}

// The caller must hold m_mutex, and the index is good only until the lock is dropped. The
// comparison is case-sensitive, and -1 means not found.
int FakeNetConnectSetting::indexOfLocked(const QString& name) const
{
    for (int i = 0; i < m_profiles.size(); ++i) {
        if (m_profiles.at(i).strProfileName == name)
            return i;
    }
    return -1;
}

// The caller must hold m_mutex, which keeps the text list and the counter in step for other
// threads. A first call finds no counter, and operator[] creates it as 0 before adding 1.
void FakeNetConnectSetting::recordLocked(Operation op, const QString& call)
{
    m_calls.append(call);
    m_counts[op] += 1;
}

// ---- FakeMms ----

FakeMms::FakeMms(QObject* parent)
    : FakeNotifyPlugin(parent)
{
}

// ---- FakeWlan ----

FakeWlan::FakeWlan(QObject* parent)
    : FakeNotifyPlugin(parent)
{
}

void FakeWlan::SetConnectMode(int mode)
{
    // record() takes the mutex itself, so it has to run before the lock below; the other way round
    // would deadlock. The methods that follow keep the same order.
    record(QStringLiteral("SetConnectMode(%1)").arg(mode));
    QMutexLocker lock(&m_mutex);
    // Values other than WLAN_MODE_AUTO are stored as manual, while the record above keeps the
    // number as passed.
    m_enMode = mode == WLAN_MODE_AUTO ? WLAN_MODE_AUTO : WLAN_MODE_MANUAL;
}

void FakeWlan::GetConnectMode(WLAN_MODE* mode)
{
    record(QStringLiteral("GetConnectMode"));
    QMutexLocker lock(&m_mutex);
    if (nullptr != mode)
        *mode = m_enMode;
}

bool FakeWlan::ConnectNetwork(QString name)
{
    record(QStringLiteral("ConnectNetwork(%1)").arg(name));
    QMutexLocker lock(&m_mutex);
    // Only answers: the connected state does not change, so a test that wants IsConnected() to
    // follow must call setConnected() itself.
    return m_bActionResult;
}

bool FakeWlan::DisconnectNetwork()
{
    record(QStringLiteral("DisconnectNetwork"));
    QMutexLocker lock(&m_mutex);
    return m_bActionResult;
}

bool FakeWlan::CancelConnect()
{
    record(QStringLiteral("CancelConnect"));
    QMutexLocker lock(&m_mutex);
    return m_bActionResult;
}

void FakeWlan::GetRememberNetwork(QList<CanConnectionNetwork>& networks)
{
    record(QStringLiteral("GetRememberNetwork"));
    QMutexLocker lock(&m_mutex);
    networks = m_networks;
}

bool FakeWlan::IsConnected()
{
    record(QStringLiteral("IsConnected"));
    QMutexLocker lock(&m_mutex);
    return m_bConnected;
}

bool FakeWlan::GetCurrentConnectInfo(QString& name, int& signalLevel, int& extra)
{
    record(QStringLiteral("GetCurrentConnectInfo"));
    QMutexLocker lock(&m_mutex);
    // On false the three output references keep the caller's values.
    if (!m_bCurrentResult)
        return false;
    name = m_strCurrentName;
    signalLevel = m_iCurrentSignal;
    extra = m_iCurrentExtra;
    return true;
}

bool FakeWlan::GetDefaultNetwork(QString* name)
{
    record(QStringLiteral("GetDefaultNetwork"));
    QMutexLocker lock(&m_mutex);
    // An empty name stands for no default network and gives the same false as a null pointer.
    if (m_strDefaultNetwork.isEmpty() || nullptr == name)
        return false;
    *name = m_strDefaultNetwork;
    return true;
}

bool FakeWlan::Get3GCurProfile(QString& profile, int& index)
{
    record(QStringLiteral("Get3GCurProfile"));
    QMutexLocker lock(&m_mutex);
    // The profile name alone decides; on false, neither output is written, whatever index was set.
    if (m_str3GProfile.isEmpty())
        return false;
    profile = m_str3GProfile;
    index = m_i3GIndex;
    return true;
}

// Unlike SetConnectMode(), this leaves no entry in calls().
void FakeWlan::setMode(WLAN_MODE mode)
{
    QMutexLocker lock(&m_mutex);
    m_enMode = mode;
}

WLAN_MODE FakeWlan::mode() const
{
    QMutexLocker lock(&m_mutex);
    return m_enMode;
}

void FakeWlan::setNetworks(const QList<CanConnectionNetwork>& networks)
{
    QMutexLocker lock(&m_mutex);
    m_networks = networks;
}

void FakeWlan::setConnected(bool connected)
{
    QMutexLocker lock(&m_mutex);
    m_bConnected = connected;
}

// With result false the values are stored but not handed out, which plays a failing query.
void FakeWlan::setCurrentInfo(const QString& name, int signalLevel, int extra, bool result)
{
    QMutexLocker lock(&m_mutex);
    m_strCurrentName = name;
    m_iCurrentSignal = signalLevel;
    m_iCurrentExtra = extra;
    m_bCurrentResult = result;
}

void FakeWlan::setDefaultNetwork(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_strDefaultNetwork = name;
}

void FakeWlan::set3GProfile(const QString& profile, int index)
{
    QMutexLocker lock(&m_mutex);
    m_str3GProfile = profile;
    m_i3GIndex = index;
}

void FakeWlan::setActionResult(bool result)
{
    QMutexLocker lock(&m_mutex);
    m_bActionResult = result;
}

QStringList FakeWlan::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

int FakeWlan::callCount(const QString& operation) const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const QString& call : m_calls) {
        // Matches the bare name or the name followed by an opening bracket. "ConnectNetwork" thus
        // counts "ConnectNetwork(home)", while "Connect" does not; a full text such as
        // "ConnectNetwork(home)" counts only the calls with that argument.
        if (call == operation || call.startsWith(operation + QLatin1Char('(')))
            ++count;
    }
    return count;
}

void FakeWlan::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

// Locks for itself, so callers must not hold m_mutex.
void FakeWlan::record(const QString& call)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(call);
}

// ---- FakeCall ----

FakeCall::FakeCall(QObject* parent)
    : QObject(parent)
{
}

bool FakeCall::ReleaseModem()
{
    QMutexLocker lock(&m_mutex);
    // Counts the request whatever the answer, so refused releases are included.
    ++m_iCount;
    return m_bRelease;
}

void FakeCall::setReleaseModem(bool released)
{
    QMutexLocker lock(&m_mutex);
    m_bRelease = released;
}

int FakeCall::releaseModemCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_iCount;
}

// ---- FakeSettingDialog ----

FakeSettingDialog::FakeSettingDialog(QObject* parent)
    : QObject(parent)
{
}

void FakeSettingDialog::ShowSettingPage(const QString& page)
{
    QMutexLocker lock(&m_mutex);
    // Opens no dialog; pages are kept in call order, repeats included.
    m_pages.append(page);
}

QStringList FakeSettingDialog::pages() const
{
    QMutexLocker lock(&m_mutex);
    return m_pages;
}

// ---- FakeDiagnosis ----

FakeDiagnosis::FakeDiagnosis(QObject* parent)
    : QObject(parent)
{
}

// Does not delete the object, so its records can still be read after a release.
void FakeDiagnosis::Release() { }

int FakeDiagnosis::GetLastError()
{
    return 0;
}

void FakeDiagnosis::OnDestroy() { }

void FakeDiagnosis::UnSDKRegisterEvent() { }

bool FakeDiagnosis::Init()
{
    return true;
}

int FakeDiagnosis::GetPluginType()
{
    // Reports the UI type only; the error-handling side is reached through QueryInterface().
    return PLUGIN_TYPE_DIAGNOSIS_UI;
}

QString FakeDiagnosis::GetCLSID()
{
    return QStringLiteral(CLSID_DIAGNOSIS);
}

int FakeDiagnosis::GetVersion()
{
    return 1;
}

QString FakeDiagnosis::GetPluginName()
{
    return QStringLiteral("FakeDiagnosis");
}

bool FakeDiagnosis::IsAllowRelease()
{
    return false;
}

bool FakeDiagnosis::QueryInterface(int id, QObject** out)
{
    // Only the error-handling id is answered. The caller gets this same object as a QObject and
    // can cast it to IErrorHandleUIService; no reference is counted and ownership does not pass.
    // On false, the target is not written.
    if (id != PLUGIN_TYPE_DIAGNOSIS_ERROR || nullptr == out)
        return false;
    *out = this;
    return true;
}

int FakeDiagnosis::ShowWindow(QWidget* parent, QRect& rect)
{
    QMutexLocker lock(&m_mutex);
    ShowWindowCall call;
    // Only the pointer is kept, so a test should compare it and not use it once the window may be
    // gone. The rectangle is copied, and the caller's is left unchanged.
    call.parent = parent;
    call.rect = rect;
    m_showCalls.append(call);
    return 0;
}

int FakeDiagnosis::DoModal()
{
    return 0;
}

int FakeDiagnosis::Hide()
{
    return 0;
}

int FakeDiagnosis::FitSize(QRect& rect)
{
    Q_UNUSED(rect);
    return 0;
}

bool FakeDiagnosis::IsReady()
{
    return true;
}

bool FakeDiagnosis::ChangeLang(const QString& lang)
{
    // Accepts any non-empty language without storing it.
    return !lang.isEmpty();
}

bool FakeDiagnosis::HandleError(int code, const QString& message)
{
    QMutexLocker lock(&m_mutex);
    HandleErrorCall call;
    call.code = code;
    call.message = message;
    // Recorded before answering, so errors the fake declines to take are listed too.
    m_errorCalls.append(call);
    return m_bTaken;
}

void FakeDiagnosis::setHandleErrorResult(bool taken)
{
    QMutexLocker lock(&m_mutex);
    m_bTaken = taken;
}

QList<FakeDiagnosis::ShowWindowCall> FakeDiagnosis::showWindowCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_showCalls;
}

QList<FakeDiagnosis::HandleErrorCall> FakeDiagnosis::handleErrorCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_errorCalls;
}
