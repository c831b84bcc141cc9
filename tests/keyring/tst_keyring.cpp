// Profile passwords in the desktop keyring: what is saved, migrated and read back, and that
// no password is ever left in the profile file. Started by with-keyring.sh on a private bus.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <qt5keychain/keychain.h>

#include "ProfileStore.h"
#include "SecretStore.h"

#include <csignal>
#include <sys/types.h>

namespace {

const QString kSecret = QStringLiteral("s3cr#t pass");

DialupProfile profileNamed(const QString& name, bool prompt, bool remember)
{
    DialupProfile p;
    p.strProfileName = name;
    p.strDialNumber = QStringLiteral("*99#");
    p.strAPN = QStringLiteral("apn.example");
    p.strUserName = QStringLiteral("user");
    p.strPassword = kSecret;
    p.strAuthPrompt = prompt ? "true" : "false";
    p.strRememberPassword = remember ? "true" : "false";
    return p;
}

// What the keyring itself holds for a profile of the store, read with a job of our own.
QString keyringHolds(const QString& iniPath, const QString& name, bool* found)
{
    QKeychain::ReadPasswordJob job(QStringLiteral("dialup-frame"));
    job.setAutoDelete(false);
    job.setKey(QFileInfo(iniPath).absoluteFilePath() + "|" + name);
    QSignalSpy done(&job, &QKeychain::Job::finished);
    job.start();
    if (!done.wait(10000))
        return QStringLiteral("<no answer>");
    *found = job.error() == QKeychain::NoError;
    return job.textData();
}

bool fileHolds(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8());
}

bool waitIdle(SecretStore* secrets)
{
    QCoreApplication::processEvents();
    if (!secrets->busy())
        return true;
    QSignalSpy idle(secrets, &SecretStore::idle);
    return idle.wait(10000);
}

// Starts the store's keyring and waits until it answered and its jobs are done.
bool settle(ProfileStore* store)
{
    store->useKeyring();
    SecretStore* secrets = store->secrets();
    if (!secrets->probed()) {
        QSignalSpy ready(secrets, &SecretStore::ready);
        if (!ready.wait(10000))
            return false;
    }
    return waitIdle(secrets);
}

} // namespace

class TestKeyring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void savedPasswords_data();
    void savedPasswords();
    void filePasswordsMoveToKeyring();
    void keyringAnswersOnEveryThread();
    void refusedPasswordsStayInFile();
    void dialWaitsForTheKeyringsAnswer();

private:
    QString path() const { return m_dir->filePath("profiles.ini"); }
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_bRefusing = false; // the keyring answers but cannot store anything
};

void TestKeyring::initTestCase()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered("org.freedesktop.secrets"))
        QSKIP(
            "no Secret Service on the session bus: run through with-keyring.sh with gnome-keyring installed");
    m_bRefusing = qEnvironmentVariableIsSet("KEYRING_UNLOCK") && qgetenv("KEYRING_UNLOCK").isEmpty();
}

void TestKeyring::init()
{
    const bool refusalTest = QTest::currentTestFunction() == QByteArray("refusedPasswordsStayInFile");
    if (refusalTest != m_bRefusing)
        QSKIP(m_bRefusing ? "needs a keyring that stores (KEYRING_UNLOCK not empty)"
                          : "needs a keyring that refuses (KEYRING_UNLOCK empty)");
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestKeyring::savedPasswords_data()
{
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<bool>("remember");
    // clang-format off
    QTest::newRow("no prompt, remembered") << false << true;
    QTest::newRow("prompt, remembered") << true << true;
    QTest::newRow("no prompt, not remembered") << false << false;
    QTest::newRow("prompt, not remembered") << true << false;
    // clang-format on
}

void TestKeyring::savedPasswords()
{
    QFETCH(bool, prompt);
    QFETCH(bool, remember);
    {
        ProfileStore store(path());
        QVERIFY(settle(&store));
        QVERIFY(store.secrets()->usesKeyring());
        // A password remembered before: switching "remember" off must take it out again.
        QCOMPARE(store.SaveProfile(profileNamed("P", false, true)), 0);
        QCOMPARE(store.SaveProfile(profileNamed("P", prompt, remember)), 0);
        QVERIFY(waitIdle(store.secrets()));
        // Remembered or not, this session dials with it.
        DialupProfile read;
        QCOMPARE(store.GetProfile("P", &read), 0);
        QCOMPARE(read.strPassword, kSecret);
    }
    QVERIFY(!fileHolds(path(), kSecret));
    bool found = false;
    QCOMPARE(keyringHolds(path(), "P", &found), remember ? kSecret : QString());
    QCOMPARE(found, remember);

    // A new start reads it back from the keyring.
    ProfileStore again(path());
    QVERIFY(settle(&again));
    DialupProfile read;
    QCOMPARE(again.GetProfile("P", &read), 0);
    QCOMPARE(read.strPassword, remember ? kSecret : QString());
    QVERIFY(!fileHolds(path(), kSecret));
}

void TestKeyring::filePasswordsMoveToKeyring()
{
    {
        // Saved while no keyring was used: the password went to the 0600 file.
        ProfileStore store(path());
        QCOMPARE(store.SaveProfile(profileNamed("Old", false, true)), 0);
        QCOMPARE(store.SaveProfile(profileNamed("Other", true, true)), 0);
    }
    QVERIFY(fileHolds(path(), kSecret));

    ProfileStore store(path());
    QVERIFY(settle(&store));
    QTRY_VERIFY(!fileHolds(path(), kSecret));
    for (const char* name : { "Old", "Other" }) {
        bool found = false;
        QCOMPARE(keyringHolds(path(), name, &found), kSecret);
        DialupProfile read;
        QCOMPARE(store.GetProfile(name, &read), 0);
        QCOMPARE(read.strPassword, kSecret);
        QCOMPARE(read.strAPN, QStringLiteral("apn.example"));
    }
    // Removing a profile removes its password too.
    QVERIFY(store.removeProfile("Old"));
    QVERIFY(waitIdle(store.secrets()));
    bool found = true;
    keyringHolds(path(), "Old", &found);
    QVERIFY(!found);
}

void TestKeyring::keyringAnswersOnEveryThread()
{
    // The connect worker saves and reads profiles; the jobs still run on the store's thread.
    ProfileStore store(path());
    QVERIFY(settle(&store));
    DialupProfile read;
    int saved = -1, got = -1;
    QThread* worker = QThread::create([&]() {
        saved = store.SaveProfile(profileNamed("W", false, true));
        got = store.GetProfile("W", &read);
    });
    worker->start();
    QTRY_VERIFY(worker->isFinished());
    delete worker;
    QCOMPARE(saved, 0);
    QCOMPARE(got, 0);
    QCOMPARE(read.strPassword, kSecret);
    QVERIFY(waitIdle(store.secrets()));
    bool found = false;
    QCOMPARE(keyringHolds(path(), "W", &found), kSecret);
    QVERIFY(!fileHolds(path(), kSecret));
}

void TestKeyring::refusedPasswordsStayInFile()
{
    ProfileStore store(path());
    QVERIFY(settle(&store));
    QVERIFY(store.secrets()->usesKeyring());
    QSignalSpy stored(store.secrets(), &SecretStore::stored);
    QCOMPARE(store.SaveProfile(profileNamed("R", false, true)), 0);
    QVERIFY(stored.wait(10000));
    QCOMPARE(stored.first().at(1).toBool(), false);
    QTRY_VERIFY(fileHolds(path(), kSecret));
    ProfileStore again(path());
    DialupProfile read;
    QCOMPARE(again.GetProfile("R", &read), 0);
    QCOMPARE(read.strPassword, kSecret);
}

void TestKeyring::dialWaitsForTheKeyringsAnswer()
{
    // A remembered password that only the keyring holds, and a keyring slow to answer.
    {
        ProfileStore store(path());
        QVERIFY(settle(&store));
        QCOMPARE(store.SaveProfile(profileNamed("K", false, true)), 0);
        QVERIFY(waitIdle(store.secrets()));
    }
    QVERIFY(!fileHolds(path(), kSecret));
    const qint64 keyring
        = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets").value();
    QVERIFY(keyring > 0);
    QCOMPARE(::kill(static_cast<pid_t>(keyring), SIGSTOP), 0);

    ProfileStore store(path());
    store.useKeyring();
    QVERIFY(store.credentialsPending());
    QSignalSpy known(&store, &ProfileStore::credentialsKnown);
    // The GUI thread is answered at once; the connect worker waits for the keyring.
    DialupProfile now;
    QCOMPARE(store.GetProfile("K", &now), 0);
    QVERIFY(now.strPassword.isEmpty());
    DialupProfile read;
    int got = -1;
    QThread* worker = QThread::create([&]() { got = store.GetProfile("K", &read); });
    worker->start();
    QVERIFY(!worker->wait(300));
    QCOMPARE(::kill(static_cast<pid_t>(keyring), SIGCONT), 0);
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    delete worker;
    QCOMPARE(got, 0);
    QCOMPARE(read.strPassword, kSecret);
    QVERIFY(known.count() > 0 || known.wait(5000));
    QVERIFY(!store.credentialsPending());
    // Known now: the profile's own prompt setting decides again.
    QCOMPARE(store.GetUserPrompt().strPromptDefault, QStringLiteral("true"));
}

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
