// The ModemManager backend's worker, its first half: the D-Bus objects it follows (modems,
// their SIMs and bearers) and the daemon coming and going.

#include "MmWorker.h"
#include "MmModemInfo.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>

#include <mutex>

namespace {

// Keeps a cache of modems, their SIMs and their bearers in step with what the ModemManager daemon
// reports over D-Bus. start() opens a connection of its own, subscribes, looks up who owns the
// daemon's name and asks for its objects; the reply goes through addModem, and later signals go
// through the same apply functions. Messages are parsed before the runtime's mutex is taken, and
// the mutex is released again before a D-Bus call is made or the dial is continued. When the
// daemon or the bus is lost the cache is emptied, and a new owner of the name is read from
// scratch.
constexpr int kQueryTimeoutMs = 5000;
const QString kBusName = QStringLiteral("dialup-sdk-modemmanager");
const QString kLocalPath = QStringLiteral("/org/freedesktop/DBus/Local");
const QString kLocalIface = QStringLiteral("org.freedesktop.DBus.Local");

} // namespace

namespace Mm {

// QDBusConnection has no default constructor, so m_bus begins as a handle looked up by name. This
// opens nothing; start() replaces it with the real connection.
MmWorker::MmWorker()
    : DaemonWorker(runtime(), lcMm())
    , m_bus(kBusName)
{
}

MmWorker::~MmWorker() = default;

// start() and shutdown() both walk this one list, so what is followed and what is dropped cannot
// drift apart. A new signal needs only a row here and its slot.
const std::vector<Daemon::Subscription>& MmWorker::subscriptions()
{
    static const std::vector<Daemon::Subscription> list {
        // From any sender, taken from the daemon's owner only (fromMm).
        { QString(), kManagerPath, kObjectManagerIface, QStringLiteral("InterfacesAdded"),
            SLOT(onInterfacesAdded(QDBusMessage)) },
        { QString(), kManagerPath, kObjectManagerIface, QStringLiteral("InterfacesRemoved"),
            SLOT(onInterfacesRemoved(QDBusMessage)) },
        // SIM and bearer objects live outside the object manager: follow every path.
        { QString(), QString(), kPropertiesIface, QStringLiteral("PropertiesChanged"),
            SLOT(onPropertiesChanged(QDBusMessage)) },
        { kService, QString(), kModemIface, QStringLiteral("StateChanged"),
            SLOT(onStateChanged(QDBusMessage)) },
        // libdbus tells a lost bus with a local signal; nothing else reports it.
        { QString(), kLocalPath, kLocalIface, QStringLiteral("Disconnected"), SLOT(onBusDisconnected()) },
    };
    return list;
}

void MmWorker::start()
{
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, kBusName);
    // Without a bus there is no first look to wait for, so it is reported as finished at once, and
    // m_started keeps it from being reported a second time.
    if (!m_bus.isConnected()) {
        qCWarning(lcMm) << "no system bus:" << m_bus.lastError().message();
        m_started = true;
        runtime().markStarted(false);
        return;
    }
    // Subscribing comes before asking for the owner and the objects: a change that happens in
    // between then arrives as a signal after start() returns, instead of being missed.
    Daemon::follow(m_bus, this, subscriptions(), true);
    Daemon::followOwner(m_bus, this, kService, SLOT(onNameOwnerChanged(QDBusMessage)), true);
    // What the daemon will say once the SIM took the PIN, taken from its answer.
    ModemInfoStore::attach(this, m_bus, true, [this](const QString& path) {
        applyModemProperties(path, kModemIface, { { QStringLiteral("UnlockRequired"), uint(LockNone) } });
    });
    // The owner may be empty when the daemon does not run; resync() handles both cases.
    m_owner = Daemon::ownerOf(m_bus, kService);
    resync();
}

void MmWorker::shutdown()
{
    // start() gave the store a callback that captures this, so it is detached before anything else
    // is taken down.
    ModemInfoStore::detach();
    // A cancel still waiting for the daemon stays unanswered; the process ends with it waiting.
    abandonCancels();
    // Pending calls keep a bare pointer to the connection: they must be gone before it is.
    // Deleting their watchers cancels them while the connection still exists.
    const QList<QObject*> owned = children();
    // The loop runs over a copy because deleting a child also removes it from children().
    for (QObject* child : owned)
        delete child;
    if (m_bus.isConnected()) {
        Daemon::follow(m_bus, this, subscriptions(), false);
        Daemon::followOwner(m_bus, this, kService, SLOT(onNameOwnerChanged(QDBusMessage)), false);
    }
    // A QDBusConnection is a counted reference, and the bus connection closes only when the last
    // one is dropped. m_bus therefore lets go of it before the name is disconnected.
    m_bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(kBusName);
}

// Blocks the worker thread for up to 5000 ms, so it must not be called with the mutex held. On
// failure props is left empty, which lets callers parse it anyway and find no values set.
bool MmWorker::getAll(const QString& path, const QString& iface, QVariantMap* props)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, path, kPropertiesIface, QStringLiteral("GetAll"));
    call << iface;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kQueryTimeoutMs);
    // An error, a timeout and a reply of the wrong signature all count as failure.
    if (reply.type() == QDBusMessage::ReplyMessage && parseProperties(reply, props))
        return true;
    qCWarning(lcMm) << "GetAll" << iface << path << "failed:" << SdkText::cut(reply.errorMessage());
    props->clear();
    return false;
}

// Publishes whether the daemon runs, then either completes the first look at once (no daemon) or
// asks for the objects and leaves the rest to onManagedObjects.
void MmWorker::resync()
{
    Runtime& b = runtime();
    const bool up = !m_owner.isEmpty();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.cache.serviceUp = up;
    }
    if (!up) {
        // std::exchange returns the old flag, so markStarted runs once, whether this branch or
        // onManagedObjects gets there first.
        if (!std::exchange(m_started, true))
            b.markStarted(m_bus.isConnected());
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kManagerPath, kObjectManagerIface, QStringLiteral("GetManagedObjects"));
    // Being a child of the worker, the watcher is deleted by shutdown() if the answer is still
    // due.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kQueryTimeoutMs), this);
    // The name is copied into the lambda so that the reply can be matched against whoever owns the
    // service when it arrives.
    const QString owner = m_owner;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, owner](QDBusPendingCallWatcher* w) { onManagedObjects(owner, w); });
}

void MmWorker::onManagedObjects(const QString& owner, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    if (owner != m_owner)
        return; // asked of a daemon that has gone since; its successor is read anew
    const QDBusMessage reply = watcher->reply();
    ObjectMap objects;
    if (reply.type() != QDBusMessage::ReplyMessage || !parseManagedObjects(reply, &objects)) {
        // No answer in time sends a new request and returns with the first look still open. Other
        // failures only log and fall through, so that the first look completes even then.
        if (Daemon::isNoAnswer(watcher->error())) {
            qCDebug(lcMm) << "GetManagedObjects not answered yet; asking again";
            resync();
            return;
        }
        qCWarning(lcMm) << "GetManagedObjects failed:" << SdkText::cut(reply.errorMessage());
    }
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (it->contains(kModemIface))
            addModem(it.key(), *it);
    }
    if (!std::exchange(m_started, true))
        runtime().markStarted(m_bus.isConnected());
}

// The bus stamps each message with its sender's unique name, which is what m_owner holds. While no
// daemon is known, nothing matches.
bool MmWorker::fromMm(const QDBusMessage& message) const
{
    return !m_owner.isEmpty() && message.service() == m_owner;
}

namespace {

// What applyToModem found while the mutex was held and its caller has to follow up after releasing
// it, since reading a SIM or bearer blocks.
struct ModemChanges {
    QString newSim;
    QStringList addedBearers;
    QStringList removedBearers;
};

// Caller holds the mutex; the update was parsed before taking it.
void applyToModem(ModemInfo& modem, const ModemUpdate& update, ModemChanges& changes)
{
    // An unset member means the property was absent or malformed, so the old value stays.
    // PropertiesChanged carries only some of the properties and must not wipe the others.
    if (update.registration)
        modem.registration = *update.registration;
    if (update.stateFailedReason)
        modem.stateFailedReason = *update.stateFailedReason;
    if (update.state)
        modem.state = *update.state;
    if (update.unlockRequired)
        modem.unlockRequired = *update.unlockRequired;
    if (update.powerState)
        modem.powerState = *update.powerState;
    if (update.model)
        modem.model = *update.model;
    if (update.equipmentId)
        modem.equipmentId = *update.equipmentId;
    if (update.netPort)
        modem.netPort = *update.netPort;
    // newSim is set whenever the update names a SIM, even the same one, so its properties are read
    // again. Callers filter out "/", the D-Bus way of saying there is no object.
    if (update.simPath) {
        modem.simPath = *update.simPath;
        changes.newSim = modem.simPath;
    }
    if (update.bearers) {
        // The property carries the whole list, so the difference is worked out here: with bearers
        // 1 and 2 known and 2 and 3 reported, 3 is added and 1 is removed. Both loops need the old
        // list, so it is replaced last.
        const QStringList& now = *update.bearers;
        for (const QString& p : now) {
            if (!modem.bearers.contains(p))
                changes.addedBearers << p;
        }
        for (const QString& p : qAsConst(modem.bearers)) {
            if (!now.contains(p))
                changes.removedBearers << p;
        }
        modem.bearers = now;
    }
}

} // namespace

// Takes modems from the first read as well as from InterfacesAdded, so the path may be known
// already. A known modem is merged into its entry; a new one is built aside and then inserted.
void MmWorker::addModem(const QString& path, const InterfaceMap& interfaces)
{
    Runtime& b = runtime();
    qCDebug(lcMm) << "modem" << path << "interfaces" << interfaces.keys();
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        known = b.cache.modems.contains(path);
    }
    if (known) {
        {
            std::lock_guard<std::mutex> lock(b.mutex);
            ModemInfo& modem = b.cache.modems[path];
            for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it) {
                // The same interface can be announced again; the check keeps the list free of
                // duplicates.
                if (!modem.interfaces.contains(it.key()))
                    modem.interfaces << it.key();
            }
        }
        for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it)
            applyModemProperties(path, it.key(), *it);
        return;
    }
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it)
        ModemInfoStore::update(path, it.key(), *it);
    // A new modem becomes visible complete, with its SIM and bearers already read.
    ModemInfo modem;
    modem.path = path;
    modem.interfaces = interfaces.keys();
    ModemChanges changes;
    // The collected changes are not needed for a new modem: its SIM and bearers are taken straight
    // from the finished entry below.
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it)
        applyToModem(modem, parseModemProperties(it.key(), *it), changes);
    if (!modem.simPath.isEmpty() && modem.simPath != QLatin1String("/"))
        fetchSim(modem.simPath);
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.cache.modems.insert(path, modem);
    }
    // fetchBearer drops a bearer whose modem is not in the cache, so this has to come after the
    // insert.
    for (const QString& bearer : qAsConst(modem.bearers))
        fetchBearer(bearer, path);
    // ModemManager leaves a modem it finds disabled until a connection manager brings it up;
    // without this it never registers and never counts as ready.
    if (Mm::StateDisabled == modem.state)
        enableModem(path);
}

// Sends Enable without waiting. The modem's enabling flag is set before the call goes out and
// cleared when it finishes, whether by success, error or timeout.
void MmWorker::enableModem(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kModemIface, QStringLiteral("Enable"));
    call << true;
    setEnabling(path, true);
    auto* watcher
        = new QDBusPendingCallWatcher(m_bus.asyncCall(call, DaemonBackend::kLongCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* w) {
        if (w->isError())
            qCDebug(lcMm).noquote() << "cannot enable modem" << path << Daemon::errorText(w->error());
        w->deleteLater();
        // The flag is cleared first, so the waiting dial is tried against a modem no longer marked
        // as enabling.
        setEnabling(path, false);
        tryPendingDial();
    });
}

void MmWorker::setEnabling(const QString& path, bool enabling)
{
    Runtime& b = runtime();
    std::lock_guard<std::mutex> lock(b.mutex);
    // The modem may have been removed while Enable was under way. find() leaves it absent, where
    // operator[] would create an empty entry.
    const auto found = b.cache.modems.find(path);
    if (found != b.cache.modems.end())
        found->enabling = enabling;
}

// Works in two steps: the cache is changed under the mutex, then whatever needs D-Bus or the dial
// state runs from the collected changes with the mutex released.
void MmWorker::applyModemProperties(const QString& path, const QString& iface, const QVariantMap& props)
{
    Runtime& b = runtime();
    const ModemUpdate update = parseModemProperties(iface, props);
    ModemChanges changes;
    bool unlocked = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // PropertiesChanged is followed on every path, so updates for a modem not in the cache are
        // dropped here.
        const auto found = b.cache.modems.find(path);
        if (found == b.cache.modems.end())
            return;
        // The old state tells the two ways of becoming disabled apart. In ModemManager's
        // numbering, locked (2) to disabled (3) passes the test below and the modem is enabled;
        // registered (8) to disabled (3) does not, and it is left alone.
        const int before = found->state;
        applyToModem(*found, update, changes);
        for (const QString& p : qAsConst(changes.removedBearers))
            b.cache.bearers.remove(p);
        // Out of its SIM lock (or initialising) the modem comes up disabled, and an Enable sent
        // with the PIN may have met it still initialising; a modem the user disabled stays so.
        unlocked = before < Mm::StateDisabled && Mm::StateDisabled == found->state && !found->enabling;
        // Already under the lock that makes the state known: a Connect asked now waits for it.
        if (unlocked)
            found->enabling = true;
    }
    if (unlocked)
        enableModem(path);
    ModemInfoStore::update(path, iface, props);
    if (!changes.newSim.isEmpty() && changes.newSim != QLatin1String("/"))
        fetchSim(changes.newSim);
    for (const QString& p : qAsConst(changes.addedBearers))
        fetchBearer(p, path);
    // A daemon may drop the bearer object itself instead of first reporting it disconnected, so a
    // connected link is also ended when its bearer leaves the list.
    if (changes.removedBearers.contains(b.link.bearerPath) && b.link.phase == Phase::Connected)
        endLink(CONNECT_STATE_DISCONNECTED);
    // The new properties may be what a waiting dial on this modem needed.
    if (path == b.link.modemPath)
        tryPendingDial();
}

// After this the SIM has an entry even if the read failed, with an empty IMSI when none is known.
// onPropertiesChanged relies on that, as it updates only SIMs that have an entry.
void MmWorker::fetchSim(const QString& simPath)
{
    QVariantMap props;
    const bool answered = getAll(simPath, kSimIface, &props);
    const std::optional<QString> imsi = parseSimImsi(props);
    Runtime& b = runtime();
    std::lock_guard<std::mutex> lock(b.mutex);
    // A daemon that did not answer in time leaves what is known as it was.
    if (answered || !b.cache.simImsi.contains(simPath))
        b.cache.simImsi.insert(simPath, imsi.value_or(QString()));
}

void MmWorker::fetchBearer(const QString& bearerPath, const QString& modemPath)
{
    QVariantMap props;
    // The result is ignored on purpose of the flow below: after a failed read the bearer is still
    // entered, so later PropertiesChanged signals can fill it in.
    getAll(bearerPath, kBearerIface, &props);
    {
        Runtime& b = runtime();
        std::lock_guard<std::mutex> lock(b.mutex);
        // Without its modem the bearer would stay behind, since removeModem finds bearers through
        // the modem's own list.
        if (!b.cache.modems.contains(modemPath))
            return;
        BearerInfo& bearer = b.cache.bearers[bearerPath];
        bearer.path = bearerPath;
        bearer.modemPath = modemPath;
    }
    // applyBearerProperties ignores unknown bearers, so the entry has to exist by now.
    applyBearerProperties(bearerPath, props);
}

// Merges an update into a known bearer and reports a change of its connected state. Values missing
// from the update keep what was there.
void MmWorker::applyBearerProperties(const QString& path, const QVariantMap& props)
{
    Runtime& b = runtime();
    const BearerUpdate update = parseBearerProperties(props);
    bool was = false;
    bool now = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const auto found = b.cache.bearers.find(path);
        if (found == b.cache.bearers.end())
            return;
        BearerInfo& bearer = *found;
        was = bearer.connected;
        bearer.connected = update.connected.value_or(bearer.connected);
        bearer.interfaceName = update.interfaceName.value_or(bearer.interfaceName);
        bearer.ipMethod = update.ipMethod.value_or(bearer.ipMethod);
        bearer.apn = update.apn.value_or(bearer.apn);
        bearer.statsReported = update.statsReported.value_or(bearer.statsReported);
        // The flag is updated just above, so an update carrying both the flag and the byte counts
        // is taken whole. While the daemon does not report statistics, its counts are left out.
        if (bearer.statsReported) {
            bearer.rxBytes = update.rxBytes.value_or(bearer.rxBytes);
            bearer.txBytes = update.txBytes.value_or(bearer.txBytes);
        }
        bearer.duration = update.duration.value_or(bearer.duration);
        bearer.connectionError = update.connectionError.value_or(bearer.connectionError);
        now = bearer.connected;
    }
    // Called with the mutex released, and only when the value really changed: a repeated
    // "connected" causes no second call.
    if (was != now)
        bearerConnectedChanged(path, now);
}

// Handles the link first, while the modem is still in the cache and the mutex is free, then
// removes the modem with its bearers and SIM.
void MmWorker::removeModem(const QString& path)
{
    Runtime& b = runtime();
    if (b.link.modemPath == path)
        linkGone(SdkText::Words::ModemRemoved);
    ModemInfoStore::remove(path);
    std::lock_guard<std::mutex> lock(b.mutex);
    // take() removes the entry but hands back its contents, which still name the bearers and the
    // SIM to remove.
    const ModemInfo modem = b.cache.modems.take(path);
    for (const QString& bearer : modem.bearers)
        b.cache.bearers.remove(bearer);
    b.cache.simImsi.remove(modem.simPath);
}

void MmWorker::onInterfacesAdded(const QDBusMessage& message)
{
    QString path;
    InterfaceMap interfaces;
    if (!fromMm(message) || !parseInterfacesAdded(message, &path, &interfaces))
        return;
    Runtime& b = runtime();
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        known = b.cache.modems.contains(path);
    }
    // Objects that are not modems are ignored, but a known modem may gain a further interface in a
    // message that does not repeat the Modem one.
    if (interfaces.contains(kModemIface) || known)
        addModem(path, interfaces);
}

void MmWorker::onInterfacesRemoved(const QDBusMessage& message)
{
    QString path;
    QStringList interfaces;
    if (!fromMm(message) || !parseInterfacesRemoved(message, &path, &interfaces))
        return;
    Runtime& b = runtime();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        if (!b.cache.modems.contains(path))
            return;
        // Losing some other interface only shortens the modem's list; losing the Modem interface
        // means the modem itself is gone.
        if (!interfaces.contains(kModemIface)) {
            ModemInfo& modem = b.cache.modems[path];
            for (const QString& iface : qAsConst(interfaces))
                modem.interfaces.removeAll(iface);
            return;
        }
    }
    qCDebug(lcMm) << "modem" << path << "removed";
    // removeModem takes the mutex itself, and a std::mutex cannot be locked twice by one thread,
    // so the scope above has to end first.
    removeModem(path);
}

// The subscription covers every path, so the interface decides who handles the message, and each
// handler ignores objects the cache does not hold.
void MmWorker::onPropertiesChanged(const QDBusMessage& message)
{
    QString iface;
    QVariantMap changed;
    if (!fromMm(message) || !parsePropertiesChanged(message, &iface, &changed))
        return;
    const QString path = message.path();
    Runtime& b = runtime();
    if (iface == kModemIface || iface == k3gppIface) {
        applyModemProperties(path, iface, changed);
    } else if (iface == kBearerIface) {
        applyBearerProperties(path, changed);
    } else if (iface == kSimIface) {
        const std::optional<QString> imsi = parseSimImsi(changed);
        // A change that does not mention the IMSI leaves the stored one alone.
        if (!imsi)
            return;
        std::lock_guard<std::mutex> lock(b.mutex);
        if (b.cache.simImsi.contains(path))
            b.cache.simImsi.insert(path, *imsi);
    }
}

void MmWorker::onNameOwnerChanged(const QDBusMessage& message)
{
    QString name;
    QString oldOwner;
    QString newOwner;
    if (!Daemon::ownerChange(message, &name, &oldOwner, &newOwner) || name != kService)
        return;
    // The name can pass straight from one owner to another, say ":1.5" to ":1.9". The old daemon's
    // objects are dropped before the new owner is stored and read; if the new name is empty,
    // resync() just records that the service is down.
    if (!m_owner.isEmpty()) {
        qCDebug(lcMm) << "service went away";
        serviceGone(SdkText::Words::MmStopped);
    }
    m_owner = newOwner;
    // A daemon that (re)appears starts from nothing we knew: read everything anew. One that
    // went before answering the first look completes it as not running.
    if (!m_owner.isEmpty())
        qCDebug(lcMm) << "service appeared as" << m_owner;
    resync();
}

void MmWorker::onBusDisconnected()
{
    qCWarning(lcMm) << "the system bus connection was lost";
    runtime().setBusConnected(false);
    serviceGone(SdkText::Words::BusLost);
}

// Shared by a stopped daemon and a lost bus. The link is dealt with before the cache is emptied
// and before the mutex is taken, in the same order as in removeModem.
void MmWorker::serviceGone(SdkText::Words why)
{
    linkGone(why, why);
    Runtime& b = runtime();
    ModemInfoStore::clear();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.cache.serviceUp = false;
    b.cache.modems.clear();
    b.cache.bearers.clear();
    b.cache.simImsi.clear();
}

} // namespace Mm
