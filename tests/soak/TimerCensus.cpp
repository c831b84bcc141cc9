#include "TimerCensus.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QThread>
#include <mutex>
#include <unordered_set>

// Qt's tool hook table (qhooks_p.h): slot 3 is called from every QObject constructor,
// slot 4 from every destructor. Stable across Qt 5; debuggers and inspectors rely on it.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

constexpr int kAddQObject = 3;
constexpr int kRemoveQObject = 4;

struct Census {
    std::mutex mutex;
    std::unordered_set<QObject*> objects;
    bool installed = false;
};

Census& census()
{
    static Census* instance = new Census; // outlives every static QObject
    return *instance;
}

void added(QObject* object)
{
    std::lock_guard<std::mutex> lock(census().mutex);
    census().objects.insert(object);
}

void removed(QObject* object)
{
    std::lock_guard<std::mutex> lock(census().mutex);
    census().objects.erase(object);
}

} // namespace

namespace TimerCensus {

void install()
{
    Census& c = census();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.installed)
        return;
    c.installed = true;
    qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&removed);
}

int liveTimers()
{
    Census& c = census();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (nullptr == dispatcher)
        return -1;
    // Held while counting: a destructor elsewhere waits in removed() until we are done.
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.installed)
        return -1;
    int count = 0;
    QThread* self = QThread::currentThread();
    for (QObject* object : c.objects) {
        if (object->thread() == self)
            count += dispatcher->registeredTimers(object).size();
    }
    return count;
}

} // namespace TimerCensus
