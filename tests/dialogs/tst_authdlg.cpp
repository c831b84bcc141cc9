/*
 * Drives the dial-up sign-in window through its singleton against a fake host and checks what the
 * user sees, what reaches the stored profile and what is reported to the notify service. A typical
 * test stores a profile, calls ShowAuthDlg, fills or clicks the window's own widgets, and then
 * reads the results back from the host fixture. The fixture is new for each test, while the dialog
 * and service singletons last for the whole run, so cleanup takes the window down before the host
 * goes. QtTest runs the test slots in the order they are declared, which the first test depends
 * on.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "DialupAuthDlg.h"
#include "DialupUILogic.h"
#include "DialupUIService.h"
#include "ExtendDialog.h"
#include "ExtendLineEdit.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "KeyTranslator.h"

namespace {
// Used both as the name the profile is stored under and as the argument of ShowAuthDlg and
// DoAuthentication, so both sides mean the same profile.
const QString kProfile = QStringLiteral("Operator");
} // namespace

class TestAuthDlg : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void init();
    void cleanup();

    // Must run first: nothing has been shown yet in this process.
    void nothingShownYet();
    void windowStructure();
    void lengthLimits_data();
    void lengthLimits();
    void prefilledWhenRemembered_data();
    void prefilledWhenRemembered();
    void everyShowIsAFreshWindow();
    void cancelButtonReachesController();
    void closingWindowReportsNothing();
    void languageChangeShowsFullCaptions();
    void windowNamesItsProfile_data();
    void windowNamesItsProfile();

private:
    DialupAuthDlg* dlg() const { return DialupAuthDlg::instance(); }
    void addProfile(
        const QString& remember, const QString& user = QString(), const QString& password = QString());
    // Takes no snapshot: it reads the notify service's records as they stand, so a test clears
    // them just before the action it wants to observe.
    QList<HostNotifyService::Record> controllerNotifications() const;

    std::unique_ptr<HostFixture> m_host;
    // Held here because installTranslator does not take ownership; the translator has to live as
    // long as captions are looked up through it. Null in tests that install none.
    std::unique_ptr<KeyTranslator> m_translator;
};

// Runs once, after the last test's cleanup, so the window and the host fixture are already gone
// when the singletons are destroyed.
void TestAuthDlg::cleanupTestCase()
{
    CDialupUIService::Destroy();
    DialupAuthDlg::Destroy();
}

void TestAuthDlg::init()
{
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    // The views reach the logic through the controller's host, as in the plug-in.
    CDialupUIService::installViewHost();
    // Asked for only after the fixture is valid and the view host is installed, so each test
    // starts with the logic and the dialog object in place, though with no window shown.
    QVERIFY(DialupUILogic::Instance());
    QVERIFY(dlg());
}

void TestAuthDlg::cleanup()
{
    // The window is a child of the host's main window, so it is destroyed while the host still
    // exists. It also goes before the translator is removed and before the lost-work report is
    // read.
    dlg()->DestroyAuthDlg();
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    // Read before the host is reset, since the report belongs to it. A non-empty report fails the
    // test that has just run and is printed as the reason.
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
    m_host.reset();
}

// Must be called before ShowAuthDlg for the values to affect the window. The remember flag is
// passed as text, not as a bool, so tests can store "TRUE" or an empty answer just as a profile
// may hold them.
void TestAuthDlg::addProfile(const QString& remember, const QString& user, const QString& password)
{
    DialupProfile profile = FakeNetConnectSetting::makeProfile(kProfile);
    profile.strAuthPrompt = QStringLiteral("true");
    profile.strRememberPassword = remember;
    profile.strUserName = user;
    profile.strPassword = password;
    m_host->netConnectSetting()->addProfile(profile);
}

// Keeps the order of sending and drops records with other codes, so a test can compare exact
// counts and positions without being upset by unrelated notifications.
QList<HostNotifyService::Record> TestAuthDlg::controllerNotifications() const
{
    QList<HostNotifyService::Record> records;
    for (const HostNotifyService::Record& record : m_host->notifyService()->records()) {
        if (record.code == NTF_DIALUP_ALREAD || record.code == NTF_MMS_RESET_STATUS)
            records << record;
    }
    return records;
}

// Calls the dialog's methods while m_pAuthDlg is still null. Each must cope without a window: the
// check box reads as unchecked and authentication is refused.
void TestAuthDlg::nothingShownYet()
{
    QVERIFY(!dlg()->m_pAuthDlg);
    QVERIFY(!dlg()->IsAuthRemPwdChecked());
    QVERIFY(!dlg()->DoAuthentication(kProfile));
    // These two calls return nothing to check; getting past them without a window is the test.
    dlg()->HideAuthDlg();
    dlg()->setAuthDlgLanguage();
    // The refused authentication above must not have written the profile either.
    QCOMPARE(m_host->netConnectSetting()->callCount(FakeNetConnectSetting::OpSaveProfile), 0);
}

// The test installs no translator, so captions are expected to be the bare text keys.
void TestAuthDlg::windowStructure()
{
    addProfile("false");
    dlg()->ShowAuthDlg(kProfile);
    ExtendDialog* window = dlg()->m_pAuthDlg;
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->parentWidget(), m_host->mainFrame()->GetMainWindow());
    QCOMPARE(window->objectName(), QString("DialupUIPlugin_dialogDialupAuthDlg"));
    QCOMPARE(window->windowTitle(), QString("IDS_CONNECTAPN_NAME_TITLE"));
    QCOMPARE(window->size(), QSize(320, 170));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->windowModality(), Qt::WindowModal);
    QCOMPARE(window->WidgetType(), 1);
    QCOMPARE(window->MainWidget(), dlg()->m_pMainWidget);
    QCOMPARE(dlg()->m_pMainWidget->objectName(), QString("DialupUIPlugin_AuthWidget"));

    QCOMPARE(dlg()->m_pPasswordEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(dlg()->m_pUserNameEdit->echoMode(), QLineEdit::Normal);
    QCOMPARE(dlg()->m_pUserNameEdit->objectName(), QString("DialupUIPlugin_editAuthUsrNameTxt"));
    QCOMPARE(dlg()->m_pPasswordEdit->objectName(), QString("DialupUIPlugin_editAuthPwdTxt"));
    QCOMPARE(dlg()->m_pUserNameEdit->size(), QSize(160, 20));
    QCOMPARE(dlg()->m_pUserNameLabel->size(), QSize(120, 20));
    QCOMPARE(dlg()->m_pUserNameLabel->buddy(), dlg()->m_pUserNameEdit);
    QVERIFY(!dlg()->m_pPasswordLabel->buddy());
    // Elided to the caption's width when the text does not fit; the full text is the tool tip then.
    QVERIFY(dlg()->m_pUserNameLabel->text() == "IDS_USER_NAME"
        || dlg()->m_pUserNameLabel->toolTip() == "IDS_USER_NAME");
    QCOMPARE(dlg()->m_pRemPwdCheckBox->text(), QString("IDS_REMEMBER_MY_PASSWORD"));
    QVERIFY(dlg()->m_pOkButton->isDefault());
    QVERIFY(!dlg()->m_pCancelButton->isDefault());
    QCOMPARE(dlg()->m_pOkButton->size(), QSize(105, 25));
    QCOMPARE(dlg()->m_pCancelButton->text(), QString("IDS_BTN_WIFI_CANCEL"));
    QCOMPARE(dlg()->m_pOkButton->objectName(), QString("DialupUIPlugin_buttonAuthOK"));
}

// Both fields may hold up to 48 UTF-16 code units, the unit QString::size counts. The two
// "Emptied" columns say which field a refusal clears; at most one of them is true in a row.
void TestAuthDlg::lengthLimits_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("userEmptied");
    QTest::addColumn<bool>("passwordEmptied");

    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 code units
    QTest::newRow("48 and 48 accepted") << QString(48, 'u') << QString(48, 'p') << true << false << false;
    QTest::newRow("user name of 49 refused")
        << QString(49, 'u') << QString("secret-pw") << false << true << false;
    QTest::newRow("password of 49 refused") << QString("user") << QString(49, 'p') << false << false << true;
    // The user name is judged first and the check stops there: the 60-character password stays in
    // its field although it is too long as well.
    QTest::newRow("both too long: user name only")
        << QString(60, 'u') << QString(60, 'p') << false << true << false;
    QTest::newRow("empty values passed on") << QString() << QString() << true << false << false;
    // 24 characters of two units each make exactly 48 and pass; 25 make 50 and are refused. A
    // limit counted in visible characters would wrongly let the second row through.
    QTest::newRow("48 code units of wide characters")
        << smile.repeated(24) << QString("pw-7f3k") << true << false << false;
    QTest::newRow("25 wide characters are 50 code units")
        << QString("user") << smile.repeated(25) << false << false << true;
}

void TestAuthDlg::lengthLimits()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(bool, userEmptied);
    QFETCH(bool, passwordEmptied);
    // The stored values differ from every row's input, so the checks below can tell a saved
    // profile from an untouched one.
    addProfile("false", "old-user", "old-password");
    dlg()->ShowAuthDlg(kProfile);
    dlg()->m_pUserNameEdit->setText(user);
    dlg()->m_pPasswordEdit->setText(password);
    // Cleared after the fields are filled, so the log check below speaks only of what
    // DoAuthentication writes.
    m_host->clearLog();

    QCOMPARE(dlg()->DoAuthentication(kProfile), accepted);
    if (accepted) {
        QCOMPARE(m_host->messageBoxCount(), 0);
        QVERIFY(!dlg()->m_pAuthDlg->isVisible());
        const DialupProfile stored = m_host->netConnectSetting()->profile(kProfile);
        QCOMPARE(stored.strUserName, user);
        QCOMPARE(stored.strPassword, password);
        // An empty password is left out because an empty string is found in any text, so searching
        // for it would say nothing.
        if (!password.isEmpty())
            QVERIFY(!m_host->hasLog(password));
        return;
    }

    // One box even when both fields are too long, because only the first fault is reported.
    QCOMPARE(m_host->messageBoxCount(), 1);
    const HostApi::MessageBoxRequest box = m_host->messageBoxes().first();
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.parent, m_host->mainFrame()->GetMainWindow());
    QCOMPARE(box.title, QString("IDS_DIALUPUI_PROMPT"));
    QCOMPARE(box.text, QString("IDS_USERNAME_AND_PWD_LEN_PROMPT"));
    QCOMPARE(box.button1, QString("IDS_OK"));
    QVERIFY(box.button2.isEmpty());
    QVERIFY(box.button3.isEmpty());
    QVERIFY(box.modal);
    QCOMPARE(box.flags, Qt::WindowFlags(Qt::WindowCloseButtonHint));
    QVERIFY(!box.dialogRequested);
    QVERIFY(box.extra.isEmpty());
    QVERIFY(box.lastFlag);

    QVERIFY(dlg()->m_pAuthDlg->isVisible());
    QCOMPARE(dlg()->m_pUserNameEdit->text(), userEmptied ? QString() : user);
    QCOMPARE(dlg()->m_pPasswordEdit->text(), passwordEmptied ? QString() : password);
    // focusWidget gives the window's own focus child even when the window is not active, so the
    // result does not depend on the desktop activating it. The cast gives both arguments the one
    // type QCOMPARE needs.
    QCOMPARE(dlg()->m_pAuthDlg->focusWidget(),
        static_cast<QWidget*>(userEmptied ? dlg()->m_pUserNameEdit : dlg()->m_pPasswordEdit));
    // A refusal comes before any save, so the old password is still in the profile.
    QCOMPARE(m_host->netConnectSetting()->callCount(FakeNetConnectSetting::OpSaveProfile), 0);
    QCOMPARE(m_host->netConnectSetting()->profile(kProfile).strPassword, QString("old-password"));
}

void TestAuthDlg::prefilledWhenRemembered_data()
{
    QTest::addColumn<QString>("remember");
    QTest::addColumn<bool>("prefilled");

    QTest::newRow("remembered") << "true" << true;
    QTest::newRow("remembered, any letter case") << "TRUE" << true;
    QTest::newRow("not remembered") << "false" << false;
    QTest::newRow("no answer stored") << "" << false;
}

// The check box, the user name and the password follow the one stored flag together: without it,
// even the user name stays blank although the profile has one.
void TestAuthDlg::prefilledWhenRemembered()
{
    QFETCH(QString, remember);
    QFETCH(bool, prefilled);
    addProfile(remember, "alice", "s3cret");

    dlg()->ShowAuthDlg(kProfile);
    QVERIFY(dlg()->m_pAuthDlg->isVisible());
    QCOMPARE(dlg()->m_pRemPwdCheckBox->isChecked(), prefilled);
    QCOMPARE(dlg()->IsAuthRemPwdChecked(), prefilled);
    QCOMPARE(dlg()->m_pUserNameEdit->text(), prefilled ? QString("alice") : QString());
    QCOMPARE(dlg()->m_pPasswordEdit->text(), prefilled ? QString("s3cret") : QString());
    QVERIFY(!m_host->hasLog("s3cret"));
}

void TestAuthDlg::everyShowIsAFreshWindow()
{
    addProfile("false");
    dlg()->ShowAuthDlg(kProfile);
    // The QPointer turns null once the first window is deleted. The test does not return to the
    // event loop before checking it, so the second show has to delete the old window by itself,
    // not leave it for later.
    QPointer<ExtendDialog> first = dlg()->m_pAuthDlg;
    dlg()->m_pUserNameEdit->setText("typed");
    dlg()->m_pPasswordEdit->setText("typed-pw");
    dlg()->m_pRemPwdCheckBox->setChecked(true);

    dlg()->ShowAuthDlg(kProfile);
    QVERIFY(first.isNull());
    QVERIFY(dlg()->m_pAuthDlg);
    QVERIFY(dlg()->m_pAuthDlg->isVisible());
    QVERIFY(dlg()->m_pUserNameEdit->text().isEmpty());
    QVERIFY(dlg()->m_pPasswordEdit->text().isEmpty());
    QVERIFY(!dlg()->IsAuthRemPwdChecked());
    // Counted over the whole tree below the main window, so a leftover window that the dialog no
    // longer points to would show up here.
    QCOMPARE(m_host->mainFrame()->GetMainWindow()->findChildren<ExtendDialog*>().size(), 1);

    // Hiding keeps the window for the next show or destroy.
    dlg()->HideAuthDlg();
    QVERIFY(dlg()->m_pAuthDlg);
    QVERIFY(!dlg()->m_pAuthDlg->isVisible());
}

void TestAuthDlg::cancelButtonReachesController()
{
    addProfile("false");
    dlg()->ShowAuthDlg(kProfile);
    // Cleared after the show, so that only the click's notifications are counted.
    m_host->notifyService()->clearRecords();
    QTest::mouseClick(dlg()->m_pCancelButton, Qt::LeftButton);

    const QList<HostNotifyService::Record> records = controllerNotifications();
    // One click sends both notifications, the WLAN one before the MMS one.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).code, unsigned(NTF_DIALUP_ALREAD));
    QCOMPARE(records.at(0).target, QString(CLSID_WLAN));
    QCOMPARE(records.at(0).wParam, 0u);
    QCOMPARE(records.at(1).code, unsigned(NTF_MMS_RESET_STATUS));
    QCOMPARE(records.at(1).target, QString(CLSID_MMS));
}

void TestAuthDlg::closingWindowReportsNothing()
{
    addProfile("false");
    dlg()->ShowAuthDlg(kProfile);
    m_host->notifyService()->clearRecords();
    // Closing is not treated as Cancel. The pointer is used again on the next line, so close must
    // hide the window and not delete it.
    dlg()->m_pAuthDlg->close();
    QVERIFY(!dlg()->m_pAuthDlg->isVisible());
    QVERIFY(controllerNotifications().isEmpty());
}

void TestAuthDlg::languageChangeShowsFullCaptions()
{
    const QString longName = QStringLiteral("User name as written on the contract with the operator");
    // Installed before the show because the captions are looked up while the window is built.
    // IDS_PASSWORD has no entry, so its caption stays the key at the end of the test.
    m_translator.reset(new KeyTranslator({ { "IDS_USER_NAME", longName }, { "IDS_OK", "Connect" },
        { "IDS_CONNECTAPN_NAME_TITLE", "Sign in" } }));
    QCoreApplication::installTranslator(m_translator.get());
    addProfile("false");
    dlg()->ShowAuthDlg(kProfile);
    QCOMPARE(dlg()->m_pAuthDlg->windowTitle(), QString("Sign in"));
    QCOMPARE(dlg()->m_pOkButton->text(), QString("Connect"));
    // Built elided to the caption's 120 pixels.
    QVERIFY(dlg()->m_pUserNameLabel->text() != longName);
    QCOMPARE(dlg()->m_pUserNameLabel->toolTip(), longName);

    // Setting the language again writes the full text into the label, where building the window
    // had shortened it.
    dlg()->setAuthDlgLanguage();
    QCOMPARE(dlg()->m_pUserNameLabel->text(), longName);
    QCOMPARE(dlg()->m_pPasswordLabel->text(), QString("IDS_PASSWORD"));
}

void TestAuthDlg::windowNamesItsProfile_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("plain name") << "Operator";
    QTest::newRow("markup stays text") << "<b>Home</b>";
    // With "For %1" the label must read "For 50%1 off". Substituting a second time would take the
    // %1 inside the name for a placeholder and lose it.
    QTest::newRow("a marker in the name stays as typed") << "50%1 off";
}

// No profile is stored here: the label is made from the name passed to ShowAuthDlg alone.
void TestAuthDlg::windowNamesItsProfile()
{
    QFETCH(QString, profile);
    m_translator.reset(new KeyTranslator({ { "IDS_DIALUPUI_AUTH_PROFILE", "For %1" } }));
    QCoreApplication::installTranslator(m_translator.get());
    dlg()->ShowAuthDlg(profile);
    auto* label = dlg()->m_pAuthDlg->findChild<QLabel*>(QStringLiteral("DialupUIPlugin_labelAuthProfile"));
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // The expected text is joined with + and not with arg(), so a marker inside the name cannot
    // alter the expectation itself.
    QCOMPARE(label->text(), QStringLiteral("For ") + profile);
    // What a screen reader says of the window.
    QCOMPARE(dlg()->m_pAuthDlg->accessibleDescription(), QStringLiteral("For ") + profile);

    // setAuthDlgLanguage takes no profile, so the dialog must have kept the name from the show.
    // The same label is updated in place: "For Operator" becomes "Account of Operator".
    m_translator->set(QStringLiteral("IDS_DIALUPUI_AUTH_PROFILE"), QStringLiteral("Account of %1"));
    dlg()->setAuthDlgLanguage();
    QCOMPARE(label->text(), QStringLiteral("Account of ") + profile);
}

QTEST_MAIN(TestAuthDlg)
#include "tst_authdlg.moc"
