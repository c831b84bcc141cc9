// The band areas' minimum sizes and the main frame's minimum size. They are set once per
// process, so this suite runs alone and its functions build on each other in order: a band
// that is switched off must not use up the one time.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "DialupUILogic.h"
#include "DialupUIService.h"
#include "HostConstants.h"
#include "PanelTestSupport.h"

using PanelTest::PanelHolder;

// Qt Test runs the slots in the order they are declared. init() builds a new fixture for each of
// them, but the one-time sizing outlives the fixture, so the slot that spends it has to come
// second.
class TestPanelBandSize : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bandOffDrawsNothingAndTellsNothing();
    void tallTopBandEnlargesTopAreaOnce();

private:
    QList<HostNotifyService::Record> minSizeRecords() const
    {
        return m_host->notifyService()->records(NTF_SET_MIN_SIZE);
    }

    std::unique_ptr<HostFixture> m_host;
};

void TestPanelBandSize::init()
{
    m_host.reset(new HostFixture);
    QVERIFY(m_host->isValid());
    m_host->removePlugin(QStringLiteral(CLSID_WLAN));
    QVERIFY(PanelTest::installConfig(*m_host));
    // The views reach the logic through the controller's host, as in the plug-in.
    CDialupUIService::installViewHost();
    QVERIFY(DialupUILogic::Instance());
}

void TestPanelBandSize::cleanup()
{
    // The first test turns the whole application right-to-left, and that setting would carry over
    // into the next test.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // The report has to be read while the fixture still exists, because the reset below destroys
    // it.
    QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
    m_host.reset();
}

void TestPanelBandSize::bandOffDrawsNothingAndTellsNothing()
{
    // The fixture's file says displayband 0, with an image and a rectangle that would show.
    QVERIFY(PanelTest::writeBandImage(*m_host, QStringLiteral("band.png"), QSize(300, 320)));
    PanelHolder panel;
    QVERIFY(panel.init());
    QCOMPARE(panel->m_pDialupUIConfig->strDisplayBand, QStringLiteral("0"));

    QWidget frame;
    frame.resize(600, 500);
    frame.show();
    QRect area(0, 0, 300, 200);
    QVERIFY(panel->ShowWindow(&frame, area));
    // Polled, so that the event loop can run until the rectangle has reached the panel.
    QTRY_COMPARE(panel->m_rectMainFrame, QRect(0, 0, 300, 200));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    panel->setLanguage();
    // With the log emptied here, the line checked below can only come from the setXFramMinSize()
    // call.
    m_host->clearLog();
    panel->setXFramMinSize();

    QVERIFY(m_host->hasLog(QStringLiteral("StrDisplayBand is not true")));
    QCOMPARE(panel->m_rectBand, QRect());
    QVERIFY(panel->m_pixBand.isNull());
    QCOMPARE(panel.mainFrame->backgroundRect(), QRect());
    QVERIFY(panel.mainFrame->backgroundPixmap().isNull());
    QCOMPARE(panel->m_pDialupUIConfig->strAlign, QStringLiteral("TOPRIGHT"));
    // 85 and 105 are the top area's heights with no band applied. The second panel of the next
    // test shows the same 85.
    QCOMPARE(panel->m_pWidgetTop->minimumHeight(), 85);
    QCOMPARE(panel->m_pWidgetTop->maximumHeight(), 105);
    QCOMPARE(panel->m_pWidgetTop->minimumWidth(), 0);
    QCOMPARE(panel->m_pWidgetBottom->minimumHeight(), 0);
    QCOMPARE(panel->m_pWidgetBottom->minimumWidth(), 0);
    QVERIFY(minSizeRecords().isEmpty());
}

void TestPanelBandSize::tallTopBandEnlargesTopAreaOnce()
{
    QVERIFY(PanelTest::writeBandImage(*m_host, QStringLiteral("tall.png"), QSize(30, 90)));
    QVERIFY(PanelTest::configureBand(
        *m_host, QStringLiteral("tall.png"), QStringLiteral("TOPLEFT"), QStringLiteral("0,0,0,0")));
    PanelHolder panel;
    QVERIFY(panel.init());

    panel->onRectValueChanged(QRect(0, 0, 300, 200));

    QCOMPARE(panel->m_rectBand, QRect(0, 0, 30, 90));
    QCOMPARE(panel->m_pWidgetTop->minimumHeight(), 90);
    QCOMPARE(panel->m_pWidgetTop->maximumHeight(), 110);
    // Width 0 + 0 + 30 is raised to 200.
    QCOMPARE(panel->m_pWidgetTop->minimumWidth(), 200);
    QCOMPARE(panel->m_pWidgetBottom->minimumHeight(), 0);
    const QList<HostNotifyService::Record> told = minSizeRecords();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().target, QStringLiteral(CLSID_MAINFRAME));
    QCOMPARE(told.first().wParam, 200u);
    QCOMPARE(told.first().lParam, 220u);
    QTRY_COMPARE(m_host->mainFrame()->notificationCount(NTF_SET_MIN_SIZE), 1);

    // A taller image later (and a fresh panel) moves the band but resizes nothing again.
    QVERIFY(PanelTest::writeBandImage(*m_host, QStringLiteral("tall.png"), QSize(30, 150)));
    panel->onRectValueChanged(QRect(0, 0, 320, 240));
    QCOMPARE(panel->m_rectBand, QRect(0, 0, 30, 150));
    QVERIFY(PanelTest::configureBand(
        *m_host, QStringLiteral("tall.png"), QStringLiteral("BOTTOM"), QStringLiteral("0,0,0,400")));
    PanelHolder second;
    QVERIFY(second.init());
    second->onRectValueChanged(QRect(0, 0, 300, 200));

    QCOMPARE(panel->m_pWidgetTop->minimumHeight(), 90);
    QCOMPARE(panel->m_pWidgetTop->maximumHeight(), 110);
    QCOMPARE(second->m_pWidgetBottom->minimumHeight(), 0);
    QCOMPARE(second->m_pWidgetTop->minimumHeight(), 85);
    QCOMPARE(minSizeRecords().size(), 1);
}

QTEST_MAIN(TestPanelBandSize)
#include "tst_panel_bandsize.moc"
