// Keeps to the walls: the host's common interfaces and the SDK's C functions only.
#include "CommonUtils.h"
#include "UtpsSdk.h"

extern "C" int wallsClean()
{
    int status = 0;
    return UTPS_DevSrv_GetSimStatus(&status) + CommonUtils::GetSettings("walls", "key").size();
}
