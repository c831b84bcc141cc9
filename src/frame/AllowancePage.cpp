/*
 * Builds a form from the stored allowance plan and, when told to apply, turns the widgets back
 * into a plan and stores it. The constructor loads the plan once, and from then on edits live only
 * in the widgets, so dropping the page without apply() changes no setting. Toggling the checkbox
 * or a radio button runs updateEnabled(), which greys out fields that have no effect. apply()
 * compares the new plan with the stored one, clears two stored markers if the allowance really
 * differs, saves, and then emits applied().
 */
#include "AllowancePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "AllowancePlan.h"
#include "CommonUtils.h"
#include "FrameText.h"

AllowancePage::AllowancePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Frame_pageAllowance");
    const AllowancePlan plan = AllowancePlan::load();
    auto* form = new QFormLayout(this);
    m_pEnabled = new QCheckBox(FrameText::tr("IDS_FRAME_ALLOWANCE_ENABLE"), this);
    m_pEnabled->setObjectName("Frame_checkBoxAllowance");
    m_pEnabled->setChecked(plan.enabled);
    form->addRow(m_pEnabled);

    auto* amountRow = new QHBoxLayout;
    m_pAmount = new QSpinBox(this);
    m_pAmount->setObjectName("Frame_spinAllowanceAmount");
    // The upper bound equals the one AllowancePlan::load() accepts, so an amount set here is read
    // back unchanged and a loaded one fits an int.
    m_pAmount->setRange(1, 1024 * 1024);
    // The box cannot hold 0, the plan's value when no usable amount is stored, so such a plan is
    // offered as 5 in its unit.
    m_pAmount->setValue(plan.amount > 0 ? int(plan.amount) : 5);
    m_pUnit = new QComboBox(this);
    m_pUnit->setObjectName("Frame_comboAllowanceUnit");
    m_pUnit->addItems({ QStringLiteral("MB"), QStringLiteral("GB") });
    // Index 0 is MB and 1 is GB; apply() maps the index back by the same order.
    m_pUnit->setCurrentIndex(AllowancePlan::Unit::MB == plan.unit ? 0 : 1);
    amountRow->addWidget(m_pAmount, 1);
    amountRow->addWidget(m_pUnit);
    form->addRow(FrameText::tr("IDS_FRAME_ALLOWANCE_AMOUNT"), amountRow);

    auto* monthlyRow = new QHBoxLayout;
    m_pMonthly = new QRadioButton(FrameText::tr("IDS_FRAME_ALLOWANCE_MONTHLY"), this);
    m_pMonthly->setObjectName("Frame_radioAllowanceMonthly");
    m_pStartDay = new QSpinBox(this);
    m_pStartDay->setObjectName("Frame_spinAllowanceStartDay");
    m_pStartDay->setRange(1, 31);
    m_pStartDay->setValue(plan.startDay);
    monthlyRow->addWidget(m_pMonthly);
    monthlyRow->addWidget(m_pStartDay);
    monthlyRow->addStretch(1);
    form->addRow(FrameText::tr("IDS_FRAME_ALLOWANCE_PERIOD"), monthlyRow);

    auto* everyRow = new QHBoxLayout;
    // The two radio buttons exclude each other because both have the page as parent; sitting in
    // different layout rows does not matter.
    m_pEvery = new QRadioButton(FrameText::tr("IDS_FRAME_ALLOWANCE_EVERY"), this);
    m_pEvery->setObjectName("Frame_radioAllowanceEvery");
    m_pDays = new QSpinBox(this);
    m_pDays->setObjectName("Frame_spinAllowanceDays");
    m_pDays->setRange(1, 366);
    m_pDays->setValue(plan.everyDays);
    // With no valid stored date the field shows today, so apply() has a valid start date to store.
    m_pStartDate = new QDateEdit(plan.startDate.isValid() ? plan.startDate : QDate::currentDate(), this);
    m_pStartDate->setObjectName("Frame_dateAllowanceStart");
    m_pStartDate->setCalendarPopup(true);
    everyRow->addWidget(m_pEvery);
    everyRow->addWidget(m_pDays);
    everyRow->addWidget(new QLabel(FrameText::tr("IDS_FRAME_ALLOWANCE_FROM"), this));
    everyRow->addWidget(m_pStartDate);
    everyRow->addStretch(1);
    form->addRow(QString(), everyRow);
    (AllowancePlan::Kind::EveryDays == plan.kind ? m_pEvery : m_pMonthly)->setChecked(true);

    m_pWarn = new QSpinBox(this);
    m_pWarn->setObjectName("Frame_spinAllowanceWarn");
    m_pWarn->setRange(1, 100);
    m_pWarn->setSuffix(QStringLiteral(" %"));
    m_pWarn->setValue(plan.warnPercent);
    form->addRow(FrameText::tr("IDS_FRAME_ALLOWANCE_WARN"), m_pWarn);
    m_pDisconnect = new QCheckBox(FrameText::tr("IDS_FRAME_ALLOWANCE_DISCONNECT"), this);
    m_pDisconnect->setObjectName("Frame_checkBoxAllowanceDisconnect");
    m_pDisconnect->setChecked(plan.disconnectAtLimit);
    form->addRow(m_pDisconnect);

    // Connected only after all widgets exist and hold their loaded state, because updateEnabled()
    // dereferences nearly all of them. The explicit call below sets the first state, as no signal
    // has reached it yet.
    for (QAbstractButton* button : { static_cast<QAbstractButton*>(m_pEnabled),
             static_cast<QAbstractButton*>(m_pMonthly), static_cast<QAbstractButton*>(m_pEvery) })
        connect(button, &QAbstractButton::toggled, this, &AllowancePage::updateEnabled);
    updateEnabled();
}

void AllowancePage::updateEnabled()
{
    const bool on = m_pEnabled->isChecked();
    for (QWidget* widget :
        std::initializer_list<QWidget*> { m_pAmount, m_pUnit, m_pMonthly, m_pEvery, m_pWarn, m_pDisconnect })
        widget->setEnabled(on);
    // The start day needs both the allowance switched on and the monthly period; the two fields
    // below need the other choice. A disabled field keeps its value, and apply() still stores it.
    m_pStartDay->setEnabled(on && m_pMonthly->isChecked());
    m_pDays->setEnabled(on && m_pEvery->isChecked());
    m_pStartDate->setEnabled(on && m_pEvery->isChecked());
}

void AllowancePage::apply()
{
    // Every field of the plan is filled from a widget. A field added to AllowancePlan must be set
    // here too, or applying the page resets it to its default.
    AllowancePlan plan;
    plan.enabled = m_pEnabled->isChecked();
    plan.amount = quint64(m_pAmount->value());
    plan.unit = 0 == m_pUnit->currentIndex() ? AllowancePlan::Unit::MB : AllowancePlan::Unit::GB;
    plan.kind = m_pEvery->isChecked() ? AllowancePlan::Kind::EveryDays : AllowancePlan::Kind::Monthly;
    plan.startDay = m_pStartDay->value();
    plan.everyDays = m_pDays->value();
    plan.startDate = m_pStartDate->date();
    plan.warnPercent = m_pWarn->value();
    plan.disconnectAtLimit = m_pDisconnect->isChecked();
    // Another allowance is told of its warning and its limit afresh.
    const AllowancePlan before = AllowancePlan::load();
    // The stored plan has to be loaded before save(), or nothing would differ. Effects are
    // compared rather than inputs: going from 1024 MB to 1 GB gives the same bytes and counts as
    // no change, and a new start day matters only if it moves the current period.
    if (before.enabled != plan.enabled || before.limitBytes() != plan.limitBytes()
        || before.warnPercent != plan.warnPercent
        || before.periodAt(QDateTime::currentDateTime()) != plan.periodAt(QDateTime::currentDateTime())) {
        CommonUtils::SetSettings(AllowancePlan::kGroup, "warned", QString());
        CommonUtils::SetSettings(AllowancePlan::kGroup, "reached", QString());
    }
    // Saved before the signal, so a slot that loads the plan gets the new values. The signal is
    // sent even when nothing changed.
    plan.save();
    emit applied();
}
