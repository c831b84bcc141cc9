#ifndef FRAMETEXT_H
#define FRAMETEXT_H

#include <QString>

// The frame's own visible texts: keys of the "Host" translation context. A key without a
// translation shows as itself, so a missing text is easy to spot.
namespace FrameText {
QString tr(const char* key);
} // namespace FrameText

#endif // FRAMETEXT_H
