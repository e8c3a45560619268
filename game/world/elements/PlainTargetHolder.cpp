#include "game/world/elements/PlainTargetHolder.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(PlainTargetHolder, "", "PlainTargetHolder")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
