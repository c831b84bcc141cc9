#ifndef NOTIFYSERVICE_H
#define NOTIFYSERVICE_H

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include "common/SiblingInterfaces.h"

// The host's notification service: callable from any thread; delivers each notification to
// the target plug-in's INotify::Notify on the thread this object lives in (the GUI thread),
// in the order sent. Keeps a record of everything sent, for the frame's log and for tests.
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

    QList<Record> records() const;
    QList<Record> records(unsigned int code) const;
    void clearRecords();
    // false: record only, deliver nothing (tests that watch what the plug-in sends).
    void setDeliveryEnabled(bool enabled);

signals:
    // Emitted on the service's thread after each delivery pass of one notification.
    void notified(const QString& target, unsigned int code, unsigned int wParam, unsigned int lParam);

private:
    void deliver(const Record& record);

    mutable QMutex m_mutex;
    QList<Record> m_records;
    bool m_bDeliver = true;
};

#endif // NOTIFYSERVICE_H
