#ifndef AUTOCONNECTWIDGET_H
#define AUTOCONNECTWIDGET_H

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The settings page for connecting on start and for automatic redial. Which controls
// exist is decided once, when the page is built, by the visibility settings. Values are
// written to the host's settings store only by SaveAllData. GUI thread only.
class CAutoConnectWidget : public QWidget {
    Q_OBJECT
public:
    // The singleton, created without parent on first call; the pointer is cleared when the
    // page is deleted by whoever holds it (the host's settings dialog as its parent).
    static CAutoConnectWidget* GetInstance();
    // Both delete the singleton and clear the static pointer.
    static void OnDestroy();
    static void Destroy();

    // Builds the groups and rows the visibility settings ask for, from the stored values. Once.
    void Init();
    // Re-parents the page into parent at area's top-left and shows it; false for a null parent.
    bool ShowSettingDialog(QWidget* parent, QRect& area);
    // Re-translates both groups; the count list is refilled keeping its index.
    void SetLanguage();
    void SetGroupLanguage();
    void SetStartGroupLanguage();
    // Writes every existing control to the settings store (OK).
    void SaveAllData();
    // Returns the controls to the last read or saved values (Cancel); the on-start
    // roaming box follows the store as it is now.
    void RestoreAllData();
    // "1" ... "10" and tr("IDS_REDIAL") (stored as "0").
    QStringList GetAutoTimeData();
    // "1" ... "60".
    QStringList GetAutoSecData();

    static CAutoConnectWidget* m_pAutoConnectWidget;

    // Public so the tests reach the controls; owned by the page.
    QWidget* m_pGroupWidget;
    QGroupBox* m_pRedialGroupBox;
    QCheckBox* m_pRedialCheckBox;
    QHBoxLayout* m_pCountLayout;
    QLabel* m_pCountIndent;
    QLabel* m_pCountLabel;
    QComboBox* m_pCountCombo;
    QLabel* m_pCountTail;
    QHBoxLayout* m_pTimeLayout;
    QLabel* m_pTimeIndent;
    QLabel* m_pTimeLabel;
    QComboBox* m_pTimeCombo;
    QLabel* m_pTimeTail;
    QHBoxLayout* m_pRoamLayout;
    QLabel* m_pRoamIndent;
    QCheckBox* m_pRoamCheckBox;
    QVBoxLayout* m_pRedialLayout;
    QGroupBox* m_pStartGroupBox;
    QVBoxLayout* m_pStartLayout;
    QCheckBox* m_pStartCheckBox;
    QHBoxLayout* m_pStartRoamLayout;
    QLabel* m_pStartRoamIndent;
    QCheckBox* m_pStartRoamCheckBox;
    int m_iRowCount;
    QString m_strAuto;
    QString m_strCount;
    QString m_strTime;
    QString m_strAutoRoamen;
    QString m_strStartAuto;
    QString m_strStartAutoRoamen;

public slots:
    // Count, interval and roaming controls follow the redial check box.
    void SetAutoCheck();
    // The on-start roaming box is enabled exactly when the on-start box is checked.
    void SetStartAutoCheck();

private:
    CAutoConnectWidget();
    ~CAutoConnectWidget() override;
    // The two groups of Init, each added to pGroupLayout with the rows its settings ask for.
    void buildStartGroup(QVBoxLayout* pGroupLayout);
    void buildRedialGroup(QVBoxLayout* pGroupLayout);
    // Accessible names and descriptions of the two combo boxes, labels as their buddies.
    void nameCombos();
};

#endif // AUTOCONNECTWIDGET_H
