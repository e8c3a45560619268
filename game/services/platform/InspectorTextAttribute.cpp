#include "game/services/platform/InspectorTextAttribute.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(InspectorTextAttribute, "", "InspectorTextAttribute")
    REDER_FIELD(text);
    REDER_FIELD(entries);
    REDER_FIELD(rb);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlatformCheckAttribute, "", "PlatformCheckAttribute")
REDER_CLASS_END()
