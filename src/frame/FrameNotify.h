#ifndef FRAMENOTIFY_H
#define FRAMENOTIFY_H

#include <QString>

// How the frame's own plug-ins reach the notification service: looked up in the container
// at every use, like any plug-in does. Any thread.
namespace FrameNotify {
bool send(const QString& clsid, unsigned int code, unsigned int wParam, unsigned int lParam);
bool broadcast(unsigned int code, unsigned int wParam, unsigned int lParam);
// The CLSID under which the frame registered the dial-up plug-in.
void setDialupClsid(const QString& clsid);
QString dialupClsid();
bool sendToDialup(unsigned int code, unsigned int wParam, unsigned int lParam);
} // namespace FrameNotify

#endif // FRAMENOTIFY_H
