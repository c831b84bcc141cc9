/*
 * Takes or declines errors for the diagnosis tool and shows a small advice window. HandleError
 * only decides and remembers the code; the window appears when ShowWindow is called, which picks
 * its text from the last code taken. The dialog is built on first use and then reused, and a
 * QPointer tracks it, because its parent widget, OnDestroy or the destructor may delete it.
 */
#include "DiagnosisPlugin.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "FrameOutput.h"
#include "FrameText.h"
#include "HostConstants.h"

DiagnosisPlugin::DiagnosisPlugin(QObject* parent)
    : QObject(parent)
{
}

DiagnosisPlugin::~DiagnosisPlugin()
{
    delete m_pWindow;
}

void DiagnosisPlugin::setEnabled(bool enabled)
{
    m_bEnabled.store(enabled);
}

bool DiagnosisPlugin::HandleError(int code, const QString& message)
{
    const bool taken = m_bEnabled.load();
    FrameOutput::line(
        QStringLiteral("diagnosis error %1 %2 %3").arg(code).arg(message, taken ? "taken" : "declined"));
    // A declined error leaves the earlier code in place, so the window text follows the last error
    // taken.
    if (taken)
        m_iLastCode = code;
    return taken;
}

int DiagnosisPlugin::ShowWindow(QWidget* parent, QRect& /*rect*/)
{
    // The pointer is also null again after the parent has deleted the dialog, and a new one is
    // then built. An existing dialog keeps its first parent, whatever is passed later.
    if (nullptr == m_pWindow) {
        m_pWindow = new QDialog(parent);
        m_pWindow->setObjectName("Frame_dialogDiagnosis");
        auto* layout = new QVBoxLayout(m_pWindow);
        auto* label = new QLabel(m_pWindow);
        label->setObjectName("Frame_labelDiagnosisText");
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_pWindow);
        // Close only hides the dialog, so the next call finds it again.
        connect(buttons, &QDialogButtonBox::rejected, m_pWindow.data(), &QDialog::reject);
        layout->addWidget(buttons);
    }
    // Title and text are set on every call, not just at creation, so a reused window follows the
    // latest code and language. Code 0, meaning no error taken yet, shows the no-device advice.
    m_pWindow->setWindowTitle(FrameText::tr("IDS_FRAME_DIAGNOSIS_TITLE"));
    if (auto* label = m_pWindow->findChild<QLabel*>("Frame_labelDiagnosisText"))
        label->setText(DIAGNOSIS_ERROR_NO_DEVICE == m_iLastCode || 0 == m_iLastCode
                ? FrameText::tr("IDS_FRAME_DIAGNOSIS_NO_DEVICE")
                : FrameText::tr("IDS_FRAME_DIAGNOSIS_OTHER"));
    // show does not block, so the caller carries on while the window is open.
    m_pWindow->show();
    m_pWindow->raise();
    FrameOutput::line(QStringLiteral("diagnosis window shown"));
    return 0;
}

int DiagnosisPlugin::DoModal()
{
    return 0;
}

int DiagnosisPlugin::Hide()
{
    if (m_pWindow)
        m_pWindow->hide();
    return 0;
}

int DiagnosisPlugin::FitSize(QRect& /*rect*/)
{
    return 0;
}

bool DiagnosisPlugin::IsReady()
{
    return true;
}

bool DiagnosisPlugin::ChangeLang(const QString& /*lang*/)
{
    // No text is cached here, as ShowWindow looks its texts up each time.
    return true;
}

bool DiagnosisPlugin::Init()
{
    return true;
}

int DiagnosisPlugin::GetPluginType()
{
    return PLUGIN_TYPE_DIAGNOSIS_ERROR;
}

QString DiagnosisPlugin::GetCLSID()
{
    return QStringLiteral(CLSID_DIAGNOSIS);
}

int DiagnosisPlugin::GetVersion()
{
    return 1;
}

QString DiagnosisPlugin::GetPluginName()
{
    return QStringLiteral("ConnectionDiagnosis");
}

bool DiagnosisPlugin::IsAllowRelease()
{
    return true;
}

bool DiagnosisPlugin::QueryInterface(int /*id*/, QObject** /*out*/)
{
    return false;
}

void DiagnosisPlugin::UnSDKRegisterEvent() { }

void DiagnosisPlugin::Release() { }

int DiagnosisPlugin::GetLastError()
{
    return 0;
}

void DiagnosisPlugin::OnDestroy()
{
    // Deleting clears the QPointer, so the destructor's own delete then acts on null and does
    // nothing.
    delete m_pWindow;
}

int DiagnosisPlugin::Notify(unsigned int code, unsigned int wParam, unsigned int lParam)
{
    qCDebug(lcFrame) << "diagnosis: notify" << code << wParam << lParam;
    return 0;
}
