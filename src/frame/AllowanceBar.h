#ifndef ALLOWANCEBAR_H
#define ALLOWANCEBAR_H

#include <QPointer>
#include <QWidget>

class DataAllowance;
class QLabel;
class QProgressBar;

// The history window's view of the allowance: a bar of what the period used against it, the
// same words as the status panel, and the period's dates. Hidden without an allowance. GUI thread.
class AllowanceBar : public QWidget {
    Q_OBJECT
public:
    explicit AllowanceBar(DataAllowance* allowance, QWidget* parent = nullptr);
    void refresh();

private:
    QPointer<DataAllowance> m_pAllowance;
    QLabel* m_pTitle = nullptr;
    QProgressBar* m_pBar = nullptr;
    QLabel* m_pText = nullptr;
};

#endif // ALLOWANCEBAR_H
