/*
 * Runs the SDK's cancel call off the caller's thread, so a slow answer holds up only this worker,
 * and signals whether it returned 0.
 */
#include "DialupCancelThread.h"

#include "CommonUtils.h"
#include "DialupLog.h"
#include "UtpsSdk.h"

DialupCancelThread::DialupCancelThread() { }

DialupCancelThread::~DialupCancelThread()
{
    DLOG(lcLogic) << "Exit";
}

QString DialupCancelThread::threadCountFile()
{
    return DialupLog::sourcePath(__FILE__);
}

void DialupCancelThread::run()
{
    CommonUtils::ThreadCountInc(threadCountFile(), QStringLiteral("run"));
    const int rc = UTPS_NetConnectSrv_CancelConnect();
    if (0 != rc) {
        DWARN(lcLogic) << "UTPS_NetConnectSrv_CancelConnect returned " << rc;
    } else {
        DLOG(lcLogic) << "UTPS_NetConnectSrv_CancelConnect returned " << rc;
    }
    // Directly connected slots run here, before the thread count drops.
    emit CancelExecuted(0 == rc);
    CommonUtils::ThreadCountDec(threadCountFile(), QStringLiteral("run"));
}
