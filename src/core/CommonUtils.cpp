#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QStyle>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include "Change.h"
#include "CommonUtils.h"
#include "HostApi.h"
#include "HostFiles.h"
#include "HostInternal.h"

namespace {

// QSettings is reentrant, but a read racing a write of the same file from another thread
// could see a half-written store; one lock keeps every access whole.
QMutex& settingsMutex()
{
    static QMutex mutex;
    return mutex;
}

// Empty when the store's file may be read and written (checked under settingsMutex, before
// QSettings opens it: a FIFO would block, a link would redirect the write). Each new reason
// is warned once, not at every read. target (optional) receives the file's real path.
QString settingsProblem(const QString& file, QString* target = nullptr)
{
    static QString warned;
    const QString why = HostFiles::problem(file, HostApi::kMaxSettingsBytes, target);
    if (!why.isEmpty() && why != warned)
        qCWarning(lcHost) << "settings file" << file << "not used:" << why;
    warned = why;
    return why;
}

// An empty group leaves the bare key at the top level; group "Net" with key "Port" gives
// "Net/Port".
QString settingsKey(const QString& group, const QString& key)
{
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

// The store's values as last read, so that a read (the controller asks at every state change)
// opens no file while the file stays as it was. Under settingsMutex.
class SettingsCache {
public:
    // The value of key in file (its real path, as problem() gave it); reads the file again when
    // it changed on disk, was never read, or was read too soon after a change to tell.
    QVariant value(const QString& file, const QString& key)
    {
        const HostFiles::Stamp now = HostFiles::stamp(file);
        if (file != m_strFile || !m_bValid || !m_bSettled || now != m_stamp)
            load(file, now);
        return m_values.value(key);
    }
    // The value of key when file is the plain file read last and still as it was then (its
    // check by problem() holds as long as its stamp does): one system call, no check anew.
    bool knownValue(const QString& file, const QString& key, QVariant* value) const
    {
        if (!m_bValid || file != m_strFile || !m_bSettled)
            return false;
        if (HostFiles::plainFileStamp(file, HostApi::kMaxSettingsBytes) != m_stamp)
            return false;
        *value = m_values.value(key);
        return true;
    }
    void invalidate() { m_bValid = false; }
    // After QSettings wrote path: what its own parsed copy of the file stands for.
    void wrote(const QString& path) { m_qtSeen.insert(path, HostFiles::stamp(path)); }

private:
    void load(const QString& file, const HostFiles::Stamp& now)
    {
        // Judged when read: a change within the file system's clock step after this read
        // would leave the stamp as it is.
        m_bSettled = now.settled();
        // QSettings keeps a parsed copy per path and reads the file again only when its size
        // or its time in milliseconds moved: a change of the same size within the same
        // millisecond (a rewrite, a rename over it) stays unseen there, so read a copy.
        const auto seen = m_qtSeen.constFind(file);
        const bool unseenByQt = seen != m_qtSeen.constEnd() && now.present && seen->present && now != *seen
            && now.size == seen->size && now.mtimeNs / 1000000 == seen->mtimeNs / 1000000;
        m_values.clear();
        if (!unseenByQt || !loadCopy(file)) {
            loadFrom(file);
            if (m_qtSeen.size() > 16)
                m_qtSeen.clear();
            m_qtSeen.insert(file, now);
        }
        m_strFile = file;
        m_stamp = now;
        m_bValid = true;
    }
    void loadFrom(const QString& path)
    {
        QSettings settings(path, QSettings::IniFormat);
        for (const QString& each : settings.allKeys())
            m_values.insert(each, settings.value(each));
    }
    // The file's bytes under a name QSettings has never parsed. Private to us (0600), gone after.
    bool loadCopy(const QString& file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = in.read(HostApi::kMaxSettingsBytes + 1);
        QTemporaryFile copy(QDir::tempPath() + QLatin1String("/dialup-settings-XXXXXX.ini"));
        if (bytes.size() > HostApi::kMaxSettingsBytes || !copy.open() || copy.write(bytes) != bytes.size()
            || !copy.flush())
            return false;
        loadFrom(copy.fileName());
        return true;
    }

    QString m_strFile;
    HostFiles::Stamp m_stamp;
    bool m_bValid = false;
    bool m_bSettled = false;
    QHash<QString, QVariant> m_values;
    // Per path given to QSettings: the file's stamp when QSettings last read or wrote it.
    QHash<QString, HostFiles::Stamp> m_qtSeen;
};

SettingsCache& settingsCache()
{
    static SettingsCache cache;
    return cache;
}

// A box closed from the title bar answers like its third button, even when it has none.
class CloseToThirdFilter : public QObject {
public:
    // The box is both parent and target, so the filter is destroyed with it and m_pBox stays valid
    // for the filter's whole life.
    explicit CloseToThirdFilter(QMessageBox* box)
        : QObject(box)
        , m_pBox(box)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A close that follows a button click goes on to QMessageBox. Otherwise done() emits
        // finished, which ends ShowMessage's loop, and the event stops here because QMessageBox
        // ignores a close when it has no escape button.
        if (watched == m_pBox && event->type() == QEvent::Close && nullptr == m_pBox->clickedButton()
            && m_pBox->isVisible()) {
            m_pBox->done(QDialog::Rejected);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMessageBox* m_pBox;
};

bool hasSensibleWidth(const QWidget* widget)
{
    // A widget never shown nor laid out still has its default size, which says nothing.
    return (widget->isVisible() || widget->testAttribute(Qt::WA_Resized)) && widget->width() > 0;
}

} // namespace

QString CommonUtils::GetSettings(QString group, QString key)
{
    const QString file = HostInternal::settingsFile();
    if (file.isEmpty())
        return QString();
    QMutexLocker lock(&settingsMutex());
    const QString name = settingsKey(group, key);
    QVariant value;
    if (!settingsCache().knownValue(file, name, &value)) {
        QString target;
        if (!settingsProblem(file, &target).isEmpty())
            return QString();
        value = settingsCache().value(target, name);
    }
    // An unquoted comma in a hand-edited file reads back as a list; the store holds text.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void CommonUtils::SetSettings(QString group, QString key, QString value)
{
    SetSettings(QList<QStringList> { { group, key, value } });
}

void CommonUtils::SetSettings(const QList<QStringList>& entries)
{
    const QString file = HostInternal::settingsFile();
    if (file.isEmpty()) {
        for (const QStringList& entry : entries)
            qCWarning(lcHost) << "SetSettings: no settings file; not stored:" << entry.value(0)
                              << entry.value(1);
        return;
    }
    QMutexLocker lock(&settingsMutex());
    if (!settingsProblem(file).isEmpty()) {
        for (const QStringList& entry : entries)
            qCWarning(lcHost) << "SetSettings: not stored:" << entry.value(0) << entry.value(1);
        return;
    }
    settingsCache().invalidate();
    QSettings settings(file, QSettings::IniFormat);
    for (const QStringList& entry : entries)
        settings.setValue(settingsKey(entry.value(0), entry.value(1)), entry.value(2));
    settings.sync();
    settingsCache().wrote(file);
    if (settings.status() != QSettings::NoError)
        qCWarning(lcHost) << "SetSettings: could not write" << file;
}

// Blocks until the box is answered, yet events keep running in the nested loop, so the parent or
// the box itself may be deleted meanwhile. Empty button texts leave that button out, and the
// result names the button's position, not its order on screen.
int CommonUtils::ShowMessage(QMessageBox::Icon icon, QWidget* parent, QString title, QString text,
    QString button1, QString button2, QString button3, bool modal, Qt::WindowFlags flags, QDialog** dialog,
    QString extra, bool lastFlag)
{
    HostApi::MessageResponder responder;
    // The responder is copied out first and so runs without the host's mutex; its answer is
    // returned unchanged and no box is created.
    if (HostInternal::messageResponder(&responder)) {
        HostApi::MessageBoxRequest request;
        request.icon = icon;
        request.parent = parent;
        request.title = title;
        request.text = text;
        request.button1 = button1;
        request.button2 = button2;
        request.button3 = button3;
        request.modal = modal;
        request.flags = flags;
        request.dialogRequested = nullptr != dialog;
        request.extra = extra;
        request.lastFlag = lastFlag;
        if (nullptr != dialog)
            *dialog = nullptr;
        return responder(request);
    }

    // Hints alone would make a child widget of the parent; the box is always a dialog window.
    Qt::WindowFlags boxFlags = flags;
    if ((boxFlags & Qt::WindowType_Mask) == 0)
        boxFlags |= Qt::Dialog;
    // CustomizeWindowHint turns off the default title bar hints, so the title has to be requested
    // again beside the hints the caller passed.
    if (flags & ~Qt::WindowType_Mask)
        boxFlags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;

    // Guarded because deleting the parent during the loop deletes the box too; the pointer then
    // reads null instead of dangling.
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, QMessageBox::NoButton, parent, boxFlags);
    // Markup in the text is shown literally rather than rendered.
    box->setTextFormat(Qt::PlainText);
    QAbstractButton* first = nullptr;
    QAbstractButton* second = nullptr;
    QAbstractButton* third = nullptr;
    if (!button1.isEmpty())
        first = box->addButton(Change::tr(button1, "Host"), QMessageBox::AcceptRole);
    if (!button2.isEmpty())
        second = box->addButton(Change::tr(button2, "Host"), QMessageBox::ActionRole);
    if (!button3.isEmpty()) {
        third = box->addButton(Change::tr(button3, "Host"), QMessageBox::RejectRole);
        // The Esc key then clicks the third button.
        box->setEscapeButton(third);
    }
    // With no texts at all, OK takes the first slot and clicking it returns kFirstButton.
    if (nullptr == first && nullptr == second && nullptr == third)
        first = box->addButton(QMessageBox::Ok);
    // Enter goes to the first button present: with only button2 and button3 given, that is the
    // second.
    box->setDefaultButton(
        qobject_cast<QPushButton*>(nullptr != first ? first : (nullptr != second ? second : third)));
    auto* closeFilter = new CloseToThirdFilter(box);
    box->installEventFilter(closeFilter);

    // Set before the loop starts, so the caller's other code can reach the box while this call is
    // still waiting.
    if (nullptr != dialog)
        *dialog = box;
    // exec() would force application modality; a non-modal box runs in a local loop instead.
    box->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    QEventLoop loop;
    QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
    // A box deleted from outside may not emit finished; without this connection the loop would
    // keep waiting.
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    box->show();
    loop.exec(QEventLoop::DialogExec);

    // Stays the answer for the third button, a title bar close, a done() call without a click and
    // a box destroyed during the loop.
    int result = kThirdButton;
    if (!box.isNull()) {
        QAbstractButton* clicked = box->clickedButton();
        if (nullptr != clicked && clicked == first)
            result = kFirstButton;
        else if (nullptr != clicked && clicked == second)
            result = kSecondButton;
        delete box.data();
    }
    // The box is gone once its answer is known; never leave the caller a dangling pointer.
    if (nullptr != dialog)
        *dialog = nullptr;
    return result;
}

// True means the desktop accepted the request, not that the page loaded.
bool CommonUtils::LaunchBrowser(QUrl url)
{
    if (!url.isValid() || url.isEmpty()) {
        qCWarning(lcHost) << "LaunchBrowser: invalid url";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

QString CommonUtils::GetPluginLibraryPath()
{
    return HostInternal::pluginLibraryPath();
}

bool CommonUtils::IsMiniMode()
{
    return HostInternal::miniMode();
}

bool CommonUtils::IsShuttingDown()
{
    return HostInternal::shuttingDown();
}

bool CommonUtils::IsPluginAvailable(QString clsid)
{
    return HostInternal::isRegistered(clsid);
}

// Null when no window was set or it has since been destroyed.
QWidget* CommonUtils::GetMainWindow()
{
    return HostInternal::mainWindow();
}

// The limit is in seconds: 5 waits up to 5000 ms, and 0 just checks. No thread counts as stopped;
// false means it was still running at the end of the wait.
bool CommonUtils::WaitForThreadToStop(QThread* thread, unsigned int limit)
{
    if (nullptr == thread)
        return true;
    if (thread == QThread::currentThread()) {
        qCWarning(lcHost) << "WaitForThreadToStop: a thread cannot wait for itself";
        return false;
    }
    return thread->wait(static_cast<unsigned long>(limit) * 1000UL);
}

// Pair each call with ThreadCountDec using the same file text, which is the counter's key;
// function appears only in the log. The logged count is read under a second lock, so it may
// already include another thread's change.
void CommonUtils::ThreadCountInc(QString file, QString function)
{
    HostInternal::addThreadCount(file, 1);
    qCDebug(lcHost) << "thread started:" << file << function << HostApi::threadCount(file);
}

void CommonUtils::ThreadCountDec(QString file, QString function)
{
    HostInternal::addThreadCount(file, -1);
    qCDebug(lcHost) << "thread ended:" << file << function << HostApi::threadCount(file);
}

// Sets the full text and clears the tooltip when it fits or the width means nothing yet; otherwise
// the tooltip carries the full text. The cut is made once for the current width, so call again
// after a resize or font change.
void CommonUtils::ElidedText(QLabel* label, QString text, Qt::TextElideMode mode)
{
    if (nullptr == label)
        return;
    const int width = label->contentsRect().width() - 2 * label->margin() - 2 * label->indent();
    if (!hasSensibleWidth(label) || label->fontMetrics().horizontalAdvance(text) <= width) {
        label->setText(text);
        label->setToolTip(QString());
        return;
    }
    label->setText(label->fontMetrics().elidedText(text, mode, qMax(0, width)));
    label->setToolTip(text);
}

void CommonUtils::AbstractButtonElidedText(QAbstractButton* button, QString text, Qt::TextElideMode mode)
{
    if (nullptr == button)
        return;
    // The margin counts on both sides and an icon takes its width plus a gap of 4. With contents
    // 120, margin 4 and a 16 pixel icon, 120 - 8 - 20 leaves 92 for text.
    int width = button->contentsRect().width()
        - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    if (!button->icon().isNull())
        width -= button->iconSize().width() + 4;
    if (!hasSensibleWidth(button) || button->fontMetrics().horizontalAdvance(text) <= width) {
        button->setText(text);
        button->setToolTip(QString());
        return;
    }
    // The subtractions above can go below zero on a narrow button, hence the floor of 0.
    button->setText(button->fontMetrics().elidedText(text, mode, qMax(0, width)));
    button->setToolTip(text);
}
