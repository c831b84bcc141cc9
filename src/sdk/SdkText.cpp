/*
 * Converts between QString and the SDK's raw arrays, cutting text to fixed fields or allocating to
 * fit.
 */
#include "SdkText.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace SdkText {

void copyName(UTPS_WCHAR* target, const QString& name)
{
    const int n = std::min<int>(name.size(), UTPS_CONNECT_NAME_CHARS - 1);
    std::memcpy(target, name.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
}

QString textOf(const UTPS_WCHAR* units, int max)
{
    int n = 0;
    while (n < max && units[n])
        ++n;
    return QString(reinterpret_cast<const QChar*>(units), n);
}

void copyAscii(char* buffer, int size, const QString& text)
{
    QByteArray ascii;
    // Works per UTF-16 unit, so a character stored as a surrogate pair becomes two '?'.
    for (const QChar c : text)
        ascii.append(c.unicode() >= 0x20 && c.unicode() < 0x7f ? char(c.unicode()) : '?');
    // One byte is kept for the terminator: with size 24 at most 23 characters are copied. size
    // must be at least 1.
    const int n = std::min(size - 1, int(ascii.size()));
    std::memcpy(buffer, ascii.constData(), size_t(n));
    buffer[n] = '\0';
}

UTPS_WCHAR* newUnits(const QString& text)
{
    const int n = text.size();
    auto* units = new UTPS_WCHAR[size_t(n) + 1];
    std::memcpy(units, text.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
    units[n] = 0;
    return units;
}

} // namespace SdkText
