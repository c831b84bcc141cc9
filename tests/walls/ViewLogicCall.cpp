// Breaks a wall of the views: a panel that asks the logic's singleton instead of its host.
#include "DialupUILogic.h"

bool wallsViewLogicCall()
{
    return DialupUILogic::IsAutoMode();
}
