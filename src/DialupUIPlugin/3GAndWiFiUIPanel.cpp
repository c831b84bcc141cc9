/*
 * Builds the 3G and Wi-Fi connection panel and keeps it in step with the reported connection
 * states. Init creates two pages, manual and automatic, ShowWindow puts them into the host widget
 * and OnDestroy frees them. UpdateUIOnStatusChanged records each state in WiFiStatusInfo or
 * m_b3GConnected and then redraws the page chosen by the mode radio buttons. Button clicks go to
 * DialupUILogic or CDialupUIService, and two flags hold back a connect until the other link has
 * reported state 0. A timer slides one page out and the other in when the mode changes.
 */
#include "3GAndWiFiUIPanel.h"
#include "DialupText.h"

#include "CommonUtils.h"
#include "DialupAuthDlg.h"
#include "DialupLog.h"
#include "DialupMsgDlg.h"
#include "DialupUIConfig.h"
#include "DialupUILogic.h"
#include "DialupUIService.h"

#include <QApplication>
#include <QBitmap>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <new>

namespace {

// "Arg is NULL: time: source: function line", logged when an operation finds a widget missing.
QString argNullLine(const char* file, const char* function, int line)
{
    // The three strings are filled in by a single arg() call, so a percent sign inside one of them
    // is not taken as a place for another. The number goes into %4 afterwards.
    return QString("Arg is NULL: %1: %2: %3 %4")
        .arg(DialupLog::timeStamp(), DialupLog::sourcePath(file), QString::fromLatin1(function))
        .arg(line);
}

// These two have to be macros: __FILE__, __func__ and __LINE__ must expand in the method that
// found the problem. Inside an ordinary function they would name the helper instead.
#define PANEL_ARG_NULL() qCDebug(lcPanel).noquote() << argNullLine(__FILE__, __func__, __LINE__)
#define MANUAL_MSG_DLG() manualModeMsgDlg(__func__, __LINE__)

// The slide needs kSlideOut to be an exact multiple of kSlideStep, because onAnimationTimeOut
// tests the end position for equality. Here 285 / 15 gives 19 steps each way. 285 is also the
// minimum height of the pages, so at y = -285 a page of that height is just out of view. The
// interval is in milliseconds.
const int kSlideStep = 15;
const int kSlideOut = -285;
const int kSlideInterval = 20;

const QString kHeader3G = QStringLiteral("3G/LTE");
const QString kHeaderWifi = QStringLiteral("WIFI");

// Outside text (network and profile names, SDK messages) never renders as markup.
void setPlain(QLabel* label)
{
    // QLabel starts with Qt::AutoText, which guesses from the content whether a text is markup.
    // Setting the format once holds for every later setText on the label.
    label->setTextFormat(Qt::PlainText);
}

} // namespace

// Holds the last known Wi-Fi facts that the panel draws from, and owns the list of remembered
// networks. Only the enabled flag is read from the settings here. The rest starts at zero or empty
// until the logic object or a status report fills it in.
WiFiStatusInfo::WiFiStatusInfo()
    : m_iAvailableNetworkCount(0)
    , m_iSignalLevel(0)
    , m_iConnectState(0)
    , m_bWifiEnabled(false)
    , m_pRememberNetworkList(new QList<CanConnectionNetwork>())
{
    // The test looks for a substring and is case-sensitive: "1" and "true" both switch the flag
    // on, while "0", "True" or an empty value leave it off.
    const QString value = CommonUtils::GetSettings(QStringLiteral("WIFI"), QStringLiteral("enable"));
    m_bWifiEnabled = value.contains(QLatin1Char('1')) || value.contains(QLatin1String("true"));
}

WiFiStatusInfo::~WiFiStatusInfo()
{
    delete m_pRememberNetworkList;
    m_pRememberNetworkList = nullptr;
}

// Null is the mark for "not created", and the methods test for it before they touch a widget, so
// each pointer member must start as null. Init does the real construction and can report failure,
// which a constructor without exceptions cannot. Animation position 0 means that the current page
// is fully in view.
C3GAndWiFiUIPanel::C3GAndWiFiUIPanel()
    : QObject(nullptr)
    , m_b3GConnected(false)
    , m_bConnectWifiAfter3G(false)
    , m_bConnect3GAfterWifi(false)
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

// OnDestroy has to run before this, since neither the widgets nor m_pWiFiStatusInfo are deleted
// here. The animation timer is the exception: it is a QObject child of the panel and goes with it.
C3GAndWiFiUIPanel::~C3GAndWiFiUIPanel()
{
    // Widgets are released by OnDestroy; only the pointers are cleared here.
    m_pCurrentPanel = nullptr;
}

// Hides QObject::tr, so tr() inside this class takes a DialupText key such as IDS_AUTO_MODE or
// 7524 and not a source text.
QString C3GAndWiFiUIPanel::tr(QString key)
{
    return DialupText::tr(key);
}

// Needs m_strPluginPath, which Init sets before any widget is built. The image names are passed
// without an extension, and Qt's image loader then tries the extensions of the formats it
// supports.
QString C3GAndWiFiUIPanel::pluginFile(const QString& name) const
{
    return m_strPluginPath + QStringLiteral("/plugins/DialupUIPlugin/") + name;
}

// Makes the magenta pixels (255, 0, 255) of an image transparent, for icons that use this colour
// as their background. An image that can't be loaded is returned as a null pixmap without any
// masking, and a label given it shows no picture.
QPixmap C3GAndWiFiUIPanel::getMaskedPixmap(QString path)
{
    QPixmap pixmap(path);
    if (!pixmap.isNull()) {
        const QBitmap mask = pixmap.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor);
        pixmap.setMask(mask);
    }
    return pixmap;
}

// ---------------------------------------------------------------- construction

bool C3GAndWiFiUIPanel::Init()
{
    // The order matters. The plug-in path comes first because the image paths are built from it,
    // and the status object comes before the widgets because UpdateHyperLink reads it while they
    // are being set up. After a failure the objects made so far stay in their members, where
    // OnDestroy finds them.
    DLOG(lcPanel) << "Entered";
    m_strPluginPath = CommonUtils::GetPluginLibraryPath();

    m_pWiFiStatusInfo = new (std::nothrow) WiFiStatusInfo();
    if (nullptr == m_pWiFiStatusInfo) {
        DLOG(lcPanel) << "memory not allocated";
        return false;
    }

    // Evaluation stops at the first failure, and the order follows the parent chain: the parent
    // widget and page container must exist before the mode selector and the two pages are created
    // inside them.
    if (!InitParentWidgets() || !InitModeSelectWidgets() || !InitManualPanel() || !InitAutoPanel()) {
        DLOG(lcPanel) << "Create widget failed, exit";
        return false;
    }

    PositionModeSelectWidgets();
    PositionManualPanel();
    PositionAutoPanel();
    PositionParentWidgets();

    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic) {
        // The filled config is dropped at the end of this block, and only the result of the read
        // counts here. A failed read makes Init fail before the signals are connected, while a
        // missing logic object merely skips the check.
        DialupUIConfig config;
        if (!pLogic->GetDialupConfigData(&config)) {
            DLOG(lcPanel) << "cannot get config data from XML file ";
            return false;
        }
    }

    connectSignalsandSlots();
    InitWifiManulCombox();
    DLOG(lcPanel) << "Exit";
    return true;
}

// Creates the outer widget, its grid and the container for the two pages. The container is given
// no layout on purpose of the slide: both pages lie at the same place and are shifted with move(),
// which a layout would undo the next time it arranged its children.
bool C3GAndWiFiUIPanel::InitParentWidgets()
{
    m_pWidgetParent = new (std::nothrow) QWidget();
    if (nullptr != m_pWidgetParent) {
        m_pLayoutParent = new (std::nothrow) QGridLayout(m_pWidgetParent);
        m_pPanelContainer = new (std::nothrow) QWidget(m_pWidgetParent);
    }
    if (nullptr == m_pWidgetParent || nullptr == m_pLayoutParent || nullptr == m_pPanelContainer) {
        DLOG(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    m_pWidgetParent->setObjectName(QStringLiteral("DialupUIPlugin_WidgetParent"));
    m_pLayoutParent->setObjectName(QStringLiteral("DialupUIPlugin_LayoutParent"));
    m_pPanelContainer->setMinimumSize(615, 285);
    return true;
}

// Both radio buttons have the same parent, so Qt treats them as one exclusive group and checking
// one unchecks the other.
bool C3GAndWiFiUIPanel::InitModeSelectWidgets()
{
    m_pModeSelectGridWidget = new (std::nothrow) QWidget(m_pWidgetParent);
    if (nullptr != m_pModeSelectGridWidget) {
        m_pModeSelectGridLayout = new (std::nothrow) QGridLayout(m_pModeSelectGridWidget);
        m_pRadioAutomatic = new (std::nothrow) QRadioButton(m_pModeSelectGridWidget);
        m_pRadioManual = new (std::nothrow) QRadioButton(m_pModeSelectGridWidget);
    }
    if (nullptr == m_pModeSelectGridWidget || nullptr == m_pModeSelectGridLayout
        || nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual) {
        DLOG(lcPanel) << "Memory not allocated for widgets";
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

bool C3GAndWiFiUIPanel::InitManualPanel()
{
    // The page is a child of the container and not of the outer widget, so it is clipped at the
    // container's edge while it slides out at the top.
    m_pManualPanelWidget = new (std::nothrow) QWidget(m_pPanelContainer);
    if (nullptr != m_pManualPanelWidget) {
        m_pManualPanelGridLayout = new (std::nothrow) QGridLayout(m_pManualPanelWidget);
    }
    if (nullptr == m_pManualPanelWidget || nullptr == m_pManualPanelGridLayout) {
        DLOG(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    m_pManualPanelWidget->setObjectName(QStringLiteral("DialupUIPlugin_ManualPanelWidget"));
    m_pManualPanelWidget->setMinimumSize(615, 285);
    m_pManualPanelGridLayout->setObjectName(QStringLiteral("DialupUIPlugin_ManualPanelGridLayout"));
    return InitDialupWidgets() && InitWifiWidgets();
}

// Creates the 3G half of the manual page. All widgets are allocated first and tested together, so
// the set-up below may use them without further checks. If one is missing, the others remain
// reachable through their members for OnDestroy.
bool C3GAndWiFiUIPanel::InitDialupWidgets()
{
    QWidget* panel = m_pManualPanelWidget;
    m_pLabel3GUpperBorder = new (std::nothrow) QLabel(panel);
    m_pLabel3GHeaderText = new (std::nothrow) QLabel(panel);
    m_pLabel3GConnectState = new (std::nothrow) QLabel(panel);
    m_pLabel3GConnectStateIcon = new (std::nothrow) QLabel(panel);
    m_pCombo3GProfiles = new (std::nothrow) QComboBox(panel);
    m_pButton3GConnect = new (std::nothrow) QPushButton(panel);
    if (nullptr == m_pLabel3GUpperBorder || nullptr == m_pLabel3GHeaderText
        || nullptr == m_pLabel3GConnectState || nullptr == m_pLabel3GConnectStateIcon
        || nullptr == m_pCombo3GProfiles || nullptr == m_pButton3GConnect) {
        DLOG(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    m_pLabel3GUpperBorder->setObjectName(QStringLiteral("DialupUIPlugin_Label3GUpperBorder"));
    m_pLabel3GHeaderText->setObjectName(QStringLiteral("DialupUIPlugin_Label3GHeaderText"));
    m_pLabel3GConnectState->setObjectName(QStringLiteral("DialupUIPlugin_Label3GConnectState"));
    m_pLabel3GConnectStateIcon->setObjectName(QStringLiteral("DialupUIPlugin_Label3GConnectStateIcon"));
    m_pCombo3GProfiles->setObjectName(QStringLiteral("DialupUIPlugin_Combo3GProfiles"));
    m_pCombo3GProfiles->setAccessibleName(tr(QStringLiteral("IDS_PROFILE_LIST")));
    m_pButton3GConnect->setObjectName(QStringLiteral("DialupUIPlugin_Button3GConnect"));

    m_pLabel3GUpperBorder->setPixmap(QPixmap(pluginFile(QStringLiteral("seamless_icon_line"))));
    setPlain(m_pLabel3GHeaderText);
    m_pLabel3GHeaderText->setText(kHeader3G);
    setPlain(m_pLabel3GConnectState);
    m_pLabel3GConnectState->setFixedWidth(82);
    // Key 7524 is the text for the disconnected state throughout this class, and 7523 the one for
    // connected. The panel starts as disconnected, and the first update after ShowWindow corrects
    // that if needed.
    CommonUtils::ElidedText(m_pLabel3GConnectState, tr(QStringLiteral("7524")), Qt::ElideRight);
    m_pLabel3GConnectStateIcon->setPixmap(
        getMaskedPixmap(pluginFile(QStringLiteral("seamless_icon_disconnected"))));
    m_pCombo3GProfiles->setMaxVisibleItems(8);
    m_pCombo3GProfiles->setFixedWidth(280);
    m_pCombo3GProfiles->setMinimumHeight(1);
    m_pCombo3GProfiles->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
    m_pButton3GConnect->setFixedWidth(90);
    CommonUtils::AbstractButtonElidedText(
        m_pButton3GConnect, tr(QStringLiteral("IDS_DIALUPUI_CONNECT")), Qt::ElideRight);
    return true;
}

// Creates the Wi-Fi half of the manual page in the same allocate-then-test way as the 3G half. The
// network list stays empty here, since it is filled by updateWifiComboBox once the panel is shown.
bool C3GAndWiFiUIPanel::InitWifiWidgets()
{
    QWidget* panel = m_pManualPanelWidget;
    m_pLabelWifiUpperBorder = new (std::nothrow) QLabel(panel);
    m_pLabelWifiHeaderText = new (std::nothrow) QLabel(panel);
    m_pLabelWifiConnectState = new (std::nothrow) QLabel(panel);
    m_pLabelWifiConnectStateIcon = new (std::nothrow) QLabel(panel);
    m_pComboWifiProfiles = new (std::nothrow) QComboBox(panel);
    m_pButtonWifiConnect = new (std::nothrow) QPushButton(panel);
    m_pLabelWifiHyperlink = new (std::nothrow) QLabel(panel);
    if (nullptr == m_pLabelWifiUpperBorder || nullptr == m_pLabelWifiHeaderText
        || nullptr == m_pLabelWifiConnectState || nullptr == m_pLabelWifiConnectStateIcon
        || nullptr == m_pComboWifiProfiles || nullptr == m_pButtonWifiConnect
        || nullptr == m_pLabelWifiHyperlink) {
        DLOG(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    m_pLabelWifiUpperBorder->setObjectName(QStringLiteral("DialupUIPlugin_LabelWifiUpperBorder"));
    m_pLabelWifiHeaderText->setObjectName(QStringLiteral("DialupUIPlugin_LabelWifiHeaderText"));
    m_pLabelWifiConnectState->setObjectName(QStringLiteral("DialupUIPlugin_LabelWifiConnectState"));
    m_pLabelWifiConnectStateIcon->setObjectName(QStringLiteral("DialupUIPlugin_LabelWifiConnectStateIcon"));
    m_pComboWifiProfiles->setObjectName(QStringLiteral("DialupUIPlugin_ComboWifiProfiles"));
    m_pComboWifiProfiles->setAccessibleName(tr(QStringLiteral("IDS_WIFI_NETWORK_LIST")));
    m_pButtonWifiConnect->setObjectName(QStringLiteral("DialupUIPlugin_ButtonWifiConnect"));
    m_pLabelWifiHyperlink->setObjectName(QStringLiteral("DialupUIPlugin_LabelWifiHyperlink"));

    m_pLabelWifiUpperBorder->setPixmap(QPixmap(pluginFile(QStringLiteral("seamless_icon_line"))));
    setPlain(m_pLabelWifiHeaderText);
    m_pLabelWifiHeaderText->setText(kHeaderWifi);
    setPlain(m_pLabelWifiConnectState);
    m_pLabelWifiConnectState->setFixedWidth(82);
    CommonUtils::ElidedText(m_pLabelWifiConnectState, tr(QStringLiteral("7524")), Qt::ElideRight);
    m_pLabelWifiConnectStateIcon->setPixmap(
        getMaskedPixmap(pluginFile(QStringLiteral("seamless_icon_disconnected"))));
    m_pComboWifiProfiles->setFixedWidth(280);
    m_pComboWifiProfiles->setIconSize(QSize(35, 17));
    m_pComboWifiProfiles->setContentsMargins(0, 0, 0, 0);
    m_pButtonWifiConnect->setFixedWidth(90);
    CommonUtils::AbstractButtonElidedText(
        m_pButtonWifiConnect, tr(QStringLiteral("IDS_DIALUPUI_CONNECT")), Qt::ElideRight);
    // The link is our own markup around a translated text; it never carries a network name.
    m_pLabelWifiHyperlink->setTextFormat(Qt::RichText);
    // Depends on m_pWiFiStatusInfo, which decides whether the count or 0 is shown. Without that
    // object the call would only log and leave the label empty.
    UpdateHyperLink(m_pLabelWifiHyperlink, 0);
    m_pLabelWifiHyperlink->setContextMenuPolicy(Qt::NoContextMenu);
    return true;
}

// Creates the automatic page, which shows one connection at a time, either Wi-Fi or 3G. It
// therefore has a single header, state label, icon and list, plus a message line that takes the
// place of the message dialog used in manual mode.
bool C3GAndWiFiUIPanel::InitAutoPanel()
{
    m_pAutoPanelWidget = new (std::nothrow) QWidget(m_pPanelContainer);
    QWidget* panel = m_pAutoPanelWidget;
    if (nullptr != panel) {
        m_pAutoPanelGridLayout = new (std::nothrow) QGridLayout(panel);
        m_pLabelAutoUpperBorder = new (std::nothrow) QLabel(panel);
        m_pLabelAutoHeaderText = new (std::nothrow) QLabel(panel);
        m_pLabelAutoConnectState = new (std::nothrow) QLabel(panel);
        m_pLabelAutoConnectStateIcon = new (std::nothrow) QLabel(panel);
        m_pLabelAutoConnectingMsg = new (std::nothrow) QLabel(panel);
        m_pLabelAutoHyperlink = new (std::nothrow) QLabel(panel);
        m_pLabelAutoLowerBorder = new (std::nothrow) QLabel(panel);
        m_pComboAutoProfiles = new (std::nothrow) QComboBox(panel);
    }
    if (nullptr == panel || nullptr == m_pAutoPanelGridLayout || nullptr == m_pLabelAutoUpperBorder
        || nullptr == m_pLabelAutoHeaderText || nullptr == m_pLabelAutoConnectState
        || nullptr == m_pLabelAutoConnectStateIcon || nullptr == m_pLabelAutoConnectingMsg
        || nullptr == m_pLabelAutoHyperlink || nullptr == m_pLabelAutoLowerBorder
        || nullptr == m_pComboAutoProfiles) {
        DLOG(lcPanel) << "Memory not allocated for widgets";
        return false;
    }
    panel->setObjectName(QStringLiteral("DialupUIPlugin_AutoPanelWidget"));
    panel->setMinimumSize(615, 285);
    m_pAutoPanelGridLayout->setObjectName(QStringLiteral("DialupUIPlugin_AutoPanelGridLayout"));
    m_pLabelAutoUpperBorder->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoUpperBorder"));
    m_pLabelAutoHeaderText->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoHeaderText"));
    m_pLabelAutoConnectState->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoConnectState"));
    m_pLabelAutoConnectStateIcon->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoConnectStateIcon"));
    m_pLabelAutoConnectingMsg->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoConnectingMsg"));
    m_pLabelAutoHyperlink->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoHyperlink"));
    m_pLabelAutoLowerBorder->setObjectName(QStringLiteral("DialupUIPlugin_LabelAutoLowerBorder"));
    m_pComboAutoProfiles->setObjectName(QStringLiteral("DialupUIPlugin_ComboAutoProfiles"));
    m_pComboAutoProfiles->setAccessibleName(tr(QStringLiteral("IDS_PROFILE_LIST")));

    m_pLabelAutoUpperBorder->setPixmap(QPixmap(pluginFile(QStringLiteral("seamless_icon_line"))));
    setPlain(m_pLabelAutoHeaderText);
    m_pLabelAutoHeaderText->setText(QString());
    setPlain(m_pLabelAutoConnectState);
    m_pLabelAutoConnectState->setFixedWidth(82);
    CommonUtils::ElidedText(m_pLabelAutoConnectState, tr(QStringLiteral("7524")), Qt::ElideRight);
    m_pLabelAutoConnectStateIcon->setPixmap(
        getMaskedPixmap(pluginFile(QStringLiteral("seamless_icon_disconnected"))));
    setPlain(m_pLabelAutoConnectingMsg);
    m_pLabelAutoHyperlink->setTextFormat(Qt::RichText);
    UpdateHyperLink(m_pLabelAutoHyperlink, 0);
    m_pLabelAutoHyperlink->setContextMenuPolicy(Qt::NoContextMenu);
    m_pLabelAutoLowerBorder->setPixmap(QPixmap(pluginFile(QStringLiteral("seamless_icon_line"))));
    m_pComboAutoProfiles->setMinimumWidth(280);
    m_pComboAutoProfiles->setIconSize(QSize(35, 17));
    m_pComboAutoProfiles->setContentsMargins(0, 0, 0, 0);
    // The list on this page is for display only: updateAutoPanelComboBox puts in the name of the
    // connection in use, and the user can't open it.
    m_pComboAutoProfiles->setEnabled(false);
    setAutoConnectMsgText(QString());
    return true;
}

// Two columns of at least 265 pixels, one for each radio button. Column 1 alone has a stretch
// factor, so it takes any extra width and the manual button keeps its place at the right.
void C3GAndWiFiUIPanel::PositionModeSelectWidgets()
{
    if (nullptr == m_pModeSelectGridLayout || nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual) {
        PANEL_ARG_NULL();
        return;
    }
    QGridLayout* grid = m_pModeSelectGridLayout;
    grid->addWidget(m_pRadioAutomatic, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pRadioManual, 1, 2, Qt::AlignLeft);
    grid->setColumnMinimumWidth(1, 265);
    grid->setColumnMinimumWidth(2, 265);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 0);
    grid->setRowStretch(1, 0);
}

// Cells are counted from 1, so row 0 and column 0 stay empty and take no space of their own. The
// 3G block uses rows 1 to 3, the Wi-Fi block repeats it in rows 5 to 7, and the link sits in row
// 9. Each list spans columns 4 to 7, with its button in column 8.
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
    grid->addWidget(m_pLabel3GUpperBorder, 1, 1, 1, 8, Qt::AlignCenter | Qt::AlignBottom);
    grid->addWidget(m_pLabel3GHeaderText, 2, 1, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(m_pLabel3GConnectState, 3, 2, 1, 1, Qt::AlignRight);
    grid->addWidget(m_pLabel3GConnectStateIcon, 3, 3, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pCombo3GProfiles, 3, 4, 1, 4, Qt::AlignLeft);
    grid->addWidget(m_pButton3GConnect, 3, 8, 1, 1, Qt::AlignCenter);
    grid->addWidget(m_pLabelWifiUpperBorder, 5, 1, 1, 8, Qt::AlignCenter | Qt::AlignBottom);
    grid->addWidget(m_pLabelWifiHeaderText, 6, 1, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(m_pLabelWifiConnectState, 7, 2, 1, 1, Qt::AlignRight);
    grid->addWidget(m_pLabelWifiConnectStateIcon, 7, 3, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pComboWifiProfiles, 7, 4, 1, 4, Qt::AlignLeft);
    grid->addWidget(m_pButtonWifiConnect, 7, 8, 1, 1, Qt::AlignCenter);
    grid->addWidget(m_pLabelWifiHyperlink, 9, 5, 1, 4, Qt::AlignRight);
    grid->setColumnMinimumWidth(1, 40);
    grid->setColumnMinimumWidth(3, 40);
    grid->setColumnMinimumWidth(7, 30);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(3, 0);
    grid->setColumnStretch(7, 0);
    // Rows 4, 8 and 10 hold no widgets. Their minimum heights are the gaps between the two blocks,
    // above the link and at the bottom, so a widget added to one of these rows would use up the
    // gap.
    grid->setRowMinimumHeight(2, 35);
    grid->setRowMinimumHeight(6, 35);
    grid->setRowMinimumHeight(4, 40);
    grid->setRowMinimumHeight(8, 40);
    grid->setRowMinimumHeight(10, 30);
}

// Uses the same column scheme as the manual page, so header, state, icon and list stay at matching
// places when the pages change over. The message line in row 5 starts in column 4, under the list,
// and spans to column 8.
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
    grid->addWidget(m_pLabelAutoUpperBorder, 1, 1, 1, 8, Qt::AlignCenter | Qt::AlignBottom);
    grid->addWidget(m_pLabelAutoHeaderText, 2, 1, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(m_pLabelAutoConnectState, 3, 2, 1, 1, Qt::AlignRight);
    grid->addWidget(m_pLabelAutoConnectStateIcon, 3, 3, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pComboAutoProfiles, 3, 4, 1, 4, Qt::AlignLeft);
    grid->addWidget(m_pLabelAutoConnectingMsg, 5, 4, 1, 5, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_pLabelAutoHyperlink, 7, 5, 1, 4, Qt::AlignRight);
    grid->addWidget(m_pLabelAutoLowerBorder, 9, 1, 1, 8, Qt::AlignTop | Qt::AlignHCenter | Qt::AlignVCenter);
    grid->setColumnMinimumWidth(1, 40);
    grid->setColumnMinimumWidth(3, 40);
    grid->setColumnMinimumWidth(7, 30);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(3, 0);
    grid->setColumnStretch(7, 0);
    grid->setRowMinimumHeight(2, 35);
    grid->setRowMinimumHeight(4, 30);
    grid->setRowMinimumHeight(6, 30);
    grid->setRowMinimumHeight(8, 20);
    grid->setRowMinimumHeight(10, 20);
}

// Columns 1 and 3 are empty and share the spare width equally, which keeps the content in column 2
// centred. Row 2, with the pages, takes the spare height, while the mode selector keeps its row of
// at least 65 pixels.
void C3GAndWiFiUIPanel::PositionParentWidgets()
{
    if (nullptr == m_pLayoutParent || nullptr == m_pModeSelectGridWidget || nullptr == m_pPanelContainer) {
        PANEL_ARG_NULL();
        return;
    }
    QGridLayout* grid = m_pLayoutParent;
    grid->addWidget(m_pModeSelectGridWidget, 1, 2, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pPanelContainer, 2, 2, 1, 1, Qt::AlignTop);
    grid->setRowMinimumHeight(1, 65);
    grid->setRowStretch(1, 0);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(2, 0);
}

// Called once, from Init, after all widgets exist. A second call would connect each signal again,
// and every click would then run its handler twice.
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
    // clicked() is sent for user clicks but not for setChecked(), so ShowUIPanel and SwitchUIMode
    // can set the radio buttons without starting a mode change.
    connect(m_pRadioAutomatic, &QRadioButton::clicked, this, &C3GAndWiFiUIPanel::onAutoRadioBtnClicked);
    connect(m_pRadioManual, &QRadioButton::clicked, this, &C3GAndWiFiUIPanel::onManualRadioBtnClicked);
    connect(m_pLabelWifiHyperlink, &QLabel::linkActivated, this, &C3GAndWiFiUIPanel::onClickHyperlink);
    connect(m_pLabelAutoHyperlink, &QLabel::linkActivated, this, &C3GAndWiFiUIPanel::onClickHyperlink);
    // textActivated() is sent only when the user picks an entry. updateWifiComboBox can therefore
    // clear and refill the list without running onWifiComboxSelChange.
    connect(m_pComboWifiProfiles, &QComboBox::textActivated, this, &C3GAndWiFiUIPanel::onWifiComboxSelChange);
}

// ---------------------------------------------------------------- life cycle

bool C3GAndWiFiUIPanel::ShowWindow(QWidget* parent, QRect& area)
{
    // Puts the panel into the host's widget at the given area and brings its content up to date.
    // It needs a successful Init and returns false when the main widgets are missing.
    if (nullptr == m_pWidgetParent || nullptr == m_pRadioManual || nullptr == m_pCombo3GProfiles) {
        PANEL_ARG_NULL();
        return false;
    }
    m_rectPanel = area;
    // setParent() hides a widget, even when the parent stays the same, so the show() further down
    // is needed each time.
    m_pWidgetParent->setParent(parent);
    m_pWidgetParent->resize(area.size());
    m_pWidgetParent->move(area.topLeft());
    m_pWidgetParent->setAttribute(Qt::WA_MouseTracking);

    // Read before clear(), which resets the index to -1. updateComboBox then restores the same
    // position in the refilled list: with the third profile chosen, index 2 is handed over and
    // selected again. On the first showing the list is empty, the index is -1, and the default or
    // connected profile is chosen instead.
    const int index = m_pCombo3GProfiles->currentIndex();
    m_pCombo3GProfiles->clear();
    m_pWidgetParent->show();
    ShowUIPanel();
    updateComboBox(index);
    updateWifiComboBox();
    return true;
}

// Doesn't block, in spite of being modal by name. It shows the panel as a top-level window at the
// area of the last ShowWindow call and returns 0 whether or not that worked.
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

// Changes only the widget's geometry. m_rectPanel keeps the area last given to ShowWindow, and
// that is the one DoModal uses.
void C3GAndWiFiUIPanel::FitSize(QRect& area)
{
    if (nullptr != m_pWidgetParent) {
        m_pWidgetParent->resize(area.size());
        m_pWidgetParent->move(area.topLeft());
    }
}

// Takes the pointer by reference so that the member itself becomes null. Later null checks then
// see that the widget is gone, and a repeated call does nothing.
template <typename T> static void deleteAndNull(T*& pointer)
{
    if (nullptr != pointer) {
        delete pointer;
        pointer = nullptr;
    }
}

// Deletes from the inside out: labels, lists and buttons first, then the layouts and pages, and
// the outer widget last. The order must stay that way, because a QWidget deletes its children. If
// a page went first, the members for its labels would point at freed memory and be deleted a
// second time.
void C3GAndWiFiUIPanel::OnDestroy()
{
    DialupAuthDlg::Destroy();
    DialupMsgDlg::Destroy();
    DLOG(lcPanel) << " Dialogs Destroyed";

    deleteAndNull(m_pAnimationTimer);

    deleteAndNull(m_pLabelAutoUpperBorder);
    deleteAndNull(m_pLabelAutoHeaderText);
    deleteAndNull(m_pLabelAutoConnectState);
    deleteAndNull(m_pLabelAutoConnectStateIcon);
    deleteAndNull(m_pLabelAutoConnectingMsg);
    deleteAndNull(m_pLabelAutoHyperlink);
    deleteAndNull(m_pLabelAutoLowerBorder);
    deleteAndNull(m_pComboAutoProfiles);

    deleteAndNull(m_pLabelWifiHyperlink);
    deleteAndNull(m_pButtonWifiConnect);
    deleteAndNull(m_pComboWifiProfiles);
    deleteAndNull(m_pLabelWifiConnectStateIcon);
    deleteAndNull(m_pLabelWifiConnectState);
    deleteAndNull(m_pLabelWifiHeaderText);
    deleteAndNull(m_pLabelWifiUpperBorder);

    deleteAndNull(m_pButton3GConnect);
    deleteAndNull(m_pCombo3GProfiles);
    deleteAndNull(m_pLabel3GConnectStateIcon);
    deleteAndNull(m_pLabel3GConnectState);
    deleteAndNull(m_pLabel3GHeaderText);
    deleteAndNull(m_pLabel3GUpperBorder);

    deleteAndNull(m_pRadioManual);
    deleteAndNull(m_pRadioAutomatic);
    deleteAndNull(m_pModeSelectGridLayout);
    deleteAndNull(m_pModeSelectGridWidget);

    deleteAndNull(m_pManualPanelGridLayout);
    deleteAndNull(m_pManualPanelWidget);
    deleteAndNull(m_pAutoPanelGridLayout);
    deleteAndNull(m_pAutoPanelWidget);
    // Points at one of the panels just deleted; never leave it dangling.
    m_pCurrentPanel = nullptr;
    deleteAndNull(m_pPanelContainer);
    deleteAndNull(m_pLayoutParent);
    deleteAndNull(m_pWidgetParent);

    deleteAndNull(m_pWiFiStatusInfo);
}

// ---------------------------------------------------------------- modes and slide

bool C3GAndWiFiUIPanel::isAutoChecked() const
{
    return nullptr != m_pRadioAutomatic && m_pRadioAutomatic->isChecked();
}

// Sets the panel to the mode that the logic object reports, without animation. Radio buttons,
// m_bAutoMode, the Wi-Fi connect mode and the visible page are all set here, so that they agree
// before the user can click anything.
void C3GAndWiFiUIPanel::ShowUIPanel()
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual || nullptr == m_pComboWifiProfiles
        || nullptr == m_pAutoPanelWidget || nullptr == m_pManualPanelWidget) {
        PANEL_ARG_NULL();
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcPanel) << "failed to get DialupUILogic instance";
        return;
    }
    if (pLogic->IsAutoMode()) {
        m_pRadioManual->setChecked(false);
        m_pRadioAutomatic->setChecked(true);
        m_pRadioAutomatic->setFocus(Qt::OtherFocusReason);
        m_bAutoMode = true;
        SetWiFiConnectMode(WLAN_MODE_AUTO);
        // The page not in use is parked above the container. The first slide after a mode change
        // brings it in from there, step by step, starting at the same y = -285 at which the
        // outgoing page stops.
        m_pManualPanelWidget->move(0, kSlideOut);
        ShowAutomaticModeUI();
    } else {
        m_pRadioAutomatic->setChecked(false);
        m_pRadioManual->setChecked(true);
        m_pRadioManual->setFocus(Qt::OtherFocusReason);
        m_bAutoMode = false;
        SetWiFiConnectMode(WLAN_MODE_MANUAL);
        m_pAutoPanelWidget->move(0, kSlideOut);
        ShowManualModeUI();
    }
}

// Makes the automatic page the current one and refreshes it from the stored states.
// m_pCurrentPanel is also the page that the animation moves, so after this call the slide goes on
// with the new page. The link is redrawn as well, because OnAvailableWiFiNetwork updates only the
// link of the mode in use.
void C3GAndWiFiUIPanel::ShowAutomaticModeUI()
{
    if (nullptr == m_pAutoPanelWidget || nullptr == m_pManualPanelWidget || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pManualPanelWidget->hide();
    m_pAutoPanelWidget->show();
    m_pCurrentPanel = m_pAutoPanelWidget;
    UpdateHyperLink(m_pLabelAutoHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);
    UpdateAutoPanel();
}

// Counterpart of ShowAutomaticModeUI for the manual page, with the same duties: it swaps the
// visible page, the target of the animation and the link count before it redraws the states.
void C3GAndWiFiUIPanel::ShowManualModeUI()
{
    if (nullptr == m_pAutoPanelWidget || nullptr == m_pManualPanelWidget || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pAutoPanelWidget->hide();
    m_pManualPanelWidget->show();
    m_pCurrentPanel = m_pManualPanelWidget;
    UpdateHyperLink(m_pLabelWifiHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);
    UpdateManualPanel();
}

void C3GAndWiFiUIPanel::UpdateUIPanel()
{
    if (isAutoChecked()) {
        ShowAutomaticModeUI();
    } else {
        ShowManualModeUI();
    }
}

void C3GAndWiFiUIPanel::SetWiFiConnectMode(WLAN_MODE mode)
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcPanel) << "pDialupUILogic is NULL ";
        return;
    }
    pLogic->SetWiFiConnectMode(static_cast<int>(mode));
}

// The timer is created at the first slide and then reused, so its timeout signal is connected
// exactly once. A second connection would move the page two steps per tick.
bool C3GAndWiFiUIPanel::ensureAnimationTimer()
{
    if (nullptr == m_pAnimationTimer) {
        m_pAnimationTimer = new (std::nothrow) QTimer(this);
        if (nullptr == m_pAnimationTimer) {
            return false;
        }
        connect(m_pAnimationTimer, &QTimer::timeout, this, &C3GAndWiFiUIPanel::onAnimationTimeOut);
    }
    return true;
}

// Begins phase 1, in which the current page moves up and out. Which page comes back is decided
// only at the turning point, from the radio buttons, so these must be set correctly by then.
void C3GAndWiFiUIPanel::startSlide()
{
    if (!ensureAnimationTimer()) {
        return;
    }
    m_iAnimationPhase = 1;
    m_pAnimationTimer->start(kSlideInterval);
}

void C3GAndWiFiUIPanel::onAutoRadioBtnClicked()
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual) {
        PANEL_ARG_NULL();
        return;
    }
    // A radio button sends clicked() even when it is already checked. m_bAutoMode tells a real
    // change from such a repeated click, which would otherwise restart the slide.
    if (m_bAutoMode) {
        DLOG(lcPanel) << " Auto radio button has already checked!";
        return;
    }
    m_bAutoMode = true;
    // Both buttons stay disabled until onAnimationTimeOut finishes the slide, so the mode can't be
    // changed again halfway. Unlike the way to manual mode, the slide starts here at once, without
    // waiting for SwitchUIMode.
    m_pRadioManual->setEnabled(false);
    m_pRadioAutomatic->setEnabled(false);
    SetWiFiConnectMode(WLAN_MODE_AUTO);
    CommonUtils::SetSettings(QStringLiteral("WiFiMode"), QStringLiteral("Automatic"), QStringLiteral("true"));
    startSlide();
}

// Stores the new mode and asks the logic object for it, but leaves the automatic page in place
// with a "switching" message. The radio buttons remain disabled until the slide that SwitchUIMode
// starts has ended.
void C3GAndWiFiUIPanel::onManualRadioBtnClicked()
{
    if (nullptr == m_pLabelAutoConnectingMsg || nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual) {
        PANEL_ARG_NULL();
        return;
    }
    if (!m_bAutoMode) {
        DLOG(lcPanel) << " Manual radio button has already checked!";
        return;
    }
    m_bAutoMode = false;
    m_pRadioManual->setEnabled(false);
    m_pRadioAutomatic->setEnabled(false);
    setAutoConnectMsgText(tr(QStringLiteral("IDS_DIALUPUI_SEAMLESS_SWTICHING")));
    SetWiFiConnectMode(WLAN_MODE_MANUAL);
    CommonUtils::SetSettings(
        QStringLiteral("WiFiMode"), QStringLiteral("Automatic"), QStringLiteral("false"));
    // The slide follows when the Wi-Fi plug-in confirms with SwitchUIMode(3).
}

// Acts on two values. 3 starts the slide to the page whose radio button is checked. 0 switches the
// buttons, the flag and the stored setting to manual and shows the "switching" message, but
// doesn't move any page. Other values are only logged.
void C3GAndWiFiUIPanel::SwitchUIMode(int mode)
{
    DLOG(lcPanel) << "Entered " << mode;
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual || nullptr == m_pLabelAutoConnectingMsg) {
        PANEL_ARG_NULL();
        return;
    }
    if (3 == mode) {
        startSlide();
    } else if (0 == mode) {
        m_pRadioManual->setChecked(true);
        m_pRadioAutomatic->setChecked(false);
        m_bAutoMode = false;
        CommonUtils::SetSettings(
            QStringLiteral("WiFiMode"), QStringLiteral("Automatic"), QStringLiteral("false"));
        setAutoConnectMsgText(tr(QStringLiteral("IDS_DIALUPUI_SEAMLESS_SWTICHING")));
    }
}

// One animation step per timer tick. Phase 1 moves the current page from 0 to -285 in 19 ticks,
// and the 20th swaps the pages and starts phase 2. Another 19 ticks bring the new page down to 0,
// and the 40th ends the slide. At 20 ms per tick this takes about 0.8 seconds.
void C3GAndWiFiUIPanel::onAnimationTimeOut()
{
    if (nullptr == m_pCurrentPanel || nullptr == m_pAnimationTimer || nullptr == m_pRadioAutomatic
        || nullptr == m_pRadioManual || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    if (m_iAnimationPos >= kSlideOut + 1 && 1 == m_iAnimationPhase) {
        m_iAnimationPos -= kSlideStep;
        m_pCurrentPanel->move(0, m_iAnimationPos);
    } else if (m_iAnimationPos < 0 && 2 == m_iAnimationPhase) {
        m_iAnimationPos += kSlideStep;
        m_pCurrentPanel->move(0, m_iAnimationPos);
    } else if (kSlideOut == m_iAnimationPos) {
        // UpdateUIPanel changes m_pCurrentPanel, so from the next tick on the other page is moved.
        // It already stands at -285, either parked there by ShowUIPanel or left there by its own
        // last slide, and so it enters without a jump.
        UpdateUIPanel();
        m_iAnimationPhase = 2;
    } else if (0 == m_iAnimationPos) {
        m_iAnimationPhase = 0;
        m_pRadioManual->setEnabled(true);
        // Automatic mode is offered only while Wi-Fi is enabled, so this button doesn't simply
        // come back with the manual one.
        m_pRadioAutomatic->setEnabled(m_pWiFiStatusInfo->m_bWifiEnabled);
        m_pAnimationTimer->stop();
    }
}

// ---------------------------------------------------------------- state display

bool C3GAndWiFiUIPanel::IsWifiConnected()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcPanel) << "failed to get DialupUILogic instance";
        return false;
    }
    return pLogic->IsWifiConnected();
}

// Has the logic object write the current network name and signal level straight into the status
// object. The third output is required by the call but not used here. Without a logic object the
// old values stay.
void C3GAndWiFiUIPanel::FlushCurConnectInfo()
{
    if (nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic) {
        int extra = 0;
        pLogic->GetWifiCurrentConnectInfo(
            m_pWiFiStatusInfo->m_strCurProfile, m_pWiFiStatusInfo->m_iSignalLevel, extra);
    }
}

// Entry point for connection state changes of both links. The new state is stored first, then the
// data that the widgets show is refreshed, then the visible page is redrawn, because the redraw
// methods read the stored values. Events of a type other than Wi-Fi, dial-up or NDIS are only
// logged.
void C3GAndWiFiUIPanel::UpdateUIOnStatusChanged(int state, int type)
{
    DLOG(lcPanel) << "state " << state << " type " << type;
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pRadioAutomatic || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    if (CONNECT_TYPE_WIFI == type) {
        m_pWiFiStatusInfo->m_iConnectState = state;
        // States 1 and 3 fetch the name and signal of the network concerned, while 0, 5, 10 and 11
        // clear them. Any other state, such as 4, keeps the name already stored.
        if (1 == state || 3 == state) {
            FlushCurConnectInfo();
        } else if (0 == state || 5 == state || 10 == state || 11 == state) {
            m_pWiFiStatusInfo->m_strCurProfile.clear();
            m_pWiFiStatusInfo->m_iSignalLevel = 0;
        }
        FlushWifiNetworklist();
        if (isAutoChecked()) {
            UpdateAutoModeWifiState(state);
        } else {
            UpdateManualModeWifiState(state);
        }
        CDialupUIService* pService = CDialupUIService::instance();
        // Second half of a switch from Wi-Fi to 3G: onConnect3GButtonClicked set the flag when it
        // took Wi-Fi down, and the 3G connect follows here. Only state 0 triggers it. State 5 is
        // drawn as disconnected too, but leaves the flag waiting.
        if (m_bConnect3GAfterWifi && 0 == state && nullptr != pService) {
            DLOG(lcPanel) << "Wi-Fi is down, connecting 3G now";
            pService->onConnectButtonClicked();
            m_bConnect3GAfterWifi = false;
        }
    } else if (CONNECT_TYPE_DIALUP == type || CONNECT_TYPE_NDIS == type) {
        // Only the states listed here change m_b3GConnected. During others, such as 3, the flag
        // keeps its last value.
        if (1 == state || 8 == state) {
            m_b3GConnected = true;
            // The connected profile need not be the chosen one (an MMS connect dials its own).
            CDialupUIService* pService = CDialupUIService::instance();
            if (nullptr != pService && !pService->getConnectedProfile().isEmpty()) {
                selectConnected3GProfile(pService->getConnectedProfile());
            }
        } else if (0 == state || 5 == state || 9 == state) {
            m_b3GConnected = false;
        }
        if (isAutoChecked()) {
            // In automatic mode Wi-Fi has priority on the page. A 3G change is drawn only while
            // the Wi-Fi state is 0 or 10. With Wi-Fi in state 1, for example, a 3G disconnect
            // changes m_b3GConnected but not the display.
            const int wifiState = m_pWiFiStatusInfo->m_iConnectState;
            if (0 == wifiState || 10 == wifiState) {
                UpdateAutoMode3GState(state);
            }
        } else {
            UpdateManualMode3GState(state);
        }
        DialupUILogic* pLogic = DialupUILogic::Instance();
        // Second half of a switch from 3G to Wi-Fi, begun in onConnectWiFiButtonClicked. The
        // network is the one selected in the list at this moment, not one noted down when the
        // button was clicked.
        if (m_bConnectWifiAfter3G && 0 == state && nullptr != pLogic) {
            const QString network = m_pComboWifiProfiles->currentText();
            DLOG(lcPanel) << "3G is down, connecting Wi-Fi now";
            pLogic->ConnectWiFiNetwork(network);
            m_bConnectWifiAfter3G = false;
        }
    }
}

// Draws the 3G half of the manual page. States 0, 5 and 9 count as disconnected and 1 and 8 as
// connected, while others leave the page as it is. The profile list is locked while connected, so
// the selection can't drift away from the profile in use.
void C3GAndWiFiUIPanel::UpdateManualMode3GState(int state)
{
    if (nullptr == m_pButton3GConnect || nullptr == m_pCombo3GProfiles
        || nullptr == m_pLabel3GConnectStateIcon || nullptr == m_pLabel3GConnectState) {
        PANEL_ARG_NULL();
        return;
    }
    bool connected;
    if (0 == state || 5 == state || 9 == state) {
        connected = false;
    } else if (1 == state || 8 == state) {
        connected = true;
    } else {
        return;
    }
    m_pLabel3GConnectState->hide();
    CommonUtils::ElidedText(m_pLabel3GConnectState, tr(QString(connected ? "7523" : "7524")), Qt::ElideRight);
    m_pLabel3GConnectState->show();
    m_pLabel3GConnectStateIcon->setPixmap(
        getMaskedPixmap(pluginFile(connected ? QStringLiteral("seamless_icon_connected")
                                             : QStringLiteral("seamless_icon_disconnected"))));
    CommonUtils::AbstractButtonElidedText(m_pButton3GConnect,
        tr(QString(connected ? "IDS_DIALUPUI_DISCONNECT" : "IDS_DIALUPUI_CONNECT")), Qt::ElideRight);
    m_pCombo3GProfiles->setEnabled(!connected);
}

// Draws the Wi-Fi half of the manual page for states 0, 1 and 5. The argument chooses the label,
// icon and button text, but the list at the end is rebuilt from the stored m_iConnectState.
// Callers must therefore have stored the state before they call this.
void C3GAndWiFiUIPanel::UpdateManualModeWifiState(int state)
{
    if (nullptr == m_pButtonWifiConnect || nullptr == m_pComboWifiProfiles
        || nullptr == m_pLabelWifiConnectStateIcon || nullptr == m_pLabelWifiConnectState
        || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    // State 3 only notes the network name as the selection. If the attempt fails, the next rebuild
    // of the list then returns to this network and not to the first entry.
    if (3 == state) {
        m_strSelectedWifiProfile = m_pWiFiStatusInfo->m_strCurProfile;
        return;
    }
    bool connected;
    if (1 == state) {
        connected = true;
    } else if (0 == state || 5 == state) {
        connected = false;
    } else {
        return;
    }
    m_pLabelWifiConnectState->hide();
    CommonUtils::ElidedText(
        m_pLabelWifiConnectState, tr(QString(connected ? "7523" : "7524")), Qt::ElideRight);
    m_pLabelWifiConnectState->show();
    m_pLabelWifiConnectStateIcon->setPixmap(
        getMaskedPixmap(pluginFile(connected ? QStringLiteral("seamless_icon_connected")
                                             : QStringLiteral("seamless_icon_disconnected"))));
    CommonUtils::AbstractButtonElidedText(m_pButtonWifiConnect,
        tr(QString(connected ? "IDS_DIALUPUI_DISCONNECT" : "IDS_DIALUPUI_CONNECT")), Qt::ElideRight);
    // After a disconnect the list is unlocked only if Wi-Fi is enabled, because a disconnect
    // caused by switching Wi-Fi off must leave it locked.
    if (connected) {
        m_pComboWifiProfiles->setEnabled(false);
    } else if (m_pWiFiStatusInfo->m_bWifiEnabled) {
        m_pComboWifiProfiles->setEnabled(true);
    }
    updateWifiComboBox();
}

// Doesn't check its labels. The two callers, UpdateAutoModeWifiState and UpdateAutoMode3GState,
// have done so, and any new caller must too. The header tells the user which of the two links is
// in use.
void C3GAndWiFiUIPanel::showAutoConnected(const QString& header)
{
    m_pLabelAutoHeaderText->setText(header);
    m_pLabelAutoConnectState->hide();
    CommonUtils::ElidedText(m_pLabelAutoConnectState, tr(QStringLiteral("7523")), Qt::ElideRight);
    m_pLabelAutoConnectState->show();
    m_pLabelAutoConnectStateIcon->setPixmap(
        getMaskedPixmap(pluginFile(QStringLiteral("seamless_icon_connected"))));
}

// Expects checked labels, like showAutoConnected. The header is emptied, since no link is in use
// that it could name.
void C3GAndWiFiUIPanel::showAutoDisconnected()
{
    m_pLabelAutoHeaderText->setText(QString());
    m_pLabelAutoConnectState->hide();
    CommonUtils::ElidedText(m_pLabelAutoConnectState, tr(QStringLiteral("7524")), Qt::ElideRight);
    m_pLabelAutoConnectState->show();
    m_pLabelAutoConnectStateIcon->setPixmap(
        getMaskedPixmap(pluginFile(QStringLiteral("seamless_icon_disconnected"))));
}

// Draws the automatic page for a Wi-Fi state while respecting an existing 3G connection. States
// without a case leave the page unchanged.
void C3GAndWiFiUIPanel::UpdateAutoModeWifiState(int state)
{
    if (nullptr == m_pLabelAutoHeaderText || nullptr == m_pLabelAutoConnectState
        || nullptr == m_pLabelAutoConnectStateIcon || nullptr == m_pLabelAutoConnectingMsg
        || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    switch (state) {
    case 0:
    case 5: {
        // When Wi-Fi goes down while 3G is up, the page goes on showing 3G as connected, and only
        // the message line is cleared.
        const bool changed = !m_b3GConnected;
        if (changed) {
            showAutoDisconnected();
        }
        setAutoConnectMsgText(QString());
        if (changed) {
            updateAutoPanelComboBox();
        }
        break;
    }
    case 1:
        showAutoConnected(kHeaderWifi);
        setAutoConnectMsgText(QString());
        updateAutoPanelComboBox();
        break;
    case 3:
        if (m_b3GConnected) {
            showAutoConnected(kHeader3G);
        } else {
            showAutoDisconnected();
        }
        // The translated text holds a percent sign where the network name belongs: a text
        // "Connecting %" and the network "Home" give "Connecting Home". The replacement runs once
        // over the text, so a percent sign in the name itself is kept.
        setAutoConnectMsgText(tr(QStringLiteral("IDS_MSG_DIAPUP_CONNECT"))
                                  .replace(QLatin1Char('%'), m_pWiFiStatusInfo->m_strCurProfile));
        updateAutoPanelComboBox();
        break;
    case 10:
        setAutoConnectMsgText(tr(QStringLiteral("IDS_NO_NETWORK_FORCONNECT")));
        break;
    default:
        break;
    }
}

// 3G counterpart of UpdateAutoModeWifiState. For states 0 and 5 it asks for the Wi-Fi state first
// and leaves the page alone if Wi-Fi is connected, so a 3G disconnect can't wipe out the Wi-Fi
// display.
void C3GAndWiFiUIPanel::UpdateAutoMode3GState(int state)
{
    if (nullptr == m_pLabelAutoHeaderText || nullptr == m_pLabelAutoConnectState
        || nullptr == m_pLabelAutoConnectStateIcon || nullptr == m_pLabelAutoConnectingMsg) {
        PANEL_ARG_NULL();
        return;
    }
    switch (state) {
    case 0:
    case 5:
        if (!IsWifiConnected()) {
            showAutoDisconnected();
            setAutoConnectMsgText(QString());
            updateAutoPanelComboBox();
        }
        break;
    case 1:
    case 8:
        showAutoConnected(kHeader3G);
        setAutoConnectMsgText(QString());
        updateAutoPanelComboBox();
        break;
    case 3: {
        showAutoDisconnected();
        DialupUILogic* pLogic = DialupUILogic::Instance();
        if (nullptr == pLogic) {
            PANEL_ARG_NULL();
            return;
        }
        QString profile;
        // Get3GCurProfile takes the index by reference along with the name. Only the name is used
        // afterwards.
        int index = 5;
        pLogic->Get3GCurProfile(profile, index);
        setAutoConnectMsgText(
            tr(QStringLiteral("IDS_MSG_DIAPUP_CONNECT")).replace(QLatin1Char('%'), profile));
        updateAutoPanelComboBox();
        break;
    }
    default:
        break;
    }
}

// Redraws the automatic page from stored states by replaying the state that matters most.
// Connected Wi-Fi comes first, then Wi-Fi in state 3, then connected 3G, then 3G in state 3, and
// last the disconnected display. With Wi-Fi in state 3 and 3G connected, for example, the page
// shows 3G as connected and the message names the Wi-Fi network.
void C3GAndWiFiUIPanel::UpdateAutoPanel()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    if (IsWifiConnected()) {
        UpdateAutoModeWifiState(1);
    } else if (3 == m_pWiFiStatusInfo->m_iConnectState) {
        UpdateAutoModeWifiState(3);
    } else if (!m_b3GConnected) {
        if (3 != pLogic->m_enConnectState.load()) {
            UpdateAutoModeWifiState(0);
        } else {
            UpdateAutoMode3GState(3);
        }
    } else {
        UpdateAutoMode3GState(1);
    }
}

// Redraws both halves of the manual page from the stored states, reduced to 1 or 0. While Wi-Fi is
// in state 3 its half is left as it stands, and only the name is noted for the next rebuild of the
// list.
void C3GAndWiFiUIPanel::UpdateManualPanel()
{
    if (nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    UpdateManualMode3GState(m_b3GConnected ? 1 : 0);
    if (IsWifiConnected()) {
        UpdateManualModeWifiState(1);
    } else if (3 == m_pWiFiStatusInfo->m_iConnectState) {
        m_strSelectedWifiProfile = m_pWiFiStatusInfo->m_strCurProfile;
    } else {
        UpdateManualModeWifiState(0);
    }
}

// Shows a text in the message line, shortened to the room available. An empty text clears the
// line. It needs the lower border label as well, because that marks the right edge of the page.
void C3GAndWiFiUIPanel::setAutoConnectMsgText(QString text)
{
    if (nullptr == m_pLabelAutoLowerBorder || nullptr == m_pLabelAutoConnectingMsg) {
        PANEL_ARG_NULL();
        return;
    }
    // The usable width runs from the left edge of the message to the right edge of the border
    // line: with a border ending at x = 600 and a message starting at 200 it is 400 pixels. Both
    // values come from the current layout, so a text set before the layout has run is measured
    // against the default geometry.
    const int width = m_pLabelAutoLowerBorder->geometry().right() - m_pLabelAutoConnectingMsg->x();
    m_pLabelAutoConnectingMsg->setText(text);
    // The helper is given no text, only the label and the width, so the full text has to be set on
    // the label before this call.
    CommonUtils::setElidedTextForWidgetText<QLabel>(m_pLabelAutoConnectingMsg, width, Qt::ElideRight);
    // Tool tips render markup on their own; a Wi-Fi name or SDK text must show as typed.
    const QString tip = m_pLabelAutoConnectingMsg->toolTip();
    if (!tip.isEmpty() && Qt::mightBeRichText(tip)) {
        m_pLabelAutoConnectingMsg->setToolTip(Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal));
    }
}

// Builds the message line anew after a language change. The line keeps no record of the key it
// came from, so the text is worked out again from the two connection states, with Wi-Fi before 3G.
// Combinations not handled here keep the text they have.
void C3GAndWiFiUIPanel::setAutoConnectMsgLanguage()
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pLabelAutoConnectingMsg
        || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    if (!m_pRadioAutomatic->isChecked()) {
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcPanel) << "pDialupUILogic is NULL";
        return;
    }
    const int s = pLogic->m_enConnectState.load();
    const int w = m_pWiFiStatusInfo->m_iConnectState;
    if (10 == w) {
        if (0 == s || 5 == s || 9 == s) {
            setAutoConnectMsgText(tr(QStringLiteral("IDS_NO_NETWORK_FORCONNECT")));
        }
    } else if (3 == w) {
        setAutoConnectMsgText(tr(QStringLiteral("IDS_MSG_DIAPUP_CONNECT"))
                                  .replace(QLatin1Char('%'), m_pWiFiStatusInfo->m_strCurProfile));
    } else if (3 == s) {
        QString profile;
        int index = 5;
        pLogic->Get3GCurProfile(profile, index);
        setAutoConnectMsgText(
            tr(QStringLiteral("IDS_MSG_DIAPUP_CONNECT")).replace(QLatin1Char('%'), profile));
    }
}

// Applies the current language to texts that were set earlier. Each text depending on a connection
// state is chosen again from that state, so a language change never alters what is shown as
// connected. If one of the tested widgets is missing, nothing is translated.
void C3GAndWiFiUIPanel::setLanguage()
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual || nullptr == m_pButton3GConnect
        || nullptr == m_pLabel3GConnectState || nullptr == m_pButtonWifiConnect
        || nullptr == m_pLabelWifiConnectState || nullptr == m_pLabelWifiHyperlink
        || nullptr == m_pLabelAutoConnectState || nullptr == m_pLabelAutoHyperlink
        || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pRadioAutomatic->setText(tr(QStringLiteral("IDS_AUTO_MODE")));
    m_pRadioManual->setText(tr(QStringLiteral("IDS_MANUAL_MODE")));
    if (DialupAuthDlg* pAuth = DialupAuthDlg::instance()) {
        pAuth->setAuthDlgLanguage();
    }
    setMsgDlgLanguage();

    const QString connectKey = QStringLiteral("IDS_DIALUPUI_CONNECT");
    const QString disconnectKey = QStringLiteral("IDS_DIALUPUI_DISCONNECT");
    const QString connectedKey = QStringLiteral("7523");
    const QString disconnectedKey = QStringLiteral("7524");

    CommonUtils::AbstractButtonElidedText(
        m_pButton3GConnect, tr(m_b3GConnected ? disconnectKey : connectKey), Qt::ElideRight);
    CommonUtils::ElidedText(
        m_pLabel3GConnectState, tr(m_b3GConnected ? connectedKey : disconnectedKey), Qt::ElideRight);

    const bool wifiConnected = IsWifiConnected();
    CommonUtils::AbstractButtonElidedText(
        m_pButtonWifiConnect, tr(wifiConnected ? disconnectKey : connectKey), Qt::ElideRight);
    CommonUtils::ElidedText(
        m_pLabelWifiConnectState, tr(wifiConnected ? connectedKey : disconnectedKey), Qt::ElideRight);
    UpdateHyperLink(m_pLabelWifiHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);

    // The automatic page has one state label for both links, so it reads connected as soon as
    // either of them is.
    CommonUtils::ElidedText(m_pLabelAutoConnectState,
        tr(m_b3GConnected || wifiConnected ? connectedKey : disconnectedKey), Qt::ElideRight);
    UpdateHyperLink(m_pLabelAutoHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);
    setAutoConnectMsgLanguage();
    // The lists have no label of their own; a screen reader names them from these.
    for (QComboBox* combo : { m_pCombo3GProfiles, m_pComboAutoProfiles }) {
        if (combo)
            combo->setAccessibleName(tr(QStringLiteral("IDS_PROFILE_LIST")));
    }
    if (m_pComboWifiProfiles)
        m_pComboWifiProfiles->setAccessibleName(tr(QStringLiteral("IDS_WIFI_NETWORK_LIST")));
}

// Counts only state 1 of either link. State 8, which sets m_b3GConnected in
// UpdateUIOnStatusChanged, isn't enough for the 3G side here.
bool C3GAndWiFiUIPanel::haveConnected()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic || nullptr == m_pWiFiStatusInfo) {
        return false;
    }
    return 1 == pLogic->m_enConnectState.load() || 1 == m_pWiFiStatusInfo->m_iConnectState;
}

// ---------------------------------------------------------------- message dialog

void C3GAndWiFiUIPanel::CreateMsgDlg()
{
    if (DialupMsgDlg* pDlg = DialupMsgDlg::instance()) {
        pDlg->CreateMsgDlg();
    }
}

void C3GAndWiFiUIPanel::DestroyMsgDlg()
{
    if (DialupMsgDlg* pDlg = DialupMsgDlg::instance()) {
        pDlg->DestroyMsgDlg();
    }
}

// The message dialog is used in manual mode only; in automatic mode the message line
// stands in for it. Null, with the "Arg is NULL" line of the caller, before the widgets exist.
DialupMsgDlg* C3GAndWiFiUIPanel::manualModeMsgDlg(const char* function, int line)
{
    if (nullptr == m_pRadioAutomatic) {
        qCDebug(lcPanel).noquote() << argNullLine(__FILE__, function, line);
        return nullptr;
    }
    // Null has two meanings for the callers, automatic mode or no dialog available. Both mean that
    // there is nothing to do, so they don't tell them apart.
    return m_pRadioAutomatic->isChecked() ? nullptr : DialupMsgDlg::instance();
}

void C3GAndWiFiUIPanel::ShowMsgDlg()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->ShowMsgDlg();
    }
}

void C3GAndWiFiUIPanel::HideMsgDlg()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->HideMsgDlg();
    }
}

// Sends a prompt to the place that fits the mode, which is the dialog in manual mode and the
// message line in automatic mode. In automatic mode it is dropped while either link is in state 1,
// so a late message can't appear beside a working connection.
void C3GAndWiFiUIPanel::UpdateMsgDlgPrompt(QString text)
{
    if (nullptr == m_pRadioAutomatic) {
        PANEL_ARG_NULL();
        return;
    }
    if (!m_pRadioAutomatic->isChecked()) {
        if (DialupMsgDlg* pDlg = DialupMsgDlg::instance()) {
            pDlg->UpdateMsgDlgPrompt(text);
        }
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == m_pLabelAutoConnectingMsg || nullptr == pLogic || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    if (1 == pLogic->m_enConnectState.load() || 1 == m_pWiFiStatusInfo->m_iConnectState) {
        return;
    }
    // The prompts for "disconnected" and "connected" are skipped, since the state label already
    // says this. They are recognised by their translated text, so the caller must have translated
    // them into the language now in use.
    if (text == tr(QStringLiteral("IDS_NET_TIPS_DISCONNECT")) || text == tr(QStringLiteral("7523"))) {
        return;
    }
    setAutoConnectMsgText(text);
}

void C3GAndWiFiUIPanel::HideMsgDlgOnCancel(int state)
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->HideMsgDlgOnCancel(state);
    }
}

void C3GAndWiFiUIPanel::HideMsgDlgOnRedial()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->HideMsgDlgOnRedial();
    }
}

void C3GAndWiFiUIPanel::ShowMsgDlgOnNoProfile()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->ShowMsgDlgOnNoProfile();
    }
}

void C3GAndWiFiUIPanel::ShowHideMsgDlgOnStatusChanged(int state)
{
    if (nullptr == m_pRadioAutomatic) {
        PANEL_ARG_NULL();
        return;
    }
    DLOG(lcPanel) << "Show Msg Dialog On Connect State Changed : " << state;
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->ShowHideMsgDlgOnStatusChanged(state);
    }
}

// Reaches the dialog in manual mode only, like the other message dialog calls. In automatic mode
// setAutoConnectMsgLanguage translates the message line instead.
void C3GAndWiFiUIPanel::setMsgDlgLanguage()
{
    if (DialupMsgDlg* pDlg = MANUAL_MSG_DLG()) {
        pDlg->setMsgDlgLanguage();
    }
}

// ---------------------------------------------------------------- authentication dialog

void C3GAndWiFiUIPanel::ShowAuthDlg(QString profileName)
{
    // The authentication dialog is used in both modes, so these calls go straight to its instance
    // and don't pass through manualModeMsgDlg.
    if (DialupAuthDlg* pDlg = DialupAuthDlg::instance()) {
        pDlg->ShowAuthDlg(profileName);
    }
}

void C3GAndWiFiUIPanel::HideAuthDlg()
{
    if (DialupAuthDlg* pDlg = DialupAuthDlg::instance()) {
        pDlg->HideAuthDlg();
    }
}

bool C3GAndWiFiUIPanel::IsAuthDlgShown()
{
    DialupAuthDlg* pDlg = DialupAuthDlg::instance();
    return nullptr != pDlg && pDlg->IsAuthDlgShown();
}

bool C3GAndWiFiUIPanel::IsAuthRemPwdChecked()
{
    DialupAuthDlg* pDlg = DialupAuthDlg::instance();
    return nullptr != pDlg && pDlg->IsAuthRemPwdChecked();
}

bool C3GAndWiFiUIPanel::DoAuthentication(QString profileName)
{
    // Without a dialog instance the answer is false, the same as for an authentication that the
    // dialog turns down.
    DialupAuthDlg* pDlg = DialupAuthDlg::instance();
    return nullptr != pDlg && pDlg->DoAuthentication(profileName);
}

// ---------------------------------------------------------------- 3G profile list

void C3GAndWiFiUIPanel::updateComboBox(int index)
{
    // Refills the 3G list from the logic object. An index of -1 asks for an automatic choice, and
    // any other value is restored as it is. If no profiles are returned, both lists stay empty and
    // IfNoProfile reports true.
    if (nullptr == m_pCombo3GProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcPanel) << "pDialupUILogic is NULL";
        return;
    }
    m_list3GProfiles.clear();
    m_pCombo3GProfiles->clear();
    QStringList names;
    if (pLogic->GetDialupProfiles(&names)) {
        for (const QString& name : qAsConst(names)) {
            // The combo box and m_list3GProfiles must be filled in the same order and with the
            // same entries, because getSelected3GProfile uses the combo box index to look up the
            // name in the list.
            m_pCombo3GProfiles->addItem(name);
            m_list3GProfiles.append(name);
        }
    }
    if (-1 == index) {
        if (CDialupUIService* pService = CDialupUIService::instance()) {
            const QString connected = pService->getConnectedProfile();
            // The order matters: the default profile is selected first, and the connected one then
            // replaces it if there is a connection. The other way round, the default would hide
            // the profile in use.
            selectDefault3GProfile();
            selectConnected3GProfile(connected);
        }
    } else {
        m_pCombo3GProfiles->setCurrentIndex(index);
    }
}

// Selects the default profile by its displayed name. If that name is no longer in the list, the
// first entry is taken, so a list with entries has a selection. If no default is returned, the
// selection is not touched.
void C3GAndWiFiUIPanel::selectDefault3GProfile()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == m_pCombo3GProfiles || nullptr == pLogic) {
        PANEL_ARG_NULL();
        return;
    }
    QString name;
    if (!pLogic->GetDefaultProfile(&name)) {
        DLOG(lcPanel) << "default profile was not returned";
        return;
    }
    const int found = m_pCombo3GProfiles->findData(name, Qt::DisplayRole);
    if (found >= 0) {
        m_pCombo3GProfiles->setCurrentIndex(found);
        DLOG(lcPanel) << "Default profile has been set";
    } else if (m_pCombo3GProfiles->count() > 0) {
        m_pCombo3GProfiles->setCurrentIndex(0);
    } else {
        DLOG(lcPanel) << "This should not happen : Default profile not found in the combo list";
    }
}

void C3GAndWiFiUIPanel::selectConnected3GProfile(QString name)
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == m_pCombo3GProfiles || nullptr == pLogic) {
        PANEL_ARG_NULL();
        return;
    }
    // The selection moves only while the logic object is in state 1, 6 or 8. In any other state
    // the name passed in is ignored, which lets updateComboBox call this without checking for a
    // connection first.
    const int state = pLogic->m_enConnectState.load();
    if (1 != state && 8 != state && 6 != state) {
        return;
    }
    const int found = m_pCombo3GProfiles->findData(name, Qt::DisplayRole);
    if (found >= 0) {
        m_pCombo3GProfiles->setCurrentIndex(found);
        DLOG(lcPanel) << "Default profile has been set";
    } else {
        DLOG(lcPanel) << "This should not happen : Default profile not found in the combo list";
    }
}

bool C3GAndWiFiUIPanel::IfNoProfile()
{
    return nullptr == m_pCombo3GProfiles || 0 == m_pCombo3GProfiles->count();
}

// Returns the chosen profile name, or an empty string when nothing is selected. The range check
// also covers the moment in ShowWindow when the combo box has been cleared but m_list3GProfiles
// still has its old entries: the index is then -1.
QString C3GAndWiFiUIPanel::getSelected3GProfile()
{
    if (nullptr == m_pCombo3GProfiles) {
        return QString();
    }
    const int index = m_pCombo3GProfiles->currentIndex();
    if (index < 0 || index >= m_list3GProfiles.size()) {
        return QString();
    }
    return m_list3GProfiles.at(index);
}

// ---------------------------------------------------------------- Wi-Fi lists

QIcon C3GAndWiFiUIPanel::GetSignalIcon(int signalLevel)
{
    // The level is part of the file name, so level 3 loads "signal3" from the plug-in folder. For
    // right-to-left languages the picture is mirrored left to right, in line with the rest of the
    // layout. A level without a picture gives an empty icon.
    QPixmap pixmap(pluginFile(QStringLiteral("signal") + QString::number(signalLevel)));
    if (!pixmap.isNull() && Qt::RightToLeft == QApplication::layoutDirection()) {
        pixmap = QPixmap::fromImage(pixmap.toImage().mirrored(true, false));
    }
    return QIcon(pixmap);
}

// Reloads the remembered networks into the list owned by the status object. It is cleared first,
// so networks that are gone can't remain. The combo box isn't touched, and updateWifiComboBox has
// to follow for the change to be seen.
void C3GAndWiFiUIPanel::FlushWifiNetworklist()
{
    if (nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr != pLogic && nullptr != m_pWiFiStatusInfo->m_pRememberNetworkList) {
        m_pWiFiStatusInfo->m_pRememberNetworkList->clear();
        pLogic->GetWifiRememberNetwork(*m_pWiFiStatusInfo->m_pRememberNetworkList);
    }
}

// Rebuilds the Wi-Fi list from the status object. With Wi-Fi disabled it stays empty. In states 1,
// 3 and 4 it holds just the current network, and otherwise the remembered networks followed by an
// "others" entry. It reads stored data only, so FlushWifiNetworklist and the state must be up to
// date beforehand.
void C3GAndWiFiUIPanel::updateWifiComboBox()
{
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    if (nullptr == DialupUILogic::Instance()) {
        DLOG(lcPanel) << "pDialupUILogic is NULL";
        return;
    }
    QComboBox* combo = m_pComboWifiProfiles;
    combo->clear();
    if (!m_pWiFiStatusInfo->m_bWifiEnabled) {
        return;
    }
    const int state = m_pWiFiStatusInfo->m_iConnectState;
    if (1 == state || 3 == state || 4 == state) {
        combo->insertItem(0, GetSignalIcon(m_pWiFiStatusInfo->m_iSignalLevel),
            m_pWiFiStatusInfo->m_strCurProfile, QVariant());
        combo->setCurrentIndex(0);
    } else {
        const QList<CanConnectionNetwork>* networks = m_pWiFiStatusInfo->m_pRememberNetworkList;
        if (nullptr == networks) {
            return;
        }
        const QIcon spaceIcon(QPixmap(pluginFile(QStringLiteral("signalSpace"))));
        if (!networks->isEmpty()) {
            for (const CanConnectionNetwork& network : *networks) {
                combo->addItem(GetSignalIcon(network.iSignalLevel), network.strNetworkName, QVariant());
            }
            combo->addItem(spaceIcon, tr(QStringLiteral("IDS_OTHERS")), QVariant());
            // Keeps the user's choice across the rebuild. With networks A, B, C and the choice B,
            // index 1 is selected again. If the choice is D, which is no longer listed, A becomes
            // the new choice at index 0. The loop ends before the "others" entry, so that is never
            // matched as a network.
            if (!m_strSelectedWifiProfile.isEmpty()) {
                int index = -1;
                for (int i = 0; i < networks->size(); ++i) {
                    if (combo->itemText(i) == m_strSelectedWifiProfile) {
                        index = i;
                        break;
                    }
                }
                if (index < 0) {
                    m_strSelectedWifiProfile = networks->first().strNetworkName;
                    index = 0;
                }
                combo->setCurrentIndex(index);
            } else {
                m_strSelectedWifiProfile = networks->first().strNetworkName;
                combo->setCurrentIndex(0);
            }
        } else {
            combo->addItem(spaceIcon, tr(QStringLiteral("IDS_OTHERS")), QVariant());
            // Adding the first entry to an empty combo box selects it. Index -1 undoes this, so
            // that "others" doesn't look like a chosen network.
            combo->setCurrentIndex(-1);
        }
    }
    DLOG(lcPanel) << "current wifi profile " << combo->currentText();
}

// Handles a choice made by the user. "Others" is not a network but a way to the full list: the
// previous selection is put back, or none if there was none, and the same action as for the link
// is run. Any other entry becomes the remembered choice.
void C3GAndWiFiUIPanel::onWifiComboxSelChange(QString text)
{
    if (nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    if (text == tr(QStringLiteral("IDS_OTHERS"))) {
        int index = -1;
        if (!m_strSelectedWifiProfile.isEmpty()) {
            index = m_pComboWifiProfiles->findText(
                m_strSelectedWifiProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
        }
        m_pComboWifiProfiles->setCurrentIndex(index);
        onClickHyperlink();
    } else {
        m_strSelectedWifiProfile = text;
    }
}

// Sets the Wi-Fi controls to their starting state at the end of Init. With Wi-Fi disabled the
// list, the button and the automatic mode are all locked. The list is left empty either way, and
// ShowWindow fills it through updateWifiComboBox.
void C3GAndWiFiUIPanel::InitWifiManulCombox()
{
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pButtonWifiConnect || nullptr == m_pRadioAutomatic
        || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    FlushWifiNetworklist();
    FlushCurConnectInfo();
    m_pComboWifiProfiles->clear();
    m_strSelectedWifiProfile.clear();
    if (!m_pWiFiStatusInfo->m_bWifiEnabled) {
        m_pComboWifiProfiles->setEnabled(false);
        m_pButtonWifiConnect->setEnabled(false);
        m_pRadioAutomatic->setEnabled(false);
        return;
    }
    m_pButtonWifiConnect->setEnabled(true);
    const int state = m_pWiFiStatusInfo->m_iConnectState;
    if (1 == state) {
        CommonUtils::AbstractButtonElidedText(
            m_pButtonWifiConnect, tr(QStringLiteral("IDS_DIALUPUI_DISCONNECT")), Qt::ElideRight);
        m_pComboWifiProfiles->setEnabled(false);
    } else if (0 == state) {
        CommonUtils::AbstractButtonElidedText(
            m_pButtonWifiConnect, tr(QStringLiteral("IDS_DIALUPUI_CONNECT")), Qt::ElideRight);
        m_pComboWifiProfiles->setEnabled(true);
    }
}

// Shows the connection in use in the list of the automatic page: the Wi-Fi network with its signal
// icon if Wi-Fi is connected, otherwise the connected 3G profile without an icon. With neither,
// the list stays empty.
void C3GAndWiFiUIPanel::updateAutoPanelComboBox()
{
    if (nullptr == m_pComboAutoProfiles || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pComboAutoProfiles->clear();
    if (IsWifiConnected()) {
        m_pComboAutoProfiles->insertItem(0, GetSignalIcon(m_pWiFiStatusInfo->m_iSignalLevel),
            m_pWiFiStatusInfo->m_strCurProfile, QVariant());
        m_pComboAutoProfiles->setCurrentIndex(0);
        return;
    }
    CDialupUIService* pService = CDialupUIService::instance();
    if (!m_b3GConnected || nullptr == pService) {
        return;
    }
    const QString connected = pService->getConnectedProfile();
    m_pComboAutoProfiles->insertItem(0, QIcon(), connected, QVariant());
    m_pComboAutoProfiles->setCurrentIndex(0);
    if (nullptr == m_pCombo3GProfiles) {
        DLOG(lcPanel) << "NULL == m_pCombo3GProfiles";
        return;
    }
    if (connected.isEmpty()) {
        DLOG(lcPanel) << "strConnectedProfile is empty!";
        return;
    }
    // The 3G list on the manual page is moved to the connected profile too, so that it shows the
    // right entry when the user changes to manual mode.
    const int found = m_pCombo3GProfiles->findText(connected, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
        m_pCombo3GProfiles->setCurrentIndex(found);
        DLOG(lcPanel) << "Default profile has been set";
    }
}

// ---------------------------------------------------------------- link and notifications

QString C3GAndWiFiUIPanel::formatHyperLink(QString text)
{
    // The text is used both as the link target and as the visible label. The target has no quotes
    // around it, so spaces must be replaced or it would end at the first one. "3 networks" becomes
    // <a href = 3&nbsp;networks>3&nbsp;networks</a>. The target is never followed, as the click
    // handler takes no argument.
    text.replace(QLatin1String(" "), QLatin1String("&nbsp;"));
    text.replace(QLatin1String("<"), QLatin1String("&lt;"));
    text.replace(QLatin1String(">"), QLatin1String("&gt;"));
    return QStringLiteral("<a href = ") + text + QStringLiteral(">") + text + QStringLiteral("</a>");
}

// Writes the number of available networks into the given label. While Wi-Fi is disabled it shows
// 0, whatever count is passed in, so m_bWifiEnabled must be set before the call.
void C3GAndWiFiUIPanel::UpdateHyperLink(QLabel* label, int count)
{
    if (nullptr == label || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    QString text = tr(QStringLiteral("IDS_AVAILABLE_NETWORK_COUNT"));
    text.replace(QLatin1String("%d"),
        m_pWiFiStatusInfo->m_bWifiEnabled ? QString::number(count) : QStringLiteral("0"));
    label->setText(formatHyperLink(text));
    // A screen reader gets the plain text, since the label itself now holds markup. The flags and
    // the focus policy below let the link be reached with Tab and opened from the keyboard.
    label->setAccessibleName(text);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setFocusPolicy(Qt::TabFocus);
}

void C3GAndWiFiUIPanel::onClickHyperlink()
{
    CDialupUIService* pService = CDialupUIService::instance();
    if (nullptr == pService) {
        DLOG(lcPanel) << "pUIService is NULL ";
        return;
    }
    pService->onClickHyperlink();
}

QString C3GAndWiFiUIPanel::GetCurrentConnectWiFiProfile()
{
    return nullptr == m_pWiFiStatusInfo ? QString() : m_pWiFiStatusInfo->m_strCurProfile;
}

// Stores the new count and refreshes the remembered networks. The combo box is rebuilt only in
// state 0, because in other states it may be showing the current network. Only the link of the
// page in use is redrawn, and the other one gets the stored count when its page is next shown.
void C3GAndWiFiUIPanel::OnAvailableWiFiNetwork(int count, int /*unused*/)
{
    if (nullptr == m_pRadioManual || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pWiFiStatusInfo->m_iAvailableNetworkCount = count;
    FlushWifiNetworklist();
    if (0 == m_pWiFiStatusInfo->m_iConnectState) {
        updateWifiComboBox();
    }
    UpdateHyperLink(m_pRadioManual->isChecked() ? m_pLabelWifiHyperlink : m_pLabelAutoHyperlink, count);
}

void C3GAndWiFiUIPanel::OnWiFiNetworkSignalStrength(int signalLevel, int /*unused*/)
{
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pRadioAutomatic || nullptr == m_pComboAutoProfiles
        || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    m_pWiFiStatusInfo->m_iSignalLevel = signalLevel;
    QComboBox* combo = m_pRadioAutomatic->isChecked() ? m_pComboAutoProfiles : m_pComboWifiProfiles;
    const int index = combo->currentIndex();
    // Changes the icon in place, without rebuilding the list. The name is compared first, since
    // the selected entry may be another network: with "Office" selected and "Home" as the current
    // one, the new level must not appear beside "Office". The stored level is updated in either
    // case.
    if (index >= 0 && combo->currentText() == m_pWiFiStatusInfo->m_strCurProfile) {
        combo->setItemIcon(index, GetSignalIcon(signalLevel));
    }
}

// Follows the Wi-Fi switch. The flag is stored first because UpdateHyperLink and
// updateWifiComboBox both read it. Switching off locks the controls and forgets the selected
// network, so after switching on again the selection starts from the first remembered network.
void C3GAndWiFiUIPanel::OnWiFiCheckBoxChange(bool on)
{
    if (nullptr == m_pRadioAutomatic || nullptr == m_pRadioManual || nullptr == m_pComboWifiProfiles
        || nullptr == m_pButtonWifiConnect || nullptr == m_pWiFiStatusInfo) {
        PANEL_ARG_NULL();
        return;
    }
    m_pWiFiStatusInfo->m_bWifiEnabled = on;
    if (on) {
        m_pRadioAutomatic->setEnabled(true);
        if (!m_pRadioAutomatic->isChecked()) {
            m_pButtonWifiConnect->setEnabled(true);
            // The list can be used only in state 0. In other states it shows the current network
            // and isn't open to a choice.
            m_pComboWifiProfiles->setEnabled(0 == m_pWiFiStatusInfo->m_iConnectState);
        }
        UpdateHyperLink(m_pLabelWifiHyperlink, m_pWiFiStatusInfo->m_iAvailableNetworkCount);
        updateWifiComboBox();
    } else {
        m_pRadioAutomatic->setEnabled(false);
        m_pComboWifiProfiles->setEnabled(false);
        m_pButtonWifiConnect->setEnabled(false);
        m_strSelectedWifiProfile.clear();
        UpdateHyperLink(m_pLabelWifiHyperlink, 0);
        m_pComboWifiProfiles->clear();
    }
}

// ---------------------------------------------------------------- connect actions

int C3GAndWiFiUIPanel::ShowSwitchConnectionDlg()
{
    // Used for both directions of a switch between the links. The callers compare the answer with
    // CommonUtils::kFirstButton and treat every other result as a refusal.
    return DialupText::askYesNo(m_pWidgetParent, DialupText::tr("IDS_DIALUPUI_SWITCHTO_DIALUP"));
}

int C3GAndWiFiUIPanel::ShowRoamDlg()
{
    return DialupText::askYesNo(CommonUtils::GetMainWindow(), DialupText::tr("IDS_ROAM_DIALUP"));
}

// Click on the 3G button. With Wi-Fi connected the user is asked first, then Wi-Fi is taken down
// and m_bConnect3GAfterWifi is set. The 3G connect then doesn't happen here but in
// UpdateUIOnStatusChanged, once Wi-Fi reports state 0. Without Wi-Fi the click goes directly to
// the service.
void C3GAndWiFiUIPanel::onConnect3GButtonClicked()
{
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcPanel) << " pDialupUILogic is NULL ";
        return;
    }
    if (IsWifiConnected()) {
        DLOG(lcPanel) << "Wifi already connected!";
        if (CommonUtils::kFirstButton != ShowSwitchConnectionDlg()) {
            DLOG(lcPanel) << "user donnot want to switch to 3G";
            return;
        }
        DLOG(lcPanel) << "begin to disconnect WIFI";
        pLogic->DisconnectWiFiNetwork();
        m_bConnect3GAfterWifi = true;
    }
    CDialupUIService* pService = CDialupUIService::instance();
    if (nullptr != pService && !m_bConnect3GAfterWifi) {
        DLOG(lcPanel) << " Begin to Connect 3G from here ";
        pService->onConnectButtonClicked();
    }
}

// Click on the Wi-Fi button, which connects or disconnects depending on the current state. If no
// networks are available, it only tells the user so. With 3G up it asks first, takes 3G down and
// leaves the Wi-Fi connect to UpdateUIOnStatusChanged.
void C3GAndWiFiUIPanel::onConnectWiFiButtonClicked()
{
    if (nullptr == m_pWiFiStatusInfo || nullptr == m_pComboWifiProfiles) {
        PANEL_ARG_NULL();
        return;
    }
    DialupUILogic* pLogic = DialupUILogic::Instance();
    if (nullptr == pLogic) {
        DLOG(lcPanel) << " pDialupUILogic is NULL ";
        return;
    }
    if (m_pWiFiStatusInfo->m_iAvailableNetworkCount <= 0) {
        DialupText::inform(nullptr, DialupText::trIn("IDS_MESSAGEBOX_PROMPT", "WLANPlugin"),
            DialupText::trIn("IDS_WIFI_DEVICE_DETECT", "WLANPlugin"));
        return;
    }
    if (m_b3GConnected) {
        DLOG(lcPanel) << "3G already connected!";
        if (CommonUtils::kFirstButton != ShowSwitchConnectionDlg()) {
            DLOG(lcPanel) << "user donnot want to switch to WIFI";
            return;
        }
        DLOG(lcPanel) << "begin to disconnect 3G";
        // The waiting flag is set only if the logic object also sees a 3G connection to end. If it
        // doesn't, no state 0 can be counted on to follow, and the Wi-Fi connect below goes ahead
        // at once.
        if (pLogic->IsConnected()) {
            pLogic->ConnectButtonClicked(QString(""));
            m_bConnectWifiAfter3G = true;
        }
    }
    if (IsWifiConnected()) {
        DLOG(lcPanel) << "Begin to Disconnect WiFi";
        pLogic->DisconnectWiFiNetwork();
    } else if (!m_bConnectWifiAfter3G) {
        // The chosen name is stored before the connect starts, because updateWifiComboBox shows
        // m_strCurProfile as the only entry in states 1, 3 and 4, and state 4 doesn't fetch the
        // name again.
        m_pWiFiStatusInfo->m_strCurProfile = m_pComboWifiProfiles->currentText();
        DLOG(lcPanel) << "Begin to Connect WiFi";
        pLogic->ConnectWiFiNetwork(m_pWiFiStatusInfo->m_strCurProfile);
    }
}
