/*
 * Looks up texts in the "Host" context and fills in their values, first appending markers that the
 * pattern lacks.
 */
#include "FrameText.h"

#include "Change.h"

QString FrameText::tr(const char* key)
{
    return Change::tr(QString::fromLatin1(key), QStringLiteral("Host"));
}

QString FrameText::tr(const char* key, const QString& a, const QString& b)
{
    QString text = tr(key);
    if (!text.contains(QLatin1String("%1")))
        text += QLatin1String(" %1");
    if (!b.isNull() && !text.contains(QLatin1String("%2")))
        text += QLatin1String(" %2");
    // The two-value arg() replaces both markers in one pass, so a "%2" inside a stays as it is.
    return b.isNull() ? text.arg(a) : text.arg(a, b);
}
