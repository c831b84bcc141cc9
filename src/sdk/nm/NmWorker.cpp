// The NetworkManager backend's worker, its first half: follows both daemons from their signals
// and keeps its own state, parsed without any lock, which it publishes for the C functions.

#include "NmWorker.h"
#include "mm/MmModemInfo.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <mutex>
#include <vector>

namespace {

using Nm::Cache;
using Nm::Link;
using Nm::Phase;

// The private name this worker's bus connection is registered under in Qt; shutdown() uses the
// same name to close it, apart from any other system bus connection of the process.
const QString kBusName = QStringLiteral("dialup-sdk-networkmanager");
const QString kMmService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kMmModemPrefix = QStringLiteral("/org/freedesktop/ModemManager1/Modem/");
// A manager not on the bus yet is asked again this often, for up to 10 s.
constexpr int kManagerRetryMs = 250;
constexpr int kManagerRetries = 40;
// A line the daemon took down this shortly before it left the bus is redialled once it is
// back, if it is back within the second bound.
constexpr qint64 kRedialDueMs = 2000;
constexpr int kKeptModemsMs = 10 * 1000;

// A D-Bus value reader; the caller has checked the signature. Paths and port lists are read
// as ModemManager's parser reads them (Mm::pathsOf, Mm::hasNetPort).

QPair<uint, uint> uintPairOf(const QVariant& value)
{
    const QDBusArgument arg = value.value<QDBusArgument>();
    uint first = 0;
    uint second = 0;
    arg.beginStructure();
    arg >> first >> second;
    arg.endStructure();
    return qMakePair(first, second);
}

} // namespace

namespace Nm {

// No connection of this name exists yet, so m_bus starts out unconnected; start() replaces it with
// the real one.
NmWorker::NmWorker()
    : DaemonWorker(runtime(), lcNm())
    , m_bus(kBusName)
{
}

NmWorker::~NmWorker() = default;

void NmWorker::start()
{
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, kBusName);
    // Without a bus nothing will ever answer, so the first sync is declared finished at once and
    // markStarted() is told that there is no connection. Otherwise a caller waiting for the start
    // would gain nothing by waiting.
    if (!m_bus.isConnected()) {
        qCWarning(lcNm) << "no system bus:" << m_bus.lastError().message();
        markSynced();
        return;
    }
    // No entry names a sender, so the handlers themselves check each message with fromNm() or
    // fromMm(). PropertiesChanged is an interface both daemons share, and its one slot serves
    // both.
    static const std::vector<Daemon::Subscription> subscriptions {
        { QString(), QString(), kPropertiesIface, QStringLiteral("PropertiesChanged"),
            SLOT(onNmPropertiesChanged(QDBusMessage)) },
        { QString(), QString(), kDeviceIface, QStringLiteral("StateChanged"),
            SLOT(onDeviceStateChanged(QDBusMessage)) },
        { QString(), QString(), kActiveIface, QStringLiteral("StateChanged"),
            SLOT(onActiveStateChanged(QDBusMessage)) },
        { QString(), kManagerPath, kManagerIface, QStringLiteral("DeviceAdded"),
            SLOT(onDeviceAdded(QDBusMessage)) },
        { QString(), kManagerPath, kManagerIface, QStringLiteral("DeviceRemoved"),
            SLOT(onDeviceRemoved(QDBusMessage)) },
    };
    // Signals are subscribed before the owners are asked for below. In the other order, a daemon
    // starting or a device changing between the question and the subscription would be missed.
    Daemon::follow(m_bus, this, subscriptions, true);
    Daemon::followOwner(m_bus, this, kService, SLOT(onNameOwnerChanged(QDBusMessage)), true);
    Daemon::followOwner(m_bus, this, kMmService, SLOT(onNameOwnerChanged(QDBusMessage)), true);
    Mm::ModemInfoStore::attach(this, m_bus, false);
    // Counts as one pending look until both daemons' first reads are sent.
    ++m_pendingSync;
    nmOwnerChanged(Daemon::ownerOf(m_bus, kService));
    mmOwnerChanged(Daemon::ownerOf(m_bus, kMmService));
    // With NetworkManager absent the count goes 0, 1, 0 and the sync ends here. With it running,
    // its first read makes it 1, 2, 1, and the last reply brings it to 0 in fetch().
    if (--m_pendingSync == 0)
        markSynced();
}

// The snapshot is published before markStarted(), so whoever is released by the start finds it in
// place. The count returns to zero after later reads as well; those calls only publish.
void NmWorker::markSynced()
{
    publish();
    if (m_synced)
        return;
    m_synced = true;
    runtime().markStarted(m_bus.isConnected());
}

void NmWorker::shutdown()
{
    Mm::ModemInfoStore::detach();
    // A cancel still waiting for the daemon stays unanswered; the process ends with it waiting.
    abandonCancels();
    // Pending calls first: their replies must not arrive at a worker that is going away.
    qDeleteAll(findChildren<QDBusPendingCallWatcher*>());
    if (m_bus.isConnected()) {
        m_bus = QDBusConnection(kBusName);
        QDBusConnection::disconnectFromBus(kBusName);
    }
}

void NmWorker::publish()
{
    Runtime& b = runtime();
    // The lock covers just this assignment. The worker's next write to m_state detaches from the
    // shared data, so readers keep a consistent snapshot until the next publish.
    std::lock_guard<std::mutex> lock(b.mutex);
    b.cache = m_state; // implicitly shared: a cheap copy
}

// Keyed by the property or signal name alone: one that keeps arriving with a wrong type is logged
// the first time and then stays silent for the life of the worker.
void NmWorker::warnOnce(const QString& what, const QString& actual, const QString& expected)
{
    if (m_warned.contains(what))
        return;
    m_warned.insert(what);
    qCWarning(lcNm).noquote() << "ignoring" << what << "of type" << (actual.isEmpty() ? "?" : actual)
                              << "instead of" << expected;
}

// Leaves *value alone and returns false when the key is absent or has another type; only the
// latter is logged. Callers then keep what they had, which lets the same apply methods take a full
// GetAll reply and a PropertiesChanged signal naming a single property.
bool NmWorker::typed(
    const QString& iface, const QVariantMap& props, const char* key, const char* signature, QVariant* value)
{
    const auto it = props.constFind(QLatin1String(key));
    if (it == props.constEnd())
        return false;
    const QString actual = signatureOf(*it);
    if (actual != QLatin1String(signature)) {
        warnOnce(iface + QLatin1Char('.') + QLatin1String(key), actual, QLatin1String(signature));
        return false;
    }
    *value = *it;
    return true;
}

// Besides the types, a match fixes the number of arguments, which the handlers rely on when they
// index them without a check of their own.
bool NmWorker::argumentsMatch(const QDBusMessage& message, const char* signature)
{
    if (message.signature() == QLatin1String(signature))
        return true;
    warnOnce(message.interface() + QLatin1Char('.') + message.member(), message.signature(),
        QLatin1String(signature));
    return false;
}

// The watcher is a child of the worker, which is how shutdown() finds the calls still pending and
// deletes them.
QDBusPendingCallWatcher* NmWorker::call(const QDBusMessage& message, int timeoutMs)
{
    return new QDBusPendingCallWatcher(m_bus.asyncCall(message, timeoutMs), this);
}

// Reads all properties of one interface without blocking and hands them to apply when the reply
// arrives. A call that got no answer is repeated as long as the same daemon owns the name; any
// other error, or a daemon that has changed since, runs failed if there is one. Either way the
// snapshot is published afterwards.
void NmWorker::fetch(const QString& service, const QString& path, const QString& iface,
    std::function<void(const QVariantMap&)> apply, std::function<void()> failed)
{
    QDBusMessage msg
        = QDBusMessage::createMethodCall(service, path, kPropertiesIface, QStringLiteral("GetAll"));
    msg << iface;
    // ModemManager only adds to what NetworkManager says: its reads do not hold up the sync.
    const bool counts = service == kService;
    const QString owner = counts ? m_nmOwner : m_mmOwner;
    if (counts)
        ++m_pendingSync;
    QDBusPendingCallWatcher* watcher = call(msg, kQueryTimeoutMs);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, service, path, iface, apply, failed, counts, owner](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            const QString now = counts ? m_nmOwner : m_mmOwner;
            if (reply.type() == QDBusMessage::ReplyMessage && argumentsMatch(reply, "a{sv}")) {
                apply(qdbus_cast<QVariantMap>(reply.arguments().constFirst()));
            } else if (Daemon::isNoAnswer(w->error()) && !owner.isEmpty() && owner == now) {
                qCDebug(lcNm) << "GetAll" << iface << path << "not answered yet; asking again";
                // The repeat raises m_pendingSync before this reply lowers it, for example 1, 2,
                // 1, so the sync is not declared finished between the two.
                fetch(service, path, iface, apply, failed);
            } else {
                qCDebug(lcNm) << "GetAll" << iface << path << "failed:" << SdkText::cut(reply.errorMessage());
                if (failed)
                    failed();
            }
            // Lowered only after apply or failed has run: reads they start are already counted, so
            // a device found in the manager's list still holds up the first sync.
            if (counts && --m_pendingSync == 0)
                markSynced();
            else
                publish();
        });
}

// Signals carry the sender's unique bus name, not the well-known one, so the comparison is with
// the owner recorded last. With no owner recorded no message matches, and late signals of a daemon
// that has left are dropped.
bool NmWorker::fromNm(const QDBusMessage& message) const
{
    return !m_nmOwner.isEmpty() && message.service() == m_nmOwner;
}

bool NmWorker::fromMm(const QDBusMessage& message) const
{
    return !m_mmOwner.isEmpty() && message.service() == m_mmOwner;
}

void NmWorker::onNameOwnerChanged(const QDBusMessage& message)
{
    QString name;
    QString oldOwner;
    QString newOwner;
    if (!Daemon::ownerChange(message, &name, &oldOwner, &newOwner))
        return;
    if (name == kService)
        nmOwnerChanged(newOwner);
    else if (name == kMmService)
        mmOwnerChanged(newOwner);
    // Published at once because a daemon's departure starts no read whose reply would do it.
    publish();
}

// Handles a start, an end and a direct change of owner. The old daemon's state is cleared while
// m_nmOwner still names it, and only then is the new owner recorded, which the reads of resyncNm()
// capture.
void NmWorker::nmOwnerChanged(const QString& newOwner)
{
    if (!m_nmOwner.isEmpty()) {
        qCDebug(lcNm) << "NetworkManager went away";
        nmGone();
    }
    m_nmOwner = newOwner;
    if (m_nmOwner.isEmpty())
        return;
    // Modems kept from the previous daemon must go before the new read: applyManager() fetches
    // only paths it does not know, so a kept entry under a reused path would never be refreshed.
    dropKeptModems();
    // A daemon that (re)appears starts from nothing we knew: read everything anew.
    qCDebug(lcNm) << "NetworkManager runs as" << m_nmOwner;
    resyncNm();
}

// What the previous ModemManager said is discarded as a whole. The new one is asked about the
// modems that known devices name in their Udi; while no device is known yet, as at start,
// applyDevice() asks later, when it learns a Udi.
void NmWorker::mmOwnerChanged(const QString& newOwner)
{
    if (!m_mmOwner.isEmpty()) {
        Mm::ModemInfoStore::clear();
        m_state.mmModems.clear();
        m_state.simImsi.clear();
    }
    m_mmOwner = newOwner;
    if (!m_mmOwner.isEmpty())
        resyncMm();
}

// ---- NetworkManager ----

void NmWorker::resyncNm(int attempt)
{
    m_state.serviceUp = !m_nmOwner.isEmpty();
    if (!m_state.serviceUp)
        return;
    const QString owner = m_nmOwner;
    fetch(
        kService, kManagerPath, kManagerIface, [this](const QVariantMap& props) { applyManager(props); },
        [this, owner, attempt] {
            // Right after taking its name the daemon may not have its manager on the bus yet
            // ("Object does not exist"): asked again shortly, a bounded number of times.
            if (owner != m_nmOwner || attempt >= kManagerRetries)
                return;
            // The pause before the next attempt counts as a pending look, so the first sync is not
            // declared finished while the manager is still awaited. Attempts 0 to 39 each schedule
            // another, which makes 41 reads at most. If the owner changes meanwhile this chain
            // ends, since the new owner has its own.
            ++m_pendingSync;
            QTimer::singleShot(kManagerRetryMs, this, [this, owner, attempt] {
                if (owner == m_nmOwner)
                    resyncNm(attempt + 1);
                if (--m_pendingSync == 0)
                    markSynced();
                else
                    publish();
            });
        });
}

// Takes both the full read and later change signals. The two path lists are complete each time
// they arrive, so they are compared with what is known: new paths are fetched, and missing ones
// are taken as gone even if no removal signal was seen.
void NmWorker::applyManager(const QVariantMap& props)
{
    QVariant value;
    if (typed(kManagerIface, props, "WwanEnabled", "b", &value))
        m_state.wwanEnabled = value.toBool();
    if (typed(kManagerIface, props, "WwanHardwareEnabled", "b", &value))
        m_state.wwanHardwareEnabled = value.toBool();
    if (typed(kManagerIface, props, "Devices", "ao", &value)) {
        const QStringList now = Mm::pathsOf(value);
        for (const QString& path : now) {
            if (!m_state.devices.contains(path) && !m_otherDevices.contains(path))
                fetchDevice(path);
        }
        // keys() returns a copy, which the loop needs because removeDevice() takes entries out of
        // the map. The same holds for activeGone() below.
        for (const QString& path : m_state.devices.keys()) {
            if (!now.contains(path))
                removeDevice(path);
        }
    }
    if (typed(kManagerIface, props, "ActiveConnections", "ao", &value)) {
        const QStringList now = Mm::pathsOf(value);
        for (const QString& path : now) {
            if (!m_state.actives.contains(path))
                fetchActive(path);
        }
        for (const QString& path : m_state.actives.keys()) {
            if (!now.contains(path))
                activeGone(path);
        }
    }
}

void NmWorker::fetchDevice(const QString& path)
{
    fetch(kService, path, kDeviceIface, [this, path](const QVariantMap& props) {
        QVariant type;
        if (!typed(kDeviceIface, props, "DeviceType", "u", &type))
            return;
        if (type.toUInt() != DeviceTypeModem) {
            // Remembered so that later device lists do not have this device read again;
            // removeDevice() and nmGone() forget it.
            m_otherDevices.insert(path);
            return;
        }
        // A device enters the map only with its reply, so DeviceAdded and the Devices list can
        // each start a read of the same path. The second reply then refreshes the device but does
        // not repeat the two reads below.
        const bool known = m_state.devices.contains(path);
        m_state.devices[path].path = path;
        applyDevice(path, kDeviceIface, props);
        if (known)
            return;
        qCDebug(lcNm) << "modem device" << path << "udi" << m_state.devices[path].udi;
        fetch(kService, path, kModemIface,
            [this, path](const QVariantMap& p) { applyDevice(path, kModemIface, p); });
        fetch(kService, path, kStatisticsIface,
            [this, path](const QVariantMap& p) { applyDevice(path, kStatisticsIface, p); });
    });
}

void NmWorker::applyDevice(const QString& path, const QString& iface, const QVariantMap& props)
{
    // Property signals come from devices of every type. Only those fetchDevice() recognised as
    // modems have an entry, and the rest are ignored here.
    const auto found = m_state.devices.find(path);
    if (found == m_state.devices.end())
        return;
    DeviceInfo& device = *found;
    QVariant value;
    if (iface == kModemIface) {
        if (typed(iface, props, "ModemCapabilities", "u", &value)) {
            device.capabilities = value.toUInt();
            device.capabilitiesKnown = true;
        }
        tryPendingDial();
        return;
    }
    if (iface == kStatisticsIface) {
        if (typed(iface, props, "RxBytes", "t", &value))
            device.rxBytes = value.toULongLong();
        if (typed(iface, props, "TxBytes", "t", &value))
            device.txBytes = value.toULongLong();
        if (typed(iface, props, "RefreshRateMs", "u", &value))
            device.refreshRateMs = value.toUInt();
        judgeLink(path);
        return;
    }
    if (iface != kDeviceIface)
        return;
    // ModemManager is asked only when the Udi really changed and is one of its modem paths. A
    // modem already known, perhaps from before NetworkManager restarted, is not read again.
    if (typed(iface, props, "Udi", "s", &value) && value.toString() != device.udi) {
        device.udi = value.toString();
        if (device.udi.startsWith(kMmModemPrefix) && !m_state.mmModems.contains(device.udi))
            fetchMmModem(device.udi);
    }
    if (typed(iface, props, "Interface", "s", &value))
        device.interfaceName = value.toString();
    if (typed(iface, props, "IpInterface", "s", &value))
        device.ipInterface = value.toString();
    if (typed(iface, props, "ActiveConnection", "o", &value))
        device.activeConnection = pathOf(value);
    const bool connectivity = typed(iface, props, "Ip4Connectivity", "u", &value);
    if (connectivity)
        device.ip4Connectivity = value.toUInt();
    // Starts from the stored pair, so a message carrying one of the two properties keeps the other
    // half. From 30 with reason 0, a StateReason of (120, 1) alone gives 120 with reason 1; when
    // State is present too, it decides the state.
    uint state = device.state;
    uint reason = device.stateReason;
    if (typed(iface, props, "StateReason", "(uu)", &value)) {
        const auto pair = uintPairOf(value);
        state = pair.first;
        reason = pair.second;
    }
    if (typed(iface, props, "State", "u", &value))
        state = value.toUInt();
    // The daemon also reports a change through StateChanged. If that signal came first the values
    // are already equal, and the change is not handled twice.
    if (state != device.state || reason != device.stateReason)
        deviceStateChanged(path, state, reason);
    if (connectivity)
        judgeLink(path);
    tryPendingDial();
}

// Records the state for every modem device, but touches the link only while it is dialling on this
// very device.
void NmWorker::deviceStateChanged(const QString& path, uint state, uint reason)
{
    const auto found = m_state.devices.find(path);
    if (found == m_state.devices.end())
        return;
    found->state = state;
    found->stateReason = reason;
    Link& link = m_state.link;
    if (link.phase != Phase::Dialing || link.devicePath != path)
        return;
    // The reason is only noted here, not acted on. A device that failed with 120 and reason 29 and
    // then drops to 30 keeps 29, because 30 is above DeviceUnavailable and does not overwrite it.
    if (state == DeviceFailed || (state <= DeviceUnavailable && reason != ReasonNone)) {
        link.deviceReason = reason;
        return;
    }
    const std::optional<SdkText::Words> words = progressWords(state);
    // The same state can be reported again with another reason; lastProgress keeps its text from
    // being shown twice in a row.
    if (words && state != link.lastProgress) {
        link.lastProgress = state;
        message(*words);
    }
}

void NmWorker::fetchActive(const QString& path)
{
    fetch(
        kService, path, kActiveIface,
        [this, path](const QVariantMap& props) {
            // A StateChanged signal may have created the entry before this reply; its state and
            // reason are then kept, apart from what the reply itself carries.
            if (!m_state.actives.contains(path))
                m_state.actives[path].path = path;
            applyActive(path, props);
        },
        [this, path] {
            // Gone before we could look: an activation that failed at once.
            if (path == m_state.link.activePath && m_state.link.phase != Phase::Idle) {
                // activeGone() ignores paths without an entry, so a bare one is added first. Its
                // reason stays ActiveReasonUnknown, which has no words of its own.
                m_state.actives[path].path = path;
                activeGone(path);
            }
        });
}

void NmWorker::applyActive(const QString& path, const QVariantMap& props)
{
    const auto found = m_state.actives.find(path);
    if (found == m_state.actives.end())
        return;
    QVariant value;
    if (typed(kActiveIface, props, "Id", "s", &value))
        found->id = value.toString();
    if (typed(kActiveIface, props, "Type", "s", &value))
        found->type = value.toString();
    if (typed(kActiveIface, props, "Devices", "ao", &value))
        found->devices = Mm::pathsOf(value);
    if (typed(kActiveIface, props, "State", "u", &value)) {
        found->state = value.toUInt();
        // The end is acted on from StateChanged, which carries the reason, or from the
        // connection leaving the daemon's list.
        if (found->state == ActiveDeactivated)
            return;
    }
    activeChanged(path);
}

// The active connection left the daemon's list, with or without a last state.
void NmWorker::activeGone(const QString& path)
{
    auto found = m_state.actives.find(path);
    if (found == m_state.actives.end())
        return;
    found->state = ActiveDeactivated;
    // Called before the entry is removed, so the last recorded reason can still be looked up while
    // the end is handled.
    activeChanged(path);
    m_state.actives.remove(path);
}

// True while a dial has been accepted but no activation has been sent. Losing the device or the
// daemon at that point need not end the dial, since nothing of it is running there yet.
bool NmWorker::waitingForTheModem() const
{
    return m_state.link.phase == Phase::Dialing && !m_state.link.activationSent;
}

void NmWorker::removeDevice(const QString& path)
{
    // A quitting daemon lets its devices go ("removed") and drops them from the list before it
    // leaves the bus.
    const DeviceInfo last = m_state.devices.value(path);
    // State 10 with reason 36. The value() above gives a default record for an unknown path, so
    // this is then false.
    const bool letGo = last.state == DeviceUnmanaged && last.stateReason == ReasonRemoved;
    // The order of the tests matters: keepModemForTheRedial() changes the device and starts a
    // timer, so it must run only once a redial is known to be due.
    if (letGo && redialDue() && keepModemForTheRedial(path))
        return;
    if (m_state.link.devicePath == path && !waitingForTheModem())
        linkGone(SdkText::Words::ModemRemoved);
    const DeviceInfo device = m_state.devices.take(path);
    m_otherDevices.remove(path);
    bool udiInUse = false;
    // ModemManager's data is stored by Udi and not by device path. If another device entry names
    // the same modem, its data has to outlive this one.
    for (const DeviceInfo& other : qAsConst(m_state.devices))
        udiInUse = udiInUse || other.udi == device.udi;
    if (!udiInUse) {
        const Mm::ModemInfo modem = m_state.mmModems.take(device.udi);
        Mm::ModemInfoStore::remove(device.udi);
        m_state.simImsi.remove(modem.simPath);
    }
}

void NmWorker::onNmPropertiesChanged(const QDBusMessage& msg)
{
    if (fromMm(msg))
        return onMmPropertiesChanged(msg);
    if (!fromNm(msg) || !argumentsMatch(msg, "sa{sv}as"))
        return;
    const QString iface = msg.arguments().at(0).toString();
    const QVariantMap props = qdbus_cast<QVariantMap>(msg.arguments().at(1));
    const QString path = msg.path();
    if (iface == kManagerIface && path == kManagerPath)
        applyManager(props);
    else if (iface == kActiveIface)
        applyActive(path, props);
    else if (iface == kDeviceIface || iface == kModemIface || iface == kStatisticsIface)
        applyDevice(path, iface, props);
    publish();
}

// The arguments are the new state, the previous state and the reason; the middle one is not
// needed, as the map already holds the previous state.
void NmWorker::onDeviceStateChanged(const QDBusMessage& msg)
{
    if (!fromNm(msg) || !m_state.devices.contains(msg.path()) || !argumentsMatch(msg, "uuu"))
        return;
    const QList<QVariant> args = msg.arguments();
    deviceStateChanged(msg.path(), args.at(0).toUInt(), args.at(2).toUInt());
    tryPendingDial();
    publish();
}

void NmWorker::onActiveStateChanged(const QDBusMessage& msg)
{
    if (!fromNm(msg) || !argumentsMatch(msg, "uu"))
        return;
    const QList<QVariant> args = msg.arguments();
    // Creates the entry when there is none: a connection can change state, or even fail, before
    // the reply to fetchActive() has arrived.
    ActiveInfo& active = m_state.actives[msg.path()];
    active.path = msg.path();
    active.state = args.at(0).toUInt();
    active.reason = args.at(1).toUInt();
    activeChanged(msg.path());
    publish();
}

void NmWorker::onDeviceAdded(const QDBusMessage& msg)
{
    if (!fromNm(msg) || !argumentsMatch(msg, "o"))
        return;
    const QString path = pathOf(msg.arguments().constFirst());
    // Nothing is published here, because nothing has changed yet; the reply to the read does that.
    if (!m_state.devices.contains(path) && !m_otherDevices.contains(path))
        fetchDevice(path);
}

void NmWorker::onDeviceRemoved(const QDBusMessage& msg)
{
    if (!fromNm(msg) || !argumentsMatch(msg, "o"))
        return;
    removeDevice(pathOf(msg.arguments().constFirst()));
    publish();
}

void NmWorker::nmGone()
{
    // A dial still waiting for the modem waits for the daemon to come back with it (bounded
    // by the dial limit): it is what redials a line the daemon took down as it quit.
    const bool due = redialDue();
    // redialDue() was asked above because it tests the link's phase, which ending the link here
    // can change.
    if (!waitingForTheModem())
        linkGone(SdkText::Words::NmStopped);
    m_state.serviceUp = false;
    m_state.actives.clear();
    m_otherDevices.clear();
    QMap<QString, DeviceInfo> kept;
    if (due) {
        // keepModemForTheRedial() rewrites the entry in place, so the copy taken after it already
        // carries the unmanaged state. ModemManager's own data is left alone throughout, as that
        // daemon has not gone.
        for (const QString& path : m_state.devices.keys()) {
            if (keepModemForTheRedial(path))
                kept.insert(path, m_state.devices.value(path));
        }
    }
    m_state.devices = kept;
}

// A line lost at 5000 ms still counts at 6500 ms (1500 is below 2000) but no longer at 7000 ms. A
// negative m_lineLostAtMs means there is no recent loss to consider.
bool NmWorker::redialDue() const
{
    return m_state.link.phase == Phase::Connected
        || (m_lineLostAtMs >= 0 && monotonicMs() - m_lineLostAtMs < kRedialDueMs);
}

bool NmWorker::keepModemForTheRedial(const QString& path)
{
    const auto found = m_state.devices.find(path);
    if (found == m_state.devices.end())
        return false;
    // Only a modem that ModemManager reports as unlocked and in service is kept; with no data from
    // ModemManager there is no ground to expect it back.
    const Mm::ModemInfo* modem = mmModemOf(m_state, *found);
    if (!modem || modem->unlockRequired != Mm::LockNone || Mm::serviceStatusOf(*modem) != Mm::ServiceValid)
        return false;
    // As the daemon says of the modems it lets go when it quits.
    found->state = DeviceUnmanaged;
    found->stateReason = ReasonRemoved;
    found->activeConnection = QStringLiteral("/");
    qCDebug(lcNm) << "keeping" << path << "for the redial while NetworkManager lets it go";
    // Only the newest timer may act. If two modems are kept as generations 5 and 6, timer 5 does
    // nothing and timer 6 drops both. If NetworkManager returns first, dropKeptModems() moves on
    // to 7 and both timers lapse.
    const quint64 generation = ++m_keptGeneration;
    QTimer::singleShot(kKeptModemsMs, this, [this, generation] {
        if (generation != m_keptGeneration)
            return;
        // Not back with it in time: a dial waiting for it fails as with the daemon gone.
        dropKeptModems();
        // An owner still set here means the daemon let the modem go without leaving the bus, since
        // a returning daemon would have raised the generation; hence the two different texts.
        linkGone(m_nmOwner.isEmpty() ? SdkText::Words::NmStopped : SdkText::Words::ModemRemoved);
        publish();
    });
    return true;
}

// Recognises kept modems by the state and reason that keepModemForTheRedial() gives them, with no
// separate list. Raising the generation first disarms every timer still running for them.
void NmWorker::dropKeptModems()
{
    ++m_keptGeneration;
    for (auto it = m_state.devices.begin(); it != m_state.devices.end();) {
        if (it->state == DeviceUnmanaged && it->stateReason == ReasonRemoved)
            it = m_state.devices.erase(it);
        else
            ++it;
    }
}

// ---- ModemManager, for what NetworkManager does not tell ----

void NmWorker::resyncMm()
{
    for (const DeviceInfo& device : qAsConst(m_state.devices)) {
        if (device.udi.startsWith(kMmModemPrefix))
            fetchMmModem(device.udi);
    }
}

// The two reads are independent and may be answered in either order, so each creates the entry if
// needed. An interface is listed only once its read has succeeded, and a repeated read does not
// list it twice.
void NmWorker::fetchMmModem(const QString& modemPath)
{
    fetch(kMmService, modemPath, Mm::kModemIface, [this, modemPath](const QVariantMap& props) {
        Mm::ModemInfo& modem = m_state.mmModems[modemPath];
        modem.path = modemPath;
        if (!modem.has(Mm::kModemIface))
            modem.interfaces << Mm::kModemIface;
        applyMmModem(modemPath, Mm::kModemIface, props);
    });
    fetch(kMmService, modemPath, Mm::k3gppIface, [this, modemPath](const QVariantMap& props) {
        Mm::ModemInfo& modem = m_state.mmModems[modemPath];
        modem.path = modemPath;
        if (!modem.has(Mm::k3gppIface))
            modem.interfaces << Mm::k3gppIface;
        applyMmModem(modemPath, Mm::k3gppIface, props);
    });
}

void NmWorker::applyMmModem(const QString& path, const QString& iface, const QVariantMap& props)
{
    const auto found = m_state.mmModems.find(path);
    if (found == m_state.mmModems.end())
        return;
    Mm::ModemInfo& modem = *found;
    Mm::ModemInfoStore::update(path, iface, props);
    QVariant value;
    if (iface == Mm::k3gppIface) {
        if (typed(iface, props, "RegistrationState", "u", &value))
            modem.registration = value.toUInt();
        tryPendingDial();
        return;
    }
    // ModemManager's State is signed, with -1 for a failed modem, so it is checked as "i" where
    // the neighbouring numbers are "u".
    if (typed(iface, props, "State", "i", &value))
        modem.state = value.toInt();
    if (typed(iface, props, "UnlockRequired", "u", &value))
        modem.unlockRequired = value.toUInt();
    if (typed(iface, props, "PowerState", "u", &value))
        modem.powerState = value.toUInt();
    if (typed(iface, props, "Model", "s", &value))
        modem.model = value.toString();
    if (typed(iface, props, "EquipmentIdentifier", "s", &value))
        modem.equipmentId = value.toString();
    if (typed(iface, props, "Ports", "a(su)", &value))
        modem.netPort = Mm::hasNetPort(value);
    if (typed(iface, props, "Bearers", "ao", &value))
        modem.bearers = Mm::pathsOf(value);
    if (typed(iface, props, "StateFailedReason", "u", &value))
        modem.stateFailedReason = value.toUInt();
    tryPendingDial();
    // Read only when the SIM path changes, and after the pending dial had its chance, as the IMSI
    // is not among the things it is retried for.
    if (typed(iface, props, "Sim", "o", &value) && pathOf(value) != modem.simPath) {
        modem.simPath = pathOf(value);
        if (isObjectPath(modem.simPath)) {
            // Copied because modem refers into a map whose entry may be gone by the time the reply
            // arrives.
            const QString sim = modem.simPath;
            fetch(kMmService, sim, Mm::kSimIface, [this, sim](const QVariantMap& p) {
                QVariant imsi;
                if (typed(Mm::kSimIface, p, "Imsi", "s", &imsi))
                    m_state.simImsi.insert(sim, imsi.toString());
            });
        }
    }
}

void NmWorker::onMmPropertiesChanged(const QDBusMessage& msg)
{
    if (!fromMm(msg) || !argumentsMatch(msg, "sa{sv}as"))
        return;
    const QString iface = msg.arguments().at(0).toString();
    const QString path = msg.path();
    const QVariantMap props = qdbus_cast<QVariantMap>(msg.arguments().at(1));
    // Modems, bearers and SIMs are separate objects with paths of their own, so the path decides
    // first. A SIM is followed only after its first read has stored an IMSI.
    if (m_state.mmModems.contains(path)) {
        applyMmModem(path, iface, props);
    } else if (iface == Mm::kBearerIface) {
        bearerChanged(path, props);
    } else if (iface == Mm::kSimIface && m_state.simImsi.contains(path)) {
        QVariant imsi;
        if (typed(iface, props, "Imsi", "s", &imsi))
            m_state.simImsi.insert(path, imsi.toString());
    }
    publish();
}

// A bearer of the modem behind our dial says why ModemManager failed it: NetworkManager
// passes most such errors on as "unknown".
void NmWorker::bearerChanged(const QString& path, const QVariantMap& props)
{
    Link& link = m_state.link;
    if (link.phase != Phase::Dialing)
        return;
    // If the device has already gone this is a default record with an empty Udi, which matches no
    // modem, and the signal is ignored.
    const DeviceInfo device = m_state.devices.value(link.devicePath);
    const auto modem = m_state.mmModems.constFind(device.udi);
    if (modem == m_state.mmModems.constEnd() || !modem->bearers.contains(path))
        return;
    const Mm::BearerUpdate update = Mm::parseBearerProperties(props);
    // A signal without an error, or with an empty one, leaves the stored text as it is, so further
    // changes of the bearer do not wipe out the cause already seen in this attempt.
    if (update.connectionError && !update.connectionError->isEmpty()) {
        qCDebug(lcNm) << "ModemManager's bearer" << path
                      << "failed:" << SdkText::cut(*update.connectionError);
        link.mmError = *update.connectionError;
    }
}

} // namespace Nm
