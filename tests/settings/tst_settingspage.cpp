/*
 * Drives the dial-up settings page through DialupSettingUIService, with a host fixture that holds
 * the settings as group, key and text value. A typical test fills the store, opens the page with
 * showPage(), works its check boxes and lists as a user would, ends with OK or Cancel, and
 * compares the store or the widgets. The service and its page are single shared objects, so
 * cleanup() destroys them after each test. Visibility is read only when the page is built, so it
 * has to be stored before a test's first showPage(). Texts appear as raw keys unless a test
 * installs a KeyTranslator.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "AutoConnectWidget.h"
#include "DialupSettingUIService.h"
#include "HostFixture.h"
#include "KeyTranslator.h"

namespace {
// A plain QWidget has a minimum height of 0 and a very large maximum, so the two are equal only
// once something has fixed the height.
bool hasFixedHeight(const QWidget* widget)
{
    return widget->minimumHeight() == widget->maximumHeight();
}
} // namespace

// Qt Test calls init() and cleanup() around each data row as well as each plain test, so no row
// sees the page or the settings of the one before it.
class TestSettingsPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutByVisibility_data();
    void layoutByVisibility();
    void storedValuesSelectEntries_data();
    void storedValuesSelectEntries();
    void okStoresChosenEntries_data();
    void okStoresChosenEntries();
    void redialCheckBoxDrivesItsControls();
    void startCheckBoxDrivesRoaming();
    void cancelReturnsToLastSavedValues();
    void languageChangeRetranslatesCountList();
    void settingInterfaceThroughMetacast();
    void pageIsBuiltOnceAndDestroyedWithService();
    void hostDeletesDialogWithPage_data();
    void hostDeletesDialogWithPage();
    void comboBoxesSayWhatTheNumberIs();

private:
    // All six rows visible with typical stored values.
    void setAllVisible();
    // The result is valid until Destroy() or until the parent it is shown in is deleted. While the
    // page lives, further calls return the same one.
    CAutoConnectWidget* showPage();

    std::unique_ptr<HostFixture> m_host;
    // Plays the host's settings dialog. While the page is shown it is a child of this widget and
    // is deleted with it.
    std::unique_ptr<QWidget> m_parent;
    // Null in the tests that compare raw keys, which is why cleanup() checks it first.
    std::unique_ptr<KeyTranslator> m_translator;
};

void TestSettingsPage::init()
{
    m_host.reset(new HostFixture(false));
    // A failure here keeps the test function from running, so the tests use m_host without
    // checking it again.
    QVERIFY(m_host->isValid());
    m_parent.reset(new QWidget());
    // Large enough for the area used by showPage(), which ends at 10 + 450 = 460 across and 20 +
    // 300 = 320 down.
    m_parent->resize(500, 400);
}

void TestSettingsPage::cleanup()
{
    // The page is detached before its parent goes, as the host's OK/Cancel would do.
    DialupSettingUIService::Destroy();
    // An installed translator works for the whole application; left in place, it would replace the
    // raw keys that the next tests expect.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_parent.reset();
    m_host.reset();
}

// Call this before showPage(). Tests that need another value overwrite it between the two calls.
void TestSettingsPage::setAllVisible()
{
    m_host->setSetting("AUTODIALONSTART", "visible", "1");
    m_host->setSetting("AUTODIALONSTART", "roamvisible", "1");
    m_host->setSetting("AUTODIALONSTART", "enable", "1");
    // The opposite of the redial group's roamenable below, so a page that mixed up the two groups
    // would fail where both are read back.
    m_host->setSetting("AUTODIALONSTART", "roamenable", "0");
    m_host->setSetting("REDIAL", "visible", "1");
    m_host->setSetting("REDIAL", "countvisible", "1");
    m_host->setSetting("REDIAL", "timevisible", "1");
    m_host->setSetting("REDIAL", "roamvisible", "1");
    m_host->setSetting("REDIAL", "enable", "1");
    // Both lists start at 1, so "3" is count index 2 and the "20" below is time index 19.
    m_host->setSetting("REDIAL", "count", "3");
    m_host->setSetting("REDIAL", "time", "20");
    m_host->setSetting("REDIAL", "roamenable", "1");
}

CAutoConnectWidget* TestSettingsPage::showPage()
{
    QRect area(10, 20, 450, 300);
    DialupSettingUIService::instance()->ShowSettingDialog(m_parent.get(), area);
    // Read after the call, because ShowSettingDialog() builds the page when there is none, also
    // after a host dialog took the previous one with it.
    return DialupSettingUIService::instance()->m_pSettingWidget;
}

// Heights are listed for each row count because they follow no single step: from one row to six
// they grow by 45, 35, 35, 32 and 30.
void TestSettingsPage::layoutByVisibility_data()
{
    QTest::addColumn<QString>("startVisible");
    QTest::addColumn<QString>("startRoamVisible");
    QTest::addColumn<QString>("redialVisible");
    QTest::addColumn<QString>("countVisible");
    QTest::addColumn<QString>("timeVisible");
    QTest::addColumn<QString>("roamVisible");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height"); // 0: no fixed height

    // clang-format off
    QTest::newRow("nothing visible") << "" << "" << "" << "" << "" << "" << 0 << 0;
    // A row inside a group counts only when the group itself is visible, so four values of "1"
    // still give no rows here.
    QTest::newRow("rows hidden with their groups") << "0" << "1" << "0" << "1" << "1" << "1" << 0 << 0;
    // "true" and "11" both leave their group out, and the rows set to "1" go with it.
    QTest::newRow("visible means exactly 1") << "true" << "1" << "11" << "1" << "1" << "1" << 0 << 0;
    QTest::newRow("on-start box only") << "1" << "" << "" << "" << "" << "" << 1 << 60;
    QTest::newRow("two main boxes") << "1" << "0" << "1" << "0" << "0" << "0" << 2 << 105;
    // The same height as the row above with different controls: the height depends on how many
    // rows there are, not on which.
    QTest::newRow("redial and count") << "" << "" << "1" << "1" << "" << "" << 2 << 105;
    QTest::newRow("three rows") << "1" << "1" << "1" << "" << "" << "" << 3 << 140;
    QTest::newRow("four rows") << "" << "" << "1" << "1" << "1" << "1" << 4 << 175;
    QTest::newRow("five rows") << "1" << "" << "1" << "1" << "1" << "1" << 5 << 207;
    QTest::newRow("all six rows") << "1" << "1" << "1" << "1" << "1" << "1" << 6 << 237;
    // clang-format on
}

void TestSettingsPage::layoutByVisibility()
{
    QFETCH(QString, startVisible);
    QFETCH(QString, startRoamVisible);
    QFETCH(QString, redialVisible);
    QFETCH(QString, countVisible);
    QFETCH(QString, timeVisible);
    QFETCH(QString, roamVisible);
    QFETCH(int, rows);
    QFETCH(int, height);
    m_host->setSetting("AUTODIALONSTART", "visible", startVisible);
    m_host->setSetting("AUTODIALONSTART", "roamvisible", startRoamVisible);
    m_host->setSetting("REDIAL", "visible", redialVisible);
    m_host->setSetting("REDIAL", "countvisible", countVisible);
    m_host->setSetting("REDIAL", "timevisible", timeVisible);
    m_host->setSetting("REDIAL", "roamvisible", roamVisible);

    CAutoConnectWidget* page = showPage();
    QVERIFY(page);
    QCOMPARE(page->m_iRowCount, rows);
    QVERIFY(page->m_pGroupWidget);
    // With no rows the container still exists, but its height limits are left as they were.
    if (height == 0) {
        QVERIFY(!hasFixedHeight(page->m_pGroupWidget));
    } else {
        QCOMPARE(page->m_pGroupWidget->minimumHeight(), height);
        QCOMPARE(page->m_pGroupWidget->maximumHeight(), height);
    }

    const bool startGroup = startVisible == "1";
    const bool redialGroup = redialVisible == "1";
    // A control that is not visible is never created, so its pointer stays null. Code that uses
    // these members has to check them first.
    QCOMPARE(page->m_pStartGroupBox != nullptr, startGroup);
    QCOMPARE(page->m_pStartCheckBox != nullptr, startGroup);
    QCOMPARE(page->m_pStartRoamCheckBox != nullptr, startGroup && startRoamVisible == "1");
    QCOMPARE(page->m_pRedialGroupBox != nullptr, redialGroup);
    QCOMPARE(page->m_pRedialCheckBox != nullptr, redialGroup);
    QCOMPARE(page->m_pCountCombo != nullptr, redialGroup && countVisible == "1");
    QCOMPARE(page->m_pTimeCombo != nullptr, redialGroup && timeVisible == "1");
    QCOMPARE(page->m_pRoamCheckBox != nullptr, redialGroup && roamVisible == "1");
    if (page->m_pStartGroupBox)
        QCOMPARE(page->m_pStartGroupBox->width(), 400);
    if (page->m_pRedialGroupBox)
        QCOMPARE(page->m_pRedialGroupBox->width(), 400);
    if (page->m_pCountCombo) {
        QCOMPARE(page->m_pCountCombo->width(), 110);
        // The numbers 1 to 10 at indexes 0 to 9, then one worded entry at index 10 that is stored
        // as "0".
        QCOMPARE(page->m_pCountCombo->count(), 11);
    }
    if (page->m_pTimeCombo) {
        QCOMPARE(page->m_pTimeCombo->width(), 100);
        // The numbers 1 to 60 and no worded entry, unlike the count list.
        QCOMPARE(page->m_pTimeCombo->count(), 60);
    }

    // The container's height is fixed by the row count: the rows must still get the height
    // of their text, or they are drawn over each other.
    m_parent->show();
    // Layouts hand out final sizes only when the window is shown; heights measured earlier would
    // not be those the user sees.
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
    for (QWidget* control : page->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(control);
        // Only controls that draw text are measured. Containers and empty labels may be lower than
        // a line of text without harm.
        if (!qobject_cast<QCheckBox*>(control) && !qobject_cast<QComboBox*>(control)
            && !(label && !label->text().isEmpty()))
            continue;
        QVERIFY2(control->height() >= control->fontMetrics().height(),
            qPrintable(QString("%1 \"%2\" squeezed to %3 px")
                           .arg(control->metaObject()->className())
                           .arg(label ? label->text() : control->property("text").toString())
                           .arg(control->height())));
    }
}

// The index is the stored number less one, except that a count of "0" is the last entry. An index
// of -1 means that nothing is selected.
void TestSettingsPage::storedValuesSelectEntries_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("countIndex");
    QTest::addColumn<int>("timeIndex");

    // clang-format off
    QTest::newRow("0 selects the last count entry") << "0" << "1" << 10 << 0;
    QTest::newRow("ordinary values") << "5" << "60" << 4 << 59;
    QTest::newRow("10 and 30") << "10" << "30" << 9 << 29;
    QTest::newRow("absent values select nothing") << "" << "" << -1 << -1;
    // By arithmetic "11" would be index 10, which is the entry for "0". Expecting -1 shows that
    // the value is looked up by its text.
    QTest::newRow("out of the lists") << "11" << "61" << -1 << -1;
    // "05" is not the text "5", and "0" has a meaning for the count only, so as a time it selects
    // nothing.
    QTest::newRow("exact text only") << "05" << "0" << -1 << -1;
    // clang-format on
}

void TestSettingsPage::storedValuesSelectEntries()
{
    QFETCH(QString, count);
    QFETCH(QString, time);
    QFETCH(int, countIndex);
    QFETCH(int, timeIndex);
    setAllVisible();
    // Replaces the "3" and "20" from setAllVisible() before the page is built and reads them.
    m_host->setSetting("REDIAL", "count", count);
    m_host->setSetting("REDIAL", "time", time);

    CAutoConnectWidget* page = showPage();
    // No translator is installed, so the worded entry shows its key.
    QCOMPARE(page->m_pCountCombo->itemText(10), QString("IDS_REDIAL"));
    QCOMPARE(page->m_pCountCombo->currentIndex(), countIndex);
    QCOMPARE(page->m_pTimeCombo->currentIndex(), timeIndex);
}

// The way back from storedValuesSelectEntries(): index 4 is stored as "5" and index 44 as "45".
void TestSettingsPage::okStoresChosenEntries_data()
{
    QTest::addColumn<int>("countIndex");
    QTest::addColumn<int>("timeIndex");
    QTest::addColumn<QString>("storedCount");
    QTest::addColumn<QString>("storedTime");

    // clang-format off
    QTest::newRow("5 and 45") << 4 << 44 << "5" << "45";
    QTest::newRow("last count entry is stored as 0") << 10 << 0 << "0" << "1";
    // OK does not keep the old value when nothing is selected: the stored "3" and "20" are
    // replaced by empty texts.
    QTest::newRow("no selection stores empty texts") << -1 << -1 << "" << "";
    // clang-format on
}

void TestSettingsPage::okStoresChosenEntries()
{
    QFETCH(int, countIndex);
    QFETCH(int, timeIndex);
    QFETCH(QString, storedCount);
    QFETCH(QString, storedTime);
    setAllVisible();
    CAutoConnectWidget* page = showPage();
    page->m_pCountCombo->setCurrentIndex(countIndex);
    page->m_pTimeCombo->setCurrentIndex(timeIndex);

    QVERIFY(DialupSettingUIService::instance()->OnClickSettingOkButton());
    QCOMPARE(m_host->setting("REDIAL", "count"), storedCount);
    QCOMPARE(m_host->setting("REDIAL", "time"), storedTime);
    // OK takes the page out of the dialog and hides it but does not delete it, so the pointer can
    // still be used here.
    QVERIFY(!page->parentWidget());
    QVERIFY(!page->isVisible());
}

void TestSettingsPage::redialCheckBoxDrivesItsControls()
{
    setAllVisible();
    CAutoConnectWidget* page = showPage();
    QVERIFY(page->m_pRedialCheckBox->isChecked());
    QVERIFY(page->m_pCountCombo->isEnabled());
    QVERIFY(page->m_pTimeCombo->isEnabled());
    QVERIFY(page->m_pRoamCheckBox->isEnabled());

    // The box starts checked, so this click turns redial off. click() sends the same signals as a
    // user's click.
    page->m_pRedialCheckBox->click();
    QVERIFY(!page->m_pCountCombo->isEnabled());
    QVERIFY(!page->m_pTimeCombo->isEnabled());
    QVERIFY(!page->m_pRoamCheckBox->isEnabled());

    // Disabled controls are still saved with what they show.
    page->m_pCountCombo->setCurrentIndex(6);
    DialupSettingUIService::instance()->OnClickSettingOkButton();
    QCOMPARE(m_host->setting("REDIAL", "enable"), QString("0"));
    QCOMPARE(m_host->setting("REDIAL", "count"), QString("7"));
    QCOMPARE(m_host->setting("REDIAL", "time"), QString("20"));
    QCOMPARE(m_host->setting("REDIAL", "roamenable"), QString("1"));
    // The on-start group is saved by the same OK, with the values it was loaded with.
    QCOMPARE(m_host->setting("AUTODIALONSTART", "enable"), QString("1"));
    QCOMPARE(m_host->setting("AUTODIALONSTART", "roamenable"), QString("0"));

    // The page was detached by OK, not rebuilt, so its check box still drives the same controls.
    page->m_pRedialCheckBox->click();
    QVERIFY(page->m_pCountCombo->isEnabled());
    QVERIFY(page->m_pTimeCombo->isEnabled());
    QVERIFY(page->m_pRoamCheckBox->isEnabled());
}

void TestSettingsPage::startCheckBoxDrivesRoaming()
{
    setAllVisible();
    m_host->setSetting("AUTODIALONSTART", "enable", "0");
    // An empty value, unlike the "0" above, to show that both are read as off.
    m_host->setSetting("REDIAL", "enable", "");
    CAutoConnectWidget* page = showPage();
    QVERIFY(!page->m_pStartCheckBox->isChecked());
    QVERIFY(!page->m_pStartRoamCheckBox->isEnabled());
    QVERIFY(!page->m_pRedialCheckBox->isChecked());
    QVERIFY(!page->m_pCountCombo->isEnabled());

    page->m_pStartCheckBox->click();
    QVERIFY(page->m_pStartRoamCheckBox->isEnabled());
    // click() does nothing on a disabled button, so this works only because the on-start box was
    // checked first.
    page->m_pStartRoamCheckBox->click();
    DialupSettingUIService::instance()->OnClickSettingOkButton();
    QCOMPARE(m_host->setting("AUTODIALONSTART", "enable"), QString("1"));
    QCOMPARE(m_host->setting("AUTODIALONSTART", "roamenable"), QString("1"));
    // An absent enable value was read as off and is written as "0".
    QCOMPARE(m_host->setting("REDIAL", "enable"), QString("0"));
}

// Covers three sources for Cancel in turn: the values loaded at building, the values of the last
// OK, and the store itself for the on-start roaming box.
void TestSettingsPage::cancelReturnsToLastSavedValues()
{
    setAllVisible();
    CAutoConnectWidget* page = showPage();
    auto* service = DialupSettingUIService::instance();

    // Cancel right after building returns to the stored values and writes nothing.
    page->m_pRedialCheckBox->click();
    // Code can change a list although the click above disabled it, so Cancel has both the values
    // and the enabled state to bring back.
    page->m_pCountCombo->setCurrentIndex(0);
    page->m_pTimeCombo->setCurrentIndex(0);
    page->m_pRoamCheckBox->setChecked(false);
    page->m_pStartCheckBox->click();
    QVERIFY(service->OnClickSettingCancelButton());
    QVERIFY(page->m_pRedialCheckBox->isChecked());
    QCOMPARE(page->m_pCountCombo->currentText(), QString("3"));
    QCOMPARE(page->m_pTimeCombo->currentText(), QString("20"));
    QVERIFY(page->m_pRoamCheckBox->isChecked());
    QVERIFY(page->m_pCountCombo->isEnabled());
    QVERIFY(page->m_pStartCheckBox->isChecked());
    QVERIFY(page->m_pStartRoamCheckBox->isEnabled());
    // The store still holds the "3" from setAllVisible(), although the list was moved to "1" in
    // between.
    QCOMPARE(m_host->setting("REDIAL", "count"), QString("3"));
    QVERIFY(!page->parentWidget());

    // After an OK, Cancel returns to what that OK saved.
    showPage();
    // This OK saves index 10 as "0" and index 4 as "5", with both main boxes off. The changes
    // after the next showPage() differ from all of these, so each one has to be undone.
    page->m_pCountCombo->setCurrentIndex(10);
    page->m_pTimeCombo->setCurrentIndex(4);
    page->m_pRedialCheckBox->click();
    page->m_pStartCheckBox->click();
    service->OnClickSettingOkButton();
    showPage();
    page->m_pCountCombo->setCurrentIndex(1);
    page->m_pTimeCombo->setCurrentIndex(-1);
    page->m_pRedialCheckBox->click();
    page->m_pStartCheckBox->click();
    service->OnClickSettingCancelButton();
    QCOMPARE(page->m_pCountCombo->currentIndex(), 10);
    QCOMPARE(page->m_pTimeCombo->currentText(), QString("5"));
    QVERIFY(!page->m_pRedialCheckBox->isChecked());
    // The box was on just before Cancel, so its controls had been enabled. Restoring the check
    // mark has to disable them again.
    QVERIFY(!page->m_pCountCombo->isEnabled());
    QVERIFY(!page->m_pStartCheckBox->isChecked());
    QVERIFY(!page->m_pStartRoamCheckBox->isEnabled());

    // The on-start roaming box follows the store as it is at Cancel time.
    showPage();
    QVERIFY(!page->m_pStartRoamCheckBox->isChecked());
    m_host->setSetting("AUTODIALONSTART", "roamenable", "1");
    // The store was changed behind the open page, so a value remembered from the last OK would
    // leave the box unchecked.
    service->OnClickSettingCancelButton();
    QVERIFY(page->m_pStartRoamCheckBox->isChecked());
    m_host->setSetting("AUTODIALONSTART", "roamenable", "true");
    // The page is already detached by the Cancel before. A second Cancel still reads the store,
    // and "true" counts as off because only "1" means on.
    service->OnClickSettingCancelButton();
    QVERIFY(!page->m_pStartRoamCheckBox->isChecked());
}

// The worded count entry is the difficult one: its text changes with the language while its stored
// value stays "0".
void TestSettingsPage::languageChangeRetranslatesCountList()
{
    setAllVisible();
    m_host->setSetting("REDIAL", "count", "0");
    CAutoConnectWidget* page = showPage();
    QCOMPARE(page->m_pCountCombo->currentIndex(), 10);
    QCOMPARE(page->m_pRedialGroupBox->title(), QString("IDS_REDIAL_OPTION"));

    m_translator.reset(new KeyTranslator({ { "IDS_REDIAL", "Until connected" },
        { "IDS_REDIAL_OPTION", "Redial" }, { "IDS_LINKNET_OPTION", "On start" },
        { "IDS_ROAM", "Also when roaming" }, { "IDS_REDIAL_COUNT", "Attempts" } }));
    QCoreApplication::installTranslator(m_translator.get());
    // The page is told of the new language through the service, after the translator is in place;
    // in the other order it would fetch the old texts.
    DialupSettingUIService::instance()->SetLanguage();

    // Still 11: the worded entry is replaced, not added a second time, and the selection on it is
    // kept.
    QCOMPARE(page->m_pCountCombo->count(), 11);
    QCOMPARE(page->m_pCountCombo->itemText(10), QString("Until connected"));
    QCOMPARE(page->m_pCountCombo->currentIndex(), 10);
    QCOMPARE(page->m_pRedialGroupBox->title(), QString("Redial"));
    QCOMPARE(page->m_pStartGroupBox->title(), QString("On start"));
    QCOMPARE(page->m_pRoamCheckBox->text(), QString("Also when roaming"));
    QCOMPARE(page->m_pStartRoamCheckBox->text(), QString("Also when roaming"));
    QCOMPARE(page->m_pCountLabel->text(), QString("Attempts"));
    QCOMPARE(page->m_pTimeCombo->currentText(), QString("20"));

    // The remembered count is the old translation: no entry matches it any more.
    DialupSettingUIService::instance()->OnClickSettingCancelButton();
    QCOMPARE(page->m_pCountCombo->currentIndex(), -1);

    // The new translation of the last entry is still stored as "0".
    showPage();
    // Chosen again because the Cancel above left the list with no selection, which OK would store
    // as an empty text.
    page->m_pCountCombo->setCurrentIndex(10);
    DialupSettingUIService::instance()->OnClickSettingOkButton();
    QCOMPARE(m_host->setting("REDIAL", "count"), QString("0"));
}

// Reaches the service as a plug-in host would, by interface name and identifier, then checks what
// each call returns with and without a page.
void TestSettingsPage::settingInterfaceThroughMetacast()
{
    setAllVisible();
    DialupSettingUIService* service = DialupSettingUIService::instance();
    QCOMPARE(DialupSettingUIService::instance(), service);
    // qt_metacast() returns a void pointer, so this cast is right only if the interface part of
    // the object is returned. The comparison with the compile-time cast below proves it.
    auto* byName = static_cast<ISettingUIPlugin*>(service->qt_metacast("ISettingUIPlugin"));
    auto* byIid = static_cast<ISettingUIPlugin*>(service->qt_metacast(ISettingUIPlugin_iid));
    QVERIFY(byName);
    QCOMPARE(byName, static_cast<ISettingUIPlugin*>(service));
    QCOMPARE(byIid, byName);
    QCOMPARE(qobject_cast<ISettingUIPlugin*>(static_cast<QObject*>(service)), byName);
    QVERIFY(!service->qt_metacast("IUIPlugin"));

    ISettingUIPlugin* plugin = byName;
    QCOMPARE(plugin->GetModuleName(), QString("IDS_SETTING_NAME"));
    QVERIFY(plugin->IsActiveSetting());
    // No page has been shown yet, so there is nothing to hide and the result is false. After a
    // show the same call returns true.
    QVERIFY(!plugin->HideSetting());

    QRect area(30, 40, 420, 260);
    QVERIFY(plugin->ShowSettingDialog(m_parent.get(), area));
    CAutoConnectWidget* page = service->m_pSettingWidget;
    // The service and the page class each keep a pointer to the one page, and the two have to
    // agree.
    QCOMPARE(page, CAutoConnectWidget::m_pAutoConnectWidget);
    QCOMPARE(page->parentWidget(), m_parent.get());
    QCOMPARE(page->pos(), area.topLeft());
    QVERIFY(!page->isHidden());
    // The page moves to the corner of the area, while the container inside it starts at (0, 0) and
    // takes the area's width, here 420.
    QCOMPARE(page->m_pGroupWidget->width(), area.width());
    QCOMPARE(page->m_pGroupWidget->pos(), QPoint(0, 0));

    QVERIFY(plugin->HideSetting());
    QVERIFY(!page->parentWidget());
    QVERIFY(page->isHidden());

    // A null parent shows nothing.
    QVERIFY(plugin->ShowSettingDialog(nullptr, area));
    QVERIFY(!page->parentWidget());
    QVERIFY(page->isHidden());
    // The page itself reports false for a null parent, although the service returned true for the
    // same request.
    QVERIFY(!page->ShowSettingDialog(nullptr, area));
}

void TestSettingsPage::pageIsBuiltOnceAndDestroyedWithService()
{
    setAllVisible();
    CAutoConnectWidget* page = showPage();
    QWidget* container = page->m_pGroupWidget;
    DialupSettingUIService::instance()->HideSetting();

    // Visibility changes take effect only with a new page.
    m_host->setSetting("REDIAL", "visible", "0");
    QCOMPARE(showPage(), page);
    QCOMPARE(page->m_pGroupWidget, container);
    // All six rows remain although redial is now stored as hidden, because this page was built
    // earlier.
    QCOMPARE(page->m_iRowCount, 6);
    QVERIFY(page->m_pRedialGroupBox);

    // These guards turn null when their objects are deleted. No event loop runs before the checks,
    // so Destroy() has to delete both at once rather than later.
    QPointer<CAutoConnectWidget> guard(page);
    QPointer<DialupSettingUIService> serviceGuard(DialupSettingUIService::instance());
    DialupSettingUIService::Destroy();
    QVERIFY(guard.isNull());
    QVERIFY(serviceGuard.isNull());
    // Both static pointers have to be cleared with the objects, or the next instance() or show
    // would use freed memory.
    QVERIFY(!CAutoConnectWidget::m_pAutoConnectWidget);
    QVERIFY(!DialupSettingUIService::m_pDialupSettingUIService);

    // A later query builds a new service and page from the current settings.
    QCOMPARE(showPage()->m_iRowCount, 2);
}

// Each row names what happens after the page is gone. They are separate rows because each needs a
// fresh page to lose.
void TestSettingsPage::hostDeletesDialogWithPage_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("page opened again") << "reopen";
    QTest::newRow("OK of a later dialog") << "ok";
    QTest::newRow("language change") << "language";
    QTest::newRow("teardown") << "teardown";
}

void TestSettingsPage::hostDeletesDialogWithPage()
{
    QFETCH(QString, next);
    setAllVisible();
    // A guarded pointer, because the page is deleted by its parent and a plain pointer could not
    // show that.
    QPointer<CAutoConnectWidget> page(showPage());
    QVERIFY(page);
    // The host deletes its settings dialog without OK or Cancel: the page goes with it.
    m_parent.reset();
    QVERIFY(page.isNull());
    DialupSettingUIService* service = DialupSettingUIService::instance();
    // The service outlives the page, so its pointer and the static one must both be null before
    // the next call reaches them.
    QVERIFY(!service->m_pSettingWidget);
    QVERIFY(!CAutoConnectWidget::m_pAutoConnectWidget);

    // Stands for the host's next settings dialog.
    m_parent.reset(new QWidget());
    if (next == QLatin1String("reopen")) {
        CAutoConnectWidget* again = showPage();
        QVERIFY(again);
        QCOMPARE(again->parentWidget(), m_parent.get());
        QCOMPARE(again->m_iRowCount, 6);
        QVERIFY(service->OnClickSettingCancelButton());
        QVERIFY(!again->parentWidget());
    } else if (next == QLatin1String("ok")) {
        // Different from the "3" the lost page was built with, so an OK that wrote old or empty
        // values would be noticed.
        m_host->setSetting("REDIAL", "count", "7");
        // Nothing to save and nothing shown: the stored values stay as they are.
        QVERIFY(service->OnClickSettingOkButton());
        QCOMPARE(m_host->setting("REDIAL", "count"), QString("7"));
        QVERIFY(!service->HideSetting());
    } else if (next == QLatin1String("language")) {
        service->SetLanguage();
        // A language change with no page must not build one.
        QVERIFY(!CAutoConnectWidget::m_pAutoConnectWidget);
    } else {
        // cleanup() calls Destroy() once more after this, so it also has to accept that no service
        // is left.
        DialupSettingUIService::Destroy();
        QVERIFY(!DialupSettingUIService::m_pDialupSettingUIService);
    }
}

// The lists show bare numbers, so a screen reader depends on the accessible name and description
// to say what they mean.
void TestSettingsPage::comboBoxesSayWhatTheNumberIs()
{
    m_translator.reset(new KeyTranslator({ { "IDS_DIALUPUI_REDIAL_COUNT_NAME", "Redial attempts" },
        { "IDS_DIALUPUI_REDIAL_TIME_NAME", "Seconds between redials" } }));
    // Installed before the page is built, so the names checked first are those set at building.
    QCoreApplication::installTranslator(m_translator.get());
    setAllVisible();
    CAutoConnectWidget* page = showPage();
    QCOMPARE(page->m_pCountCombo->accessibleName(), QString("Redial attempts"));
    QCOMPARE(page->m_pTimeCombo->accessibleName(), QString("Seconds between redials"));
    // The translator has no text for the two descriptions, so their keys come through unchanged.
    QCOMPARE(page->m_pCountCombo->accessibleDescription(), QString("IDS_DIALUPUI_REDIAL_COUNT_DESC"));
    QCOMPARE(page->m_pTimeCombo->accessibleDescription(), QString("IDS_DIALUPUI_REDIAL_TIME_DESC"));
    // A buddy ties the label to its list, so the label's shortcut key moves the focus there.
    QCOMPARE(page->m_pCountLabel->buddy(), page->m_pCountCombo);
    QCOMPARE(page->m_pTimeLabel->buddy(), page->m_pTimeCombo);

    // A new language names them anew.
    m_translator->set("IDS_DIALUPUI_REDIAL_COUNT_NAME", "Attempts to redial");
    // The translator's text was changed in place, which sends no language event, so the page has
    // to be told directly.
    page->SetLanguage();
    QCOMPARE(page->m_pCountCombo->accessibleName(), QString("Attempts to redial"));
}

// Widgets need a QApplication, which this macro creates; the guiless variants would not do here.
QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
