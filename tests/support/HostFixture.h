#ifndef HOSTFIXTURE_H
#define HOSTFIXTURE_H

// A host for tests: settings file, plug-in folder, notification service and recording
// sibling fakes in the real container, scripted message boxes, captured URLs and logs.
// Create it in the GUI thread (initTestCase or init); its destructor undoes everything.
//
//   std::unique_ptr<HostFixture> m_host;
//   void init() { m_host.reset(new HostFixture); QVERIFY(m_host->isValid()); }
//   void cleanup() { QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
//                    m_host.reset(); }

#include <QList>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QScopedPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

#include "FakePlugins.h"
#include "HostApi.h"
#include "NotifyService.h"

class HostFixture : public QObject {
    Q_OBJECT
public:
    // registerAll false: only the notification service is registered; add fakes with addPlugin.
    explicit HostFixture(bool registerAll = true, QObject* parent = nullptr);
    // Unregisters everything, HostApi::reset(), restores the message handler and URL handlers.
    // Fails the running test when a lost-work warning was seen and not taken.
    ~HostFixture() override;

    bool isValid() const;
    QString tempPath() const;
    QString settingsPath() const;
    // What CommonUtils::GetPluginLibraryPath() answers.
    QString libraryPath() const;
    // libraryPath() + "/plugins/DialupUIPlugin/", holding the staged data when it was built.
    QString pluginDataPath() const;

    // Plug-ins: the fixture owns every fake; these (un)register it under its CLSID.
    void addPlugin(const QString& clsid);
    void removePlugin(const QString& clsid);
    void registerAll();
    QObject* fake(const QString& clsid) const;

    HostNotifyService* notifyService() const;
    FakeMainFrame* mainFrame() const;
    FakeStatusBar* statusBar() const;
    FakeDeviceMgr* deviceMgr() const;
    FakeNetConnectSetting* netConnectSetting() const;
    FakeMms* mms() const;
    FakeWlan* wlan() const;
    FakeCall* call() const;
    FakeSettingDialog* settingDialog() const;
    FakeDiagnosis* diagnosis() const;

    // Settings store (the INI file).
    void setSetting(const QString& group, const QString& key, const QString& value);
    QString setting(const QString& group, const QString& key) const;

    // Message boxes: every request is recorded; answers come from the queue, then the default.
    QList<HostApi::MessageBoxRequest> messageBoxes() const;
    int messageBoxCount() const;
    void queueMessageResult(int result);
    void setDefaultMessageResult(int result); // 1024 unless set
    void clearMessageBoxes();
    // Runs while a box is "open", before it is answered, as the user's other actions during a
    // real box's nested event loop would (null: none).
    void setMessageBoxHook(std::function<void()> hook);
    // Removes the responder: real QMessageBoxes are shown (and must be closed by the test).
    void useRealMessageBoxes();

    // URLs given to QDesktopServices::openUrl (http, https).
    QList<QUrl> openedUrls() const;
    void clearOpenedUrls();

    // Log capture: every message (categories "dialup.*" and "host.*" enabled for debug).
    QStringList logLines(const QString& contains = QString()) const;
    bool hasLog(const QString& contains) const;
    int logCount(const QString& contains) const;
    void clearLog();

    // Warnings that mean a queued call or connection was lost ("Cannot queue arguments of
    // type", "QObject::connect: No such ...", "No such slot", "No such signal").
    // Empty when none was seen; takeLostWork() returns and forgets them.
    QString lostWorkReport() const;
    QStringList takeLostWork();

public slots:
    // Target of QDesktopServices::setUrlHandler.
    void openUrl(const QUrl& url);

private:
    int respond(const HostApi::MessageBoxRequest& request);
    void copyStage();

    QTemporaryDir m_tempDir;
    QString m_strLibraryPath;
    QScopedPointer<HostNotifyService> m_notify;
    QScopedPointer<FakeMainFrame> m_mainFrame;
    QScopedPointer<FakeStatusBar> m_statusBar;
    QScopedPointer<FakeDeviceMgr> m_deviceMgr;
    QScopedPointer<FakeNetConnectSetting> m_netConnect;
    QScopedPointer<FakeMms> m_mms;
    QScopedPointer<FakeWlan> m_wlan;
    QScopedPointer<FakeCall> m_call;
    QScopedPointer<FakeSettingDialog> m_settingDialog;
    QScopedPointer<FakeDiagnosis> m_diagnosis;

    mutable QMutex m_mutex;
    std::function<void()> m_messageBoxHook;
    QList<HostApi::MessageBoxRequest> m_boxes;
    QQueue<int> m_results;
    int m_iDefaultResult = 1024;
    QList<QUrl> m_urls;
};

#endif // HOSTFIXTURE_H
