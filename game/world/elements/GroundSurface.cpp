#include "game/world/elements/GroundSurface.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(GroundSurface, "", "GroundSurface")
    REDER_IMPLEMENTS(ISurfaceProvider);
    REDER_FIELD(surface);
    REDER_METHOD(GetSurface);
REDER_CLASS_END()
