// "Metered connection" of a profile: kept beside it in profiles.ini, on for a profile that never
// said (older files), edited in the profile editor, and undone with the dialog's Cancel.
#include <QCheckBox>
#include <QTemporaryDir>
#include <QtTest>

#include "HostApi.h"
#include "ProfileEditor.h"
#include "ProfileStore.h"
#include "TestFiles.h"

class TestProfileMetered : public QObject {
    Q_OBJECT

private slots:
    void init();
    void storedBesideTheProfile();
    void editedAndUndone();

private:
    QString path() const { return m_dir.filePath("profiles.ini"); }
    QTemporaryDir m_dir;
};

void TestProfileMetered::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(path());
    HostApi::setSettingsFile(m_dir.filePath("settings.ini"));
}

void TestProfileMetered::storedBesideTheProfile()
{
    // A file from before the setting: mobile broadband, so metered.
    QVERIFY(TestFiles::writeAll(path(),
        "[store]\ndefault=Old\n[profile_Old]\nname=Old\napn=internet\nnumber=*99#\n"
        "[profile_Flat]\nname=Flat\napn=flat\nnumber=*99#\nmetered=false\n"));
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        ProfileStore store(path());
        QVERIFY(store.problem().isEmpty());
        QVERIFY(store.metered("Old"));
        QVERIFY(!store.metered("Flat"));
        QVERIFY(store.setMetered("Old", false));
        QVERIFY(store.setMetered("Flat", true));
        // No such profile: nothing is written for it.
        QVERIFY(!store.setMetered("Missing", false));
    }
    ProfileStore again(path());
    QVERIFY(!again.metered("Old"));
    QVERIFY(again.metered("Flat"));
    QVERIFY(!TestFiles::readAll(path()).contains("Missing"));
    // The profile's own fields are untouched by the flag.
    DialupProfile profile;
    QCOMPARE(again.GetProfile("Old", &profile), 0);
    QCOMPARE(profile.strAPN, QStringLiteral("internet"));
}

void TestProfileMetered::editedAndUndone()
{
    ProfileStore store(path());
    QVERIFY(store.ensureDefaultProfile());
    QSignalSpy changed(&store, &ProfileStore::profilesChanged);
    ProfileEditor editor(&store);
    editor.selectProfile("Internet");
    auto* box = editor.findChild<QCheckBox*>("Frame_checkBoxProfileMetered");
    QVERIFY(box);
    QVERIFY(box->isChecked());
    box->click();
    editor.applyIfModified();
    QVERIFY(!store.metered("Internet"));
    // The frame hears of it, to tell the modem.
    QVERIFY(changed.count() >= 1);
    editor.selectProfile("Internet");
    QVERIFY(!box->isChecked());

    editor.revert();
    QVERIFY(store.metered("Internet"));
    QVERIFY(box->isChecked());
}

QTEST_MAIN(TestProfileMetered)
#include "tst_profilemetered.moc"
