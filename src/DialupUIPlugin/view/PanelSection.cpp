#include "PanelSection.h"

#include "CommonUtils.h"
#include "DialupText.h"

#include <QBitmap>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <new>

namespace {

template <typename T> void deleteAndNull(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

} // namespace

PanelSection::PanelSection(QLabel*& upperBorder, QLabel*& header, QLabel*& state, QLabel*& stateIcon,
    QComboBox*& list, QPushButton** button, const QString& pluginPath)
    : m_upperBorder(upperBorder)
    , m_header(header)
    , m_state(state)
    , m_stateIcon(stateIcon)
    , m_list(list)
    , m_button(button)
    , m_pluginPath(pluginPath)
{
}

QString PanelSection::pluginFile(const QString& name) const
{
    return m_pluginPath + QStringLiteral("/plugins/DialupUIPlugin/") + name;
}

QPixmap PanelSection::maskedPixmap(const QString& path)
{
    QPixmap pixmap(path);
    if (!pixmap.isNull()) {
        const QBitmap mask = pixmap.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor);
        pixmap.setMask(mask);
    }
    return pixmap;
}

bool PanelSection::create(QWidget* parent, const Names& names, const QString& headerText)
{
    m_upperBorder = new (std::nothrow) QLabel(parent);
    m_header = new (std::nothrow) QLabel(parent);
    m_state = new (std::nothrow) QLabel(parent);
    m_stateIcon = new (std::nothrow) QLabel(parent);
    m_list = new (std::nothrow) QComboBox(parent);
    if (nullptr != m_button) {
        *m_button = new (std::nothrow) QPushButton(parent);
    }
    if (nullptr == m_upperBorder || nullptr == m_header || nullptr == m_state || nullptr == m_stateIcon
        || nullptr == m_list || (nullptr != m_button && nullptr == *m_button)) {
        return false;
    }
    m_upperBorder->setObjectName(QLatin1String(names.upperBorder));
    m_header->setObjectName(QLatin1String(names.header));
    m_state->setObjectName(QLatin1String(names.state));
    m_stateIcon->setObjectName(QLatin1String(names.stateIcon));
    m_list->setObjectName(QLatin1String(names.list));

    m_upperBorder->setPixmap(QPixmap(pluginFile(QStringLiteral("seamless_icon_line"))));
    // Outside text (network and profile names) never renders as markup.
    m_header->setTextFormat(Qt::PlainText);
    m_header->setText(headerText);
    m_state->setTextFormat(Qt::PlainText);
    m_state->setFixedWidth(82);
    setStateText(false);
    m_stateIcon->setPixmap(maskedPixmap(pluginFile(QStringLiteral("seamless_icon_disconnected"))));
    if (nullptr != m_button) {
        (*m_button)->setObjectName(QLatin1String(names.button));
        (*m_button)->setFixedWidth(90);
        setButtonText(false);
    }
    return true;
}

void PanelSection::place(QGridLayout* grid, int row) const
{
    grid->addWidget(m_upperBorder, row, 1, 1, 8, Qt::AlignCenter | Qt::AlignBottom);
    grid->addWidget(m_header, row + 1, 1, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(m_state, row + 2, 2, 1, 1, Qt::AlignRight);
    grid->addWidget(m_stateIcon, row + 2, 3, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_list, row + 2, 4, 1, 4, Qt::AlignLeft);
    if (nullptr != m_button) {
        grid->addWidget(*m_button, row + 2, 8, 1, 1, Qt::AlignCenter);
    }
}

void PanelSection::destroy()
{
    if (nullptr != m_button) {
        deleteAndNull(*m_button);
    }
    deleteAndNull(m_list);
    deleteAndNull(m_stateIcon);
    deleteAndNull(m_state);
    deleteAndNull(m_header);
    deleteAndNull(m_upperBorder);
}

void PanelSection::showState(bool connected)
{
    m_state->hide();
    setStateText(connected);
    m_state->show();
    m_stateIcon->setPixmap(
        maskedPixmap(pluginFile(connected ? QStringLiteral("seamless_icon_connected")
                                          : QStringLiteral("seamless_icon_disconnected"))));
}

void PanelSection::setStateText(bool connected)
{
    CommonUtils::ElidedText(m_state, DialupText::tr(connected ? "7523" : "7524"), Qt::ElideRight);
}

void PanelSection::setButtonText(bool connected)
{
    if (nullptr == m_button || nullptr == *m_button) {
        return;
    }
    CommonUtils::AbstractButtonElidedText(*m_button,
        DialupText::tr(connected ? "IDS_DIALUPUI_DISCONNECT" : "IDS_DIALUPUI_CONNECT"), Qt::ElideRight);
}
