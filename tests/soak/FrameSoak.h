#ifndef FRAMESOAK_H
#define FRAMESOAK_H

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "FrameOptions.h"

class FrameHost;

// A whole frame (host, sibling plug-ins, the loaded dial-up module) on the simulated modem,
// in this process, driven the way a user does it: Connect, wait for the line, Disconnect.
class FrameSoak {
public:
    FrameSoak();
    ~FrameSoak();

    // False with the reason in error() when the frame does not start.
    bool start();
    // One connect/disconnect through the panel's button; false with error() on a stall.
    bool cycle();
    // Connect on a dial that hangs, Cancel from the message dialog, back to disconnected.
    bool cancelCycle();
    void stop();
    QString error() const { return m_strError; }
    FrameHost* host() const { return m_host.get(); }

    // Resident size of this process in KB (VmRSS), -1 if unknown.
    static qint64 residentKb();
    // Runs the event loop until done() or limitMs; leaves no timer behind.
    static bool waitFor(const std::function<bool()>& done, int limitMs);

private:
    bool clickConnect();
    bool clickCancel();
    bool reachState(int state);

    QTemporaryDir m_dir;
    FrameOptions m_options;
    std::unique_ptr<FrameHost> m_host;
    QString m_strError;
};

#endif // FRAMESOAK_H
