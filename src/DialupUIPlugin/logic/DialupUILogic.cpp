// DialupUILogic: the single object's life, its workers and the SDK callback registration.
// Status, connect requests, settings and sibling plug-ins live in DialupUILogic*.cpp beside it.

#include "DialupUILogic.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include "CommonUtils.h"
#include "DialupCancelThread.h"
#include "DialupLog.h"

DialupUILogic* DialupUILogic::m_pInstance = nullptr;
bool DialupUILogic::m_bDestroyed = false;
int DialupUILogic::m_iUses = 0;
DialupUILogic* DialupUILogic::m_pLeftInUse = nullptr;
QMutex DialupUILogic::m_lifeMutex;
QWaitCondition DialupUILogic::m_usesEnded;

namespace {

// How long Destroy() waits, after the workers' own wait, for the callback or a worker to
// leave the object.
const int kUseEndWaitMs = 500;

} // namespace

DialupUILogic::DialupUILogic()
    : QObject(nullptr)
{
    DLOG(lcLogic) << "Entered";
}

DialupUILogic::~DialupUILogic()
{
    DLOG(lcLogic) << "Entered";
    m_pSyncThread = nullptr;
    m_pCancelThreadInstance = nullptr;
}

DialupUILogic* DialupUILogic::Instance()
{
    QMutexLocker locker(&m_lifeMutex);
    if (m_bDestroyed) {
        return nullptr;
    }
    if (nullptr == m_pInstance) {
        m_pInstance = new DialupUILogic();
    }
    return m_pInstance;
}

DialupUILogic::Use::Use()
{
    QMutexLocker locker(&m_lifeMutex);
    m_pLogic = m_pInstance;
    if (nullptr != m_pLogic) {
        ++m_iUses;
    }
}

DialupUILogic::Use::~Use()
{
    if (nullptr == m_pLogic) {
        return;
    }
    QMutexLocker locker(&m_lifeMutex);
    if (0 == --m_iUses) {
        m_usesEnded.wakeAll();
        if (nullptr != m_pLeftInUse) {
            m_pLeftInUse->deleteLater();
            m_pLeftInUse = nullptr;
        }
    }
}

void DialupUILogic::Destroy()
{
    DLOG(lcLogic) << "Entered";
    DialupUILogic* logic = nullptr;
    {
        QMutexLocker locker(&m_lifeMutex);
        logic = m_pInstance;
    }
    if (nullptr != logic) {
        logic->OnDestroy();
    }
    bool inUse = false;
    {
        QMutexLocker locker(&m_lifeMutex);
        logic = m_pInstance;
        m_pInstance = nullptr;
        m_bDestroyed = true;
        // The workers had their wait in OnDestroy; what still runs is a callback or a
        // worker inside a sibling plug-in, which may itself wait for this thread.
        const QDeadlineTimer deadline(kUseEndWaitMs);
        while (m_iUses > 0 && m_usesEnded.wait(&m_lifeMutex, deadline)) { }
        inUse = m_iUses > 0 && nullptr != logic;
        if (inUse) {
            // Deleting it now would pull the object from under its user.
            m_pLeftInUse = logic;
            logic = nullptr;
        }
    }
    if (inUse) {
        DWARN(lcLogic) << "still in use on another thread, deleted when that ends";
    }
    delete logic;
    DLOG(lcLogic) << "Exit";
}

bool DialupUILogic::Init()
{
    DLOG(lcLogic) << "Entered";
    if (nullptr == m_pSyncThread) {
        m_pSyncThread = new DialupSynchroniseThread();
        m_pSyncThread->start(QThread::InheritPriority);
    }
    if (!RegisterCallBacks()) {
        DWARN(lcLogic) << "RegisterCallBacks failed";
        return false;
    }
    DLOG(lcLogic) << "Exit";
    return true;
}

void DialupUILogic::ReleaseThread(QThread* thread)
{
    if (!thread->isRunning()) {
        delete thread;
        return;
    }
    // Still inside a blocking SDK call: never delete a running thread. It deletes itself
    // once run() has returned; a second deleteLater is harmless.
    DWARN(lcLogic) << "thread still running, deleted when it finishes";
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished()) {
        thread->deleteLater();
    }
}

void DialupUILogic::OnDestroy()
{
    DLOG(lcLogic) << "Entered";
    UnregisterCallback();

    if (nullptr != m_pCancelThreadInstance) {
        DialupCancelThread* cancelThread = m_pCancelThreadInstance;
        m_pCancelThreadInstance = nullptr;
        disconnect(cancelThread, nullptr, this, nullptr);
        if (cancelThread->isRunning()) {
            CommonUtils::WaitForThreadToStop(cancelThread, 5);
        }
        ReleaseThread(cancelThread);
        DLOG(lcLogic) << "m_pCancelThreadInstance deleted";
    }

    if (nullptr != m_pSyncThread) {
        DialupSynchroniseThread* syncThread = m_pSyncThread;
        m_pSyncThread = nullptr;
        if (syncThread->isRunning()) {
            syncThread->SetDialupData(QUIT_REQUEST, QString(), CONNECT_TYPE_NONE);
            CommonUtils::WaitForThreadToStop(syncThread, 5);
        }
        ReleaseThread(syncThread);
        DLOG(lcLogic) << "m_pSyncThread deleted";
    }
    DLOG(lcLogic) << "Exit";
}

bool DialupUILogic::RegisterCallBacks()
{
    const int rc = UTPS_NetConnectSrv_RegisterNetConnectEvent(&DialupUILogic::LogicCallBackMethod);
    if (0 != rc) {
        DWARN(lcLogic) << "UTPS_NetConnectSrv_RegisterNetConnectEvent failed";
        return false;
    }
    m_bCallbackRegistered = true;
    return true;
}

void DialupUILogic::UnregisterCallback()
{
    if (0 == UTPS_NetConnectSrv_UnRegisterNetConnectEvent(&DialupUILogic::LogicCallBackMethod)) {
        m_bCallbackRegistered = false;
        return;
    }
    // The host's UnSDKRegisterEvent and the teardown both unregister: the second refusal is
    // expected, and a warning on every quit would hide real ones.
    if (m_bCallbackRegistered)
        DWARN(lcLogic) << "UTPS_NetConnectSrv_UnRegisterNetConnectEvent failed";
    else
        DLOG(lcLogic) << "UTPS_NetConnectSrv_UnRegisterNetConnectEvent failed (not registered)";
}
