#ifndef KEYTRANSLATOR_H
#define KEYTRANSLATOR_H

#include <QHash>
#include <QMutex>
#include <QString>
#include <QTranslator>

// Stands in for the .qm files a host loads: it answers the keys a test gave a text, in
// their contexts, so the test sees which texts went through the translator. Install it with
// QCoreApplication::installTranslator; it may be changed while installed.
class KeyTranslator : public QTranslator {
public:
    // What a key of the plug-in's context becomes when the test gave it no text.
    enum class Unknown {
        Untranslated, // the key itself, as a host shows a key no file translates
        Bracketed, // "<key>", so that a text that skipped the translator stands out
    };

    static const char* const kPluginContext;

    explicit KeyTranslator(QHash<QString, QString> pluginTexts = {}, Unknown unknown = Unknown::Untranslated);

    // Every key of the plug-in comes back bracketed, except the connecting text, which keeps
    // the '%' the profile name replaces: what the controller and fault suites compare with.
    static KeyTranslator showingKeys();

    void set(const QString& key, const QString& text, const QString& context = kPluginContext);
    void unset(const QString& key, const QString& context = kPluginContext);
    QString text(const QString& key, const QString& context = kPluginContext) const;

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
        int n = -1) const override;

private:
    static QString entry(const QString& context, const QString& key);

    // The GUI thread may change a text while a worker translates.
    mutable QMutex m_mutex;
    QHash<QString, QString> m_texts; // "context|key" -> text
    Unknown m_unknown;
};

// The text a key shows under KeyTranslator::Unknown::Bracketed.
QString keyText(const char* key);

#endif // KEYTRANSLATOR_H
