#ifndef DIALUPCANCELTHREAD_H
#define DIALUPCANCELTHREAD_H

#include <QString>
#include <QThread>

// Short-lived worker: each start makes one SDK CancelConnect call and reports it.
// Counted with CommonUtils::ThreadCountInc/Dec under DialupCancelThread::threadCountFile().
class DialupCancelThread : public QThread {
    Q_OBJECT
public:
    DialupCancelThread();
    ~DialupCancelThread() override;

    static QString threadCountFile();

signals:
    // true when the SDK accepted the cancel; emitted on the worker's thread.
    void CancelExecuted(bool success);

protected:
    void run() override;
};

#endif // DIALUPCANCELTHREAD_H
