/*
 * Translates a runtime key through Qt, passing context and key as null-terminated UTF-8 bytes.
 */
#include <QCoreApplication>

#include "Change.h"

QString Change::tr(const QString& key, const QString& context)
{
    const QByteArray contextBytes = context.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    return QCoreApplication::translate(contextBytes.constData(), keyBytes.constData());
}
