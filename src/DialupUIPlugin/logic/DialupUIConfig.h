#ifndef DIALUPUICONFIG_H
#define DIALUPUICONFIG_H

#include <QString>

// Operator-band configuration read from DialupUIConfig.xml. An empty record has five empty strings.
struct DialupUIConfig {
    QString strDisplayBand; // "1" shows the band
    QString strBandName; // image file, relative to the plug-in folder
    QString strAlign; // TOPLEFT, TOP, TOPRIGHT, BOTTOMLEFT, BOTTOM, BOTTOMRIGHT
    QString strAlignRTL; // "1": mirror the placement in right-to-left layouts
    QString strRect; // "x,y,w,h"; empty counts as "0,0,0,0"
};

#endif // DIALUPUICONFIG_H
