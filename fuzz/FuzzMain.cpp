// libFuzzer driver; DIALUP_FUZZ_ENTRY names the FuzzEntries function this target runs.
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "FuzzEntries.h"

namespace {
// The plug-in logs every step; at millions of inputs that is only noise.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) { }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString failure = FuzzEntries::DIALUP_FUZZ_ENTRY(data, size);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "dialup fuzz check failed: %s\n", qPrintable(failure));
        std::abort();
    }
    return 0;
}
