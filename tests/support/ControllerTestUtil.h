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

#include "DialupMsgDlg.h"
#include "KeyTranslator.h"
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
