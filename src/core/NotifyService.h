#ifndef NOTIFYSERVICE_H
#define NOTIFYSERVICE_H

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include "common/SiblingInterfaces.h"

// The host's notification service: callable from any thread; delivers each notification to
// the target plug-in's INotify::Notify on the thread this object lives in (the GUI thread),
// in the order sent. Keeps a record of the most recent notifications sent (a ring, so that a
// long session does not grow), for the frame's log and for tests.
class HostNotifyService : public QObject, public INotifyService {
    Q_OBJECT
    Q_INTERFACES(INotifyService)
public:
    struct Record {
        QString target; // empty for a broadcast
        unsigned int code = 0;
        unsigned int wParam = 0;
        unsigned int lParam = 0;
        bool broadcast = false;
    };

    explicit HostNotifyService(QObject* parent = nullptr);
    ~HostNotifyService() override;

    int SendNotify(
        const QString& clsid, unsigned int code, unsigned int wParam, unsigned int lParam) override;
    int BroadcastNotify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

    static constexpr int kDefaultRecordLimit = 4096;

    // Oldest first; at most recordLimit() of them.
    QList<Record> records() const;
    QList<Record> records(unsigned int code) const;
    void clearRecords();
    // 0 keeps no records; lowering the limit drops the oldest at once.
    void setRecordLimit(int limit);
    int recordLimit() const;
    // false: record only, deliver nothing (tests that watch what the plug-in sends).
    void setDeliveryEnabled(bool enabled);

signals:
    // Emitted on the service's thread after each delivery pass of one notification.
    void notified(const QString& target, unsigned int code, unsigned int wParam, unsigned int lParam);

private:
    void post(const Record& record);
    void deliver(const Record& record);
    void trimLocked();

    mutable QMutex m_mutex;
    QList<Record> m_records;
    int m_recordLimit = kDefaultRecordLimit;
    bool m_bDeliver = true;
};

#endif // NOTIFYSERVICE_H
