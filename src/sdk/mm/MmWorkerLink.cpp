// The ModemManager backend's worker, its second half: the one data connection it follows,
// from the dial through the daemon's progress to the hang-up or cancel, and what the
// registered callback is told about it.

#include "MmModemInfo.h"
#include "MmWorker.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

#include <mutex>
#include <optional>
#include <utility>

namespace Mm {

// Carries one data connection through the phases Idle, Dialing, Connected and Disconnecting,
// driven by requests, the daemon's signals and the replies to asynchronous D-Bus calls. A dial
// goes from dial() through tryPendingDial() to sendConnect(); onConnectReply() or
// bearerConnectedChanged() then completes it in linkConnected(), and endLink() brings the link
// back to Idle. The link's generation ties a late reply or timer to the attempt it was made for.
// Calls left over from abandoned attempts are tracked apart from the link, and a new dial is held
// until they are done. Phase and cache are written under b.mutex, which is released before
// report() or message() is called.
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
        // Stored for whichever modem the signal names, and before tryPendingDial() below, which
        // judges the modem by this cached state.
        found->state = to;
    }
    if (msg.path() != b.link.modemPath)
        return;
    // Registered is told only on the way up: a modem falling back from StateConnecting has a from
    // above StateRegistered and gets no message. The lastState tests keep a state that was just
    // reported from being reported again.
    if (b.link.phase == Phase::Dialing) {
        if (to == StateEnabling)
            message(SdkText::Words::Enabling);
        else if (to == StateSearching)
            message(SdkText::Words::Searching);
        else if (to == StateRegistered && from < StateRegistered)
            message(SdkText::Words::Registered);
        else if (to == StateConnecting && b.link.lastState != CONNECT_STATE_CONNECTING)
            report(CONNECT_STATE_CONNECTING);
        // This change may be the one a held dial waits for, or the one that makes it hopeless.
        // Once Connect has been sent the call returns at once.
        tryPendingDial();
    } else if (b.link.phase == Phase::Connected && to == StateDisconnecting
        && b.link.lastState != CONNECT_STATE_DISCONNECTING) {
        report(CONNECT_STATE_DISCONNECTING);
    }
}

// A bearer coming up either completes our dial or, with the link idle, is adopted as a new line.
// While dialing, the path matches only after onConnectReply() has stored it; if the signal comes
// before that reply, it is passed over here and onConnectReply() goes by the cached connected flag
// instead.
void MmWorker::bearerConnectedChanged(const QString& path, bool connected)
{
    Runtime& b = runtime();
    if (connected) {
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
            if (!modem || bearer.modemPath != modem->path)
                return;
            b.link.phase = Phase::Connected;
            // A new generation, so that a timer or reply left from an earlier attempt does not
            // take this line for its own.
            ++b.link.generation;
            // No profile was dialed for this line, so it goes by its APN.
            b.link.name = bearer.apn;
            b.link.type = bearerType(bearer, modem);
            b.link.modemPath = modem->path;
            b.link.bearerPath = path;
            b.link.cancelRequested = false;
        }
        // watchCounters() locks b.mutex itself and finds the bearer through link.bearerPath, so it
        // has to come after the block above has set the path and let go of the lock.
        watchCounters();
        report(CONNECT_STATE_CONNECTED);
        return;
    }
    // While Disconnecting, the loss is left to onDisconnectReply(), so that the end of the line is
    // reported once.
    if (b.link.phase == Phase::Connected && path == b.link.bearerPath)
        endLink(CONNECT_STATE_DISCONNECTED);
}

// Sends the call without blocking the worker. The watcher returned is a child of this object; the
// caller has to connect to its finished signal, and the handler there disposes of it with
// deleteLater().
QDBusPendingCallWatcher* MmWorker::callSimple(
    const QString& modemPath, const QString& method, const QVariant& arg)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, modemPath, kSimpleIface, method);
    call << arg;
    return new QDBusPendingCallWatcher(m_bus.asyncCall(call, DaemonBackend::kLongCallTimeoutMs), this);
}

// Starts an attempt on a fresh link and leaves the sending to tryPendingDial(). CONNECTING is
// reported even when there is no usable modem, so the callback hears of a start before it hears
// CONNECT_FAILED.
void MmWorker::dial(int type, const QString& name, const QVariantMap& properties)
{
    Runtime& b = runtime();
    QString modemPath;
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const ModemInfo* modem = currentModem(b.cache);
        const bool usable = modem && modem->has(kSimpleIface);
        // The next number is taken before Link() wipes the old one: after generation 6 this
        // attempt is 7, and whatever still carries 6 no longer matches.
        generation = b.link.generation + 1;
        b.link = Link();
        b.link.phase = Phase::Dialing;
        b.link.generation = generation;
        b.link.name = name;
        b.link.type = type;
        if (usable) {
            modemPath = modem->path;
            b.link.modemPath = modemPath;
            b.cache.preferredEquipmentId = modem->equipmentId;
        }
    }
    if (!modemPath.isEmpty())
        ModemInfoStore::prefer(modemPath);
    report(CONNECT_STATE_CONNECTING);
    if (modemPath.isEmpty()) {
        message(SdkText::Words::NoModem);
        endLink(CONNECT_STATE_CONNECT_FAILED);
        return;
    }
    m_dialProperties = properties;
    // The timer is not stopped when the attempt ends; the generation it carries lets
    // attemptTimedOut() ignore it. It runs from here, so the time a dial is held back counts as
    // well.
    QTimer::singleShot(
        SdkBackend::dialTimeoutMs(), this, [this, generation] { attemptTimedOut(generation); });
    tryPendingDial();
}

// Decides whether a held dial can go, has to wait or must fail. It is called from several places
// and has to bear repetition: connectSent keeps Connect from going out twice, and toldWaiting,
// shared by both waiting messages, lets one of them through per attempt.
void MmWorker::tryPendingDial()
{
    Runtime& b = runtime();
    if (b.link.phase != Phase::Dialing || b.link.connectSent)
        return;
    if (backgroundBusy()) {
        // ModemManager would refuse the dial while the modem still works on the last one.
        if (!std::exchange(b.link.toldWaiting, true))
            message(SdkText::Words::WaitingLastDial);
        // The dial stays pending; backgroundCall() and onConnectReply() come back here as the
        // earlier calls end.
        return;
    }
    // The verdict is formed under the lock and acted on after it, because endLink() takes the same
    // mutex.
    bool ready = false;
    bool waiting = false;
    std::optional<SdkText::Words> why;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const auto found = b.cache.modems.constFind(b.link.modemPath);
        if (found == b.cache.modems.constEnd()) {
            // The order of these tests picks the reason told. A modem that is neither ready nor
            // coming up, in StateRegistered but with LockSimPin, is told as SimPin and not as
            // NoNetwork.
            why = SdkText::Words::ModemRemoved;
        } else if (readyToDial(*found)) {
            ready = true;
        } else if (comingUp(*found)) {
            waiting = true;
        } else if (found->state == StateFailed) {
            why = wordsOfFailedReason(found->stateFailedReason).value_or(SdkText::Words::ModemFailed);
        } else if (found->unlockRequired == LockSimPin) {
            why = SdkText::Words::SimPin;
        } else if (found->unlockRequired == LockSimPuk) {
            why = SdkText::Words::SimPuk;
        } else if (found->registration == RegDenied) {
            why = SdkText::Words::RegistrationDenied;
        } else if (found->state >= StateRegistered) {
            // Registered, but with limited service only.
            why = SdkText::Words::NoNetwork;
        } else {
            why = SdkText::Words::ModemNotReady;
        }
    }
    if (ready) {
        sendConnect();
    } else if (waiting) {
        if (!std::exchange(b.link.toldWaiting, true))
            message(SdkText::Words::WaitingReady);
    } else {
        // Each branch that leaves both ready and waiting false has set why, so it holds a value
        // here.
        message(*why);
        endLink(CONNECT_STATE_CONNECT_FAILED);
    }
}

// connectSent is set before the call goes out; from then on a cancel, hang-up or timeout knows
// that the daemon has something to finish.
void MmWorker::sendConnect()
{
    Runtime& b = runtime();
    b.link.connectSent = true;
    const quint64 generation = b.link.generation;
    QDBusPendingCallWatcher* watcher
        = callSimple(b.link.modemPath, QStringLiteral("Connect"), m_dialProperties);
    // By the time of the answer the link may belong to another dial on another modem. The path
    // travels with the watcher so that onConnectReply() can still take a late connection down on
    // the right one.
    watcher->setProperty("modem", b.link.modemPath);
    m_dialProperties.clear();
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation](QDBusPendingCallWatcher* w) { onConnectReply(generation, w); });
}

// Both tests are needed: the generation differs once the attempt has ended or been replaced, while
// an attempt that connected keeps its generation and differs only in its phase.
void MmWorker::attemptTimedOut(quint64 generation)
{
    Runtime& b = runtime();
    if (b.link.generation != generation || b.link.phase != Phase::Dialing)
        return;
    qCWarning(lcMm) << "the dial has not connected within" << SdkBackend::dialTimeoutMs() / 1000 << "s";
    if (b.link.connectSent) {
        // As with a cancel: what the daemon can end, it ends; the rest finishes in the background.
        m_cancelledGenerations.insert(generation);
        noteBackground();
        backgroundCall(callSimple(b.link.modemPath, QStringLiteral("Disconnect"),
                           QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))),
            "Disconnect");
    }
    // With nothing sent, a busy background means that this dial was held behind an earlier one the
    // modem has yet to answer; otherwise the modem itself did not become ready in time.
    message(b.link.connectSent ? SdkText::Words::ModemNoAnswer
            : backgroundBusy() ? SdkText::Words::ModemNoAnswer
                               : SdkText::Words::ModemNotReady);
    endLink(CONNECT_STATE_CONNECT_FAILED);
}

// Follows a Disconnect whose outcome no longer concerns the link: an error is only logged. The
// lambda keeps the bare pointer what until the answer comes, so pass a string literal.
void MmWorker::backgroundCall(QDBusPendingCallWatcher* watcher, const char* what)
{
    ++m_backgroundCalls;
    noteBackground();
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, what](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // Lowered before tryPendingDial() below, which would otherwise still count this call as
        // running and go on holding the dial.
        --m_backgroundCalls;
        noteBackground();
        if (w->isError())
            qCDebug(lcMm).noquote() << what
                                    << "of an earlier attempt failed:" << Daemon::errorText(w->error());
        tryPendingDial();
    });
}

// An abandoned attempt can leave two things open: a Disconnect under way, which is counted, and a
// Connect without an answer, remembered by its generation. Either one holds the next dial.
bool MmWorker::backgroundBusy() const
{
    return m_backgroundCalls > 0 || !m_cancelledGenerations.isEmpty();
}

// Copies backgroundBusy() into the cache for those who read only that. It belongs after a change
// to the count or the set, and b.mutex must be free, since it is locked here.
void MmWorker::noteBackground()
{
    Runtime& b = runtime();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.cache.finishingInBackground = backgroundBusy();
}

void MmWorker::onConnectReply(quint64 generation, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    Runtime& b = runtime();
    if (generation != b.link.generation || b.link.phase != Phase::Dialing) {
        // A dial that was cancelled or given up but connected after all is taken down; the
        // next dial waits for that too.
        const QString modemPath = watcher->property("modem").toString();
        // True for a generation that cancel(), hangUp() or attemptTimedOut() gave up. Only then is
        // a late connection ours to take down.
        const bool cancelled = m_cancelledGenerations.remove(generation);
        noteBackground();
        if (cancelled && !reply.isError())
            backgroundCall(
                callSimple(modemPath, QStringLiteral("Disconnect"), QVariant::fromValue(reply.value())),
                "Disconnect");
        else if (reply.isError())
            qCDebug(lcMm).noquote() << "Connect of an earlier attempt ended:"
                                    << Daemon::errorText(reply.error());
        // If a late bearer is being taken down, backgroundCall() has already raised the count and
        // the held dial goes on waiting; otherwise it can go now.
        tryPendingDial();
        return;
    }
    if (reply.isError()) {
        const QDBusError error = reply.error();
        if (b.link.cancelRequested) {
            endLink(CONNECT_STATE_CANCEL_SUCCESS);
            return;
        }
        message(wordsOfError(error.name()), Daemon::errorText(error));
        endLink(CONNECT_STATE_CONNECT_FAILED);
        return;
    }
    const QString bearerPath = reply.value().path();
    if (b.link.cancelRequested) {
        backgroundCall(
            callSimple(b.link.modemPath, QStringLiteral("Disconnect"), QVariant::fromValue(reply.value())),
            "Disconnect");
        endLink(CONNECT_STATE_CANCEL_SUCCESS);
        return;
    }
    bool known = false;
    bool connected = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // From here on bearerConnectedChanged() recognises the dial's bearer. The flag is read
        // under the same lock, for the bearer may have come up before this reply.
        b.link.bearerPath = bearerPath;
        const auto it = b.cache.bearers.constFind(bearerPath);
        known = it != b.cache.bearers.constEnd();
        connected = known && it->connected;
        // The contains() test comes first because operator[] would create an empty entry for a
        // modem that has gone.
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
    // ModemManager brings the bearer up and leaves the interface to a connection manager:
    // without NetworkManager on the bus, nothing gives this computer an address.
    const bool configured = m_bus.interface()
        && m_bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.NetworkManager"));
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.link.phase = Phase::Connected;
        b.link.unconfigured = !configured;
    }
    if (!configured)
        message(SdkText::Words::NothingConfigures);
    // The starting counts are taken before the callback hears of the line, so traffic set off by
    // that report is counted.
    watchCounters();
    // First the outcome of the dial, then the standing state; a line adopted in
    // bearerConnectedChanged() gets only the second.
    report(CONNECT_STATE_CONNECT_SUCCESS);
    report(CONNECT_STATE_CONNECTED);
}

// Turns whatever the link is doing into a hang-up. The target is the followed bearer when
// connected, or the first connected bearer of the modem when idle; otherwise it stays "/", which
// ModemManager takes as all bearers of the modem.
void MmWorker::hangUp(const QString& name, int type)
{
    Runtime& b = runtime();
    QString modemPath;
    QString target = QStringLiteral("/");
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // The link's own modem goes before the current one, so a line is hung up on the modem that
        // carries it.
        const ModemInfo* modem = b.cache.modems.contains(b.link.modemPath) ? &b.cache.modems[b.link.modemPath]
                                                                           : currentModem(b.cache);
        if (!modem)
            return;
        modemPath = modem->path;
        if (b.link.phase == Phase::Connected && !b.link.bearerPath.isEmpty()) {
            target = b.link.bearerPath;
        } else if (b.link.phase == Phase::Dialing) {
            // "/" also ends the attempt; should it connect regardless, it is taken down.
            if (b.link.connectSent) {
                m_cancelledGenerations.insert(b.link.generation);
                b.cache.finishingInBackground = true; // under the lock already
            }
        } else if (b.link.phase == Phase::Idle) {
            for (const QString& path : modem->bearers) {
                if (b.cache.bearers.value(path).connected) {
                    target = path;
                    break;
                }
            }
        }
        // If the dial was generation 7, 7 is now among the cancelled ones and the hang-up is 8.
        // The answer to Connect then finds 7 outdated and is cleaned up after, while the answer to
        // Disconnect has to carry 8.
        generation = b.link.generation + 1;
        b.link.phase = Phase::Disconnecting;
        b.link.generation = generation;
        b.link.name = name;
        b.link.type = type;
        b.link.modemPath = modemPath;
        b.link.bearerPath = target == QLatin1String("/") ? QString() : target;
        b.link.cancelRequested = false;
    }
    report(CONNECT_STATE_DISCONNECTING);
    QDBusPendingCallWatcher* watcher
        = callSimple(modemPath, QStringLiteral("Disconnect"), QVariant::fromValue(QDBusObjectPath(target)));
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation](QDBusPendingCallWatcher* w) { onDisconnectReply(generation, w); });
}

// Heeds only the answer to the hang-up still in progress. Success ends the link; after an error
// the cached bearer decides whether the line is followed on as Connected or dropped to Idle.
void MmWorker::onDisconnectReply(quint64 generation, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<> reply = *watcher;
    Runtime& b = runtime();
    if (generation != b.link.generation || b.link.phase != Phase::Disconnecting)
        return;
    if (!reply.isError()) {
        // The daemon's word that the bearer is down may come after its answer; the connection
        // list must not name the line after the disconnected report.
        {
            std::lock_guard<std::mutex> lock(b.mutex);
            const auto it = b.cache.bearers.find(b.link.bearerPath);
            if (it != b.cache.bearers.end())
                it->connected = false;
        }
        endLink(CONNECT_STATE_DISCONNECTED);
        return;
    }
    message(SdkText::Words::DisconnectFailed, Daemon::errorText(reply.error()));
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const bool stillUp = b.cache.bearers.value(b.link.bearerPath).connected;
        b.link.phase = stillUp ? Phase::Connected : Phase::Idle;
    }
    report(CONNECT_STATE_DISCONNECT_FAILED);
}

// Does not wait for the daemon: done gets 0 before this returns, also when there is nothing to
// cancel. A dial that is still held has sent nothing, so endLink() alone ends it.
void MmWorker::cancel(std::function<void(int)> done)
{
    Runtime& b = runtime();
    if (b.link.phase != Phase::Dialing || b.link.modemPath.isEmpty()) {
        done(0);
        return;
    }
    if (b.link.connectSent) {
        // ModemManager aborts no dial the modem has begun: it answers when the modem does.
        // The attempt ends here; the daemon finishes it in the background, and should it
        // connect after all, the bearer is taken down. "/" ends what the daemon can end.
        m_cancelledGenerations.insert(b.link.generation);
        noteBackground();
        backgroundCall(callSimple(b.link.modemPath, QStringLiteral("Disconnect"),
                           QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))),
            "Disconnect");
        message(SdkText::Words::StillFinishing);
    }
    endLink(CONNECT_STATE_CANCEL_SUCCESS);
    done(0);
}

// A reference to the very link used here, not a copy, so changes made through it show at once.
DaemonLink& MmWorker::link()
{
    return runtime().link;
}

// Raising the generation makes outstanding replies and timers of the ended attempt fail their
// checks. The report comes last, when the phase is already Idle and the mutex is free.
void MmWorker::endLink(int state)
{
    Runtime& b = runtime();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.link.phase = Phase::Idle;
        ++b.link.generation;
        b.link.cancelRequested = false;
    }
    report(state);
}

} // namespace Mm
