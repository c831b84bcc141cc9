/*
 * Audits a window in two separate passes and returns the findings as text. One descends the
 * accessibility tree from the window and checks the visible widgets a user can operate for a name
 * and for keyboard focus. The other goes through labels and buttons, looking for shortened or
 * overflowing text. Both put the same place prefix before a finding, so a caller can recognise one
 * it has already seen.
 */
#include "UiAudit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

namespace {

QString where(QWidget* window, QObject* object)
{
    const QString name = object->objectName().isEmpty() ? QStringLiteral("<unnamed>") : object->objectName();
    return QStringLiteral("%1/%2 (%3)")
        .arg(window->objectName().isEmpty() ? window->metaObject()->className() : window->objectName(), name,
            object->metaObject()->className());
}

// The host's eliding helpers put the whole text in the tool tip when they cut it; an
// ellipsis that is part of the wording ("Connecting…") is not a cut.
bool elided(const QString& text, const QString& toolTip)
{
    // "Home netw…" with the tool tip "Home network" counts as cut; "Connecting…" with no tool tip,
    // or with the same text as its tip, does not.
    return text.contains(QChar(0x2026)) && !toolTip.isEmpty() && toolTip != text;
}

// A label with a link is pressed like a button.
bool isLink(QLabel* label)
{
    // A plain-text label would show the tag as characters, so it has no link to press.
    return label->textFormat() != Qt::PlainText && label->text().contains(QLatin1String("<a "));
}

bool interactive(QAccessibleInterface* iface)
{
    switch (iface->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
        return true;
    default:
        break;
    }
    // Catches controls whose role is not listed above, such as custom widgets that take focus.
    if (iface->state().focusable)
        return true;
    if (auto* label = qobject_cast<QLabel*>(iface->object()))
        return isLink(label);
    QAccessibleActionInterface* actions = iface->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

void walk(QWidget* window, QAccessibleInterface* iface, QStringList* out, int depth)
{
    // The depth limit ends the recursion even if the tree is extremely deep or leads back into
    // itself.
    if (nullptr == iface || !iface->isValid() || depth > 64)
        return;
    auto* widget = qobject_cast<QWidget*>(iface->object());
    // Items of lists and menus belong to their view; the view itself is checked.
    if (widget && widget->isVisible() && widget != window && interactive(iface)) {
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            out->append(where(window, widget) + ": no accessible name");
        auto* label = qobject_cast<QLabel*>(widget);
        // Links in a label are reached through its interaction flags, so these decide instead of
        // the focus policy.
        const bool keyboard = label ? label->textInteractionFlags().testFlag(Qt::LinksAccessibleByKeyboard)
                                    : widget->focusPolicy() != Qt::NoFocus;
        // A disabled control cannot take focus and is excused here, but it still needs a name.
        if (widget->isEnabled() && !keyboard)
            out->append(where(window, widget) + ": not reachable by keyboard");
    }
    // A hidden widget ends its branch. A node without a widget does not, since visible widgets may
    // lie below it.
    if (widget && !widget->isVisible())
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        walk(window, iface->child(i), out, depth + 1);
}

} // namespace

QStringList UiAudit::unnamedControls(QWidget* window)
{
    QStringList out;
    walk(window, QAccessible::queryAccessibleInterface(window), &out, 0);
    return out;
}

QStringList UiAudit::cutTexts(QWidget* window)
{
    QStringList out;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || isLink(label))
            continue;
        if (elided(label->text(), label->toolTip()))
            out.append(where(window, label) + ": elided \"" + label->text() + "\"");
        else if (!label->wordWrap() && !Qt::mightBeRichText(label->text())
            && label->pixmap(Qt::ReturnByValue).isNull()) {
            // The margin and indent are deducted on both sides: 200 wide with margin 4 and indent
            // 10 leaves 172. The default indent is negative and counts as 0 here, or it would add
            // room.
            const int room
                = label->contentsRect().width() - 2 * label->margin() - 2 * qMax(0, label->indent());
            if (label->fontMetrics().horizontalAdvance(label->text()) > room)
                out.append(where(window, label) + ": wider than its room \"" + label->text() + "\"");
        }
    }
    // Buttons are checked for elision only; their text is not measured against their width.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        if (elided(button->text(), button->toolTip()))
            out.append(where(window, button) + ": elided \"" + button->text() + "\"");
    }
    return out;
}
