/*
 * Wraps the host's translation and message-box calls, so the plug-in's callers need not repeat the
 * context name or the long argument lists.
 */
#include "DialupText.h"

#include "Change.h"
#include "CommonUtils.h"

namespace DialupText {

QString tr(const QString& key)
{
    return Change::tr(key, QStringLiteral("DialupUIPlugin"));
}

// Takes plain literals. Building a QString first makes the inner call choose the other overload
// rather than this one again; keys are read as Latin-1.
QString tr(const char* key)
{
    return tr(QString::fromLatin1(key));
}

QString trIn(const char* key, const char* context)
{
    return Change::tr(QString::fromLatin1(key), QString::fromLatin1(context));
}

int askYesNo(QWidget* parent, const QString& text)
{
    // Button texts are keys: the host translates its own buttons.
    return CommonUtils::ShowMessage(QMessageBox::Question, parent, tr("IDS_DIALUPUI_PROMPT"), text,
        QStringLiteral("IDS_YES"), QStringLiteral("IDS_NO"), QString(), true, Qt::WindowCloseButtonHint,
        nullptr, QString(), true);
}

void inform(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    CommonUtils::ShowMessage(icon, parent, title, text, QStringLiteral("IDS_OK"), QString(), QString(), true,
        Qt::WindowCloseButtonHint, nullptr, QString(), true);
}

} // namespace DialupText
