#include "game/world/level/ExitElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(ExitElement, "", "ExitElement")
    REDER_FIELD(sidePoint);
    REDER_FIELD(resumePoint);
    REDER_FIELD(number);
    REDER_FIELD(flag);
    REDER_METHOD(get_SidePoint);
    REDER_METHOD(get_ResumePoint);
REDER_CLASS_END()
