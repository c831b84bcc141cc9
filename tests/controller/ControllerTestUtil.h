#ifndef CONTROLLERTESTUTIL_H
#define CONTROLLERTESTUTIL_H

// Small helpers shared by the controller suites: a translator that makes every translated
// text visible, the message dialog's state, and the SDK profile record's texts.

#include <QAbstractButton>
#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTranslator>

#include "DialupMsgDlg.h"
#include "UtpsSdk.h"

// Translations of the plug-in's context come back as "<key>", so a test sees whether a text
// went through the translator; the connecting text keeps the '%' the profile name replaces.
class KeyTranslator : public QTranslator {
public:
    QString translate(
        const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "DialupUIPlugin") != 0)
            return QString();
        const QString key = QString::fromUtf8(sourceText);
        if (key == QLatin1String("IDS_MSG_DIAPUP_CONNECT"))
            return QStringLiteral("Connecting to %...");
        return QLatin1Char('<') + key + QLatin1Char('>');
    }
    bool isEmpty() const override { return false; }
};

// Puts the suite's configuration file into the plug-in folder of the host fixture.
inline bool installConfig(const QString& pluginDataPath)
{
    const QString target = pluginDataPath + QStringLiteral("DialupUIConfig.xml");
    QFile::remove(target);
    return QFile::copy(QStringLiteral(DIALUP_FIXTURE_DIR "/controller/DialupUIConfig.xml"), target);
}

inline QString keyText(const char* key)
{
    return QLatin1Char('<') + QLatin1String(key) + QLatin1Char('>');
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
