#ifndef SDKTEXT_H
#define SDKTEXT_H

// Moving text between Qt and the SDK's fixed records and buffers, one way for every backend.
// Internal to the sdk library.

#include <QString>

#include "UtpsSdk.h"

namespace SdkText {

// Writes name into a status record's name field, cut so that the field's last unit stays 0.
// The field must be zeroed beforehand.
void copyName(UTPS_WCHAR* target, const QString& name);
// The text of a field of UTF-16 units: up to the first 0 or max units, whichever comes first.
// Units pass through as they are, unpaired surrogates included.
QString textOf(const UTPS_WCHAR* units, int max);
// Text into a char buffer of size bytes, always terminated; what is not printable ASCII
// becomes '?', so that outside text cannot smuggle control characters to the caller.
void copyAscii(char* buffer, int size, const QString& text);
// A 0-terminated copy of text for a message event or an out-parameter; free with delete[].
UTPS_WCHAR* newUnits(const QString& text);

} // namespace SdkText

#endif // SDKTEXT_H
