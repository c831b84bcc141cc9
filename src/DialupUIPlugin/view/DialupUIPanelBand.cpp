// The 3G panel's operator band: the band image, its place by the configuration and the
// layout direction, and the main frame's minimum size it sets once.

// Logs under the class's own file name.
#define DIALUP_LOG_FILE "DialupUIPanel.cpp"

#include "DialupUIPanel.h"

#include "BackgroundWidget.h"
#include "CommonUtils.h"
#include "DialupLog.h"
#include "DialupUIConfig.h"
#include "ViewHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// The band areas are enlarged and the main frame told its minimum size once per process:
// later image or alignment changes must not resize them again.
bool s_bXFramMinSizeSet = false;

// Larger band pictures are not decoded: the band is a logo, and a huge picture would take
// minutes and gigabytes before the panel appears.
const int kMaxBandSide = 4096;

// Fallback bounds for rectangles where no screen is known.
const QSize kFallbackScreen(4096, 4096);

// The band picture, or an empty one when the file is missing, is not a regular file (a FIFO
// would block the GUI thread), or is larger than kMaxBandSide on a side.
QPixmap loadBandPicture(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QPixmap();
    if (!info.isFile()) {
        DWARN(lcPanel) << "band picture " << path << " is not a regular file, not shown";
        return QPixmap();
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxBandSide || size.height() > kMaxBandSide) {
        DWARN(lcPanel) << "band picture " << path << " of " << size.width() << "x" << size.height()
                       << " px refused (unknown size or more than " << kMaxBandSide << " px a side)";
        return QPixmap();
    }
    return QPixmap::fromImage(reader.read());
}

QSize screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : kFallbackScreen;
}

const QString kAlignTopLeft = QStringLiteral("TOPLEFT");
const QString kAlignTop = QStringLiteral("TOP");
const QString kAlignTopRight = QStringLiteral("TOPRIGHT");
const QString kAlignBottomLeft = QStringLiteral("BOTTOMLEFT");
const QString kAlignBottom = QStringLiteral("BOTTOM");
const QString kAlignBottomRight = QStringLiteral("BOTTOMRIGHT");

} // namespace

void DialupUIPanel::onRectValueChanged(QRect newRect)
{
    m_rectMainFrame = newRect;
    IfDisplayBand();
    if (m_pWidgetMainFrame) {
        DLOG(lcPanel) << "Update  operator logo image";
        m_pWidgetMainFrame->DrawBackgroundImage(m_pixBand, m_rectBand);
    }
}

void DialupUIPanel::IfDisplayBand()
{
    if (!m_pDialupUIConfig) {
        DWARN(lcPanel) << "failed to get m_pDialupUIConfig";
        return;
    }
    DLOG(lcPanel) << "Entered Display band = " << m_pDialupUIConfig->strDisplayBand;
    if (QLatin1String("1") != m_pDialupUIConfig->strDisplayBand)
        return;
    // Mirror from the configured keyword every time, so two flips never add up.
    m_pDialupUIConfig->strAlign = m_strConfigAlign;
    updateLogoForArabic(m_pDialupUIConfig);
    DLOG(lcPanel) << "Show Display band in main frame";
    if (!positionBand(m_pDialupUIConfig, 0))
        DWARN(lcPanel) << "cannot position band in main frame";
}

void DialupUIPanel::updateLogoForArabic(DialupUIConfig* pConfig)
{
    if (!pConfig) {
        DWARN(lcPanel) << "Precondition failed";
        return;
    }
    if (Qt::RightToLeft != QApplication::layoutDirection() || QLatin1String("1") != pConfig->strAlignRTL)
        return;
    if (kAlignBottomRight == pConfig->strAlign)
        pConfig->strAlign = kAlignBottomLeft;
    else if (kAlignBottomLeft == pConfig->strAlign)
        pConfig->strAlign = kAlignBottomRight;
    else if (kAlignTopLeft == pConfig->strAlign)
        pConfig->strAlign = kAlignTopRight;
    else if (kAlignTopRight == pConfig->strAlign)
        pConfig->strAlign = kAlignTopLeft;
}

bool DialupUIPanel::positionBand(DialupUIConfig* pConfig, int mode)
{
    if (!pConfig) {
        DWARN(lcPanel) << "Precondition failed";
        return false;
    }
    const QString strPath = CommonUtils::GetPluginLibraryPath() + QStringLiteral("/plugins/DialupUIPlugin/")
        + pConfig->strBandName;
    // A missing, unreadable or refused file gives an empty image, placed like any other.
    std::unique_ptr<QPixmap> pPixmap(new (std::nothrow) QPixmap(loadBandPicture(strPath)));
    if (!pPixmap)
        return false;

    if (pConfig->strRect.isEmpty())
        pConfig->strRect = QStringLiteral("0,0,0,0");
    const QStringList listRect = pConfig->strRect.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int x = getStringFromRect(listRect, 0).toInt();
    const int y = getStringFromRect(listRect, 1).toInt();
    const int w = getStringFromRect(listRect, 2).toInt();
    const int h = getStringFromRect(listRect, 3).toInt();

    // Within a screen either way, so that no sum below overflows and no area grows past it.
    const QSize screen = screenSize();
    const int cx = qBound(-screen.width(), x, screen.width());
    const int cy = qBound(-screen.height(), y, screen.height());
    const int cw = qBound(-screen.width(), w, screen.width());
    const int ch = qBound(-screen.height(), h, screen.height());
    if (cx != x || cy != y || cw != w || ch != h)
        DWARN(lcPanel) << "band rectangle " << pConfig->strRect << " limited to the screen ("
                       << screen.width() << "x" << screen.height() << ")";
    m_rectBandConfig = QRect(cx, cy, cw, ch);
    m_pixBand = *pPixmap;
    if (0 == mode)
        positionMainFrameBand(pConfig, pPixmap.get());
    return true;
}

QString DialupUIPanel::getStringFromRect(QStringList listRect, int index)
{
    if (index >= 0 && index < listRect.size() && !listRect.at(index).isEmpty())
        return listRect.at(index);
    DLOG(lcPanel) << "is Rect is empty. Return 0 ";
    return QStringLiteral("0");
}

void DialupUIPanel::positionMainFrameBand(DialupUIConfig* pConfig, QPixmap* pPixmap)
{
    if (!pConfig || !pPixmap) {
        DWARN(lcPanel) << "Input Param NULL";
        return;
    }
    // An empty rectangle at the origin: an unknown keyword draws nothing.
    m_rectBand = QRect(0, 0, 0, 0);

    const int W = m_rectMainFrame.width();
    const int H = m_rectMainFrame.height();
    const int x = m_rectBandConfig.x();
    const int y = m_rectBandConfig.y();
    const int w = m_rectBandConfig.width();
    const int h = m_rectBandConfig.height();
    const int pw = pPixmap->width();
    const int ph = pPixmap->height();
    const QString& strAlign = pConfig->strAlign;

    bool bKnown = true;
    int iLeft = 0;
    int iTop = 0;
    if (kAlignTopLeft == strAlign) {
        iLeft = x;
        iTop = y;
    } else if (kAlignTop == strAlign) {
        iLeft = (W - pw) / 2;
        iTop = y;
    } else if (kAlignTopRight == strAlign) {
        iLeft = W - w - pw;
        iTop = y;
    } else if (kAlignBottomLeft == strAlign) {
        iLeft = x;
        iTop = H - h - ph;
    } else if (kAlignBottom == strAlign) {
        iLeft = (W - pw) / 2;
        iTop = H - h - ph;
    } else if (kAlignBottomRight == strAlign) {
        iLeft = W - w - pw;
        iTop = H - h - ph;
    } else {
        bKnown = false;
    }
    if (bKnown)
        m_rectBand = QRect(iLeft, iTop, pw, ph);
    setXFramMinSize();
}

void DialupUIPanel::setXFramMinSize()
{
    if (s_bXFramMinSizeSet)
        return;
    if (!m_pWidgetTop || !m_pWidgetBottom || !m_pDialupUIConfig) {
        DWARN(lcPanel) << "Memory is not allocated";
        return;
    }
    if (QLatin1String("1") != m_pDialupUIConfig->strDisplayBand) {
        DLOG(lcPanel) << "StrDisplayBand is not true";
        return;
    }
    const int hn = m_rectBandConfig.y() + m_rectBandConfig.height() + m_pixBand.height();
    int wn = m_rectBandConfig.x() + m_rectBandConfig.width() + m_pixBand.width();
    const QString& strAlign = m_pDialupUIConfig->strAlign;

    if (kAlignTop == strAlign || kAlignTopLeft == strAlign || kAlignTopRight == strAlign) {
        if (hn > 84) {
            m_pWidgetTop->setMinimumHeight(hn);
            m_pWidgetTop->setMaximumHeight(hn + 20);
        }
        wn = std::max(wn, 200);
        if (IConnectionQueries* pQueries = ViewHost::queries())
            pQueries->SetXFramMinSize(wn, hn + 130);
        m_pWidgetTop->setMinimumWidth(wn);
    } else if (kAlignBottom == strAlign || kAlignBottomLeft == strAlign || kAlignBottomRight == strAlign) {
        if (hn > 299)
            m_pWidgetBottom->setMinimumHeight(hn);
        wn = std::max(wn, 200);
        if (IConnectionQueries* pQueries = ViewHost::queries())
            pQueries->SetXFramMinSize(wn, hn + 135);
        m_pWidgetBottom->setMinimumWidth(wn);
    }
    s_bXFramMinSizeSet = true;
}
