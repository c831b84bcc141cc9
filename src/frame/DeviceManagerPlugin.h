#ifndef DEVICEMANAGERPLUGIN_H
#define DEVICEMANAGERPLUGIN_H

#include <QObject>
#include <atomic>

#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

// The device manager plug-in: whether a modem is plugged in (the frame's Modem menu) and
// whether its SIM is usable (the SIM status given to the simulated modem; 1 is a valid
// SIM). Answers from any thread.
class DeviceManagerPlugin : public QObject, public IDeviceMgr, public INotify {
    Q_OBJECT
    Q_INTERFACES(IDeviceMgr INotify)
public:
    explicit DeviceManagerPlugin(QObject* parent = nullptr);

    void setDevicePresent(bool present);
    // Also sets the simulator's SIM status.
    void setSimStatus(int status);
    int simStatus() const { return m_iSim.load(); }

    bool IsDeviceAvailable() override;
    bool IsValidSim() override;
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

private:
    std::atomic<bool> m_bPresent { true };
    std::atomic<int> m_iSim { 1 };
};

#endif // DEVICEMANAGERPLUGIN_H
