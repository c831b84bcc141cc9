/*
 * Builds a Qt panel with two radio buttons for automatic and manual mode, and a page of widgets
 * for each mode inside one shared container. Init creates the widgets from the outermost parent
 * inwards, lays them out and connects their signals; ShowWindow then puts the tree under the
 * host's widget and refills the combo boxes, and OnDestroy takes it down from the inside out. The
 * member pointers are the shared state: null stands for a widget not made or already deleted.
 * Blocks that look alike in both modes go through PanelSection objects, which are made on demand
 * over those same members.
 */
#include "3GAndWiFiUIPanel.h"

#include "CommonUtils.h"
#include "DialupAuthDlg.h"
#include "DialupLog.h"
#include "DialupMsgDlg.h"
#include "DialupText.h"
#include "DialupUIConfig.h"
#include "PanelLog.h"
#include "PanelSection.h"
#include "UtpsSdk.h"
#include "ViewHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <new>

namespace {

// Takes the pointer by reference, so the caller's own member is cleared and not a copy of it. A
// null pointer is accepted, since delete ignores it, so members that were never created need no
// test.
template <typename T> void deleteAndNull(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

// Both mode panels have the section grid's columns.
void setSectionColumns(QGridLayout* grid)
{
    // A minimum width holds even where a column has no widget, so these columns keep their space.
    // With stretch 0 they take no share of spare width as long as another column can grow.
    grid->setColumnMinimumWidth(1, 40);
    grid->setColumnMinimumWidth(3, 40);
    grid->setColumnMinimumWidth(7, 30);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(3, 0);
    grid->setColumnStretch(7, 0);
}

// The link is our own markup around a translated text; it never carries a network name.
void setUpLink(QLabel* label)
{
    // Set outright instead of leaving Qt to guess the format from the text: linkActivated, which
    // connectSignalsandSlots listens to, is emitted only for an anchor in rich text.
    label->setTextFormat(Qt::RichText);
}

} // namespace

// Starts as disconnected with no networks counted; only the enabled flag comes from the stored
// settings.
WiFiStatusInfo::WiFiStatusInfo()
    : m_iAvailableNetworkCount(0)
    , m_iSignalLevel(0)
    , m_iConnectState(CONNECT_STATE_DISCONNECTED)
    , m_bWifiEnabled(false)
    , m_pRememberNetworkList(new QList<CanConnectionNetwork>())
{
    // A substring test in which case matters: "1" and "true" switch the flag on, while "0",
    // "false", "TRUE" and an empty value leave it off.
    const QString value = CommonUtils::GetSettings(QStringLiteral("WIFI"), QStringLiteral("enable"));
    m_bWifiEnabled = value.contains(QLatin1Char('1')) || value.contains(QLatin1String("true"));
}

// The list from the constructor is owned here. It holds its networks by value, so they go with it.
WiFiStatusInfo::~WiFiStatusInfo()
{
    delete m_pRememberNetworkList;
    m_pRememberNetworkList = nullptr;
}

// Nothing is allocated here, because a constructor cannot return failure as Init does. Each
// pointer has to start as null: the Position methods test for it, and OnDestroy may meet members
// that a failed Init never reached. The QObject has no parent, so whoever creates the panel must
// also delete it.
C3GAndWiFiUIPanel::C3GAndWiFiUIPanel()
    : QObject(nullptr)
    , m_b3GConnected(false)
    , m_bAutoMode(false)
    , m_iAnimationPos(0)
    , m_iAnimationPhase(0)
    , m_pAnimationTimer(nullptr)
    , m_pWiFiStatusInfo(nullptr)
    , m_pWidgetParent(nullptr)
    , m_pLayoutParent(nullptr)
    , m_pPanelContainer(nullptr)
    , m_pCurrentPanel(nullptr)
    , m_pAutoPanelWidget(nullptr)
    , m_pManualPanelWidget(nullptr)
    , m_pAutoPanelGridLayout(nullptr)
    , m_pManualPanelGridLayout(nullptr)
    , m_pModeSelectGridWidget(nullptr)
    , m_pModeSelectGridLayout(nullptr)
    , m_pRadioAutomatic(nullptr)
    , m_pRadioManual(nullptr)
    , m_pLabel3GUpperBorder(nullptr)
    , m_pLabel3GHeaderText(nullptr)
    , m_pLabel3GConnectState(nullptr)
    , m_pLabel3GConnectStateIcon(nullptr)
    , m_pCombo3GProfiles(nullptr)
    , m_pButton3GConnect(nullptr)
    , m_pLabelWifiUpperBorder(nullptr)
    , m_pLabelWifiHeaderText(nullptr)
    , m_pLabelWifiConnectState(nullptr)
    , m_pLabelWifiConnectStateIcon(nullptr)
    , m_pLabelWifiHyperlink(nullptr)
    , m_pComboWifiProfiles(nullptr)
    , m_pButtonWifiConnect(nullptr)
    , m_pLabelAutoUpperBorder(nullptr)
    , m_pLabelAutoHeaderText(nullptr)
    , m_pLabelAutoConnectState(nullptr)
    , m_pLabelAutoConnectStateIcon(nullptr)
    , m_pLabelAutoConnectingMsg(nullptr)
    , m_pLabelAutoHyperlink(nullptr)
    , m_pLabelAutoLowerBorder(nullptr)
    , m_pComboAutoProfiles(nullptr)
{
}

// OnDestroy has to be called first, as m_pWiFiStatusInfo is not deleted here either.
C3GAndWiFiUIPanel::~C3GAndWiFiUIPanel()
{
    // Widgets are released by OnDestroy; only the pointers are cleared here.
    m_pCurrentPanel = nullptr;
}

// Keys passed as QString arrive here and not in Qt's own tr, which takes a const char*; the text
// for a key such as IDS_AUTO_MODE is therefore looked up by DialupText.
QString C3GAndWiFiUIPanel::tr(QString key)
{
    return DialupText::tr(key);
}

// Valid only once Init has set m_strPluginPath. With a base of "/opt/app", the name
// "seamless_icon_line" gives "/opt/app/plugins/DialupUIPlugin/seamless_icon_line".
QString C3GAndWiFiUIPanel::pluginFile(const QString& name) const
{
    return m_strPluginPath + QStringLiteral("/plugins/DialupUIPlugin/") + name;
}

QPixmap C3GAndWiFiUIPanel::getMaskedPixmap(QString path)
{
    return PanelSection::maskedPixmap(path);
}

// Made anew at each call and not stored. InitDialupWidgets relies on create filling the panel's
// own members through it, since it uses m_pCombo3GProfiles straight after. The button goes in by
// address because a section may have none.
PanelSection C3GAndWiFiUIPanel::section3G()
{
    return PanelSection(m_pLabel3GUpperBorder, m_pLabel3GHeaderText, m_pLabel3GConnectState,
        m_pLabel3GConnectStateIcon, m_pCombo3GProfiles, &m_pButton3GConnect, m_strPluginPath);
}

PanelSection C3GAndWiFiUIPanel::sectionWifi()
{
    return PanelSection(m_pLabelWifiUpperBorder, m_pLabelWifiHeaderText, m_pLabelWifiConnectState,
        m_pLabelWifiConnectStateIcon, m_pComboWifiProfiles, &m_pButtonWifiConnect, m_strPluginPath);
}

// The automatic section has no connect button: null stands in its place here, and likewise as the
// last entry of the names in InitAutoPanel.
PanelSection C3GAndWiFiUIPanel::sectionAuto()
{
    return PanelSection(m_pLabelAutoUpperBorder, m_pLabelAutoHeaderText, m_pLabelAutoConnectState,
        m_pLabelAutoConnectStateIcon, m_pComboAutoProfiles, nullptr, m_strPluginPath);
}

// On failure the widgets made so far are kept, not rolled back; OnDestroy is what releases them. A
// second call without OnDestroy in between would overwrite the pointers and connect nothing of the
// first set to the members any more.
bool C3GAndWiFiUIPanel::Init()
{
    DLOG(lcPanel) << "Entered";
    // Has to come before the widgets are made: the sections and pluginFile build on this path.
    m_strPluginPath = CommonUtils::GetPluginLibraryPath();

    m_pWiFiStatusInfo = new (std::nothrow) WiFiStatusInfo();
    if (nullptr == m_pWiFiStatusInfo) {
        DWARN(lcPanel) << "memory not allocated";
        return false;
    }

    // The order matters, and the first failure stops the chain. InitParentWidgets makes the
    // parents that the other three pass to their own widgets; run earlier, those would get a null
    // parent and become separate windows.
    if (!InitParentWidgets() || !InitModeSelectWidgets() || !InitManualPanel() || !InitAutoPanel()) {
        DWARN(lcPanel) << "Create widget failed, exit";
        return false;
    }

    PositionModeSelectWidgets();
    PositionManualPanel();
    PositionAutoPanel();
    PositionParentWidgets();

    // The data read is dropped at the end of the block; the call only decides whether Init may
    // succeed. Without a queries object the check is skipped and Init goes on.
    IConnectionQueries* pQueries = ViewHost::queries();
    if (nullptr != pQueries) {
        DialupUIConfig config;
        if (!pQueries->GetDialupConfigData(&config)) {
            DWARN(lcPanel) << "cannot get config data from XML file ";
            return false;
        }
    }

    // Connected only after the last step that can fail, so an Init that returns false leaves no
    // slot attached.
    connectSignalsandSlots();
    InitWifiManulCombox();
    DLOG(lcPanel) << "Exit";
    return true;
}

// The outer widget is made without a parent, since the host's widget is known only when ShowWindow
// is called.
bool C3GAndWiFiUIPanel::InitParentWidgets()
{
    m_pWidgetParent = new (std::nothrow) QWidget();
    // The children are tried only when their parent exists, so the single check below covers all
    // three pointers.
    if (nullptr != m_pWidgetParent) {
        m_pLayoutParent = new (std::nothrow) QGridLayout(m_pWidgetParent);
        m_pPanelContainer = new (std::nothrow) QWidget(m_pWidgetParent);
    }
    if (nullptr == m_pWidgetParent || nullptr == m_pLayoutParent || nullptr == m_pPanelContainer) {
        DWARN(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    m_pWidgetParent->setObjectName(QStringLiteral("DialupUIPlugin_WidgetParent"));
    m_pLayoutParent->setObjectName(QStringLiteral("DialupUIPlugin_LayoutParent"));
    // The container gets no layout here, so it cannot derive a size from its children. Its minimum
    // is the same 615 by 285 that both mode panels set for themselves; change the three together.
    m_pPanelContainer->setMinimumSize(615, 285);
    return true;
}

bool C3GAndWiFiUIPanel::InitModeSelectWidgets()
{
    m_pModeSelectGridWidget = new (std::nothrow) QWidget(m_pWidgetParent);
    if (nullptr != m_pModeSelectGridWidget) {
        m_pModeSelectGridLayout = new (std::nothrow) QGridLayout(m_pModeSelectGridWidget);
        // Radio buttons with the same parent exclude each other by default in Qt, so both must
        // stay children of this widget or be put in a button group.
        m_pRadioAutomatic = new (std::nothrow) QRadioButton(m_pModeSelectGridWidget);
        m_pRadioManual = new (std::nothrow) QRadioButton(m_pModeSelectGridWidget);
    }
    if (nullptr == m_pModeSelectGridWidget || nullptr == m_pModeSelectGridLayout
        || nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual) {
        DWARN(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    m_pModeSelectGridWidget->setObjectName(QStringLiteral("DialupUIPlugin_ModeSelectGridWidget"));
    m_pModeSelectGridLayout->setObjectName(QStringLiteral("DialupUIPlugin_ModelSelectGridLayout"));
    m_pRadioAutomatic->setObjectName(QStringLiteral("DialupUIPlugin_RadioAutomatic"));
    m_pRadioManual->setObjectName(QStringLiteral("DialupUIPlugin_RadioManual"));
    m_pRadioAutomatic->setText(tr(QStringLiteral("IDS_AUTO_MODE")));
    m_pRadioManual->setText(tr(QStringLiteral("IDS_MANUAL_MODE")));
    return true;
}

// The panel and its grid come first because the widgets of both sections take the panel as parent.
bool C3GAndWiFiUIPanel::InitManualPanel()
{
    m_pManualPanelWidget = new (std::nothrow) QWidget(m_pPanelContainer);
    if (nullptr != m_pManualPanelWidget) {
        m_pManualPanelGridLayout = new (std::nothrow) QGridLayout(m_pManualPanelWidget);
    }
    if (nullptr == m_pManualPanelWidget || nullptr == m_pManualPanelGridLayout) {
        DWARN(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    m_pManualPanelWidget->setObjectName(QStringLiteral("DialupUIPlugin_ManualPanelWidget"));
    m_pManualPanelWidget->setMinimumSize(615, 285);
    m_pManualPanelGridLayout->setObjectName(QStringLiteral("DialupUIPlugin_ManualPanelGridLayout"));
    return InitDialupWidgets() && InitWifiWidgets();
}

bool C3GAndWiFiUIPanel::InitDialupWidgets()
{
    // The entries stand in the order of section3G's arguments: border, header, state, icon, combo
    // box, button.
    static const PanelSection::Names names
        = { "DialupUIPlugin_Label3GUpperBorder", "DialupUIPlugin_Label3GHeaderText",
              "DialupUIPlugin_Label3GConnectState", "DialupUIPlugin_Label3GConnectStateIcon",
              "DialupUIPlugin_Combo3GProfiles", "DialupUIPlugin_Button3GConnect" };
    if (!section3G().create(m_pManualPanelWidget, names, QLatin1String(kHeader3G))) {
        DWARN(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    m_pCombo3GProfiles->setAccessibleName(tr(QStringLiteral("IDS_PROFILE_LIST")));
    m_pCombo3GProfiles->setMaxVisibleItems(8);
    // A fixed width sets minimum and maximum alike, so the expanding horizontal policy below
    // cannot widen the box past 280. The explicit minimum height of 1 replaces the style's own,
    // which lets the layout squeeze the box, while the Maximum policy keeps it from growing above
    // its size hint.
    m_pCombo3GProfiles->setFixedWidth(280);
    m_pCombo3GProfiles->setMinimumHeight(1);
    m_pCombo3GProfiles->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
    return true;
}

bool C3GAndWiFiUIPanel::InitWifiWidgets()
{
    static const PanelSection::Names names
        = { "DialupUIPlugin_LabelWifiUpperBorder", "DialupUIPlugin_LabelWifiHeaderText",
              "DialupUIPlugin_LabelWifiConnectState", "DialupUIPlugin_LabelWifiConnectStateIcon",
              "DialupUIPlugin_ComboWifiProfiles", "DialupUIPlugin_ButtonWifiConnect" };
    const bool created = sectionWifi().create(m_pManualPanelWidget, names, QLatin1String(kHeaderWifi));
    // Made only if the section was, so the one null test below catches a failure of either.
    m_pLabelWifiHyperlink = created ? new (std::nothrow) QLabel(m_pManualPanelWidget) : nullptr;
    if (nullptr == m_pLabelWifiHyperlink) {
        DWARN(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    m_pComboWifiProfiles->setAccessibleName(tr(QStringLiteral("IDS_WIFI_NETWORK_LIST")));
    m_pComboWifiProfiles->setFixedWidth(280);
    m_pComboWifiProfiles->setIconSize(QSize(35, 17));
    m_pComboWifiProfiles->setContentsMargins(0, 0, 0, 0);
    m_pLabelWifiHyperlink->setObjectName(QStringLiteral("DialupUIPlugin_LabelWifiHyperlink"));
    setUpLink(m_pLabelWifiHyperlink);
    UpdateHyperLink(m_pLabelWifiHyperlink, 0);
    // Keeps QLabel from offering its own menu for the link; the request is left to the parent
    // widget.
    m_pLabelWifiHyperlink->setContextMenuPolicy(Qt::NoContextMenu);
    return true;
}

bool C3GAndWiFiUIPanel::InitAutoPanel()
{
    static const PanelSection::Names names = { "DialupUIPlugin_LabelAutoUpperBorder",
        "DialupUIPlugin_LabelAutoHeaderText", "DialupUIPlugin_LabelAutoConnectState",
        "DialupUIPlugin_LabelAutoConnectStateIcon", "DialupUIPlugin_ComboAutoProfiles", nullptr };
    m_pAutoPanelWidget = new (std::nothrow) QWidget(m_pPanelContainer);
    QWidget* panel = m_pAutoPanelWidget;
    bool created = false;
    if (nullptr != panel) {
        m_pAutoPanelGridLayout = new (std::nothrow) QGridLayout(panel);
        created = sectionAuto().create(panel, names, QString());
        m_pLabelAutoConnectingMsg = new (std::nothrow) QLabel(panel);
        m_pLabelAutoHyperlink = new (std::nothrow) QLabel(panel);
        m_pLabelAutoLowerBorder = new (std::nothrow) QLabel(panel);
    }
    // If the panel itself could not be made, created is still false and the function returns
    // before panel is dereferenced below.
    if (!created || nullptr == m_pAutoPanelGridLayout || nullptr == m_pLabelAutoConnectingMsg
        || nullptr == m_pLabelAutoHyperlink || nullptr == m_pLabelAutoLowerBorder) {
        DWARN(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    panel->setObjectName(QStringLiteral("DialupUIPlugin_AutoPanelWidget"));
    panel->setMinimumSize(615, 285);
    m_pAutoPanelGridLayout->setObjectName(QStringLiteral("DialupUIPlugin_AutoPanelGridLayout"));
    m_pLabelAutoConnectingMsg->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoConnectingMsg"));
    m_pLabelAutoHyperlink->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoHyperlink"));
    m_pLabelAutoLowerBorder->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoLowerBorder"));
    m_pComboAutoProfiles->setAccessibleName(tr(QStringLiteral("IDS_PROFILE_LIST")));

    // Network names and SDK messages show here: plain text.
    m_pLabelAutoConnectingMsg->setTextFormat(Qt::PlainText);
    setUpLink(m_pLabelAutoHyperlink);
    UpdateHyperLink(m_pLabelAutoHyperlink, 0);
    m_pLabelAutoHyperlink->setContextMenuPolicy(Qt::NoContextMenu);
    // The name has no extension; Qt then tries the extensions of the image formats it supports.
    m_pLabelAutoLowerBorder->setPixmap(QPixmap(pluginFile(QStringLiteral("seamless_icon_line"))));
    // Only a lower bound, unlike the fixed 280 of the manual page's boxes, so this one may grow
    // with its cell.
    m_pComboAutoProfiles->setMinimumWidth(280);
    m_pComboAutoProfiles->setIconSize(QSize(35, 17));
    m_pComboAutoProfiles->setContentsMargins(0, 0, 0, 0);
    // Starts as a display only: the user cannot open the list, and connectSignalsandSlots connects
    // none of its signals.
    m_pComboAutoProfiles->setEnabled(false);
    setAutoConnectMsgText(QString());
    return true;
}

void C3GAndWiFiUIPanel::PositionModeSelectWidgets()
{
    if (nullptr == m_pModeSelectGridLayout || nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual) {
        PANEL_ARG_NULL();
        return;
    }
    QGridLayout* grid = m_pModeSelectGridLayout;
    grid->addWidget(m_pRadioAutomatic, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pRadioManual, 1, 2, Qt::AlignLeft);
    // Both columns keep at least 265, and only the first takes spare width: leaving margins and
    // spacing aside, 600 is split into 335 and 265.
    grid->setColumnMinimumWidth(1, 265);
    grid->setColumnMinimumWidth(2, 265);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 0);
    grid->setRowStretch(1, 0);
}

void C3GAndWiFiUIPanel::PositionManualPanel()
{
    QGridLayout* grid = m_pManualPanelGridLayout;
    if (nullptr == grid || nullptr == m_pLabel3GUpperBorder || nullptr == m_pLabel3GHeaderText
        || nullptr == m_pLabel3GConnectState || nullptr == m_pLabel3GConnectStateIcon
        || nullptr == m_pCombo3GProfiles || nullptr == m_pButton3GConnect
        || nullptr == m_pLabelWifiUpperBorder || nullptr == m_pLabelWifiHeaderText
        || nullptr == m_pLabelWifiConnectState || nullptr == m_pLabelWifiConnectStateIcon
        || nullptr == m_pComboWifiProfiles || nullptr == m_pButtonWifiConnect
        || nullptr == m_pLabelWifiHyperlink) {
        PANEL_ARG_NULL();
        return;
    }
    // The sections start four rows apart, so the heights below come in pairs: rows 2 and 6 get 35,
    // rows 4 and 8 get 40. Moving a section means moving its row heights and the link in row 9
    // with it.
    section3G().place(grid, 1);
    sectionWifi().place(grid, 5);
    grid->addWidget(m_pLabelWifiHyperlink, 9, 5, 1, 4, Qt::AlignRight);
    setSectionColumns(grid);
    grid->setRowMinimumHeight(2, 35);
    grid->setRowMinimumHeight(6, 35);
    grid->setRowMinimumHeight(4, 40);
    grid->setRowMinimumHeight(8, 40);
    grid->setRowMinimumHeight(10, 30);
}

void C3GAndWiFiUIPanel::PositionAutoPanel()
{
    QGridLayout* grid = m_pAutoPanelGridLayout;
    if (nullptr == grid || nullptr == m_pLabelAutoUpperBorder || nullptr == m_pLabelAutoHeaderText
        || nullptr == m_pLabelAutoConnectState || nullptr == m_pLabelAutoConnectStateIcon
        || nullptr == m_pComboAutoProfiles || nullptr == m_pLabelAutoConnectingMsg
        || nullptr == m_pLabelAutoHyperlink || nullptr == m_pLabelAutoLowerBorder) {
        PANEL_ARG_NULL();
        return;
    }
    sectionAuto().place(grid, 1);
    grid->addWidget(m_pLabelAutoConnectingMsg, 5, 4, 1, 5, Qt::AlignLeft | Qt::AlignVCenter);
    // Spans columns 5 to 8, so the link ends at the right edge of the section, as on the manual
    // page.
    grid->addWidget(m_pLabelAutoHyperlink, 7, 5, 1, 4, Qt::AlignRight);
    grid->addWidget(m_pLabelAutoLowerBorder, 9, 1, 1, 8, Qt::AlignTop | Qt::AlignHCenter | Qt::AlignVCenter);
    setSectionColumns(grid);
    // Rows 6, 8 and 10 hold no widget and serve as gaps around the message in row 5, the link in
    // row 7 and the border in row 9.
    grid->setRowMinimumHeight(2, 35);
    grid->setRowMinimumHeight(4, 30);
    grid->setRowMinimumHeight(6, 30);
    grid->setRowMinimumHeight(8, 20);
    grid->setRowMinimumHeight(10, 20);
}

void C3GAndWiFiUIPanel::PositionParentWidgets()
{
    if (nullptr == m_pLayoutParent || nullptr == m_pModeSelectGridWidget || nullptr == m_pPanelContainer) {
        PANEL_ARG_NULL();
        return;
    }
    QGridLayout* grid = m_pLayoutParent;
    grid->addWidget(m_pModeSelectGridWidget, 1, 2, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pPanelContainer, 2, 2, 1, 1, Qt::AlignTop);
    // Row 2 takes the spare height, with the container aligned to its top. The empty columns 1 and
    // 3 share the spare width equally, which centres the content: with 815 available and 615
    // needed, about 100 is left on each side.
    grid->setRowMinimumHeight(1, 65);
    grid->setRowStretch(1, 0);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(2, 0);
}

// Call once per set of widgets: a repeated connect would run each slot twice for one click. If one
// sender is missing, nothing at all is connected.
void C3GAndWiFiUIPanel::connectSignalsandSlots()
{
    if (nullptr == m_pButtonWifiConnect || nullptr == m_pButton3GConnect || nullptr == m_pRadioAutomatic
        || nullptr == m_pRadioManual || nullptr == m_pLabelWifiHyperlink || nullptr == m_pLabelAutoHyperlink
        || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    connect(
        m_pButtonWifiConnect, &QPushButton::clicked, this, &C3GAndWiFiUIPanel::onConnectWiFiButtonClicked);
    connect(m_pButton3GConnect, &QPushButton::clicked, this, &C3GAndWiFiUIPanel::onConnect3GButtonClicked);
    connect(m_pRadioAutomatic, &QRadioButton::clicked, this, &C3GAndWiFiUIPanel::onAutoRadioBtnClicked);
    connect(m_pRadioManual, &QRadioButton::clicked, this, &C3GAndWiFiUIPanel::onManualRadioBtnClicked);
    connect(m_pLabelWifiHyperlink, &QLabel::linkActivated, this, &C3GAndWiFiUIPanel::onClickHyperlink);
    connect(m_pLabelAutoHyperlink, &QLabel::linkActivated, this, &C3GAndWiFiUIPanel::onClickHyperlink);
    // textActivated reports only a choice made by the user, so refilling the box from code does
    // not call the slot.
    connect(m_pComboWifiProfiles, &QComboBox::textActivated, this, &C3GAndWiFiUIPanel::onWifiComboxSelChange);
}

// Needs a successful Init. The area is kept for DoModal and is relative to parent, or to the
// screen when parent is null and the panel becomes a window of its own.
bool C3GAndWiFiUIPanel::ShowWindow(QWidget* parent, QRect& area)
{
    if (nullptr == m_pWidgetParent || nullptr == m_pRadioManual || nullptr == m_pCombo3GProfiles) {
        PANEL_ARG_NULL();
        return false;
    }
    m_rectPanel = area;
    // Changing the parent hides a widget even if it was visible, so show must follow; the geometry
    // is set afterwards because it is relative to the new parent.
    m_pWidgetParent->setParent(parent);
    m_pWidgetParent->resize(area.size());
    m_pWidgetParent->move(area.topLeft());
    m_pWidgetParent->setAttribute(Qt::WA_MouseTracking);

    // Read before clear, which resets the current index to -1; updateComboBox receives the earlier
    // position, or -1 if the box was empty.
    const int index = m_pCombo3GProfiles->currentIndex();
    m_pCombo3GProfiles->clear();
    m_pWidgetParent->show();
    ShowUIPanel();
    updateComboBox(index);
    updateWifiComboBox();
    return true;
}

// Runs no event loop of its own: it shows the panel as a top-level window at the remembered area
// and returns 0 at once, whatever ShowWindow reports.
int C3GAndWiFiUIPanel::DoModal()
{
    ShowWindow(nullptr, m_rectPanel);
    return 0;
}

void C3GAndWiFiUIPanel::Hide()
{
    if (nullptr != m_pWidgetParent) {
        m_pWidgetParent->hide();
    }
}

// Leaves m_rectPanel as it is, so DoModal does not pick up this area.
void C3GAndWiFiUIPanel::FitSize(QRect& area)
{
    if (nullptr != m_pWidgetParent) {
        m_pWidgetParent->resize(area.size());
        m_pWidgetParent->move(area.topLeft());
    }
}

// Must run before the host deletes the widget given to ShowWindow: Qt would delete the whole tree
// with it, and the pointers here would then be deleted a second time. For the same reason children
// go before their parents, as a deleted child takes itself off its parent's list.
void C3GAndWiFiUIPanel::OnDestroy()
{
    DialupAuthDlg::Destroy();
    DialupMsgDlg::Destroy();
    DLOG(lcPanel) << " Dialogs Destroyed";

    // Goes before the labels, so no further tick can arrive while they are being deleted.
    deleteAndNull(m_pAnimationTimer);

    deleteAndNull(m_pLabelAutoConnectingMsg);
    deleteAndNull(m_pLabelAutoHyperlink);
    deleteAndNull(m_pLabelAutoLowerBorder);
    sectionAuto().destroy();
    deleteAndNull(m_pLabelWifiHyperlink);
    sectionWifi().destroy();
    section3G().destroy();

    deleteAndNull(m_pRadioManual);
    deleteAndNull(m_pRadioAutomatic);
    // Deleting a layout does not delete the widgets it arranges; those are released by their own
    // calls.
    deleteAndNull(m_pModeSelectGridLayout);
    deleteAndNull(m_pModeSelectGridWidget);

    deleteAndNull(m_pManualPanelGridLayout);
    deleteAndNull(m_pManualPanelWidget);
    deleteAndNull(m_pAutoPanelGridLayout);
    deleteAndNull(m_pAutoPanelWidget);
    // Points at one of the panels just deleted; never leave it dangling.
    m_pCurrentPanel = nullptr;
    // Both mode panels are its children, so it can go only after them; the outermost widget comes
    // last of all.
    deleteAndNull(m_pPanelContainer);
    deleteAndNull(m_pLayoutParent);
    deleteAndNull(m_pWidgetParent);

    deleteAndNull(m_pWiFiStatusInfo);
}
