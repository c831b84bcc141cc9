#include "ProfileStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>

#include "FrameOutput.h"
#include "HostFiles.h"
#include "NewFile.h"
#include "SecretStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// INI keys of the twenty profile fields, in field order.
const char* const kFieldKeys[] = { "name", "number", "index", "connection", "user", "password",
    "authprotocol", "staticip", "apn", "staticdns", "staticwins", "ipaddress", "dns1", "dns2", "wins1",
    "wins2", "authprompt", "rememberpassword", "readonly", "reserved" };

// Gives the member that belongs to the key at the same position in kFieldKeys: index 8 is "apn"
// there and strAPN here. The index is not checked and must lie between 0 and 19.
QString* field(DialupProfile& profile, int index)
{
    QString* fields[] = { &profile.strProfileName, &profile.strDialNumber, &profile.strIndex,
        &profile.strConnectionName, &profile.strUserName, &profile.strPassword, &profile.strAuthProtocol,
        &profile.strStaticIP, &profile.strAPN, &profile.strStaticDNS, &profile.strStaticWINS,
        &profile.strIPAddress, &profile.strPrimaryDNS, &profile.strSecondaryDNS, &profile.strPrimaryWINS,
        &profile.strSecondaryWINS, &profile.strAuthPrompt, &profile.strRememberPassword, &profile.strReadOnly,
        &profile.strReserved };
    return fields[index];
}

constexpr int kFieldCount = sizeof(kFieldKeys) / sizeof(kFieldKeys[0]);
// This counts the keys only. The pointer list in field() must be kept to the same length and order
// by hand, or values land in the wrong members.
static_assert(kFieldCount == 20, "a profile has twenty fields");

using HostFiles::errnoText;

// The mode goes on the file we opened, never through a link to some other file.
bool restrictToOwner(const QString& path)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. O_NONBLOCK
    // keeps a FIFO from holding the call until the type is checked below.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcFrame) << "profiles: cannot open" << path << errnoText();
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        qCWarning(lcFrame) << "profiles: not a regular file:" << path;
    else if (!(ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0))
        qCWarning(lcFrame) << "profiles: cannot restrict" << path << errnoText();
    ::close(fd);
    return ok;
}

// Owner-only from the first byte; O_EXCL also refuses a dangling link.
bool createOwnerOnly(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        qCWarning(lcFrame) << "profiles: cannot create" << path << errnoText();
        return false;
    }
    ::close(fd);
    return true;
}

// Group names are the profile names, percent-encoded so that any name survives INI syntax.
QString groupOf(const QString& name)
{
    // "My ISP" becomes "profile_My%20ISP". A slash in a name is encoded too, which matters because
    // QSettings would take it as a separator between groups.
    return QStringLiteral("profile_") + QString::fromLatin1(name.toUtf8().toPercentEncoding());
}

QString nameOfGroup(const QString& group)
{
    // 8 is the length of "profile_", so callers pass only groups that start with it.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(group.mid(8).toLatin1()));
}

bool remembers(const DialupProfile& profile)
{
    return 0 == profile.strRememberPassword.compare("true", Qt::CaseInsensitive);
}

bool remembers(const QString& value)
{
    return 0 == value.compare("true", Qt::CaseInsensitive);
}

} // namespace

ProfileStore::ProfileStore(const QString& path, QObject* parent)
    : QObject(parent)
    , m_strPath(path)
{
}

QString ProfileStore::problem() const
{
    // The rule of every file of ours: no link out of the folder, only our regular file.
    return HostFiles::problem(m_strPath, kMaxBytes);
}

// Takes no lock itself; its callers hold m_mutex.
bool ProfileStore::usableLocked() const
{
    // QSettings would block on a FIFO and treat a directory or an unreadable file as empty.
    const QString why = problem();
    if (why.isEmpty())
        return true;
    qCWarning(lcFrame) << "profiles: cannot use" << m_strPath << why;
    return false;
}

ProfileStore::~ProfileStore()
{
    {
        QMutexLocker lock(&m_mutex);
        m_bStarting = false;
    }
    m_loadDone.wakeAll();
    // A read of at most kMaxBytes of our own file; its result is dropped with us.
    if (m_pLoader) {
        m_pLoader->wait();
        delete m_pLoader;
    }
}

const ProfileStore::Index& ProfileStore::indexLocked()
{
    const bool gui = QThread::currentThread() == thread();
    if (!gui)
        waitForStartLocked();
    const HostFiles::Stamp now = HostFiles::stamp(m_strPath);
    if (m_index.valid && m_index.stamp.settled() && now == m_index.stamp)
        return m_index;
    // After our own write the caller expects to see it: read now, as the write itself did.
    if (gui && m_bBackground && !m_bOwnWrite && now.size > kReadNowBytes) {
        // What is known answers, and a read that has ended is known before its delivery comes
        // round to this thread; the file is read off this thread, once per change (a stamp that
        // has not settled yet is read again only when it changes).
        if (m_bReading)
            takeFinishedReadLocked();
        else if (!m_index.valid || now != m_index.stamp)
            startReadLocked();
        return m_index;
    }
    m_index = readIndex(m_strPath, now);
    m_bOwnWrite = false;
    return m_index;
}

void ProfileStore::waitForStartLocked()
{
    // Bounded like the keyring's answer, which the start ends with; past it the caller reads
    // the file itself.
    QDeadlineTimer deadline(SecretStore::kAnswerLimitMs);
    while (m_bStarting && !deadline.hasExpired())
        m_loadDone.wait(&m_mutex, deadline);
}

bool ProfileStore::startAfterPaint(bool withKeyring)
{
    QMutexLocker lock(&m_mutex);
    m_bBackground = true;
    m_bStarting = true;
    m_bKeyringAfterStart = withKeyring;
    if (HostFiles::stamp(m_strPath).size <= kReadNowBytes)
        return false;
    startReadLocked();
    return true;
}

void ProfileStore::windowPainted()
{
    bool held = false;
    {
        QMutexLocker lock(&m_mutex);
        m_bPainted = true;
        held = std::exchange(m_bLoadedHeld, false);
    }
    if (held)
        emit loaded();
    finishStart();
}

bool ProfileStore::loading() const
{
    QMutexLocker lock(&m_mutex);
    return m_bStarting;
}

void ProfileStore::startReadLocked()
{
    if (m_pLoader) {
        // The previous read has delivered or was overtaken by our write: at most one file's read.
        m_pLoader->wait();
        delete m_pLoader;
    }
    dropFinishedRead();
    m_bReading = true;
    const quint64 generation = m_readGeneration;
    const QString path = m_strPath;
    m_pLoader = QThread::create([this, path, generation]() {
        const Index index = readIndex(path, HostFiles::stamp(path));
        {
            // Not m_mutex: its holder may be waiting for this thread to end.
            QMutexLocker lock(&m_finishedMutex);
            m_finished = index;
            m_finishedGeneration = generation;
        }
        // Delivered on the GUI thread; a store gone meanwhile waits for this thread in its
        // destructor, so the call is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, index, generation]() { installRead(index, generation); }, Qt::QueuedConnection);
    });
    m_pLoader->start();
}

void ProfileStore::takeFinishedReadLocked()
{
    QMutexLocker lock(&m_finishedMutex);
    // A read overtaken by our write never answers.
    if (m_finished.valid && m_finishedGeneration == m_readGeneration)
        m_index = std::exchange(m_finished, Index());
}

void ProfileStore::dropFinishedRead()
{
    QMutexLocker lock(&m_finishedMutex);
    m_finished = Index();
}

void ProfileStore::installRead(const Index& index, quint64 generation)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_bReading || generation != m_readGeneration)
            return; // our own write came after the read began: the next call reads the file anew
        dropFinishedRead();
        m_index = index;
        m_bReading = false;
        // Told after the first paint: filling a long list must not hold the window back.
        if (!m_bPainted && m_bStarting) {
            m_bLoadedHeld = true;
            return;
        }
    }
    emit loaded();
    finishStart();
}

void ProfileStore::finishStart()
{
    bool keyring = false;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_bStarting || !m_bPainted || m_bReading)
            return;
        keyring = std::exchange(m_bKeyringAfterStart, false);
    }
    // Before waiting dials go on, so that they wait for the keyring's answer too.
    if (keyring)
        useKeyring();
    {
        QMutexLocker lock(&m_mutex);
        m_bStarting = false;
    }
    m_loadDone.wakeAll();
    emit started();
}

void ProfileStore::dropIndexLocked()
{
    m_index.valid = false;
    m_bOwnWrite = true;
    if (m_bReading) {
        // What we just wrote is newer than what the read in flight will bring.
        ++m_readGeneration;
        m_bReading = false;
        QMetaObject::invokeMethod(this, &ProfileStore::finishStart, Qt::QueuedConnection);
    }
}

ProfileStore::Index ProfileStore::readIndex(const QString& path, const HostFiles::Stamp& stamp)
{
    Index index;
    index.stamp = stamp;
    index.valid = true;
    QSettings settings(path, QSettings::IniFormat);
    for (const QString& group : settings.childGroups()) {
        if (!group.startsWith("profile_"))
            continue;
        settings.beginGroup(group);
        QHash<QString, QString>& values = index.values[group];
        for (const QString& key : settings.childKeys())
            values.insert(key, settings.value(key).toString());
        settings.endGroup();
        index.groups.append(group);
    }
    index.defaultName = settings.value("store/default").toString();
    return index;
}

// Has to succeed before a QSettings that will write is opened: QSettings would otherwise create
// the missing file itself, with a mode that follows the umask.
bool ProfileStore::prepareFile()
{
    if (!usableLocked())
        return false;
    QFileInfo info(m_strPath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    if (!info.exists() && !info.isSymLink() && !createOwnerOnly(m_strPath))
        return false;
    // Since restrictToOwner() refuses links, a store reached through a symbolic link can be read
    // but not written.
    return restrictToOwner(m_strPath);
}

void ProfileStore::finishWrite()
{
    dropIndexLocked();
    // QSettings rewrites through a temporary file: make sure the result is owner-only too.
    restrictToOwner(m_strPath);
}

void ProfileStore::useKeyring()
{
    if (m_pSecrets)
        return;
    m_pSecrets = new SecretStore(QFileInfo(m_strPath).absoluteFilePath(), this);
    connect(m_pSecrets, &SecretStore::ready, this, [this](bool keyring) {
        if (keyring)
            moveToKeyring();
    });
    connect(m_pSecrets, &SecretStore::started, this, &ProfileStore::credentialsKnown);
    connect(m_pSecrets, &SecretStore::stored, this, &ProfileStore::onKeyringStored);
    // The passwords the keyring may hold are asked for at once, beside the probe.
    QStringList wanted;
    {
        QMutexLocker lock(&m_mutex);
        if (usableLocked()) {
            const Index& index = indexLocked();
            for (const QString& group : index.groups) {
                if (remembers(index.value(group, "rememberpassword"))
                    && index.value(group, "password").isEmpty())
                    wanted << nameOfGroup(group);
            }
        }
    }
    m_pSecrets->start(wanted);
}

bool ProfileStore::credentialsPending() const
{
    return m_pSecrets && m_pSecrets->starting();
}

void ProfileStore::finishKeyringWrites(int limitMs)
{
    if (!m_pSecrets)
        return;
    QElapsedTimer timer;
    timer.start();
    while (m_pSecrets->writesPending() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // What is still unconfirmed stays in the owner-only file, where the next start finds it.
    if (m_pSecrets->writesPending())
        FrameOutput::line(
            QStringLiteral("keyring write unconfirmed: the password stays in the profile file"));
}

void ProfileStore::onKeyringStored(const QString& name, bool ok)
{
    // Only the newest write of a name tells what the keyring holds.
    if (m_pSecrets->writePending(name))
        return;
    const QString password = m_pSecrets->password(name);
    if (password.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    if (!prepareFile() || !indexLocked().contains(groupOf(name)))
        return;
    QSettings settings(m_strPath, QSettings::IniFormat);
    const QString key = groupOf(name) + "/password";
    if (ok) {
        // Out of the file only now that the keyring holds it; a profile saved again meanwhile
        // (another password, or not remembered) has left the file as it wants it.
        if (settings.value(key).toString() != password)
            return;
        settings.setValue(key, QString());
    } else {
        // A keyring that answers but refuses (locked, no collection) must not lose the
        // password: it goes to the owner-only file as it would without a keyring.
        if (!remembers(settings.value(groupOf(name) + "/rememberpassword").toString()))
            return;
        settings.setValue(key, password);
    }
    settings.sync();
    finishWrite();
}

bool ProfileStore::keyringInUse() const
{
    return m_pSecrets && m_pSecrets->usesKeyring();
}

void ProfileStore::moveToKeyring()
{
    QList<QPair<QString, QString>> inFile;
    {
        QMutexLocker lock(&m_mutex);
        if (!usableLocked())
            return;
        const Index& index = indexLocked();
        for (const QString& group : index.groups) {
            const QString password = index.value(group, "password");
            if (!password.isEmpty())
                inFile.append({ nameOfGroup(group), password });
        }
    }
    // Each leaves the file once the keyring confirmed it (onKeyringStored).
    for (const auto& entry : qAsConst(inFile))
        m_pSecrets->store(entry.first, entry.second);
}

bool ProfileStore::ensureDefaultProfile()
{
    DialupProfile profile;
    profile.strProfileName = QStringLiteral("Internet");
    profile.strDialNumber = QStringLiteral("*99#");
    profile.strAPN = QStringLiteral("internet");
    profile.strAuthPrompt = QStringLiteral("false");
    profile.strRememberPassword = QStringLiteral("false");
    profile.strStaticIP = profile.strStaticDNS = profile.strStaticWINS = QStringLiteral("false");
    {
        QMutexLocker lock(&m_mutex);
        // While the file is read in the background nothing says that it holds no profile.
        if (m_bReading || !usableLocked())
            return false;
        // The first start is on the way to the first paint: a new file is written without
        // waiting for the disk, owner-only from its first byte.
        struct stat st;
        const bool missing = ::lstat(QFile::encodeName(m_strPath).constData(), &st) != 0 && errno == ENOENT;
        if (missing && QDir().mkpath(QFileInfo(m_strPath).absolutePath())) {
            QList<QStringList> entries;
            for (int i = 0; i < kFieldCount; ++i)
                entries << QStringList { groupOf(profile.strProfileName), kFieldKeys[i], *field(profile, i) };
            entries << QStringList { QStringLiteral("store"), QStringLiteral("default"),
                profile.strProfileName };
            const QByteArray text = NewFile::iniText(entries);
            bool exists = false;
            QString why;
            if (!text.isEmpty() && NewFile::create(m_strPath, text, S_IRUSR | S_IWUSR, &exists, &why)) {
                dropIndexLocked();
                lock.unlock();
                qCInfo(lcFrame) << "profile saved:" << profile.strProfileName;
                emit profilesChanged();
                return true;
            }
            if (!exists && !why.isEmpty())
                qCWarning(lcFrame) << "profiles:" << why;
        }
        if (!prepareFile() || !indexLocked().groups.isEmpty())
            return false;
        // The profile and its place as default in one write.
        QSettings settings(m_strPath, QSettings::IniFormat);
        settings.beginGroup(groupOf(profile.strProfileName));
        for (int i = 0; i < kFieldCount; ++i)
            settings.setValue(kFieldKeys[i], *field(profile, i));
        settings.endGroup();
        settings.setValue("store/default", profile.strProfileName);
        settings.sync();
        finishWrite();
        if (QSettings::NoError != settings.status())
            return false;
    }
    qCInfo(lcFrame) << "profile saved:" << profile.strProfileName;
    emit profilesChanged();
    return true;
}

QStringList ProfileStore::profileNames()
{
    QMutexLocker lock(&m_mutex);
    QStringList names;
    if (!usableLocked())
        return names;
    for (const QString& group : indexLocked().groups)
        names.append(nameOfGroup(group));
    return names;
}

int ProfileStore::GetProfileList(QList<QString>* names)
{
    if (nullptr == names)
        return 1;
    *names = profileNames();
    // An empty list alone would not tell a store without profiles from a file that cannot be used,
    // so the path is checked again for the result code.
    return problem().isEmpty() ? 0 : 3;
}

int ProfileStore::GetProfile(const QString& name, DialupProfile* profile)
{
    if (nullptr == profile || name.isEmpty())
        return 1;
    // A dial (the connect worker) does not leave before the file is read and the keyring said
    // what it holds; the GUI thread never waits (the window tells the user meanwhile).
    if (QThread::currentThread() != thread()) {
        QMutexLocker lock(&m_mutex);
        waitForStartLocked();
    }
    if (m_pSecrets)
        m_pSecrets->waitForRead(name);
    QMutexLocker lock(&m_mutex);
    if (!usableLocked())
        return 3;
    const Index& index = indexLocked();
    const auto found = index.values.constFind(groupOf(name));
    if (found == index.values.constEnd())
        return 2;
    DialupProfile read;
    for (int i = 0; i < kFieldCount; ++i)
        *field(read, i) = found->value(QString::fromLatin1(kFieldKeys[i]));
    read.strProfileName = name;
    if (!remembers(read) && m_sessionPasswords.contains(name))
        read.strPassword = m_sessionPasswords.value(name);
    // The file answers for a password until the keyring has confirmed it.
    if (read.strPassword.isEmpty() && remembers(read) && m_pSecrets)
        read.strPassword = m_pSecrets->password(name);
    *profile = read;
    return 0;
}

int ProfileStore::SaveProfile(DialupProfile profile)
{
    if (profile.strProfileName.trimmed().isEmpty())
        return 1;
    // Not to be remembered: kept for this session's dials only, whether or not it is asked
    // for at every dial, so that what the user just typed is what gets dialled.
    const bool remember = remembers(profile);
    {
        QMutexLocker lock(&m_mutex);
        if (remember || profile.strPassword.isEmpty())
            m_sessionPasswords.remove(profile.strProfileName);
        else
            m_sessionPasswords.insert(profile.strProfileName, profile.strPassword);
    }
    if (!remember)
        profile.strPassword.clear();
    // The file keeps the password until the keyring has confirmed it (onKeyringStored): a
    // keyring that hangs, or a quit before it answered, loses nothing.
    if (m_pSecrets)
        m_pSecrets->store(profile.strProfileName, profile.strPassword);
    {
        QMutexLocker lock(&m_mutex);
        if (!prepareFile())
            return 3;
        QSettings settings(m_strPath, QSettings::IniFormat);
        settings.beginGroup(groupOf(profile.strProfileName));
        for (int i = 0; i < kFieldCount; ++i)
            settings.setValue(kFieldKeys[i], *field(profile, i));
        settings.endGroup();
        settings.sync();
        finishWrite();
        if (QSettings::NoError != settings.status())
            return 3;
    }
    qCInfo(lcFrame) << "profile saved:" << profile.strProfileName;
    emit profilesChanged();
    return 0;
}

bool ProfileStore::removeProfile(const QString& name)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!usableLocked())
            return false;
        if (!indexLocked().contains(groupOf(name)) || !restrictToOwner(m_strPath))
            return false;
        QSettings settings(m_strPath, QSettings::IniFormat);
        settings.remove(groupOf(name));
        m_sessionPasswords.remove(name);
        if (keyringInUse())
            m_pSecrets->store(name, QString());
        if (settings.value("store/default").toString() == name)
            settings.remove("store/default");
        settings.sync();
        finishWrite();
    }
    emit profilesChanged();
    return true;
}

int ProfileStore::GetDefaultProfile(QString* name)
{
    if (nullptr == name)
        return 1;
    QMutexLocker lock(&m_mutex);
    if (!usableLocked())
        return 3;
    const Index& index = indexLocked();
    const QString stored = index.defaultName;
    if (stored.isEmpty() || !index.contains(groupOf(stored)))
        return 2;
    *name = stored;
    return 0;
}

int ProfileStore::SetDefaultProfile(const QString& name)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!prepareFile())
            return 3;
        const Index& index = indexLocked();
        if (!index.contains(groupOf(name)))
            return 2;
        if (index.defaultName == name)
            return 0;
        QSettings settings(m_strPath, QSettings::IniFormat);
        settings.setValue("store/default", name);
        settings.sync();
        finishWrite();
    }
    emit profilesChanged();
    return 0;
}

QString ProfileStore::credentialSource(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    if (!usableLocked())
        return QString();
    const QSettings settings(m_strPath, QSettings::IniFormat);
    return settings.value(groupOf(name) + "/credentialsfrom").toString();
}

bool ProfileStore::setCredentialSource(const QString& name, const QString& provider)
{
    QMutexLocker lock(&m_mutex);
    if (!prepareFile())
        return false;
    QSettings settings(m_strPath, QSettings::IniFormat);
    if (!settings.childGroups().contains(groupOf(name)))
        return false;
    const QString key = groupOf(name) + "/credentialsfrom";
    if (settings.value(key).toString() == provider)
        return true;
    if (provider.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, provider);
    settings.sync();
    finishWrite();
    return QSettings::NoError == settings.status();
}

bool ProfileStore::metered(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    if (!usableLocked())
        return true;
    return indexLocked().value(groupOf(name), "metered") != QLatin1String("false");
}

bool ProfileStore::setMetered(const QString& name, bool metered)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!prepareFile() || !indexLocked().contains(groupOf(name)))
            return false;
        const QString value = metered ? QStringLiteral("true") : QStringLiteral("false");
        if (indexLocked().value(groupOf(name), "metered") == value)
            return true;
        QSettings settings(m_strPath, QSettings::IniFormat);
        settings.setValue(groupOf(name) + "/metered", value);
        settings.sync();
        finishWrite();
        if (QSettings::NoError != settings.status())
            return false;
    }
    emit profilesChanged();
    return true;
}

UserPrompt ProfileStore::GetUserPrompt()
{
    // Neither "never" nor "always": each profile's own prompt field decides. While the keyring
    // left a remembered password unknown (it did not answer), always: the user is asked, with
    // what is known filled in, rather than dialled with no password.
    UserPrompt prompt;
    prompt.strPromptEnable = QStringLiteral("true");
    prompt.strPromptDefault = passwordsUnknown() ? QStringLiteral("false") : QStringLiteral("true");
    return prompt;
}

bool ProfileStore::passwordsUnknown() const
{
    return m_pSecrets && m_pSecrets->anyUnanswered();
}

int ProfileStore::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "profiles: notify" << code << wParam << lParam;
    return 0;
}
