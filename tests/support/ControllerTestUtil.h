#ifndef CONTROLLERTESTUTIL_H
#define CONTROLLERTESTUTIL_H

// Helpers of the suites that drive the real controller (controller, faults): the translator
// that makes every translated text visible, the message dialog's state, and the SDK profile
// record's texts.

#include <QAbstractButton>
#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <QCoreApplication>
#include <QRegularExpression>

#include "DialupMsgDlg.h"
#include "IDialupUIService.h"
#include "KeyTranslator.h"
#include "SdkSim.h"
#include "UtpsSdk.h"

// Puts the suite's configuration file into the plug-in folder of the host fixture.
inline bool installConfig(const QString& pluginDataPath)
{
    const QString target = pluginDataPath + QStringLiteral("DialupUIConfig.xml");
    QFile::remove(target);
    return QFile::copy(QStringLiteral(DIALUP_FIXTURE_DIR "/controller/DialupUIConfig.xml"), target);
}

struct MsgDlgState {
    bool exists = false;
    bool visible = false;
    QString text;
    bool redialShown = false;
    bool redialEnabled = false;
    bool cancelShown = false;
    bool cancelEnabled = false;
};

inline MsgDlgState msgDlgState()
{
    MsgDlgState state;
    DialupMsgDlg* dlg = DialupMsgDlg::instance();
    if (!dlg || !dlg->m_pdialogDialupMsg)
        return state;
    state.exists = true;
    state.visible = dlg->m_pdialogDialupMsg->isVisible();
    state.text = dlg->m_plabelMsgDlgText ? dlg->m_plabelMsgDlgText->text() : QString();
    if (dlg->m_pbuttonMsgDlgRedial) {
        state.redialShown = !dlg->m_pbuttonMsgDlgRedial->isHidden();
        state.redialEnabled = dlg->m_pbuttonMsgDlgRedial->isEnabled();
    }
    if (dlg->m_pbuttonMsgDlgCancel) {
        state.cancelShown = !dlg->m_pbuttonMsgDlgCancel->isHidden();
        state.cancelEnabled = dlg->m_pbuttonMsgDlgCancel->isEnabled();
    }
    return state;
}

// The redial countdown the message dialog shows below a failure ("Redial 2 of 5 in 4 s", with
// the suite's words for the wait texts): the attempt to come and the seconds to it. Empty and
// -1 while the dialog is hidden or no redial waits.
struct RedialWait {
    QString attempt;
    int seconds = -1;
};

inline RedialWait redialWait()
{
    RedialWait wait;
    const MsgDlgState dlg = msgDlgState();
    if (!dlg.visible)
        return wait;
    static const QRegularExpression line(QStringLiteral("^(Redial .*) in (\\d+) s$"));
    const QRegularExpressionMatch match = line.match(dlg.text.section(QLatin1Char('\n'), -1));
    if (match.hasMatch()) {
        wait.attempt = match.captured(1);
        wait.seconds = match.captured(2).toInt();
    }
    return wait;
}

// The redial texts in the words of the translation files: the countdown redialWait() reads and
// the attempt line below a redial's progress ("Redial 2 of 5").
inline void setRedialWords(KeyTranslator& translator)
{
    translator.set(QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT"), QStringLiteral("Redial %1 of %2 in %3 s"));
    translator.set(
        QStringLiteral("IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED"), QStringLiteral("Redial %1 (no limit) in %2 s"));
    translator.set(QStringLiteral("IDS_DIALUPUI_REDIAL_ATTEMPT"), QStringLiteral("Redial %1 of %2"));
    translator.set(
        QStringLiteral("IDS_DIALUPUI_REDIAL_ATTEMPT_UNLIMITED"), QStringLiteral("Redial %1 (no limit)"));
}

// The connect state the host reads from the controller once the SDK's reports so far have
// reached the GUI thread and were handled there.
inline int settledState(IDialupUIService* service)
{
    SdkSim::waitForIdle();
    QCoreApplication::processEvents();
    return service->GetConnectStatus();
}

// A UTF-16 text field of the 2788-byte connect record.
inline QString recordText(const QByteArray& record, size_t offset, int chars)
{
    if (record.size() < static_cast<int>(sizeof(_UTPS_ST_DIALUPPROFILE)))
        return QStringLiteral("<no record>");
    const UTPS_WCHAR* p = reinterpret_cast<const UTPS_WCHAR*>(record.constData() + offset);
    int n = 0;
    while (n < chars && p[n])
        ++n;
    return QString::fromUtf16(p, n);
}

inline QString recordProfileName(const QByteArray& record)
{
    return recordText(record, offsetof(_UTPS_ST_DIALUPPROFILE, szProfileName), 256);
}

inline QString recordUserName(const QByteArray& record)
{
    return recordText(record, offsetof(_UTPS_ST_DIALUPPROFILE, szUserName), 256);
}

#endif // CONTROLLERTESTUTIL_H
