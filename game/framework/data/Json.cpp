#include "game/framework/data/Json.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(Json, "", "Json")
    REDER_METHOD(Parse);
REDER_CLASS_END()
