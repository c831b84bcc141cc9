/*
 * Paints a small signal meter from a level and a device flag. The setters repaint only when the
 * value changes, and paintEvent() takes the number of filled bars from filledBars(), which is 0
 * without a device.
 */
#include "SignalBars.h"

#include <QPainter>

namespace {
constexpr int kBars = 5;
constexpr int kBarWidth = 4;
constexpr int kGap = 2;
} // namespace

SignalBars::SignalBars(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Frame_signalBars");
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SignalBars::setLevel(int level)
{
    const int bounded = qBound(0, level, kBars);
    if (bounded == m_iLevel)
        return;
    m_iLevel = bounded;
    update();
}

void SignalBars::setDevicePresent(bool present)
{
    if (present == m_bPresent)
        return;
    m_bPresent = present;
    update();
}

QSize SignalBars::sizeHint() const
{
    // Five bars of 4, four gaps of 2 and a pixel of margin on each side make 30 by 16.
    return QSize(kBars * kBarWidth + (kBars - 1) * kGap + 2, 16);
}

void SignalBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPalette& pal = palette();
    const QColor filled = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor outline
        = pal.color(m_bPresent ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    const int h = height() - 2;
    for (int i = 0; i < kBars; ++i) {
        // At height 16, h is 14 and the bars are 3, 5, 8, 11 and 14 high; the minimum lifts the
        // first from 2.
        const int barHeight = qMax(3, h * (i + 1) / kBars);
        // The outline adds a pixel to the rectangle's width and height, hence both subtractions.
        const QRect bar(1 + i * (kBarWidth + kGap), 1 + h - barHeight, kBarWidth - 1, barHeight - 1);
        painter.setPen(outline);
        painter.setBrush(i < filledBars() ? QBrush(filled) : Qt::NoBrush);
        painter.drawRect(bar);
    }
}
