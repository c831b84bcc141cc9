/*
 * Answers Qt's translation lookups from a table that the test fills. Writes and reads build their
 * table key through entry(), so a text is found only under the context it was set with.
 */
#include "KeyTranslator.h"

#include <QMutexLocker>

const char* const KeyTranslator::kPluginContext = "DialupUIPlugin";

KeyTranslator::KeyTranslator(QHash<QString, QString> pluginTexts, Unknown unknown)
    : m_unknown(unknown)
{
    for (auto it = pluginTexts.cbegin(); it != pluginTexts.cend(); ++it)
        m_texts.insert(entry(QLatin1String(kPluginContext), it.key()), it.value());
}

KeyTranslator KeyTranslator::showingKeys()
{
    // A QObject cannot be copied or moved, so this has to stay one returned temporary, built
    // directly in the caller's variable.
    return KeyTranslator(
        { { QStringLiteral("IDS_MSG_DIAPUP_CONNECT"), QStringLiteral("Connecting to %...") } },
        Unknown::Bracketed);
}

void KeyTranslator::set(const QString& key, const QString& text, const QString& context)
{
    QMutexLocker lock(&m_mutex);
    m_texts.insert(entry(context, key), text);
}

void KeyTranslator::unset(const QString& key, const QString& context)
{
    QMutexLocker lock(&m_mutex);
    m_texts.remove(entry(context, key));
}

QString KeyTranslator::text(const QString& key, const QString& context) const
{
    QMutexLocker lock(&m_mutex);
    return m_texts.value(entry(context, key));
}

QString KeyTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    const QString ctx = QString::fromUtf8(context);
    const QString key = QString::fromUtf8(sourceText);
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_texts.constFind(entry(ctx, key));
        // A key set to an empty text is still a hit and is not bracketed.
        if (found != m_texts.cend())
            return found.value();
    }
    if (m_unknown == Unknown::Bracketed && ctx == QLatin1String(kPluginContext))
        return keyText(sourceText);
    // A null string tells Qt that this translator has no answer; it then tries the others and
    // finally shows the source text.
    return QString();
}

QString KeyTranslator::entry(const QString& context, const QString& key)
{
    return context + QLatin1Char('|') + key;
}

QString keyText(const char* key)
{
    return QLatin1Char('<') + QString::fromUtf8(key) + QLatin1Char('>');
}
