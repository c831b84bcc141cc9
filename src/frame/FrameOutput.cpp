/*
 * Writes each text to standard output as one UTF-8 line, with newlines turned into spaces and a
 * mutex keeping lines from different threads apart.
 */
#include "FrameOutput.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

Q_LOGGING_CATEGORY(lcFrame, "frame")

namespace {
QMutex g_mutex;
} // namespace

void FrameOutput::line(const QString& text)
{
    QString flat = text;
    flat.replace('\n', ' ');
    QMutexLocker lock(&g_mutex);
    const QByteArray bytes = flat.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
