/*
 * Each run is counted in, emits its one signal and is counted out, under the same file and method
 * name both times.
 */
#include "DialupMsgThread.h"

#include "CommonUtils.h"
#include "DialupLog.h"

DialupMsgThread::DialupMsgThread()
    : QThread(nullptr)
{
}

DialupMsgThread::~DialupMsgThread() { }

void DialupMsgThread::run()
{
    CommonUtils::ThreadCountInc(DialupLog::sourcePath(__FILE__), QStringLiteral("run"));
    DLOG(lcController) << "entered";
    emit ThreadTimeOut();
    CommonUtils::ThreadCountDec(DialupLog::sourcePath(__FILE__), QStringLiteral("run"));
}
