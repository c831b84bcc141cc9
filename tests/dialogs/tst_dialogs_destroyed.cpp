/*
 * Shows both dialogs, destroys their singletons, then calls the panel's forwarders and checks that
 * nothing comes back: no new top-level window, no hide notification, no saved profile. The order
 * of showing, destroying and probing has to stay, because a destroyed singleton cannot be had
 * again in the same process.
 */
#include <QPointer>
#include <QtTest>
#include <memory>

#include "DialupAuthDlg.h"
#include "DialupMsgDlg.h"
#include "DialupUILogic.h"
#include "DialupUIPanel.h"
#include "DialupUIService.h"
#include "ExtendDialog.h"
#include "HostConstants.h"
#include "HostFixture.h"

// After Destroy() both dialog singletons stay gone for the process; the panel's
// forwarders then do nothing.
class TestDialogsDestroyed : public QObject {
    Q_OBJECT

private slots:
    void forwardersDoNothingAfterDestroy();
};

void TestDialogsDestroyed::forwardersDoNothingAfterDestroy()
{
    HostFixture host;
    QVERIFY(host.isValid());
    DialupProfile profile = FakeNetConnectSetting::makeProfile("Operator");
    profile.strRememberPassword = "true";
    host.netConnectSetting()->addProfile(profile);
    // The views reach the logic through the controller's host, as in the plug-in.
    CDialupUIService::installViewHost();
    QVERIFY(DialupUILogic::Instance());

    DialupMsgDlg::instance()->ShowMsgDlg();
    DialupAuthDlg::instance()->ShowAuthDlg("Operator");
    // QPointer clears itself when its object is deleted, so the deletion can still be seen after
    // the singletons that held these windows are gone.
    QPointer<DialupMsgDlgEx> msgWindow = DialupMsgDlg::instance()->m_pdialogDialupMsg;
    QPointer<ExtendDialog> authWindow = DialupAuthDlg::instance()->m_pAuthDlg;
    QVERIFY(msgWindow && authWindow);
    QVERIFY(DialupAuthDlg::instance()->IsAuthRemPwdChecked());

    DialupMsgDlg::Destroy();
    DialupAuthDlg::Destroy();
    QVERIFY(!DialupMsgDlg::instance());
    QVERIFY(!DialupAuthDlg::instance());
    QVERIFY(!DialupAuthDlg::m_pInstance);
    QVERIFY(authWindow.isNull());
    // The message window is left to a deferred delete, so its pointer clears only once that event
    // is delivered; the authentication window is already gone at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(msgWindow.isNull());

    // Counted after both windows are gone, so a dialog rebuilt by one of the forwarders would
    // raise the number.
    const int windowsBefore = QApplication::topLevelWidgets().size();
    host.notifyService()->clearRecords();
    DialupUIPanel panel;
    panel.CreateMsgDlg();
    panel.ShowMsgDlg();
    panel.ShowMsgDlgOnNoProfile();
    panel.ShowHideMsgDlgOnStatusChanged(5);
    panel.UpdateMsgDlgPrompt("text");
    panel.HideMsgDlgOnCancel(0);
    panel.HideMsgDlgOnRedial();
    panel.HideMsgDlg();
    panel.DestroyMsgDlg();
    panel.ShowAuthDlg("Operator");
    panel.HideAuthDlg();
    QVERIFY(!panel.IsAuthRemPwdChecked());
    QVERIFY(!panel.DoAuthentication("Operator"));
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    QVERIFY(host.notifyService()->records(NTF_HIDE_DIALOGS).isEmpty());
    QCOMPARE(host.netConnectSetting()->callCount(FakeNetConnectSetting::OpSaveProfile), 0);
    QVERIFY(!DialupMsgDlg::instance());
    QVERIFY(!DialupAuthDlg::instance());
}

QTEST_MAIN(TestDialogsDestroyed)
#include "tst_dialogs_destroyed.moc"
