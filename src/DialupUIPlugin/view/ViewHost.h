#ifndef VIEWHOST_H
#define VIEWHOST_H

#include <QString>

class DialupUILogic;

// What a view's buttons reach in the layer above: the controller's handlers, and the one
// thing the controller knows that a view shows. GUI thread only.
class IDialupViewController {
public:
    virtual ~IDialupViewController() = default;
    virtual void onConnectButtonClicked() = 0;
    virtual void onCancelButtonClicked() = 0;
    virtual void onRedialButtonClicked() = 0;
    virtual void onOptionsButtonClicked() = 0;
    virtual void onClickHyperlink() = 0;
    virtual void onAuthDlgOkBtnClicked() = 0;
    virtual void onAuthDlgCancelBtnClicked() = 0;
    // Tells the MMS plug-in its request was refused.
    virtual void SendResetStatusNotifyToMMS() = 0;
    virtual QString getConnectedProfile() = 0;
};

// The layer above the views, handed to them by the controller. Both answers are asked afresh
// at every use and are null once that object is gone, so a view never keeps either.
class IConnectionViewHost {
public:
    virtual ~IConnectionViewHost() = default;
    virtual IDialupViewController* controller() = 0;
    virtual DialupUILogic* logic() = 0;
};

// Where the views find the host they were handed; nothing is answered before one is installed.
namespace ViewHost {
void install(IConnectionViewHost* host);
IDialupViewController* controller();
DialupUILogic* logic();
} // namespace ViewHost

#endif // VIEWHOST_H
