// Breaks a wall: connection logic that builds a widget.
#include <QLabel>

QObject* wallsLogicLabel()
{
    return new QLabel(QStringLiteral("connected"));
}
