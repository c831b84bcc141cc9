/*
 * Drives the dial-up message window through its singleton and checks both what the window shows
 * and what the other plug-ins are told. The host, the simulated SDK and the controller are set up
 * once; each test then starts with a new window, the disconnected state, manual Wi-Fi mode and an
 * empty notification record. Tests act by direct calls or by clicks, keys and close requests, then
 * read the widgets, the recorded notifications and the SDK call counts. Deletions and cancels can
 * finish after the call that starts them, so the fixtures deliver or await them before going on.
 */
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "DialupMsgDlg.h"
#include "DialupUILogic.h"
#include "DialupUIService.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "SdkSim.h"

// One host and one initialised controller for the whole suite: the controller cannot be
// created again once destroyed. Every test starts from a freshly built message window.
class TestMsgDlg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void stateTable_data();
    void stateTable();
    void hideOnCancel_data();
    void hideOnCancel();
    void showCentresOnceAndKeepsPlace();
    void centreWithoutMainWindow();
    void promptIsPlainText();
    void noProfileShowsSettingsButton();
    void closeAndEscapeActAsCancel_data();
    void closeAndEscapeActAsCancel();
    void settingsButtonOpensPageThenCancels();
    void redialReportedOnceToHideNotification();
    void hidingToldOnce();
    void destroyMsgDlgDefersDeletion();
    void redialTextsFit_data();
    void redialTextsFit();
    void translatedOncePerLanguageChange();

private:
    // Asks for the singleton on each call instead of keeping a pointer, so it gives null, not a
    // stale address, once the controller has been destroyed.
    DialupMsgDlg* dlg() const { return DialupMsgDlg::instance(); }
    QList<unsigned int> hideNotificationParams() const;

    std::unique_ptr<HostFixture> m_host;
};

namespace {
// Each control's expectation: visibility V/H/- and enabled E/D/- ('-': unchanged).
struct ButtonState {
    bool visible;
    bool enabled;
};

ButtonState buttonState(const QPushButton* button)
{
    // isHidden() reads the button's own flag. isVisible() would be false for each button whenever
    // the window itself is hidden, which would spoil the rows that expect "hide".
    return { !button->isHidden(), button->isEnabled() };
}

// Puts the three buttons, the close button and the window into one known state, which a later '-'
// is compared with.
void applyPreset(DialupMsgDlg* dlg, bool on)
{
    for (QPushButton* button :
        { dlg->m_pbuttonMsgDlgRedial, dlg->m_pbuttonProfile, dlg->m_pbuttonMsgDlgCancel }) {
        button->setVisible(on);
        button->setEnabled(on);
    }
    // The window is shown after this call, not before, because changing the flags of a Qt window
    // can hide it.
    dlg->m_pdialogDialupMsg->EnableCloseButton(on);
    dlg->m_pdialogDialupMsg->setVisible(on);
}

// Turns one code into the value to expect: '-' gives back the preset, V and E give true, and H and
// D fall through to false. With preset true, "H-" therefore expects a button that is hidden but
// still enabled.
bool expected(QChar code, bool preset)
{
    if (code == QLatin1Char('-'))
        return preset;
    return code == QLatin1Char('V') || code == QLatin1Char('E');
}
} // namespace

void TestMsgDlg::initTestCase()
{
    // The simulation is reset before the host and the controller exist, so Init() does not meet
    // state set up earlier.
    SdkSim::reset();
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    // The 3G-only panel: the Wi-Fi plug-in joins after the controller has chosen its panel.
    m_host->removePlugin(CLSID_WLAN);
    // With no profile stored, the redial test ends in the offer of the settings instead of a dial.
    m_host->netConnectSetting()->clearProfiles();
    QVERIFY(CDialupUIService::instance());
    QVERIFY(CDialupUIService::instance()->Init());
    m_host->addPlugin(CLSID_WLAN);
    // The tests use both singletons without a null check. A failure in initTestCase() makes Qt
    // Test skip them all.
    QVERIFY(DialupUILogic::Instance());
    QVERIFY(dlg());
}

void TestMsgDlg::cleanupTestCase()
{
    // The controller goes first, while the host it works with still exists, and takes the message
    // dialog singleton with it. Pending deletions are then delivered and the host's threads must
    // drop to zero before the host is released.
    CDialupUIService::Destroy();
    QVERIFY(!DialupMsgDlg::instance());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE(HostApi::totalThreadCount(), 0);
    m_host.reset();
}

void TestMsgDlg::init()
{
    HostApi::setMiniMode(false);
    m_host->wlan()->setMode(WLAN_MODE_MANUAL);
    DialupUILogic::Instance()->SetConnectState(CONNECT_STATE_DISCONNECTED);
    dlg()->DestroyMsgDlg();
    dlg()->CreateMsgDlg();
    QVERIFY(dlg()->m_pdialogDialupMsg);
    // The flag is static and outlives the window, so rebuilding the window alone would carry a
    // redial over from an earlier test.
    DialupMsgDlg::m_bRedialed = false;
    // Comes last, so that notifications sent by the reset above are not counted as the test's own.
    m_host->notifyService()->clearRecords();
}

void TestMsgDlg::cleanup()
{
    // A cancel started by a test has ended before the next test begins.
    QTRY_COMPARE(HostApi::threadCount("../../src/DialupUIPlugin/DialupCancelThread.cpp"), 0);
    DialupUILogic::Instance()->SetConnectState(CONNECT_STATE_DISCONNECTED);
    dlg()->DestroyMsgDlg();
    // DestroyMsgDlg() only schedules the deletion. Delivering it here means the window is really
    // gone before the lost-work report is read and the next test builds its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
}

// Lists the lParam of the broadcast hide notifications in the order they were recorded; those that
// were not broadcast are left out. A hiding that reports a redial carries 1 and a plain one 0, so
// { 0, 0, 1 } means two plain hidings and then a redial.
QList<unsigned int> TestMsgDlg::hideNotificationParams() const
{
    QList<unsigned int> params;
    for (const HostNotifyService::Record& record : m_host->notifyService()->records(NTF_HIDE_DIALOGS)) {
        if (record.broadcast)
            params << record.lParam;
    }
    return params;
}

// Each row holds a state, the two modes, the expected window and the button codes. A button has
// two characters, visibility first and enabled second, so "VD" is shown but disabled; the close
// button has only the enabled one.
void TestMsgDlg::stateTable_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("miniMode");
    QTest::addColumn<bool>("wifiAuto");
    QTest::addColumn<QString>("window"); // show, hide, or - (unchanged)
    QTest::addColumn<QString>("redial");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("closeButton");

    QTest::newRow("0 disconnected") << 0 << false << false << "hide"
                                    << "--"
                                    << "--"
                                    << "-E"
                                    << "E";
    QTest::newRow("1 connected") << 1 << false << false << "hide"
                                 << "--"
                                 << "--"
                                 << "--"
                                 << "-";
    QTest::newRow("6 disconnect failed") << 6 << false << false << "hide"
                                         << "--"
                                         << "--"
                                         << "--"
                                         << "-";
    QTest::newRow("3 connecting") << 3 << false << false << "show"
                                  << "H-"
                                  << "HD"
                                  << "VE"
                                  << "-";
    // Mini mode leaves the window as it was, but the buttons are still set, so their codes equal
    // those of the row above.
    QTest::newRow("3 connecting, mini mode") << 3 << true << false << "-"
                                             << "H-"
                                             << "HD"
                                             << "VE"
                                             << "-";
    // State 4 is the only one that disables Cancel and the close button. Of the states listed,
    // only state 0 enables the close button again.
    QTest::newRow("4 disconnecting") << 4 << false << false << "show"
                                     << "HD"
                                     << "HD"
                                     << "VD"
                                     << "D";
    QTest::newRow("4 disconnecting, mini mode") << 4 << true << false << "-"
                                                << "HD"
                                                << "HD"
                                                << "VD"
                                                << "D";
    QTest::newRow("5 connect failed") << 5 << false << false << "show"
                                      << "VE"
                                      << "HD"
                                      << "VE"
                                      << "-";
    QTest::newRow("5 connect failed, mini mode still shows") << 5 << true << false << "show"
                                                             << "VE"
                                                             << "HD"
                                                             << "VE"
                                                             << "-";
    // Automatic Wi-Fi mode, unlike mini mode, keeps a failure from bringing up the window; the
    // buttons are prepared all the same.
    QTest::newRow("5 connect failed, Wi-Fi automatic mode") << 5 << false << true << "-"
                                                            << "VE"
                                                            << "HD"
                                                            << "VE"
                                                            << "-";
    // Differs from state 0 only in the close button, which is left as it was.
    QTest::newRow("9 cancel succeeded") << 9 << false << false << "hide"
                                        << "--"
                                        << "--"
                                        << "-E"
                                        << "-";
    // This row and the ones below expect no change at all, so both presets must come through
    // untouched, the window's visibility included.
    QTest::newRow("2 nothing") << 2 << false << false << "-"
                               << "--"
                               << "--"
                               << "--"
                               << "-";
    QTest::newRow("7 nothing") << 7 << false << false << "-"
                               << "--"
                               << "--"
                               << "--"
                               << "-";
    QTest::newRow("8 connect success nothing") << 8 << false << false << "-"
                                               << "--"
                                               << "--"
                                               << "--"
                                               << "-";
    QTest::newRow("10 nothing") << 10 << false << false << "-"
                                << "--"
                                << "--"
                                << "--"
                                << "-";
}

void TestMsgDlg::stateTable()
{
    QFETCH(int, state);
    QFETCH(bool, miniMode);
    QFETCH(bool, wifiAuto);
    QFETCH(QString, window);
    QFETCH(QString, redial);
    QFETCH(QString, settings);
    QFETCH(QString, cancel);
    QFETCH(QString, closeButton);
    HostApi::setMiniMode(miniMode);
    m_host->wlan()->setMode(wifiAuto ? WLAN_MODE_AUTO : WLAN_MODE_MANUAL);

    // Once from all on and once from all off, so that "unchanged" and "set" differ.
    for (bool preset : { true, false }) {
        const QByteArray presetName = preset ? "from all on" : "from all off";
        applyPreset(dlg(), preset);
        dlg()->ShowHideMsgDlgOnStatusChanged(state);

        // "show" and "hide" hold for both presets, while '-' falls back to the preset: the window
        // must still be up after "from all on" and still down after "from all off".
        const bool windowVisible = window == "show" ? true : window == "hide" ? false : preset;
        QVERIFY2(dlg()->m_pdialogDialupMsg->isVisible() == windowVisible, presetName);
        const struct {
            const char* name;
            QPushButton* button;
            QString code;
        } rows[] = { { "redial", dlg()->m_pbuttonMsgDlgRedial, redial },
            { "settings", dlg()->m_pbuttonProfile, settings },
            { "cancel", dlg()->m_pbuttonMsgDlgCancel, cancel } };
        for (const auto& row : rows) {
            const ButtonState actual = buttonState(row.button);
            const QByteArray what = presetName + ": " + row.name;
            QVERIFY2(actual.visible == expected(row.code.at(0), preset), what + " visibility");
            QVERIFY2(actual.enabled == expected(row.code.at(1), preset), what + " enabled");
        }
        QVERIFY2(dlg()->m_pdialogDialupMsg->IsCloseButtonEnabled() == expected(closeButton.at(0), preset),
            presetName + ": close button");
        // The dialog's own answer and the Qt window flag are held to the same code, so the two
        // cannot drift apart.
        QVERIFY2(bool(dlg()->m_pdialogDialupMsg->windowFlags() & Qt::WindowCloseButtonHint)
                == expected(closeButton.at(0), preset),
            presetName + ": close button hint");
    }

    // A window this call has to build first gets the same buttons; '-' is what it is built with.
    if (window != "show")
        return;
    dlg()->DestroyMsgDlg();
    dlg()->ShowHideMsgDlgOnStatusChanged(state);
    QVERIFY(dlg()->m_pdialogDialupMsg);
    QVERIFY(dlg()->m_pdialogDialupMsg->isVisible());
    // The button pointers are read afresh, because those used in the loop belonged to the
    // destroyed window. The last field takes the place of the preset: as built, Redial and the
    // settings button are hidden and disabled and Cancel is shown and enabled. In state 3, "H-"
    // for Redial thus expects hidden and disabled.
    const struct {
        const char* name;
        QPushButton* button;
        QString code;
        ButtonState built;
    } fresh[] = { { "redial", dlg()->m_pbuttonMsgDlgRedial, redial, { false, false } },
        { "settings", dlg()->m_pbuttonProfile, settings, { false, false } },
        { "cancel", dlg()->m_pbuttonMsgDlgCancel, cancel, { true, true } } };
    for (const auto& row : fresh) {
        const ButtonState actual = buttonState(row.button);
        const QByteArray what = QByteArray("new window: ") + row.name;
        QVERIFY2(actual.visible == expected(row.code.at(0), row.built.visible), what + " visibility");
        QVERIFY2(actual.enabled == expected(row.code.at(1), row.built.enabled), what + " enabled");
    }
    // A new window starts with its close button enabled, hence the true: state 4 must have turned
    // it off, states 3 and 5 must have left it on.
    QVERIFY2(dlg()->m_pdialogDialupMsg->IsCloseButtonEnabled() == expected(closeButton.at(0), true),
        "new window: close button");
}

// No row sets both flags: a state hides the window, turns it into a cancelling one, or, as with 4
// and 6, leaves it alone.
void TestMsgDlg::hideOnCancel_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("cancelling");

    QTest::newRow("0") << 0 << true << false;
    QTest::newRow("1") << 1 << true << false;
    QTest::newRow("5") << 5 << true << false;
    QTest::newRow("8") << 8 << true << false;
    QTest::newRow("9") << 9 << true << false;
    QTest::newRow("3 keeps the window up") << 3 << false << true;
    QTest::newRow("4") << 4 << false << false;
    QTest::newRow("6") << 6 << false << false;
}

void TestMsgDlg::hideOnCancel()
{
    QFETCH(int, state);
    QFETCH(bool, hidden);
    QFETCH(bool, cancelling);
    // A known text is set first, so that an untouched prompt can be told from the cancelling text.
    dlg()->UpdateMsgDlgPrompt("Dialing");
    dlg()->ShowMsgDlg();

    dlg()->HideMsgDlgOnCancel(state);
    QCOMPARE(dlg()->m_pdialogDialupMsg->isVisible(), !hidden);
    // init() emptied the record, so a hiding leaves exactly one broadcast and a window that stays
    // up leaves none.
    QCOMPARE(hideNotificationParams().size(), hidden ? 1 : 0);
    // The cancelling text is compared with its key, which is what Qt returns when no translator
    // supplies a text.
    QCOMPARE(dlg()->m_plabelMsgDlgText->text(),
        cancelling ? QString("IDS_NET_TIPS_CANCELCONNECT") : QString("Dialing"));
    QCOMPARE(dlg()->m_pbuttonMsgDlgCancel->isEnabled(), !cancelling);
}

void TestMsgDlg::showCentresOnceAndKeepsPlace()
{
    QWidget* mainWindow = m_host->mainFrame()->GetMainWindow();
    // The odd sizes put the centre on a whole pixel: 101 + 800 / 2 = 501 and 51 + 600 / 2 = 351.
    mainWindow->setGeometry(101, 51, 801, 601);
    ExtendDialog* window = dlg()->m_pdialogDialupMsg;
    QCOMPARE(window->size(), QSize(385, 156));
    QCOMPARE(window->parentWidget(), mainWindow);
    QCOMPARE(window->windowModality(), Qt::WindowModal);
    QCOMPARE(window->windowTitle(), QString("IDS_TITLE_CONNECTMSGDLG"));
    QCOMPARE(window->objectName(), QString("DialupUIPlugin_dialogDialupMsg"));
    QCOMPARE(window->WidgetType(), 1);
    QVERIFY(!window->isVisible());

    // A hidden window takes a new text; showing then shows it.
    dlg()->UpdateMsgDlgPrompt("Registering on the network");
    QCOMPARE(dlg()->m_plabelMsgDlgText->text(), QString("Registering on the network"));
    QCOMPARE(dlg()->getCentrePoint(), QPoint(501, 351));
    dlg()->ShowMsgDlg();
    QVERIFY(window->isVisible());
    // Half of 385 x 156 in whole numbers is 192 x 78, so the top left corner lands at 309, 273.
    QCOMPARE(window->pos(), QPoint(501 - 192, 351 - 78));
    QCOMPARE(dlg()->m_plabelMsgDlgText->text(), QString("Registering on the network"));

    // Stands for the user dragging the window. Neither another showing nor a status that shows the
    // window may pull it back while it is visible.
    window->move(7, 9);
    dlg()->ShowMsgDlg();
    QCOMPARE(window->pos(), QPoint(7, 9));
    dlg()->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
    QCOMPARE(window->pos(), QPoint(7, 9));

    // A window shown again after hiding is centred again.
    dlg()->HideMsgDlg();
    dlg()->ShowMsgDlg();
    QCOMPARE(window->pos(), QPoint(501 - 192, 351 - 78));
}

void TestMsgDlg::centreWithoutMainWindow()
{
    // Without the main frame there is neither a parent nor a centre, so the point falls back to 0,
    // 0 and the window built below ends up at -192, -78, half its size off the origin.
    m_host->removePlugin(CLSID_MAINFRAME);
    QVERIFY(!dlg()->GetTopWiget());
    QCOMPARE(dlg()->getCentrePoint(), QPoint(0, 0));
    dlg()->DestroyMsgDlg();
    dlg()->ShowMsgDlg(); // builds a window without parent
    // Put back ahead of the remaining checks: a failed check leaves the function at once, and
    // later tests need the main window.
    m_host->addPlugin(CLSID_MAINFRAME);
    QVERIFY(dlg()->m_pdialogDialupMsg);
    QVERIFY(!dlg()->m_pdialogDialupMsg->parentWidget());
    QVERIFY(dlg()->m_pdialogDialupMsg->isVisible());
    QCOMPARE(dlg()->m_pdialogDialupMsg->pos(), QPoint(-192, -78));
    // No check follows; the call only has to return when given a null window.
    dlg()->moveCentre(nullptr);
}

void TestMsgDlg::promptIsPlainText()
{
    // A tag, an entity and a link, which a label that detects its text format would render as rich
    // text. A plain-text label must hold and show them character for character.
    const QString markup = QStringLiteral("<b>Operator</b> &amp; <a href=\"x\">link</a>");
    dlg()->UpdateMsgDlgPrompt(markup);
    QLabel* label = dlg()->m_plabelMsgDlgText;
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), markup);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->objectName(), QString("DialupUIPlugin_labelMsgDlgText"));
    QCOMPARE(label->minimumSize(), QSize(260, 60));
}

void TestMsgDlg::noProfileShowsSettingsButton()
{
    // As built: only Cancel is offered.
    QCOMPARE(buttonState(dlg()->m_pbuttonMsgDlgRedial).visible, false);
    QCOMPARE(buttonState(dlg()->m_pbuttonMsgDlgRedial).enabled, false);
    QCOMPARE(buttonState(dlg()->m_pbuttonProfile).visible, false);
    QCOMPARE(buttonState(dlg()->m_pbuttonProfile).enabled, false);
    QCOMPARE(buttonState(dlg()->m_pbuttonMsgDlgCancel).visible, true);
    QCOMPARE(buttonState(dlg()->m_pbuttonMsgDlgCancel).enabled, true);
    QVERIFY(dlg()->m_pbuttonMsgDlgRedial->isDefault());
    QCOMPARE(dlg()->m_pbuttonMsgDlgCancel->width(), 80);

    // Redial and Cancel are first put into the opposite of the expected state. From the state they
    // are built in, the checks on them below would pass even if the call did nothing to them.
    dlg()->m_pbuttonMsgDlgRedial->setVisible(true);
    dlg()->m_pbuttonMsgDlgCancel->setEnabled(false);
    dlg()->ShowMsgDlgOnNoProfile();
    QVERIFY(dlg()->m_pdialogDialupMsg->isVisible());
    QCOMPARE(dlg()->m_plabelMsgDlgText->text(), QString("IDS_MSG_DIAPUP_DEFAULTPROFILENULL"));
    QCOMPARE(buttonState(dlg()->m_pbuttonMsgDlgRedial).visible, false);
    QCOMPARE(buttonState(dlg()->m_pbuttonProfile).visible, true);
    QCOMPARE(buttonState(dlg()->m_pbuttonProfile).enabled, true);
    QCOMPARE(buttonState(dlg()->m_pbuttonMsgDlgCancel).enabled, true);
    QCOMPARE(dlg()->m_pbuttonProfile->text(), QString("IDS_DIALUPUI_SETTING"));
}

void TestMsgDlg::closeAndEscapeActAsCancel_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("staysVisible");

    // While connecting there is a dial to cancel, so the window stays up with the cancelling text.
    // After a failure the same action just hides it.
    QTest::newRow("close button while connecting") << false << 3 << true;
    QTest::newRow("Escape while connecting") << true << 3 << true;
    QTest::newRow("close button after a failure") << false << 5 << false;
    QTest::newRow("Escape after a failure") << true << 5 << false;
}

void TestMsgDlg::closeAndEscapeActAsCancel()
{
    QFETCH(bool, escape);
    QFETCH(int, state);
    QFETCH(bool, staysVisible);
    // The state is given to the logic as well as to the window, since a close or an Escape carries
    // no state of its own.
    DialupUILogic::Instance()->SetConnectState(_UTPS_EN_CONNECT_STATE(state));
    dlg()->UpdateMsgDlgPrompt("Dialing");
    dlg()->ShowHideMsgDlgOnStatusChanged(state);
    ExtendDialog* window = dlg()->m_pdialogDialupMsg;
    QVERIFY(window->isVisible());
    // Cleared after the setup, so the counts below cover only what the close or the Escape causes.
    SdkSim::clearCalls();

    // close() has to return false even in the rows where the window ends up hidden: the dialog
    // refuses the close event and decides for itself whether to hide.
    if (escape)
        QTest::keyClick(window, Qt::Key_Escape);
    else
        QVERIFY(!window->close());

    QCOMPARE(window->isVisible(), staysVisible);
    if (staysVisible) {
        QCOMPARE(dlg()->m_plabelMsgDlgText->text(), QString("IDS_NET_TIPS_CANCELCONNECT"));
        QVERIFY(!dlg()->m_pbuttonMsgDlgCancel->isEnabled());
        // The cancel runs on its own thread, so the call is awaited; a plain comparison could look
        // too early.
        QTRY_COMPARE(SdkSim::callCount(SdkSim::Fn::CancelConnect), 1);
    } else {
        QCOMPARE(dlg()->m_plabelMsgDlgText->text(), QString("Dialing"));
        QCOMPARE(SdkSim::callCount(SdkSim::Fn::CancelConnect), 0);
    }
}

void TestMsgDlg::settingsButtonOpensPageThenCancels()
{
    dlg()->ShowMsgDlgOnNoProfile();
    // The host is shared by the whole suite and init() does not empty this list, so it is checked
    // before the click to tie the page found afterwards to that click.
    QVERIFY(m_host->settingDialog()->pages().isEmpty());

    QTest::mouseClick(dlg()->m_pbuttonProfile, Qt::LeftButton);
    QCOMPARE(m_host->settingDialog()->pages(), QStringList { "NetConnectPlugin" });
    // The cancel that follows hides the window (state 0).
    QVERIFY(!dlg()->m_pdialogDialupMsg->isVisible());
    // A single 0: leaving through the settings button must not be reported as a redial.
    QCOMPARE(hideNotificationParams(), QList<unsigned int> { 0 });
}

void TestMsgDlg::redialReportedOnceToHideNotification()
{
    DialupUILogic::Instance()->SetConnectState(CONNECT_STATE_CONNECT_FAILED);
    dlg()->ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECT_FAILED);
    QVERIFY(dlg()->m_pbuttonMsgDlgRedial->isEnabled());

    QTest::mouseClick(dlg()->m_pbuttonMsgDlgRedial, Qt::LeftButton);
    // The controller hid the window and, with no profile stored, offers the settings.
    QVERIFY(!DialupMsgDlg::m_bRedialed);
    // The flag is already down because the first hiding has reported it, and that hiding must
    // carry the 1. The emptiness check comes first because first() may not be called on an empty
    // list.
    QVERIFY(!hideNotificationParams().isEmpty());
    QCOMPARE(hideNotificationParams().first(), 1u);
    // The same hiding also goes out as a second notification, sent to the MMS plug-in by name.
    const QList<HostNotifyService::Record> mms = m_host->notifyService()->records(NTF_MMS_HIDE_DIALOGS);
    QVERIFY(!mms.isEmpty());
    QCOMPARE(mms.first().target, QString(CLSID_MMS));

    // The window was up again with the settings offer, so this is a new hiding: it adds a 0, and
    // the 1 must not be repeated.
    dlg()->HideMsgDlg();
    QCOMPARE(hideNotificationParams().count(1u), 1);
    QCOMPARE(hideNotificationParams().last(), 0u);
}

// Every status event hides the window: the other plug-ins hear of a hiding once, not once per
// event; a showing in between (by anyone) or a Redial to report is told again.
void TestMsgDlg::hidingToldOnce()
{
    // Counts the notification meant for the MMS plug-in, which has to keep pace with the
    // broadcasts.
    const auto toMms = [this]() { return m_host->notifyService()->records(NTF_MMS_HIDE_DIALOGS).size(); };
    dlg()->ShowMsgDlg();
    // Three hiding events but only one change from shown to hidden, hence one 0 and one MMS
    // notification.
    for (int state : { CONNECT_STATE_DISCONNECTED, CONNECT_STATE_CONNECTED, CONNECT_STATE_DISCONNECTED })
        dlg()->ShowHideMsgDlgOnStatusChanged(state);
    QVERIFY(!dlg()->m_pdialogDialupMsg->isVisible());
    QCOMPARE(hideNotificationParams(), QList<unsigned int> { 0 });
    QCOMPARE(toMms(), 1);

    // Shown directly on the window, past ShowMsgDlg(), so the dialog must not rely on its own call
    // to know of a showing. Of the two hidings that follow, only the first is told.
    dlg()->m_pdialogDialupMsg->show();
    dlg()->HideMsgDlg();
    dlg()->HideMsgDlg();
    QCOMPARE(hideNotificationParams(), (QList<unsigned int> { 0, 0 }));

    // The window is already hidden here, so the flag alone must cause the notification. That makes
    // three in all: the burst, the direct showing and the redial.
    DialupMsgDlg::m_bRedialed = true;
    dlg()->HideMsgDlg();
    QCOMPARE(hideNotificationParams(), (QList<unsigned int> { 0, 0, 1 }));
    QCOMPARE(toMms(), 3);
}

void TestMsgDlg::destroyMsgDlgDefersDeletion()
{
    // These pointers clear themselves on deletion, which separates a window that is only scheduled
    // to go from one that is gone.
    QPointer<DialupMsgDlgEx> window = dlg()->m_pdialogDialupMsg;
    QPointer<QPushButton> cancel = dlg()->m_pbuttonMsgDlgCancel;
    QWidget* mainWindow = m_host->mainFrame()->GetMainWindow();
    dlg()->DestroyMsgDlg();
    QVERIFY(!dlg()->m_pdialogDialupMsg);
    QVERIFY(!dlg()->m_plabelMsgDlgText);
    QVERIFY(!dlg()->m_pbuttonMsgDlgCancel);
    QVERIFY(!dlg()->m_pMsgDlgBody);
    // The window still exists after the call but no longer belongs to the main window, so a search
    // among the main window's children does not find it and the main window cannot delete it as a
    // child.
    QVERIFY(window);
    QVERIFY(!window->parentWidget());
    QVERIFY(!mainWindow->findChild<DialupMsgDlgEx*>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QVERIFY(!cancel);

    // Without a window the operations are harmless and Show builds a new one.
    dlg()->HideMsgDlg();
    dlg()->UpdateMsgDlgPrompt("x");
    // With a window up, state 3 would switch it to the cancelling text; without one, the call must
    // change nothing and tell nobody.
    dlg()->HideMsgDlgOnCancel(3);
    QVERIFY(hideNotificationParams().isEmpty());
    dlg()->ShowMsgDlg();
    QVERIFY(dlg()->m_pdialogDialupMsg);
    QVERIFY(dlg()->m_pdialogDialupMsg->isVisible());
}

void TestMsgDlg::redialTextsFit_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("Arabic") << "ar";
}

// The longest prompt a redial shows: a reason, the failure and the countdown, with large
// numbers, in the shipped wording; it must fit the fixed window without losing a line.
void TestMsgDlg::redialTextsFit()
{
    QFETCH(QString, language);
    QTranslator words;
    QVERIFY(words.load(QStringLiteral(DIALUP_STAGE_DIR "/translations/dialup_") + language));
    QCoreApplication::installTranslator(&words);
    const auto tr = [](const char* key) { return QCoreApplication::translate("DialupUIPlugin", key); };
    struct Pattern {
        const char* key;
        int markers;
    };
    // The second value is how many numbered markers the text must contain: 3 asks for %1, %2 and
    // %3. A translation that lost one would silently drop a number from the prompt.
    for (const Pattern& p :
        { Pattern { "IDS_DIALUPUI_REDIAL_ATTEMPT", 2 },
            Pattern { "IDS_DIALUPUI_REDIAL_ATTEMPT_UNLIMITED", 1 }, Pattern { "IDS_DIALUPUI_REDIAL_WAIT", 3 },
            Pattern { "IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED", 2 } }) {
        const QString text = tr(p.key);
        // Qt returns the key itself when a translation is missing, so equal strings mean that the
        // language has no such entry.
        QVERIFY2(text != QLatin1String(p.key), p.key);
        for (int i = 1; i <= p.markers; ++i)
            QVERIFY2(text.contains(QLatin1Char('%') + QString::number(i)), p.key);
    }
    // Each arg() fills the lowest marker still left, so 18, 20 and 60 go to %1, %2 and %3 wherever
    // the translation places them.
    const QStringList prompts {
        tr("7528") + '\n' + tr("7536") + '\n' + tr("IDS_DIALUPUI_REDIAL_WAIT").arg(18).arg(20).arg(60),
        tr("7528") + '\n' + tr("7536") + '\n' + tr("IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED").arg(65535).arg(60),
        tr("IDS_MSG_DIAPUP_CONNECT") + '\n' + tr("IDS_DIALUPUI_REDIAL_ATTEMPT").arg(18).arg(20),
    };
    QCoreApplication::removeTranslator(&words);

    dlg()->ShowMsgDlg();
    QLabel* label = dlg()->m_plabelMsgDlgText;
    for (const QString& prompt : prompts) {
        dlg()->UpdateMsgDlgPrompt(prompt);
        // Lets pending layout work finish, so that the label has its final size when it is
        // measured.
        QCoreApplication::processEvents();
        // The label wraps its words, so the height a text needs depends on the width. It is asked
        // for at the label's real width and may not exceed the label's real height.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
            qPrintable(QStringLiteral("%1 px of %2: %3")
                           .arg(label->heightForWidth(label->width()))
                           .arg(label->height())
                           .arg(prompt)));
    }
}

// Counts what the dialog asks of the translator; answers "[key]" once it is told to.
class CountingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* key, const char* = nullptr, int = -1) const override
    {
        // Other contexts, such as Qt's own texts, are neither counted nor answered. A null string
        // tells Qt to look further and in the end to return the key.
        if (qstrcmp(context, "DialupUIPlugin") != 0)
            return QString();
        ++asked;
        return answering ? QLatin1Char('[') + QString::fromUtf8(key) + QLatin1Char(']') : QString();
    }
    // No messages are loaded, so the base class would call this translator empty, and Qt announces
    // no language change when an empty one is installed.
    bool isEmpty() const override { return false; }
    mutable int asked = 0;
    bool answering = false;
};

void TestMsgDlg::translatedOncePerLanguageChange()
{
    CountingTranslator words;
    // Installing is itself a language change, so the window is shown once to work it off before
    // the counting starts.
    QCoreApplication::installTranslator(&words);
    QCoreApplication::processEvents();
    dlg()->ShowMsgDlg();
    // A burst of progress texts: each one shows the window again.
    words.asked = 0;
    for (int i = 0; i < 50; ++i) {
        dlg()->UpdateMsgDlgPrompt(QStringLiteral("text %1").arg(i));
        dlg()->ShowMsgDlg();
    }
    QCOMPARE(words.asked, 0);

    // A new language: the next showing re-translates the window, once.
    words.answering = true;
    // Setting the flag alone would tell nobody. Taking the translator out and putting it back is
    // what makes Qt announce a language change.
    QCoreApplication::removeTranslator(&words);
    QCoreApplication::installTranslator(&words);
    QCoreApplication::processEvents();
    // Reset once the change events are handled, so the count covers the two showings alone.
    words.asked = 0;
    dlg()->ShowMsgDlg();
    dlg()->ShowMsgDlg();
    // Elided to the button's width.
    QVERIFY(dlg()->m_pbuttonMsgDlgCancel->text().startsWith(QLatin1String("[IDS")));
    QCOMPARE(dlg()->m_pdialogDialupMsg->windowTitle(), QStringLiteral("[IDS_TITLE_CONNECTMSGDLG]"));
    // A second round of translation in the other showing would push the count past four.
    QCOMPARE(words.asked, 4);
    QCoreApplication::removeTranslator(&words);
}

QTEST_MAIN(TestMsgDlg)
#include "tst_msgdlg.moc"
