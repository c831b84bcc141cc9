#include "SecretStore.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include "FrameModule.h"
#include "FrameOutput.h"

namespace {

const char kService[] = "dialup-frame";

} // namespace

SecretStore::SecretStore(const QString& scope, QObject* parent)
    : QObject(parent)
    , m_strScope(scope)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(kAnswerLimitMs);
    connect(&m_limit, &QTimer::timeout, this, &SecretStore::giveUp);
}

SecretStore::~SecretStore()
{
    // Nobody waits for a read any more: a waiting worker goes on with what is known.
    QMutexLocker lock(&m_mutex);
    m_reading.clear();
    m_readDone.wakeAll();
}

void SecretStore::start(const QStringList& names)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_bProbing || m_bProbed)
            return;
        m_bProbing = true;
        for (const QString& name : names) {
            if (!m_passwords.contains(name))
                m_reading.insert(name);
        }
        m_iPending += 1 + m_reading.size();
    }
    m_limit.start();
    startProbe();
    // The reads go out with the probe, so a dial right after start waits for one answer only.
    for (const QString& name : names) {
        if (reading(name))
            startRead(name);
    }
}

void SecretStore::startProbe()
{
    // A read that finds nothing still proves that a keyring answers.
    runJob(KeyringModule::Op::Read, m_strScope + QStringLiteral("|"), QString(),
        [this](const KeyringModule::Answer& done) {
            const bool keyring = done.result != KeyringModule::Result::Failed;
            bool late = false;
            {
                QMutexLocker lock(&m_mutex);
                late = m_bProbed;
                m_bProbing = false;
                m_bProbed = true;
                m_bKeyring = keyring;
            }
            if (!late || keyring) {
                FrameOutput::line(keyring
                        ? QStringLiteral("passwords in the desktop keyring")
                        : QStringLiteral("passwords in the profile file (no keyring answers)"));
                emit ready(keyring);
            }
            jobDone();
        });
}

void SecretStore::runJob(
    KeyringModule::Op op, const QString& key, const QString& text, const KeyringModule::Done& done)
{
    QString why;
    const auto* module = FrameModule::load<KeyringModule>("keyring", "dialupKeyringModule", &why);
    if (nullptr == module) {
        // Without the keyring's library no keyring answers: a failed job, answered from the
        // event loop as a job would be, so that no caller is called back within its own call.
        static bool told = false;
        if (!told)
            FrameOutput::line(QStringLiteral("keyring cannot be used: %1").arg(why));
        told = true;
        KeyringModule::Answer answer;
        answer.error = why;
        QMetaObject::invokeMethod(
            this, [done, answer]() { done(answer); }, Qt::QueuedConnection);
        return;
    }
    module->run(op, QLatin1String(kService), key, text, this, done);
}

void SecretStore::giveUp()
{
    bool probeLate = false;
    bool readsLate = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_bProbing && !m_bProbed) {
            m_bProbed = true;
            probeLate = true;
        }
        readsLate = !m_reading.isEmpty();
        m_unanswered.unite(m_reading);
        m_reading.clear();
        m_readDone.wakeAll();
    }
    if (probeLate) {
        FrameOutput::line(QStringLiteral("passwords in the profile file (the keyring does not answer)"));
        emit ready(false);
    }
    if (probeLate || readsLate)
        FrameOutput::line(QStringLiteral("keyring gave no answer within %1 ms").arg(kAnswerLimitMs));
    emit started();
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

bool SecretStore::writePending(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return m_writing.value(name) > 0;
}

bool SecretStore::writesPending() const
{
    QMutexLocker lock(&m_mutex);
    return !m_writing.isEmpty();
}

bool SecretStore::reading(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return m_reading.contains(name);
}

bool SecretStore::starting() const
{
    QMutexLocker lock(&m_mutex);
    return !m_reading.isEmpty();
}

bool SecretStore::unanswered(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return m_unanswered.contains(name);
}

bool SecretStore::anyUnanswered() const
{
    QMutexLocker lock(&m_mutex);
    return !m_unanswered.isEmpty();
}

void SecretStore::waitForRead(const QString& name) const
{
    if (QThread::currentThread() == thread())
        return; // the answer is delivered on this thread: waiting here would only block it
    QDeadlineTimer deadline(kAnswerLimitMs);
    QMutexLocker lock(&m_mutex);
    while (m_reading.contains(name) && !deadline.hasExpired())
        m_readDone.wait(&m_mutex, deadline);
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
        m_touched.insert(name);
        m_unanswered.remove(name);
        if (password.isEmpty())
            m_passwords.remove(name);
        else
            m_passwords.insert(name, password);
        if (!m_bKeyring)
            return;
        ++m_iPending;
        ++m_writing[name];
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
            if (!m_passwords.contains(name) && !m_reading.contains(name))
                wanted << name;
        }
        m_iPending += wanted.size();
    }
    for (const QString& name : qAsConst(wanted))
        QMetaObject::invokeMethod(
            this, [this, name]() { startRead(name); }, Qt::QueuedConnection);
}

void SecretStore::startWrite(const QString& name, const QString& password)
{
    const auto op = password.isEmpty() ? KeyringModule::Op::Remove : KeyringModule::Op::Write;
    runJob(op, key(name), password, [this, name, password](const KeyringModule::Answer& done) {
        // Removing what is not there is no failure.
        const bool ok = done.result == KeyringModule::Result::Ok
            || (password.isEmpty() && done.result == KeyringModule::Result::NotFound);
        if (!ok)
            FrameOutput::line(QStringLiteral("keyring refused the password of %1: %2").arg(name, done.error));
        {
            QMutexLocker lock(&m_mutex);
            if (--m_writing[name] <= 0)
                m_writing.remove(name);
        }
        emit stored(name, ok);
        jobDone();
    });
}

void SecretStore::startRead(const QString& name)
{
    runJob(KeyringModule::Op::Read, key(name), QString(), [this, name](const KeyringModule::Answer& read) {
        const bool answered = read.result != KeyringModule::Result::Failed;
        {
            QMutexLocker lock(&m_mutex);
            // A password stored or removed meanwhile is newer than what the keyring held.
            if (read.result == KeyringModule::Result::Ok && !m_touched.contains(name))
                m_passwords.insert(name, read.text);
            // A keyring that cannot say leaves the password unknown: the user is asked.
            if (answered || !m_bKeyring)
                m_unanswered.remove(name);
            else if (!m_touched.contains(name))
                m_unanswered.insert(name);
        }
        if (!answered && usesKeyring())
            FrameOutput::line(
                QStringLiteral("keyring cannot read the password of %1: %2").arg(name, read.error));
        readDone(name);
        jobDone();
    });
}

void SecretStore::readDone(const QString& name)
{
    bool last = false;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_reading.remove(name))
            return;
        m_readDone.wakeAll();
        last = m_reading.isEmpty();
        if (last && m_bProbed)
            m_limit.stop();
    }
    if (last)
        emit started();
}

void SecretStore::jobDone()
{
    bool last = false;
    {
        QMutexLocker lock(&m_mutex);
        last = --m_iPending == 0;
        if (m_bProbed && m_reading.isEmpty())
            m_limit.stop();
    }
    if (last)
        emit idle();
}
