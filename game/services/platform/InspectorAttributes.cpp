#include "game/services/platform/InspectorAttributes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(LevelFieldAttribute, "", "LevelFieldAttribute")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelFieldTextAttribute, "", "LevelFieldTextAttribute")
    REDER_FIELD(text);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()
