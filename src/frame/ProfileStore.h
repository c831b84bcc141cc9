#ifndef PROFILESTORE_H
#define PROFILESTORE_H

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QWaitCondition>

#include "HostFiles.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

// The connection-settings plug-in: dial-up profiles in an INI file that only its owner
// may read (0600, also while it is rewritten). Every operation is thread-safe, since the
// dial-up plug-in reads profiles from its connect worker. Passwords are never logged; a
// profile that does not remember its password keeps it in memory only, for this session's
// dials, and never on disk or in the keyring. With useKeyring() passwords go to the desktop
// keyring once one answers (a password found in the file moves there).
class QThread;
class SecretStore;

class ProfileStore : public QObject, public INetConnectSetting, public INotify {
    Q_OBJECT
    Q_INTERFACES(INetConnectSetting INotify)
public:
    explicit ProfileStore(const QString& path, QObject* parent = nullptr);
    ~ProfileStore() override;

    // Larger files are refused unread (a profile takes a few hundred bytes).
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    QString path() const { return m_strPath; }
    // Why the file cannot be used (a directory, a FIFO, a device, a link out of its folder,
    // another user's, too large, unreadable), in words; empty when it can, or when it does
    // not exist yet. Never opens what could block.
    QString problem() const;
    // Creates the file (0600) with one profile "Internet" (APN "internet", number "*99#")
    // as default when it holds no profile yet. True when it did.
    bool ensureDefaultProfile();
    // The frame's start: the keyring (withKeyring) is asked after the window's first paint
    // (windowPainted()), and a file too large to read within a frame is read on a worker
    // (true when it is): meanwhile the GUI thread answers with what it knows and never reads
    // it, and later outside edits of such a file are read there too. Other threads wait for
    // the start to end (started()), as a dial waits for the keyring.
    bool startAfterPaint(bool withKeyring);
    void windowPainted();
    static constexpr qint64 kReadNowBytes = 32 * 1024;
    // True until started().
    bool loading() const;
    bool removeProfile(const QString& name);
    QStringList profileNames();
    // Passwords to the desktop keyring when one answers on the session bus (GUI thread).
    void useKeyring();
    SecretStore* secrets() const { return m_pSecrets; }
    // True while the keyring is asked, at start, for the passwords it may hold; a dial waits
    // for the answer (at most SecretStore::kAnswerLimitMs). credentialsKnown() ends it.
    bool credentialsPending() const;
    // At quit (GUI thread): lets keyring writes still on their way confirm, for at most
    // limitMs; an unconfirmed password stays in the file.
    void finishKeyringWrites(int limitMs);
    // The provider whose public defaults (from the provider database) the profile's user name
    // and password are; empty when the user typed them. Kept beside the profile: not a secret.
    QString credentialSource(const QString& name);
    bool setCredentialSource(const QString& name, const QString& provider);

    // Whether the profile's connection is metered (the desktop then holds back large
    // downloads); a profile that never said so is, as mobile broadband is. Kept beside it.
    bool metered(const QString& name);
    bool setMetered(const QString& name, bool metered);

    int GetProfileList(QList<QString>* names) override;
    int GetProfile(const QString& name, DialupProfile* profile) override;
    int SaveProfile(DialupProfile profile) override;
    int GetDefaultProfile(QString* name) override;
    int SetDefaultProfile(const QString& name) override;
    UserPrompt GetUserPrompt() override;

    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

signals:
    // A profile was saved, removed or made default (any thread).
    void profilesChanged();
    // Every password asked of the keyring at start is known, or the keyring gave no answer.
    void credentialsKnown();
    // A background read came in (GUI thread).
    void loaded();
    // The start ended: the profiles are in and the keyring is asked (GUI thread).
    void started();

private:
    bool usableLocked() const;
    bool prepareFile();
    bool keyringInUse() const;
    void moveToKeyring();
    void onKeyringStored(const QString& name, bool ok);
    bool passwordsUnknown() const;
    void finishWrite();

    // The file's profiles as last read: every call answers from it, and the file is read again
    // only when its stamp changed (an outside edit) or after our own write (guarded by m_mutex).
    struct Index {
        HostFiles::Stamp stamp;
        bool valid = false;
        QStringList groups; // in the file's order
        QHash<QString, QHash<QString, QString>> values; // group -> key -> value
        QString defaultName;
        bool contains(const QString& group) const { return values.contains(group); }
        QString value(const QString& group, const QString& key) const
        {
            return values.value(group).value(key);
        }
    };
    const Index& indexLocked();
    static Index readIndex(const QString& path, const HostFiles::Stamp& stamp);
    void startReadLocked();
    void takeFinishedReadLocked();
    void dropFinishedRead();
    void waitForStartLocked();
    void finishStart();
    void installRead(const Index& index, quint64 generation);
    void dropIndexLocked();

    mutable QMutex m_mutex;
    Index m_index;
    // The background read (guarded by m_mutex): a result whose generation is not the current one
    // came from before our own write and is dropped.
    bool m_bBackground = false;
    bool m_bStarting = false;
    bool m_bPainted = false;
    bool m_bLoadedHeld = false; // a read came in before the first paint
    bool m_bReading = false;
    bool m_bKeyringAfterStart = false;
    bool m_bOwnWrite = false; // the index was dropped by our own write
    quint64 m_readGeneration = 0;
    // The result of the read in flight once it has ended, before its delivery (guarded by
    // m_finishedMutex alone).
    QMutex m_finishedMutex;
    Index m_finished;
    quint64 m_finishedGeneration = 0;
    QWaitCondition m_loadDone;
    QThread* m_pLoader = nullptr;
    QString m_strPath;
    SecretStore* m_pSecrets = nullptr;
    // Typed but not to be remembered: gone with the process (guarded by m_mutex).
    QHash<QString, QString> m_sessionPasswords;
};

#endif // PROFILESTORE_H
