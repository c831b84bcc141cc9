// The frame's Modem menu and what it shows of the modem: device, SIM and its PIN, signal,
// network, the simulated modem's controls and counters, the call and diagnosis stand-ins.
#include "FrameHost.h"

#include <QStringList>

#include "CallPlugin.h"
#include "CommonUtils.h"
#include "ConnectionHistory.h"
#include "ConnectionStatusPanel.h"
#include "CredentialWait.h"
#include "DataAllowance.h"
#include "DeviceManagerPlugin.h"
#include "DiagnosisPlugin.h"
#include "FrameModem.h"
#include "FrameNotify.h"
#include "FrameOutput.h"
#include "FrameText.h"
#include "FrameWindow.h"
#include "HistoryWindow.h"
#include "HostApi.h"
#include "HostConstants.h"
#include "IDialupUIService.h"
#include "MmsPlugin.h"
#include "NoModemReason.h"
#include "NotifyService.h"
#include "PinDialog.h"
#include "PluginInterfaces.h"
#include "PluginWidgetNames.h"
#include "ProfileEditor.h"
#include "ProfileStore.h"
#include "SdkBackend.h"
#include "SdkSim.h"
#include "SessionLog.h"
#include "SettingsDialog.h"
#include "SettingsDialogPlugin.h"
#include "SimNetwork.h"
#include "StatusBarPlugin.h"
#include "UiWatcher.h"
#include "UtpsSdk.h"
#include "WlanPlugin.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRunnable>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <utility>

namespace {

// The simulated modem's lifetime counters, kept between starts.
const char* const kSimCountersGroup = "SimulatedModem";
const char* const kSimCountersKey = "counters";
// What the simulated line carries while it is up, unless a script says otherwise.
constexpr quint64 kSimDownPerSecond = 61440;
constexpr quint64 kSimUpPerSecond = 7168;

} // namespace

void FrameHost::restoreSimulatedCounters()
{
    // A simulated modem counts only what the frame's own sessions carried, across starts, as
    // a real modem's counters do; a new one has carried nothing.
    if (!FrameModem::simulated())
        return;
    m_strSimCounters = CommonUtils::GetSettings(kSimCountersGroup, kSimCountersKey);
    const QStringList values = m_strSimCounters.split(' ');
    SdkSim::setStatistics(values.value(0).toULongLong(), values.value(1).toULongLong(),
        qMax<qint64>(0, values.value(2).toLongLong()));
    // The simulated line carries some traffic while it is up, so the counters move.
    SdkSim::setTraffic(kSimDownPerSecond, kSimUpPerSecond);
}

void FrameHost::keepSimulatedCounters()
{
    _UTPS_ST_STATISTICSREPORT report {};
    if (!FrameModem::simulated() || 0 != UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0))
        return;
    // "received sent seconds", written only when they moved.
    const QString counters = QStringLiteral("%1 %2 %3")
                                 .arg(report.ulBytesReceived)
                                 .arg(report.ulBytesSent)
                                 .arg(report.llConnectedSeconds);
    if (counters == m_strSimCounters)
        return;
    m_strSimCounters = counters;
    CommonUtils::SetSettings(kSimCountersGroup, kSimCountersKey, counters);
}

void FrameHost::setDevicePresent(bool present)
{
    m_pDevice->setDevicePresent(present);
    FrameOutput::line(QStringLiteral("modem device %1").arg(present ? "on" : "off"));
    // The device is gone before its line reports down, so nothing redials into the gap.
    refreshDeviceState();
    if (!present)
        SdkSim::dropConnection();
}

void FrameHost::setSimStatus(int status)
{
    m_pDevice->setSimStatus(status);
    FrameOutput::line(QStringLiteral("modem sim %1").arg(status));
    refreshDeviceState();
}

void FrameHost::setSignalLevel(int level)
{
    FrameOutput::line(QStringLiteral("modem signal %1").arg(qBound(0, level, 5)));
    m_pStatusBar->setSignalLevel(level);
}

void FrameHost::refreshDeviceState()
{
    if (nullptr == m_pDevice || nullptr == m_pWindow || m_bQuitting)
        return;
    const bool present = m_pDevice->IsDeviceAvailable();
    const bool ready = present && m_pDevice->IsValidSim();
    const SdkBackend::Reason reason = present ? SdkBackend::Reason::None : SdkBackend::noModemReason();
    // With --modem auto: which daemon the SDK found, or that it finds none, when that changes.
    const QString told
        = m_options.modem == QLatin1String("auto") ? NoModemReason::autoChoice(reason) : QString();
    if (!told.isEmpty() && told != std::exchange(m_strAutoTold, told))
        FrameOutput::line(told);
    const NoModemReason::Keys absent = NoModemReason::keys(reason, SdkBackend::current());
    m_pStatusBar->setDeviceReady(ready, present, absent.status);

    ConnectionStatusPanel::Snapshot snapshot;
    snapshot.devicePresent = present;
    snapshot.absentNoticeKey = absent.notice;
    const bool simulated = FrameModem::simulated();
    snapshot.simulated = simulated;
    if (present) {
        int value = 0;
        if (0 == UTPS_DevSrv_GetSimStatus(&value))
            snapshot.simStatus = value;
        int pin = 0;
        unsigned char b1 = 0, b2 = 0, b3 = 0;
        if (0 == UTPS_DevSrv_GetPinStatus(0, &pin, &b1, &b2, &b3))
            snapshot.pinStatus = pin;
        if (0 == UTPS_NetSrv_GetSrvStatus(&value))
            snapshot.serviceStatus = value;
        // This connection's traffic: the modem counts its lifetime, from before this one.
        _UTPS_ST_STATISTICSREPORT report {};
        if (m_iConnectedAtMs >= 0 && 0 == UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &report, 0)) {
            snapshot.haveStatistics = true;
            snapshot.bytesReceived
                = report.ulBytesReceived >= m_startReceived ? report.ulBytesReceived - m_startReceived : 0;
            snapshot.bytesSent = report.ulBytesSent >= m_startSent ? report.ulBytesSent - m_startSent : 0;
        }
    }
    // A notice of the idle line (the modem still finishing a cancelled dial) goes once it is done.
    if (!m_strBackendNotice.isEmpty() && CONNECT_STATE_CONNECTED != m_iLastState
        && SdkBackend::connectionNotice().isEmpty())
        showBackendNotice(false, true);
    if (snapshot.haveStatistics)
        m_pAllowance->liveTraffic(snapshot.bytesReceived + snapshot.bytesSent, m_pStatusBar->IsRoaming());
    m_pAllowance->tick();
    const ModemInfo::State info = ModemInfo::instance()->state();
    snapshot.operatorName = info.operatorName;
    snapshot.accessTechnology = info.accessTechnology;
    m_pWindow->statusPanel()->update(snapshot);
    followStall();
}

void FrameHost::onModemInfoChanged()
{
    if (nullptr == m_pWindow || m_bQuitting)
        return;
    const ModemInfo::State info = ModemInfo::instance()->state();
    // The simulator's level is the Modem menu's; a real modem tells its own.
    if (SdkBackend::current() != QLatin1String("sim") && info.signalPercent >= 0) {
        const int level = StatusBarPlugin::levelOf(info.signalPercent);
        if (level != m_pStatusBar->GetSignalLevel()) {
            FrameOutput::line(QStringLiteral("modem signal %1 (%2%)").arg(level).arg(info.signalPercent));
            m_pStatusBar->setSignalLevel(level);
        }
    }
    // Likewise the roaming the status bar reports to the plug-ins: the modem's registration.
    if (SdkBackend::current() != QLatin1String("sim") && info.roaming != m_pStatusBar->IsRoaming()) {
        FrameOutput::line(QStringLiteral("modem roaming %1").arg(info.roaming ? "on" : "off"));
        m_pStatusBar->setRoaming(info.roaming);
    }
    refreshDeviceState();
    followSimLock(info);
}

void FrameHost::followSimLock(const ModemInfo::State& info)
{
    const bool locked = ModemInfo::Lock::Pin == info.lock || ModemInfo::Lock::Puk == info.lock;
    m_pWindow->setSimLocked(locked);
    if (!locked) {
        m_dismissedLock = ModemInfo::Lock::Unknown;
        // Unlocked elsewhere (another tool, the modem itself): nothing left to ask. A PIN on
        // its way closes the dialog with its own answer.
        if (m_pPinDialog && !m_pPinDialog->sending())
            m_pPinDialog->close();
        return;
    }
    const bool blocked = ModemInfo::Lock::Puk == info.lock;
    if (m_pPinDialog) {
        m_pPinDialog->setLockState(blocked, blocked ? info.pukRetries : info.pinRetries);
        return;
    }
    if (m_dismissedLock != info.lock)
        openPinDialog();
}

bool FrameHost::openPinDialog()
{
    if (m_bQuitting || nullptr == m_pWindow)
        return false;
    const ModemInfo::State info = ModemInfo::instance()->state();
    const bool blocked = ModemInfo::Lock::Puk == info.lock;
    if (ModemInfo::Lock::Pin != info.lock && !blocked) {
        FrameOutput::line(QStringLiteral("pin not needed"));
        return false;
    }
    if (!m_pPinDialog) {
        m_pPinDialog = new PinDialog(m_pWindow);
        m_pPinDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_pPinDialog, &QDialog::rejected, this,
            [this]() { m_dismissedLock = ModemInfo::instance()->state().lock; });
        // The device is ready now: the status bar announces the signal, a waiting dial goes.
        connect(m_pPinDialog, &PinDialog::unlocked, this, &FrameHost::refreshDeviceState);
    }
    m_pPinDialog->setLockState(blocked, blocked ? info.pukRetries : info.pinRetries);
    m_pPinDialog->show();
    m_pPinDialog->raise();
    FrameOutput::line(blocked ? QStringLiteral("pin dialog shown (blocked)")
                              : QStringLiteral("pin dialog shown, %1 attempts left").arg(info.pinRetries));
    return true;
}

bool FrameHost::requirePin(const QString& pin, int tries)
{
    // On a real modem the simulator's state would only hide what the modem says.
    if (SdkBackend::current() != QLatin1String("sim"))
        return false;
    SdkSim::requirePin(pin, tries);
    FrameOutput::line(QStringLiteral("modem pin required"));
    refreshDeviceState();
    return true;
}

bool FrameHost::blockSim()
{
    if (SdkBackend::current() != QLatin1String("sim"))
        return false;
    SdkSim::blockSim();
    FrameOutput::line(QStringLiteral("modem sim blocked"));
    refreshDeviceState();
    return true;
}

bool FrameHost::setNetwork(const QString& operatorName, const QString& technology)
{
    if (SdkBackend::current() != QLatin1String("sim"))
        return false;
    SdkSim::setNetwork(operatorName, technology);
    FrameOutput::line(QStringLiteral("modem operator %1 %2").arg(operatorName, technology));
    return true;
}

bool FrameHost::simulatorChosen() const
{
    return CommonUtils::GetSettings(FrameModem::kSettingGroup, FrameModem::kSettingKey)
        == QLatin1String(FrameModem::kSimulated);
}

void FrameHost::chooseSimulator(bool on)
{
    if (on == simulatorChosen())
        return;
    CommonUtils::SetSettings(FrameModem::kSettingGroup, FrameModem::kSettingKey,
        on ? QLatin1String(FrameModem::kSimulated) : QStringLiteral("auto"));
    FrameOutput::line(QStringLiteral("modem simulated %1 from the next start").arg(on ? "on" : "off"));
    if (on == FrameModem::simulated() || m_bQuitting)
        return;
    CommonUtils::ShowMessage(QMessageBox::Information, m_pWindow, FrameText::tr("IDS_FRAME_TITLE"),
        FrameText::tr(on ? "IDS_FRAME_SIMULATED_NEXT_START" : "IDS_FRAME_REAL_NEXT_START"),
        QStringLiteral("IDS_OK"), QString(), QString(), true, Qt::WindowCloseButtonHint, nullptr, QString(),
        true);
}

void FrameHost::onModemRefused()
{
    if (m_bQuitting || nullptr == m_pWindow)
        return;
    const QString text = FrameText::tr("IDS_FRAME_NOTICE_CALL");
    m_pWindow->statusPanel()->setNotice(text);
    FrameOutput::line(QStringLiteral("notice ") + text);
}

bool FrameHost::switchWifiMode(int mode)
{
    if (nullptr == m_pWlan)
        return false;
    const char* name
        = WLAN_MODE_AUTO == mode ? PluginWidgetNames::kRadioAutomatic : PluginWidgetNames::kRadioManual;
    auto* radio = qobject_cast<QAbstractButton*>(UiWatcher::findWidget(QString::fromLatin1(name), true));
    if (nullptr == radio) {
        // No combined panel to keep in step: only the Wi-Fi plug-in's own mode changes.
        m_pWlan->SetConnectMode(mode);
        return true;
    }
    if (radio->isChecked() && m_pWlan->mode() == mode)
        return true;
    if (!radio->isEnabled()) {
        FrameOutput::line(QStringLiteral("wifi-mode refused"));
        emit m_pWlan->modeChanged(m_pWlan->mode());
        return false;
    }
    radio->click();
    return true;
}

void FrameHost::setRoaming(bool roaming)
{
    m_pStatusBar->setRoaming(roaming);
    FrameOutput::line(QStringLiteral("modem roaming %1").arg(roaming ? "on" : "off"));
}

void FrameHost::setServiceStatus(int status)
{
    SdkSim::setServiceStatus(status);
    FrameOutput::line(QStringLiteral("modem service %1").arg(status));
}

void FrameHost::setNextDial(int outcome)
{
    static const SdkSim::DialOutcome outcomes[] = { SdkSim::DialOutcome::Succeed, SdkSim::DialOutcome::Fail,
        SdkSim::DialOutcome::FailNoDevice, SdkSim::DialOutcome::Hang };
    static const char* const names[] = { "ok", "fail", "fail-7528", "hang" };
    const int index = qBound(0, outcome, 3);
    SdkSim::setDialOutcome(outcomes[index]);
    FrameOutput::line(QStringLiteral("modem next-dial %1").arg(names[index]));
}

void FrameHost::dropConnection()
{
    SdkSim::dropConnection();
    FrameOutput::line(QStringLiteral("modem drop"));
}

void FrameHost::setNdisMode(bool ndis)
{
    SdkSim::setDialMode(ndis ? 2 : 0);
    CommonUtils::SetSettings("Connect", "type", ndis ? "NDIS" : "");
    FrameOutput::line(QStringLiteral("modem ndis %1").arg(ndis ? "on" : "off"));
}

void FrameHost::setCallActive(bool active)
{
    m_pCall->setCallActive(active);
    FrameOutput::line(QStringLiteral("call active %1").arg(active ? "on" : "off"));
}

void FrameHost::setDiagnosisEnabled(bool enabled)
{
    m_pDiagnosis->setEnabled(enabled);
    FrameOutput::line(QStringLiteral("diagnosis %1").arg(enabled ? "on" : "off"));
}
