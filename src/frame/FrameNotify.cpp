/*
 * Passes a notification code and its two parameters to the notification service, either for one
 * CLSID or as a broadcast. Both ways look the service up again and, when the host has none, log a
 * warning and return false. The dial-up target is a CLSID stored under a mutex, which is released
 * again before the service is called.
 */
#include "FrameNotify.h"

#include <QMutex>
#include <QMutexLocker>
#include <QObject>

#include "FrameOutput.h"
#include "HostApi.h"
#include "HostConstants.h"
#include "SiblingInterfaces.h"

namespace {

QMutex g_mutex;
QString g_dialupClsid;

INotifyService* service()
{
    QObject* object = HostApi::plugin(QStringLiteral(CLSID_NOTIFY_SERVICE));
    if (nullptr == object)
        return nullptr;
    // qt_metacast() compares the interface id and returns an already adjusted pointer, or null
    // when the object lacks that interface.
    return static_cast<INotifyService*>(object->qt_metacast(INotifyService_iid));
}

} // namespace

bool FrameNotify::send(const QString& clsid, unsigned int code, unsigned int wParam, unsigned int lParam)
{
    INotifyService* notify = service();
    if (nullptr == notify) {
        qCWarning(lcFrame) << "no notification service for" << code;
        return false;
    }
    notify->SendNotify(clsid, code, wParam, lParam);
    return true;
}

bool FrameNotify::broadcast(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    INotifyService* notify = service();
    if (nullptr == notify) {
        qCWarning(lcFrame) << "no notification service for" << code;
        return false;
    }
    notify->BroadcastNotify(code, wParam, lParam);
    return true;
}

void FrameNotify::setDialupClsid(const QString& clsid)
{
    QMutexLocker lock(&g_mutex);
    g_dialupClsid = clsid;
}

QString FrameNotify::dialupClsid()
{
    QMutexLocker lock(&g_mutex);
    return g_dialupClsid;
}

bool FrameNotify::sendToDialup(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    const QString clsid = dialupClsid();
    // Until a CLSID has been set, this returns false without a warning.
    if (clsid.isEmpty())
        return false;
    return send(clsid, code, wParam, lParam);
}
