#ifndef MODEMINFO_H
#define MODEMINFO_H

// What the modem in use says about itself beyond the SDK's C functions: signal quality,
// operator, access technology and the SIM's lock with the attempts left. The backend's thread
// publishes it, any thread reads it (under a mutex: never a wait for a daemon). changed() is
// emitted on the publishing thread, so GUI code connects to it queued.

#include <QObject>
#include <QString>

#include <mutex>

class ModemInfo : public QObject {
    Q_OBJECT
public:
    enum class Lock { Unknown, None, Pin, Puk, Other };

    struct State {
        int signalPercent = -1; // 0..100; -1 while the modem does not tell
        QString operatorName; // as the network names itself: outside text
        QString accessTechnology; // "LTE", "UMTS", ...; empty when unknown
        Lock lock = Lock::Unknown;
        int pinRetries = -1; // -1: not known
        int pukRetries = -1;
        bool roaming = false; // registered on a network other than the SIM's own
        bool operator==(const State& other) const;
        bool operator!=(const State& other) const { return !(*this == other); }
    };

    static ModemInfo* instance();

    State state() const;
    // Replaces the state; changed() follows when it differs. Backends only.
    void publish(const State& state);

signals:
    void changed();

private:
    ModemInfo() = default;

    mutable std::mutex m_mutex;
    State m_state;
};

#endif // MODEMINFO_H
