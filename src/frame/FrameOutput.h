#ifndef FRAMEOUTPUT_H
#define FRAMEOUTPUT_H

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcFrame)

// The frame's readable run record on standard output: one line per event ("state 1",
// "dialog-text ...", "message-box TITLE | TEXT"), flushed at once so a reader sees it live.
// Diagnostics go to the logging category "frame" instead. Any thread.
namespace FrameOutput {
void line(const QString& text);
} // namespace FrameOutput

#endif // FRAMEOUTPUT_H
