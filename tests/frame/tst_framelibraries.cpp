// What a first start leaves until after the main window's first paint: the libraries of the
// keyring, the charts and the sounds come with their first use, the provider chooser a new user
// is shown opens once the window is up, and the host's style sheet reaches the whole application
// (the plug-in's own windows) only then, its area having it for the paint.
#include <QAbstractScrollArea>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include "FrameHost.h"
#include "FrameOptions.h"
#include "FrameWindow.h"
#include "ProfileStore.h"
#include "SdkBackend.h"
#include "SecretStore.h"
#include "UiWatcher.h"

namespace {

// The file names of the shared objects this process maps now.
QStringList mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.lastIndexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names << QString::fromLocal8Bit(line.mid(slash + 1));
    }
    names.removeDuplicates();
    return names;
}

bool mapped(const QStringList& libraries, const QString& prefix)
{
    for (const QString& name : libraries) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

class TestFrameLibraries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void notMappedAtFirstPaint_data();
    void notMappedAtFirstPaint();
    void mappedOnFirstUse();
    void providerChooserAfterFirstPaint();
    void styleSheetOnTheAreaFirst();

private:
    QTemporaryDir m_dir;
    FrameHost* m_pHost = nullptr;
    QStringList m_atPaint;
    bool m_bChooserAtPaint = true;
    QByteArray m_buttonStyleAtPaint;
    QString m_strAppSheetAtPaint = QStringLiteral("<not painted>");
};

namespace {

const QString kSheet
    = QStringLiteral("QPushButton#DialupUIPlugin_CheckBtn_Facebook { min-width: 26px; max-width: 26px; }");

} // namespace

void TestFrameLibraries::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(SdkBackend::select(QStringLiteral("sim")));
    QApplication::setQuitOnLastWindowClosed(false);
    FrameOptions options;
    options.configDir = m_dir.filePath("config");
    options.dataDir = m_dir.filePath("data");
    options.language = QStringLiteral("en");
    // As a user starts it, so that the first start offers the provider chooser.
    options.headless = false;
    m_pHost = new FrameHost(options);
    m_pHost->useMessageResponder();
    m_pHost->setStyleSheet(kSheet);
    QVERIFY(m_pHost->start());
    // Read at the paint itself: what the frame loads after it is queued behind this.
    bool painted = false;
    connect(m_pHost->watcher(), &UiWatcher::painted, this, [this, &painted]() {
        m_atPaint = mappedLibraries();
        m_bChooserAtPaint = UiWatcher::findWidget(QStringLiteral("Frame_dialogSettings")) != nullptr;
        if (QWidget* button = UiWatcher::findWidget(QStringLiteral("DialupUIPlugin_CheckBtn_Facebook")))
            m_buttonStyleAtPaint = button->style()->metaObject()->className();
        m_strAppSheetAtPaint = qApp->styleSheet();
        painted = true;
    });
    QTRY_VERIFY(painted);
    QVERIFY(mapped(m_atPaint, QStringLiteral("libQt5Widgets.so")));
}

void TestFrameLibraries::cleanupTestCase()
{
    m_pHost->quit(0);
    QCoreApplication::processEvents();
    delete m_pHost;
}

void TestFrameLibraries::notMappedAtFirstPaint_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("keyring") << "libqt5keychain.so";
    QTest::newRow("keyring module") << "libdialup-keyring.so";
    QTest::newRow("secret service") << "libsecret-1.so";
    QTest::newRow("charts") << "libQt5Charts.so";
    QTest::newRow("charts module") << "libdialup-charts.so";
    QTest::newRow("sounds") << "libcanberra.so";
}

void TestFrameLibraries::notMappedAtFirstPaint()
{
    QFETCH(QString, library);
    QVERIFY2(!mapped(m_atPaint, library), qPrintable(m_atPaint.join(' ')));
}

void TestFrameLibraries::mappedOnFirstUse()
{
    // The keyring is asked once the window is up, whether or not one answers.
    ProfileStore* profiles = m_pHost->profiles();
    QTRY_VERIFY(profiles->secrets());
    QVERIFY(mapped(mappedLibraries(), QStringLiteral("libqt5keychain.so")));
    QVERIFY(!mapped(mappedLibraries(), QStringLiteral("libQt5Charts.so")));

    // The history window brings its plot, not a word that it cannot show one.
    m_pHost->openHistory();
    QVERIFY(mapped(mappedLibraries(), QStringLiteral("libQt5Charts.so")));
    QTRY_VERIFY(UiWatcher::findWidget(QStringLiteral("Frame_windowHistory"), true));
    auto* plot = qobject_cast<QAbstractScrollArea*>(
        UiWatcher::findWidget(QStringLiteral("Frame_chartHistory"), true));
    QVERIFY(plot);
    QVERIFY(!plot->accessibleName().isEmpty());
}

void TestFrameLibraries::providerChooserAfterFirstPaint()
{
    QVERIFY(!m_bChooserAtPaint);
    QTRY_VERIFY(UiWatcher::findWidget(QStringLiteral("Frame_dialogProvider"), true));
}

void TestFrameLibraries::styleSheetOnTheAreaFirst()
{
    // The plug-in's button is drawn through the sheet at the first paint.
    QCOMPARE(m_buttonStyleAtPaint, QByteArray("QStyleSheetStyle"));
    QCOMPARE(m_strAppSheetAtPaint, QString());
    QTRY_COMPARE(qApp->styleSheet(), kSheet);
}

QTEST_MAIN(TestFrameLibraries)
#include "tst_framelibraries.moc"
