#include "game/world/elements/VisualHolderBase.h"

#include "api/core/Transform.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(VisualHolderBase, "", "VisualHolderBase")
    REDER_FIELD(visual);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_VisualTransform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(Refresh);
REDER_CLASS_END()
