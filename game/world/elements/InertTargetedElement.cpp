#include "game/world/elements/InertTargetedElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(MarkerSlotList, "", "MarkerSlotList")
REDER_CLASS_END()

REDER_CLASS_BEGIN(InertTargetedElement, "", "InertTargetedElement")
    REDER_METHOD(StartInSpace);
REDER_CLASS_END()
