/*
 * Builds the main window and turns its menu items into calls on the FrameHost. Menus and actions
 * that need translating are created blank and recorded with their key in m_texts; retranslate()
 * fills in the words at the end of construction and whenever it runs again. In the other
 * direction, notifications become a signal, a minimum size or an output line, and a resize of the
 * plug-in area asks the host to refit it. Closing the window first becomes a quit request, and the
 * window goes only once the host reports that it is quitting.
 */
#include "FrameWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "CallPlugin.h"
#include "ConnectionStatusPanel.h"
#include "DiagnosisPlugin.h"
#include "FrameHost.h"
#include "FrameModem.h"
#include "FrameOutput.h"
#include "FrameText.h"
#include "HostConstants.h"
#include "MmsPlugin.h"
#include "SdkBackend.h"
#include "StatusBarPlugin.h"
#include "WlanPlugin.h"

// The host must have its options, mms() and statusBar() ready, since they are used during
// construction, and it must outlive the window, whose menu actions keep calling it.
FrameWindow::FrameWindow(FrameHost* host)
    : m_pHost(host)
{
    setObjectName("Frame_mainWindow");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pArea = new QWidget(central);
    m_pArea->setObjectName("Frame_pluginArea");
    // The combined panel needs its two 615 x 285 mode panels plus the mode row.
    const bool combined = host->options().wifi;
    // This is only the starting minimum: Notify() replaces it when NTF_SET_MIN_SIZE arrives.
    m_pArea->setMinimumSize(combined ? QSize(680, 360) : QSize(420, 260));
    m_pArea->installEventFilter(this);
    layout->addWidget(m_pArea, 1);
    m_pStatusPanel = new ConnectionStatusPanel(central);
    layout->addWidget(m_pStatusPanel);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 8);
    m_pMmsButton = host->mms()->createButton(central);
    row->addWidget(m_pMmsButton);
    row->addStretch(1);
    layout->addLayout(row);
    setCentralWidget(central);
    host->statusBar()->attach(statusBar());
    buildMenus();
    // Has to follow buildMenus() and the creation of the status panel, because it writes to both;
    // until this call the recorded menus have no text.
    retranslate();
    resize(combined ? QSize(760, 560) : QSize(640, 480));
}

QRect FrameWindow::pluginRect() const
{
    // In the plug-in area's own coordinates, hence the origin 0,0 and not its place in the window.
    return QRect(QPoint(0, 0), m_pArea->size());
}

// The key is recorded, not shown, so the action stays blank until retranslate(). The inner lambda
// drops the checked flag that triggered() carries.
QAction* FrameWindow::addAction(QMenu* menu, const char* key, std::function<void()> slot)
{
    QAction* action = menu->addAction(QString());
    m_texts.append({ action, key });
    connect(action, &QAction::triggered, this, [slot]() { slot(); });
    return action;
}

QAction* FrameWindow::addCheck(QMenu* menu, const char* key, bool checked, std::function<void(bool)> slot)
{
    QAction* action = menu->addAction(QString());
    action->setCheckable(true);
    // Set before the connection below, so the initial state does not call slot. Later changes do,
    // even those made by code, because toggled() reports a change of state whatever its source.
    action->setChecked(checked);
    m_texts.append({ action, key });
    connect(action, &QAction::toggled, this, [slot](bool on) { slot(on); });
    return action;
}

// Each item pairs a label with the number handed to slot. The group is exclusive by default, so
// checking one action clears the others; a current value that matches no item leaves them all
// unchecked.
QActionGroup* FrameWindow::addChoice(
    QMenu* menu, const QList<QPair<QString, int>>& items, int current, std::function<void(int)> slot)
{
    auto* group = new QActionGroup(menu);
    for (const auto& item : items) {
        QAction* action = menu->addAction(item.first);
        action->setCheckable(true);
        action->setChecked(item.second == current);
        action->setData(item.second);
        group->addAction(action);
    }
    // triggered() comes from choosing an item, not from setChecked(), so code can move the mark
    // without calling slot. The Wi-Fi modes below rely on this.
    connect(group, &QActionGroup::triggered, this, [slot](QAction* action) { slot(action->data().toInt()); });
    return group;
}

void FrameWindow::buildMenus()
{
    FrameHost* host = m_pHost;
    QMenu* file = menuBar()->addMenu(QString());
    m_texts.append({ file, "IDS_FRAME_MENU_FILE" });
    addAction(file, "IDS_FRAME_MENU_SETTINGS", [host]() { host->openSettings("DialupUIPlugin"); });
    addAction(file, "IDS_FRAME_MENU_PROFILES", [host]() { host->openSettings("NetConnectPlugin"); });
    addAction(file, "IDS_FRAME_MENU_HISTORY", [host]() { host->openHistory(); });
    file->addSeparator();
    QAction* quit = addAction(file, "IDS_FRAME_MENU_QUIT", [host]() { host->requestQuit(); });
    quit->setShortcut(QKeySequence::Quit);

    QMenu* modem = menuBar()->addMenu(QString());
    m_texts.append({ modem, "IDS_FRAME_MENU_MODEM" });
    // On a real modem the simulator's items have nothing to drive.
    const bool simulated = FrameModem::simulated();
    // The tick shows the choice the host reports, while simulated comes from the backend in use;
    // the two are asked separately and need not agree.
    m_pUseSimulator = addCheck(modem, "IDS_FRAME_MODEM_USE_SIMULATED", host->simulatorChosen(),
        [host](bool on) { host->chooseSimulator(on); });
    m_pUseSimulator->setObjectName("Frame_actionUseSimulated");
    modem->addSeparator();
    addCheck(modem, "IDS_FRAME_MODEM_DEVICE", true, [host](bool on) {
        host->setDevicePresent(on);
    })->setEnabled(simulated);
    QMenu* sim = modem->addMenu(QString());
    m_texts.append({ sim, "IDS_FRAME_MODEM_SIM" });
    // simulated was read once above, so this state is fixed when the menus are built. The backend
    // therefore has to be selected before the window is made.
    sim->setEnabled(simulated);
    addChoice(sim, { { "0", 0 }, { "1", 1 }, { "2", 2 }, { "3", 3 }, { "255", 255 } }, 1,
        [host](int value) { host->setSimStatus(value); });
    // Real modems too: the dialog opens by itself, this brings it back after a Cancel.
    m_pPinAction = addAction(modem, "IDS_FRAME_MODEM_PIN", [host]() { host->openPinDialog(); });
    m_pPinAction->setObjectName("Frame_actionPin");
    // Stays disabled until setSimLocked(true) is called.
    m_pPinAction->setEnabled(false);
    QMenu* signal = modem->addMenu(QString());
    m_texts.append({ signal, "IDS_FRAME_MODEM_SIGNAL" });
    // A real modem tells its own level.
    signal->setEnabled(simulated);
    addChoice(signal, { { "0", 0 }, { "1", 1 }, { "2", 2 }, { "3", 3 }, { "4", 4 }, { "5", 5 } },
        host->statusBar()->GetSignalLevel(), [host](int value) { host->setSignalLevel(value); });
    addCheck(modem, "IDS_FRAME_MODEM_ROAMING", false, [host](bool on) { host->setRoaming(on); });
    QMenu* service = modem->addMenu(QString());
    m_texts.append({ service, "IDS_FRAME_MODEM_SERVICE" });
    service->setEnabled(simulated);
    addChoice(service, { { "0", 0 }, { "1", 1 }, { "2", 2 }, { "3", 3 }, { "4", 4 } }, 2,
        [host](int value) { host->setServiceStatus(value); });
    QMenu* dial = modem->addMenu(QString());
    m_texts.append({ dial, "IDS_FRAME_MODEM_NEXT_DIAL" });
    dial->setEnabled(simulated);
    // The labels are empty because they need translating; the loop below records a key for each
    // action by position. Item, key and number must stay in step: the action at index 2 sends 2 to
    // setNextDial() and shows the text of IDS_FRAME_DIAL_FAIL_7528.
    QActionGroup* outcomes
        = addChoice(dial, { { QString(), 0 }, { QString(), 1 }, { QString(), 2 }, { QString(), 3 } }, 0,
            [host](int value) { host->setNextDial(value); });
    const char* const outcomeKeys[]
        = { "IDS_FRAME_DIAL_OK", "IDS_FRAME_DIAL_FAIL", "IDS_FRAME_DIAL_FAIL_7528", "IDS_FRAME_DIAL_HANG" };
    for (int i = 0; i < outcomes->actions().size(); ++i)
        m_texts.append({ outcomes->actions().at(i), outcomeKeys[i] });
    addAction(modem, "IDS_FRAME_MODEM_DROP", [host]() { host->dropConnection(); })->setEnabled(simulated);
    modem->addSeparator();
    addCheck(modem, "IDS_FRAME_MODEM_NDIS", false, [host](bool on) {
        host->setNdisMode(on);
    })->setEnabled(simulated);
    addCheck(modem, "IDS_FRAME_MODEM_CALL", false, [host](bool on) { host->setCallActive(on); });
    addCheck(modem, "IDS_FRAME_MODEM_DIAGNOSIS", false, [host](bool on) { host->setDiagnosisEnabled(on); });
    // Without a Wi-Fi plug-in the submenu is not made and m_pWifiModes is not assigned here.
    if (host->wlan()) {
        QMenu* wifi = modem->addMenu(QString());
        m_texts.append({ wifi, "IDS_FRAME_WIFI_MODE" });
        QActionGroup* modes
            = addChoice(wifi, { { QString(), WLAN_MODE_AUTO }, { QString(), WLAN_MODE_MANUAL } },
                host->wlan()->mode(), [host](int value) { host->switchWifiMode(value); });
        m_pWifiModes = modes;
        // The menu follows the mode whoever changed it (the panel's radios, a refusal).
        connect(host->wlan(), &WlanPlugin::modeChanged, this, [modes](int mode) {
            for (QAction* action : modes->actions())
                action->setChecked(action->data().toInt() == mode);
        });
        // Positions follow the order given to addChoice(): 0 is WLAN_MODE_AUTO, 1 is
        // WLAN_MODE_MANUAL.
        m_texts.append({ modes->actions().at(0), "IDS_FRAME_WIFI_AUTOMATIC" });
        m_texts.append({ modes->actions().at(1), "IDS_FRAME_WIFI_MANUAL" });
    }

    QMenu* language = menuBar()->addMenu(QString());
    m_texts.append({ language, "IDS_FRAME_MENU_LANGUAGE" });
    // Language names are shown in their own language, so they need no translation.
    auto* languages = new QActionGroup(language);
    m_pLanguages = languages;
    // addChoice() carries only int data, so this group with its string codes is built by hand.
    for (const auto& item :
        QList<QPair<QString, QString>> { { "English", "en" }, { QString::fromUtf8("العربية"), "ar" } }) {
        QAction* action = language->addAction(item.first);
        action->setCheckable(true);
        action->setData(item.second);
        // An empty language counts as English, the same rule that retranslate() applies.
        action->setChecked(item.second == (host->language().isEmpty() ? "en" : host->language()));
        languages->addAction(action);
    }
    connect(languages, &QActionGroup::triggered, this,
        [host](QAction* action) { host->switchLanguage(action->data().toString()); });

    QMenu* help = menuBar()->addMenu(QString());
    m_texts.append({ help, "IDS_FRAME_MENU_HELP" });
    addAction(help, "IDS_FRAME_MENU_ABOUT", [this]() {
        QMessageBox box(QMessageBox::Information, FrameText::tr("IDS_FRAME_TITLE"),
            FrameText::tr("IDS_FRAME_ABOUT"), QMessageBox::Ok, this);
        // Keeps Qt from detecting markup in the translated text and rendering it as rich text.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
}

void FrameWindow::setSimLocked(bool locked)
{
    if (m_pPinAction)
        m_pPinAction->setEnabled(locked);
}

void FrameWindow::retranslate()
{
    // A simulated modem is never taken for a real one, not even in the task bar.
    setWindowTitle(FrameModem::simulated()
            ? FrameText::tr("IDS_FRAME_TITLE_SIMULATED", FrameText::tr("IDS_FRAME_TITLE"))
            : FrameText::tr("IDS_FRAME_TITLE"));
    // The casts tell actions from menus, since one takes a text and the other a title; an object
    // of another type would be passed over.
    for (const auto& entry : qAsConst(m_texts)) {
        const QString text = FrameText::tr(entry.second.constData());
        if (auto* action = qobject_cast<QAction*>(entry.first))
            action->setText(text);
        else if (auto* menu = qobject_cast<QMenu*>(entry.first))
            menu->setTitle(text);
    }
    if (m_pLanguages) {
        const QString current = m_pHost->language().isEmpty() ? QStringLiteral("en") : m_pHost->language();
        // setChecked() does not emit triggered(), so moving the mark here does not call
        // switchLanguage() again.
        for (QAction* action : m_pLanguages->actions())
            action->setChecked(action->data().toString() == current);
    }
    // These three hold texts of their own that are not in m_texts.
    m_pStatusPanel->retranslate();
    m_pHost->mms()->retranslate();
    m_pHost->statusBar()->retranslate();
}

QWidget* FrameWindow::GetMainWindow()
{
    return this;
}

// A connection state is passed on only when lParam is 0, with the state in wParam. For the minimum
// size, wParam is the width and lParam the height. Other codes have no effect beyond the debug
// message, and the answer is 0 in each case.
int FrameWindow::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "main frame: notify" << code << wParam << lParam;
    if (NTF_CONNECTSTATUS_UPDATED == code && 0 == lParam)
        emit connectStateBroadcast(static_cast<int>(wParam));
    else if (NTF_SET_MIN_SIZE == code)
        m_pArea->setMinimumSize(static_cast<int>(wParam), static_cast<int>(lParam));
    else if (NTF_HIDE_DIALOGS == code)
        FrameOutput::line(QStringLiteral("notify hide-dialogs"));
    return 0;
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    // The host decides when the window goes: first the plug-in is shut down in order.
    if (!m_pHost->quitting()) {
        // Refusing the event keeps the window open while the queued request runs; a later close,
        // with quitting() true, is accepted below.
        event->ignore();
        // Asked outside the close event, which must not run a dialog of its own.
        QTimer::singleShot(0, m_pHost, [host = m_pHost]() { host->requestQuit(); });
        return;
    }
    event->accept();
}

void FrameWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be hidden and shown again; shown() goes out for the first time only, after the
    // base class has handled the event.
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        emit shown();
    }
}

bool FrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is observed, not consumed: the base class still decides the result, so the area
    // gets its event as usual.
    if (watched == m_pArea && QEvent::Resize == event->type())
        m_pHost->fitPluginArea();
    return QMainWindow::eventFilter(watched, event);
}
