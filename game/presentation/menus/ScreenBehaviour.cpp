#include "game/presentation/menus/ScreenBehaviour.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(ScreenBehaviour, "", "ScreenBehaviour")
    REDER_METHOD(SetShown);
    REDER_METHOD(GetCursorMode);
    REDER_METHOD(IsBlocking);
REDER_CLASS_END()
