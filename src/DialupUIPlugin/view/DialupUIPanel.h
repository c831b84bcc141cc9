#ifndef DIALUPUIPANEL_H
#define DIALUPUIPANEL_H

#include "ConnectionPanelBase.h"

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

class BackgroundWidget;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;
struct DialupUIConfig;

// The 3G-only connection panel: profile label, profile list and Connect/Disconnect button
// between two operator band areas, a link comment and two social buttons. It takes no
// connection decision: the button goes to the controller, which reports every state change
// back through UpdateUIOnStatusChanged. GUI thread only. The operator band code lives in
// DialupUIPanelBand.cpp.
class DialupUIPanel : public QObject, public ConnectionPanelBase {
    Q_OBJECT
    Q_INTERFACES(IConnectionPanel)
public:
    DialupUIPanel();
    // Only clears pointers; OnDestroy releases the widgets.
    ~DialupUIPanel() override;

    // IConnectionPanel; the dialog operations are ConnectionPanelBase's.
    bool ShowWindow(QWidget* parent, QRect& area) override;
    int DoModal() override;
    void Hide() override;
    // Moves and resizes the panel; the area of the last ShowWindow is kept.
    void FitSize(QRect& area) override;
    bool Init() override;
    void OnDestroy() override;
    void setLanguage() override;
    void updateComboBox(int index) override;
    // Only types 0 (dial-up) and 2 (NDIS) change the panel.
    void UpdateUIOnStatusChanged(int state, int type) override;
    bool IfNoProfile() override;
    QString getSelected3GProfile() override;
    bool haveConnected() override;
    // Always empty: this panel has no Wi-Fi.
    QString GetCurrentConnectWiFiProfile() override;
    // The four Wi-Fi operations do nothing here.
    void OnAvailableWiFiNetwork(int count, int unused) override;
    void OnWiFiNetworkSignalStrength(int signalLevel, int unused) override;
    void SwitchUIMode(int mode) override;
    void OnWiFiCheckBoxChange(bool on) override;

    // The logic's view of the connection; false without a logic instance.
    bool IsConnected();
    // Selects the default profile, or the first item when it is not listed.
    void selectDefaultProfile();
    // Selects strProfile when the logic reports the connection as up (states 1, 6, 8).
    void selectConnectedProfile(QString strProfile);
    // Translation with the plug-in's context. Call with a QString (QStringLiteral): a plain
    // string literal would pick QObject's static tr instead.
    QString tr(QString key);

    // Operator band.
    // Mirrors and positions the band when the record says it is displayed.
    void IfDisplayBand();
    // Mirrors strAlign in right-to-left layouts when strAlignRTL is "1".
    void updateLogoForArabic(DialupUIConfig* pConfig);
    // Loads the image and parses strRect; places the band for mode 0. False only when no image
    // object could be made.
    bool positionBand(DialupUIConfig* pConfig, int mode);
    // Component index of the rectangle text, "0" when absent or empty.
    QString getStringFromRect(QStringList listRect, int index);
    // Computes m_rectBand from the alignment, the configured rectangle and the image size.
    void positionMainFrameBand(DialupUIConfig* pConfig, QPixmap* pPixmap);
    // Enlarges the band areas and tells the main frame its minimum size, once per process.
    void setXFramMinSize();

public slots:
    void onConnectButtonClicked();
    void onRectValueChanged(QRect newRect);
    void onBtnFacebookClicked();
    void onBtnTwitterClicked();

public:
    // Public so the panel tests can inspect the widget tree and the band state.
    BackgroundWidget* m_pWidgetMainFrame;
    DialupUIConfig* m_pDialupUIConfig;
    QStringList m_list3GProfiles;
    QRect m_rectBand;
    QRect m_rectBandConfig;
    QRect m_rectPanel;
    QRect m_rectMainFrame;
    QPixmap m_pixBand;
    QHBoxLayout* m_pLayoutHorizontal;
    QVBoxLayout* m_pLayoutVertical;
    QHBoxLayout* m_pLayoutTop;
    QHBoxLayout* m_pLayoutBottom;
    QLabel* m_pLabelProfileName;
    QComboBox* m_pComboProfileList;
    QPushButton* m_pButtonConnect;
    QSpacerItem* m_pSpacerLeft;
    QSpacerItem* m_pSpacerRight;
    QWidget* m_pWidgetTop;
    QWidget* m_pWidgetConnection;
    QWidget* m_pWidgetBottom;
    QString m_strConfigAlign;
    QHBoxLayout* m_pLayoutLink;
    QHBoxLayout* m_pLayoutSocial;
    QLabel* m_pLabelLinkComment;
    QPushButton* m_pBtnFacebook;
    QPushButton* m_pBtnTwitter;

private:
    void buildTopArea();
    void buildConnectionRow();
    // Stretch, link comment row and social buttons row, between the connection row and the bottom.
    void buildLinkRows();
    void buildBottomArea();
    // Opens the follow-us address translated from key; tells the user when nothing opened it.
    void openFollowPage(const QString& key);
};

#endif // DIALUPUIPANEL_H
