/*
 * Shows settings pages as rows of a list beside a stack and passes the closing answer on to each
 * of them. Page i in m_pages is also row i of the list and index i of the stack, so the add
 * methods must extend all three together. Selecting a row switches the stack through a signal.
 * Closing runs through done() into finish(), which tells plug-in pages OK or Cancel and runs the
 * apply functions of the frame's own pages on OK.
 */
#include "SettingsDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "FrameOutput.h"
#include "FrameText.h"
#include "PluginInterfaces.h"

SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Frame_dialogSettings");
    setWindowTitle(FrameText::tr("IDS_FRAME_SETTINGS_TITLE"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_pList = new QListWidget(this);
    m_pList->setObjectName("Frame_listSettingPages");
    m_pList->setAccessibleName(FrameText::tr("IDS_FRAME_SETTING_PAGES"));
    m_pList->setFixedWidth(150);
    m_pStack = new QStackedWidget(this);
    row->addWidget(m_pList);
    row->addWidget(m_pStack, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(FrameText::tr("IDS_OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("Frame_buttonSettingsOK");
    QPushButton* cancel = buttons->addButton(FrameText::tr("IDS_FRAME_CANCEL"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("Frame_buttonSettingsCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_pList, &QListWidget::currentRowChanged, m_pStack, &QStackedWidget::setCurrentIndex);
}

SettingsDialog::~SettingsDialog()
{
    // A dialog destroyed without done() counts as cancelled; after done() this call does nothing.
    // It runs before Qt deletes the child widgets, so plug-ins can still reach their containers.
    finish(false);
}

bool SettingsDialog::addPluginPage(const QString& name, QObject* object)
{
    if (nullptr == object)
        return false;
    // qt_metacast() returns null unless the object declares this interface, and otherwise a
    // pointer already adjusted to it, which is what makes the cast from void* valid.
    auto* plugin = static_cast<ISettingUIPlugin*>(object->qt_metacast(ISettingUIPlugin_iid));
    if (nullptr == plugin)
        return false;
    auto* container = new QWidget(m_pStack);
    container->setObjectName("Frame_settingPage_" + name);
    container->setMinimumSize(pageSize());
    QRect area(QPoint(0, 0), pageSize());
    // Nothing is registered until the plug-in agrees to show, so a refusal leaves list, stack and
    // m_pages aligned.
    if (!plugin->ShowSettingDialog(container, area)) {
        delete container;
        return false;
    }
    Page page;
    page.name = name;
    // Held as a QPointer that turns null when the object dies; the raw plugin pointer may be used
    // only while it is set.
    page.object = object;
    page.plugin = plugin;
    page.container = container;
    m_pages.append(page);
    m_pStack->addWidget(container);
    m_pList->addItem(plugin->GetModuleName());
    return true;
}

void SettingsDialog::addWidgetPage(
    const QString& name, const QString& title, QWidget* widget, std::function<void()> apply)
{
    // page.plugin stays null, which is how finish() recognises a page of the frame's own.
    Page page;
    page.name = name;
    page.container = widget;
    page.apply = std::move(apply);
    m_pages.append(page);
    m_pStack->addWidget(widget);
    m_pList->addItem(title);
}

bool SettingsDialog::showPage(const QString& name)
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i).name == name) {
            m_pList->setCurrentRow(i);
            return true;
        }
    }
    // An unknown name still selects the first page when no row is current, yet the result is
    // false.
    if (!m_pages.isEmpty() && m_pList->currentRow() < 0)
        m_pList->setCurrentRow(0);
    return false;
}

QString SettingsDialog::currentPage() const
{
    const int row = m_pList->currentRow();
    // Without a selection the row is -1 and the name comes back empty.
    return row >= 0 && row < m_pages.size() ? m_pages.at(row).name : QString();
}

QStringList SettingsDialog::pageNames() const
{
    QStringList names;
    for (const Page& page : m_pages)
        names.append(page.name);
    return names;
}

QWidget* SettingsDialog::pageContainer(const QString& name) const
{
    for (const Page& page : m_pages) {
        if (page.name == name)
            return page.container;
    }
    return nullptr;
}

void SettingsDialog::done(int result)
{
    // Any result other than Accepted counts as Cancel. The pages are told before QDialog::done()
    // hides the dialog.
    finish(QDialog::Accepted == result);
    QDialog::done(result);
}

void SettingsDialog::finish(bool accepted)
{
    if (m_bFinished)
        return;
    // Set before the loop, so a plug-in that closes the dialog from its callback does not cause a
    // second round. It is not reset, so one dialog object serves a single opening.
    m_bFinished = true;
    FrameOutput::line(QStringLiteral("settings-dialog %1").arg(accepted ? "ok" : "cancel"));
    for (const Page& page : qAsConst(m_pages)) {
        if (nullptr != page.plugin) {
            // The plug-in may have gone (shut down) while the dialog was open.
            if (page.object.isNull())
                continue;
            if (accepted)
                page.plugin->OnClickSettingOkButton();
            else
                page.plugin->OnClickSettingCancelButton();
        } else if (accepted && page.apply) {
            page.apply();
        }
    }
}
