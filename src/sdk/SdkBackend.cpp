// Chooses the backend at the first call of the SDK (SdkApi.cpp forwards the C functions here).

#include "SdkBackend.h"
#include "AutoBackend.h"
#include "SdkBackendOps.h"
#include "SdkSim.h"

#include <QtGlobal>

#include <mutex>

namespace {

// Pairs a selectable name with the function that hands out that backend's table. Names must be
// lower case, because select() and chosen() lower-case their input before find() compares it
// exactly.
struct Choice {
    const char* name;
    const SdkBackendOps& (*ops)();
};

const Choice kChoices[] = {
    { "sim", &simBackendOps },
    { "modemmanager", &mmBackendOps },
    { "networkmanager", &nmBackendOps },
    { "auto", &AutoBackend::ops },
};
const Choice* const kSim = &kChoices[0];
const Choice* const kAuto = &kChoices[3];

std::mutex g_mutex;
const Choice* g_requested = nullptr;
const Choice* g_chosen = nullptr; // fixed for the process once set
QString g_userDataDirectory; // named by the host; under g_mutex

const Choice* find(const QString& name)
{
    for (const Choice& choice : kChoices) {
        if (name == QLatin1String(choice.name))
            return &choice;
    }
    return nullptr;
}

const Choice* chosen()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    if (!g_chosen) {
        g_chosen = g_requested;
        if (!g_chosen) {
            const QString env = qEnvironmentVariable("DIALUP_MODEM").trimmed().toLower();
            g_chosen = env.isEmpty() ? kSim : find(env);
            if (!g_chosen) {
                qWarning("sdk: unknown DIALUP_MODEM value \"%s\", using the simulator", qPrintable(env));
                g_chosen = kSim;
            }
        }
        const Choice* choice = g_chosen;
        lock.unlock();
        // Not under the lock: whoever hears of what the backend publishes may ask which runs.
        if (choice->ops().chosen)
            choice->ops().chosen();
        return choice;
    }
    return g_chosen;
}

} // namespace

namespace SdkBackend {

// The lock taken in chosen() is released before the backend's function runs, so a call that blocks
// there does not hold up others here.
const SdkBackendOps& ops()
{
    return chosen()->ops();
}

QStringList names()
{
    QStringList list;
    for (const Choice& choice : kChoices)
        list << QLatin1String(choice.name);
    return list;
}

bool select(const QString& name)
{
    const Choice* choice = find(name.trimmed().toLower());
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!choice)
        return false;
    if (!g_chosen) {
        g_requested = choice;
        return true;
    }
    // "auto" in use answers to "auto" and, once it has found one, to the daemon it uses.
    if (g_chosen == kAuto && choice != kAuto)
        return AutoBackend::chosen() == QLatin1String(choice->name);
    return g_chosen == choice;
}

QString current()
{
    const Choice* choice = chosen();
    if (choice == kAuto) {
        const QString found = AutoBackend::chosen();
        return found.isEmpty() ? QLatin1String(kAuto->name) : found;
    }
    return QLatin1String(choice->name);
}

Reason noModemReason()
{
    return ops().noModemReason();
}

QString connectionNotice()
{
    const SdkBackendOps& table = ops();
    return table.connectionNotice ? table.connectionNotice() : QString();
}

void setUserDataDirectory(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_userDataDirectory = path;
    }
    if (!path.isEmpty())
        SdkSim::setUserDataDirectory(path);
}

QString userDataDirectory()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_userDataDirectory;
}

} // namespace SdkBackend
