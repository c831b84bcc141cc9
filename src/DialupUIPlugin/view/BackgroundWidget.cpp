#include "BackgroundWidget.h"

#include "DialupLog.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

BackgroundWidget::BackgroundWidget(QWidget* parent)
    : QWidget(parent)
{
}

BackgroundWidget::~BackgroundWidget() { }

void BackgroundWidget::DrawBackgroundImage(QPixmap pixmap, QRect rect)
{
    DLOG(lcPanel) << "entered";
    m_pixBackground = pixmap;
    m_rectBackground = rect;
    update();
    DLOG(lcPanel) << "Exit";
}

void BackgroundWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A custom QWidget subclass draws no style-sheet background unless it asks the style to.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.drawPixmap(m_rectBackground, m_pixBackground);
}

void BackgroundWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit RectValueChanged(QRect(0, 0, width(), height()));
}
