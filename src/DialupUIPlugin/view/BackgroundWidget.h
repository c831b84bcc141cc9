#ifndef BACKGROUNDWIDGET_H
#define BACKGROUNDWIDGET_H

#include <QPixmap>
#include <QRect>
#include <QWidget>

class QPaintEvent;
class QResizeEvent;

// Top-level widget of the 3G panel: paints the styled background, then the operator band
// image behind the child widgets. GUI thread only.
class BackgroundWidget : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundWidget(QWidget* parent = nullptr);
    ~BackgroundWidget() override;

    // Stores the band image and the rectangle it is drawn into (scaled), then schedules a repaint.
    void DrawBackgroundImage(QPixmap pixmap, QRect rect);

    // What the next paint draws (for the panel's callers and tests).
    QPixmap backgroundPixmap() const { return m_pixBackground; }
    QRect backgroundRect() const { return m_rectBackground; }

signals:
    // Emitted on every resize with the widget's own rectangle (origin 0,0).
    void RectValueChanged(QRect newRect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_pixBackground;
    QRect m_rectBackground;
};

#endif // BACKGROUNDWIDGET_H
