#ifndef ALLOWANCEPAGE_H
#define ALLOWANCEPAGE_H

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QSpinBox;

// The settings dialog's "Data allowance" page: the amount and its unit, the period (monthly
// from a day, or every N days from a date), the warning's share and "disconnect when used up".
// It shows the settings when built and writes them on apply(). GUI thread.
class AllowancePage : public QWidget {
    Q_OBJECT
public:
    explicit AllowancePage(QWidget* parent = nullptr);
    void apply();

signals:
    void applied();

private:
    void updateEnabled();

    QCheckBox* m_pEnabled = nullptr;
    QSpinBox* m_pAmount = nullptr;
    QComboBox* m_pUnit = nullptr;
    QRadioButton* m_pMonthly = nullptr;
    QSpinBox* m_pStartDay = nullptr;
    QRadioButton* m_pEvery = nullptr;
    QSpinBox* m_pDays = nullptr;
    QDateEdit* m_pStartDate = nullptr;
    QSpinBox* m_pWarn = nullptr;
    QCheckBox* m_pDisconnect = nullptr;
};

#endif // ALLOWANCEPAGE_H
