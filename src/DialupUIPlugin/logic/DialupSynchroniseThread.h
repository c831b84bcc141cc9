#ifndef DIALUPSYNCHRONISETHREAD_H
#define DIALUPSYNCHRONISETHREAD_H

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

// Request slot of the connect worker: one pending request, no queue.
enum _enDialupRequestType : int {
    INVALID_REQUEST = -1, // slot empty
    CONNECT_REQUEST = 0,
    DISCONNECT_REQUEST = 1,
    QUIT_REQUEST = 2
};

// Long-lived worker that makes the blocking SDK Connect and Disconnect calls.
// The object lives in the GUI thread; run() sleeps until a request is posted with
// SetDialupData. Outcomes are not reported back: they arrive as SDK events.
// Counted with CommonUtils::ThreadCountInc/Dec under DialupSynchroniseThread::threadCountFile().
class DialupSynchroniseThread : public QThread {
    Q_OBJECT
public:
    DialupSynchroniseThread();
    ~DialupSynchroniseThread() override;

    // Posts a request, replacing one not yet taken. An empty profile keeps the last name,
    // type 5 (CONNECT_TYPE_NONE) keeps the last type. Any thread.
    void SetDialupData(_enDialupRequestType request, QString profile, int connectType);

    // Empties the request slot; answers the request that was dropped. Any thread.
    _enDialupRequestType DropRequest();

    // File name under which run() is counted by CommonUtils::ThreadCountInc/Dec.
    static QString threadCountFile();

public slots:
    // The application quits: post QUIT_REQUEST. Runs in the GUI thread.
    void aboutToQuit();

protected:
    void run() override;

private:
    _enDialupRequestType m_enRequest = INVALID_REQUEST;
    int m_enConnectType = 5;
    QString m_strProfileName;
    QMutex m_mutex; // guards the three members above
    QWaitCondition m_waitCondition;
};

#endif // DIALUPSYNCHRONISETHREAD_H
