// Breaks a wall without Qt Widgets in its link: logic that speaks of a widget in its interface.
#include <QWidget>

bool wallsLogicParent(QWidget* parent)
{
    return parent != nullptr;
}
