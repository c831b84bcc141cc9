#ifndef FRAMETEXT_H
#define FRAMETEXT_H

#include <QString>

// The frame's own visible texts: keys of the "Host" translation context. A key without a
// translation shows as itself, so a missing text is easy to spot.
namespace FrameText {
QString tr(const char* key);
// The translated pattern filled with its values; a pattern without its markers (a key shown
// as itself when no translation is loaded) still shows the values after it.
QString tr(const char* key, const QString& a, const QString& b = QString());
} // namespace FrameText

#endif // FRAMETEXT_H
