// The ModemManager backend's worker, its second half: the one data connection it follows,
// from the dial through the daemon's progress to the hang-up or cancel, and what the
// registered callback is told about it.

#include "MmModemInfo.h"
#include "MmWorker.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <mutex>

namespace Mm {

// Runs one data connection as a state machine that goes from Idle through Dialing to Connected,
// and through Disconnecting back to Idle. dial and hangUp set the phase, send an asynchronous call
// and leave the answer to onConnectReply or onDisconnectReply, while state and bearer signals may
// advance or end the link in between. Each attempt has a generation number, and an answer whose
// number differs from the link's is stale. Link fields are written under the runtime mutex, which
// is released before report or message is called.
void MmWorker::onStateChanged(const QDBusMessage& msg)
{
    int from = 0;
    int to = 0;
    if (!parseStateChanged(msg, &from, &to))
        return;
    Runtime& b = runtime();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const auto found = b.cache.modems.find(msg.path());
        if (found == b.cache.modems.end())
            return;
        // The cache follows every known modem; only the reports below are limited to the modem of
        // the link.
        found->state = to;
    }
    if (msg.path() != b.link.modemPath)
        return;
    if (b.link.phase == Phase::Dialing) {
        // The registered text needs a lower previous state, so a modem that falls back from
        // connecting to registered does not announce it again. dial has already reported
        // CONNECTING, which the lastState test keeps from being repeated.
        if (to == StateEnabling)
            message(QStringLiteral("Enabling the modem"));
        else if (to == StateSearching)
            message(QStringLiteral("Searching for a network"));
        else if (to == StateRegistered && from < StateRegistered)
            message(QStringLiteral("Registered on the network"));
        else if (to == StateConnecting && b.link.lastState != CONNECT_STATE_CONNECTING)
            report(CONNECT_STATE_CONNECTING);
    } else if (b.link.phase == Phase::Connected && to == StateDisconnecting
        && b.link.lastState != CONNECT_STATE_DISCONNECTING) {
        // Reached when hangUp did not start the disconnect, since that would have changed the
        // phase. The phase stays Connected, so the bearer going down still ends the link.
        report(CONNECT_STATE_DISCONNECTING);
    }
}

void MmWorker::bearerConnectedChanged(const QString& path, bool connected)
{
    Runtime& b = runtime();
    if (connected) {
        // The link has no bearer path until the Connect answer arrives. A bearer that comes up
        // earlier is not matched here; onConnectReply finds it connected in the cache instead.
        if (b.link.phase == Phase::Dialing && path == b.link.bearerPath) {
            linkConnected();
            return;
        }
        if (b.link.phase != Phase::Idle)
            return;
        // A connection made by someone else on our modem: report it so that it can be followed.
        {
            std::lock_guard<std::mutex> lock(b.mutex);
            const BearerInfo bearer = b.cache.bearers.value(path);
            const ModemInfo* modem = currentModem(b.cache);
            // The modem pointer refers into the cache and is valid only under this lock. Bearers
            // of modems other than the current one are not taken over.
            if (!modem || bearer.modemPath != modem->path)
                return;
            b.link.phase = Phase::Connected;
            // A new number makes answers to earlier calls stale.
            ++b.link.generation;
            b.link.name = bearer.apn;
            b.link.type = bearerType(bearer, modem);
            b.link.modemPath = modem->path;
            b.link.bearerPath = path;
            b.link.cancelRequested = false;
        }
        // No dial was made here, so CONNECT_SUCCESS is not reported.
        report(CONNECT_STATE_CONNECTED);
        return;
    }
    // While a hang-up is running the phase is Disconnecting, and onDisconnectReply reports the end
    // instead; this keeps it from being reported twice.
    if (b.link.phase == Phase::Connected && path == b.link.bearerPath)
        endLink(CONNECT_STATE_DISCONNECTED);
}

// Sends the call at once. The caller owns the follow-up: it connects to finished, or calls
// deleteLater when the answer does not matter, which does not take back the message.
QDBusPendingCallWatcher* MmWorker::callSimple(
    const QString& modemPath, const QString& method, const QVariant& arg)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, modemPath, kSimpleIface, method);
    call << arg;
    return new QDBusPendingCallWatcher(m_bus.asyncCall(call, DaemonBackend::kLongCallTimeoutMs), this);
}

void MmWorker::dial(int type, const QString& name, const QVariantMap& properties)
{
    Runtime& b = runtime();
    QString modemPath;
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const ModemInfo* modem = currentModem(b.cache);
        const bool usable = modem && modem->has(kSimpleIface);
        // Taken before the link is reset, because the numbers must keep rising across dials. If
        // the link is at 4, this dial becomes 5 and endLink moves on to 6, so a late answer for 5
        // no longer matches.
        generation = b.link.generation + 1;
        b.link = Link();
        b.link.phase = Phase::Dialing;
        b.link.generation = generation;
        b.link.name = name;
        b.link.type = type;
        if (usable) {
            // Copied under the lock, as the modem pointer may not be used after it.
            modemPath = modem->path;
            b.link.modemPath = modemPath;
            b.cache.preferredEquipmentId = modem->equipmentId;
        }
    }
    if (!modemPath.isEmpty())
        ModemInfoStore::prefer(modemPath);
    // Reported even when no modem was found, so a failed dial still shows CONNECTING before
    // CONNECT_FAILED.
    report(CONNECT_STATE_CONNECTING);
    if (modemPath.isEmpty()) {
        message(QStringLiteral("No modem is available"));
        endLink(CONNECT_STATE_CONNECT_FAILED);
        return;
    }
    QDBusPendingCallWatcher* watcher = callSimple(modemPath, QStringLiteral("Connect"), properties);
    // The generation is captured by value, since the link may belong to another attempt when the
    // answer comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation](QDBusPendingCallWatcher* w) { onConnectReply(generation, w); });
}

void MmWorker::onConnectReply(quint64 generation, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    Runtime& b = runtime();
    // The attempt is over. Removing its number from m_cancelledGenerations comes first in the test
    // below, so the entry is used up even when the answer is an error.
    if (generation != b.link.generation || b.link.phase != Phase::Dialing) {
        // A dial that was cancelled or disconnected but connected after all is taken down.
        if (m_cancelledGenerations.remove(generation) && !reply.isError())
            callSimple(b.link.modemPath, QStringLiteral("Disconnect"), QVariant::fromValue(reply.value()))
                ->deleteLater();
        return;
    }
    if (reply.isError()) {
        const QDBusError error = reply.error();
        qCDebug(lcMm) << "Connect failed:" << error.name() << error.message();
        // The daemon fails a Connect that was cancelled, so this error is the expected outcome and
        // no error text is sent.
        if (b.link.cancelRequested) {
            endLink(CONNECT_STATE_CANCEL_SUCCESS);
            return;
        }
        message(Daemon::errorText(error));
        endLink(CONNECT_STATE_CONNECT_FAILED);
        return;
    }
    const QString bearerPath = reply.value().path();
    // The connection came up before the cancel took effect, so it is taken down and still reported
    // as cancelled.
    if (b.link.cancelRequested) {
        callSimple(b.link.modemPath, QStringLiteral("Disconnect"), QVariant::fromValue(reply.value()))
            ->deleteLater();
        endLink(CONNECT_STATE_CANCEL_SUCCESS);
        return;
    }
    bool known = false;
    bool connected = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // From here on bearerConnectedChanged can match the bearer to this dial.
        b.link.bearerPath = bearerPath;
        const auto it = b.cache.bearers.constFind(bearerPath);
        known = it != b.cache.bearers.constEnd();
        connected = known && it->connected;
        // Listing the bearer now keeps a later Bearers update from treating it as new, and lets
        // its removal be noticed.
        if (!known && b.cache.modems.contains(b.link.modemPath)) {
            ModemInfo& modem = b.cache.modems[b.link.modemPath];
            if (!modem.bearers.contains(bearerPath))
                modem.bearers << bearerPath;
        }
    }
    if (!known)
        fetchBearer(bearerPath, b.link.modemPath); // reports the connection when it is up
    else if (connected)
        linkConnected();
    // Otherwise the bearer's Connected property turning true completes the dial.
}

void MmWorker::linkConnected()
{
    Runtime& b = runtime();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // The phase changes before the reports, so whoever reacts to them finds the link already
        // connected.
        b.link.phase = Phase::Connected;
    }
    report(CONNECT_STATE_CONNECT_SUCCESS);
    report(CONNECT_STATE_CONNECTED);
}

void MmWorker::hangUp(const QString& name, int type)
{
    Runtime& b = runtime();
    QString modemPath;
    // For Simple.Disconnect the path "/" means all bearers of the modem; it stays the target
    // unless a single bearer is found below.
    QString target = QStringLiteral("/");
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // Prefers the modem the link is using, and falls back to the current one when that is no
        // longer cached.
        const ModemInfo* modem = b.cache.modems.contains(b.link.modemPath) ? &b.cache.modems[b.link.modemPath]
                                                                           : currentModem(b.cache);
        if (!modem)
            return;
        modemPath = modem->path;
        if (b.link.phase == Phase::Connected && !b.link.bearerPath.isEmpty()) {
            target = b.link.bearerPath;
        } else if (b.link.phase == Phase::Dialing) {
            // "/" also ends the attempt; should it connect regardless, it is taken down.
            m_cancelledGenerations.insert(b.link.generation);
        } else if (b.link.phase == Phase::Idle) {
            // Without a link, the first connected bearer is chosen: if the first is down and the
            // second up, the second becomes the target.
            for (const QString& path : modem->bearers) {
                if (b.cache.bearers.value(path).connected) {
                    target = path;
                    break;
                }
            }
        }
        // The new number also makes the answer of a Connect still pending stale, which leads
        // onConnectReply to look it up in m_cancelledGenerations.
        generation = b.link.generation + 1;
        b.link.phase = Phase::Disconnecting;
        b.link.generation = generation;
        b.link.name = name;
        b.link.type = type;
        b.link.modemPath = modemPath;
        // "/" names no single bearer, so the link then keeps an empty path.
        b.link.bearerPath = target == QLatin1String("/") ? QString() : target;
        b.link.cancelRequested = false;
    }
    report(CONNECT_STATE_DISCONNECTING);
    QDBusPendingCallWatcher* watcher
        = callSimple(modemPath, QStringLiteral("Disconnect"), QVariant::fromValue(QDBusObjectPath(target)));
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation](QDBusPendingCallWatcher* w) { onDisconnectReply(generation, w); });
}

void MmWorker::onDisconnectReply(quint64 generation, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<> reply = *watcher;
    Runtime& b = runtime();
    // The link has moved on, for example because the modem vanished or a new dial began, and this
    // answer must not touch it.
    if (generation != b.link.generation || b.link.phase != Phase::Disconnecting)
        return;
    if (!reply.isError()) {
        // The daemon's word that the bearer is down may come after its answer; the connection
        // list must not name the line after the disconnected report.
        {
            std::lock_guard<std::mutex> lock(b.mutex);
            const auto it = b.cache.bearers.find(b.link.bearerPath);
            // Clearing the flag here also means that the daemon's later Connected=false is no
            // change and raises no second event.
            if (it != b.cache.bearers.end())
                it->connected = false;
        }
        endLink(CONNECT_STATE_DISCONNECTED);
        return;
    }
    qCDebug(lcMm) << "Disconnect failed:" << reply.error().name() << reply.error().message();
    message(Daemon::errorText(reply.error()));
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // After a failure the cache decides: a bearer still up returns the link to Connected,
        // otherwise it becomes Idle.
        const bool stillUp = b.cache.bearers.value(b.link.bearerPath).connected;
        b.link.phase = stillUp ? Phase::Connected : Phase::Idle;
    }
    report(CONNECT_STATE_DISCONNECT_FAILED);
}

void MmWorker::cancel(std::function<void(int)> done)
{
    Runtime& b = runtime();
    if (b.link.phase != Phase::Dialing || b.link.modemPath.isEmpty()) {
        done(0);
        return;
    }
    const quint64 generation = b.link.generation;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // If the Connect answer arrives before the one to this Disconnect, onConnectReply uses the
        // flag to report a cancel rather than a failure.
        b.link.cancelRequested = true;
    }
    // Disconnecting "/" makes the daemon abort the pending Connect (it fails as cancelled).
    QDBusPendingCallWatcher* watcher = callSimple(b.link.modemPath, QStringLiteral("Disconnect"),
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))));
    // The callback is kept outside the lambda under an id, because shutdown gives up waiting
    // cancels and deletes the watchers, whose lambdas then never run.
    const quint64 id = keepCancel(std::move(done));
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation, id](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const Done done = takeCancel(id);
            // An empty result means the callback has already been taken, so it is not called
            // twice.
            if (!done)
                return;
            const QDBusPendingReply<> reply = *w;
            Runtime& b = runtime();
            // Checked again because the Connect answer may have ended this attempt while the
            // Disconnect was under way.
            const bool pending = b.link.generation == generation && b.link.phase == Phase::Dialing;
            if (reply.isError()) {
                qCDebug(lcMm) << "cancel failed:" << reply.error().name() << reply.error().message();
                // The attempt may have ended meanwhile; then there is nothing left to cancel.
                done(pending ? 1 : 0);
                return;
            }
            if (pending) {
                // The daemon took everything down but has not answered the Connect yet.
                m_cancelledGenerations.insert(generation);
                // Raises the generation, so the number stored just above is what lets
                // onConnectReply recognise a connection that comes up after all.
                endLink(CONNECT_STATE_CANCEL_SUCCESS);
            }
            done(0);
        });
}

DaemonLink& MmWorker::link()
{
    return runtime().link;
}

// Common end of an attempt or connection, called without the mutex.
void MmWorker::endLink(int state)
{
    Runtime& b = runtime();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.link.phase = Phase::Idle;
        // Answers still on their way for the ended attempt no longer match and are ignored or
        // cleaned up.
        ++b.link.generation;
        b.link.cancelRequested = false;
    }
    // Comes last, when the link is already Idle and the mutex is free.
    report(state);
}

} // namespace Mm
