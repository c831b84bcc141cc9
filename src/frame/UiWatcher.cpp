/*
 * Observes the application's windows from outside by comparing each poll() with what the one
 * before it found. Differences become output lines and, if a folder is set, numbered pictures. The
 * message dialog is tracked by its text, other windows by their visibility. Separately, an event
 * filter on the main window catches its first paint. Timed polling begins only with start(), but
 * poll() can also be called directly.
 */
#include "UiWatcher.h"

#include <QEvent>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "FrameOutput.h"
#include "PluginWidgetNames.h"

using PluginWidgetNames::kMsgDialog;
using PluginWidgetNames::kMsgText;

QString UiWatcher::slug(const QString& text)
{
    // The first words of what a dialog says, as a file name: letters and digits joined by
    // dashes, nothing that could leave the folder.
    QString out;
    // A separator is only remembered here and written before the next letter or digit, so runs
    // collapse and none is left at either end: "Connecting to Internet..." becomes
    // "Connecting-to-Internet".
    bool dash = false;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            if (dash && !out.isEmpty())
                out += QLatin1Char('-');
            out += c;
            dash = false;
        } else {
            dash = true;
        }
        // Checked after each character; as a dash and a letter can be added together, the result
        // may reach 41 characters.
        if (out.size() >= 40)
            break;
    }
    return out.isEmpty() ? QStringLiteral("empty") : out;
}

UiWatcher::UiWatcher(QWidget* mainWindow, QObject* parent)
    : QObject(parent)
    , m_pMainWindow(mainWindow)
{
    connect(&m_timer, &QTimer::timeout, this, &UiWatcher::poll);
    if (mainWindow)
        mainWindow->installEventFilter(this);
}

bool UiWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == m_pMainWindow) {
        // Removed at the first paint, so painted() is emitted once. The event is passed on and the
        // window still paints itself.
        watched->removeEventFilter(this);
        FrameOutput::line(QStringLiteral("window painted"));
        emit painted();
    }
    return QObject::eventFilter(watched, event);
}

void UiWatcher::setScreenshotDir(const QString& dir)
{
    m_strDir = dir;
    if (!dir.isEmpty())
        QDir().mkpath(dir);
}

void UiWatcher::start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void UiWatcher::stop()
{
    m_timer.stop();
}

QWidget* UiWatcher::findWidget(const QString& objectName, bool visibleOnly)
{
    // Each top-level widget is tested before its descendants at any depth. With visibleOnly a
    // hidden match does not end the search, so a visible widget of the same name further on is
    // still found.
    const QList<QWidget*> tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        QList<QWidget*> candidates;
        if (top->objectName() == objectName)
            candidates.append(top);
        candidates += top->findChildren<QWidget*>(objectName);
        for (QWidget* widget : qAsConst(candidates)) {
            if (!visibleOnly || widget->isVisible())
                return widget;
        }
    }
    return nullptr;
}

bool UiWatcher::messageDialogVisible()
{
    return nullptr != findWidget(kMsgDialog, true);
}

QString UiWatcher::messageDialogText()
{
    // The cast yields null both for no widget and for one that is not a QLabel; either way the
    // text is empty.
    auto* label = qobject_cast<QLabel*>(findWidget(kMsgText, true));
    return label ? label->text() : QString();
}

QString UiWatcher::windowName(QWidget* window) const
{
    if (!window->objectName().isEmpty())
        return window->objectName();
    // Host dialogs wrap the plug-in's widget: name them after it.
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->objectName().startsWith(QLatin1String(PluginWidgetNames::kPrefix)))
            return child->objectName();
    }
    return QString::fromLatin1(window->metaObject()->className());
}

void UiWatcher::poll()
{
    const bool visible = messageDialogVisible();
    const QString text = visible ? messageDialogText() : QString();
    // The message dialog may sit inside a host dialog, so its enclosing window is taken for the
    // picture and to leave it out of the loop below.
    QWidget* dialogWindow = visible ? findWidget(kMsgDialog, true)->window() : nullptr;
    if (visible != m_bDialogVisible) {
        m_bDialogVisible = visible;
        FrameOutput::line(visible ? QStringLiteral("dialog shown") : QStringLiteral("dialog hidden"));
        // Forgotten on hiding, so that a later dialog with the same text is reported again.
        if (!visible)
            m_strDialogText.clear();
    }
    if (visible && text != m_strDialogText) {
        m_strDialogText = text;
        FrameOutput::line(QStringLiteral("dialog-text ") + text);
        // The counter is shared with the other windows, so file names follow the order of events,
        // as in "dialog-01-Connecting-to-Internet".
        saveScreenshot(
            dialogWindow, QStringLiteral("dialog-%1-%2").arg(++m_iShot, 2, 10, QChar('0')).arg(slug(text)));
    }

    // Every other window: report it once per appearance, with a picture.
    QHash<QWidget*, bool> seen;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isWindow() || top == m_pMainWindow || top == dialogWindow)
            continue;
        if (top->inherits("QMenu") || top->windowType() == Qt::ToolTip)
            continue;
        const bool shown = top->isVisible();
        seen.insert(top, shown);
        if (shown && !m_visible.value(top, false)) {
            FrameOutput::line(QStringLiteral("window shown ") + windowName(top));
            saveScreenshot(
                top, QStringLiteral("window-%1-%2").arg(++m_iShot, 2, 10, QChar('0')).arg(windowName(top)));
        } else if (!shown && m_visible.value(top, false)) {
            FrameOutput::line(QStringLiteral("window hidden ") + windowName(top));
        }
    }
    // Replaced as a whole, which drops windows that no longer exist. The stored pointers serve
    // only as keys and are not dereferenced.
    m_visible = seen;
}

QString UiWatcher::saveScreenshot(QWidget* widget, const QString& name)
{
    if (m_strDir.isEmpty() || nullptr == widget)
        return QString();
    const QString path = QDir(m_strDir).filePath(name + ".png");
    // grab() renders the widget itself, so windows lying over it do not appear in the picture.
    if (!widget->grab().save(path, "PNG")) {
        qCWarning(lcFrame) << "cannot save" << path;
        return QString();
    }
    return path;
}
