#ifndef CALLPLUGIN_H
#define CALLPLUGIN_H

#include <QObject>
#include <atomic>

#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

// The voice call plug-in: the modem is free for data unless a voice call is active (the
// frame's "voice call active" option). ReleaseModem is asked from the connect worker.
class CallPlugin : public QObject, public ICallUIPlugin, public INotify {
    Q_OBJECT
    Q_INTERFACES(ICallUIPlugin INotify)
public:
    explicit CallPlugin(QObject* parent = nullptr);

    void setCallActive(bool active);

    bool ReleaseModem() override;
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

signals:
    // The modem was kept for the voice call and a data connection refused (any thread;
    // receivers on the GUI thread get it queued).
    void modemRefused();

private:
    std::atomic<bool> m_bActive { false };
};

#endif // CALLPLUGIN_H
