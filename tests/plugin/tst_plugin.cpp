/*
 * Loads the built dial-up plug-in from its file and checks its exported functions, interface
 * casts, fixed answers, QueryInterface results and its behaviour after teardown. initTestCase()
 * prepares the settings file and library path, loads the plug-in and keeps the object and its
 * IUIPlugin part for all later tests. Because the tests share that one object, whatever one of
 * them changes stays in place for the next. The data-driven tests therefore write the settings
 * they depend on themselves, and the teardown test has to run last.
 */
#include <QLibrary>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QtTest>

#include "CommonUtils.h"
#include "HostApi.h"
#include "IDialupUIService.h"
#include "PluginInterfaces.h"

// The plug-in as a host sees it: loaded from its file, reached only through its entry
// points and the host interfaces.
class TestPlugin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entryPointsHandOutOneObject();
    void verificationText();
    void metaCastTable_data();
    void metaCastTable();
    void fixedAnswers();
    void changeLang_data();
    void changeLang();
    void queryInterfaceSettingsPage_data();
    void queryInterfaceSettingsPage();
    void queryInterfaceService();
    void queryInterfaceOther();
    // Must stay the last slot: after OnDestroy() the shared object refuses Init(), so no later
    // test could use it.
    void afterOnDestroy();

private:
    // Holds the settings file of this run and is deleted with its content when the test object
    // goes.
    QTemporaryDir m_home;
    QPluginLoader m_loader;
    // A second handle on the same file, needed because QPluginLoader gives out the instance but
    // does not resolve exported symbols.
    QLibrary m_library;
    // Belongs to the loaded plug-in, so the tests don't delete it.
    QObject* m_object = nullptr;
    IUIPlugin* m_plugin = nullptr;
};

void TestPlugin::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Both paths are set before instance() loads the plug-in, so anything it looks up while being
    // created already finds them.
    HostApi::setSettingsFile(m_home.filePath("settings.ini"));
    HostApi::setPluginLibraryPath(DIALUP_STAGE_DIR);
    m_loader.setFileName(DIALUP_PLUGIN_FILE);
    m_object = m_loader.instance();
    QVERIFY2(m_object, qPrintable(m_loader.errorString()));
    m_plugin = qobject_cast<IUIPlugin*>(m_object);
    QVERIFY(m_plugin);
    // Loading the same file again does not map a second copy, so the symbols resolved here lead to
    // the object the loader already holds.
    m_library.setFileName(DIALUP_PLUGIN_FILE);
    QVERIFY(m_library.load());
}

void TestPlugin::entryPointsHandOutOneObject()
{
    using InstanceFn = QObject* (*)();
    auto instance = reinterpret_cast<InstanceFn>(m_library.resolve("qt_plugin_instance"));
    QVERIFY(instance);
    QObject* first = instance();
    QCOMPARE(first, m_object);
    QCOMPARE(instance(), first);
    // With no parent, no other QObject deletes the instance; its lifetime rests with the plug-in
    // library.
    QCOMPARE(first->parent(), nullptr);
}

void TestPlugin::verificationText()
{
    using VerificationFn = const char* (*)();
    auto verification
        = reinterpret_cast<VerificationFn>(m_library.resolve("qt_plugin_query_verification_data"));
    QVERIFY(verification);
    // A Qt 4 host reads this block before it accepts a plug-in, so the text is compared byte for
    // byte, with no newline at its end.
    QCOMPARE(QByteArray(verification()),
        QByteArray("pattern=QT_PLUGIN_VERIFICATION_DATA\nversion=4.6.2\ndebug=false\n"
                   "buildkey=i386 linux g++-4 full-config"));
}

void TestPlugin::metaCastTable_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("part");
    QTest::newRow("class") << QByteArray("CDialupUIPlugin") << "object";
    QTest::newRow("INotify") << QByteArray("INotify") << "notify";
    QTest::newRow("INotify iid") << QByteArray(INotify_iid) << "notify";
    QTest::newRow("IUIPlugin") << QByteArray("IUIPlugin") << "ui";
    QTest::newRow("IUIPlugin iid") << QByteArray(IUIPlugin_iid) << "ui";
    QTest::newRow("IBasePlugin iid") << QByteArray(IBasePlugin_iid) << "ui";
    QTest::newRow("QObject") << QByteArray("QObject") << "object";
    // The base interface answers to its IID but not to its plain name, unlike the two interfaces
    // above, which answer to both.
    QTest::newRow("plain IBasePlugin") << QByteArray("IBasePlugin") << "none";
    // The settings page is a separate object that QueryInterface(4098) hands out, so the plug-in
    // object itself must not claim this interface.
    QTest::newRow("settings iid") << QByteArray(ISettingUIPlugin_iid) << "none";
    QTest::newRow("unknown") << QByteArray("Nothing") << "none";
}

void TestPlugin::metaCastTable()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, part);
    // With several base classes each interface part can have its own address, so the raw pointer
    // is compared with the address of the part the row names. An unknown name must give null.
    void* cast = m_object->qt_metacast(name.constData());
    if (part == "object")
        QCOMPARE(cast, static_cast<void*>(m_object));
    else if (part == "notify")
        QCOMPARE(cast, static_cast<void*>(qobject_cast<INotify*>(m_object)));
    else if (part == "ui")
        QCOMPARE(cast, static_cast<void*>(m_plugin));
    else
        QCOMPARE(cast, nullptr);
    // The IUIPlugin part is also the IBasePlugin part.
    QCOMPARE(static_cast<void*>(static_cast<IBasePlugin*>(m_plugin)), static_cast<void*>(m_plugin));
}

void TestPlugin::fixedAnswers()
{
    QCOMPARE(m_plugin->GetPluginName(), QString("DialupUIPlugin"));
    QCOMPARE(m_plugin->GetPluginType(), 0);
    QCOMPARE(m_plugin->GetCLSID(), QString(""));
    QCOMPARE(m_plugin->GetVersion(), 0);
    QCOMPARE(m_plugin->GetLastError(), 0);
    QVERIFY(!m_plugin->IsReady());
    QVERIFY(!m_plugin->IsAllowRelease());
    // Release() must not unload anything, since the tests that follow go on using the same object.
    m_plugin->Release();
    QVERIFY(m_loader.isLoaded());
}

void TestPlugin::changeLang_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("result");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("en") << "en" << true;
    QTest::newRow("ar") << "ar" << true;
}

void TestPlugin::changeLang()
{
    QFETCH(QString, lang);
    QFETCH(bool, result);
    // Taken before the call because ChangeLang() must leave the layout direction alone, even for
    // the right-to-left language "ar".
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QCOMPARE(m_plugin->ChangeLang(lang), result);
    QCOMPARE(QGuiApplication::layoutDirection(), direction);
}

void TestPlugin::queryInterfaceSettingsPage_data()
{
    QTest::addColumn<QString>("redial");
    QTest::addColumn<QString>("onStart");
    QTest::addColumn<bool>("offered");
    // clang-format off
    QTest::newRow("both absent") << QString() << QString() << false;
    QTest::newRow("both 0") << "0" << "0" << false;
    QTest::newRow("on-start visible") << "0" << "1" << true;
    QTest::newRow("redial visible") << "1" << QString() << true;
    // Only the exact text "1" counts: neither a value that starts with 1 nor a word for true makes
    // the page visible.
    QTest::newRow("not exactly 1") << "11" << "true" << false;
    // clang-format on
}

void TestPlugin::queryInterfaceSettingsPage()
{
    QFETCH(QString, redial);
    QFETCH(QString, onStart);
    QFETCH(bool, offered);
    // Both keys are written for every row, so nothing is left over from the row before.
    CommonUtils::SetSettings("REDIAL", "visible", redial);
    CommonUtils::SetSettings("AUTODIALONSTART", "visible", onStart);
    // An address that is never dereferenced. If it is still there after the call, a refusal has
    // not touched the out-pointer, which a null start value could not show.
    QObject* sentinel = reinterpret_cast<QObject*>(0x1);
    QObject* out = sentinel;
    QCOMPARE(m_plugin->QueryInterface(4098, &out), offered);
    if (offered) {
        QVERIFY(out);
        QVERIFY(out != sentinel);
        QVERIFY(out->qt_metacast(ISettingUIPlugin_iid));
    } else {
        QCOMPARE(out, sentinel);
    }
}

void TestPlugin::queryInterfaceService()
{
    QObject* first = nullptr;
    QObject* second = nullptr;
    QVERIFY(m_plugin->QueryInterface(16401, &first));
    QVERIFY(m_plugin->QueryInterface(16401, &second));
    QVERIFY(first);
    QCOMPARE(first, second);
    QCOMPARE(first->metaObject()->className(), "CDialupUIService");
    // qt_metacast() returns a void pointer that already points at the interface part, so the cast
    // must go straight to that interface and not through QObject.
    auto service = static_cast<IDialupUIService*>(first->qt_metacast(IDialupUIService_iid));
    QVERIFY(service);
    QCOMPARE(first->qt_metacast("IDialupUIService"), static_cast<void*>(service));
    // A controller that was never initialised answers with its neutral values.
    QVERIFY(!service->IsConnected());
    QCOMPARE(service->GetConnectStatus(), 0);
    // An event number the controller doesn't handle gives 0, in contrast to the -1 that Notify()
    // returns after the teardown.
    QCOMPARE(qobject_cast<INotify*>(m_object)->Notify(9999, 1, 2), 0);
}

void TestPlugin::queryInterfaceOther()
{
    QObject* sentinel = reinterpret_cast<QObject*>(0x2);
    QObject* out = sentinel;
    QVERIFY(!m_plugin->QueryInterface(4097, &out));
    QVERIFY(!m_plugin->QueryInterface(0, &out));
    QCOMPARE(out, sentinel);
}

void TestPlugin::afterOnDestroy()
{
    // The event registration is dropped before the teardown, the order in which a host does it.
    m_plugin->UnSDKRegisterEvent();
    m_plugin->OnDestroy();
    INotify* notify = qobject_cast<INotify*>(m_object);
    QCOMPARE(notify->Notify(258, 0, 0), -1);
    QRect area(0, 0, 100, 50);
    QCOMPARE(m_plugin->ShowWindow(nullptr, area), 0);
    QCOMPARE(m_plugin->DoModal(), -1);
    QCOMPARE(m_plugin->Hide(), 0);
    QCOMPARE(m_plugin->FitSize(area), 0);
    QVERIFY(!m_plugin->Init());
    QObject* out = reinterpret_cast<QObject*>(0x3);
    // After the teardown this request still returns true but writes null, so a caller has to check
    // the pointer as well as the result.
    QVERIFY(m_plugin->QueryInterface(16401, &out));
    QCOMPARE(out, nullptr);
    // No settings service is made again, even where the page would be offered.
    CommonUtils::SetSettings("REDIAL", "visible", "1");
    // The marker is set again because the accepted request above has overwritten it with null.
    out = reinterpret_cast<QObject*>(0x3);
    QVERIFY(!m_plugin->QueryInterface(4098, &out));
    QCOMPARE(out, reinterpret_cast<QObject*>(0x3));
    // A second teardown finds nothing left and changes nothing.
    m_plugin->OnDestroy();
    QCOMPARE(notify->Notify(258, 0, 0), -1);
}

QTEST_MAIN(TestPlugin)
#include "tst_plugin.moc"
