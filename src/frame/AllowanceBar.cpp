#include "AllowanceBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "DataAllowance.h"
#include "FrameText.h"

AllowanceBar::AllowanceBar(DataAllowance* allowance, QWidget* parent)
    : QWidget(parent)
    , m_pAllowance(allowance)
{
    setObjectName("Frame_allowanceHistory");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTitle = new QLabel(this);
    m_pTitle->setTextFormat(Qt::PlainText);
    QFont bold = m_pTitle->font();
    bold.setBold(true);
    m_pTitle->setFont(bold);
    m_pBar = new QProgressBar(this);
    m_pBar->setObjectName("Frame_barAllowance");
    m_pBar->setRange(0, 1000);
    // Not every style draws a bar's own text right to left: the share is in the title.
    m_pBar->setTextVisible(false);
    m_pText = new QLabel(this);
    m_pText->setObjectName("Frame_labelHistoryAllowance");
    m_pText->setTextFormat(Qt::PlainText);
    m_pText->setWordWrap(true);
    layout->addWidget(m_pTitle);
    layout->addWidget(m_pBar);
    layout->addWidget(m_pText);
    if (allowance)
        connect(allowance, &DataAllowance::changed, this, &AllowanceBar::refresh);
    refresh();
}

void AllowanceBar::refresh()
{
    const DataAllowance::Usage usage = m_pAllowance ? m_pAllowance->usage() : DataAllowance::Usage();
    setVisible(usage.enabled);
    if (!usage.enabled)
        return;
    m_pTitle->setText(FrameText::tr("IDS_FRAME_HISTORY_ALLOWANCE_SHARE").arg(usage.percent));
    const int permille = int(qMin<quint64>(1000, usage.limit ? usage.used * 1000 / usage.limit : 0));
    m_pBar->setValue(permille);
    m_pBar->setAccessibleName(FrameText::tr("IDS_FRAME_HISTORY_ALLOWANCE"));
    // Full and past it: the bar's colour says so as well as the words.
    m_pBar->setStyleSheet(
        usage.reached ? QStringLiteral("QProgressBar::chunk { background: #c0392b; }") : QString());
    const AllowancePlan::Period period = m_pAllowance->plan().periodAt(QDateTime::currentDateTime());
    // Dates as the rest of the window writes them, in either language.
    m_pText->setText(m_pAllowance->text() + QLatin1Char('\n')
        + FrameText::tr("IDS_FRAME_ALLOWANCE_PERIOD_DATES")
              .arg(period.begin.date().toString(Qt::ISODate),
                  period.end.date().addDays(-1).toString(Qt::ISODate)));
}
