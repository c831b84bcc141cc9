#ifndef TESTVIEWHOST_H
#define TESTVIEWHOST_H

#include <QString>

#include "DialupUIService.h"
#include "DialupViewQueries.h"
#include "ViewHost.h"

// The host a panel test hands the views: their buttons reach the real controller and the
// logic is the real one, while the connected profile the views show is the test's to choose.
// Only for tests that link the plug-in's libraries.
class TestViewHost : public IConnectionViewHost, public IDialupViewController {
public:
    // The profile the views are told is connected.
    QString connectedProfile;

    // Hands this host to the views, after the controller (which hands its own) exists.
    bool install()
    {
        if (nullptr == CDialupUIService::instance())
            return false;
        ViewHost::install(this);
        return true;
    }
    ~TestViewHost() override { CDialupUIService::installViewHost(); }

    IDialupViewController* controller() override { return nullptr == real() ? nullptr : this; }
    IConnectionQueries* queries() override { return DialupViewQueries::forLogic(); }

    void onConnectButtonClicked() override { real()->onConnectButtonClicked(); }
    void onCancelButtonClicked() override { real()->onCancelButtonClicked(); }
    void onRedialButtonClicked() override { real()->onRedialButtonClicked(); }
    void onOptionsButtonClicked() override { real()->onOptionsButtonClicked(); }
    void onClickHyperlink() override { real()->onClickHyperlink(); }
    void onAuthDlgOkBtnClicked() override { real()->onAuthDlgOkBtnClicked(); }
    void onAuthDlgCancelBtnClicked() override { real()->onAuthDlgCancelBtnClicked(); }
    void SendResetStatusNotifyToMMS() override { real()->SendResetStatusNotifyToMMS(); }
    QString getConnectedProfile() override { return connectedProfile; }

private:
    static CDialupUIService* real() { return CDialupUIService::instance(); }
};

#endif // TESTVIEWHOST_H
