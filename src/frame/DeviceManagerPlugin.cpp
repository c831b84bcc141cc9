#include "DeviceManagerPlugin.h"

#include "FrameOutput.h"
#include "SdkBackend.h"
#include "SdkSim.h"
#include "UtpsSdk.h"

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
    if (SdkBackend::current() != QLatin1String("sim")) {
        // A real modem is present when the SDK can read its SIM state.
        int status = 0;
        return 0 == UTPS_DevSrv_GetSimStatus(&status);
    }
    return m_bPresent.load();
}

bool DeviceManagerPlugin::IsValidSim()
{
    if (SdkBackend::current() != QLatin1String("sim")) {
        int status = 0;
        int pin = 0;
        unsigned char b1 = '0', b2 = '0', b3 = '1';
        return 0 == UTPS_DevSrv_GetSimStatus(&status) && status >= 1 && status <= 254
            && 0 == UTPS_DevSrv_GetPinStatus(0, &pin, &b1, &b2, &b3) && 8 == pin;
    }
    // A SIM waiting for its PIN is no usable SIM, here as with a real modem.
    int pin = 0;
    unsigned char b1 = '0', b2 = '0', b3 = '1';
    return m_bPresent.load() && 1 == m_iSim.load() && 0 == UTPS_DevSrv_GetPinStatus(0, &pin, &b1, &b2, &b3)
        && 8 == pin;
}

int DeviceManagerPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "device manager: notify" << code << wParam << lParam;
    return 0;
}
