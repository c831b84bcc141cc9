#ifndef SECRETSTORE_H
#define SECRETSTORE_H

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWaitCondition>

#include "KeyringModule.h"

// Profile passwords in the desktop keyring (Secret Service, through the keyring module), when one
// answers on the session bus. Answers from memory on any thread; every keyring job (the probe,
// reads, writes, removals) is asynchronous and started on the thread the store lives on (the
// GUI thread), so no caller ever waits on the bus. A keyring that gives no answer within
// kAnswerLimitMs counts as not answering: the probe reports no keyring and the reads still
// open are given up (unanswered()); a late answer is still taken.
class SecretStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnswerLimitMs = 5000;

    // scope tells apart the keys of different profile files in the one keyring.
    explicit SecretStore(const QString& scope, QObject* parent = nullptr);
    ~SecretStore() override;

    // Asks the keyring whether it answers, and for the passwords of names at once (the
    // probe and the reads run side by side); ready() reports the probe's answer.
    void start(const QStringList& names = {});
    // True once a keyring answered; until then, and without one, callers keep their file.
    bool usesKeyring() const;
    bool probed() const;

    // Any thread. The password known for a profile (empty when none).
    QString password(const QString& name) const;
    // Any thread. Keeps the password and writes it to the keyring; an empty one removes it.
    void store(const QString& name, const QString& password);
    // Any thread. Asks the keyring for the password of each name not known yet.
    void fetch(const QStringList& names);
    // True while a keyring job has not finished.
    bool busy() const;
    // True while a write or removal for name has not been answered.
    bool writePending(const QString& name) const;
    bool writesPending() const;

    // True while the keyring's answer about name is awaited (within the limit).
    bool reading(const QString& name) const;
    // True while any read started by start() is awaited.
    bool starting() const;
    // True when the keyring did not answer about name within the limit.
    bool unanswered(const QString& name) const;
    bool anyUnanswered() const;
    // Not on this object's thread: waits until reading(name) is false (at most the limit).
    void waitForRead(const QString& name) const;

signals:
    // The probe finished: a keyring is used from now on, or not.
    void ready(bool keyring);
    // A write (or removal) finished; ok false when the keyring refused it.
    void stored(const QString& name, bool ok);
    // The last pending job finished.
    void idle();
    // starting() became false: every password asked for at start is known or given up.
    // (Also emitted when it already was.)
    void started();

private:
    void startProbe();
    // Through the keyring's module, loaded by the first job; done runs on this thread.
    void runJob(
        KeyringModule::Op op, const QString& key, const QString& text, const KeyringModule::Done& done);
    void startWrite(const QString& name, const QString& password);
    void startRead(const QString& name);
    void readDone(const QString& name);
    void giveUp();
    void jobDone();
    QString key(const QString& name) const;

    mutable QMutex m_mutex;
    mutable QWaitCondition m_readDone;
    QHash<QString, QString> m_passwords;
    QSet<QString> m_touched; // stored or removed here since start
    QSet<QString> m_reading; // reads awaited within the limit
    QSet<QString> m_unanswered; // reads given up at the limit
    QHash<QString, int> m_writing; // writes in flight per name
    QString m_strScope;
    bool m_bKeyring = false;
    bool m_bProbed = false;
    bool m_bProbing = false;
    int m_iPending = 0;
    QTimer m_limit;
};

#endif // SECRETSTORE_H
