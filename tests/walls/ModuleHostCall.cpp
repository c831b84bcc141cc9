// Breaks a wall: reaches into the host's own side of the core library.
#include "HostApi.h"

extern "C" void wallsHostCall()
{
    HostApi::setMiniMode(true);
}
