// Breaks a wall: drives the simulated modem, as only a host or a test may.
#include "SdkSim.h"

extern "C" void wallsSimCall()
{
    SdkSim::setDialOutcome(SdkSim::DialOutcome::Fail);
}
