// The combined 3G and Wi-Fi panel against a host fixture: the recording Wi-Fi fake answers
// the logic's Wi-Fi bridge, message boxes are scripted, pictures are drawn per test.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "3GAndWiFiUIPanel.h"
#include "DialupMsgDlg.h"
#include "DialupUILogic.h"
#include "DialupUIService.h"
#include "HostFixture.h"
#include "KeyTranslator.h"
#include "TestViewHost.h"

namespace {

// Host translations for the keys whose wording the panel transforms, in their contexts.
KeyTranslator* g_translator = nullptr;

// Fill colours of the two state pictures written in init. Tests recognise which picture a label
// shows by comparing its centre pixel with these, so the two must stay different from each other
// and from the sentinel.
const QColor kConnected(0, 160, 0);
const QColor kDisconnected(128, 128, 128);
// Planted in an icon before the call under test: if the label still shows it afterwards, the panel
// left the icon alone. It must not equal a state or level colour, or an unwanted repaint would go
// unnoticed.
const QColor kSentinel(0, 0, 255);

// Gives each signal level its own colour, so an icon's pixel tells which level picture was loaded.
// Level 3 gives (120, 110, 30) and level 5 gives (200, 50, 50). Levels 0 to 5 are used; from level
// 7 on, the red part would exceed 255 and the colour would be invalid.
QColor levelColour(int level)
{
    return QColor(40 * level, 200 - 30 * level, 10 * level);
}

// Solid picture with a magenta corner (the panel's transparent colour).
void writeStatePicture(const QString& path, const QColor& colour)
{
    // RGB32 has no alpha channel, so transparency seen later at the corner must come from the
    // panel's own masking. Only pixel (0, 0) is magenta, which leaves the centre pixel at (10, 10)
    // in the picture's colour.
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, 0, QColor(255, 0, 255));
    // The format is named because the picture files have no extension from which Qt could pick
    // one. A failing QVERIFY returns from this helper, not from the function that called it.
    QVERIFY(image.save(path, "PNG"));
}

// Left half the level's colour, right half white: a mirrored copy shows white on the left.
void writeSignalPicture(const QString& path, const QColor& colour)
{
    // The picture is 16 pixels wide and columns 0 to 7 carry the colour, so iconLeftColour's
    // sample at (1, 1) lands in the coloured half normally and in the white half when the icon is
    // mirrored.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 8, 8, colour);
    // Painting is finished before the image is saved, so the file holds the complete drawing.
    painter.end();
    QVERIFY(image.save(path, "PNG"));
}

// Identifies a picture by its middle pixel, away from the masked corner: (10, 10) for the 20 by 20
// state pictures.
QColor centreColour(const QPixmap& pixmap)
{
    // A null pixmap yields an invalid colour, which equals none of the expected ones, so a missing
    // picture shows up as a failed comparison instead of a read outside an image.
    if (pixmap.isNull())
        return QColor();
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Asks for the pixmap by value, so a label without a picture gives a null pixmap and from there
// the invalid colour of centreColour.
QColor labelColour(QLabel* label)
{
    return centreColour(label->pixmap(Qt::ReturnByValue));
}

// Samples near the top left corner instead of the centre, because the signal pictures differ
// between their left and right halves. An empty icon gives an invalid colour, as in centreColour.
QColor iconLeftColour(const QIcon& icon)
{
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return QColor();
    return icon.pixmap(icon.availableSizes().first()).toImage().pixelColor(1, 1);
}

// Same size as the state pictures, so labelColour reads it at the same place.
QPixmap solid(const QColor& colour)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(colour);
    return pixmap;
}

// The full text of an elided label or button.
template <typename W> QString fullText(W* widget)
{
    // Relies on the panel setting a tool tip when it shortens a text and leaving it empty
    // otherwise. A stale tool tip would therefore win over the text, which is why tests that plant
    // a sentinel text clear the tool tip too.
    return widget->toolTip().isEmpty() ? widget->text() : widget->toolTip();
}

// What a tool tip shows: Qt renders it as rich text when it looks like markup.
QString shownToolTip(const QString& tip)
{
    // Plain text is returned as it is; text taken for markup goes through a document, so that
    // escaped entities come back as the characters a user would see.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

QStringList itemTexts(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Pairs names and levels by position. QList::value answers 0 for a missing level, and surplus
// levels are ignored, so an empty name list gives an empty network list whatever the levels are.
QList<CanConnectionNetwork> networks(const QStringList& names, const QList<int>& levels)
{
    QList<CanConnectionNetwork> list;
    for (int i = 0; i < names.size(); ++i) {
        CanConnectionNetwork network;
        network.strNetworkName = names.at(i);
        network.iSignalLevel = levels.value(i);
        list << network;
    }
    return list;
}

} // namespace

// Each test sets up the host's settings and the Wi-Fi fake first and calls makePanel afterwards,
// because the panel reads the mode, the Wi-Fi switch and the texts while it is initialised and
// shown. Most checks look straight into the panel's members, so renaming one of those breaks this
// class.
class CombinedPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase and cleanupTestCase once around everything, and init and cleanup
    // around each test function and each row of its data table. Each row therefore starts with a
    // new host, frame and panel.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A slot ending in _data fills the table for the test of the same name without the suffix. Qt
    // Test runs the slots in the order declared here, which is what keeps the teardown test at the
    // end.
    void statusRecordReadsWifiSetting_data();
    void statusRecordReadsWifiSetting();
    void widgetTree_data();
    void widgetTree();
    void gridMetrics_data();
    void gridMetrics();
    void widgetSettings();
    void maskedPixmap();
    void doModalBeforeShowWindow();
    void initFailsOnUnreadableConfiguration();

    void initialModeFromSetting_data();
    void initialModeFromSetting();
    void automaticClickSlidesIn40Ticks();
    void manualClickWaitsForSwitchUIMode_data();
    void manualClickWaitsForSwitchUIMode();
    void radioOfModeInForceOnlyLogs();
    void switchUIMode_data();
    void switchUIMode();

    void manual3GState_data();
    void manual3GState();
    void manualWifiState_data();
    void manualWifiState();
    void autoWifiState_data();
    void autoWifiState();
    void auto3GState_data();
    void auto3GState();
    void messagePercentReplaced_data();
    void messagePercentReplaced();
    void messageElidedWithToolTip();
    void promptFilterInAutomaticMode_data();
    void promptFilterInAutomaticMode();
    void messageDialogOnlyInManualMode();
    void haveConnected_data();
    void haveConnected();
    void setLanguageRefreshesTexts();

    void wifiList_data();
    void wifiList();
    void pickingOthersKeepsChoice();
    void linkText_data();
    void linkText();
    void formatHyperLink_data();
    void formatHyperLink();
    void signalIcons();
    void wifiSwitchedOffAndOn_data();
    void wifiSwitchedOffAndOn();
    void signalStrengthUpdatesCurrentIcon();
    void switch3GToWifiCompletesOnDisconnect();
    void connectedProfileShownWhenNotTheChosenOne();
    void switchWifiTo3G_data();
    void switchWifiTo3G();
    void wifiButtonWithoutNetworks();
    void update3GList_data();
    void update3GList();
    void markupNetworkNameShownAsTyped();

    // Destroys the dialog singletons for good: keep it last.
    void everyOperationHarmlessAfterOnDestroy();

private:
    // Builds and initialises the panel; show also puts it into the frame.
    void makePanel(bool show = true);
    // Lives as long as the test object and not per test, so init empties its connectedProfile and
    // installs it again each time. The panel takes the name of the connected 3G profile from it.
    TestViewHost m_viewHost;
    void destroyPanel();
    void setProfiles(const QStringList& names, const QString& defaultName);
    // The logic is a singleton that is destroyed in cleanupTestCase, so its connect state and type
    // carry over from one test to the next unless init resets them.
    DialupUILogic* logic() { return DialupUILogic::Instance(); }
    void setAutoChecked(bool automatic);

    // Replaced in every init and released last in cleanup, since the panel and the frame are taken
    // down while the host is still there.
    std::unique_ptr<HostFixture> m_host;
    std::unique_ptr<QWidget> m_frame;
    // Owned here although it is a raw pointer. It is null while no panel exists, and destroyPanel
    // uses that as its sign that there is nothing to release.
    C3GAndWiFiUIPanel* m_panel = nullptr;
    // Fits inside the 800 by 480 frame and leaves room for the 615 by 285 minimum size of the mode
    // panels.
    const QRect m_area { 0, 0, 760, 420 };
};

void CombinedPanelTest::initTestCase()
{
    // Only keys whose wording matters to a test get a translation; any other key appears as its
    // own name, so tests can expect texts such as IDS_AUTO_MODE. The %d and % places are kept in
    // the wording because the panel fills them in.
    g_translator = new KeyTranslator({
        { "IDS_AVAILABLE_NETWORK_COUNT", "Available networks: %d" },
        { "IDS_MSG_DIAPUP_CONNECT", "Connecting to %..." },
        { "IDS_OTHERS", "Other networks" },
        { "IDS_NO_NETWORK_FORCONNECT", "No network to connect to" },
        { "IDS_DIALUPUI_SEAMLESS_SWTICHING", "Switching mode" },
        { "IDS_NET_TIPS_DISCONNECT", "Disconnect tip" },
        { "7523", "On" },
        { "7524", "Off" },
    });
    // These two are registered under the WLANPlugin context, and wifiButtonWithoutNetworks expects
    // the panel to find them there.
    g_translator->set("IDS_MESSAGEBOX_PROMPT", "Wi-Fi prompt", "WLANPlugin");
    g_translator->set("IDS_WIFI_DEVICE_DETECT", "No Wi-Fi network found", "WLANPlugin");
    QCoreApplication::installTranslator(g_translator);
}

// Prepares everything a panel reads before one is built: configuration file, pictures, settings,
// logic state and view host. The panel itself is left to each test, which may first change the
// settings.
void CombinedPanelTest::init()
{
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    // File names are appended straight to this path, so it has to end with a separator.
    const QString dir = m_host->pluginDataPath();
    // QFile::copy refuses to overwrite an existing file, so an earlier configuration has to go
    // first.
    QFile::remove(dir + "DialupUIConfig.xml");
    QVERIFY(QFile::copy(
        QStringLiteral(DIALUP_FIXTURE_DIR) + "/combined/DialupUIConfig.xml", dir + "DialupUIConfig.xml"));
    for (const char* name : { "seamless_icon_line", "seamless_icon_connected", "seamless_icon_disconnected",
             "signalSpace", "signal0", "signal1", "signal2", "signal3", "signal4", "signal5" })
        QFile::remove(dir + name);
    writeStatePicture(dir + "seamless_icon_connected", kConnected);
    writeStatePicture(dir + "seamless_icon_disconnected", kDisconnected);
    // The border line spans the panel; the message line's room ends at its right edge.
    QImage line(580, 2, QImage::Format_RGB32);
    // The line picture is 580 pixels wide. messageElidedWithToolTip takes the right edge of the
    // lower border as the limit for the message, so a much narrower picture would make its check
    // for more than 100 pixels of room fail.
    line.fill(Qt::black);
    QVERIFY(line.save(dir + "seamless_icon_line", "PNG"));
    // Yellow differs from every level colour and from white, so the entry for other networks can
    // be told from a real network by its icon.
    writeSignalPicture(dir + "signalSpace", Qt::yellow);
    // Writes signal0 to signal5 and nothing beyond. signalIcons asks for levels 9 and -1 and
    // expects a null icon for both.
    for (int level = 0; level <= 5; ++level)
        writeSignalPicture(dir + "signal" + QString::number(level), levelColour(level));

    // The common starting point is Wi-Fi switched on, manual mode and no 3G profiles. A test that
    // needs something else overwrites the setting before makePanel.
    m_host->setSetting("WIFI", "enable", "1");
    m_host->setSetting("WiFiMode", "Automatic", "false");
    m_host->netConnectSetting()->clearProfiles();
    // The logic outlives single tests, so the state and type a former test left in it are put back
    // before a panel can read them.
    QVERIFY(logic());
    logic()->SetConnectState(CONNECT_STATE_DISCONNECTED);
    logic()->SetConnectType(CONNECT_TYPE_DIALUP);
    m_viewHost.connectedProfile.clear();
    QVERIFY(m_viewHost.install());
    // A check that fails while the direction is right to left leaves its test early, so the
    // direction is reset here and in cleanup and not just where it was changed.
    QApplication::setLayoutDirection(Qt::LeftToRight);

    m_frame.reset(new QWidget);
    m_frame->resize(800, 480);
}

// Also runs after a failed test, so it has to cope with whatever stage the test had reached: no
// panel, a panel that was never shown, or one already destroyed.
void CombinedPanelTest::cleanup()
{
    // The panel goes before the frame. Once shown, its top widget is a child of the frame, and the
    // frame would delete it first while destroyPanel still holds it for deletion.
    destroyPanel();
    m_frame.reset();
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // The host has to be alive to be asked whether work was lost, so this comes before it is
    // released; the report itself becomes the failure text.
    if (m_host)
        QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
    m_host.reset();
}

void CombinedPanelTest::cleanupTestCase()
{
    // The two singletons last through all tests and are ended once here. The translator is taken
    // off the application before it is deleted, and the pointer is cleared after that.
    CDialupUIService::Destroy();
    DialupUILogic::Destroy();
    QCoreApplication::removeTranslator(g_translator);
    delete g_translator;
    g_translator = nullptr;
}

// A failed check in here returns to the test, which then goes on with whatever was built. Tests
// pass false when the tree, the texts or the layout are enough and nothing has to be visible.
void CombinedPanelTest::makePanel(bool show)
{
    // Stored before Init runs, so that cleanup can release the panel even when Init fails.
    m_panel = new C3GAndWiFiUIPanel;
    QVERIFY(m_panel->Init());
    if (show) {
        // m_area is const, so ShowWindow is handed a copy.
        QRect area = m_area;
        m_frame->show();
        QVERIFY(m_panel->ShowWindow(m_frame.get(), area));
        // Without waiting for the frame to be exposed, checks of visibility and geometry could run
        // before the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }
}

// Releases the widgets without OnDestroy, which would end the dialog singletons for good.
void CombinedPanelTest::destroyPanel()
{
    // True for tests that build no panel and after the teardown test, which deletes its panel
    // itself and clears the pointer.
    if (!m_panel)
        return;
    // The top widget and the status record are deleted separately because deleting the panel does
    // not release them. The panel goes last, since both pointers are read from it; the slide timer
    // is its child and goes with it.
    delete m_panel->m_pWidgetParent;
    delete m_panel->m_pWiFiStatusInfo;
    delete m_panel;
    m_panel = nullptr;
}

// Replaces the whole profile list and keeps the given order, which is also the order expected in
// the combo box. The default name is stored without a check, so a test can name a default that is
// not in the list.
void CombinedPanelTest::setProfiles(const QStringList& names, const QString& defaultName)
{
    FakeNetConnectSetting* store = m_host->netConnectSetting();
    store->clearProfiles();
    for (const QString& name : names)
        store->addProfile(FakeNetConnectSetting::makeProfile(name));
    store->setDefaultProfileName(defaultName);
}

// The panel shown again in the mode the host stores, as at every show; the stored value is
// left as it was.
void CombinedPanelTest::setAutoChecked(bool automatic)
{
    // The stored value is saved and written back around ShowUIPanel, so a test can plant a marker
    // in the setting and still see afterwards whether the panel itself wrote to it. The final
    // check makes sure that the mode was really taken over.
    const QString stored = m_host->setting("WiFiMode", "Automatic");
    m_host->setSetting("WiFiMode", "Automatic", automatic ? "true" : "false");
    m_panel->ShowUIPanel();
    m_host->setSetting("WiFiMode", "Automatic", stored);
    QCOMPARE(m_panel->m_pRadioAutomatic->isChecked(), automatic);
}

// ------------------------------------------------------------------ structure

void CombinedPanelTest::statusRecordReadsWifiSetting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("true") << "true" << true;
    // The value counts as on when it contains 1 or true anywhere, so 01 and is true both switch
    // Wi-Fi on. The search is case-sensitive, which is why TRUE stays off.
    QTest::newRow("contains 1") << "01" << true;
    QTest::newRow("contains true") << "is true" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("TRUE is not true") << "TRUE" << false;
    QTest::newRow("missing") << QString() << false;
}

void CombinedPanelTest::statusRecordReadsWifiSetting()
{
    QFETCH(QString, value);
    QFETCH(bool, enabled);
    // Written before the record is built, because the record reads the setting as it is
    // constructed.
    m_host->setSetting("WIFI", "enable", value);
    WiFiStatusInfo info;
    QCOMPARE(info.m_bWifiEnabled, enabled);
    QCOMPARE(info.m_iAvailableNetworkCount, 0);
    QCOMPARE(info.m_iSignalLevel, 0);
    QCOMPARE(info.m_iConnectState, 0);
    QVERIFY(info.m_strCurProfile.isEmpty());
    // The list has to exist, not merely be empty, so the pointer is checked before it is followed.
    QVERIFY(info.m_pRememberNetworkList && info.m_pRememberNetworkList->isEmpty());
}

void CombinedPanelTest::widgetTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("layout");
    // A QRect is used here as a plain holder of four numbers. A border in row 1, column 1,
    // spanning 1 row and 8 columns becomes QRect(1, 1, 8, 1).
    QTest::addColumn<QRect>("cell"); // x column, y row, width column span, height row span
    QTest::addColumn<int>("alignment");

    const QString manual = "DialupUIPlugin_ManualPanelWidget";
    const QString autoPanel = "DialupUIPlugin_AutoPanelWidget";
    const QString manualGrid = "DialupUIPlugin_ManualPanelGridLayout";
    const QString autoGrid = "DialupUIPlugin_AutoPanelGridLayout";
    const QString modeGrid = "DialupUIPlugin_ModelSelectGridLayout";
    // AlignCenter already contains a vertical flag, so these widgets carry both the centre and the
    // bottom one. The test compares the raw flag value, so leaving out either flag would fail.
    const int centreBottom = int(Qt::AlignCenter | Qt::AlignBottom);
    const int topLeft = int(Qt::AlignTop | Qt::AlignLeft);
    // Takes row, column, row span and column span in the order QGridLayout uses, and swaps them
    // into the column-first order of the cell. The short name becomes the row's title, and the
    // full object name is made by adding the prefix.
    auto row = [](const char* name, const QString& parent, const QString& layout, int r, int c, int rs,
                   int cs, int alignment) {
        QTest::newRow(name) << QString("DialupUIPlugin_") + name << parent << layout << QRect(c, r, cs, rs)
                            << alignment;
    };
    row("ModeSelectGridWidget", "DialupUIPlugin_WidgetParent", "DialupUIPlugin_LayoutParent", 1, 2, 1, 1,
        Qt::AlignLeft);
    row("RadioAutomatic", "DialupUIPlugin_ModeSelectGridWidget", modeGrid, 1, 1, 1, 1, Qt::AlignLeft);
    row("RadioManual", "DialupUIPlugin_ModeSelectGridWidget", modeGrid, 1, 2, 1, 1, Qt::AlignLeft);
    row("Label3GUpperBorder", manual, manualGrid, 1, 1, 1, 8, centreBottom);
    row("Label3GHeaderText", manual, manualGrid, 2, 1, 1, 1, topLeft);
    row("Label3GConnectState", manual, manualGrid, 3, 2, 1, 1, Qt::AlignRight);
    row("Label3GConnectStateIcon", manual, manualGrid, 3, 3, 1, 1, Qt::AlignLeft);
    row("Combo3GProfiles", manual, manualGrid, 3, 4, 1, 4, Qt::AlignLeft);
    row("Button3GConnect", manual, manualGrid, 3, 8, 1, 1, Qt::AlignCenter);
    row("LabelWifiUpperBorder", manual, manualGrid, 5, 1, 1, 8, centreBottom);
    row("LabelWifiHeaderText", manual, manualGrid, 6, 1, 1, 1, topLeft);
    row("LabelWifiConnectState", manual, manualGrid, 7, 2, 1, 1, Qt::AlignRight);
    row("LabelWifiConnectStateIcon", manual, manualGrid, 7, 3, 1, 1, Qt::AlignLeft);
    row("ComboWifiProfiles", manual, manualGrid, 7, 4, 1, 4, Qt::AlignLeft);
    row("ButtonWifiConnect", manual, manualGrid, 7, 8, 1, 1, Qt::AlignCenter);
    row("LabelWifiHyperlink", manual, manualGrid, 9, 5, 1, 4, Qt::AlignRight);
    row("LabelAutoUpperBorder", autoPanel, autoGrid, 1, 1, 1, 8, centreBottom);
    row("LabelAutoHeaderText", autoPanel, autoGrid, 2, 1, 1, 1, topLeft);
    row("LabelAutoConnectState", autoPanel, autoGrid, 3, 2, 1, 1, Qt::AlignRight);
    row("LabelAutoConnectStateIcon", autoPanel, autoGrid, 3, 3, 1, 1, Qt::AlignLeft);
    row("ComboAutoProfiles", autoPanel, autoGrid, 3, 4, 1, 4, Qt::AlignLeft);
    row("LabelAutoConnectingMsg", autoPanel, autoGrid, 5, 4, 1, 5, Qt::AlignLeft | Qt::AlignVCenter);
    row("LabelAutoHyperlink", autoPanel, autoGrid, 7, 5, 1, 4, Qt::AlignRight);
    row("LabelAutoLowerBorder", autoPanel, autoGrid, 9, 1, 1, 8,
        Qt::AlignTop | Qt::AlignHCenter | Qt::AlignVCenter);
}

void CombinedPanelTest::widgetTree()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, layout);
    QFETCH(QRect, cell);
    QFETCH(int, alignment);
    // Nothing is shown: the tree and the grids are complete once Init has run, and without a frame
    // the top widget can be checked for having no parent.
    makePanel(false);

    QWidget* top = m_panel->m_pWidgetParent;
    QCOMPARE(top->objectName(), QString("DialupUIPlugin_WidgetParent"));
    QVERIFY(!top->parentWidget());
    QWidget* widget = top->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QGridLayout* grid = top->findChild<QGridLayout*>(layout);
    QVERIFY2(grid, qPrintable(layout));
    // indexOf answers -1 for a widget that is not in this grid, so a widget placed in the wrong
    // layout fails here before its cell is read.
    const int index = grid->indexOf(widget);
    QVERIFY(index >= 0);
    int r, c, rs, cs;
    grid->getItemPosition(index, &r, &c, &rs, &cs);
    QCOMPARE(QRect(c, r, cs, rs), cell);
    QCOMPARE(int(grid->itemAt(index)->alignment()), alignment);
}

void CombinedPanelTest::gridMetrics_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    const QString top = "DialupUIPlugin_LayoutParent";
    const QString mode = "DialupUIPlugin_ModelSelectGridLayout";
    const QString manual = "DialupUIPlugin_ManualPanelGridLayout";
    const QString autoGrid = "DialupUIPlugin_AutoPanelGridLayout";
    // The title drops the 15 characters of the DialupUIPlugin_ prefix, so a row reads for example
    // as LayoutParent rowMin 1.
    auto row = [](const QString& layout, const char* kind, int index, int value) {
        QTest::newRow(qPrintable(QString("%1 %2 %3").arg(layout.mid(15), kind).arg(index)))
            << layout << QString(kind) << index << value;
    };
    row(top, "rowMin", 1, 65);
    row(top, "rowStretch", 1, 0);
    row(top, "rowStretch", 2, 1);
    row(top, "colStretch", 1, 1);
    row(top, "colStretch", 2, 0);
    row(top, "colStretch", 3, 1);
    row(mode, "colMin", 1, 265);
    row(mode, "colMin", 2, 265);
    row(mode, "colStretch", 1, 1);
    row(mode, "colStretch", 2, 0);
    // The manual and the automatic grid share these column widths and the height of the first
    // header row, which keeps the two views aligned when one slides in for the other. Their
    // remaining row heights are listed separately below.
    for (const QString& grid : { manual, autoGrid }) {
        row(grid, "colMin", 1, 40);
        row(grid, "colMin", 3, 40);
        row(grid, "colMin", 7, 30);
        row(grid, "colStretch", 1, 0);
        row(grid, "colStretch", 3, 0);
        row(grid, "colStretch", 7, 0);
        row(grid, "rowMin", 2, 35);
    }
    row(manual, "rowMin", 6, 35);
    row(manual, "rowMin", 4, 40);
    row(manual, "rowMin", 8, 40);
    row(manual, "rowMin", 10, 30);
    row(autoGrid, "rowMin", 4, 30);
    row(autoGrid, "rowMin", 6, 30);
    row(autoGrid, "rowMin", 8, 20);
    row(autoGrid, "rowMin", 10, 20);
}

void CombinedPanelTest::gridMetrics()
{
    QFETCH(QString, layout);
    QFETCH(QString, kind);
    QFETCH(int, index);
    QFETCH(int, value);
    makePanel(false);
    QGridLayout* grid = m_panel->m_pWidgetParent->findChild<QGridLayout*>(layout);
    QVERIFY(grid);
    // Each kind picks the matching getter. The last branch serves colStretch, the one kind in the
    // table not named above it, so a new kind needs its own branch or it would be compared with a
    // column stretch.
    int actual = -1;
    if (kind == "rowMin")
        actual = grid->rowMinimumHeight(index);
    else if (kind == "rowStretch")
        actual = grid->rowStretch(index);
    else if (kind == "colMin")
        actual = grid->columnMinimumWidth(index);
    else
        actual = grid->columnStretch(index);
    QCOMPARE(actual, value);
}

// Checks the state right after Init, with Wi-Fi on, nothing connected and no networks reported.
// That is why the states read Off, the buttons offer to connect and the links count 0.
void CombinedPanelTest::widgetSettings()
{
    makePanel(false);
    C3GAndWiFiUIPanel* p = m_panel;
    QVERIFY(qobject_cast<IConnectionPanel*>(p));
    QVERIFY(p->inherits("C3GAndWiFiUIPanel"));
    QVERIFY(!p->parent());

    // The container holds both mode panels in the top grid, without a name of its own.
    QGridLayout* top = p->m_pLayoutParent;
    const int index = top->indexOf(p->m_pPanelContainer);
    QVERIFY(index >= 0);
    int r, c, rs, cs;
    top->getItemPosition(index, &r, &c, &rs, &cs);
    QCOMPARE(QRect(c, r, cs, rs), QRect(2, 2, 1, 1));
    QCOMPARE(int(top->itemAt(index)->alignment()), int(Qt::AlignTop));
    QVERIFY(p->m_pPanelContainer->objectName().isEmpty());
    for (QWidget* w : { p->m_pPanelContainer, p->m_pAutoPanelWidget, p->m_pManualPanelWidget })
        QCOMPARE(w->minimumSize(), QSize(615, 285));
    QCOMPARE(p->m_pAutoPanelWidget->parentWidget(), p->m_pPanelContainer);
    QCOMPARE(p->m_pManualPanelWidget->parentWidget(), p->m_pPanelContainer);

    QCOMPARE(p->m_pRadioAutomatic->text(), QString("IDS_AUTO_MODE"));
    QCOMPARE(p->m_pRadioManual->text(), QString("IDS_MANUAL_MODE"));
    // Qt makes auto-exclusive radio buttons exclude each other only among siblings, so the common
    // parent matters as much as the flag checked next.
    QCOMPARE(p->m_pRadioAutomatic->parentWidget(), p->m_pRadioManual->parentWidget());
    QVERIFY(p->m_pRadioAutomatic->autoExclusive());

    QCOMPARE(p->m_pLabel3GHeaderText->text(), QString("3G/LTE"));
    QCOMPARE(p->m_pLabelWifiHeaderText->text(), QString("WIFI"));
    QVERIFY(p->m_pLabelAutoHeaderText->text().isEmpty());
    for (QLabel* state :
        { p->m_pLabel3GConnectState, p->m_pLabelWifiConnectState, p->m_pLabelAutoConnectState }) {
        // Equal minimum and maximum make the width fixed. A text too long for 82 pixels is
        // shortened, so the full wording is read through fullText.
        QCOMPARE(state->minimumWidth(), 82);
        QCOMPARE(state->maximumWidth(), 82);
        QCOMPARE(fullText(state), QString("Off"));
        QCOMPARE(state->textFormat(), Qt::PlainText);
    }
    for (QLabel* icon :
        { p->m_pLabel3GConnectStateIcon, p->m_pLabelWifiConnectStateIcon, p->m_pLabelAutoConnectStateIcon }) {
        QCOMPARE(labelColour(icon), kDisconnected);
        // The magenta corner is masked out.
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).toImage().pixelColor(0, 0).alpha(), 0);
    }
    for (QLabel* border : { p->m_pLabel3GUpperBorder, p->m_pLabelWifiUpperBorder, p->m_pLabelAutoUpperBorder,
             p->m_pLabelAutoLowerBorder })
        QVERIFY(!border->pixmap(Qt::ReturnByValue).isNull());

    QCOMPARE(p->m_pCombo3GProfiles->maxVisibleItems(), 8);
    QCOMPARE(p->m_pCombo3GProfiles->minimumWidth(), 280);
    QCOMPARE(p->m_pCombo3GProfiles->maximumWidth(), 280);
    QCOMPARE(p->m_pCombo3GProfiles->minimumHeight(), 1);
    QCOMPARE(p->m_pCombo3GProfiles->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    QCOMPARE(p->m_pCombo3GProfiles->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    QCOMPARE(p->m_pComboWifiProfiles->maximumWidth(), 280);
    QCOMPARE(p->m_pComboWifiProfiles->iconSize(), QSize(35, 17));
    QCOMPARE(p->m_pComboWifiProfiles->contentsMargins(), QMargins());
    QCOMPARE(p->m_pComboAutoProfiles->minimumWidth(), 280);
    QCOMPARE(p->m_pComboAutoProfiles->iconSize(), QSize(35, 17));
    QVERIFY(!p->m_pComboAutoProfiles->isEnabled());
    for (QPushButton* button : { p->m_pButton3GConnect, p->m_pButtonWifiConnect }) {
        QCOMPARE(button->minimumWidth(), 90);
        QCOMPARE(button->maximumWidth(), 90);
        QCOMPARE(fullText(button), QString("IDS_DIALUPUI_CONNECT"));
    }
    for (QLabel* link : { p->m_pLabelWifiHyperlink, p->m_pLabelAutoHyperlink }) {
        // The links are checked without a context menu of their own. The text uses non-breaking
        // spaces in place of ordinary ones, both in the target and in what is shown.
        QCOMPARE(link->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(link->text(),
            QString("<a href = Available&nbsp;networks:&nbsp;0>Available&nbsp;networks:&nbsp;0</a>"));
    }
    QCOMPARE(p->m_pLabelAutoConnectingMsg->textFormat(), Qt::PlainText);
    QVERIFY(p->m_pLabelAutoConnectingMsg->text().isEmpty());
    // The slide timer is made when the first slide starts, so code that runs earlier has to expect
    // a null pointer here.
    QVERIFY(p->m_pAnimationTimer == nullptr);
    QCOMPARE(p->m_strPluginPath, m_host->libraryPath());
}

// Masking takes out exact magenta alone: (255, 0, 255) turns transparent, while (254, 0, 255), one
// step away, stays opaque. A file that does not exist gives a null pixmap.
void CombinedPanelTest::maskedPixmap()
{
    makePanel(false);
    const QString path = m_host->tempPath() + "/masked";
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(1, 0, QColor(255, 0, 255));
    image.setPixelColor(2, 1, QColor(254, 0, 255));
    QVERIFY(image.save(path, "PNG"));
    const QImage masked = m_panel->getMaskedPixmap(path).toImage();
    QCOMPARE(masked.pixelColor(1, 0).alpha(), 0);
    QCOMPARE(masked.pixelColor(2, 1).alpha(), 255);
    QCOMPARE(masked.pixelColor(0, 0), QColor(10, 20, 30));
    QVERIFY(m_panel->getMaskedPixmap(m_host->tempPath() + "/missing").isNull());
}

// DoModal works with or without an earlier ShowWindow: it detaches the top widget into a window of
// its own, shows it and answers 0.
void CombinedPanelTest::doModalBeforeShowWindow()
{
    makePanel(false);
    QVERIFY(m_panel->m_rectPanel.isNull());
    QCOMPARE(m_panel->DoModal(), 0);
    QVERIFY(m_panel->m_pWidgetParent->isVisible());
    QVERIFY(m_panel->m_pWidgetParent->isWindow());
    QVERIFY(!m_panel->m_pWidgetParent->parentWidget());
    QVERIFY(m_panel->m_pWidgetParent->testAttribute(Qt::WA_MouseTracking));

    // Later calls use the area of the last ShowWindow; Hide and FitSize act on the top widget.
    QRect area(5, 6, 700, 400);
    QVERIFY(m_panel->ShowWindow(m_frame.get(), area));
    QCOMPARE(m_panel->m_pWidgetParent->parentWidget(), m_frame.get());
    QCOMPARE(m_panel->m_pWidgetParent->geometry(), area);
    m_panel->Hide();
    QVERIFY(m_panel->m_pWidgetParent->isHidden());
    QRect fit(1, 2, 720, 410);
    m_panel->FitSize(fit);
    QCOMPARE(m_panel->m_pWidgetParent->geometry(), fit);
    // FitSize resizes the widget but leaves the remembered rectangle as ShowWindow stored it. The
    // next DoModal therefore returns from 720 by 410 to 700 by 400.
    QCOMPARE(m_panel->m_rectPanel, area);
    QCOMPARE(m_panel->DoModal(), 0);
    QVERIFY(m_panel->m_pWidgetParent->isWindow());
    QCOMPARE(m_panel->m_pWidgetParent->size(), area.size());
}

void CombinedPanelTest::initFailsOnUnreadableConfiguration()
{
    const QString config = m_host->pluginDataPath() + "DialupUIConfig.xml";
    // A directory is put in place of the configuration file, so the path exists but cannot be read
    // as a file.
    QVERIFY(QFile::remove(config));
    QVERIFY(QDir().mkpath(config));
    // makePanel cannot be used because it insists on Init succeeding. The panel is stored in the
    // member all the same, so cleanup releases it.
    m_panel = new C3GAndWiFiUIPanel;
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("3GAndWiFiUIPanel.cpp: Init: cannot get config data"));
    // Init builds the widgets, then reads the configuration, then connects the signals. A failure
    // in the middle leaves a complete but inactive panel, as the checks below show.
    QVERIFY(!m_panel->Init());
    QVERIFY(m_host->hasLog("cannot get config data from XML file"));
    // Built and laid out before the configuration was read.
    QVERIFY(m_panel->m_pWidgetParent && m_panel->m_pComboAutoProfiles);
    QVERIFY(m_panel->m_pLayoutParent->indexOf(m_panel->m_pPanelContainer) >= 0);
    QVERIFY(m_panel->m_pAutoPanelGridLayout->indexOf(m_panel->m_pLabelAutoLowerBorder) >= 0);
    // The signals were not connected: the Wi-Fi button does nothing.
    m_host->clearMessageBoxes();
    m_panel->m_pButtonWifiConnect->click();
    QCOMPARE(m_host->messageBoxCount(), 0);
}

// ------------------------------------------------------------------ modes and slide

void CombinedPanelTest::initialModeFromSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("automatic");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("false") << "false" << false;
    // Unlike the Wi-Fi switch, the mode setting has to be exactly true; any other value, a capital
    // letter included, means manual mode.
    QTest::newRow("True") << "True" << false;
    QTest::newRow("missing") << QString() << false;
}

void CombinedPanelTest::initialModeFromSetting()
{
    QFETCH(QString, setting);
    QFETCH(bool, automatic);
    m_host->setSetting("WiFiMode", "Automatic", setting);
    // Cleared before the panel exists, so that the SetConnectMode call looked for below comes from
    // this panel's own start.
    m_host->wlan()->clearCalls();
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    QWidget* shown = automatic ? p->m_pAutoPanelWidget : p->m_pManualPanelWidget;
    QWidget* waiting = automatic ? p->m_pManualPanelWidget : p->m_pAutoPanelWidget;
    QCOMPARE(p->m_bAutoMode, automatic);
    QCOMPARE(p->m_pRadioAutomatic->isChecked(), automatic);
    QCOMPARE(p->m_pRadioManual->isChecked(), !automatic);
    QCOMPARE(p->m_pWidgetParent->focusWidget(),
        static_cast<QWidget*>(automatic ? p->m_pRadioAutomatic : p->m_pRadioManual));
    QCOMPARE(p->m_pCurrentPanel, shown);
    QVERIFY(shown->isVisible());
    QVERIFY(waiting->isHidden());
    QCOMPARE(shown->pos(), QPoint(0, 0));
    // The panel out of view is parked 285 pixels up, one panel height, so a slide can bring it
    // down into place.
    QCOMPARE(waiting->pos(), QPoint(0, -285));
    QVERIFY(m_host->wlan()->calls().contains(QString("SetConnectMode(%1)").arg(automatic ? 1 : 0)));
    QCOMPARE(p->m_iAnimationPhase, 0);
}

// Follows one complete slide. Ticks 1 to 19 push the old panel up, tick 20 exchanges the panels,
// ticks 21 to 39 bring the new one down and tick 40 ends it. At 20 ms a tick that takes 800 ms.
void CombinedPanelTest::automaticClickSlidesIn40Ticks()
{
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    m_host->wlan()->clearCalls();
    p->m_pRadioAutomatic->click();
    QVERIFY(p->m_bAutoMode);
    // Both radio buttons are locked during the slide, so a second click cannot start another one
    // halfway.
    QVERIFY(!p->m_pRadioAutomatic->isEnabled());
    QVERIFY(!p->m_pRadioManual->isEnabled());
    QCOMPARE(m_host->setting("WiFiMode", "Automatic"), QString("true"));
    QVERIFY(m_host->wlan()->calls().contains("SetConnectMode(1)"));
    QVERIFY(p->m_pAnimationTimer);
    QCOMPARE(p->m_pAnimationTimer->parent(), static_cast<QObject*>(p));
    QCOMPARE(p->m_pAnimationTimer->interval(), 20);
    QVERIFY(p->m_pAnimationTimer->isActive());
    // Phase 0 means no slide, 1 the old panel leaving and 2 the new one arriving.
    QCOMPARE(p->m_iAnimationPhase, 1);

    // Drive the ticks directly; the event loop does not run in between.
    for (int tick = 1; tick <= 19; ++tick)
        p->onAnimationTimeOut();
    // 285 pixels in 19 ticks make 15 a tick. The panel is now fully out of view but still the
    // current one, as the exchange belongs to the next tick.
    QCOMPARE(p->m_iAnimationPos, -285);
    QCOMPARE(p->m_pManualPanelWidget->pos(), QPoint(0, -285));
    QCOMPARE(p->m_pCurrentPanel, p->m_pManualPanelWidget);

    p->onAnimationTimeOut(); // 20: the switch, nothing moves
    QCOMPARE(p->m_pCurrentPanel, p->m_pAutoPanelWidget);
    QCOMPARE(p->m_iAnimationPhase, 2);
    QCOMPARE(p->m_pAutoPanelWidget->pos(), QPoint(0, -285));
    QVERIFY(p->m_pAutoPanelWidget->isVisible());
    QVERIFY(p->m_pManualPanelWidget->isHidden());

    for (int tick = 21; tick <= 39; ++tick)
        p->onAnimationTimeOut();
    QCOMPARE(p->m_pAutoPanelWidget->pos(), QPoint(0, 0));
    // After tick 39 the new panel is in place, yet the buttons stay locked and the timer runs:
    // both are released by the closing tick alone.
    QVERIFY(!p->m_pRadioManual->isEnabled());
    QVERIFY(p->m_pAnimationTimer->isActive());

    p->onAnimationTimeOut(); // 40: finish
    QCOMPARE(p->m_iAnimationPhase, 0);
    QVERIFY(!p->m_pAnimationTimer->isActive());
    QVERIFY(p->m_pRadioManual->isEnabled());
    QVERIFY(p->m_pRadioAutomatic->isEnabled());
    QCOMPARE(p->m_pAutoPanelWidget->pos(), QPoint(0, 0));
    QCOMPARE(p->m_pManualPanelWidget->pos(), QPoint(0, -285));
}

void CombinedPanelTest::manualClickWaitsForSwitchUIMode_data()
{
    QTest::addColumn<bool>("wifiOn");
    QTest::newRow("Wi-Fi on") << true;
    QTest::newRow("Wi-Fi off") << false;
}

// Going to manual takes two steps. The click records the mode, tells the Wi-Fi side and locks the
// buttons; the slide begins when SwitchUIMode(3) reports that the switch is done.
void CombinedPanelTest::manualClickWaitsForSwitchUIMode()
{
    QFETCH(bool, wifiOn);
    m_host->setSetting("WIFI", "enable", wifiOn ? "1" : "0");
    m_host->setSetting("WiFiMode", "Automatic", "true");
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    QCOMPARE(p->m_pCurrentPanel, p->m_pAutoPanelWidget);
    // Automatic mode needs Wi-Fi, so its radio button is disabled while Wi-Fi is off, even when it
    // is the mode in force.
    QCOMPARE(p->m_pRadioAutomatic->isEnabled(), wifiOn);
    m_host->wlan()->clearCalls();

    p->m_pRadioManual->click();
    QVERIFY(!p->m_bAutoMode);
    QCOMPARE(m_host->setting("WiFiMode", "Automatic"), QString("false"));
    // While the switch is pending, the automatic view stays in place and its message line tells
    // the user about it.
    QCOMPARE(p->m_pLabelAutoConnectingMsg->text(), QString("Switching mode"));
    QVERIFY(m_host->wlan()->calls().contains("SetConnectMode(0)"));
    QVERIFY(!p->m_pRadioManual->isEnabled());
    QVERIFY(!p->m_pRadioAutomatic->isEnabled());
    QVERIFY(!p->m_pAnimationTimer || !p->m_pAnimationTimer->isActive());
    // No slide timer runs, so only events already posted could move a panel.
    QCoreApplication::processEvents();
    QCOMPARE(p->m_pAutoPanelWidget->pos(), QPoint(0, 0));
    QCOMPARE(p->m_pCurrentPanel, p->m_pAutoPanelWidget);

    p->SwitchUIMode(3);
    QVERIFY(p->m_pAnimationTimer && p->m_pAnimationTimer->isActive());
    QCOMPARE(p->m_pAnimationTimer->interval(), 20);
    // This slide runs on the real timer. It takes about 800 ms, so the limit of 3 seconds leaves
    // room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(p->m_iAnimationPhase, 0, 3000);
    QCOMPARE(p->m_pCurrentPanel, p->m_pManualPanelWidget);
    QCOMPARE(p->m_pManualPanelWidget->pos(), QPoint(0, 0));
    QCOMPARE(p->m_pAutoPanelWidget->pos(), QPoint(0, -285));
    QVERIFY(p->m_pAutoPanelWidget->isHidden());
    QVERIFY(p->m_pRadioManual->isEnabled());
    // The end of the slide does not simply enable both buttons: the automatic one comes back only
    // if Wi-Fi is on.
    QCOMPARE(p->m_pRadioAutomatic->isEnabled(), wifiOn);
    QVERIFY(!p->m_pAnimationTimer->isActive());
}

void CombinedPanelTest::radioOfModeInForceOnlyLogs()
{
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    // Neither true nor false, so any write of the mode by the panel would replace it and be
    // noticed. It is set after makePanel, which has by then started in manual mode.
    m_host->setSetting("WiFiMode", "Automatic", "unchanged");
    p->onManualRadioBtnClicked();
    QVERIFY(m_host->hasLog("Manual radio button has already checked!"));
    QCOMPARE(m_host->setting("WiFiMode", "Automatic"), QString("unchanged"));
    QVERIFY(p->m_pRadioManual->isEnabled() && p->m_pRadioAutomatic->isEnabled());
    QVERIFY(!p->m_pAnimationTimer);

    setAutoChecked(true);
    p->onAutoRadioBtnClicked();
    QVERIFY(m_host->hasLog("Auto radio button has already checked!"));
    QCOMPARE(m_host->setting("WiFiMode", "Automatic"), QString("unchanged"));
    QVERIFY(!p->m_pAnimationTimer);
}

void CombinedPanelTest::switchUIMode_data()
{
    QTest::addColumn<int>("mode");
    // Mode 3, which starts the slide, is left out here and covered by
    // manualClickWaitsForSwitchUIMode. Of the values listed, 0 has an effect and the others must
    // change nothing.
    QTest::newRow("0 records manual") << 0;
    QTest::newRow("1 ignored") << 1;
    QTest::newRow("2 ignored") << 2;
    QTest::newRow("4 ignored") << 4;
    QTest::newRow("-1 ignored") << -1;
}

void CombinedPanelTest::switchUIMode()
{
    QFETCH(int, mode);
    m_host->setSetting("WiFiMode", "Automatic", "true");
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    // One button is disabled by hand, so the later check can tell that the enabled states were
    // left alone and not just set to the same values again.
    p->m_pRadioManual->setEnabled(false);
    p->m_pLabelAutoConnectingMsg->setText("before");

    p->SwitchUIMode(mode);
    const bool manual = 0 == mode;
    QCOMPARE(p->m_pRadioManual->isChecked(), manual);
    QCOMPARE(p->m_pRadioAutomatic->isChecked(), !manual);
    QCOMPARE(p->m_bAutoMode, !manual);
    QCOMPARE(m_host->setting("WiFiMode", "Automatic"), QString(manual ? "false" : "true"));
    QCOMPARE(p->m_pLabelAutoConnectingMsg->text(), QString(manual ? "Switching mode" : "before"));
    // No slide and the enabled states stay.
    QVERIFY(!p->m_pAnimationTimer);
    QVERIFY(!p->m_pRadioManual->isEnabled());
    QVERIFY(p->m_pRadioAutomatic->isEnabled());
    // Mode 0 changes the recorded mode and the checked button, but the automatic panel stays in
    // view because no slide has been started.
    QCOMPARE(p->m_pCurrentPanel, p->m_pAutoPanelWidget);
}

// ------------------------------------------------------------------ state display

void CombinedPanelTest::manual3GState_data()
{
    // upBefore is the connection flag before the event and upAfter the one expected after it.
    // States that leave the display unchanged are tried with the flag up or down, and it has to
    // survive them.
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("upBefore");
    QTest::addColumn<QString>("text"); // empty: unchanged
    QTest::addColumn<bool>("upAfter");
    QTest::newRow("0") << 0 << 0 << true << "Off" << false;
    QTest::newRow("5") << 5 << 0 << true << "Off" << false;
    QTest::newRow("9") << 9 << 0 << true << "Off" << false;
    QTest::newRow("1") << 1 << 0 << false << "On" << true;
    QTest::newRow("8") << 8 << 0 << false << "On" << true;
    QTest::newRow("3 unchanged") << 3 << 0 << false << QString() << false;
    QTest::newRow("4 unchanged") << 4 << 0 << true << QString() << true;
    QTest::newRow("6 unchanged") << 6 << 0 << true << QString() << true;
    // The 3G row treats an NDIS connection like a dial-up one, so the same states lead to the same
    // texts.
    QTest::newRow("NDIS 1") << 1 << 2 << false << "On" << true;
    QTest::newRow("NDIS 0") << 0 << 2 << true << "Off" << false;
    QTest::newRow("NDIS 4 unchanged") << 4 << 2 << false << QString() << false;
}

void CombinedPanelTest::manual3GState()
{
    QFETCH(int, state);
    QFETCH(int, type);
    QFETCH(bool, upBefore);
    QFETCH(QString, text);
    QFETCH(bool, upAfter);
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    // Brings the flag to its starting value through the panel's own path. The sentinels are
    // planted after this, since this call would otherwise overwrite them.
    p->UpdateUIOnStatusChanged(
        upBefore ? CONNECT_STATE_CONNECTED : CONNECT_STATE_DISCONNECTED, CONNECT_TYPE_DIALUP);
    p->m_pLabel3GConnectState->setText("sentinel");
    p->m_pLabel3GConnectState->setToolTip(QString());
    p->m_pLabel3GConnectStateIcon->setPixmap(solid(kSentinel));
    p->m_pButton3GConnect->setText("sentinel");
    p->m_pButton3GConnect->setToolTip(QString());
    p->m_pCombo3GProfiles->setEnabled(true);
    // Remembered to show that a 3G event leaves the Wi-Fi row untouched.
    const QString wifiText = p->m_pLabelWifiConnectState->text();

    p->UpdateUIOnStatusChanged(state, type);
    QCOMPARE(p->m_b3GConnected, upAfter);
    QCOMPARE(p->m_pLabelWifiConnectState->text(), wifiText);
    // An empty expectation means the event must not touch the display, so each sentinel has to be
    // there still and the remaining checks do not apply.
    if (text.isEmpty()) {
        QCOMPARE(p->m_pLabel3GConnectState->text(), QString("sentinel"));
        QCOMPARE(labelColour(p->m_pLabel3GConnectStateIcon), kSentinel);
        QCOMPARE(p->m_pButton3GConnect->text(), QString("sentinel"));
        QVERIFY(p->m_pCombo3GProfiles->isEnabled());
        return;
    }
    const bool connected = text == "On";
    QCOMPARE(fullText(p->m_pLabel3GConnectState), text);
    QVERIFY(p->m_pLabel3GConnectState->isVisible());
    QCOMPARE(labelColour(p->m_pLabel3GConnectStateIcon), connected ? kConnected : kDisconnected);
    QCOMPARE(fullText(p->m_pButton3GConnect),
        QString(connected ? "IDS_DIALUPUI_DISCONNECT" : "IDS_DIALUPUI_CONNECT"));
    // The profile list is locked while connected and opened again after the line is down.
    QCOMPARE(p->m_pCombo3GProfiles->isEnabled(), !connected);
}

void CombinedPanelTest::manualWifiState_data()
{
    // listBefore and listAfter are the enabled states of the network list, and items its expected
    // content. The single entry named sentinel in items means that the list was not rebuilt.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("wifiOn");
    QTest::addColumn<bool>("listBefore");
    QTest::addColumn<QString>("text"); // empty: unchanged
    QTest::addColumn<bool>("listAfter");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("1") << 1 << true << true << "On" << false << QStringList { "Home" };
    QTest::newRow("0") << 0 << true << false << "Off" << true << QStringList { "A", "B", "Other networks" };
    QTest::newRow("5") << 5 << true << false << "Off" << true << QStringList { "A", "B", "Other networks" };
    // With Wi-Fi off, a disconnect empties the list but does not enable it; the state it had
    // before is kept.
    QTest::newRow("0 Wi-Fi off keeps the list state")
        << 0 << false << false << "Off" << false << QStringList();
    QTest::newRow("3 takes the network")
        << 3 << true << true << QString() << true << QStringList { "sentinel" };
    QTest::newRow("4 unchanged") << 4 << true << true << QString() << true << QStringList { "sentinel" };
    QTest::newRow("10 unchanged") << 10 << true << false << QString() << false << QStringList { "sentinel" };
}

void CombinedPanelTest::manualWifiState()
{
    QFETCH(int, state);
    QFETCH(bool, wifiOn);
    QFETCH(bool, listBefore);
    QFETCH(QString, text);
    QFETCH(bool, listAfter);
    QFETCH(QStringList, items);
    m_host->setSetting("WIFI", "enable", wifiOn ? "1" : "0");
    m_host->wlan()->setNetworks(networks({ "A", "B" }, { 1, 2 }));
    m_host->wlan()->setCurrentInfo("Home", 3, 0);
    // The fake reports a connection only for the row with state 1, so that the event and the Wi-Fi
    // side agree.
    m_host->wlan()->setConnected(1 == state);
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    // The user's earlier choice.
    emit p->m_pComboWifiProfiles->textActivated("B-before");
    p->m_pLabelWifiConnectState->setText("sentinel");
    p->m_pLabelWifiConnectState->setToolTip(QString());
    p->m_pLabelWifiConnectStateIcon->setPixmap(solid(kSentinel));
    p->m_pButtonWifiConnect->setText("sentinel");
    p->m_pButtonWifiConnect->setToolTip(QString());
    p->m_pComboWifiProfiles->clear();
    p->m_pComboWifiProfiles->addItem("sentinel");
    p->m_pComboWifiProfiles->setEnabled(listBefore);

    p->UpdateUIOnStatusChanged(state, CONNECT_TYPE_WIFI);
    QCOMPARE(p->m_pWiFiStatusInfo->m_iConnectState, state);
    QCOMPARE(itemTexts(p->m_pComboWifiProfiles), items);
    QCOMPARE(p->m_pComboWifiProfiles->isEnabled(), listAfter);
    // When connecting starts, the network in progress replaces the user's earlier choice: B-before
    // gives way to Home, both as the current profile and as the selection.
    if (3 == state) {
        QCOMPARE(p->m_pWiFiStatusInfo->m_strCurProfile, QString("Home"));
        QCOMPARE(p->m_strSelectedWifiProfile, QString("Home"));
    }
    if (text.isEmpty()) {
        QCOMPARE(p->m_pLabelWifiConnectState->text(), QString("sentinel"));
        QCOMPARE(labelColour(p->m_pLabelWifiConnectStateIcon), kSentinel);
        QCOMPARE(p->m_pButtonWifiConnect->text(), QString("sentinel"));
        return;
    }
    const bool connected = text == "On";
    QCOMPARE(fullText(p->m_pLabelWifiConnectState), text);
    QCOMPARE(labelColour(p->m_pLabelWifiConnectStateIcon), connected ? kConnected : kDisconnected);
    QCOMPARE(fullText(p->m_pButtonWifiConnect),
        QString(connected ? "IDS_DIALUPUI_DISCONNECT" : "IDS_DIALUPUI_CONNECT"));
    QCOMPARE(p->m_pWiFiStatusInfo->m_strCurProfile, QString(connected ? "Home" : ""));
}

void CombinedPanelTest::autoWifiState_data()
{
    // In automatic mode one set of widgets serves both lines, so the expected display depends on
    // the Wi-Fi event and on whether 3G is up. An empty header means that neither line is shown as
    // connected.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("up3G");
    QTest::addColumn<QString>("header"); // "sentinel": display unchanged
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("list");
    const QString keep = "sentinel";
    const QStringList kept { "sentinel" };
    QTest::newRow("0, 3G down") << 0 << false << ""
                                << "" << QStringList();
    QTest::newRow("0 while 3G is up: message emptied only") << 0 << true << keep << "" << kept;
    QTest::newRow("5, 3G down") << 5 << false << ""
                                << "" << QStringList();
    QTest::newRow("1") << 1 << false << "WIFI"
                       << "" << QStringList { "Home" };
    // While 3G carries the connection, a Wi-Fi attempt changes the message line only in wording:
    // the header and the list go on showing 3G and its profile P1.
    QTest::newRow("3 while 3G is up") << 3 << true << "3G/LTE"
                                      << "Connecting to Home..." << QStringList { "P1" };
    QTest::newRow("3, 3G down") << 3 << false << ""
                                << "Connecting to Home..." << QStringList();
    QTest::newRow("10") << 10 << false << keep << "No network to connect to" << kept;
    QTest::newRow("4 unchanged") << 4 << false << keep << "sentinel message" << kept;
    QTest::newRow("11 unchanged") << 11 << true << keep << "sentinel message" << kept;
}

void CombinedPanelTest::autoWifiState()
{
    QFETCH(int, state);
    QFETCH(bool, up3G);
    QFETCH(QString, header);
    QFETCH(QString, message);
    QFETCH(QStringList, list);
    m_host->setSetting("WiFiMode", "Automatic", "true");
    m_host->wlan()->setCurrentInfo("Home", 2, 0);
    m_host->wlan()->setConnected(1 == state);
    m_viewHost.connectedProfile = "P1";
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    // The 3G state goes in before the sentinels, because this call draws the same widgets the
    // Wi-Fi event is checked on.
    p->UpdateUIOnStatusChanged(
        up3G ? CONNECT_STATE_CONNECTED : CONNECT_STATE_DISCONNECTED, CONNECT_TYPE_DIALUP);
    p->m_pLabelAutoHeaderText->setText("sentinel");
    p->m_pLabelAutoConnectState->setText("sentinel");
    p->m_pLabelAutoConnectState->setToolTip(QString());
    p->m_pLabelAutoConnectStateIcon->setPixmap(solid(kSentinel));
    p->m_pLabelAutoConnectingMsg->setText("sentinel message");
    p->m_pComboAutoProfiles->clear();
    p->m_pComboAutoProfiles->addItem("sentinel");

    p->UpdateUIOnStatusChanged(state, CONNECT_TYPE_WIFI);
    QCOMPARE(p->m_pLabelAutoConnectingMsg->text(), message);
    QCOMPARE(itemTexts(p->m_pComboAutoProfiles), list);
    QCOMPARE(p->m_pLabelAutoHeaderText->text(), header);
    if (header == "sentinel") {
        QCOMPARE(p->m_pLabelAutoConnectState->text(), QString("sentinel"));
        QCOMPARE(labelColour(p->m_pLabelAutoConnectStateIcon), kSentinel);
        return;
    }
    const bool connected = !header.isEmpty();
    QCOMPARE(fullText(p->m_pLabelAutoConnectState), QString(connected ? "On" : "Off"));
    QCOMPARE(labelColour(p->m_pLabelAutoConnectStateIcon), connected ? kConnected : kDisconnected);
    // The fake reports signal level 2 for Home, so the icon has to be the picture of that level.
    if (1 == state)
        QCOMPARE(iconLeftColour(p->m_pComboAutoProfiles->itemIcon(0)), levelColour(2));
}

void CombinedPanelTest::auto3GState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("wifiState");
    QTest::addColumn<bool>("wifiConnected");
    QTest::addColumn<QString>("header"); // "sentinel": display unchanged
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("upAfter");
    const QString keep = "sentinel";
    const QStringList kept { "sentinel" };
    QTest::newRow("0") << 0 << 0 << false << ""
                       << "" << QStringList() << false;
    QTest::newRow("5") << 5 << 0 << false << ""
                       << "" << QStringList() << false;
    // Wi-Fi still carries the connection, so a 3G line going down must not make the view say Off.
    QTest::newRow("0 while Wi-Fi is connected: nothing")
        << 0 << 0 << true << keep << "sentinel message" << kept << false;
    QTest::newRow("1") << 1 << 0 << false << "3G/LTE"
                       << "" << QStringList { "P1" } << true;
    QTest::newRow("8") << 8 << 0 << false << "3G/LTE"
                       << "" << QStringList { "P1" } << true;
    QTest::newRow("1 with Wi-Fi searching") << 1 << 10 << false << "3G/LTE"
                                            << "" << QStringList { "P1" } << true;
    QTest::newRow("3") << 3 << 0 << false << ""
                       << "Connecting to Auto3G..." << QStringList() << false;
    QTest::newRow("4 unchanged") << 4 << 0 << false << keep << "sentinel message" << kept << false;
    // The flag and the display are separate: 3G is recorded as up although Wi-Fi keeps the view.
    // The next row is the opposite case, a 3G disconnect that stays unseen while Wi-Fi is
    // connecting.
    QTest::newRow("1 while Wi-Fi is 1: not shown")
        << 1 << 1 << true << keep << "sentinel message" << kept << true;
    QTest::newRow("0 while Wi-Fi is 3: not shown")
        << 0 << 3 << false << keep << "sentinel message" << kept << false;
    QTest::newRow("NDIS 1") << 1 << 0 << false << "3G/LTE"
                            << "" << QStringList { "P1" } << true;
}

void CombinedPanelTest::auto3GState()
{
    QFETCH(int, state);
    QFETCH(int, wifiState);
    QFETCH(bool, wifiConnected);
    QFETCH(QString, header);
    QFETCH(QString, message);
    QFETCH(QStringList, list);
    QFETCH(bool, upAfter);
    // The connection type is taken from the row's title, so a title that begins with NDIS selects
    // type 2. Renaming such a row would silently change what it tests.
    const int type = QByteArray(QTest::currentDataTag()).startsWith("NDIS") ? 2 : 0;
    m_host->setSetting("WiFiMode", "Automatic", "true");
    // Two different names show which source is used: the connecting message takes the automatic 3G
    // profile Auto3G, and the list of a connected line takes the view host's P1.
    m_host->wlan()->set3GProfile("Auto3G", 1);
    m_viewHost.connectedProfile = "P1";
    makePanel();
    m_host->wlan()->setConnected(wifiConnected);
    C3GAndWiFiUIPanel* p = m_panel;
    p->UpdateUIOnStatusChanged(wifiState, CONNECT_TYPE_WIFI);
    p->m_pLabelAutoHeaderText->setText("sentinel");
    p->m_pLabelAutoConnectState->setText("sentinel");
    p->m_pLabelAutoConnectState->setToolTip(QString());
    p->m_pLabelAutoConnectStateIcon->setPixmap(solid(kSentinel));
    p->m_pLabelAutoConnectingMsg->setText("sentinel message");
    p->m_pComboAutoProfiles->clear();
    p->m_pComboAutoProfiles->addItem("sentinel");

    p->UpdateUIOnStatusChanged(state, type);
    QCOMPARE(p->m_b3GConnected, upAfter);
    QCOMPARE(p->m_pLabelAutoConnectingMsg->text(), message);
    QCOMPARE(itemTexts(p->m_pComboAutoProfiles), list);
    QCOMPARE(p->m_pLabelAutoHeaderText->text(), header);
    if (header == "sentinel") {
        QCOMPARE(p->m_pLabelAutoConnectState->text(), QString("sentinel"));
        QCOMPARE(labelColour(p->m_pLabelAutoConnectStateIcon), kSentinel);
        return;
    }
    const bool connected = !header.isEmpty();
    QCOMPARE(fullText(p->m_pLabelAutoConnectState), QString(connected ? "On" : "Off"));
    QCOMPARE(labelColour(p->m_pLabelAutoConnectStateIcon), connected ? kConnected : kDisconnected);
}

void CombinedPanelTest::messagePercentReplaced_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("message");
    QTest::newRow("one") << "Connecting to %..."
                         << "Connecting to Cafe...";
    // Each percent sign is replaced, so three of them give the name three times; a text without
    // one is shown unchanged.
    QTest::newRow("several") << "% (%) %"
                             << "Cafe (Cafe) Cafe";
    QTest::newRow("none") << "Connecting"
                          << "Connecting";
}

void CombinedPanelTest::messagePercentReplaced()
{
    QFETCH(QString, translation);
    QFETCH(QString, message);
    const QString saved = g_translator->text("IDS_MSG_DIAPUP_CONNECT");
    g_translator->set("IDS_MSG_DIAPUP_CONNECT", translation);
    m_host->setSetting("WiFiMode", "Automatic", "true");
    m_host->wlan()->setCurrentInfo("Cafe", 1, 0);
    makePanel();
    m_panel->UpdateUIOnStatusChanged(3, CONNECT_TYPE_WIFI);
    // The translator is shared by all tests. The old wording is put back before the comparison,
    // since a failed comparison returns at once and would leave the changed text to later tests.
    g_translator->set("IDS_MSG_DIAPUP_CONNECT", saved);
    QCOMPARE(m_panel->m_pLabelAutoConnectingMsg->text(), message);
}

void CombinedPanelTest::messageElidedWithToolTip()
{
    m_host->setSetting("WiFiMode", "Automatic", "true");
    makePanel();
    QLabel* line = m_panel->m_pLabelAutoConnectingMsg;
    // The message may run from its own left edge to the right edge of the lower border. This
    // repeats the panel's limit, so the width check below measures against the same room.
    const int room = m_panel->m_pLabelAutoLowerBorder->geometry().right() - line->x();
    QVERIFY2(room > 100, qPrintable(QString::number(room)));

    m_panel->setAutoConnectMsgText("Fits");
    QCOMPARE(line->text(), QString("Fits"));
    QVERIFY(line->toolTip().isEmpty());

    // Six repeats of 48 characters make 288, far more than the line can hold.
    const QString longText = QString("Connecting to the network with a very long name ").repeated(6);
    m_panel->setAutoConnectMsgText(longText);
    QVERIFY(line->text() != longText);
    // The shortened text ends in the single ellipsis character, not in three dots, and the tool
    // tip keeps the whole text.
    QVERIFY(line->text().endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(line->font()).horizontalAdvance(line->text()) <= room);
    QCOMPARE(line->toolTip(), longText);

    // A name with markup is shown as typed in the tool tip as well.
    const QString markup = QString("<b>x</b> ").repeated(40).trimmed();
    m_panel->setAutoConnectMsgText(markup);
    QCOMPARE(shownToolTip(line->toolTip()), markup);

    // A text that fits again must also remove the old tool tip, or it would go on showing the
    // former message.
    m_panel->setAutoConnectMsgText("Fits again");
    QVERIFY(line->toolTip().isEmpty());
}

void CombinedPanelTest::promptFilterInAutomaticMode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state3G");
    QTest::addColumn<int>("wifiState");
    QTest::addColumn<bool>("shown");
    QTest::newRow("progress text") << "Dialing..." << 3 << 0 << true;
    // Two texts are dropped for their wording alone, the disconnect tip and the connected text.
    // The rows after them drop an ordinary text because a line is already connected.
    QTest::newRow("disconnect tip") << "Disconnect tip" << 0 << 0 << false;
    QTest::newRow("connected text") << "On" << 0 << 0 << false;
    QTest::newRow("3G connected") << "Dialing..." << 1 << 0 << false;
    // State 8 does not count as connected in this filter, although the display treats it as
    // connected.
    QTest::newRow("3G 8 still shows") << "Dialing..." << 8 << 0 << true;
    QTest::newRow("Wi-Fi connected") << "Dialing..." << 0 << 1 << false;
}

void CombinedPanelTest::promptFilterInAutomaticMode()
{
    QFETCH(QString, text);
    QFETCH(int, state3G);
    QFETCH(int, wifiState);
    QFETCH(bool, shown);
    m_host->setSetting("WiFiMode", "Automatic", "true");
    makePanel();
    // The dialog's label exists only after this call, and the test needs it to show that automatic
    // mode leaves the dialog's text alone.
    m_panel->CreateMsgDlg();
    DialupMsgDlg* dlg = DialupMsgDlg::instance();
    QVERIFY(dlg && dlg->m_plabelMsgDlgText);
    dlg->m_plabelMsgDlgText->setText("dialog before");
    // The filter takes the 3G state from the logic and the Wi-Fi state from the panel's status
    // record, so each is set in its own place.
    logic()->SetConnectState(static_cast<_UTPS_EN_CONNECT_STATE>(state3G));
    m_panel->UpdateUIOnStatusChanged(wifiState, CONNECT_TYPE_WIFI);
    m_panel->m_pLabelAutoConnectingMsg->setText("before");

    m_panel->UpdateMsgDlgPrompt(text);
    QCOMPARE(m_panel->m_pLabelAutoConnectingMsg->text(), shown ? text : QString("before"));
    QCOMPARE(dlg->m_plabelMsgDlgText->text(), QString("dialog before"));

    // Manual mode forwards to the dialog whatever the text.
    setAutoChecked(false);
    m_panel->UpdateMsgDlgPrompt(text);
    QCOMPARE(dlg->m_plabelMsgDlgText->text(), text);
    m_panel->DestroyMsgDlg();
}

// Goes through the show and hide calls twice. In manual mode they act on the dialog; in automatic
// mode, where the message line takes its place, neither kind may change its visibility.
void CombinedPanelTest::messageDialogOnlyInManualMode()
{
    makePanel();
    DialupMsgDlg* dlg = DialupMsgDlg::instance();
    QVERIFY(dlg);
    m_panel->CreateMsgDlg();
    QVERIFY(dlg->m_pdialogDialupMsg);
    m_panel->ShowMsgDlg();
    QVERIFY(dlg->m_pdialogDialupMsg->isVisible());
    m_panel->HideMsgDlg();
    QVERIFY(!dlg->m_pdialogDialupMsg->isVisible());
    m_panel->ShowMsgDlgOnNoProfile();
    QVERIFY(dlg->m_pdialogDialupMsg->isVisible());
    m_panel->HideMsgDlgOnCancel(0);
    QVERIFY(!dlg->m_pdialogDialupMsg->isVisible());
    m_panel->ShowHideMsgDlgOnStatusChanged(3);
    QVERIFY(dlg->m_pdialogDialupMsg->isVisible());
    m_panel->HideMsgDlgOnRedial();
    QVERIFY(!dlg->m_pdialogDialupMsg->isVisible());

    setAutoChecked(true);
    m_host->clearLog();
    m_panel->ShowMsgDlg();
    m_panel->ShowMsgDlgOnNoProfile();
    m_panel->ShowHideMsgDlgOnStatusChanged(3);
    QVERIFY(!dlg->m_pdialogDialupMsg->isVisible());
    // The call is still logged in automatic mode; only its effect on the dialog is left out.
    QVERIFY(m_host->hasLog("Show Msg Dialog On Connect State Changed : 3"));
    // Shown directly and not through the panel, so the hide calls that follow have something they
    // could wrongly hide.
    dlg->m_pdialogDialupMsg->show();
    m_panel->HideMsgDlg();
    m_panel->HideMsgDlgOnCancel(0);
    m_panel->HideMsgDlgOnRedial();
    QVERIFY(dlg->m_pdialogDialupMsg->isVisible());

    // Creating and destroying are forwarded in either mode.
    m_panel->DestroyMsgDlg();
    QVERIFY(!dlg->m_pdialogDialupMsg);
    m_panel->CreateMsgDlg();
    QVERIFY(dlg->m_pdialogDialupMsg);
    m_panel->DestroyMsgDlg();
}

void CombinedPanelTest::haveConnected_data()
{
    QTest::addColumn<int>("state3G");
    QTest::addColumn<int>("wifiState");
    QTest::addColumn<bool>("connected");
    QTest::newRow("idle") << 0 << 0 << false;
    QTest::newRow("3G 1") << 1 << 0 << true;
    // Only state 1 counts as connected here, for 3G and for Wi-Fi alike; state 8 does not.
    QTest::newRow("3G 8 does not count") << 8 << 0 << false;
    QTest::newRow("3G connecting") << 3 << 0 << false;
    QTest::newRow("Wi-Fi 1") << 0 << 1 << true;
    QTest::newRow("Wi-Fi 8 does not count") << 0 << 8 << false;
}

void CombinedPanelTest::haveConnected()
{
    QFETCH(int, state3G);
    QFETCH(int, wifiState);
    QFETCH(bool, connected);
    makePanel(false);
    // 3G is judged by the logic's state and Wi-Fi by the status record the panel updates, hence
    // the two different ways of setting them.
    logic()->SetConnectState(static_cast<_UTPS_EN_CONNECT_STATE>(state3G));
    m_panel->UpdateUIOnStatusChanged(wifiState, CONNECT_TYPE_WIFI);
    QCOMPARE(m_panel->haveConnected(), connected);
}

void CombinedPanelTest::setLanguageRefreshesTexts()
{
    m_host->setSetting("WiFiMode", "Automatic", "true");
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    g_translator->set("IDS_AUTO_MODE", "Automatic");
    g_translator->set("IDS_AVAILABLE_NETWORK_COUNT", "Networks %d");
    // Puts the panel into a mixed state first: 3G connected, four networks found and Wi-Fi in
    // state 10. setLanguage then has to rebuild every text from that state and not from defaults.
    p->UpdateUIOnStatusChanged(CONNECT_STATE_CONNECTED, CONNECT_TYPE_DIALUP);
    p->OnAvailableWiFiNetwork(4, 0);
    p->UpdateUIOnStatusChanged(10, CONNECT_TYPE_WIFI);
    // Overwritten so that the message expected at the end can only come from setLanguage.
    p->m_pLabelAutoConnectingMsg->setText("old");
    p->setLanguage();
    // The shared translator is restored before the first comparison, as a failing one would skip
    // the rest of the test.
    g_translator->unset("IDS_AUTO_MODE");
    g_translator->set("IDS_AVAILABLE_NETWORK_COUNT", "Available networks: %d");

    QCOMPARE(p->m_pRadioAutomatic->text(), QString("Automatic"));
    QCOMPARE(fullText(p->m_pButton3GConnect), QString("IDS_DIALUPUI_DISCONNECT"));
    QCOMPARE(fullText(p->m_pLabel3GConnectState), QString("On"));
    QCOMPARE(fullText(p->m_pButtonWifiConnect), QString("IDS_DIALUPUI_CONNECT"));
    QCOMPARE(fullText(p->m_pLabelWifiConnectState), QString("Off"));
    QCOMPARE(fullText(p->m_pLabelAutoConnectState), QString("On"));
    QCOMPARE(p->m_pLabelWifiHyperlink->text(), QString("<a href = Networks&nbsp;4>Networks&nbsp;4</a>"));
    QCOMPARE(p->m_pLabelAutoHyperlink->text(), QString("<a href = Networks&nbsp;4>Networks&nbsp;4</a>"));
    QCOMPARE(p->m_pLabelAutoConnectingMsg->text(), QString("No network to connect to"));
}

// ------------------------------------------------------------------ lists and actions

void CombinedPanelTest::wifiList_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("wifiState");
    QTest::addColumn<bool>("wifiOn");
    QTest::addColumn<QString>("choiceBefore");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("choiceAfter");
    const QStringList ab { "A", "B" };
    const QStringList abOthers { "A", "B", "Other networks" };
    // Rows with Wi-Fi on and no connection list the networks and then the entry for others. The
    // earlier choice is selected if it is still listed, else the first network becomes both the
    // selection and the new choice.
    QTest::newRow("A, B without a choice") << ab << 0 << true << "" << abOthers << 0 << "A";
    QTest::newRow("choice kept") << ab << 0 << true << "B" << abOthers << 1 << "B";
    QTest::newRow("stale choice") << ab << 0 << true << "Gone" << abOthers << 0 << "A";
    QTest::newRow("choice is case-sensitive") << ab << 5 << true << "b" << abOthers << 0 << "A";
    // Without networks the entry for others is the only one, but it is not selected: the index
    // stays -1 and the choice stays empty.
    QTest::newRow("no networks") << QStringList() << 0 << true << "" << QStringList { "Other networks" } << -1
                                 << "";
    // While a network is connected, connecting or disconnecting, the list holds just that network.
    // The user's choice is not overwritten, so it is still B although Home is shown.
    QTest::newRow("connected: one item") << ab << 1 << true << "B" << QStringList { "Home" } << 0 << "B";
    QTest::newRow("connecting: one item") << ab << 3 << true << "" << QStringList { "Home" } << 0 << "";
    QTest::newRow("disconnecting: one item") << ab << 4 << true << "" << QStringList { "Home" } << 0 << "";
    QTest::newRow("Wi-Fi off: empty") << ab << 0 << false << "A" << QStringList() << -1 << "A";
}

void CombinedPanelTest::wifiList()
{
    QFETCH(QStringList, names);
    QFETCH(int, wifiState);
    QFETCH(bool, wifiOn);
    QFETCH(QString, choiceBefore);
    QFETCH(QStringList, items);
    QFETCH(int, current);
    QFETCH(QString, choiceAfter);
    m_host->wlan()->setNetworks(networks(names, { 2, 4 }));
    m_host->wlan()->setCurrentInfo("Home", 5, 0);
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    // The list is loaded and the switch and state applied before the choice is made, because these
    // steps can set or clear the choice themselves. updateWifiComboBox below then starts from
    // exactly choiceBefore.
    p->FlushWifiNetworklist();
    p->OnWiFiCheckBoxChange(wifiOn);
    p->UpdateUIOnStatusChanged(wifiState, CONNECT_TYPE_WIFI);
    // The user's earlier choice.
    emit p->m_pComboWifiProfiles->textActivated(choiceBefore);

    p->updateWifiComboBox();
    QComboBox* combo = p->m_pComboWifiProfiles;
    QCOMPARE(itemTexts(combo), items);
    QCOMPARE(combo->currentIndex(), current);
    QCOMPARE(p->m_strSelectedWifiProfile, choiceAfter);
    // The entries carry no item data, so the panel has to work with their texts.
    for (int i = 0; i < combo->count(); ++i)
        QVERIFY(!combo->itemData(i).isValid());
    // Home gets the level of the current connection, 5, while listed networks get their own
    // levels, 2 for A and 4 for B.
    if (items == QStringList { "Home" })
        QCOMPARE(iconLeftColour(combo->itemIcon(0)), levelColour(5));
    if (items.size() == 3) {
        QCOMPARE(iconLeftColour(combo->itemIcon(0)), levelColour(2));
        QCOMPARE(iconLeftColour(combo->itemIcon(1)), levelColour(4));
    }
    if (items.contains("Other networks"))
        QCOMPARE(iconLeftColour(combo->itemIcon(combo->count() - 1)), QColor(Qt::yellow));
}

void CombinedPanelTest::pickingOthersKeepsChoice()
{
    m_host->wlan()->setNetworks(networks({ "A", "B" }, { 1, 2 }));
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    QComboBox* combo = p->m_pComboWifiProfiles;
    p->OnAvailableWiFiNetwork(2, 0);
    QCOMPARE(itemTexts(combo), QStringList({ "A", "B", "Other networks" }));

    combo->setCurrentIndex(1);
    emit combo->textActivated("B");
    QCOMPARE(p->m_strSelectedWifiProfile, QString("B"));

    // textActivated is emitted by a user's pick, not by setCurrentIndex. The test therefore does
    // both, to leave the box as a real pick would: the entry for others is current when the slot
    // runs.
    combo->setCurrentIndex(2);
    emit combo->textActivated("Other networks");
    // The entry for others is an action, not a network: it opens the Wi-Fi settings page, and the
    // box goes back to the network chosen before.
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(p->m_strSelectedWifiProfile, QString("B"));
    QCOMPARE(m_host->settingDialog()->pages(), QStringList { "WLANPlugin" });

    // Without a choice nothing is selected afterwards.
    emit combo->textActivated(QString());
    emit combo->textActivated("Other networks");
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(p->m_strSelectedWifiProfile.isEmpty());
}

void CombinedPanelTest::linkText_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("wifiOn");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    QTest::newRow("manual, 3 networks") << false << true << 3 << "3";
    QTest::newRow("automatic, 3 networks") << true << true << 3 << "3";
    // The reported number is stored even while Wi-Fi is off; only the link shows 0. This lets the
    // right number come back once Wi-Fi is switched on.
    QTest::newRow("Wi-Fi off shows 0") << false << false << 3 << "0";
}

void CombinedPanelTest::linkText()
{
    QFETCH(bool, automatic);
    QFETCH(bool, wifiOn);
    QFETCH(int, count);
    QFETCH(QString, shown);
    m_host->setSetting("WIFI", "enable", wifiOn ? "1" : "0");
    m_host->setSetting("WiFiMode", "Automatic", automatic ? "true" : "false");
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    // Only the link of the mode in view is refreshed. The other one keeps its text, which is
    // compared with the copy taken before the call.
    QLabel* inView = automatic ? p->m_pLabelAutoHyperlink : p->m_pLabelWifiHyperlink;
    QLabel* other = automatic ? p->m_pLabelWifiHyperlink : p->m_pLabelAutoHyperlink;
    const QString before = other->text();

    p->OnAvailableWiFiNetwork(count, 77);
    QCOMPARE(p->m_pWiFiStatusInfo->m_iAvailableNetworkCount, count);
    const QString text = "Available&nbsp;networks:&nbsp;" + shown;
    QCOMPARE(inView->text(), QString("<a href = %1>%1</a>").arg(text));
    QCOMPARE(inView->textFormat(), Qt::RichText);
    QCOMPARE(other->text(), before);

    emit inView->linkActivated("x");
    QCOMPARE(m_host->settingDialog()->pages(), QStringList { "WLANPlugin" });
}

void CombinedPanelTest::formatHyperLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("link");
    // The text also serves as an unquoted link target, where an ordinary space would end the
    // attribute. Each space therefore becomes a non-breaking one, two in a row included.
    QTest::newRow("spaces") << "a b  c"
                            << "<a href = a&nbsp;b&nbsp;&nbsp;c>a&nbsp;b&nbsp;&nbsp;c</a>";
    QTest::newRow("angle brackets") << "<i>3</i>"
                                    << "<a href = &lt;i&gt;3&lt;/i&gt;>&lt;i&gt;3&lt;/i&gt;</a>";
    // Angle brackets are escaped so that they show as typed, but an ampersand passes through
    // unchanged.
    QTest::newRow("ampersand kept") << "A&B"
                                    << "<a href = A&B>A&B</a>";
    QTest::newRow("empty") << ""
                           << "<a href = ></a>";
}

void CombinedPanelTest::formatHyperLink()
{
    QFETCH(QString, text);
    QFETCH(QString, link);
    makePanel(false);
    QCOMPARE(m_panel->formatHyperLink(text), link);
}

void CombinedPanelTest::signalIcons()
{
    makePanel(false);
    QCOMPARE(iconLeftColour(m_panel->GetSignalIcon(3)), levelColour(3));
    QVERIFY(m_panel->GetSignalIcon(9).isNull());
    QVERIFY(m_panel->GetSignalIcon(-1).isNull());

    // In a right-to-left layout the icon is mirrored: the coloured left half moves to the right,
    // and the sample at the left finds white. The icons in the network list have to follow the
    // same rule.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(iconLeftColour(m_panel->GetSignalIcon(3)), QColor(Qt::white));
    m_host->wlan()->setNetworks(networks({ "A" }, { 4 }));
    m_panel->FlushWifiNetworklist();
    m_panel->updateWifiComboBox();
    QCOMPARE(iconLeftColour(m_panel->m_pComboWifiProfiles->itemIcon(0)), QColor(Qt::white));
    // The direction is read each time an icon is made, so after switching back the same call gives
    // the unmirrored picture again.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QCOMPARE(iconLeftColour(m_panel->GetSignalIcon(3)), levelColour(3));
}

void CombinedPanelTest::wifiSwitchedOffAndOn_data()
{
    QTest::addColumn<int>("wifiState");
    QTest::addColumn<bool>("listEnabled");
    QTest::newRow("disconnected") << 0 << true;
    QTest::newRow("connected") << 1 << false;
}

void CombinedPanelTest::wifiSwitchedOffAndOn()
{
    QFETCH(int, wifiState);
    QFETCH(bool, listEnabled);
    m_host->wlan()->setNetworks(networks({ "A", "B" }, { 1, 2 }));
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    p->OnAvailableWiFiNetwork(2, 0);
    QCOMPARE(p->m_strSelectedWifiProfile, QString("A"));

    // Switching Wi-Fi off disables its controls and the automatic mode, empties the list, forgets
    // the choice and shows a count of 0.
    p->OnWiFiCheckBoxChange(false);
    QVERIFY(!p->m_pWiFiStatusInfo->m_bWifiEnabled);
    QVERIFY(!p->m_pRadioAutomatic->isEnabled());
    QVERIFY(!p->m_pComboWifiProfiles->isEnabled());
    QVERIFY(!p->m_pButtonWifiConnect->isEnabled());
    QVERIFY(p->m_strSelectedWifiProfile.isEmpty());
    QCOMPARE(p->m_pComboWifiProfiles->count(), 0);
    QVERIFY(p->m_pLabelWifiHyperlink->text().endsWith(":&nbsp;0</a>"));

    m_host->wlan()->setCurrentInfo("Home", 3, 0);
    // The state changes while Wi-Fi is still off. Switching on then has to use the new state: a
    // connected network gives a locked list with Home alone, otherwise the networks are listed
    // again.
    p->UpdateUIOnStatusChanged(wifiState, CONNECT_TYPE_WIFI);
    p->OnWiFiCheckBoxChange(true);
    QVERIFY(p->m_pRadioAutomatic->isEnabled());
    QVERIFY(p->m_pButtonWifiConnect->isEnabled());
    QCOMPARE(p->m_pComboWifiProfiles->isEnabled(), listEnabled);
    // The count of 2 was kept while Wi-Fi was off, so the link shows it again without a new
    // report.
    QVERIFY(p->m_pLabelWifiHyperlink->text().endsWith(":&nbsp;2</a>"));
    QCOMPARE(itemTexts(p->m_pComboWifiProfiles),
        wifiState ? QStringList { "Home" } : QStringList({ "A", "B", "Other networks" }));
}

void CombinedPanelTest::signalStrengthUpdatesCurrentIcon()
{
    m_host->wlan()->setCurrentInfo("Home", 1, 0);
    m_host->wlan()->setConnected(true);
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    p->UpdateUIOnStatusChanged(1, CONNECT_TYPE_WIFI);
    // Fills the automatic list too, although manual mode is in view, so that it has an icon whose
    // staying the same can be checked.
    p->updateAutoPanelComboBox();
    QCOMPARE(iconLeftColour(p->m_pComboWifiProfiles->itemIcon(0)), levelColour(1));

    p->OnWiFiNetworkSignalStrength(4, 0);
    QCOMPARE(p->m_pWiFiStatusInfo->m_iSignalLevel, 4);
    QCOMPARE(iconLeftColour(p->m_pComboWifiProfiles->itemIcon(0)), levelColour(4));
    // The automatic list is not in view and keeps its icon.
    QCOMPARE(iconLeftColour(p->m_pComboAutoProfiles->itemIcon(0)), levelColour(1));

    setAutoChecked(true);
    p->OnWiFiNetworkSignalStrength(5, 0);
    // After the mode change the roles are swapped: the automatic list follows to level 5 and the
    // manual one stays at the level 4 it got before.
    QCOMPARE(iconLeftColour(p->m_pComboAutoProfiles->itemIcon(0)), levelColour(5));
    QCOMPARE(iconLeftColour(p->m_pComboWifiProfiles->itemIcon(0)), levelColour(4));
}

void CombinedPanelTest::connectedProfileShownWhenNotTheChosenOne()
{
    m_host->netConnectSetting()->addProfile(FakeNetConnectSetting::makeProfile("P1"));
    m_host->netConnectSetting()->addProfile(FakeNetConnectSetting::makeProfile("P2"));
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    // An explicit index selects that entry, so P1 is the chosen profile before the connection
    // comes up.
    p->updateComboBox(0);
    QCOMPARE(p->m_pCombo3GProfiles->currentText(), QString("P1"));

    // An MMS connect dialled P2 while P1 stays the chosen profile.
    m_viewHost.connectedProfile = "P2";
    logic()->SetConnectState(CONNECT_STATE_CONNECTED);
    p->UpdateUIOnStatusChanged(CONNECT_STATE_CONNECTED, CONNECT_TYPE_DIALUP);
    QCOMPARE(p->m_pCombo3GProfiles->currentText(), QString("P2"));
    QVERIFY(!p->m_pCombo3GProfiles->isEnabled());
}

// Walks through the change from 3G to Wi-Fi: the click asks the user, and after a yes the panel
// waits. The network is connected only when 3G reports that it is down.
void CombinedPanelTest::switch3GToWifiCompletesOnDisconnect()
{
    m_host->wlan()->setNetworks(networks({ "A", "B" }, { 1, 2 }));
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    p->OnAvailableWiFiNetwork(2, 0);
    logic()->SetConnectState(CONNECT_STATE_CONNECTED);
    p->UpdateUIOnStatusChanged(CONNECT_STATE_CONNECTED, CONNECT_TYPE_DIALUP);
    QVERIFY(p->m_b3GConnected);
    // Earlier calls, boxes and log lines are dropped, so the counts below belong to the click
    // alone.
    m_host->wlan()->clearCalls();
    m_host->clearMessageBoxes();
    m_host->clearLog();

    // No answer is queued here. The handover that follows shows that the fixture's standing answer
    // counts as a yes.
    p->m_pButtonWifiConnect->click();
    QCOMPARE(m_host->messageBoxCount(), 1);
    const HostApi::MessageBoxRequest box = m_host->messageBoxes().first();
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.parent, p->m_pWidgetParent);
    QCOMPARE(box.title, QString("IDS_DIALUPUI_PROMPT"));
    QCOMPARE(box.text, QString("IDS_DIALUPUI_SWITCHTO_DIALUP"));
    QCOMPARE(box.button1, QString("IDS_YES"));
    QCOMPARE(box.button2, QString("IDS_NO"));
    QVERIFY(box.button3.isEmpty());
    QVERIFY(box.modal);
    QCOMPARE(box.flags, Qt::WindowFlags(Qt::WindowCloseButtonHint));
    QVERIFY(!box.dialogRequested);
    QVERIFY(box.extra.isEmpty());
    QVERIFY(box.lastFlag);
    QVERIFY(m_host->hasLog("ConnectButtonClicked: Entered"));
    QVERIFY(p->m_handover.waitsForLineDown());
    // Connecting right away would start Wi-Fi while 3G is still up, so no ConnectNetwork call may
    // have been made yet.
    QCOMPARE(m_host->wlan()->callCount("ConnectNetwork"), 0);

    // The network listed when 3G is down is the one connected; a failure keeps it pending.
    p->m_pComboWifiProfiles->setCurrentIndex(1);
    p->UpdateUIOnStatusChanged(CONNECT_STATE_CONNECT_FAILED, CONNECT_TYPE_DIALUP);
    QVERIFY(p->m_handover.waitsForLineDown());
    QCOMPARE(m_host->wlan()->callCount("ConnectNetwork"), 0);
    // The logic is set to disconnected before the panel hears of it, so both agree when the
    // waiting handover is carried out.
    logic()->SetConnectState(CONNECT_STATE_DISCONNECTED);
    p->UpdateUIOnStatusChanged(CONNECT_STATE_DISCONNECTED, CONNECT_TYPE_DIALUP);
    QVERIFY(!p->m_handover.waitsForLineDown());
    QVERIFY(m_host->wlan()->calls().contains("ConnectNetwork(B)"));
    // Exactly one connect: the handover is cleared as it completes, so it is not carried out
    // twice.
    QCOMPARE(m_host->wlan()->callCount("ConnectNetwork"), 1);
}

void CombinedPanelTest::switchWifiTo3G_data()
{
    QTest::addColumn<int>("answer");
    // Three possible answers to the question. Only 1024 starts the switch; declining and closing
    // the box both have to leave Wi-Fi connected.
    QTest::newRow("declined") << 65536;
    QTest::newRow("closed") << 4194304;
    QTest::newRow("accepted") << 1024;
}

void CombinedPanelTest::switchWifiTo3G()
{
    QFETCH(int, answer);
    m_host->wlan()->setConnected(true);
    m_host->wlan()->setCurrentInfo("Home", 2, 0);
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    p->UpdateUIOnStatusChanged(1, CONNECT_TYPE_WIFI);
    m_host->wlan()->clearCalls();
    m_host->clearLog();
    // Queued before the click, because the scripted box is answered while the click is being
    // handled.
    m_host->queueMessageResult(answer);

    p->m_pButton3GConnect->click();
    QCOMPARE(m_host->messageBoxCount(), 1);
    QCOMPARE(m_host->messageBoxes().first().text, QString("IDS_DIALUPUI_SWITCHTO_DIALUP"));
    QVERIFY(!m_host->hasLog("onConnectButtonClicked: Entered"));
    if (1024 != answer) {
        QVERIFY(m_host->hasLog("user donnot want to switch to 3G"));
        QCOMPARE(m_host->wlan()->callCount("DisconnectNetwork"), 0);
        QVERIFY(!p->m_handover.waitsForWifiDown());
        return;
    }
    // After a yes, Wi-Fi is disconnected first and 3G is not dialled yet; the handover remembers
    // that the dial is still owed.
    QCOMPARE(m_host->wlan()->callCount("DisconnectNetwork"), 1);
    QVERIFY(p->m_handover.waitsForWifiDown());

    m_host->wlan()->setConnected(false);
    p->UpdateUIOnStatusChanged(5, CONNECT_TYPE_WIFI);
    // State 5 does not complete the handover. The dial waits for state 0, and the log line of the
    // connect routine shows that it then starts once.
    QVERIFY(p->m_handover.waitsForWifiDown());
    QVERIFY(!m_host->hasLog("onConnectButtonClicked: Entered"));
    p->UpdateUIOnStatusChanged(0, CONNECT_TYPE_WIFI);
    QVERIFY(!p->m_handover.waitsForWifiDown());
    QCOMPARE(m_host->logCount("onConnectButtonClicked: Entered"), 1);
}

void CombinedPanelTest::wifiButtonWithoutNetworks()
{
    m_host->wlan()->setNetworks(networks({ "A" }, { 1 }));
    makePanel();
    m_host->wlan()->clearCalls();
    m_host->clearMessageBoxes();
    // The fake still has network A, but the reported count is 0, and that count decides. The click
    // therefore gives a notice and touches neither connect nor disconnect.
    m_panel->OnAvailableWiFiNetwork(0, 0);
    m_panel->m_pButtonWifiConnect->click();
    QCOMPARE(m_host->messageBoxCount(), 1);
    const HostApi::MessageBoxRequest box = m_host->messageBoxes().first();
    QCOMPARE(box.icon, QMessageBox::Information);
    QVERIFY(!box.parent);
    QCOMPARE(box.title, QString("Wi-Fi prompt"));
    QCOMPARE(box.text, QString("No Wi-Fi network found"));
    QCOMPARE(box.button1, QString("IDS_OK"));
    QVERIFY(box.button2.isEmpty() && box.button3.isEmpty());
    QVERIFY(box.modal && box.lastFlag);
    QCOMPARE(m_host->wlan()->callCount("ConnectNetwork"), 0);
    QCOMPARE(m_host->wlan()->callCount("DisconnectNetwork"), 0);

    // With networks the chosen one is connected.
    m_panel->OnAvailableWiFiNetwork(1, 0);
    m_panel->m_pButtonWifiConnect->click();
    QVERIFY(m_host->wlan()->calls().contains("ConnectNetwork(A)"));
    // The chosen name is recorded as the current profile with the click, before any status event
    // reports the connection.
    QCOMPARE(m_panel->m_pWiFiStatusInfo->m_strCurProfile, QString("A"));
}

void CombinedPanelTest::update3GList_data()
{
    QTest::addColumn<QStringList>("profiles");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("connected");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("selected");
    const QStringList pq { "P", "Q", "R" };
    // The order of preference is an explicit index, then the connected profile, then the default
    // one, then the first in the list. Here P is connected, so it wins over the default Q.
    QTest::newRow("connected wins over default") << pq << "Q"
                                                 << "P" << 1 << -1 << "P";
    QTest::newRow("connect success counts") << pq << "Q"
                                            << "R" << 8 << -1 << "R";
    // States 6 and 8 count as connected for this choice, as state 1 does, so the connected profile
    // R wins over the default. In state 0 its name is ignored.
    QTest::newRow("disconnect failed counts") << pq << "Q"
                                              << "R" << 6 << -1 << "R";
    QTest::newRow("disconnected: default") << pq << "Q"
                                           << "P" << 0 << -1 << "Q";
    QTest::newRow("default not listed: first") << pq << "X"
                                               << "" << 0 << -1 << "P";
    // Index 2 selects R, although P is connected and Q is the default; the automatic choice is
    // made for -1.
    QTest::newRow("explicit index") << pq << "Q"
                                    << "P" << 1 << 2 << "R";
    QTest::newRow("no profiles") << QStringList() << ""
                                 << "" << 0 << -1 << "";
}

void CombinedPanelTest::update3GList()
{
    QFETCH(QStringList, profiles);
    QFETCH(QString, defaultName);
    QFETCH(QString, connected);
    QFETCH(int, state);
    QFETCH(int, index);
    QFETCH(QString, selected);
    setProfiles(profiles, defaultName);
    makePanel(false);
    m_viewHost.connectedProfile = connected;
    logic()->SetConnectState(static_cast<_UTPS_EN_CONNECT_STATE>(state));

    m_panel->updateComboBox(index);
    QCOMPARE(itemTexts(m_panel->m_pCombo3GProfiles), profiles);
    // The panel keeps its own copy of the names besides the combo box, and the two have to hold
    // the same names in the same order.
    QCOMPARE(m_panel->m_list3GProfiles, profiles);
    QCOMPARE(m_panel->m_pCombo3GProfiles->currentText(), selected);
    QCOMPARE(m_panel->getSelected3GProfile(), selected);
    QCOMPARE(m_panel->IfNoProfile(), profiles.isEmpty());
}

void CombinedPanelTest::markupNetworkNameShownAsTyped()
{
    // Network names come from outside, so one that looks like markup has to appear letter for
    // letter wherever it is shown.
    const QString name = "<b>x</b>";
    m_host->setSetting("WiFiMode", "Automatic", "true");
    m_host->wlan()->setNetworks(networks({ name }, { 1 }));
    m_host->wlan()->setCurrentInfo(name, 1, 0);
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;

    p->UpdateUIOnStatusChanged(3, CONNECT_TYPE_WIFI);
    QCOMPARE(p->m_pLabelAutoConnectingMsg->text(), QString("Connecting to <b>x</b>..."));
    QCOMPARE(p->m_pLabelAutoConnectingMsg->textFormat(), Qt::PlainText);
    p->UpdateMsgDlgPrompt(name);
    QCOMPARE(p->m_pLabelAutoConnectingMsg->text(), name);

    m_host->wlan()->setConnected(true);
    p->UpdateUIOnStatusChanged(1, CONNECT_TYPE_WIFI);
    QCOMPARE(p->m_pComboAutoProfiles->currentText(), name);
    QCOMPARE(p->m_pComboWifiProfiles->currentText(), name);
    QCOMPARE(p->GetCurrentConnectWiFiProfile(), name);
    // Looks through all labels, so a label added later is covered too. Those with a picture are
    // skipped, the two links must not contain the raw markup, and the rest have to be plain text.
    for (QLabel* label : p->m_pWidgetParent->findChildren<QLabel*>()) {
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            continue;
        if (label == p->m_pLabelWifiHyperlink || label == p->m_pLabelAutoHyperlink)
            QVERIFY(!label->text().contains("x</b>"));
        else
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

// ------------------------------------------------------------------ teardown

void CombinedPanelTest::everyOperationHarmlessAfterOnDestroy()
{
    m_host->setSetting("WiFiMode", "Automatic", "true");
    makePanel();
    C3GAndWiFiUIPanel* p = m_panel;
    p->CreateMsgDlg();
    p->m_pRadioManual->click();
    p->SwitchUIMode(3); // a slide under way when the panel goes
    QVERIFY(p->m_pAnimationTimer->isActive());
    // A QPointer turns null when its object is deleted, so the list shows afterwards that nothing
    // of the widget tree was left behind.
    QList<QPointer<QObject>> widgets;
    for (QObject* child : p->m_pWidgetParent->findChildren<QObject*>())
        widgets << child;
    widgets << p->m_pWidgetParent << p->m_pAnimationTimer;

    // Called with a slide running and the dialog created, so the timer and the dialog singletons
    // have to be taken down as well.
    p->OnDestroy();
    for (const QPointer<QObject>& object : widgets)
        QVERIFY(object.isNull());
    QVERIFY(!DialupMsgDlg::instance());
    QVERIFY(!p->m_pWiFiStatusInfo && !p->m_pCurrentPanel && !p->m_pAnimationTimer);
    QVERIFY(m_host->hasLog("Dialogs Destroyed"));

    QRect area = m_area;
    // From here on the panel has no widgets. Calls with a result have to answer with a neutral
    // value, such as false, 0 or an empty name, and the others must simply return.
    QVERIFY(!p->ShowWindow(m_frame.get(), area));
    QCOMPARE(p->DoModal(), 0);
    p->Hide();
    p->FitSize(area);
    p->setLanguage();
    p->updateComboBox(-1);
    p->updateComboBox(0);
    for (int type : { 0, 1, 2 })
        p->UpdateUIOnStatusChanged(0, type);
    QVERIFY(p->IfNoProfile());
    QVERIFY(p->getSelected3GProfile().isEmpty());
    QVERIFY(!p->haveConnected());
    p->CreateMsgDlg();
    p->DestroyMsgDlg();
    p->ShowMsgDlg();
    p->HideMsgDlg();
    p->UpdateMsgDlgPrompt("x");
    p->HideMsgDlgOnCancel(3);
    p->HideMsgDlgOnRedial();
    p->ShowMsgDlgOnNoProfile();
    p->ShowHideMsgDlgOnStatusChanged(5);
    p->ShowAuthDlg("P");
    p->HideAuthDlg();
    QVERIFY(!p->IsAuthRemPwdChecked());
    QVERIFY(!p->DoAuthentication("P"));
    QVERIFY(p->GetCurrentConnectWiFiProfile().isEmpty());
    p->OnAvailableWiFiNetwork(3, 0);
    p->OnWiFiNetworkSignalStrength(2, 0);
    p->SwitchUIMode(3);
    p->SwitchUIMode(0);
    p->OnWiFiCheckBoxChange(true);
    p->onConnect3GButtonClicked();
    p->onConnectWiFiButtonClicked();
    p->onAutoRadioBtnClicked();
    p->onManualRadioBtnClicked();
    // A widget found missing is a warning.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("^Arg is NULL: .*3GAndWiFiUIPanel.cpp: onAnimationTimeOut \\d+$"));
    // The timer is gone, so the slot is called directly, as a late tick would do. Qt Test fails
    // the test if the warning announced above does not appear.
    p->onAnimationTimeOut();
    p->onWifiComboxSelChange("A");
    p->ShowUIPanel();
    p->UpdateUIPanel();
    p->UpdateAutoPanel();
    p->UpdateManualPanel();
    p->updateWifiComboBox();
    p->updateAutoPanelComboBox();
    p->InitWifiManulCombox();
    p->setAutoConnectMsgText("x");
    p->setAutoConnectMsgLanguage();
    QVERIFY(m_host->hasLog("Arg is NULL: "));
    QVERIFY(m_host->hasLog("3GAndWiFiUIPanel.cpp: onAnimationTimeOut "));
    // Destroying twice has to be harmless, too: the pointers are already null and must stay so.
    p->OnDestroy();
    QVERIFY(!p->m_pAnimationTimer);
    QVERIFY(!p->m_pWidgetParent);
    // Deleted here and cleared, so cleanup finds no panel and does not try to release the parts
    // that OnDestroy has already deleted.
    delete m_panel;
    m_panel = nullptr;
}

QTEST_MAIN(CombinedPanelTest)
#include "tst_combinedpanel.moc"
