/*
 * Holds passwords in a hash in memory and mirrors them to the desktop keyring through asynchronous
 * jobs. start() probes the session bus on a worker; until the answer is stored, store() changes
 * memory only and fetch() does nothing, so reads belong after ready(true). From then on both count
 * their jobs in m_iPending under the mutex and queue them to this object's thread. Each finished
 * job ends in jobDone(), which emits idle() when the count falls to zero.
 */
#include "SecretStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QMutexLocker>
#include <QtConcurrent>
#include <qt5keychain/keychain.h>

#include "FrameOutput.h"

namespace {

const char kService[] = "dialup-frame";
const char kSecretsName[] = "org.freedesktop.secrets";

// Worker thread: is a Secret Service running, or can the bus start one?
bool secretServiceAnswers()
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "dialup-frame-probe");
    bool found = false;
    if (bus.isConnected() && bus.interface()) {
        found = bus.interface()->isServiceRegistered(kSecretsName).value();
        // A service that is not running still counts when the bus can start it on demand.
        if (!found) {
            const QDBusReply<QStringList> activatable = bus.interface()->call("ListActivatableNames");
            found = activatable.isValid() && activatable.value().contains(kSecretsName);
        }
    }
    // This only releases the name; the connection itself closes once bus goes out of scope as
    // well.
    QDBusConnection::disconnectFromBus("dialup-frame-probe");
    return found;
}

} // namespace

SecretStore::SecretStore(const QString& scope, QObject* parent)
    : QObject(parent)
    , m_strScope(scope)
{
    connect(&m_probe, &QFutureWatcher<bool>::finished, this, [this]() {
        const bool keyring = m_probe.result();
        {
            // Both flags are set before ready() is emitted, so its slots can call fetch() at once.
            // The inner block ends the lock first, because the mutex is not recursive and those
            // slots may take it.
            QMutexLocker lock(&m_mutex);
            m_bKeyring = keyring;
            m_bProbed = true;
        }
        FrameOutput::line(keyring ? QStringLiteral("passwords in the desktop keyring")
                                  : QStringLiteral("passwords in the profile file (no keyring answers)"));
        emit ready(keyring);
    });
}

SecretStore::~SecretStore()
{
    // Only the probe is waited for. Keyring jobs are children of this object and go with it, so a
    // caller that needs its writes finished waits for idle() first.
    m_probe.waitForFinished();
}

void SecretStore::start()
{
    if (m_probe.isRunning() || probed())
        return;
    m_probe.setFuture(QtConcurrent::run(&secretServiceAnswers));
}

bool SecretStore::usesKeyring() const
{
    QMutexLocker lock(&m_mutex);
    return m_bKeyring;
}

bool SecretStore::probed() const
{
    QMutexLocker lock(&m_mutex);
    return m_bProbed;
}

bool SecretStore::busy() const
{
    QMutexLocker lock(&m_mutex);
    return m_iPending > 0;
}

QString SecretStore::password(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return m_passwords.value(name);
}

QString SecretStore::key(const QString& name) const
{
    // Scope "a" and name "Home" give the key "a|Home".
    return m_strScope + QLatin1Char('|') + name;
}

void SecretStore::store(const QString& name, const QString& password)
{
    {
        QMutexLocker lock(&m_mutex);
        // Marked under the same lock as the change, and even without a keyring: a read still under
        // way finds the mark in startRead() and drops its older value. This also covers a removed
        // name, which fetch() may ask for again.
        m_touched.insert(name);
        if (password.isEmpty())
            m_passwords.remove(name);
        else
            m_passwords.insert(name, password);
        if (!m_bKeyring)
            return;
        // Counted before the job is queued, so busy() is already true when store() returns. The
        // early return above must not count, since no jobDone() would follow it.
        ++m_iPending;
    }
    // Jobs live on this object's thread; a caller on the connect worker only queues.
    QMetaObject::invokeMethod(
        this, [this, name, password]() { startWrite(name, password); }, Qt::QueuedConnection);
}

void SecretStore::fetch(const QStringList& names)
{
    QStringList wanted;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_bKeyring)
            return;
        for (const QString& name : names) {
            if (!m_passwords.contains(name))
                wanted << name;
        }
        // One count for each read queued below: three names with one already known add 2.
        m_iPending += wanted.size();
    }
    for (const QString& name : qAsConst(wanted))
        QMetaObject::invokeMethod(
            this, [this, name]() { startRead(name); }, Qt::QueuedConnection);
}

void SecretStore::startWrite(const QString& name, const QString& password)
{
    QKeychain::Job* job = nullptr;
    // An empty password reaches the keyring as a removal, matching what store() did in memory.
    if (password.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(QLatin1String(kService), this);
    } else {
        auto* write = new QKeychain::WritePasswordJob(QLatin1String(kService), this);
        write->setTextData(password);
        job = write;
    }
    job->setAutoDelete(true);
    // Without a secure backend the job fails instead of saving plain text.
    job->setInsecureFallback(false);
    job->setKey(key(name));
    connect(job, &QKeychain::Job::finished, this, [this, name, password](QKeychain::Job* done) {
        // Removing what is not there is no failure.
        const bool ok = done->error() == QKeychain::NoError
            || (password.isEmpty() && done->error() == QKeychain::EntryNotFound);
        if (!ok)
            FrameOutput::line(
                QStringLiteral("keyring refused the password of %1: %2").arg(name, done->errorString()));
        // Emitted before jobDone(), so a slot of stored() still sees this job as pending.
        emit stored(name, ok);
        jobDone();
    });
    job->start();
}

void SecretStore::startRead(const QString& name)
{
    auto* job = new QKeychain::ReadPasswordJob(QLatin1String(kService), this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key(name));
    connect(job, &QKeychain::Job::finished, this, [this, name](QKeychain::Job* done) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(done);
        if (read->error() == QKeychain::NoError) {
            // The lock lasts for this branch only; jobDone() below takes the same mutex and would
            // deadlock if it were still held.
            QMutexLocker lock(&m_mutex);
            // A password stored or removed meanwhile is newer than what the keyring held.
            if (!m_touched.contains(name))
                m_passwords.insert(name, read->textData());
        } else if (read->error() != QKeychain::EntryNotFound) {
            FrameOutput::line(
                QStringLiteral("keyring cannot read the password of %1: %2").arg(name, read->errorString()));
        }
        jobDone();
    });
    job->start();
}

void SecretStore::jobDone()
{
    bool last = false;
    {
        QMutexLocker lock(&m_mutex);
        // Decrement and test share one lock, so just one of several finishing jobs sees zero.
        // idle() is emitted after the lock is released and can come again after later jobs.
        last = --m_iPending == 0;
    }
    if (last)
        emit idle();
}
