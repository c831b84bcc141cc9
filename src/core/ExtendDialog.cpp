/*
 * A dialog shell that shows one replaceable main widget edge to edge and can switch its title bar
 * close button on and off. The layout made in the constructor holds that widget, and paintEvent
 * draws the styled background behind it. The remaining event handlers pass straight to QDialog.
 */
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include "ExtendDialog.h"

// Close starts disabled only when the flags customise the hints without asking for it:
// CustomizeWindowHint alone gives false, while plain flags give true.
ExtendDialog::ExtendDialog(QWidget* parent, Qt::WindowFlags flags, int widgetType)
    : QDialog(parent, flags)
    , m_iWidgetType(widgetType)
    , m_bCloseEnabled(!(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint))
    , m_pLayout(new QVBoxLayout(this))
    , m_pMainWidget(nullptr)
{
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
}

ExtendDialog::~ExtendDialog() = default;

// The layout makes the dialog the new widget's parent. Null just removes the current one, and
// passing the same widget again must not delete it.
void ExtendDialog::AddMainWidget(QWidget* widget)
{
    if (widget == m_pMainWidget)
        return;
    if (nullptr != m_pMainWidget) {
        m_pLayout->removeWidget(m_pMainWidget);
        // Deferred, so a handler of the old widget can make this call and still return.
        m_pMainWidget->deleteLater();
    }
    m_pMainWidget = widget;
    if (nullptr != widget)
        m_pLayout->addWidget(widget);
}

void ExtendDialog::setWindowTitle(const QString& title)
{
    QDialog::setWindowTitle(title);
}

void ExtendDialog::EnableCloseButton(bool enable)
{
    // Without CustomizeWindowHint the platform adds its default hints, close button included.
    Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (enable)
        flags |= Qt::WindowCloseButtonHint;
    else
        flags &= ~Qt::WindowCloseButtonHint;
    m_bCloseEnabled = enable;
    // Unchanged flags skip the hide and show.
    if (flags == windowFlags())
        return;
    // setWindowFlags hides the window; keep it as the user saw it.
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible)
        show();
}

bool ExtendDialog::IsCloseButtonEnabled() const
{
    return m_bCloseEnabled;
}

int ExtendDialog::WidgetType() const
{
    return m_iWidgetType;
}

QWidget* ExtendDialog::MainWidget() const
{
    return m_pMainWidget;
}

void ExtendDialog::paintEvent(QPaintEvent* event)
{
    // Lets the host's style sheet paint the dialog's background and border.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QDialog::paintEvent(event);
}

void ExtendDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
}

void ExtendDialog::keyPressEvent(QKeyEvent* event)
{
    QDialog::keyPressEvent(event);
}

void ExtendDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}

void ExtendDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
}
