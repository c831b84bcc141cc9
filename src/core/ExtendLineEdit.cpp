/*
 * A QLineEdit subclass that adds no behaviour in its constructor or destructor.
 */
#include "ExtendLineEdit.h"

ExtendLineEdit::ExtendLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

ExtendLineEdit::~ExtendLineEdit() = default;
