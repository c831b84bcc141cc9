/*
 * Queues notifications for plug-ins and keeps a bounded log of what was sent. Both send calls fill
 * a record and hand it to one posting step, which logs it and, when delivery is on, queues the
 * delivery on the service's event loop. Delivery then resolves the targets through the plug-in
 * registry and calls their notify interface. One mutex guards the log, its limit and the delivery
 * switch, and it is not held while plug-ins run.
 */
#include <QMetaObject>
#include <QMutexLocker>

#include "HostApi.h"
#include "HostInternal.h"
#include "NotifyService.h"
#include "PluginInterfaces.h"

HostNotifyService::HostNotifyService(QObject* parent)
    : QObject(parent)
{
}

HostNotifyService::~HostNotifyService() = default;

int HostNotifyService::SendNotify(
    const QString& clsid, unsigned int code, unsigned int wParam, unsigned int lParam)
{
    Record record;
    record.target = clsid;
    record.code = code;
    record.wParam = wParam;
    record.lParam = lParam;
    record.broadcast = false;
    // The result is 0 even when no such plug-in is registered, because the target is looked up
    // only at delivery.
    post(record);
    return 0;
}

int HostNotifyService::BroadcastNotify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    Record record;
    record.code = code;
    record.wParam = wParam;
    record.lParam = lParam;
    record.broadcast = true;
    post(record);
    return 0;
}

void HostNotifyService::post(const Record& record)
{
    QMutexLocker lock(&m_mutex);
    if (m_recordLimit > 0) {
        m_records.append(record);
        trimLocked();
    }
    // Posting under the lock keeps the delivery order the same as the record order.
    // Always queued, even on the service's own thread, so a Notify never re-enters its sender.
    if (m_bDeliver)
        QMetaObject::invokeMethod(
            this, [this, record]() { deliver(record); }, Qt::QueuedConnection);
}

// The caller must hold m_mutex. With a limit of 3 and 5 records, the two oldest go.
void HostNotifyService::trimLocked()
{
    while (m_records.size() > m_recordLimit)
        m_records.removeFirst();
}

QList<HostNotifyService::Record> HostNotifyService::records() const
{
    QMutexLocker lock(&m_mutex);
    return m_records;
}

QList<HostNotifyService::Record> HostNotifyService::records(unsigned int code) const
{
    QMutexLocker lock(&m_mutex);
    QList<Record> matching;
    for (const Record& record : m_records) {
        if (record.code == code)
            matching.append(record);
    }
    return matching;
}

void HostNotifyService::clearRecords()
{
    QMutexLocker lock(&m_mutex);
    m_records.clear();
}

void HostNotifyService::setRecordLimit(int limit)
{
    QMutexLocker lock(&m_mutex);
    // A negative limit counts as 0, which empties the log here and makes post() skip logging.
    m_recordLimit = qMax(0, limit);
    trimLocked();
}

int HostNotifyService::recordLimit() const
{
    QMutexLocker lock(&m_mutex);
    return m_recordLimit;
}

void HostNotifyService::setDeliveryEnabled(bool enabled)
{
    QMutexLocker lock(&m_mutex);
    // Read when a notification is posted, so deliveries already queued still run after switching
    // off.
    m_bDeliver = enabled;
}

void HostNotifyService::deliver(const Record& record)
{
    // Each target is looked up afresh: an earlier Notify may have removed a plug-in.
    const QList<QString> targets
        = record.broadcast ? HostInternal::registeredClsids() : QList<QString> { record.target };
    for (const QString& clsid : targets) {
        QObject* object = HostApi::plugin(clsid);
        if (nullptr == object)
            continue;
        // qt_metacast returns the address of the INotify part itself, or null if the plug-in does
        // not declare that interface, so the static_cast from void* needs no further adjustment.
        auto* notify = static_cast<INotify*>(object->qt_metacast(INotify_iid));
        if (nullptr == notify)
            continue;
        notify->Notify(record.code, record.wParam, record.lParam);
    }
    emit notified(record.target, record.code, record.wParam, record.lParam);
}
