#ifndef IDIALUPUISERVICE_H
#define IDIALUPUISERVICE_H

#include <QString>
#include <QtPlugin>

// The dial-up plug-in's service for other plug-ins (type number 16401). GUI thread only.
class IDialupUIService {
public:
    virtual ~IDialupUIService() { }
    // *out = the profile chosen in the connection panel; nothing when out is null.
    virtual void getSelected3GProfile(QString* out) = 0;
    // Same as a click on Connect/Disconnect: connects when idle, else disconnects.
    // The outcome arrives as NTF_CONNECTSTATUS_UPDATED broadcasts.
    virtual void EstablishConnection() = 0;
    // True in the connect states 1, 4, 7 and 8.
    virtual bool IsConnected() = 0;
    // The connect state the dial-up logic holds (0 without a logic).
    virtual int GetConnectStatus() = 0;
    // Synchronous disconnect: 0 accepted, 23 refused, 13 without a logic.
    virtual int GlobalDisconnect(bool aboutToQuit) = 0;
    // When connected: *out = connected profile, true; otherwise false and *out untouched.
    virtual bool GetConnectedProfile(QString* out) = 0;
};

#define IDialupUIService_iid "com.arvendt.linkhaven.plugin.IDialupUIService"
Q_DECLARE_INTERFACE(IDialupUIService, "com.arvendt.linkhaven.plugin.IDialupUIService")

#endif // IDIALUPUISERVICE_H
