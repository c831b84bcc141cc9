#ifndef VOLUMECHART_H
#define VOLUMECHART_H

#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// The history window's plot of the volume of each session, in the module libdialup-charts.so
// (FrameModule), so that the charts library is mapped only once the window is first opened.
struct VolumeChart {
    static constexpr int kVersion = 1;
    struct Data {
        QString title;
        QString downName;
        QString upName;
        QString unit; // of the value axis
        QStringList categories; // one per session
        QVector<double> down;
        QVector<double> up;
        double highest = 0; // the largest value, which the axis leaves room above
    };

    int version;
    // A plot widget (a scroll area whose viewport shows the chart), empty until shown.
    QWidget* (*create)(QWidget* parent);
    // Replaces what view, made by create, shows.
    void (*show)(QWidget* view, const Data& data);
};

extern "C" const VolumeChart* dialupVolumeChart();

#endif // VOLUMECHART_H
