#include "FrameText.h"

#include "Change.h"

QString FrameText::tr(const char* key)
{
    return Change::tr(QString::fromLatin1(key), QStringLiteral("Host"));
}
