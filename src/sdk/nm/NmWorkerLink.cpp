// The NetworkManager backend's worker, its second half: the one data connection it follows,
// from the activation through the daemon's progress to the deactivation or cancel, and what
// the registered callback is told about it.

#include "NmWorker.h"
#include "mm/MmModemInfo.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <utility>

namespace {

// Rate asked of the daemon while a link is up; endLink sets it back to 0, so the counters are not
// refreshed with nothing connected.
constexpr uint kStatisticsRefreshMs = 1000;

} // namespace

namespace Nm {

// Moves our link along with the state of its active connection.
void NmWorker::activeChanged(const QString& path)
{
    Link& link = m_state.link;
    if (link.phase == Phase::Idle) {
        adopt(path);
        return;
    }
    if (path != link.activePath)
        return;
    const ActiveInfo active = m_state.actives.value(path);
    switch (link.phase) {
    case Phase::Dialing:
        if (active.state == ActiveActivated) {
            linkConnected();
        } else if (active.state == ActiveDeactivated) {
            if (link.cancelRequested) {
                endLink(CONNECT_STATE_CANCEL_SUCCESS);
            } else {
                const DeviceInfo device = m_state.devices.value(link.devicePath);
                const Mm::ModemInfo modem = m_state.mmModems.value(device.udi);
                qCDebug(lcNm) << "activation failed: device reason" << link.deviceReason << "active reason"
                              << active.reason << "ModemManager" << SdkText::cut(link.mmError)
                              << modem.stateFailedReason;
                message(
                    failureWords(link.deviceReason, active.reason, link.mmError, modem.stateFailedReason));
                endLink(CONNECT_STATE_CONNECT_FAILED);
            }
        }
        break;
    case Phase::Connected:
        // Only a disconnect someone asked for (another tool) is told as one; anything else the
        // daemon takes down (its own restart, the modem) is a lost line, which the user's redial
        // policy follows. The state signal carries the reason; a property change may come first.
        if (active.state == ActiveDeactivating && disconnectAsked(active)
            && link.lastState != CONNECT_STATE_DISCONNECTING) {
            report(CONNECT_STATE_DISCONNECTING);
        } else if (active.state == ActiveDeactivated) {
            if (!disconnectAsked(active))
                m_lineLostAtMs = monotonicMs();
            endLink(CONNECT_STATE_DISCONNECTED);
        }
        break;
    case Phase::Disconnecting:
        if (active.state == ActiveDeactivated)
            endLink(CONNECT_STATE_DISCONNECTED);
        break;
    case Phase::Idle:
        break;
    }
}

// Whether someone asked for our line's end. A modem's active connection says only "device
// disconnected" (0, then 3) however it ends; its device, which changes state first, says
// "user requested" for a deactivation someone asked for.
bool NmWorker::disconnectAsked(const ActiveInfo& active) const
{
    if (active.reason == ActiveReasonUserDisconnected)
        return true;
    const auto device = m_state.devices.constFind(m_state.link.devicePath);
    return device != m_state.devices.constEnd() && device->stateReason == ReasonUserRequested;
}

// A connection on our modem that someone else brought up (another tool, or the daemon taking
// over after its restart): followed like ours, so that its end is a lost line.
void NmWorker::adopt(const QString& path)
{
    const ActiveInfo active = m_state.actives.value(path);
    const DeviceInfo* device = currentDevice(m_state);
    if (active.state != ActiveActivated || !device || !active.devices.contains(device->path)
        || m_leaving.contains(path))
        return;
    Link& link = m_state.link;
    const qint64 lastDuration = link.lastDurationS;
    const quint64 generation = link.generation + 1;
    link = Link();
    link.phase = Phase::Connected;
    link.generation = generation;
    link.name = active.id;
    link.type = CONNECT_TYPE_NDIS;
    link.devicePath = device->path;
    link.activePath = path;
    link.connectedAtMs = monotonicMs();
    link.lastDurationS = lastDuration;
    setRefreshRate(link.devicePath, kStatisticsRefreshMs);
    startWatch();
    publish();
    report(CONNECT_STATE_CONNECTED);
}

void NmWorker::setRefreshRate(const QString& devicePath, uint ms)
{
    if (!m_state.devices.contains(devicePath) || !m_state.serviceUp)
        return;
    QDBusMessage msg
        = QDBusMessage::createMethodCall(kService, devicePath, kPropertiesIface, QStringLiteral("Set"));
    msg << kStatisticsIface << QStringLiteral("RefreshRateMs") << QVariant::fromValue(QDBusVariant(ms));
    QDBusPendingCallWatcher* watcher = call(msg, kQueryTimeoutMs);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [devicePath](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError())
            qCDebug(lcNm) << "cannot set the statistics rate of" << devicePath
                          << SdkText::cut(w->error().message());
    });
}

// Asynchronous: done runs when the answer or the timeout arrives. Success is passed as a default
// QDBusError, so callers test isValid().
void NmWorker::deactivate(const QString& activePath, std::function<void(const QDBusError&)> done)
{
    QDBusMessage msg = QDBusMessage::createMethodCall(
        kService, kManagerPath, kManagerIface, QStringLiteral("DeactivateConnection"));
    msg << QVariant::fromValue(QDBusObjectPath(activePath));
    QDBusPendingCallWatcher* watcher = call(msg, kQueryTimeoutMs);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        done(w->isError() ? w->error() : QDBusError());
    });
}

void NmWorker::dial(int type, const QString& name, const NmSettings& settings)
{
    Link& link = m_state.link;
    const DeviceInfo* device = currentDevice(m_state);
    const QString devicePath = device ? device->path : QString();
    const quint64 generation = link.generation + 1;
    const qint64 lastDuration = link.lastDurationS;
    link = Link();
    link.phase = Phase::Dialing;
    link.generation = generation;
    link.name = name;
    link.type = type;
    link.lastDurationS = lastDuration;
    link.devicePath = devicePath;
    if (!devicePath.isEmpty()) {
        m_state.preferredDevice = devicePath;
        Mm::ModemInfoStore::prefer(device->udi);
    }
    publish();
    report(CONNECT_STATE_CONNECTING);
    if (devicePath.isEmpty()) {
        message(SdkText::Words::NoModem);
        endLink(CONNECT_STATE_CONNECT_FAILED);
        return;
    }
    m_dialSettings = settings;
    QTimer::singleShot(
        SdkBackend::dialTimeoutMs(), this, [this, generation] { attemptTimedOut(generation); });
    tryPendingDial();
}

void NmWorker::tryPendingDial()
{
    Link& link = m_state.link;
    if (link.phase != Phase::Dialing || link.activationSent)
        return;
    if (backgroundBusy()) {
        if (!std::exchange(link.toldWaiting, true))
            message(SdkText::Words::WaitingLastDial);
        return;
    }
    const DeviceInfo* device = currentDevice(m_state);
    if (!device)
        return; // the daemon is away: the dial limit bounds the wait
    // The daemon may have come back with the modem under a new path.
    link.devicePath = device->path;
    m_state.preferredDevice = device->path;
    if (!deviceReady(m_state, *device) && deviceComingUp(m_state, *device)) {
        // NetworkManager would refuse the device until ModemManager has it registered.
        if (!std::exchange(link.toldWaitingReady, true))
            message(SdkText::Words::WaitingReady);
        return;
    }
    const Mm::ModemInfo* modem = mmModemOf(m_state, *device);
    if (!deviceReady(m_state, *device) && modem && Mm::registrationDenied(*modem)) {
        // NetworkManager would only report a registration time-out.
        message(SdkText::Words::RegistrationDenied);
        endLink(CONNECT_STATE_CONNECT_FAILED);
        return;
    }
    sendActivation();
}

void NmWorker::sendActivation()
{
    Link& link = m_state.link;
    link.activationSent = true;
    const quint64 generation = link.generation;
    QDBusMessage msg = QDBusMessage::createMethodCall(
        kService, kManagerPath, kManagerIface, QStringLiteral("AddAndActivateConnection2"));
    msg << QVariant::fromValue(m_dialSettings) << QVariant::fromValue(QDBusObjectPath(link.devicePath))
        << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))) << activationOptions();
    m_dialSettings.clear(); // the password is not kept longer than needed
    QDBusPendingCallWatcher* watcher = call(msg, DaemonBackend::kLongCallTimeoutMs);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation](QDBusPendingCallWatcher* w) { onActivateReply(generation, w); });
}

void NmWorker::attemptTimedOut(quint64 generation)
{
    Link& link = m_state.link;
    if (link.generation != generation || link.phase != Phase::Dialing)
        return;
    qCWarning(lcNm) << "the dial has not connected within" << SdkBackend::dialTimeoutMs() / 1000 << "s";
    if (link.activationSent) {
        if (link.activePath.isEmpty())
            m_abandoned.insert(generation);
        else
            deactivateInBackground(link.activePath);
    }
    message(link.activationSent || backgroundBusy() ? SdkText::Words::ModemNoAnswer
                                                    : SdkText::Words::ModemNotReady);
    endLink(CONNECT_STATE_CONNECT_FAILED);
}

void NmWorker::deactivateInBackground(const QString& activePath)
{
    ++m_backgroundCalls;
    m_leaving.insert(activePath);
    deactivate(activePath, [this, activePath](const QDBusError& error) {
        --m_backgroundCalls;
        m_leaving.remove(activePath);
        if (error.isValid() && error.name() != kNotActiveError)
            qCDebug(lcNm).noquote() << "deactivation of an earlier attempt failed:"
                                    << Daemon::errorText(error);
        tryPendingDial();
    });
}

bool NmWorker::backgroundBusy() const
{
    return m_backgroundCalls > 0 || !m_abandoned.isEmpty();
}

void NmWorker::onActivateReply(quint64 generation, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    const bool ok = reply.type() == QDBusMessage::ReplyMessage && argumentsMatch(reply, "ooa{sv}");
    const QString activePath = ok ? pathOf(reply.arguments().at(1)) : QString();
    Link& link = m_state.link;
    if (generation != link.generation || link.phase != Phase::Dialing) {
        // Hung up, cancelled or given up before the daemon answered: take the activation down.
        if (m_abandoned.remove(generation) && isObjectPath(activePath))
            deactivateInBackground(activePath);
        tryPendingDial();
        return;
    }
    if (!ok) {
        const QDBusError error
            = reply.type() == QDBusMessage::ErrorMessage ? QDBusError(reply) : QDBusError();
        if (link.cancelRequested) {
            endLink(CONNECT_STATE_CANCEL_SUCCESS);
            return;
        }
        if (!error.isValid())
            message(SdkText::Words::NmBadAnswer, QStringLiteral("reply of signature ") + reply.signature());
        else if (Daemon::isNoAnswer(error))
            message(SdkText::Words::NmNoAnswer, Daemon::errorText(error));
        else
            message(SdkText::Words::ConnectFailed, Daemon::errorText(error));
        endLink(CONNECT_STATE_CONNECT_FAILED);
        return;
    }
    qCDebug(lcNm) << "activating" << activePath;
    link.activePath = activePath;
    if (link.cancelRequested) {
        deactivateInBackground(activePath);
        endLink(CONNECT_STATE_CANCEL_SUCCESS);
        return;
    }
    if (m_state.actives.contains(activePath))
        activeChanged(activePath); // its signals came before the answer
    else
        fetchActive(activePath);
    publish();
}

void NmWorker::linkConnected()
{
    Link& link = m_state.link;
    link.phase = Phase::Connected;
    link.connectedAtMs = monotonicMs();
    setRefreshRate(link.devicePath, kStatisticsRefreshMs);
    startWatch();
    publish();
    report(CONNECT_STATE_CONNECT_SUCCESS);
    report(CONNECT_STATE_CONNECTED);
}

void NmWorker::hangUp(const QString& name, int type)
{
    Link& link = m_state.link;
    QString target;
    if (link.phase == Phase::Connected) {
        target = link.activePath;
    } else if (link.phase == Phase::Dialing) {
        target = link.activePath;
        if (target.isEmpty() && link.activationSent)
            m_abandoned.insert(link.generation);
    } else if (link.phase == Phase::Idle) {
        // Someone else's connection on our modem.
        if (const DeviceInfo* device = currentDevice(m_state)) {
            if (m_state.actives.value(device->activeConnection).state == ActiveActivated) {
                target = device->activeConnection;
                link.devicePath = device->path;
            }
        }
    }
    link.phase = Phase::Disconnecting;
    ++link.generation;
    link.name = name;
    link.type = type;
    link.activePath = target;
    link.cancelRequested = false;
    const quint64 generation = link.generation;
    publish();
    report(CONNECT_STATE_DISCONNECTING);
    if (target.isEmpty()) {
        endLink(CONNECT_STATE_DISCONNECTED);
        return;
    }
    deactivate(target, [this, generation](const QDBusError& error) {
        Link& l = m_state.link;
        if (generation != l.generation || l.phase != Phase::Disconnecting)
            return;
        if (!error.isValid() || error.name() == kNotActiveError) {
            endLink(CONNECT_STATE_DISCONNECTED);
            return;
        }
        message(Daemon::isNoAnswer(error) ? SdkText::Words::NmNoAnswer : SdkText::Words::DisconnectFailed,
            Daemon::errorText(error));
        const bool up = m_state.actives.value(l.activePath).state == ActiveActivated;
        l.phase = up ? Phase::Connected : Phase::Idle;
        publish();
        report(CONNECT_STATE_DISCONNECT_FAILED);
    });
}

void NmWorker::cancel(Done done)
{
    Link& link = m_state.link;
    if (link.phase != Phase::Dialing) {
        // Nothing to cancel: 0 would tell the caller an attempt was.
        done(1);
        return;
    }
    // Idle at once: the daemon takes the attempt down in the background, however long it
    // takes to answer, and the next dial waits for that.
    if (link.activationSent) {
        if (link.activePath.isEmpty()) {
            // Not answered yet: its answer takes it down (onActivateReply).
            m_abandoned.insert(link.generation);
            message(SdkText::Words::StillFinishing);
        } else {
            deactivateInBackground(link.activePath);
        }
    }
    endLink(CONNECT_STATE_CANCEL_SUCCESS);
    done(0);
}

DaemonLink& NmWorker::link()
{
    return m_state.link;
}

void NmWorker::endLink(int state)
{
    Link& link = m_state.link;
    m_stallWatch.end();
    if (link.connectedAtMs >= 0) {
        link.lastDurationS = (monotonicMs() - link.connectedAtMs) / 1000;
        link.connectedAtMs = -1;
        setRefreshRate(link.devicePath, 0);
    }
    link.phase = Phase::Idle;
    ++link.generation;
    link.cancelRequested = false;
    publish();
    report(state);
}

} // namespace Nm
