#include "game/session/context/TeleportHelper.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void TeleportHelper::Reset(float x, float y)
{
    resetX = x;
    resetY = y;
    ++resetCount;
}

REDER_CLASS_BEGIN(TeleportHelper, "", "TeleportHelper")
    REDER_FIELD(resetX);
    REDER_FIELD(resetY);
    REDER_FIELD(resetCount);
    REDER_METHOD(Reset);
REDER_CLASS_END()
