#ifndef SECRETSTORE_H
#define SECRETSTORE_H

#include <QFutureWatcher>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>

// Profile passwords in the desktop keyring (Secret Service, through QtKeychain), when one
// answers on the session bus. Answers from memory on any thread; the probe of the bus runs
// on a worker and every keyring read, write and removal is an asynchronous job started on
// the thread the store lives on (the GUI thread), so no caller ever waits on the daemon.
class SecretStore : public QObject {
    Q_OBJECT
public:
    // scope tells apart the keys of different profile files in the one keyring.
    explicit SecretStore(const QString& scope, QObject* parent = nullptr);
    ~SecretStore() override;

    // Looks for a Secret Service on the session bus (worker); ready() reports the answer.
    void start();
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

signals:
    // The probe finished: a keyring is used from now on, or not.
    void ready(bool keyring);
    // A write (or removal) finished; ok false when the keyring refused it.
    void stored(const QString& name, bool ok);
    // The last pending job finished.
    void idle();

private:
    void startWrite(const QString& name, const QString& password);
    void startRead(const QString& name);
    void jobDone();
    QString key(const QString& name) const;

    mutable QMutex m_mutex;
    QHash<QString, QString> m_passwords;
    QSet<QString> m_touched; // stored or removed here since start
    QString m_strScope;
    bool m_bKeyring = false;
    bool m_bProbed = false;
    int m_iPending = 0;
    QFutureWatcher<bool> m_probe;
};

#endif // SECRETSTORE_H
