#include "ModemInfo.h"

#include <QCoreApplication>

bool ModemInfo::State::operator==(const State& other) const
{
    return signalPercent == other.signalPercent && operatorName == other.operatorName
        && accessTechnology == other.accessTechnology && lock == other.lock && pinRetries == other.pinRetries
        && pukRetries == other.pukRetries && roaming == other.roaming;
}

ModemInfo* ModemInfo::instance()
{
    // Never deleted: a backend thread may still publish while the process exits. It belongs to
    // the application's thread whoever asks first, not to a backend thread that ends.
    static ModemInfo* info = [] {
        auto* created = new ModemInfo;
        if (QCoreApplication* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return info;
}

ModemInfo::State ModemInfo::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

void ModemInfo::publish(const State& state)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == state)
            return;
        m_state = state;
    }
    emit changed();
}
