// The frame run in this process, as a user meets it: every window and every plug-in panel,
// dialog and settings page, in English and in Arabic, audited for controls a screen reader
// cannot name or a keyboard cannot reach, and for text cut off at the default font.
// UIAUDIT_WIFI=1 runs it with the Wi-Fi plug-in (combined panel).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "CommonUtils.h"
#include "DialupTypes.h"
#include "FrameHost.h"
#include "FrameWindow.h"
#include "HostApi.h"
#include "PinDialog.h"
#include "ProfileStore.h"
#include "SdkBackend.h"
#include "SdkSim.h"
#include "SettingsDialog.h"
#include "SimNetwork.h"
#include "UiAudit.h"
#include "UiWatcher.h"

namespace {

QAbstractButton* visibleButton(const char* name)
{
    return qobject_cast<QAbstractButton*>(UiWatcher::findWidget(QString::fromLatin1(name), true));
}

QAbstractButton* connectButton()
{
    for (const char* name : { "DialupUIPlugin_ButtonConnect", "DialupUIPlugin_Button3GConnect" }) {
        if (QAbstractButton* button = visibleButton(name))
            return button;
    }
    return nullptr;
}

QString report(const QMap<QString, QString>& findings)
{
    QStringList lines;
    for (auto it = findings.cbegin(); it != findings.cend(); ++it)
        lines << it.value() + ": " + it.key();
    return lines.join('\n');
}

} // namespace

class TestUiAudit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windows_data();
    void windows();

private:
    // Audits every visible top-level window; what stands in the way is added to the lists.
    void auditVisible(const QString& step);
    void clickWhenEnabled(QAbstractButton* button);

    QTemporaryDir m_dir;
    FrameHost* m_pHost = nullptr;
    // Finding -> the first step it was seen at.
    QMap<QString, QString> m_unnamed;
    QMap<QString, QString> m_cut;
};

void TestUiAudit::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(SdkBackend::select(QStringLiteral("sim")));
    // The default font of a desktop, as the frame sets it on the offscreen platform.
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);
    QApplication::setQuitOnLastWindowClosed(false);

    FrameOptions options;
    options.configDir = m_dir.filePath("config");
    options.dataDir = m_dir.filePath("data");
    options.language = QStringLiteral("en");
    options.simStepMs = 10;
    options.wifi = qEnvironmentVariableIntValue("UIAUDIT_WIFI") == 1;
    options.headless = true;
    m_pHost = new FrameHost(options);
    m_pHost->useMessageResponder();
    QVERIFY(m_pHost->start());
    QTRY_VERIFY(m_pHost->window() && m_pHost->window()->isVisible());
    QTRY_VERIFY(connectButton() && connectButton()->isEnabled());
}

void TestUiAudit::cleanupTestCase()
{
    // Ends the plug-in in the host's order; the event loop it would end is not running here.
    m_pHost->quit(0);
    QCoreApplication::processEvents();
    delete m_pHost;
    m_pHost = nullptr;
}

void TestUiAudit::auditVisible(const QString& step)
{
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (const QString& finding : UiAudit::unnamedControls(window))
            if (!m_unnamed.contains(finding))
                m_unnamed.insert(finding, step);
        for (const QString& finding : UiAudit::cutTexts(window))
            if (!m_cut.contains(finding))
                m_cut.insert(finding, step);
    }
}

void TestUiAudit::clickWhenEnabled(QAbstractButton* button)
{
    QVERIFY(button);
    QTRY_VERIFY(button->isEnabled());
    button->click();
}

void TestUiAudit::windows_data()
{
    QTest::addColumn<QString>("language");
    // clang-format off
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("Arabic") << QStringLiteral("ar");
    // clang-format on
}

void TestUiAudit::windows()
{
    QFETCH(QString, language);
    m_unnamed.clear();
    m_cut.clear();
    QVERIFY(m_pHost->switchLanguage(language));
    QTRY_VERIFY(connectButton() && connectButton()->isEnabled());
    auditVisible("main window");
    if (m_pHost->wlan()) {
        // The combined panel's automatic mode shows its own set of controls.
        QTRY_VERIFY(m_pHost->switchWifiMode(WLAN_MODE_AUTO));
        QTRY_VERIFY(UiWatcher::findWidget(QStringLiteral("DialupUIPlugin_LabelAutoConnectState"), true));
        auditVisible("automatic mode");
        QTRY_VERIFY(m_pHost->switchWifiMode(WLAN_MODE_MANUAL));
        QTRY_VERIFY(connectButton() && connectButton()->isEnabled());
    }

    // Connected, then a dial that hangs (progress dialog), then one that fails and waits
    // for the user in the message dialog.
    m_pHost->setNextDial(0);
    clickWhenEnabled(connectButton());
    QTRY_COMPARE(m_pHost->lastAnnouncedState(), 1);
    auditVisible("connected");
    clickWhenEnabled(connectButton());
    QTRY_COMPARE(m_pHost->lastAnnouncedState(), 0);

    m_pHost->setNextDial(3);
    const int dials = SdkSim::calls(SdkSim::Fn::Connect).size();
    clickWhenEnabled(connectButton());
    QTRY_VERIFY(UiWatcher::messageDialogVisible());
    // Cancel only once the modem has the dial: a cancel that overtakes the connect worker's
    // call is lost (the dial then hangs), which is not what this walk looks at.
    QTRY_COMPARE(SdkSim::calls(SdkSim::Fn::Connect).size(), dials + 1);
    auditVisible("dialling");
    clickWhenEnabled(visibleButton("DialupUIPlugin_buttonMsgDlgCancel"));
    QTRY_VERIFY(!UiWatcher::messageDialogVisible());
    QTRY_COMPARE(m_pHost->lastAnnouncedState(), 0);

    CommonUtils::SetSettings("REDIAL", "enable", "0");
    m_pHost->setNextDial(1);
    clickWhenEnabled(connectButton());
    QTRY_VERIFY(visibleButton("DialupUIPlugin_buttonMsgDlgRedial"));
    auditVisible("failed");
    clickWhenEnabled(visibleButton("DialupUIPlugin_buttonMsgDlgCancel"));
    QTRY_VERIFY(!UiWatcher::messageDialogVisible());
    m_pHost->setNextDial(0);

    // The profile asking for its credentials brings up the password dialog.
    DialupProfile profile;
    QCOMPARE(m_pHost->profiles()->GetProfile(QStringLiteral("Internet"), &profile), 0);
    DialupProfile asking = profile;
    asking.strAuthPrompt = QStringLiteral("true");
    QCOMPARE(m_pHost->profiles()->SaveProfile(asking), 0);
    m_pHost->announceProfilesChanged();
    clickWhenEnabled(connectButton());
    QTRY_VERIFY(visibleButton("DialupUIPlugin_buttonAuthCancel"));
    auditVisible("password dialog");
    visibleButton("DialupUIPlugin_buttonAuthCancel")->click();
    QTRY_VERIFY(!visibleButton("DialupUIPlugin_buttonAuthCancel"));
    QCOMPARE(m_pHost->profiles()->SaveProfile(profile), 0);
    m_pHost->announceProfilesChanged();

    // The frame's own windows, with each settings page shown in turn.
    m_pHost->openSettings(QStringLiteral("DialupUIPlugin"));
    QTRY_VERIFY(m_pHost->settingsDialog() && m_pHost->settingsDialog()->isVisible());
    auditVisible("settings page");
    m_pHost->openSettings(QStringLiteral("NetConnectPlugin"));
    auditVisible("profiles page");
    m_pHost->openProviderChooser();
    QTRY_VERIFY(UiWatcher::findWidget(QStringLiteral("Frame_dialogProvider"), true));
    auditVisible("provider chooser");
    m_pHost->settingsDialog()->reject();
    QTRY_VERIFY(!m_pHost->settingsDialog());
    m_pHost->openHistory();
    auditVisible("history");

    // The SIM PIN dialog: asking, after a wrong PIN, and explaining a blocked SIM; the menu
    // offers it only meanwhile.
    auto* pinAction = m_pHost->window()->findChild<QAction*>(QStringLiteral("Frame_actionPin"));
    QVERIFY(pinAction);
    QVERIFY(!pinAction->isEnabled());
    QVERIFY(m_pHost->requirePin(QStringLiteral("4711"), 3));
    QTRY_VERIFY(m_pHost->pinDialog() && m_pHost->pinDialog()->isVisible());
    QVERIFY(pinAction->isEnabled());
    auditVisible("PIN dialog");
    auto* pinEdit = qobject_cast<QLineEdit*>(UiWatcher::findWidget(QStringLiteral("Frame_editPin"), true));
    QVERIFY(pinEdit);
    pinEdit->setText(QStringLiteral("0000"));
    clickWhenEnabled(visibleButton("Frame_buttonPinOk"));
    QTRY_VERIFY(UiWatcher::findWidget(QStringLiteral("Frame_labelPinStatus"), true));
    auditVisible("PIN dialog, wrong PIN");
    QVERIFY(m_pHost->blockSim());
    QTRY_VERIFY(m_pHost->pinDialog() && m_pHost->pinDialog()->blocked());
    auditVisible("PIN dialog, SIM blocked");
    SdkSim::resetModemInfo();
    QTRY_VERIFY(!m_pHost->pinDialog());
    QVERIFY(!pinAction->isEnabled());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != m_pHost->window())
            window->close();
    }

    // The test log cuts long failure messages: the whole list goes to the log first.
    if (!m_unnamed.isEmpty())
        qInfo().noquote() << "unnamed or unreachable:\n" + report(m_unnamed);
    if (!m_cut.isEmpty())
        qInfo().noquote() << "cut text:\n" + report(m_cut);
    QVERIFY2(m_unnamed.isEmpty(), "controls without a name or keyboard reach (listed above)");
    QVERIFY2(m_cut.isEmpty(), "text cut off (listed above)");
}

QTEST_MAIN(TestUiAudit)
#include "tst_uiaudit.moc"
