#ifndef C3GANDWIFIUIPANEL_H
#define C3GANDWIFIUIPANEL_H

#include "ConnectionHandover.h"
#include "ConnectionPanelBase.h"
#include "DialupTypes.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class DialupMsgDlg;
class IConnectionQueries;
class PanelSection;
class QWidget;

// What the Wi-Fi plug-in last reported to the combined panel.
class WiFiStatusInfo {
public:
    // Numbers 0, name empty, an empty network list; m_bWifiEnabled from the host setting
    // "WIFI"/"enable" (on when the value contains "1" or "true").
    WiFiStatusInfo();
    ~WiFiStatusInfo();

    int m_iAvailableNetworkCount;
    // Used directly as the number of a signal picture.
    int m_iSignalLevel;
    int m_iConnectState;
    QString m_strCurProfile;
    bool m_bWifiEnabled;
    // Owned.
    QList<CanConnectionNetwork>* m_pRememberNetworkList;

private:
    WiFiStatusInfo(const WiFiStatusInfo&) = delete;
    WiFiStatusInfo& operator=(const WiFiStatusInfo&) = delete;
};

// The connection area when the host runs a Wi-Fi plug-in: a manual mode with a 3G and a
// Wi-Fi section and an automatic mode with one section for the connection in use, switched
// by two radio buttons with a vertical slide. Created without parent by the facade and driven
// only through IConnectionPanel. GUI thread only. Network names, profile names and SDK
// messages are outside input: every label showing them is plain text.
//
// The sources are split by concern: 3GAndWiFiUIPanel.cpp builds and lays out the widgets and
// runs the life cycle, ...Slide.cpp the modes and the slide, ...State.cpp the state display and
// the message dialog, ...Lists.cpp the lists, the link and the connect actions. The three
// sections' repeated widget group is a PanelSection.
//
// Data members are private; the test class CombinedPanelTest is a friend and reads them.
class C3GAndWiFiUIPanel : public QObject, public ConnectionPanelBase {
    Q_OBJECT
    Q_INTERFACES(IConnectionPanel)
    friend class CombinedPanelTest;

public:
    C3GAndWiFiUIPanel();
    ~C3GAndWiFiUIPanel() override;

    // Life cycle and construction.
    // Builds and lays out the widgets, reads the UI configuration through the logic,
    // connects the signals; false at the first failure.
    bool Init() override;
    // Re-parents the top widget into parent at area, shows it, chooses the initial mode and
    // refills both lists; false when the top widget, manual radio or 3G list is missing.
    bool ShowWindow(QWidget* parent, QRect& area) override;
    // ShowWindow without parent at the last area; 0.
    int DoModal() override;
    void Hide() override;
    // Resizes and moves the top widget to area; area is not stored.
    void FitSize(QRect& area) override;
    // Destroys the dialog singletons and deletes every widget, then the status record.
    void OnDestroy() override;
    bool InitParentWidgets();
    bool InitModeSelectWidgets();
    bool InitManualPanel();
    bool InitDialupWidgets();
    bool InitWifiWidgets();
    bool InitAutoPanel();
    void PositionModeSelectWidgets();
    void PositionManualPanel();
    void PositionAutoPanel();
    void PositionParentWidgets();
    void connectSignalsandSlots();
    // The picture with every RGB(255, 0, 255) pixel transparent.
    QPixmap getMaskedPixmap(QString path);
    // Change::tr(key, "DialupUIPlugin"). Call it with a QString, not a C string literal,
    // which would pick QObject's own tr.
    QString tr(QString key);

    // Modes and slide.
    // 3 starts the slide to the mode whose radio is checked; 0 records manual mode; others ignored.
    void SwitchUIMode(int mode) override;
    void ShowUIPanel();
    void ShowAutomaticModeUI();
    void ShowManualModeUI();
    void UpdateUIPanel();
    void SetWiFiConnectMode(WLAN_MODE mode);

    // State display.
    void setLanguage() override;
    // type 1 Wi-Fi, 0 dial-up and 2 NDIS the 3G connection; completes a pending switch.
    void UpdateUIOnStatusChanged(int state, int type) override;
    // 3G state 1 or Wi-Fi state 1 (8 does not count).
    bool haveConnected() override;
    // Message dialog: forwarded in manual mode; in automatic mode only create/destroy are
    // forwarded and prompts go to the automatic panel's message line.
    void ShowMsgDlg() override;
    void HideMsgDlg() override;
    void UpdateMsgDlgPrompt(QString text) override;
    void HideMsgDlgOnCancel(int state) override;
    void HideMsgDlgOnRedial() override;
    void ShowMsgDlgOnNoProfile() override;
    void ShowHideMsgDlgOnStatusChanged(int state) override;
    void UpdateAutoPanel();
    void UpdateManualPanel();
    void UpdateAutoMode3GState(int state);
    void UpdateAutoModeWifiState(int state);
    void UpdateManualMode3GState(int state);
    void UpdateManualModeWifiState(int state);
    void FlushCurConnectInfo();
    bool IsWifiConnected();
    // Sets text on the automatic message line, elided to the room left of the lower border.
    void setAutoConnectMsgText(QString text);
    void setAutoConnectMsgLanguage();
    void setMsgDlgLanguage();

    // Lists, link and connect actions.
    // Reloads the 3G list; -1 selects the connected profile, or else the default one.
    void updateComboBox(int index) override;
    bool IfNoProfile() override;
    QString getSelected3GProfile() override;
    // Wi-Fi notifications forwarded by the controller.
    QString GetCurrentConnectWiFiProfile() override;
    void OnAvailableWiFiNetwork(int count, int unused) override;
    void OnWiFiNetworkSignalStrength(int signalLevel, int unused) override;
    void OnWiFiCheckBoxChange(bool on) override;
    void selectDefault3GProfile();
    void selectConnected3GProfile(QString name);
    void updateWifiComboBox();
    void FlushWifiNetworklist();
    void InitWifiManulCombox();
    void updateAutoPanelComboBox();
    // The switch question; 1024 when the user answered yes.
    int ShowSwitchConnectionDlg();
    QIcon GetSignalIcon(int signalLevel);
    void UpdateHyperLink(QLabel* label, int count);
    // Anchor whose href and visible text are text with spaces and angle brackets escaped.
    QString formatHyperLink(QString text);

public slots:
    void onConnect3GButtonClicked();
    void onConnectWiFiButtonClicked();
    void onClickHyperlink();
    void onAutoRadioBtnClicked();
    void onManualRadioBtnClicked();
    void onAnimationTimeOut();
    void onWifiComboxSelChange(QString text);

private:
    // Section headers; not translated.
    static constexpr const char* kHeader3G = "3G/LTE";
    static constexpr const char* kHeaderWifi = "WIFI";

    // The three sections, as views on their widget members.
    PanelSection section3G();
    PanelSection sectionWifi();
    PanelSection sectionAuto();
    DialupMsgDlg* manualModeMsgDlg(const char* function, int line);
    // Creates the slide timer on first use; false when there is none.
    bool ensureAnimationTimer();
    void startSlide();
    bool isAutoChecked() const;
    void showAutoConnected(const QString& header);
    void showAutoDisconnected();
    // "Connecting to <name>..." on the automatic message line.
    void showAutoConnecting(const QString& name);
    // The 3G profile being dialled, as the logic reports it.
    QString connecting3GProfile(IConnectionQueries* pQueries);
    QString pluginFile(const QString& name) const;

    QString m_strSelectedWifiProfile;
    bool m_b3GConnected;
    // A switch between 3G and Wi-Fi the user accepted, waiting for one side to go down.
    ConnectionHandover m_handover;
    bool m_bAutoMode;
    int m_iAnimationPos;
    int m_iAnimationPhase;
    QRect m_rectPanel;
    QString m_strPluginPath;
    QStringList m_list3GProfiles;
    QTimer* m_pAnimationTimer;
    WiFiStatusInfo* m_pWiFiStatusInfo;
    QWidget* m_pWidgetParent;
    QGridLayout* m_pLayoutParent;
    QWidget* m_pPanelContainer;
    QWidget* m_pCurrentPanel;
    QWidget* m_pAutoPanelWidget;
    QWidget* m_pManualPanelWidget;
    QGridLayout* m_pAutoPanelGridLayout;
    QGridLayout* m_pManualPanelGridLayout;
    QWidget* m_pModeSelectGridWidget;
    QGridLayout* m_pModeSelectGridLayout;
    QRadioButton* m_pRadioAutomatic;
    QRadioButton* m_pRadioManual;
    QLabel* m_pLabel3GUpperBorder;
    QLabel* m_pLabel3GHeaderText;
    QLabel* m_pLabel3GConnectState;
    QLabel* m_pLabel3GConnectStateIcon;
    QComboBox* m_pCombo3GProfiles;
    QPushButton* m_pButton3GConnect;
    QLabel* m_pLabelWifiUpperBorder;
    QLabel* m_pLabelWifiHeaderText;
    QLabel* m_pLabelWifiConnectState;
    QLabel* m_pLabelWifiConnectStateIcon;
    QLabel* m_pLabelWifiHyperlink;
    QComboBox* m_pComboWifiProfiles;
    QPushButton* m_pButtonWifiConnect;
    QLabel* m_pLabelAutoUpperBorder;
    QLabel* m_pLabelAutoHeaderText;
    QLabel* m_pLabelAutoConnectState;
    QLabel* m_pLabelAutoConnectStateIcon;
    QLabel* m_pLabelAutoConnectingMsg;
    QLabel* m_pLabelAutoHyperlink;
    QLabel* m_pLabelAutoLowerBorder;
    QComboBox* m_pComboAutoProfiles;
};

#endif // C3GANDWIFIUIPANEL_H
