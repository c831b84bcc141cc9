/*
 * Builds the settings page for dialling at start and redialling after a dropped line, and moves
 * its values between widgets and stored settings. Init must run first: it creates the groups and
 * rows whose settings ask for them and fixes the container's height from the number of rows. Rows
 * that are not asked for stay null pointers, which is why later methods test the widgets.
 * ShowSettingDialog places the page in a host, SaveAllData writes the widgets to the settings and
 * to member strings, and RestoreAllData fills the widgets from those strings. GetInstance hands
 * out one shared page.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AutoConnectWidget.h"
#include "CommonUtils.h"
#include "DialupLog.h"
#include "DialupText.h"

namespace {
const QString kRedialGroup = QStringLiteral("REDIAL");
const QString kStartGroup = QStringLiteral("AUTODIALONSTART");
// Flags are stored as text. The tests compare with "1", so a value other than that counts as off.
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");
// Redial count stored for the last list entry; the redial logic reads it as its maximum.
const QString kUnlimitedCount = QStringLiteral("0");
constexpr int kGroupWidth = 400;
constexpr int kIndentWidth = 10;
constexpr int kTailWidth = 5;
constexpr int kCountComboWidth = 110;
constexpr int kTimeComboWidth = 100;

QString setting(const QString& group, const char* key)
{
    return CommonUtils::GetSettings(group, QString::fromLatin1(key));
}

QLabel* newSpacerLabel(int width)
{
    auto* pLabel = new QLabel();
    pLabel->setFixedWidth(width);
    return pLabel;
}

QString checkedText(const QCheckBox* pBox)
{
    return pBox->isChecked() ? kOn : kOff;
}

// The container's height is fixed by the row count and leaves no room for the style's
// default margins and spacing: the rows keep the height, the layouts give up the rest.
void compactVertically(QBoxLayout* pLayout)
{
    // The side margins are kept: 9, 9, 9, 9 becomes 9, 0, 9, 0.
    const QMargins margins = pLayout->contentsMargins();
    pLayout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    pLayout->setSpacing(0);
}

// Container height for the number of option rows; 0 rows leaves the height free.
int heightForRows(int rows)
{
    // The index is the row count: two start rows plus four redial rows give 6 and a height of 237.
    // A count of 7 would be past the table and return 0, so a further row needs a new entry here.
    static const int kHeights[] = { 0, 60, 105, 140, 175, 207, 237 };
    if (rows <= 0 || rows >= int(sizeof(kHeights) / sizeof(kHeights[0])))
        return 0;
    return kHeights[rows];
}
} // namespace

CAutoConnectWidget* CAutoConnectWidget::m_pAutoConnectWidget = nullptr;

// Starts the widget pointers at null and builds nothing. Init takes a null m_pGroupWidget as the
// sign that the page is still to be built.
CAutoConnectWidget::CAutoConnectWidget()
    : QWidget(nullptr)
    , m_pGroupWidget(nullptr)
    , m_pRedialGroupBox(nullptr)
    , m_pRedialCheckBox(nullptr)
    , m_pCountLayout(nullptr)
    , m_pCountIndent(nullptr)
    , m_pCountLabel(nullptr)
    , m_pCountCombo(nullptr)
    , m_pCountTail(nullptr)
    , m_pTimeLayout(nullptr)
    , m_pTimeIndent(nullptr)
    , m_pTimeLabel(nullptr)
    , m_pTimeCombo(nullptr)
    , m_pTimeTail(nullptr)
    , m_pRoamLayout(nullptr)
    , m_pRoamIndent(nullptr)
    , m_pRoamCheckBox(nullptr)
    , m_pRedialLayout(nullptr)
    , m_pStartGroupBox(nullptr)
    , m_pStartLayout(nullptr)
    , m_pStartCheckBox(nullptr)
    , m_pStartRoamLayout(nullptr)
    , m_pStartRoamIndent(nullptr)
    , m_pStartRoamCheckBox(nullptr)
    , m_iRowCount(0)
{
}

CAutoConnectWidget::~CAutoConnectWidget()
{
    // The host may delete the page with its settings dialog: the next use builds a new one.
    if (this == m_pAutoConnectWidget)
        m_pAutoConnectWidget = nullptr;
    // The widgets are children of the page and go with it.
    m_pGroupWidget = nullptr;
    m_pRedialGroupBox = nullptr;
    m_pRedialCheckBox = nullptr;
    m_pCountLayout = nullptr;
    m_pCountIndent = nullptr;
    m_pCountLabel = nullptr;
    m_pCountCombo = nullptr;
    m_pCountTail = nullptr;
    m_pTimeLayout = nullptr;
    m_pTimeIndent = nullptr;
    m_pTimeLabel = nullptr;
    m_pTimeCombo = nullptr;
    m_pTimeTail = nullptr;
    m_pRoamLayout = nullptr;
    m_pRoamIndent = nullptr;
    m_pRoamCheckBox = nullptr;
    m_pRedialLayout = nullptr;
    m_pStartGroupBox = nullptr;
    m_pStartLayout = nullptr;
    m_pStartCheckBox = nullptr;
    m_pStartRoamLayout = nullptr;
    m_pStartRoamIndent = nullptr;
    m_pStartRoamCheckBox = nullptr;
}

// Creates the page on first use, without a parent and without its widgets, so a new instance needs
// Init. The same holds after OnDestroy, Destroy or a host has deleted the former one; pointers
// kept from before are then dangling.
CAutoConnectWidget* CAutoConnectWidget::GetInstance()
{
    if (nullptr == m_pAutoConnectWidget)
        m_pAutoConnectWidget = new CAutoConnectWidget();
    return m_pAutoConnectWidget;
}

// Deleting a null pointer does nothing, so a second call is harmless. If a host owns the page, the
// delete also takes it out of that host's children.
void CAutoConnectWidget::OnDestroy()
{
    DLOG(lcSettings) << "Entered";
    delete m_pAutoConnectWidget;
    m_pAutoConnectWidget = nullptr;
}

void CAutoConnectWidget::Destroy()
{
    DLOG(lcSettings) << "Entered";
    delete m_pAutoConnectWidget;
    m_pAutoConnectWidget = nullptr;
}

// Eleven entries: "1" to "10" at indexes 0 to 9, and the translated unlimited text at index 10.
// buildRedialGroup and SaveAllData map that last one from and to the stored "0".
QStringList CAutoConnectWidget::GetAutoTimeData()
{
    QStringList counts;
    for (int i = 1; i <= 10; ++i)
        counts << QString::number(i);
    counts << DialupText::tr("IDS_REDIAL");
    return counts;
}

QStringList CAutoConnectWidget::GetAutoSecData()
{
    QStringList seconds;
    for (int i = 1; i <= 60; ++i)
        seconds << QString::number(i);
    return seconds;
}

void CAutoConnectWidget::Init()
{
    DLOG(lcSettings) << "Entered";
    // A second call must not build again: it would put a second set of widgets on the page and
    // lose the pointers to the first. The settings are not read again either.
    if (nullptr != m_pGroupWidget) {
        DLOG(lcSettings) << "already built";
        return;
    }
    m_pGroupWidget = new QWidget(this);
    auto* pGroupLayout = new QVBoxLayout(m_pGroupWidget);
    compactVertically(pGroupLayout);
    m_iRowCount = 0;

    // Both builders add to m_iRowCount, so the height can be looked up only after them. The order
    // of the calls also puts the start group above the redial group.
    buildStartGroup(pGroupLayout);
    buildRedialGroup(pGroupLayout);

    const int height = heightForRows(m_iRowCount);
    if (height > 0)
        m_pGroupWidget->setFixedHeight(height);
    DLOG(lcSettings) << "rows = " << m_iRowCount;
}

void CAutoConnectWidget::buildStartGroup(QVBoxLayout* pGroupLayout)
{
    // Leaving here keeps the group's pointers null, and SaveAllData then leaves its stored keys
    // untouched.
    if (kOn != setting(kStartGroup, "visible"))
        return;
    m_pStartGroupBox = new QGroupBox(DialupText::tr("IDS_LINKNET_OPTION"));
    m_pStartGroupBox->setFixedWidth(kGroupWidth);
    m_pStartLayout = new QVBoxLayout(m_pStartGroupBox);
    compactVertically(m_pStartLayout);

    m_pStartCheckBox = new QCheckBox(DialupText::tr("IDS_AUTODIAL_ON_START"));
    const bool bStartOn = kOn == setting(kStartGroup, "enable");
    m_pStartCheckBox->setChecked(bStartOn);
    m_strStartAuto = bStartOn ? kOn : kOff;
    // clicked is sent for the user's clicks and not for setChecked, so the state set above does
    // not reach SetStartAutoCheck by itself; the call at the end of this method does that.
    connect(m_pStartCheckBox, &QCheckBox::clicked, this, &CAutoConnectWidget::SetStartAutoCheck);
    m_pStartLayout->addWidget(m_pStartCheckBox);
    ++m_iRowCount;

    if (kOn == setting(kStartGroup, "roamvisible")) {
        m_pStartRoamLayout = new QHBoxLayout();
        m_pStartRoamIndent = newSpacerLabel(kIndentWidth);
        m_pStartRoamCheckBox = new QCheckBox(DialupText::tr("IDS_ROAM"));
        m_strStartAutoRoamen = setting(kStartGroup, "roamenable");
        m_pStartRoamCheckBox->setChecked(kOn == m_strStartAutoRoamen);
        m_pStartRoamLayout->addWidget(m_pStartRoamIndent);
        m_pStartRoamLayout->addWidget(m_pStartRoamCheckBox);
        m_pStartRoamLayout->addStretch();
        m_pStartLayout->addLayout(m_pStartRoamLayout);
        ++m_iRowCount;
    }
    SetStartAutoCheck();
    pGroupLayout->addWidget(m_pStartGroupBox);
}

// Works like buildStartGroup, with up to three optional rows under the main check box. Each row's
// own setting decides whether it exists, and each one built adds to the row count.
void CAutoConnectWidget::buildRedialGroup(QVBoxLayout* pGroupLayout)
{
    if (kOn != setting(kRedialGroup, "visible"))
        return;
    m_pRedialGroupBox = new QGroupBox(DialupText::tr("IDS_REDIAL_OPTION"));
    m_pRedialGroupBox->setFixedWidth(kGroupWidth);
    m_pRedialLayout = new QVBoxLayout(m_pRedialGroupBox);
    compactVertically(m_pRedialLayout);

    m_pRedialCheckBox = new QCheckBox(DialupText::tr("IDS_BREAKLINE_REDIAL"));
    m_strAuto = setting(kRedialGroup, "enable");
    m_pRedialCheckBox->setChecked(kOn == m_strAuto);
    connect(m_pRedialCheckBox, &QCheckBox::clicked, this, &CAutoConnectWidget::SetAutoCheck);
    m_pRedialLayout->addWidget(m_pRedialCheckBox);
    ++m_iRowCount;

    if (kOn == setting(kRedialGroup, "countvisible")) {
        m_pCountLayout = new QHBoxLayout();
        m_pCountIndent = newSpacerLabel(kIndentWidth);
        m_pCountLabel = new QLabel(DialupText::tr("IDS_REDIAL_COUNT"));
        m_pCountCombo = new QComboBox();
        m_pCountCombo->setFixedWidth(kCountComboWidth);
        m_pCountCombo->addItems(GetAutoTimeData());
        // Disabled until SetAutoCheck, at the end, has looked at the redial check box.
        m_pCountCombo->setEnabled(false);
        m_pCountTail = newSpacerLabel(kTailWidth);
        m_strCount = setting(kRedialGroup, "count");
        // The stored "0" is not a list entry, so it is swapped for the translated last entry;
        // findText then gives index 10. A stored "3" is found at index 2.
        if (kUnlimitedCount == m_strCount)
            m_strCount = DialupText::tr("IDS_REDIAL");
        m_pCountCombo->setCurrentIndex(m_pCountCombo->findText(m_strCount));
        m_pCountLayout->addWidget(m_pCountIndent);
        m_pCountLayout->addWidget(m_pCountLabel);
        m_pCountLayout->addWidget(m_pCountCombo);
        m_pCountLayout->addWidget(m_pCountTail);
        m_pCountLayout->addStretch();
        m_pRedialLayout->addLayout(m_pCountLayout);
        ++m_iRowCount;
    }

    if (kOn == setting(kRedialGroup, "timevisible")) {
        m_pTimeLayout = new QHBoxLayout();
        m_pTimeIndent = newSpacerLabel(kIndentWidth);
        m_pTimeLabel = new QLabel(DialupText::tr("IDS_REDIAL_TIME"));
        m_pTimeCombo = new QComboBox();
        m_pTimeCombo->setFixedWidth(kTimeComboWidth);
        m_pTimeCombo->addItems(GetAutoSecData());
        m_pTimeCombo->setEnabled(false);
        m_pTimeTail = newSpacerLabel(kTailWidth);
        m_strTime = setting(kRedialGroup, "time");
        // findText returns -1 for a value outside 1 to 60, which leaves the list with nothing
        // selected.
        m_pTimeCombo->setCurrentIndex(m_pTimeCombo->findText(m_strTime));
        m_pTimeLayout->addWidget(m_pTimeIndent);
        m_pTimeLayout->addWidget(m_pTimeLabel);
        m_pTimeLayout->addWidget(m_pTimeCombo);
        m_pTimeLayout->addWidget(m_pTimeTail);
        m_pTimeLayout->addStretch();
        m_pRedialLayout->addLayout(m_pTimeLayout);
        ++m_iRowCount;
    }

    if (kOn == setting(kRedialGroup, "roamvisible")) {
        m_pRoamLayout = new QHBoxLayout();
        m_pRoamIndent = newSpacerLabel(kIndentWidth);
        m_pRoamCheckBox = new QCheckBox(DialupText::tr("IDS_ROAM"));
        m_strAutoRoamen = setting(kRedialGroup, "roamenable");
        m_pRoamCheckBox->setChecked(kOn == m_strAutoRoamen);
        m_pRoamCheckBox->setEnabled(false);
        m_pRoamLayout->addWidget(m_pRoamIndent);
        m_pRoamLayout->addWidget(m_pRoamCheckBox);
        m_pRoamLayout->addStretch();
        m_pRedialLayout->addLayout(m_pRoamLayout);
        ++m_iRowCount;
    }
    // Has to come after the rows, because both calls skip widgets that are still null.
    SetAutoCheck();
    nameCombos();
    pGroupLayout->addWidget(m_pRedialGroupBox);
}

// Puts the page into the host's area, and the host owns it from then on. The area is read, not
// changed. With no parent it returns false before anything is touched.
bool CAutoConnectWidget::ShowSettingDialog(QWidget* parent, QRect& area)
{
    DLOG(lcSettings) << "Entered";
    if (nullptr == parent) {
        DWARN(lcSettings) << "parent is NULL";
        return false;
    }
    if (nullptr != m_pGroupWidget)
        m_pGroupWidget->setFixedWidth(area.width());
    if (nullptr != m_pRedialGroupBox)
        m_pRedialGroupBox->setFixedWidth(kGroupWidth);
    // setParent hides the widget and makes positions relative to the new parent, so geometry and
    // show have to follow it.
    setParent(parent);
    // The page has no layout of its own; it takes the whole area so its groups are not clipped.
    setGeometry(area);
    show();
    return true;
}

// The options under the redial check box can be used only while it is ticked. Disabling keeps
// their values, and SaveAllData still stores them.
void CAutoConnectWidget::SetAutoCheck()
{
    const bool bEnable = nullptr != m_pRedialCheckBox && m_pRedialCheckBox->isChecked();
    if (nullptr != m_pRoamCheckBox)
        m_pRoamCheckBox->setEnabled(bEnable);
    if (nullptr != m_pCountCombo)
        m_pCountCombo->setEnabled(bEnable);
    if (nullptr != m_pTimeCombo)
        m_pTimeCombo->setEnabled(bEnable);
}

void CAutoConnectWidget::SetStartAutoCheck()
{
    if (nullptr != m_pStartRoamCheckBox)
        m_pStartRoamCheckBox->setEnabled(nullptr != m_pStartCheckBox && m_pStartCheckBox->isChecked());
}

void CAutoConnectWidget::SetLanguage()
{
    SetGroupLanguage();
    SetStartGroupLanguage();
}

void CAutoConnectWidget::SetGroupLanguage()
{
    if (nullptr != m_pRedialGroupBox)
        m_pRedialGroupBox->setTitle(DialupText::tr("IDS_REDIAL_OPTION"));
    if (nullptr != m_pRedialCheckBox)
        m_pRedialCheckBox->setText(DialupText::tr("IDS_BREAKLINE_REDIAL"));
    if (nullptr != m_pRoamCheckBox)
        m_pRoamCheckBox->setText(DialupText::tr("IDS_ROAM"));
    if (nullptr != m_pCountLabel)
        m_pCountLabel->setText(DialupText::tr("IDS_REDIAL_COUNT"));
    if (nullptr != m_pTimeLabel)
        m_pTimeLabel->setText(DialupText::tr("IDS_REDIAL_TIME"));
    if (nullptr != m_pCountCombo) {
        // The last entry is a translated text: refill, keeping the position.
        const int index = m_pCountCombo->currentIndex();
        m_pCountCombo->clear();
        m_pCountCombo->addItems(GetAutoTimeData());
        m_pCountCombo->setCurrentIndex(index);
    }
    // The accessible names are translated texts as well, so they are renewed with the rest.
    nameCombos();
}

void CAutoConnectWidget::nameCombos()
{
    // A screen reader reads a bare "3" or "5" otherwise: say what the number is.
    if (nullptr != m_pCountCombo) {
        m_pCountCombo->setAccessibleName(DialupText::tr("IDS_DIALUPUI_REDIAL_COUNT_NAME"));
        m_pCountCombo->setAccessibleDescription(DialupText::tr("IDS_DIALUPUI_REDIAL_COUNT_DESC"));
        // The buddy link also lets a shortcut key in the label's text move the focus to the list.
        if (nullptr != m_pCountLabel)
            m_pCountLabel->setBuddy(m_pCountCombo);
    }
    if (nullptr != m_pTimeCombo) {
        m_pTimeCombo->setAccessibleName(DialupText::tr("IDS_DIALUPUI_REDIAL_TIME_NAME"));
        m_pTimeCombo->setAccessibleDescription(DialupText::tr("IDS_DIALUPUI_REDIAL_TIME_DESC"));
        if (nullptr != m_pTimeLabel)
            m_pTimeLabel->setBuddy(m_pTimeCombo);
    }
}

void CAutoConnectWidget::SetStartGroupLanguage()
{
    if (nullptr != m_pStartGroupBox)
        m_pStartGroupBox->setTitle(DialupText::tr("IDS_LINKNET_OPTION"));
    if (nullptr != m_pStartCheckBox)
        m_pStartCheckBox->setText(DialupText::tr("IDS_AUTODIAL_ON_START"));
    if (nullptr != m_pStartRoamCheckBox)
        m_pStartRoamCheckBox->setText(DialupText::tr("IDS_ROAM"));
}

// Writes each existing widget to its setting and to its member string, so the strings become the
// state RestoreAllData returns to. Hidden rows have no widget, and their stored values stay as
// they were.
void CAutoConnectWidget::SaveAllData()
{
    DLOG(lcSettings) << "Entered";
    if (nullptr != m_pRedialCheckBox) {
        m_strAuto = checkedText(m_pRedialCheckBox);
        CommonUtils::SetSettings(kRedialGroup, QStringLiteral("enable"), m_strAuto);
    }
    if (nullptr != m_pCountCombo) {
        m_strCount = m_pCountCombo->currentText();
        // The translated last entry is stored as "0", while a number goes in as shown: "7" is
        // stored as "7". m_strCount keeps the list's text, because RestoreAllData looks it up in
        // the list.
        CommonUtils::SetSettings(kRedialGroup, QStringLiteral("count"),
            m_strCount == DialupText::tr("IDS_REDIAL") ? kUnlimitedCount : m_strCount);
    }
    if (nullptr != m_pTimeCombo) {
        m_strTime = m_pTimeCombo->currentText();
        CommonUtils::SetSettings(kRedialGroup, QStringLiteral("time"), m_strTime);
    }
    if (nullptr != m_pRoamCheckBox) {
        m_strAutoRoamen = checkedText(m_pRoamCheckBox);
        CommonUtils::SetSettings(kRedialGroup, QStringLiteral("roamenable"), m_strAutoRoamen);
    }
    if (nullptr != m_pStartCheckBox) {
        m_strStartAuto = checkedText(m_pStartCheckBox);
        CommonUtils::SetSettings(kStartGroup, QStringLiteral("enable"), m_strStartAuto);
    }
    if (nullptr != m_pStartRoamCheckBox) {
        m_strStartAutoRoamen = checkedText(m_pStartRoamCheckBox);
        CommonUtils::SetSettings(kStartGroup, QStringLiteral("roamenable"), m_strStartAutoRoamen);
    }
}

// Undoes edits made since Init or the last SaveAllData by filling the widgets from the member
// strings. setChecked does not send clicked, so SetAutoCheck and SetStartAutoCheck are called by
// hand to match the enabled states to the restored boxes.
void CAutoConnectWidget::RestoreAllData()
{
    DLOG(lcSettings) << "Entered";
    if (nullptr != m_pRedialCheckBox)
        m_pRedialCheckBox->setChecked(kOn == m_strAuto);
    if (nullptr != m_pCountCombo)
        m_pCountCombo->setCurrentIndex(m_pCountCombo->findText(m_strCount));
    if (nullptr != m_pTimeCombo)
        m_pTimeCombo->setCurrentIndex(m_pTimeCombo->findText(m_strTime));
    if (nullptr != m_pRoamCheckBox)
        m_pRoamCheckBox->setChecked(kOn == m_strAutoRoamen);
    SetAutoCheck();
    if (nullptr != m_pStartCheckBox)
        m_pStartCheckBox->setChecked(kOn == m_strStartAuto);
    // This key may change outside the page; Cancel shows the stored value.
    m_strStartAutoRoamen = setting(kStartGroup, "roamenable");
    if (nullptr != m_pStartRoamCheckBox)
        m_pStartRoamCheckBox->setChecked(kOn == m_strStartAutoRoamen);
    SetStartAutoCheck();
}
