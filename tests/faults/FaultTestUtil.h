#ifndef FAULTTESTUTIL_H
#define FAULTTESTUTIL_H

// Helpers of the fault suites: starting the real controller on a host fixture, and the
// texts the user sees in the panel and the message window.

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "ConnectionPanel.h"
#include "ControllerTestUtil.h"
#include "DialupUILogic.h"
#include "DialupUIService.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "SdkSim.h"

namespace Fault {

inline CDialupUIService* svc()
{
    return CDialupUIService::instance();
}

inline DialupUILogic* logic()
{
    return DialupUILogic::Instance();
}

inline int logicState()
{
    DialupUILogic* l = logic();
    return l ? l->m_enConnectState.load() : -100;
}

// Folder the statistics file goes to under the fixture's user data directory.
inline QString statsFolder(const HostFixture& host)
{
    return host.tempPath() + QStringLiteral("/data/OnlineUpdate/UpdateInfo");
}

// Host with the controller's configuration, two profiles without authentication, redial
// off, quick scripted dials. withWifi selects the combined panel.
inline bool prepareHost(HostFixture& host, bool withWifi)
{
    if (!host.isValid() || !installConfig(host.pluginDataPath()))
        return false;
    QDir().mkpath(statsFolder(host));
    SdkSim::setUserDataDirectory(host.tempPath() + QStringLiteral("/data"));
    SdkSim::reset();
    SdkSim::setStepDelay(5);
    FakeNetConnectSetting* store = host.netConnectSetting();
    store->addProfile(FakeNetConnectSetting::makeProfile(
        QStringLiteral("Home"), QStringLiteral("*99#"), QStringLiteral("home.apn")));
    store->addProfile(FakeNetConnectSetting::makeProfile(
        QStringLiteral("Work"), QStringLiteral("*99***1#"), QStringLiteral("work.apn")));
    store->setDefaultProfileName(QStringLiteral("Home"));
    for (const char* group : { "REDIAL", "AUTODIALONSTART" })
        host.setSetting(QLatin1String(group), QStringLiteral("enable"), QStringLiteral("0"));
    host.setSetting(QStringLiteral("REDIAL"), QStringLiteral("roamenable"), QStringLiteral("0"));
    host.setSetting(QStringLiteral("ShowHomePage"), QStringLiteral("enable"), QStringLiteral("false"));
    if (!withWifi)
        host.removePlugin(QStringLiteral(CLSID_WLAN));
    return true;
}

// Init and show the controller in frame; the Wi-Fi plug-in is back afterwards either way.
inline bool startController(HostFixture& host, QWidget* frame)
{
    CDialupUIService* s = svc();
    if (!s || !s->Init())
        return false;
    host.addPlugin(QStringLiteral(CLSID_WLAN));
    QRect area(0, 0, 400, 200);
    return s->ShowWindow(frame, area) == 1;
}

inline QAbstractButton* connectButton(QWidget* frame)
{
    return frame->findChild<QAbstractButton*>(QStringLiteral("DialupUIPlugin_ButtonConnect"));
}

} // namespace Fault

#endif // FAULTTESTUTIL_H
