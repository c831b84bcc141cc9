#ifndef SIMUNLOCK_H
#define SIMUNLOCK_H

// Entering the SIM's PIN on the modem in use. The PIN goes to the modem and nowhere else: it
// is neither logged nor kept once the modem has answered.

#include <QString>

#include <functional>

namespace SimUnlock {

enum class Outcome {
    Unlocked, // the SIM took the PIN
    WrongPin, // refused; retriesLeft says how many tries remain (-1: not known)
    PukRequired, // no tries left, or the SIM was blocked already: only the PUK helps now
    Failed // no modem, no SIM, no daemon, or the modem's own error (message)
};

struct Result {
    Outcome outcome = Outcome::Failed;
    int retriesLeft = -1;
    QString message; // the modem's or daemon's words for Failed: outside text
};

// PIN of 4 to 8 digits, as a SIM accepts it.
bool isWellFormed(const QString& pin);

// Sends pin on the backend's own thread (the caller never waits for the modem). done runs
// once, on that thread or, for a refusal made at once, on the caller's: hand it to the GUI
// thread queued. A malformed PIN is Failed at once and reaches no modem. A backend that stops
// while the modem has not answered drops done unanswered.
void sendPin(const QString& pin, std::function<void(const Result&)> done);

} // namespace SimUnlock

#endif // SIMUNLOCK_H
