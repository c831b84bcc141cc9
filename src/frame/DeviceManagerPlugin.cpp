#include "DeviceManagerPlugin.h"

#include "FrameOutput.h"
#include "SdkSim.h"

DeviceManagerPlugin::DeviceManagerPlugin(QObject* parent)
    : QObject(parent)
{
}

void DeviceManagerPlugin::setDevicePresent(bool present)
{
    m_bPresent.store(present);
}

void DeviceManagerPlugin::setSimStatus(int status)
{
    m_iSim.store(status);
    SdkSim::setSimStatus(status);
}

bool DeviceManagerPlugin::IsDeviceAvailable()
{
    return m_bPresent.load();
}

bool DeviceManagerPlugin::IsValidSim()
{
    return m_bPresent.load() && 1 == m_iSim.load();
}

int DeviceManagerPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "device manager: notify" << code << wParam << lParam;
    return 0;
}
