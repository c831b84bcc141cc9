/*
 * Turns a click into a connect request for the dial-up plug-in, and writes a fixed line to the run
 * record for each notification code it knows.
 */
#include "MmsPlugin.h"

#include <QPushButton>

#include "FrameNotify.h"
#include "FrameOutput.h"
#include "FrameText.h"
#include "HostConstants.h"

MmsPlugin::MmsPlugin(QObject* parent)
    : QObject(parent)
{
}

QPushButton* MmsPlugin::createButton(QWidget* parent)
{
    m_pButton = new QPushButton(parent);
    m_pButton->setObjectName("Frame_buttonMmsConnect");
    connect(m_pButton, &QPushButton::clicked, this, &MmsPlugin::requestConnect);
    retranslate();
    return m_pButton;
}

void MmsPlugin::requestConnect()
{
    FrameOutput::line(QStringLiteral("mms connect-request"));
    FrameNotify::sendToDialup(NTF_CONNECT, NTF_SENDER_MMS, 0);
}

void MmsPlugin::retranslate()
{
    // The QPointer turns null when the button is destroyed with its parent, so a later language
    // switch does nothing.
    if (m_pButton)
        m_pButton->setText(FrameText::tr("IDS_FRAME_MMS_CONNECT"));
}

int MmsPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "mms: notify" << code << wParam << lParam;
    switch (code) {
    case NTF_MMS_RESET_STATUS:
        FrameOutput::line(QStringLiteral("mms reset-status"));
        break;
    case NTF_MMS_HIDE_DIALOGS:
        FrameOutput::line(QStringLiteral("mms hide-dialogs"));
        break;
    case NTF_PROFILES_UPDATED:
        FrameOutput::line(QStringLiteral("mms profiles-updated"));
        break;
    default:
        break;
    }
    // Codes without a case get the same 0, so the return value does not tell whether one was
    // known.
    return 0;
}
