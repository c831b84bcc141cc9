#ifndef DIALUPMSGTHREAD_H
#define DIALUPMSGTHREAD_H

#include <QThread>

// Short-lived thread of the controller's message pump: each start emits ThreadTimeOut()
// once and ends. The signal is delivered queued to the GUI thread, so the next connection
// message is shown there at the earliest on the next event-loop pass. Touches no state.
class DialupMsgThread : public QThread {
    Q_OBJECT
public:
    DialupMsgThread();
    ~DialupMsgThread() override;

signals:
    // Emitted once per run, from the thread itself.
    void ThreadTimeOut();

protected:
    void run() override;
};

#endif // DIALUPMSGTHREAD_H
