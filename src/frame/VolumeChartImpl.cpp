// libdialup-charts.so: the history window's plot behind VolumeChart.
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include "VolumeChart.h"

using namespace QtCharts;

namespace {

QWidget* create(QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// Builds a complete new chart on each call instead of changing the old one, so nothing of the
// earlier data remains. A widget that is not a QChartView is left alone.
void show(QWidget* widget, const VolumeChart::Data& data)
{
    auto* view = qobject_cast<QChartView*>(widget);
    if (nullptr == view)
        return;
    auto* down = new QBarSet(data.downName);
    auto* up = new QBarSet(data.upName);
    for (const double value : data.down)
        *down << value;
    for (const double value : data.up)
        *up << value;
    auto* series = new QBarSeries;
    series->append(down);
    series->append(up);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(data.title);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(data.categories);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    // Leaves 15% above the tallest bar, so 200 gives an axis to 230 before rounding to nice
    // numbers. Without volume the range is 0 to 1, as an empty range could not be drawn.
    axisY->setRange(0, data.highest > 0 ? data.highest * 1.15 : 1.0);
    axisY->applyNiceNumbers();
    axisY->setLabelFormat(QStringLiteral("%.2g"));
    axisY->setTitleText(data.unit);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // setChart() hands ownership of the previous chart back to the caller, so it is deleted here,
    // after the view has let go of it.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

// The initializers follow the member order of VolumeChart. The object is static, so the pointer
// handed out stays valid while the module is loaded.
const VolumeChart kModule { VolumeChart::kVersion, &create, &show };

} // namespace

extern "C" Q_DECL_EXPORT const VolumeChart* dialupVolumeChart()
{
    return &kModule;
}
