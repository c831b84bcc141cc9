/*
 * Holds the process-wide table of plug-ins and answers lookups by CLSID. The HostApi and
 * HostInternal functions forward to a single registry object, which is also what Startup hands out
 * as the container. A hash finds the entries while a separate list remembers registration order,
 * and both change together under one mutex. An entry leaves by explicit removal, by replacement or
 * when its object is destroyed.
 */
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <atomic>

#include "HostApi.h"
#include "HostInternal.h"
#include "PluginInterfaces.h"
#include "Startup.h"

namespace {

// Lookups come from the GUI thread, the SDK callback thread and worker threads alike.
class PluginRegistry : public IPluginContainer {
public:
    struct Entry {
        QObject* object = nullptr;
        int type = 0;
        // Kept so that removing the entry can also cut the callback on the object's destruction.
        QMetaObject::Connection destroyedConnection;
    };

    QObject* QueryPlugin(const QString& clsid, int type) override
    {
        Q_UNUSED(type); // the call and device-manager plug-ins share a type number
        QMutexLocker lock(&m_mutex);
        const auto it = m_entries.constFind(clsid);
        return it == m_entries.constEnd() ? nullptr : it->object;
    }

    void add(const QString& clsid, QObject* object, int type)
    {
        QMutexLocker lock(&m_mutex);
        // Registering a CLSID again replaces the old entry and moves it to the end of the order. A
        // null object therefore just unregisters the CLSID.
        removeLocked(clsid);
        if (nullptr == object)
            return;
        Entry entry;
        entry.object = object;
        entry.type = type;
        // A plug-in deleted without unregistering must not stay reachable as a dangling pointer.
        entry.destroyedConnection = QObject::connect(object, &QObject::destroyed, [this, clsid, object]() {
            QMutexLocker innerLock(&m_mutex);
            const auto it = m_entries.find(clsid);
            // While this callback waited for the lock, another thread may have registered a
            // different object under the same CLSID; comparing the pointers keeps that newer
            // entry.
            if (it != m_entries.end() && it->object == object) {
                m_entries.erase(it);
                m_order.removeAll(clsid);
            }
        });
        m_entries.insert(clsid, entry);
        m_order.append(clsid);
    }

    void remove(const QString& clsid)
    {
        QMutexLocker lock(&m_mutex);
        removeLocked(clsid);
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        // The connection handles are lost with the entries, so they are cut first.
        for (const Entry& entry : qAsConst(m_entries))
            QObject::disconnect(entry.destroyedConnection);
        m_entries.clear();
        m_order.clear();
    }

    bool contains(const QString& clsid)
    {
        QMutexLocker lock(&m_mutex);
        return m_entries.contains(clsid);
    }

    QList<QString> order()
    {
        QMutexLocker lock(&m_mutex);
        return m_order;
    }

private:
    // The caller must hold m_mutex, which is not recursive; add() and remove() already do. An
    // unknown CLSID is ignored.
    void removeLocked(const QString& clsid)
    {
        const auto it = m_entries.find(clsid);
        if (it == m_entries.end())
            return;
        // Must precede the erase, which destroys the entry holding the handle.
        QObject::disconnect(it->destroyedConnection);
        m_entries.erase(it);
        m_order.removeAll(clsid);
    }

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    QList<QString> m_order;
};

PluginRegistry& registry()
{
    static PluginRegistry instance;
    return instance;
}

std::atomic<bool> g_containerEnabled { true };

} // namespace

IPluginContainer* Startup::GetPluginContainer()
{
    // The switch hides only this access path; HostApi::plugin() and the broadcasts still reach the
    // registry while it is off.
    return g_containerEnabled.load() ? &registry() : nullptr;
}

void HostApi::registerPlugin(const QString& clsid, QObject* plugin, int type)
{
    registry().add(clsid, plugin, type);
}

void HostApi::unregisterPlugin(const QString& clsid)
{
    registry().remove(clsid);
}

void HostApi::clearPlugins()
{
    registry().clear();
}

QObject* HostApi::plugin(const QString& clsid)
{
    return registry().QueryPlugin(clsid, 0);
}

void HostApi::setContainerEnabled(bool enabled)
{
    g_containerEnabled.store(enabled);
}

bool HostInternal::isRegistered(const QString& clsid)
{
    return registry().contains(clsid);
}

QList<QString> HostInternal::registeredClsids()
{
    return registry().order();
}

void HostInternal::resetContainer()
{
    registry().clear();
    g_containerEnabled.store(true);
}
