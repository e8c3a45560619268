#include "game/characters/states/PrioritizedState.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(PrioritizedState, "", "PrioritizedState")
    REDER_FIELD(priority);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
