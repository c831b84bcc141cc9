#ifndef DESKTOPNOTICE_H
#define DESKTOPNOTICE_H

#include <QString>

// A notice in the desktop's notification area (the session bus's notification service). Sent
// from a thread of its own, so that a bus that hangs delays nothing, the quit included; without
// a bus or a service nothing is shown there (the caller says it in the window as well). Our
// texts only, sent as plain text. Any thread.
namespace DesktopNotice {
void show(const QString& title, const QString& text);
} // namespace DesktopNotice

#endif // DESKTOPNOTICE_H
