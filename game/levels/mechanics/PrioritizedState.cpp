#include "game/levels/mechanics/PrioritizedState.h"

REDER_CLASS_BEGIN(PrioritizedState, "", "PrioritizedState")
    REDER_FIELD(priority);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
