#ifndef SIGNALBARS_H
#define SIGNALBARS_H

#include <QWidget>

// A signal meter of five rising bars, filled up to the level (0 to 5); all hollow and
// greyed when there is no device. Painted from the palette; the bars rise left to right in
// either layout direction, as signal meters do. GUI thread.
class SignalBars : public QWidget {
    Q_OBJECT
public:
    explicit SignalBars(QWidget* parent = nullptr);

    void setLevel(int level);
    int level() const { return m_iLevel; }
    void setDevicePresent(bool present);
    bool devicePresent() const { return m_bPresent; }
    // Number of bars drawn filled (0 without a device).
    int filledBars() const { return m_bPresent ? m_iLevel : 0; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_iLevel = 0;
    bool m_bPresent = true;
};

#endif // SIGNALBARS_H
