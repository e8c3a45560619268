#include "game/characters/states/AbilityState.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(AbilityState, "", "AbilityState")
    REDER_METHOD(QueryA);
    REDER_METHOD(TryBegin);
    REDER_METHOD(GetFlagValue);
REDER_CLASS_END()
