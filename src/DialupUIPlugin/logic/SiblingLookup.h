#ifndef SIBLINGLOOKUP_H
#define SIBLINGLOOKUP_H

#include <QObject>
#include <QString>

#include "HostConstants.h"
#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"
#include "Startup.h"

// Sibling plug-ins are looked up afresh at every use: the host may load or drop them at
// any time. Safe from any thread (the container is).
template <typename T> T* LookupSibling(const char* clsid, int type, const char* iid)
{
    IPluginContainer* container = Startup::GetPluginContainer();
    if (nullptr == container) {
        return nullptr;
    }
    QObject* object = container->QueryPlugin(QString::fromLatin1(clsid), type);
    if (nullptr == object) {
        return nullptr;
    }
    return static_cast<T*>(object->qt_metacast(iid));
}

// The host's main window, parent of every dialog; null without a main-frame plug-in.
inline QWidget* LookupMainWindow()
{
    IMainFrameUIService* mainFrame
        = LookupSibling<IMainFrameUIService>(CLSID_MAINFRAME, PLUGIN_TYPE_MAINFRAME, IMainFrameUIService_iid);
    return mainFrame ? mainFrame->GetMainWindow() : nullptr;
}

#endif // SIBLINGLOOKUP_H
