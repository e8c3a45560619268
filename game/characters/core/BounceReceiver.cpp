#include "game/characters/core/BounceReceiver.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(BounceReceiver, "", "BounceReceiver")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Accept);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
REDER_CLASS_END()
