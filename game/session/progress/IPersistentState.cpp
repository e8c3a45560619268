#include "game/session/progress/IPersistentState.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(IPersistentState, "", "IPersistentState")
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
    REDER_METHOD(BitCount);
REDER_CLASS_END()
