/*
 * Keeps one mutex-guarded record of the simulated operator, access technology, SIM lock and PIN
 * tries, and turns changes to it into ModemInfo snapshots. The setters and enterPin hand a lambda
 * to apply, which runs it under the mutex, copies the result out, releases the mutex, then sets
 * the PIN status and publishes the snapshot. publishModemInfo sends the current snapshot without a
 * change and leaves the PIN status alone.
 */
#include "SimNetwork.h"

#include "ModemInfo.h"
#include "SdkSim.h"

#include <functional>
#include <mutex>

namespace {

enum : int { PinRequired = 1, PukRequired = 2, PinReady = 8 };
constexpr int kPinTries = 3;
constexpr int kPukTries = 10;

struct NetworkState {
    std::mutex mutex;
    QString operatorName = QStringLiteral("SimNet");
    QString technology = QStringLiteral("LTE");
    ModemInfo::Lock lock = ModemInfo::Lock::None;
    QString pin; // the code the simulated SIM expects; test data, not a user's secret
    int pinTries = kPinTries;
};

NetworkState& network()
{
    // Allocated once and not deleted, so the record stays usable for calls made while static
    // objects are being destroyed.
    static NetworkState* instance = new NetworkState;
    return *instance;
}

ModemInfo::State stateOf(const NetworkState& n)
{
    ModemInfo::State state;
    state.operatorName = n.operatorName;
    state.accessTechnology = n.technology;
    state.lock = n.lock;
    // A blocked SIM reports 0 PIN tries whatever the counter holds.
    state.pinRetries = n.lock == ModemInfo::Lock::Puk ? 0 : n.pinTries;
    state.pukRetries = kPukTries;
    return state;
}

// Takes the lock's mutex; the SDK's PIN status follows the lock.
void apply(const std::function<void(NetworkState&)>& change)
{
    ModemInfo::State state;
    int pinStatus = PinReady;
    {
        NetworkState& n = network();
        std::lock_guard<std::mutex> lock(n.mutex);
        change(n);
        state = stateOf(n);
        pinStatus = n.lock == ModemInfo::Lock::Pin ? PinRequired
            : n.lock == ModemInfo::Lock::Puk       ? PukRequired
                                                   : PinReady;
    }
    // Done after the mutex is released: it is not recursive, so a receiver that called back into
    // these functions would otherwise deadlock.
    SdkSim::setPinStatus(pinStatus);
    ModemInfo::instance()->publish(state);
}

} // namespace

namespace SdkSim {

void setNetwork(const QString& operatorName, const QString& technology)
{
    apply([&](NetworkState& n) {
        n.operatorName = operatorName;
        n.technology = technology;
    });
}

void requirePin(const QString& pin, int tries)
{
    apply([&](NetworkState& n) {
        n.pin = pin;
        // At least one try, so that a SIM asking for its PIN is not already used up.
        n.pinTries = qMax(1, tries);
        n.lock = ModemInfo::Lock::Pin;
    });
}

void blockSim()
{
    apply([](NetworkState& n) {
        n.pinTries = 0;
        n.lock = ModemInfo::Lock::Puk;
    });
}

void resetModemInfo()
{
    apply([](NetworkState& n) {
        n.operatorName = QStringLiteral("SimNet");
        n.technology = QStringLiteral("LTE");
        n.lock = ModemInfo::Lock::None;
        n.pin.clear();
        n.pinTries = kPinTries;
    });
}

void publishModemInfo()
{
    ModemInfo::State state;
    {
        NetworkState& n = network();
        std::lock_guard<std::mutex> lock(n.mutex);
        state = stateOf(n);
    }
    ModemInfo::instance()->publish(state);
}

SimUnlock::Result enterPin(const QString& pin)
{
    SimUnlock::Result result;
    apply([&](NetworkState& n) {
        switch (n.lock) {
        case ModemInfo::Lock::Puk:
            result.outcome = SimUnlock::Outcome::PukRequired;
            result.retriesLeft = kPukTries;
            return;
        case ModemInfo::Lock::Pin:
            break;
        // Without a lock any code is answered with Unlocked and nothing in the record changes.
        default:
            result.outcome = SimUnlock::Outcome::Unlocked;
            return;
        }
        if (pin == n.pin) {
            n.lock = ModemInfo::Lock::None;
            n.pinTries = kPinTries;
            result.outcome = SimUnlock::Outcome::Unlocked;
            return;
        }
        // With tries = 3, two wrong codes give WrongPin with 2 and then 1 left; the third brings
        // the counter to 0 and blocks the SIM.
        if (--n.pinTries <= 0) {
            n.pinTries = 0;
            n.lock = ModemInfo::Lock::Puk;
            result.outcome = SimUnlock::Outcome::PukRequired;
            result.retriesLeft = kPukTries;
            return;
        }
        result.outcome = SimUnlock::Outcome::WrongPin;
        result.retriesLeft = n.pinTries;
    });
    return result;
}

} // namespace SdkSim
