#ifndef EXTENDLINEEDIT_H
#define EXTENDLINEEDIT_H

#include <QLineEdit>

// The host's line edit.
class ExtendLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ExtendLineEdit(QWidget* parent = nullptr);
    ~ExtendLineEdit() override;
};

#endif // EXTENDLINEEDIT_H
