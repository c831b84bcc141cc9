#ifndef STATUSBARPLUGIN_H
#define STATUSBARPLUGIN_H

#include <QObject>
#include <QPointer>
#include <atomic>

#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

class QCheckBox;
class QLabel;
class QStatusBar;
class SignalBars;

// The status bar plug-in: signal meter, device and roaming indicator in the main window's
// status bar, and the user's option "ask before connecting while roaming" (kept in the host
// settings, group "StatusBar"). The three questions are answered from any thread.
//
// Like a real host's status bar it announces the signal level (514) to every plug-in: once
// the main window is shown and the device is ready, on every change of the level, whenever
// the device becomes ready again (plugged back in, SIM usable again) and after the line
// dropped, when the modem has registered again. Never while there is no device.
class StatusBarPlugin : public QObject, public IStatusBarUI, public INotify {
    Q_OBJECT
    Q_INTERFACES(IStatusBarUI INotify)
public:
    explicit StatusBarPlugin(QObject* parent = nullptr);

    // Puts the indicators into bar (GUI thread).
    void attach(QStatusBar* bar);
    // A level from the user or the modem; announced when the device is ready.
    void setSignalLevel(int level);
    // Device plugged in with a usable SIM; absentKey is the text key shown while there is
    // no device (see NoModemReason). GUI thread.
    void setDeviceReady(bool ready, bool present, const char* absentKey = "IDS_FRAME_NO_DEVICE");
    bool deviceReady() const { return m_bReady.load(); }
    void setRoaming(bool roaming);
    void setAskBeforeRoaming(bool ask);
    void retranslate();
    // Level 0..5 of the bars for a signal quality in percent (0..100).
    static int levelOf(int percent);
    // While held, announcements wait; the release makes the one that was due.
    void holdAnnouncements(bool hold);
    // Number of 514 announcements made so far.
    int announcements() const { return m_iAnnouncements; }

    // True while roaming when the user wants to be asked before connecting.
    bool IsShowBeforeConnectingEnabled() override;
    int GetSignalLevel() override;
    bool IsRoaming() override;
    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

signals:
    void changed();

private:
    void refresh();
    // Broadcasts 514 from the event loop, after what is being delivered now.
    void announceSoon();

    std::atomic<int> m_iSignal { 4 };
    std::atomic<bool> m_bRoaming { false };
    std::atomic<bool> m_bAsk { true };
    std::atomic<bool> m_bReady { true };
    std::atomic<bool> m_bPresent { true };
    bool m_bFrameShown = false;
    bool m_bAnnouncePending = false;
    bool m_bHeld = false;
    bool m_bAnnounceDue = false;
    int m_iLineState = -1;
    int m_iAnnouncements = 0;
    const char* m_pszAbsentKey = "IDS_FRAME_NO_DEVICE";
    QPointer<SignalBars> m_pBars;
    QPointer<QLabel> m_pSignalLabel;
    QPointer<QLabel> m_pRoamingLabel;
    QPointer<QCheckBox> m_pAskBox;
};

#endif // STATUSBARPLUGIN_H
