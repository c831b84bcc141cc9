#ifndef DIALUPTEXT_H
#define DIALUPTEXT_H

#include <QMessageBox>
#include <QString>

class QWidget;

// The plug-in's texts and prompts: one translation context and one way to ask.
namespace DialupText {

// The host's translation of key in the plug-in's context; an untranslated key comes back.
QString tr(const QString& key);
QString tr(const char* key);
// Another plug-in's text (the Wi-Fi plug-in's notices).
QString trIn(const char* key, const char* context);

// A modal Yes/No question titled "IDS_DIALUPUI_PROMPT"; answers what the host's message box
// answered (CommonUtils::kFirstButton for Yes), so callers and test hooks see the raw result.
int askYesNo(QWidget* parent, const QString& text);
// A modal notice with one OK button.
void inform(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::Icon icon = QMessageBox::Information);

} // namespace DialupText

#endif // DIALUPTEXT_H
