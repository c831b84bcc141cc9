#ifndef UIAUDIT_H
#define UIAUDIT_H

#include <QStringList>

class QWidget;

// What a screen-reader or keyboard user, and a reader of the text, would trip over in a
// visible window. Each finding is "window/objectName (class): what".
namespace UiAudit {

// Controls a user can focus or press that the accessibility tree gives no name, and
// controls that take no keyboard focus.
QStringList unnamedControls(QWidget* window);
// Visible labels and buttons whose text was cut: elided ("…") or wider than their room.
QStringList cutTexts(QWidget* window);

} // namespace UiAudit

#endif // UIAUDIT_H
