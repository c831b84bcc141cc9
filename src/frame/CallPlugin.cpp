/*
 * Answers whether a data connection may take the modem from one atomic flag: setCallActive writes
 * it, and ReleaseModem reads it once, logs the answer and emits modemRefused on refusal.
 */
#include "CallPlugin.h"

#include "FrameOutput.h"

CallPlugin::CallPlugin(QObject* parent)
    : QObject(parent)
{
}

void CallPlugin::setCallActive(bool active)
{
    m_bActive.store(active);
}

bool CallPlugin::ReleaseModem()
{
    const bool released = !m_bActive.load();
    FrameOutput::line(QStringLiteral("call release-modem %1").arg(released ? "yes" : "no"));
    if (!released)
        emit modemRefused();
    return released;
}

int CallPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "call: notify" << code << wParam << lParam;
    return 0;
}
