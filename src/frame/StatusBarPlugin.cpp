#include "StatusBarPlugin.h"

#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>

#include "CommonUtils.h"
#include "FrameOutput.h"
#include "FrameText.h"

StatusBarPlugin::StatusBarPlugin(QObject* parent)
    : QObject(parent)
{
    m_bAsk.store(CommonUtils::GetSettings("StatusBar", "askroaming") != "0");
}

void StatusBarPlugin::attach(QStatusBar* bar)
{
    m_pSignalLabel = new QLabel(bar);
    m_pSignalLabel->setObjectName("Frame_labelSignal");
    m_pRoamingLabel = new QLabel(bar);
    m_pRoamingLabel->setObjectName("Frame_labelRoaming");
    m_pAskBox = new QCheckBox(bar);
    m_pAskBox->setObjectName("Frame_checkBoxAskRoaming");
    m_pAskBox->setChecked(m_bAsk.load());
    connect(m_pAskBox, &QCheckBox::toggled, this, &StatusBarPlugin::setAskBeforeRoaming);
    bar->addWidget(m_pSignalLabel);
    bar->addWidget(m_pRoamingLabel);
    bar->addPermanentWidget(m_pAskBox);
    refresh();
}

void StatusBarPlugin::setSignalLevel(int level)
{
    m_iSignal.store(qBound(0, level, 5));
    refresh();
}

void StatusBarPlugin::setRoaming(bool roaming)
{
    m_bRoaming.store(roaming);
    refresh();
}

void StatusBarPlugin::setAskBeforeRoaming(bool ask)
{
    m_bAsk.store(ask);
    CommonUtils::SetSettings("StatusBar", "askroaming", ask ? "1" : "0");
    if (m_pAskBox && m_pAskBox->isChecked() != ask)
        m_pAskBox->setChecked(ask);
    refresh();
}

void StatusBarPlugin::retranslate()
{
    refresh();
}

void StatusBarPlugin::refresh()
{
    const int level = m_iSignal.load();
    if (m_pSignalLabel) {
        // Five bars, filled up to the level.
        const QString bars = QString(level, QChar(0x2588)) + QString(5 - level, QChar(0x2591));
        m_pSignalLabel->setText(
            FrameText::tr("IDS_FRAME_SIGNAL") + " " + bars + QStringLiteral(" %1/5").arg(level));
    }
    if (m_pRoamingLabel)
        m_pRoamingLabel->setText(
            m_bRoaming.load() ? FrameText::tr("IDS_FRAME_ROAMING") : FrameText::tr("IDS_FRAME_HOME_NETWORK"));
    if (m_pAskBox)
        m_pAskBox->setText(FrameText::tr("IDS_FRAME_ASK_ROAMING"));
    emit changed();
}

bool StatusBarPlugin::IsShowBeforeConnectingEnabled()
{
    // The dial-up plug-in does not ask about roaming itself: the question is due only
    // while roaming with the option on.
    return m_bAsk.load() && m_bRoaming.load();
}

int StatusBarPlugin::GetSignalLevel()
{
    return m_iSignal.load();
}

bool StatusBarPlugin::IsRoaming()
{
    return m_bRoaming.load();
}

int StatusBarPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "status bar: notify" << code << wParam << lParam;
    return 0;
}
