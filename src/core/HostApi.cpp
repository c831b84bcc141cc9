/*
 * Keeps the process-wide host state that the host sets through HostApi and the core reads through
 * HostInternal. Paths, main window, responder and thread counts share one mutex, held just long
 * enough to copy a value in or out. The two mode flags are separate atomics and need no lock.
 */
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QWidget>
#include <atomic>

#include "HostApi.h"
#include "HostInternal.h"

Q_LOGGING_CATEGORY(lcHost, "host.core")

namespace {

struct HostState {
    QMutex mutex;
    QString settingsFile;
    QString pluginLibraryPath;
    // Turns null by itself when the window is destroyed.
    QPointer<QWidget> mainWindow;
    HostApi::MessageResponder responder;
    QHash<QString, int> threadCounts;
};

// Built on first use, which C++11 makes thread-safe.
HostState& state()
{
    static HostState instance;
    return instance;
}

std::atomic<bool> g_miniMode { false };
std::atomic<bool> g_shuttingDown { false };

} // namespace

void HostApi::setSettingsFile(const QString& path)
{
    QMutexLocker lock(&state().mutex);
    state().settingsFile = path;
}

QString HostApi::settingsFile()
{
    QMutexLocker lock(&state().mutex);
    return state().settingsFile;
}

void HostApi::setPluginLibraryPath(const QString& path)
{
    QMutexLocker lock(&state().mutex);
    state().pluginLibraryPath = path;
}

void HostApi::setMainWindow(QWidget* window)
{
    QMutexLocker lock(&state().mutex);
    state().mainWindow = window;
}

void HostApi::setMiniMode(bool mini)
{
    g_miniMode.store(mini);
}

void HostApi::setShuttingDown(bool shuttingDown)
{
    g_shuttingDown.store(shuttingDown);
}

void HostApi::setMessageResponder(MessageResponder responder)
{
    QMutexLocker lock(&state().mutex);
    state().responder = std::move(responder);
}

void HostApi::clearMessageResponder()
{
    QMutexLocker lock(&state().mutex);
    state().responder = nullptr;
}

int HostApi::threadCount(const QString& file)
{
    QMutexLocker lock(&state().mutex);
    return state().threadCounts.value(file, 0);
}

int HostApi::totalThreadCount()
{
    QMutexLocker lock(&state().mutex);
    int total = 0;
    for (int count : qAsConst(state().threadCounts))
        total += count;
    return total;
}

// The container is reset before the mutex is taken: the mutex is not recursive, so a call back
// into these accessors under it would deadlock. Thread counts are kept, so threads still running
// can bring their entries back to zero.
void HostApi::reset()
{
    HostInternal::resetContainer();
    {
        QMutexLocker lock(&state().mutex);
        state().settingsFile.clear();
        state().pluginLibraryPath.clear();
        state().mainWindow = nullptr;
        state().responder = nullptr;
    }
    g_miniMode.store(false);
    g_shuttingDown.store(false);
}

QString HostInternal::settingsFile()
{
    return HostApi::settingsFile();
}

QString HostInternal::pluginLibraryPath()
{
    QMutexLocker lock(&state().mutex);
    return state().pluginLibraryPath;
}

QWidget* HostInternal::mainWindow()
{
    QMutexLocker lock(&state().mutex);
    return state().mainWindow.data();
}

bool HostInternal::miniMode()
{
    return g_miniMode.load();
}

bool HostInternal::shuttingDown()
{
    return g_shuttingDown.load();
}

// Hands out a copy, to be called after the lock is gone; on false, out is left untouched.
bool HostInternal::messageResponder(HostApi::MessageResponder* out)
{
    QMutexLocker lock(&state().mutex);
    if (!state().responder)
        return false;
    *out = state().responder;
    return true;
}

// An entry at zero is dropped: 1 with delta -1 removes the file, and threadCount then reports 0 by
// default.
void HostInternal::addThreadCount(const QString& file, int delta)
{
    QMutexLocker lock(&state().mutex);
    const int count = state().threadCounts.value(file, 0) + delta;
    if (0 == count)
        state().threadCounts.remove(file);
    else
        state().threadCounts.insert(file, count);
}
