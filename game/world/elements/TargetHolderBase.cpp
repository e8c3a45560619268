#include "game/world/elements/TargetHolderBase.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(TargetHolderBase, "", "TargetHolderBase")
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Target);
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Color);
    REDER_METHOD(Release);
REDER_CLASS_END()
