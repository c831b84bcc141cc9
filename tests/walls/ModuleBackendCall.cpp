// Breaks a wall: picks the modem backend, which is the host's choice.
#include "SdkBackend.h"

extern "C" bool wallsBackendCall()
{
    return SdkBackend::select(QStringLiteral("sim"));
}
