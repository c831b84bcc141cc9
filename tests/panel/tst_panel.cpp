// The connection panel facade, the 3G panel and its operator band.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "3GAndWiFiUIPanel.h"
#include "CommonUtils.h"
#include "ConnectionPanel.h"
#include "DialupAuthDlg.h"
#include "DialupMsgDlg.h"
#include "DialupUILogic.h"
#include "DialupUIService.h"
#include "HostConstants.h"
#include "PanelTestSupport.h"
#include "TestViewHost.h"

using PanelTest::PanelHolder;

using FacadeCall = std::function<QVariant(ConnectionPanel&)>;
// QtTest keeps the values of a data column by their meta type, so a std::function must be declared
// here before addColumn<FacadeCall> and QFETCH can carry it. With that, each row of
// facadeDefaultsBeforeInit can bring its own call as a lambda.
Q_DECLARE_METATYPE(FacadeCall)

class TestPanel : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs the test slots in the order of their declaration, which is why the position of a
    // slot in this list matters. The four slots initTestCase, init, cleanup and cleanupTestCase
    // are found by name and run at their own moments, and a slot ending in _data only supplies the
    // rows of the test it is named after.
    void initTestCase();
    void init();
    void cleanup();

    // Facade.
    void facadeDefaultsBeforeInit_data();
    void facadeDefaultsBeforeInit();
    void facadeVoidOperationsBeforeInitDoNothing();
    void facadeBuildsVariantOnce_data();
    void facadeBuildsVariantOnce();
    void facadeInitFailsWithoutConfigButKeepsPanel();

    // 3G panel.
    void panelWithoutInit();
    void initReadsConfiguration();
    void widgetTree_data();
    void widgetTree();
    void layoutAndSizes();
    void comboSelection_data();
    void comboSelection();
    void failingProfileQueryLeavesComboEmpty_data();
    void failingProfileQueryLeavesComboEmpty();
    void buttonTextPerState_data();
    void buttonTextPerState();
    void setLanguageFollowsLogic_data();
    void setLanguageFollowsLogic();
    void showWindowKeepsPositionNotName();
    void fitSizeKeepsAreaAndDoModalUsesIt();
    void roamDialogArguments();
    void socialButtonsOpenTranslatedUrls_data();
    void socialButtonsOpenTranslatedUrls();

    // Band and background.
    void backgroundWidgetReportsAndPaints();
    void bandPlacement_data();
    void bandPlacement();
    void bandFollowsResize();
    void bandRectangleAtExtremes_data();
    void bandRectangleAtExtremes();
    void bandPictureSizeLimit_data();
    void bandPictureSizeLimit();
    void bandMirrorRoundTrip();

    // Destroys the dialog singletons for good: keep it last.
    void onDestroyReleasesEverything();
    void cleanupTestCase();

private:
    void setConnectState(int state, const QString& connectedProfile = QString());
    void setProfiles(const QStringList& names, const QString& defaultName);

    // Lives for one test or data row: init() builds it and cleanup() releases it, so it is null
    // between tests and during cleanupTestCase(). The _data functions run before init() and must
    // not touch it either.
    std::unique_ptr<HostFixture> m_host;
    // Holds the name of the connected profile that setConnectState() sets; unlike m_host it is one
    // object for the whole run, so a name set by one test stays until the next setConnectState().
    TestViewHost m_viewHost;
    // Gives text to a handful of keys only. A key without an entry shows as itself, which is why
    // the tests can compare a button's text with "IDS_DIALUPUI_CONNECT".
    KeyTranslator m_translator;
    // The combined panel built by the facade test; its OnDestroy ends the dialog singletons,
    // so it is released at the very end.
    std::unique_ptr<ConnectionPanel> m_combinedFacade;
};

// Runs once before the tests. The texts set here are the ones a test must tell apart from their
// keys: the two addresses, the dialog title and question, and the "Nothing opened %1." prompt
// whose placeholder has to be filled in. The translator stays installed for the whole run.
void TestPanel::initTestCase()
{
    m_translator.set(
        QStringLiteral("IDS_STATIC_FACEBOOK"), QStringLiteral("https://facebook.example/dialup"));
    m_translator.set(QStringLiteral("IDS_STATIC_TWITTER"), QStringLiteral("https://twitter.example/dialup"));
    m_translator.set(QStringLiteral("IDS_DIALUPUI_PROMPT"), QStringLiteral("Prompt"));
    m_translator.set(QStringLiteral("IDS_DIALUPUI_NO_BROWSER"), QStringLiteral("Nothing opened %1."));
    m_translator.set(QStringLiteral("IDS_ROAM_DIALUP"), QStringLiteral("Connect while roaming?"));
    QCoreApplication::installTranslator(&m_translator);
}

// Runs before each test and again before each data row, so rows cannot influence each other
// through the host. Afterwards a test finds no Wi-Fi plug-in, the fixture configuration, a
// disconnected state and three profiles with the default "Beta" at index 1, not 0; a selection
// that merely falls back to the first entry is thus told apart from one that found the default.
void TestPanel::init()
{
    // Comes first: the configuration is copied into this host's plug-in folder, and setProfiles()
    // fills this host's store.
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    // The 3G-only panel is the variant without the Wi-Fi plug-in.
    m_host->removePlugin(QStringLiteral(CLSID_WLAN));
    QVERIFY(PanelTest::installConfig(*m_host));
    setConnectState(CONNECT_STATE_DISCONNECTED);
    setProfiles(
        { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") }, QStringLiteral("Beta"));
}

// Runs after a failed test too. A failing QCOMPARE leaves the test function at once, so the
// application-wide values, such as the right-to-left direction of the band tests, are put back
// here and not at the end of each test.
void TestPanel::cleanup()
{
    QApplication::setLayoutDirection(Qt::LeftToRight);
    setConnectState(CONNECT_STATE_DISCONNECTED);
    // The report is read while the fixture still exists, hence before the reset below.
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
    m_host.reset();
}

// Sets both sources that tell the panel about a connection: the state in the logic singleton and
// the connected profile's name in the view host. Without a second argument the name is emptied, so
// a name from an earlier call does not linger. The state is a plain int so that data rows can list
// numbers. A failing QVERIFY marks the test as failed but returns only from this helper, not from
// the test that called it.
void TestPanel::setConnectState(int state, const QString& connectedProfile)
{
    QVERIFY(DialupUILogic::Instance());
    DialupUILogic::Instance()->SetConnectState(static_cast<_UTPS_EN_CONNECT_STATE>(state));
    m_viewHost.connectedProfile = connectedProfile;
    QVERIFY(m_viewHost.install());
}

// Replaces the whole list and keeps the order given, which is the order the combo box is compared
// with. The default name need not be one of the names: comboSelection passes "Delta" for a list
// without it.
void TestPanel::setProfiles(const QStringList& names, const QString& defaultName)
{
    FakeNetConnectSetting* store = m_host->netConnectSetting();
    store->clearProfiles();
    for (const QString& name : names)
        store->addProfile(FakeNetConnectSetting::makeProfile(name));
    store->setDefaultProfileName(defaultName);
}

// ---- Facade -------------------------------------------------------------------------------

void TestPanel::facadeDefaultsBeforeInit_data()
{
    // Each row pairs one facade call with the answer due while no panel exists. Wrapping the
    // result in a QVariant lets bool, int and QString answers share one column.
    QTest::addColumn<FacadeCall>("call");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("ShowWindow") << FacadeCall([](ConnectionPanel& f) {
        QWidget parent;
        QRect area(0, 0, 100, 50);
        return QVariant(f.ShowWindow(&parent, area));
    }) << QVariant(false);
    // The calls that would run a dialog answer -1 without a panel, which differs from the 0 that
    // the 3G panel's DoModal returns.
    QTest::newRow("DoModal") << FacadeCall([](ConnectionPanel& f) { return QVariant(f.DoModal()); })
                             << QVariant(-1);
    // This one defaults to true: no panel means no profile to offer.
    QTest::newRow("IfNoProfile") << FacadeCall([](ConnectionPanel& f) { return QVariant(f.IfNoProfile()); })
                                 << QVariant(true);
    QTest::newRow("ShowRoamDlg") << FacadeCall([](ConnectionPanel& f) { return QVariant(f.ShowRoamDlg()); })
                                 << QVariant(-1);
    QTest::newRow("getSelected3GProfile")
        << FacadeCall([](ConnectionPanel& f) { return QVariant(f.getSelected3GProfile()); })
        << QVariant(QString());
    QTest::newRow("haveConnected") << FacadeCall([](ConnectionPanel& f) {
        return QVariant(f.haveConnected());
    }) << QVariant(false);
    QTest::newRow("IsAuthRemPwdChecked")
        << FacadeCall([](ConnectionPanel& f) { return QVariant(f.IsAuthRemPwdChecked()); })
        << QVariant(false);
    QTest::newRow("DoAuthentication") << FacadeCall([](ConnectionPanel& f) {
        return QVariant(f.DoAuthentication(QStringLiteral("Alpha")));
    }) << QVariant(false);
    QTest::newRow("GetCurrentConnectWiFiProfile")
        << FacadeCall([](ConnectionPanel& f) { return QVariant(f.GetCurrentConnectWiFiProfile()); })
        << QVariant(QString());
}

// Calls one operation on a facade whose Init was never called, and checks the answer, that no
// panel was built on demand and that no message box came up.
void TestPanel::facadeDefaultsBeforeInit()
{
    QFETCH(FacadeCall, call);
    QFETCH(QVariant, expected);

    // Connected, so that a panel built behind the caller's back would answer otherwise.
    setConnectState(CONNECT_STATE_CONNECTED, QStringLiteral("Alpha"));
    // Gives a message box a result that differs from the expected -1. ShowRoamDlg hands the box's
    // result back, so if it asked the user here it would answer 1024.
    m_host->setDefaultMessageResult(1024);
    ConnectionPanel facade;
    QCOMPARE(call(facade), expected);
    // The facade must not make up for the missing Init by building the panel during the call.
    QVERIFY(!facade.m_pUIPanel);
    QCOMPARE(m_host->messageBoxCount(), 0);
}

// Calls the operations without a return value on a facade without a panel. Since there is nothing
// to compare, the effect is judged by what must stay the same: the panel pointer, the two dialog
// singletons, the number of message boxes and the exact number of log lines.
void TestPanel::facadeVoidOperationsBeforeInitDoNothing()
{
    // The pointers are kept, not assumed null, as an earlier test may already have created the
    // dialogs. Equal before and after means neither created nor destroyed.
    DialupMsgDlg* msgBefore = DialupMsgDlg::m_pInstance;
    DialupAuthDlg* authBefore = DialupAuthDlg::m_pInstance;
    // The line counts at the end are exact, so whatever init() caused to be logged has to go
    // first.
    m_host->clearLog();

    ConnectionPanel facade;
    QRect area(0, 0, 100, 50);
    facade.Hide();
    facade.FitSize(area);
    facade.OnDestroy();
    facade.setLanguage();
    facade.updateComboBox(-1);
    facade.UpdateUIOnStatusChanged(CONNECT_STATE_CONNECTED, CONNECT_TYPE_DIALUP);
    facade.CreateMsgDlg();
    facade.DestroyMsgDlg();
    facade.ShowMsgDlg();
    facade.HideMsgDlg();
    facade.UpdateMsgDlgPrompt(QStringLiteral("text"));
    facade.HideMsgDlgOnCancel(CONNECT_STATE_CONNECTING);
    facade.HideMsgDlgOnRedial();
    facade.ShowMsgDlgOnNoProfile();
    facade.ShowHideMsgDlgOnStatusChanged(CONNECT_STATE_CONNECTING);
    facade.ShowAuthDlg(QStringLiteral("Alpha"));
    facade.HideAuthDlg();
    // A Wi-Fi request that finds no panel is dropped: a warning, not a debug line.
    for (int i = 0; i < 4; ++i)
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("ConnectionPanel.cpp: \\w+: m_pUIPanel is NULL$")));
    // These four calls use up the four messages announced in the loop above. QtTest fails a test
    // when an announced message does not arrive, so each of the four has to warn.
    facade.OnAvailableWiFiNetwork(3, 0);
    facade.OnWiFiNetworkSignalStrength(4, 0);
    facade.SwitchUIMode(1);
    facade.OnWiFiCheckBoxChange(true);

    QVERIFY(!facade.m_pUIPanel);
    // Nothing reached a dialog: no singleton was created (or destroyed) on the way.
    QCOMPARE(DialupMsgDlg::m_pInstance, msgBefore);
    QCOMPARE(DialupAuthDlg::m_pInstance, authBefore);
    QCOMPARE(m_host->messageBoxCount(), 0);
    // Only the four Wi-Fi forwarders log, each both lines.
    for (const char* op :
        { "OnAvailableWiFiNetwork", "OnWiFiNetworkSignalStrength", "SwitchUIMode", "OnWiFiCheckBoxChange" }) {
        const QString where = QStringLiteral("ConnectionPanel.cpp: %1: ").arg(QLatin1String(op));
        QCOMPARE(m_host->logCount(where + QStringLiteral("Entered")), 1);
        QCOMPARE(m_host->logCount(where + QStringLiteral("m_pUIPanel is NULL")), 1);
    }
    // The other forwarders stay silent.
    QCOMPARE(m_host->logCount(QStringLiteral("ConnectionPanel.cpp")), 8);
}

void TestPanel::facadeBuildsVariantOnce_data()
{
    // The log texts are columns because they show which way the choice went, apart from the type
    // of the panel that came out of it.
    QTest::addColumn<bool>("wifiAvailable");
    QTest::addColumn<QString>("decisionLog");
    QTest::addColumn<QString>("creationLog");

    QTest::newRow("no Wi-Fi plug-in: 3G panel") << false << "WIFI plugin is not available, return false"
                                                << "create DialupUIPanel instance";
    QTest::newRow("Wi-Fi plug-in: combined panel") << true << "WIFI plugin is on "
                                                   << "create SeamlessUIPanel instance";
}

// Builds the facade with or without the Wi-Fi plug-in, checks the type of the panel, then turns
// the plug-in situation round and checks that the same panel object stays in use.
void TestPanel::facadeBuildsVariantOnce()
{
    QFETCH(bool, wifiAvailable);
    QFETCH(QString, decisionLog);
    QFETCH(QString, creationLog);

    // init() has removed the plug-in, so the row for the combined panel must put it back before
    // Init takes its decision.
    if (wifiAvailable)
        m_host->addPlugin(QStringLiteral(CLSID_WLAN));
    m_host->clearLog();
    std::unique_ptr<ConnectionPanel> facade(new ConnectionPanel);
    facade->Init();
    QVERIFY(facade->m_pUIPanel);
    QVERIFY(m_host->hasLog(decisionLog));
    QVERIFY(m_host->hasLog(creationLog));

    // Kept as a plain pointer so that later checks can compare identity: a second panel of the
    // same type would also be a mistake.
    IConnectionPanel* built = facade->m_pUIPanel;
    auto* panel3G = dynamic_cast<DialupUIPanel*>(built);
    auto* combined = dynamic_cast<C3GAndWiFiUIPanel*>(built);
    // One cast must succeed and the other must fail. With the Wi-Fi plug-in the cast to
    // DialupUIPanel has to give null, so the combined panel may not be derived from the 3G panel.
    QCOMPARE(panel3G != nullptr, !wifiAvailable);
    QCOMPARE(combined != nullptr, wifiAvailable);
    // The panel answers the interface by its name, as the host's casts expect.
    QObject* object = dynamic_cast<QObject*>(built);
    QVERIFY(object);
    // qt_metacast returns a void pointer, which can be cast to the interface only if it already
    // points at that part of the object. With several base classes the address can differ from
    // that of the QObject, so comparing with the known interface pointer proves that the right one
    // is returned.
    QCOMPARE(static_cast<IConnectionPanel*>(object->qt_metacast("IConnectionPanel")), built);

    // The decision is taken once: a Wi-Fi plug-in coming or going later changes nothing.
    if (wifiAvailable)
        m_host->removePlugin(QStringLiteral(CLSID_WLAN));
    else
        m_host->addPlugin(QStringLiteral(CLSID_WLAN));
    QRect area(0, 0, 300, 200);
    // An ordinary call after the plug-in change, giving the facade an occasion to decide anew,
    // which it must not use.
    facade->FitSize(area);
    QCOMPARE(facade->m_pUIPanel, built);

    if (panel3G) {
        // The 3G panel ignores the Wi-Fi operations; the facade still logs them.
        m_host->clearLog();
        facade->OnWiFiCheckBoxChange(true);
        facade->SwitchUIMode(1);
        // One "Entered" line for each of the two calls above; the zero below shows that both were
        // passed on to a panel.
        QCOMPARE(m_host->logCount(QStringLiteral("Entered")), 2);
        QCOMPARE(m_host->logCount(QStringLiteral("m_pUIPanel is NULL")), 0);
        QCOMPARE(facade->GetCurrentConnectWiFiProfile(), QString());
        // Frees the widgets and the record by hand, as PanelHolder does. OnDestroy would free them
        // too, but it also ends the dialog singletons that later tests need.
        delete panel3G->m_pWidgetMainFrame;
        delete panel3G->m_pDialupUIConfig;
    }
    // Moving the facade into the member keeps the combined panel alive beyond this test and its
    // fixture, until cleanupTestCase() tears it down. In the 3G row the facade is destroyed at the
    // end of this function.
    if (combined)
        m_combinedFacade = std::move(facade);
}

// Init reports failure when the configuration is missing, yet it leaves a panel with working
// widgets: after updateComboBox the default profile can be selected and read back.
void TestPanel::facadeInitFailsWithoutConfigButKeepsPanel()
{
    // remove() returns false for a file that is not there, so this also proves that init() had
    // installed one. It must happen before Init, which does the reading.
    QVERIFY(QFile::remove(m_host->pluginDataPath() + QStringLiteral("DialupUIConfig.xml")));
    m_host->clearLog();
    ConnectionPanel facade;
    QVERIFY(!facade.Init());
    QVERIFY(m_host->hasLog(QStringLiteral("cannot get config data from XML file ")));
    auto* panel = dynamic_cast<DialupUIPanel*>(facade.m_pUIPanel);
    QVERIFY(panel);
    // Later calls still reach it.
    QCOMPARE(facade.IfNoProfile(), true);
    // Only this call fills the list. That is why IfNoProfile was still true just above although
    // the store holds three profiles, and why "Beta" is selected afterwards.
    facade.updateComboBox(-1);
    QCOMPARE(facade.getSelected3GProfile(), QStringLiteral("Beta"));
    delete panel->m_pWidgetMainFrame;
    delete panel->m_pDialupUIConfig;
}

// ---- 3G panel -----------------------------------------------------------------------------

void TestPanel::panelWithoutInit()
{
    // Init is left out on purpose, so the panel has neither widgets nor a configuration record.
    // Each operation must notice that by itself.
    DialupUIPanel panel;
    QRect area(0, 0, 300, 200);
    QWidget parent;
    m_host->clearLog();
    // Each refusal for a missing widget or record is a warning.
    for (const char* pattern : { "Arg is NULL: .*DialupUIPanel.cpp: ShowWindow \\d+$",
             "DialupUIPanel.cpp: updateComboBox: Memory not allocated for widgets$",
             "DialupUIPanel.cpp: IfDisplayBand: failed to get m_pDialupUIConfig$" })
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String(pattern)));
    QCOMPARE(panel.ShowWindow(&parent, area), false);
    QVERIFY(m_host->hasLog(QStringLiteral("Arg is NULL: ")));
    // The area must not have been stored: ShowWindow refuses before it remembers anything, so a
    // later DoModal cannot pick up an area that was never shown.
    QCOMPARE(panel.m_rectPanel, QRect());
    QCOMPARE(panel.IfNoProfile(), true);
    QCOMPARE(panel.getSelected3GProfile(), QString());
    panel.updateComboBox(-1);
    QVERIFY(m_host->hasLog(QStringLiteral("Memory not allocated for widgets")));
    panel.IfDisplayBand();
    QVERIFY(m_host->hasLog(QStringLiteral("failed to get m_pDialupUIConfig")));
    // The last three calls have nothing to compare; they only have to return without touching a
    // missing widget.
    panel.Hide();
    panel.FitSize(area);
    panel.UpdateUIOnStatusChanged(CONNECT_STATE_CONNECTED, CONNECT_TYPE_DIALUP);
}

void TestPanel::initReadsConfiguration()
{
    // The holder, not OnDestroy, frees this panel at the end, also when a check fails halfway, so
    // the dialog singletons survive for the tests that follow.
    PanelHolder panel;
    QVERIFY(panel.init());
    const DialupUIConfig* config = panel->m_pDialupUIConfig;
    QVERIFY(config);
    // The values stay strings in the record. "1,2,3,4" is not split into numbers at Init; the band
    // rectangle is worked out later, when the frame reports its size.
    QCOMPARE(config->strDisplayBand, QStringLiteral("0"));
    QCOMPARE(config->strBandName, QStringLiteral("band.png"));
    QCOMPARE(config->strAlign, QStringLiteral("TOPRIGHT"));
    QCOMPARE(config->strAlignRTL, QStringLiteral("1"));
    QCOMPARE(config->strRect, QStringLiteral("1,2,3,4"));
    // The alignment is held twice. strAlign in the record is rewritten when a right-to-left layout
    // mirrors the band, while m_strConfigAlign keeps the word from the file as the starting point
    // of each mirroring.
    QCOMPARE(panel->m_strConfigAlign, QStringLiteral("TOPRIGHT"));
    // Nothing about the band is decided before the panel is shown.
    QCOMPARE(panel->m_rectBand, QRect());
    QVERIFY(panel->m_pixBand.isNull());
}

void TestPanel::widgetTree_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");

    // These two names serve as the parent column of most rows: the frame holds the three areas and
    // the social buttons, the connection holder the label, the combo box and the connect button.
    const QString frame = QStringLiteral("DialupUIPlugin_widgetMainFrame");
    const QString connection = QStringLiteral("DialupUIPlugin_widgetConnection");
    QTest::newRow("top band area") << "DialupUIPlugin_WidgetTop"
                                   << "QWidget" << frame;
    QTest::newRow("connection holder") << "DialupUIPlugin_widgetConnection"
                                       << "QWidget" << frame;
    QTest::newRow("bottom band area") << "DialupUIPlugin_WidgetBottom"
                                      << "QWidget" << frame;
    QTest::newRow("profile label") << "DialupUIPlugin_LabelProfileName"
                                   << "QLabel" << connection;
    QTest::newRow("profile list") << "DialupUIPlugin_ComboProfileList"
                                  << "QComboBox" << connection;
    QTest::newRow("connect button") << "DialupUIPlugin_ButtonConnect"
                                    << "QPushButton" << connection;
    QTest::newRow("facebook") << "DialupUIPlugin_CheckBtn_Facebook"
                              << "QPushButton" << frame;
    QTest::newRow("twitter") << "DialupUIPlugin_CheckBtn_Twitter"
                             << "QPushButton" << frame;
    // Layouts are QObjects with names of their own, so the same search finds them. Each is
    // expected directly under the widget it lays out.
    QTest::newRow("vertical layout") << "DialupUIPlugin_LayoutVertical"
                                     << "QVBoxLayout" << frame;
    QTest::newRow("connection row") << "DialupUIPlugin_LayoutHorizontal"
                                    << "QHBoxLayout" << connection;
    QTest::newRow("top layout") << "DialupUIPlugin_LayoutTop"
                                << "QHBoxLayout"
                                << "DialupUIPlugin_WidgetTop";
    QTest::newRow("bottom layout") << "DialupUIPlugin_LayoutBottom"
                                   << "QHBoxLayout"
                                   << "DialupUIPlugin_WidgetBottom";
}

// Looks up each object by name below the main frame and checks its class and direct parent. A
// style sheet or a host that finds widgets by name depends on these staying as they are.
void TestPanel::widgetTree()
{
    QFETCH(QString, objectName);
    QFETCH(QString, className);
    QFETCH(QString, parentName);

    PanelHolder panel;
    QVERIFY(panel.init());
    QCOMPARE(panel.mainFrame->objectName(), QStringLiteral("DialupUIPlugin_widgetMainFrame"));
    // Until ShowWindow gives it a parent, the frame stands alone; that is also why somebody has to
    // delete it when the panel is never shown.
    QVERIFY(!panel.mainFrame->parent());

    const QList<QObject*> found = panel.mainFrame->findChildren<QObject*>(objectName);
    // The search covers the whole tree, so a size of 1 means that the object exists and that the
    // name is not used twice.
    QCOMPARE(found.size(), 1);
    QObject* object = found.first();
    // Compares the exact class. A subclass with its own Q_OBJECT would report its own name and
    // fail here, even though a cast to QLabel or QComboBox would succeed.
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    // A layout's parent is its widget; a widget's parent is the widget its layout manages.
    QObject* parent = object->parent();
    QVERIFY(parent);
    QCOMPARE(parent->objectName(), parentName);
}

// Pins the arrangement item by item. The positions count spacers as well as widgets, so inserting
// one item shifts the indexes of those behind it and the checks below have to move along.
void TestPanel::layoutAndSizes()
{
    PanelHolder panel;
    QVERIFY(panel.init());

    // The column, top to bottom.
    QVBoxLayout* column = panel->m_pLayoutVertical;
    QCOMPARE(panel.mainFrame->layout(), column);
    QCOMPARE(column->count(), 6);
    QCOMPARE(column->itemAt(0)->widget(), panel->m_pWidgetTop);
    QCOMPARE(column->itemAt(1)->widget(), panel->m_pWidgetConnection);
    QVERIFY(column->itemAt(2)->spacerItem());
    // This spacer takes up spare height, so the link row, the social row and the bottom area stay
    // at the lower end when the panel grows.
    QCOMPARE(column->itemAt(2)->expandingDirections(), Qt::Vertical);
    QCOMPARE(column->itemAt(3)->layout(), panel->m_pLayoutLink);
    QCOMPARE(column->itemAt(4)->layout(), panel->m_pLayoutSocial);
    QCOMPARE(column->itemAt(5)->widget(), panel->m_pWidgetBottom);

    QCOMPARE(panel->m_pWidgetTop->minimumHeight(), 85);
    QCOMPARE(panel->m_pWidgetTop->maximumHeight(), 105);
    QCOMPARE(panel->m_pWidgetBottom->minimumHeight(), 0);
    QCOMPARE(panel->m_pWidgetConnection->maximumHeight(), 50);

    // The connection row, left to right.
    QHBoxLayout* row = panel->m_pLayoutHorizontal;
    QCOMPARE(row->contentsMargins(), QMargins(0, 0, 0, 0));
    // Spacer, label, gap of 15, combo box, gap of 7, button, spacer: seven items.
    QCOMPARE(row->count(), 7);
    QCOMPARE(row->itemAt(0)->spacerItem(), panel->m_pSpacerLeft);
    QCOMPARE(row->itemAt(1)->widget(), panel->m_pLabelProfileName);
    QCOMPARE(row->itemAt(2)->spacerItem()->sizeHint().width(), 15);
    QCOMPARE(row->itemAt(3)->widget(), panel->m_pComboProfileList);
    QCOMPARE(row->itemAt(4)->spacerItem()->sizeHint().width(), 7);
    QCOMPARE(row->itemAt(5)->widget(), panel->m_pButtonConnect);
    QCOMPARE(row->itemAt(6)->spacerItem(), panel->m_pSpacerRight);
    // Both outer spacers must have the same hint and policy. They share the spare width evenly,
    // which keeps the row centred; changing just one would push it to a side.
    for (QSpacerItem* spacer : { panel->m_pSpacerLeft, panel->m_pSpacerRight }) {
        QCOMPARE(spacer->sizeHint(), QSize(70, 1));
        QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    }

    QComboBox* combo = panel->m_pComboProfileList;
    QCOMPARE(combo->minimumSize(), QSize(200, 1));
    QCOMPARE(combo->maximumWidth(), 500);
    QCOMPARE(combo->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(combo->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // Together with the Preferred policy, the minimum of 200 and the maximum of 500, the stretch
    // of 1 lets the combo box take part of the spare width without growing beyond 500.
    QCOMPARE(combo->sizePolicy().horizontalStretch(), 1);
    QCOMPARE(combo->maxVisibleItems(), 8);
    // Without eliding, a long profile name in the open list is not shortened with dots.
    QCOMPARE(combo->view()->textElideMode(), Qt::ElideNone);

    // Texts: translation keys; labels never render markup.
    QCOMPARE(panel->m_pLabelProfileName->text(), QStringLiteral("IDS_STATIC_DIALUPGPRS"));
    // A QLabel decides by itself whether its text is rich text unless told otherwise. With
    // PlainText, tags in a translated string show as typed and are not interpreted.
    QCOMPARE(panel->m_pLabelProfileName->textFormat(), Qt::PlainText);
    QCOMPARE(panel->m_pButtonConnect->text(), QStringLiteral("IDS_DIALUPUI_CONNECT"));
    QCOMPARE(panel->m_pLabelLinkComment->text(), QStringLiteral("IDS_STATIC_LINKCOMMENT"));
    QCOMPARE(panel->m_pLabelLinkComment->textFormat(), Qt::PlainText);
    QCOMPARE(panel->m_pLabelLinkComment->minimumSize(), QSize(200, 10));
    QCOMPARE(panel->m_pLabelLinkComment->maximumSize(), QSize(200, 10));

    QHBoxLayout* link = panel->m_pLayoutLink;
    QCOMPARE(link->count(), 2);
    QVERIFY(link->itemAt(0)->spacerItem());
    QCOMPARE(link->itemAt(1)->widget(), panel->m_pLabelLinkComment);
    // The argument is the position in the layout, not a count: position 1 is the label, whose
    // stretch factor is 2.
    QCOMPARE(link->stretch(1), 2);

    QHBoxLayout* social = panel->m_pLayoutSocial;
    QCOMPARE(social->count(), 4);
    QVERIFY(social->itemAt(0)->spacerItem());
    QCOMPARE(social->itemAt(1)->widget(), panel->m_pBtnFacebook);
    QCOMPARE(social->stretch(1), 2);
    QCOMPARE(social->itemAt(2)->widget(), panel->m_pBtnTwitter);
    QCOMPARE(social->stretch(2), 2);
    QCOMPARE(social->itemAt(3)->spacerItem()->sizeHint().width(), 60);
    for (QPushButton* button : { panel->m_pBtnFacebook, panel->m_pBtnTwitter }) {
        QVERIFY(button->isFlat());
        // TabFocus lets the keyboard reach the button, while a mouse click does not move the focus
        // to it.
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        // The buttons carry no text, as checked below, so the accessible name is what a screen
        // reader can announce.
        QVERIFY(!button->accessibleName().isEmpty());
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(button->text().isEmpty());
    }
}

// The order of preference is the connected profile, then the default, then the first entry. A
// defaultResult other than 0 makes the store's query for the default fail. An empty expectedLog
// means that the row does not look at the log.
void TestPanel::comboSelection_data()
{
    QTest::addColumn<QStringList>("profiles");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<int>("defaultResult");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("connected");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedLog");

    const QStringList abc { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") };
    const QString set = QStringLiteral("Default profile has been set");
    const QString notFound
        = QStringLiteral("This should not happen : Default profile not found in the combo list");

    QTest::newRow("connected wins over default") << abc << "Alpha" << 0 << 1 << "Gamma"
                                                 << "Gamma" << set;
    // State 8 and, in the next row, state 6 use the connected profile just as state 1 does. State
    // 3 does not: there the default "Beta" wins although "Gamma" is named as connected.
    QTest::newRow("connect success counts as connected") << abc << "Alpha" << 0 << 8 << "Gamma"
                                                         << "Gamma" << set;
    QTest::newRow("disconnect failed counts as connected") << abc << "Alpha" << 0 << 6 << "Gamma"
                                                           << "Gamma" << set;
    QTest::newRow("connecting: default") << abc << "Beta" << 0 << 3 << "Gamma"
                                         << "Beta" << set;
    QTest::newRow("disconnected: default, stale name ignored") << abc << "Beta" << 0 << 0 << "Gamma"
                                                               << "Beta" << set;
    QTest::newRow("default not listed: first item") << abc << "Delta" << 0 << 0 << ""
                                                    << "Alpha"
                                                    << "";
    // Both spellings are in the list and the wrong one comes first. A search that ignored case
    // would stop at index 0 and return "beta"; the exact one reaches "Beta" at index 1.
    QTest::newRow("default compared case-sensitively")
        << QStringList { QStringLiteral("beta"), QStringLiteral("Beta") } << "Beta" << 0 << 0 << ""
        << "Beta" << set;
    QTest::newRow("no default returned") << abc << "Beta" << 1 << 0 << ""
                                         << "Alpha"
                                         << "default profile was not returned";
    // "Omega" is connected but missing from the list. The search for it fails and is logged, and
    // the selection remains on the default "Beta" instead of jumping to the first entry.
    QTest::newRow("connected profile not listed: default stays") << abc << "Beta" << 0 << 1 << "Omega"
                                                                 << "Beta" << notFound;
    QTest::newRow("no profiles at all") << QStringList() << "Beta" << 0 << 0 << ""
                                        << "" << notFound;
}

// Store and connection state are set before the panel is built, the log is cleared after its Init,
// and then a single updateComboBox makes the selection. What is logged is therefore the work of
// that one call.
void TestPanel::comboSelection()
{
    QFETCH(QStringList, profiles);
    QFETCH(QString, defaultName);
    QFETCH(int, defaultResult);
    QFETCH(int, state);
    QFETCH(QString, connected);
    QFETCH(QString, expected);
    QFETCH(QString, expectedLog);

    setProfiles(profiles, defaultName);
    m_host->netConnectSetting()->setResult(FakeNetConnectSetting::OpGetDefaultProfile, defaultResult);
    setConnectState(state, connected);
    PanelHolder panel;
    QVERIFY(panel.init());
    m_host->clearLog();

    // The -1 stands for no earlier position, so the choice falls to the connected or default
    // profile. ShowWindow on a filled list is different: it keeps the index, see
    // showWindowKeepsPositionNotName.
    panel->updateComboBox(-1);

    QCOMPARE(panel->m_list3GProfiles, profiles);
    QCOMPARE(panel->m_pComboProfileList->count(), profiles.size());
    QCOMPARE(panel->m_pComboProfileList->currentText(), expected);
    // The panel's own answer must agree with what the combo box displays, also for an empty list,
    // where both are empty strings.
    QCOMPARE(panel->getSelected3GProfile(), expected);
    QCOMPARE(panel->IfNoProfile(), profiles.isEmpty());
    if (!expectedLog.isEmpty()) {
        // These lines carry file and function but no time stamp.
        const QStringList lines = m_host->logLines(expectedLog);
        QVERIFY2(!lines.isEmpty(), qPrintable(m_host->logLines().join(QLatin1Char('\n'))));
        // Checks each matching line, not just the first: all must name the source path and a
        // function of the form select...Profile, and none may contain a time such as 12:34:56:789.
        for (const QString& line : lines) {
            QVERIFY2(line.contains(QRegularExpression(QStringLiteral(
                         "\\.\\./\\.\\./src/DialupUIPlugin/DialupUIPanel\\.cpp : select\\w+Profile "))),
                qPrintable(line));
            QVERIFY2(!line.contains(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d"))),
                qPrintable(line));
        }
    }
}

void TestPanel::failingProfileQueryLeavesComboEmpty_data()
{
    QTest::addColumn<bool>("removeStore");
    QTest::newRow("store answers an error") << false;
    QTest::newRow("no connection-settings plug-in") << true;
}

// Fills the list first and then makes the source fail, so that an empty combo box proves the old
// entries were removed and were not simply never there.
void TestPanel::failingProfileQueryLeavesComboEmpty()
{
    QFETCH(bool, removeStore);

    PanelHolder panel;
    QVERIFY(panel.init());
    panel->updateComboBox(-1);
    // The three profiles from init(); without this starting point the count of 0 below would prove
    // nothing.
    QCOMPARE(panel->m_pComboProfileList->count(), 3);

    if (removeStore)
        m_host->removePlugin(QStringLiteral(CLSID_NETCONNECT_SETTING));
    else
        m_host->netConnectSetting()->setResult(FakeNetConnectSetting::OpGetProfileList, 1);
    m_host->clearLog();
    panel->updateComboBox(-1);

    QCOMPARE(panel->m_pComboProfileList->count(), 0);
    QVERIFY(panel->m_list3GProfiles.isEmpty());
    QCOMPARE(panel->IfNoProfile(), true);
    QCOMPARE(panel->getSelected3GProfile(), QString());
    // Both failures, an error from the store and a missing plug-in, end in the same message, so
    // the panel does not tell them apart.
    QVERIFY(m_host->hasLog(QStringLiteral("Logic failed to return a profile list")));
}

void TestPanel::buttonTextPerState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("expectedEnabled");

    const QString connect = QStringLiteral("IDS_DIALUPUI_CONNECT");
    const QString disconnect = QStringLiteral("IDS_DIALUPUI_DISCONNECT");
    const QString unchanged = QStringLiteral("start");
    // The panel starts from the text "start" with the combo box enabled exactly when the
    // expected outcome disables it, so that every change shows.
    QTest::newRow("0 disconnected") << 0 << 0 << connect << true;
    QTest::newRow("5 connect failed") << 5 << 0 << connect << true;
    QTest::newRow("9 cancel success") << 9 << 0 << connect << true;
    QTest::newRow("1 connected") << 1 << 0 << disconnect << false;
    QTest::newRow("8 connect success") << 8 << 0 << disconnect << false;
    // Type 2 must behave like type 0 in both directions. Other types, as in the rows with 1 and 5,
    // change nothing and are logged as a bad connect type.
    QTest::newRow("NDIS 1 like dial-up") << 1 << 2 << disconnect << false;
    QTest::newRow("NDIS 0 like dial-up") << 0 << 2 << connect << true;
    QTest::newRow("Wi-Fi connected: bad connect type") << 1 << 1 << unchanged << false;
    QTest::newRow("Wi-Fi disconnected: bad connect type") << 0 << 1 << unchanged << false;
    QTest::newRow("type 5: bad connect type") << 1 << 5 << unchanged << false;
    QTest::newRow("2") << 2 << 0 << unchanged << false;
    QTest::newRow("3 connecting") << 3 << 0 << unchanged << false;
    QTest::newRow("4 disconnecting") << 4 << 0 << unchanged << false;
    // State 6 leaves the button as it is, although comboSelection treats the same state as
    // connected when it chooses the profile. The two decisions use different sets of states.
    QTest::newRow("6 disconnect failed") << 6 << 0 << unchanged << false;
    QTest::newRow("7") << 7 << 0 << unchanged << false;
    // A value beyond the highest state handled, 9, must fall through without any change.
    QTest::newRow("10 above 9") << 10 << 0 << unchanged << false;
}

// Sends one state and type to a panel with a known starting point, then compares the button text,
// the enabled state of the combo box and the log.
void TestPanel::buttonTextPerState()
{
    QFETCH(int, state);
    QFETCH(int, type);
    QFETCH(QString, expectedText);
    QFETCH(bool, expectedEnabled);

    PanelHolder panel;
    QVERIFY(panel.init());
    panel->m_pButtonConnect->setText(QStringLiteral("start"));
    const bool changes = expectedText != QLatin1String("start");
    // Example: for state 1 the combo box must end up disabled, so it starts enabled. For state 3
    // nothing may change, so it starts with the expected value itself, disabled, and a stray
    // setEnabled(true) would show.
    panel->m_pComboProfileList->setEnabled(changes ? !expectedEnabled : expectedEnabled);
    m_host->clearLog();

    panel->UpdateUIOnStatusChanged(state, type);

    QCOMPARE(panel->m_pButtonConnect->text(), expectedText);
    QCOMPARE(panel->m_pComboProfileList->isEnabled(), expectedEnabled);
    QVERIFY(m_host->hasLog(QStringLiteral("Enter connect state is %1, type is %2").arg(state).arg(type)));
    // Worked out from the type, not given as a column, so a new row cannot contradict it. The
    // comparison works both ways: the message must also be absent for the two valid types.
    const bool badType = type != CONNECT_TYPE_DIALUP && type != CONNECT_TYPE_NDIS;
    QCOMPARE(m_host->hasLog(QStringLiteral("bad connect type")), badType);
}

void TestPanel::setLanguageFollowsLogic_data()
{
    // Only the state is given, since setLanguage takes no arguments and has to ask the logic. Note
    // state 4: it gives the disconnect text here, while UpdateUIOnStatusChanged leaves the button
    // alone for it.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("expected");

    // The logic counts 1, 4, 7 and 8 as connected; connecting (3) is not.
    QTest::newRow("3 connecting") << 3 << "IDS_DIALUPUI_CONNECT";
    QTest::newRow("1 connected") << 1 << "IDS_DIALUPUI_DISCONNECT";
    QTest::newRow("4 disconnecting") << 4 << "IDS_DIALUPUI_DISCONNECT";
    QTest::newRow("0 disconnected") << 0 << "IDS_DIALUPUI_CONNECT";
}

void TestPanel::setLanguageFollowsLogic()
{
    QFETCH(int, state);
    QFETCH(QString, expected);

    PanelHolder panel;
    QVERIFY(panel.init());
    // Start from the opposite text, so that only setLanguage can bring the expected one.
    panel->m_pButtonConnect->setText(expected == QLatin1String("IDS_DIALUPUI_CONNECT")
            ? QStringLiteral("IDS_DIALUPUI_DISCONNECT")
            : QStringLiteral("IDS_DIALUPUI_CONNECT"));
    // Changes the logic only; the panel is not told. The button must still show the opposite text
    // until setLanguage is called.
    setConnectState(state);
    // The labels get a text that no translation yields, so finding the right one later proves that
    // setLanguage set it again.
    panel->m_pLabelProfileName->setText(QStringLiteral("stale"));
    panel->m_pLabelLinkComment->setText(QStringLiteral("stale"));

    panel->setLanguage();

    QCOMPARE(panel->m_pButtonConnect->text(), expected);
    QCOMPARE(panel->m_pLabelProfileName->text(), QStringLiteral("IDS_STATIC_DIALUPGPRS"));
    QCOMPARE(panel->m_pLabelLinkComment->text(), QStringLiteral("IDS_STATIC_LINKCOMMENT"));
}

void TestPanel::showWindowKeepsPositionNotName()
{
    PanelHolder panel;
    QVERIFY(panel.init());
    QWidget frame;
    frame.resize(400, 300);
    // A child widget counts as visible only while its parents are, so without this the isVisible
    // check on the main frame would fail.
    frame.show();
    QRect area(0, 0, 300, 200);

    QVERIFY(panel->ShowWindow(&frame, area));
    QCOMPARE(panel.mainFrame->parentWidget(), &frame);
    QVERIFY(panel.mainFrame->isVisible());
    QVERIFY(panel.mainFrame->hasMouseTracking());
    QCOMPARE(panel->getSelected3GProfile(), QStringLiteral("Beta")); // the default, at 1

    // Same number of entries, but all names are new and the default is now at index 0. Keeping the
    // position gives "Yankee", following the default would give "Xray", and the old name "Beta" no
    // longer exists.
    setProfiles(
        { QStringLiteral("Xray"), QStringLiteral("Yankee"), QStringLiteral("Zulu") }, QStringLiteral("Xray"));
    QVERIFY(panel->ShowWindow(&frame, area));
    QCOMPARE(panel->m_pComboProfileList->count(), 3);
    QCOMPARE(panel->m_pComboProfileList->currentIndex(), 1);
    QCOMPARE(panel->getSelected3GProfile(), QStringLiteral("Yankee"));
}

void TestPanel::fitSizeKeepsAreaAndDoModalUsesIt()
{
    PanelHolder panel;
    QVERIFY(panel.init());
    QWidget frame;
    frame.resize(600, 500);
    frame.show();
    QRect shown(10, 20, 300, 200);
    QVERIFY(panel->ShowWindow(&frame, shown));
    // The area is in the coordinates of the parent, so it can be compared with geometry()
    // directly.
    QCOMPARE(panel.mainFrame->geometry(), shown);

    QRect fitted(0, 0, 500, 400);
    panel->FitSize(fitted);
    QCOMPARE(panel.mainFrame->geometry(), fitted);
    // FitSize moves the widget but leaves the remembered area alone. Only the area given to
    // ShowWindow is kept, and DoModal goes back to it below.
    QCOMPARE(panel->m_rectPanel, shown);

    panel->Hide();
    QVERIFY(!panel.mainFrame->isVisible());

    // Returns 0 straight away in spite of its name; there is no event loop to leave. The frame is
    // detached from its parent and becomes a window of its own.
    QCOMPARE(panel->DoModal(), 0);
    QVERIFY(panel.mainFrame->isWindow());
    QVERIFY(panel.mainFrame->isVisible());
    // A window is never smaller than its layout allows; it asks for the area all the same.
    QCOMPARE(panel.mainFrame->size(), shown.size().expandedTo(panel.mainFrame->minimumSize()));
    // The position is now on the screen, as the frame has no parent any more; the numbers are
    // those of the remembered area, 10 and 20.
    QCOMPARE(panel.mainFrame->pos(), shown.topLeft());
    QCOMPARE(panel->m_rectPanel, shown);
}

void TestPanel::roamDialogArguments()
{
    PanelHolder panel;
    QVERIFY(panel.init());
    // An arbitrary answer for the box; ShowRoamDlg must return the same number and not turn it
    // into a yes or no.
    m_host->setDefaultMessageResult(65536);
    m_host->clearMessageBoxes();

    QCOMPARE(panel->ShowRoamDlg(), 65536);

    QCOMPARE(m_host->messageBoxCount(), 1);
    // A copy of the recorded request. The checks below cover its fields one by one, since this
    // request is all that the host gets to see.
    const HostApi::MessageBoxRequest box = m_host->messageBoxes().first();
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.parent, CommonUtils::GetMainWindow());
    QCOMPARE(box.title, QStringLiteral("Prompt"));
    QCOMPARE(box.text, QStringLiteral("Connect while roaming?"));
    QCOMPARE(box.button1, QStringLiteral("IDS_YES"));
    QCOMPARE(box.button2, QStringLiteral("IDS_NO"));
    // An empty third button makes it a question with two answers. The other two show their keys
    // because the translator has no text for them.
    QCOMPARE(box.button3, QString());
    QCOMPARE(box.modal, true);
    QCOMPARE(box.flags, Qt::WindowFlags(Qt::WindowCloseButtonHint));
    QCOMPARE(box.dialogRequested, false);
    QCOMPARE(box.extra, QString());
    QCOMPARE(box.lastFlag, true);
}

void TestPanel::socialButtonsOpenTranslatedUrls_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("facebook") << "DialupUIPlugin_CheckBtn_Facebook"
                              << QUrl("https://facebook.example/dialup");
    QTest::newRow("twitter") << "DialupUIPlugin_CheckBtn_Twitter" << QUrl("https://twitter.example/dialup");
}

// The click is tried twice: first with the fixture taking the address, then with nobody taking it.
// The address is the translated text of a key, so a language file decides where a button leads.
void TestPanel::socialButtonsOpenTranslatedUrls()
{
    QFETCH(QString, objectName);
    QFETCH(QUrl, url);

    PanelHolder panel;
    QVERIFY(panel.init());
    auto* button = panel.mainFrame->findChild<QPushButton*>(objectName);
    QVERIFY(button);
    m_host->clearOpenedUrls();
    m_host->clearMessageBoxes();
    button->click();
    QCOMPARE(m_host->openedUrls(), QList<QUrl>() << url);
    QCOMPARE(m_host->messageBoxCount(), 0);

    // No browser takes the address (the offscreen platform opens nothing): the user is told.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    button->click();
    // Put back right after the click and before the checks, as a failing check would leave the
    // function with the handler still missing.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), m_host.get(), "openUrl");
    // Still 1, from the first click: the second one did not reach the host but led to the message
    // box checked next.
    QCOMPARE(m_host->openedUrls().size(), 1);
    QCOMPARE(m_host->messageBoxCount(), 1);
    QCOMPARE(
        m_host->messageBoxes().first().text, QStringLiteral("Nothing opened %1.").arg(url.toDisplayString()));
}

// ---- Band and background ------------------------------------------------------------------

void TestPanel::backgroundWidgetReportsAndPaints()
{
    BackgroundWidget widget;
    QVERIFY(!widget.parent());
    QVERIFY(widget.backgroundPixmap().isNull());
    QCOMPARE(widget.backgroundRect(), QRect());

    // The widget goes through showing and receives its size events without appearing on the
    // screen.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    // Attached after show(), so the sizes reported while showing are not counted.
    QSignalSpy spy(&widget, &BackgroundWidget::RectValueChanged);
    widget.move(30, 40);
    widget.resize(120, 80);
    // The signal may arrive only once events are processed, so the check is repeated until it does
    // or the time runs out.
    QTRY_VERIFY(!spy.isEmpty());
    // The rectangle is in the widget's own coordinates: it starts at 0,0 although the widget was
    // moved to 30,40. The band is placed inside the widget, so the position on the parent does not
    // matter.
    QCOMPARE(spy.last().first().toRect(), QRect(0, 0, 120, 80));

    // The style sheet background comes first, then the band scaled into its rectangle.
    widget.setStyleSheet(QStringLiteral("BackgroundWidget { background-color: rgb(0, 0, 255); }"));
    QPixmap band(10, 5);
    band.fill(Qt::red);
    widget.DrawBackgroundImage(band, QRect(20, 10, 40, 20));
    QCOMPARE(widget.backgroundRect(), QRect(20, 10, 40, 20));
    // The picture is stored in its own size; it is stretched to 40x20 only when painted, four
    // times in each direction.
    QCOMPARE(widget.backgroundPixmap().size(), QSize(10, 5));

    const QImage image = widget.grab().toImage();
    // The band covers x from 20 to 59 and y from 10 to 29. The points 21,11 and 58,28 lie just
    // inside and 62,32 just outside, a little away from the edges where scaling could blend
    // colours.
    QCOMPARE(QColor(image.pixel(5, 5)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(21, 11)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(58, 28)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(62, 32)), QColor(Qt::blue));
}

void TestPanel::bandRectangleAtExtremes_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<QString>("rect");
    // Expected values as multiples of the screen's width and height (sx, sy), plus pixels.
    QTest::addColumn<QVector<int>>("config"); // x, y, w, h in screens
    QTest::addColumn<QPoint>("bandTopLeft"); // at screen multiples (0: none) ...
    QTest::addColumn<QPoint>("bandScreens"); // ... plus these screens
    // The margins are cut to one screen before the arithmetic: x becomes 300 - 40 - screen width
    // and y 200 - 20 - screen height. With the raw 2147483647 the results would be far off the
    // screen and close to overflow.
    QTest::newRow("INT_MAX") << "BOTTOMRIGHT"
                             << "2147483647,2147483647,2147483647,2147483647" << QVector<int> { 1, 1, 1, 1 }
                             << QPoint(300 - 40, 200 - 20) << QPoint(-1, -1);
    // Here the limit is minus one screen, and subtracting a negative margin moves the band right
    // and down by a screen: 300 - 40 + screen width.
    QTest::newRow("INT_MIN") << "BOTTOMRIGHT"
                             << "-2147483648,-2147483648,-2147483648,-2147483648"
                             << QVector<int> { -1, -1, -1, -1 } << QPoint(300 - 40, 200 - 20) << QPoint(1, 1);
    // With TOPLEFT the first two numbers are used as the position directly, so the band lands one
    // screen to the left and above, and the zero margins play no part.
    QTest::newRow("INT_MIN top left")
        << "TOPLEFT"
        << "-2147483648,-2147483648,0,0" << QVector<int> { -1, -1, 0, 0 } << QPoint(0, 0) << QPoint(-1, -1);
    QTest::newRow("16,000,000 px") << "TOPLEFT"
                                   << "0,0,16000000,16000000" << QVector<int> { 0, 0, 1, 1 } << QPoint(0, 0)
                                   << QPoint(0, 0);
}

void TestPanel::bandRectangleAtExtremes()
{
    QFETCH(QString, align);
    QFETCH(QString, rect);
    QFETCH(QVector<int>, config);
    QFETCH(QPoint, bandTopLeft);
    QFETCH(QPoint, bandScreens);
    // Read at run time, since the limit follows the primary screen and the test has to work for
    // any screen size.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();

    QVERIFY(PanelTest::writeBandImage(*m_host, QStringLiteral("band.png"), QSize(40, 20)));
    QVERIFY(PanelTest::configureBand(*m_host, QStringLiteral("band.png"), align, rect));
    PanelHolder panel;
    QVERIFY(panel.init());
    // Besides silencing the warning this demands it: the test fails if the limit is applied
    // without a word.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("band rectangle .* limited to the screen")));
    // Calling the slot directly stands for a size report from the frame, so the exact frame size
    // is known and no window has to be shown.
    panel->onRectValueChanged(QRect(0, 0, 300, 200));

    QCOMPARE(panel->m_rectBandConfig,
        QRect(config[0] * screen.width(), config[1] * screen.height(), config[2] * screen.width(),
            config[3] * screen.height()));
    QCOMPARE(panel->m_rectBand,
        QRect(bandTopLeft.x() + bandScreens.x() * screen.width(),
            bandTopLeft.y() + bandScreens.y() * screen.height(), 40, 20));
}

// The limit of 4096 applies to each side on its own. The pictures are one pixel thin, which keeps
// them small and shows that it is the side, not the area, that counts.
void TestPanel::bandPictureSizeLimit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shown");
    QTest::newRow("at the limit") << QSize(4096, 1) << true;
    QTest::newRow("too wide") << QSize(4097, 1) << false;
    QTest::newRow("too tall") << QSize(1, 4097) << false;
}

// The configuration has to be written before init(), which reads it; the picture is examined only
// when the frame size arrives.
void TestPanel::bandPictureSizeLimit()
{
    QFETCH(QSize, size);
    QFETCH(bool, shown);
    QVERIFY(PanelTest::writeBandImage(*m_host, QStringLiteral("band.png"), size));
    QVERIFY(PanelTest::configureBand(*m_host, QStringLiteral("band.png"), "TOPLEFT", "0,0,0,0"));
    PanelHolder panel;
    QVERIFY(panel.init());
    if (!shown)
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("band picture .*band\\.png of %1x%2 px refused")
                                   .arg(size.width())
                                   .arg(size.height())));
    panel->onRectValueChanged(QRect(0, 0, 300, 200));
    // A refused picture leaves a null pixmap, whose size is 0x0. The check below makes sure that
    // the frame did not receive it by another way.
    QCOMPARE(panel->m_pixBand.size(), shown ? size : QSize(0, 0));
    QCOMPARE(panel.mainFrame->backgroundPixmap().size(), shown ? size : QSize(0, 0));
}

// The four numbers of rect are x, y, right margin and bottom margin, not a size; the band always
// has the size of its picture, 40x20. Left uses x and top uses y. Right is frame width - 40 -
// right margin, bottom is frame height - 20 - bottom margin, and the centre is (frame width - 40)
// / 2. For 300x200 with margins 10 and 5, BOTTOMRIGHT gives 250,175.
void TestPanel::bandPlacement_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<QString>("rect");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("alignRTL");
    QTest::addColumn<QString>("expectedAlign");
    QTest::addColumn<QRect>("expectedConfig");
    QTest::addColumn<QRect>("expectedBand");

    const QSize f300(300, 200);
    const QSize f301(301, 200); // (301 - 40) / 2 truncates to 130
    const QRect cfg(3, 4, 10, 5);
    QTest::newRow("BOTTOMRIGHT margins") << "BOTTOMRIGHT"
                                         << "0,0,10,5"
                                         << "band.png" << f300 << false << "0"
                                         << "BOTTOMRIGHT" << QRect(0, 0, 10, 5) << QRect(250, 175, 40, 20);
    // Mirroring swaps the keyword, not the coordinates. BOTTOMLEFT then uses x, which is 0 here,
    // so the band sits at 0 and not at a mirrored margin of 10. The next two rows show that it
    // takes both a right-to-left layout and alignRTL set to 1.
    QTest::newRow("RTL mirrors BOTTOMRIGHT") << "BOTTOMRIGHT"
                                             << "0,0,10,5"
                                             << "band.png" << f300 << true << "1"
                                             << "BOTTOMLEFT" << QRect(0, 0, 10, 5) << QRect(0, 175, 40, 20);
    QTest::newRow("RTL without alignRTL") << "BOTTOMRIGHT"
                                          << "0,0,10,5"
                                          << "band.png" << f300 << true << "0"
                                          << "BOTTOMRIGHT" << QRect(0, 0, 10, 5) << QRect(250, 175, 40, 20);
    QTest::newRow("alignRTL in LTR") << "BOTTOMRIGHT"
                                     << "0,0,10,5"
                                     << "band.png" << f300 << false << "1"
                                     << "BOTTOMRIGHT" << QRect(0, 0, 10, 5) << QRect(250, 175, 40, 20);
    QTest::newRow("TOPLEFT") << "TOPLEFT"
                             << "3,4,10,5"
                             << "band.png" << f301 << false << "0"
                             << "TOPLEFT" << cfg << QRect(3, 4, 40, 20);
    // The centred position ignores x: the 3 in the configuration has no influence on 130.
    QTest::newRow("TOP") << "TOP"
                         << "3,4,10,5"
                         << "band.png" << f301 << false << "0"
                         << "TOP" << cfg << QRect(130, 4, 40, 20);
    QTest::newRow("TOPRIGHT") << "TOPRIGHT"
                              << "3,4,10,5"
                              << "band.png" << f301 << false << "0"
                              << "TOPRIGHT" << cfg << QRect(251, 4, 40, 20);
    QTest::newRow("BOTTOMLEFT") << "BOTTOMLEFT"
                                << "3,4,10,5"
                                << "band.png" << f301 << false << "0"
                                << "BOTTOMLEFT" << cfg << QRect(3, 175, 40, 20);
    QTest::newRow("BOTTOM") << "BOTTOM"
                            << "3,4,10,5"
                            << "band.png" << f301 << false << "0"
                            << "BOTTOM" << cfg << QRect(130, 175, 40, 20);
    QTest::newRow("BOTTOMRIGHT") << "BOTTOMRIGHT"
                                 << "3,4,10,5"
                                 << "band.png" << f301 << false << "0"
                                 << "BOTTOMRIGHT" << cfg << QRect(251, 175, 40, 20);
    // Mirrored to TOPRIGHT, the band leaves x = 3 and uses the right margin instead: 301 - 40 - 10
    // = 251.
    QTest::newRow("RTL TOPLEFT") << "TOPLEFT"
                                 << "3,4,10,5"
                                 << "band.png" << f301 << true << "1"
                                 << "TOPRIGHT" << cfg << QRect(251, 4, 40, 20);
    QTest::newRow("RTL TOPRIGHT") << "TOPRIGHT"
                                  << "3,4,10,5"
                                  << "band.png" << f301 << true << "1"
                                  << "TOPLEFT" << cfg << QRect(3, 4, 40, 20);
    QTest::newRow("RTL BOTTOMLEFT") << "BOTTOMLEFT"
                                    << "3,4,10,5"
                                    << "band.png" << f301 << true << "1"
                                    << "BOTTOMRIGHT" << cfg << QRect(251, 175, 40, 20);
    QTest::newRow("RTL keeps TOP") << "TOP"
                                   << "3,4,10,5"
                                   << "band.png" << f301 << true << "1"
                                   << "TOP" << cfg << QRect(130, 4, 40, 20);
    QTest::newRow("RTL keeps BOTTOM") << "BOTTOM"
                                      << "3,4,10,5"
                                      << "band.png" << f301 << true << "1"
                                      << "BOTTOM" << cfg << QRect(130, 175, 40, 20);
    // An empty part is skipped, not read as 0, so the 7 moves up from third to second place and
    // becomes y; the missing width and height are 0.
    QTest::newRow("empty parts dropped") << "TOPLEFT"
                                         << "5,,7"
                                         << "band.png" << f300 << false << "0"
                                         << "TOPLEFT" << QRect(5, 7, 0, 0) << QRect(5, 7, 40, 20);
    QTest::newRow("empty rect") << "TOPLEFT"
                                << ""
                                << "band.png" << f300 << false << "0"
                                << "TOPLEFT" << QRect(0, 0, 0, 0) << QRect(0, 0, 40, 20);
    QTest::newRow("not a number reads 0") << "TOPLEFT"
                                          << "x,9,1,1"
                                          << "band.png" << f300 << false << "0"
                                          << "TOPLEFT" << QRect(0, 9, 1, 1) << QRect(0, 9, 40, 20);
    // Without a picture the band has no size, so nothing is subtracted for it: 300 - 0 - 10 = 290
    // and 200 - 0 - 5 = 195.
    QTest::newRow("missing image: empty band")
        << "BOTTOMRIGHT"
        << "0,0,10,5"
        << "absent.png" << f300 << false << "0"
        << "BOTTOMRIGHT" << QRect(0, 0, 10, 5) << QRect(290, 195, 0, 0);
    // An unknown keyword matches no placement and leaves an empty rectangle. The picture is loaded
    // nevertheless, as bandPlacement still expects 40x20 for it.
    QTest::newRow("keyword is case-sensitive") << "bottomright"
                                               << "0,0,10,5"
                                               << "band.png" << f300 << false << "0"
                                               << "bottomright" << QRect(0, 0, 10, 5) << QRect(0, 0, 0, 0);
}

// Runs one row through the whole path: values from the file, read at Init, placed by
// onRectValueChanged and handed on to the frame. Both the panel's fields and the frame's copies
// are compared.
void TestPanel::bandPlacement()
{
    QFETCH(QString, align);
    QFETCH(QString, rect);
    QFETCH(QString, image);
    QFETCH(QSize, frame);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, alignRTL);
    QFETCH(QString, expectedAlign);
    QFETCH(QRect, expectedConfig);
    QFETCH(QRect, expectedBand);

    // Written for each row, also for the one that names absent.png; there the configuration points
    // to a file that was never made.
    QVERIFY(PanelTest::writeBandImage(*m_host, QStringLiteral("band.png"), QSize(40, 20)));
    QVERIFY(PanelTest::configureBand(*m_host, image, align, rect, alignRTL));
    PanelHolder panel;
    QVERIFY(panel.init());
    // Set after Init on purpose: the direction counts at the moment of placing, not when the file
    // was read. cleanup() puts it back.
    QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);

    panel->onRectValueChanged(QRect(QPoint(0, 0), frame));

    QCOMPARE(panel->m_rectMainFrame, QRect(QPoint(0, 0), frame));
    QCOMPARE(panel->m_pDialupUIConfig->strAlign, expectedAlign);
    // The word from the file must survive the mirroring, whatever strAlign has become.
    QCOMPARE(panel->m_strConfigAlign, align);
    QCOMPARE(panel->m_rectBandConfig, expectedConfig);
    QCOMPARE(panel->m_rectBand, expectedBand);
    const QSize imageSize = image == QLatin1String("absent.png") ? QSize(0, 0) : QSize(40, 20);
    QCOMPARE(panel->m_pixBand.size(), imageSize);
    QCOMPARE(panel.mainFrame->backgroundRect(), expectedBand);
    QCOMPARE(panel.mainFrame->backgroundPixmap().size(), imageSize);
}

// Unlike bandPlacement this test does not call the slot. The resize itself has to travel from the
// frame's RectValueChanged signal to the panel and back to the frame as a new band position.
void TestPanel::bandFollowsResize()
{
    QVERIFY(PanelTest::writeBandImage(*m_host, QStringLiteral("band.png"), QSize(40, 20)));
    QVERIFY(PanelTest::configureBand(
        *m_host, QStringLiteral("band.png"), QStringLiteral("BOTTOMRIGHT"), QStringLiteral("0,0,10,5")));
    PanelHolder panel;
    QVERIFY(panel.init());
    QWidget frame;
    frame.resize(600, 500);
    frame.show();
    QRect area(0, 0, 300, 200);
    QVERIFY(panel->ShowWindow(&frame, area));
    // Waits, as the resize may be reported only once events run. The expected place is 300 - 40 -
    // 10 = 250 and 200 - 20 - 5 = 175.
    QTRY_COMPARE(panel.mainFrame->backgroundRect(), QRect(250, 175, 40, 20));

    QRect larger(0, 0, 500, 400);
    panel->FitSize(larger);
    // The margins stay the same while the frame grows: 500 - 40 - 10 = 450 and 400 - 20 - 5 = 375.
    QTRY_COMPARE(panel.mainFrame->backgroundRect(), QRect(450, 375, 40, 20));
    QCOMPARE(panel->m_rectMainFrame, QRect(0, 0, 500, 400));
}

void TestPanel::bandMirrorRoundTrip()
{
    QVERIFY(PanelTest::writeBandImage(*m_host, QStringLiteral("band.png"), QSize(40, 20)));
    QVERIFY(PanelTest::configureBand(*m_host, QStringLiteral("band.png"), QStringLiteral("BOTTOMRIGHT"),
        QStringLiteral("0,0,10,5"), QStringLiteral("1")));
    PanelHolder panel;
    QVERIFY(panel.init());
    panel->onRectValueChanged(QRect(0, 0, 300, 200));
    QCOMPARE(panel->m_rectBand, QRect(250, 175, 40, 20));

    // Right-to-left comes twice in a row on purpose. Mirroring must start from the word in the
    // file each time; if it started from the already mirrored strAlign, the second call would turn
    // BOTTOMLEFT back into BOTTOMRIGHT.
    const struct {
        Qt::LayoutDirection direction;
        const char* align;
        QRect band;
    } steps[] = {
        { Qt::RightToLeft, "BOTTOMLEFT", QRect(0, 175, 40, 20) },
        { Qt::LeftToRight, "BOTTOMRIGHT", QRect(250, 175, 40, 20) },
        { Qt::RightToLeft, "BOTTOMLEFT", QRect(0, 175, 40, 20) },
        { Qt::RightToLeft, "BOTTOMLEFT", QRect(0, 175, 40, 20) },
        { Qt::LeftToRight, "BOTTOMRIGHT", QRect(250, 175, 40, 20) },
    };
    for (const auto& step : steps) {
        QApplication::setLayoutDirection(step.direction);
        // setLanguage has to place the band again by itself, since the frame size has not changed
        // and no new size report comes.
        panel->setLanguage();
        QCOMPARE(panel->m_pDialupUIConfig->strAlign, QString::fromLatin1(step.align));
        QCOMPARE(panel->m_rectBand, step.band);
        QCOMPARE(panel.mainFrame->backgroundRect(), step.band);
    }
    QCOMPARE(panel->m_strConfigAlign, QStringLiteral("BOTTOMRIGHT"));
}

// ---- Teardown -----------------------------------------------------------------------------

void TestPanel::onDestroyReleasesEverything()
{
    // A plain object, since OnDestroy frees what the panel holds but not the panel itself; the
    // calls at the end of this test still use it.
    DialupUIPanel panel;
    QVERIFY(panel.Init());
    QWidget frame;
    frame.show();
    QRect area(0, 0, 300, 200);
    QVERIFY(panel.ShowWindow(&frame, area));
    panel.CreateMsgDlg();
    QVERIFY(DialupMsgDlg::instance());
    // Both dialogs must exist before the teardown, otherwise finding them gone afterwards would
    // prove nothing.
    QVERIFY(DialupAuthDlg::instance());

    // A QPointer becomes null when its object is deleted, so this list can tell a real deletion
    // from a pointer that was merely cleared. Spacers are not QObjects and cannot be watched this
    // way; for them only the panel's own pointers are checked.
    const QList<QPointer<QObject>> objects {
        panel.m_pWidgetMainFrame,
        panel.m_pLayoutHorizontal,
        panel.m_pLayoutVertical,
        panel.m_pLayoutTop,
        panel.m_pLayoutBottom,
        panel.m_pLabelProfileName,
        panel.m_pComboProfileList,
        panel.m_pButtonConnect,
        panel.m_pWidgetTop,
        panel.m_pWidgetConnection,
        panel.m_pWidgetBottom,
        panel.m_pLayoutLink,
        panel.m_pLayoutSocial,
        panel.m_pLabelLinkComment,
        panel.m_pBtnFacebook,
        panel.m_pBtnTwitter,
    };
    for (const QPointer<QObject>& object : objects)
        QVERIFY(object);
    m_host->clearLog();

    // Ends the dialog singletons for the rest of the run, which is why no test that needs them may
    // come after this one.
    panel.OnDestroy();

    QVERIFY(m_host->hasLog(QStringLiteral("Dialogs Destroyed")));
    QVERIFY(!DialupMsgDlg::instance());
    QVERIFY(!DialupAuthDlg::instance());
    for (const QPointer<QObject>& object : objects)
        QVERIFY(!object);
    // ShowWindow had made the main frame a child of this widget, so nothing of the panel may be
    // left in it.
    QVERIFY(frame.children().isEmpty());
    // From here on the panel's own members are checked: they must be null and not point at freed
    // widgets, as the calls below test them before use.
    QVERIFY(!panel.m_pWidgetMainFrame);
    QVERIFY(!panel.m_pDialupUIConfig);
    QVERIFY(!panel.m_pSpacerLeft);
    QVERIFY(!panel.m_pSpacerRight);
    QVERIFY(!panel.m_pComboProfileList);
    QVERIFY(!panel.m_pButtonConnect);
    QVERIFY(!panel.m_pLayoutVertical);

    // Whatever comes after the teardown finds no widgets and does no harm.
    QCOMPARE(panel.ShowWindow(&frame, area), false);
    // The list of profiles has been emptied too, not just its combo box.
    QCOMPARE(panel.IfNoProfile(), true);
    panel.setLanguage();
    panel.ShowMsgDlg();
    QCOMPARE(panel.DoAuthentication(QStringLiteral("Alpha")), false);
}

// Tears down the combined panel that facadeBuildsVariantOnce put aside, after the last test, when
// nobody needs the dialog singletons any more. The member is empty when that data row was not run,
// for example when a single test is picked on the command line. OnDestroy has to come before the
// reset, as it needs the facade.
void TestPanel::cleanupTestCase()
{
    if (m_combinedFacade) {
        m_combinedFacade->OnDestroy();
        m_combinedFacade.reset();
    }
}

// Creates the QApplication before the TestPanel object and destroys it after, so the members of
// the test class can rely on an application for their whole life.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
