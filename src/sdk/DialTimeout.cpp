#include "DialTimeout.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> g_dialTimeoutS { 0 }; // set by the host; 0: not set

} // namespace

namespace SdkBackend {

void setDialTimeout(int seconds)
{
    g_dialTimeoutS.store(seconds > 0 ? seconds : 0);
}

int dialTimeoutMs()
{
    // A day at most: the bound is a timer's milliseconds.
    constexpr int kMaxS = 24 * 3600;
    int seconds = g_dialTimeoutS.load();
    if (seconds <= 0) {
        bool ok = false;
        const int env = qEnvironmentVariableIntValue("DIALUP_DIAL_TIMEOUT", &ok);
        seconds = ok && env > 0 ? env : kDefaultDialTimeoutS;
    }
    return std::min(seconds, kMaxS) * 1000;
}

} // namespace SdkBackend
