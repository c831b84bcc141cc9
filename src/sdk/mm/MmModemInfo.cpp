// Signal, operator, technology and SIM lock from ModemManager's properties, and SendPin. The
// values are parsed before the store's mutex is taken; the store only holds what they said.

#include "MmModemInfo.h"
#include "MmParse.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QSet>

#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcMm)

namespace Mm {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kModem = QStringLiteral("org.freedesktop.ModemManager1.Modem");
const QString kModem3gpp = QStringLiteral("org.freedesktop.ModemManager1.Modem.Modem3gpp");
const QString kSim = QStringLiteral("org.freedesktop.ModemManager1.Sim");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kWrongPinError
    = QStringLiteral("org.freedesktop.ModemManager1.Error.MobileEquipment.IncorrectPassword");
// A SIM takes a moment to check a PIN; a daemon that takes longer has hung.
constexpr int kSendPinTimeoutMs = 30000;
enum : uint { LockUnknown = 0, LockNone = 1, LockSimPin = 2, LockSimPuk = 4 };

void rejectOnce(const QString& what, const char* expected, const QString& got)
{
    static std::mutex mutex;
    static QSet<QString> seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const QString key = what + QLatin1Char('/') + got;
        if (seen.contains(key) || seen.size() > 1000)
            return;
        seen.insert(key);
    }
    qCWarning(lcMm).noquote() << "ignoring" << what << "of type"
                              << (got.isEmpty() ? QStringLiteral("?") : got) << "(expected"
                              << QLatin1String(expected) + QLatin1Char(')');
}

// The value under key when its signature is the expected one.
const QVariant* typed(const QVariantMap& props, const char* key, const char* signature)
{
    const auto it = props.constFind(QLatin1String(key));
    if (it == props.constEnd())
        return nullptr;
    const QString got = signatureOf(*it);
    if (got != QLatin1String(signature)) {
        rejectOnce(QLatin1String(key), signature, got);
        return nullptr;
    }
    return &*it;
}

std::optional<int> signalOf(const QVariant& value)
{
    const QDBusArgument arg = value.value<QDBusArgument>();
    uint percent = 0;
    bool recent = false;
    arg.beginStructure();
    arg >> percent >> recent;
    arg.endStructure();
    // A figure out of range is no figure.
    if (percent > 100)
        return std::nullopt;
    return int(percent);
}

QMap<uint, uint> retriesOf(const QVariant& value)
{
    QMap<uint, uint> retries;
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginMap();
    while (!arg.atEnd()) {
        uint lock = 0;
        uint count = 0;
        arg.beginMapEntry();
        arg >> lock >> count;
        arg.endMapEntry();
        retries.insert(lock, count);
    }
    arg.endMap();
    return retries;
}

struct Entry {
    int signalPercent = -1;
    QString operatorName;
    uint technologies = 0;
    uint lock = LockUnknown;
    QMap<uint, uint> retries;
    QString simPath;
    uint registration = 0;
};

struct Store {
    std::mutex mutex;
    QMap<QString, Entry> modems;
    QString preferred;
    QObject* worker = nullptr;
    QDBusConnection bus { QString() };
    bool enableAfterUnlock = false;
    std::function<void(const QString&)> unlocked;
};

Store& store()
{
    static Store* instance = new Store; // outlives a late publish at exit
    return *instance;
}

// Caller holds the mutex.
QString currentPath(const Store& s)
{
    if (s.modems.contains(s.preferred))
        return s.preferred;
    return s.modems.isEmpty() ? QString() : s.modems.firstKey();
}

ModemInfo::Lock lockOf(uint mmLock)
{
    switch (mmLock) {
    case LockUnknown:
        return ModemInfo::Lock::Unknown;
    case LockNone:
        return ModemInfo::Lock::None;
    case LockSimPin:
        return ModemInfo::Lock::Pin;
    case LockSimPuk:
        return ModemInfo::Lock::Puk;
    default:
        return ModemInfo::Lock::Other;
    }
}

// Registered on a network other than the SIM's own: roaming, roaming with SMS only, roaming
// with CSFB not preferred.
bool isRoaming(uint registration)
{
    return registration == 5 || registration == 7 || registration == 10;
}

void publish()
{
    ModemInfo::State state;
    {
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        const QString path = currentPath(s);
        if (!path.isEmpty()) {
            const Entry& entry = s.modems[path];
            state.signalPercent = entry.signalPercent;
            state.operatorName = entry.operatorName;
            state.accessTechnology = accessTechnologyName(entry.technologies);
            state.lock = lockOf(entry.lock);
            state.pinRetries = entry.retries.contains(LockSimPin) ? int(entry.retries.value(LockSimPin)) : -1;
            state.pukRetries = entry.retries.contains(LockSimPuk) ? int(entry.retries.value(LockSimPuk)) : -1;
            state.roaming = isRoaming(entry.registration);
        }
    }
    ModemInfo::instance()->publish(state);
}

SimUnlock::Result failed(const QString& message)
{
    SimUnlock::Result result;
    result.outcome = SimUnlock::Outcome::Failed;
    result.message = message;
    return result;
}

// After a refusal: the modem's lock and tries left as the daemon now tells them.
void answerRefusal(const QString& modemPath, const QDBusError& error, QObject* worker,
    const QDBusConnection& bus, const std::function<void(const SimUnlock::Result&)>& done)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, modemPath, kProperties, QStringLiteral("GetAll"));
    call << kModem;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kSendPinTimeoutMs), worker);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, worker,
        [modemPath, error, done](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            QVariantMap props;
            if (reply.type() == QDBusMessage::ReplyMessage && parseProperties(reply, &props))
                ModemInfoStore::update(modemPath, kModem, props);
            const ModemInfo::State now = ModemInfo::instance()->state();
            SimUnlock::Result result;
            if (now.lock == ModemInfo::Lock::Puk) {
                result.outcome = SimUnlock::Outcome::PukRequired;
                result.retriesLeft = now.pukRetries;
            } else if (error.name() == kWrongPinError) {
                result.outcome = SimUnlock::Outcome::WrongPin;
                result.retriesLeft = now.pinRetries;
            } else {
                result = failed(SdkText::cut(error.message().isEmpty() ? error.name() : error.message()));
            }
            done(result);
        });
}

// On the worker thread.
void runSendPin(const QString& pin, const std::function<void(const SimUnlock::Result&)>& done)
{
    QString modemPath;
    Entry entry;
    QObject* worker = nullptr;
    QDBusConnection bus { QString() };
    bool enable = false;
    std::function<void(const QString&)> unlocked;
    {
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        modemPath = currentPath(s);
        entry = s.modems.value(modemPath);
        worker = s.worker;
        bus = s.bus;
        enable = s.enableAfterUnlock;
        unlocked = s.unlocked;
    }
    if (!worker)
        return; // stopped meanwhile
    if (modemPath.isEmpty()) {
        done(failed(QStringLiteral("No modem is available")));
        return;
    }
    if (entry.lock == LockSimPuk) {
        SimUnlock::Result result;
        result.outcome = SimUnlock::Outcome::PukRequired;
        result.retriesLeft = entry.retries.contains(LockSimPuk) ? int(entry.retries.value(LockSimPuk)) : -1;
        done(result);
        return;
    }
    if (entry.lock == LockNone) {
        done(SimUnlock::Result { SimUnlock::Outcome::Unlocked, -1, QString() });
        return;
    }
    if (entry.simPath.isEmpty() || entry.simPath == QLatin1String("/")) {
        done(failed(QStringLiteral("The modem has no SIM card")));
        return;
    }
    qCDebug(lcMm) << "SendPin to" << entry.simPath; // never the PIN itself
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, entry.simPath, kSim, QStringLiteral("SendPin"));
    call << pin;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kSendPinTimeoutMs), worker);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, worker,
        [modemPath, worker, bus, enable, unlocked, done](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<> reply = *w;
            if (reply.isError()) {
                qCDebug(lcMm) << "SendPin refused:" << reply.error().name();
                answerRefusal(modemPath, reply.error(), worker, bus, done);
                return;
            }
            if (unlocked)
                unlocked(modemPath);
            if (enable) {
                // An unlocked modem stays disabled until its connection manager enables it.
                QDBusMessage up
                    = QDBusMessage::createMethodCall(kService, modemPath, kModem, QStringLiteral("Enable"));
                up << true;
                auto* enabling = new QDBusPendingCallWatcher(bus.asyncCall(up, kSendPinTimeoutMs), worker);
                QObject::connect(enabling, &QDBusPendingCallWatcher::finished, enabling,
                    [modemPath](QDBusPendingCallWatcher* e) {
                        if (e->isError())
                            qCDebug(lcMm)
                                << "cannot enable modem" << modemPath << SdkText::cut(e->error().message());
                        e->deleteLater();
                    });
            }
            done(SimUnlock::Result { SimUnlock::Outcome::Unlocked, -1, QString() });
        });
}

} // namespace

ModemInfoUpdate parseModemInfo(const QString& iface, const QVariantMap& props)
{
    ModemInfoUpdate update;
    if (iface == kModem3gpp) {
        if (const QVariant* value = typed(props, "OperatorName", "s"))
            update.operatorName = value->toString();
        if (const QVariant* value = typed(props, "RegistrationState", "u"))
            update.registration = value->toUInt();
        return update;
    }
    if (iface != kModem)
        return update;
    if (const QVariant* value = typed(props, "SignalQuality", "(ub)"))
        update.signalPercent = signalOf(*value);
    if (const QVariant* value = typed(props, "AccessTechnologies", "u"))
        update.accessTechnologies = value->toUInt();
    if (const QVariant* value = typed(props, "UnlockRequired", "u"))
        update.unlockRequired = value->toUInt();
    if (const QVariant* value = typed(props, "UnlockRetries", "a{uu}"))
        update.unlockRetries = retriesOf(*value);
    if (const QVariant* value = typed(props, "Sim", "o"))
        update.simPath = value->value<QDBusObjectPath>().path();
    return update;
}

QString accessTechnologyName(uint bits)
{
    // Most capable first: a modem on LTE with a 5G leg is on 5G.
    static const struct {
        uint bit;
        const char* name;
    } kNames[] = {
        { 1u << 15, "5G" },
        { 1u << 14, "LTE" },
        { 1u << 16, "LTE-M" },
        { 1u << 17, "NB-IoT" },
        { 1u << 9, "HSPA+" },
        { 1u << 8, "HSPA" },
        { 1u << 7, "HSUPA" },
        { 1u << 6, "HSDPA" },
        { 1u << 5, "UMTS" },
        { 1u << 13, "EV-DO" },
        { 1u << 12, "EV-DO" },
        { 1u << 11, "EV-DO" },
        { 1u << 10, "1xRTT" },
        { 1u << 4, "EDGE" },
        { 1u << 3, "GPRS" },
        { 1u << 2, "GSM" },
        { 1u << 1, "GSM" },
    };
    for (const auto& entry : kNames) {
        if (bits & entry.bit)
            return QLatin1String(entry.name);
    }
    return QString();
}

namespace ModemInfoStore {

void attach(QObject* worker, const QDBusConnection& bus, bool enableAfterUnlock,
    std::function<void(const QString&)> unlocked)
{
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.worker = worker;
    s.bus = bus;
    s.enableAfterUnlock = enableAfterUnlock;
    s.unlocked = std::move(unlocked);
}

void detach()
{
    {
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.worker = nullptr;
        s.bus = QDBusConnection(QString());
        s.unlocked = nullptr;
        s.modems.clear();
    }
    publish();
}

void update(const QString& path, const QString& iface, const QVariantMap& props)
{
    const ModemInfoUpdate parsed = parseModemInfo(iface, props);
    {
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        Entry& entry = s.modems[path];
        if (parsed.signalPercent)
            entry.signalPercent = *parsed.signalPercent;
        if (parsed.operatorName)
            entry.operatorName = *parsed.operatorName;
        if (parsed.accessTechnologies)
            entry.technologies = *parsed.accessTechnologies;
        if (parsed.unlockRequired)
            entry.lock = *parsed.unlockRequired;
        if (parsed.unlockRetries)
            entry.retries = *parsed.unlockRetries;
        if (parsed.simPath)
            entry.simPath = *parsed.simPath;
        if (parsed.registration)
            entry.registration = *parsed.registration;
    }
    publish();
}

void remove(const QString& path)
{
    {
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.modems.remove(path);
    }
    publish();
}

void clear()
{
    {
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.modems.clear();
    }
    publish();
}

void prefer(const QString& path)
{
    {
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.preferred = path;
    }
    publish();
}

void sendPin(const QString& pin, std::function<void(const SimUnlock::Result&)> done)
{
    Store& s = store();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.worker) {
        lock.unlock();
        done(failed(QStringLiteral("The modem service (ModemManager) cannot be reached")));
        return;
    }
    // Posted under the mutex: detach() takes it before the worker goes away.
    QMetaObject::invokeMethod(
        s.worker, [pin, done] { runSendPin(pin, done); }, Qt::QueuedConnection);
}

} // namespace ModemInfoStore

} // namespace Mm
