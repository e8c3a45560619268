#include "game/world/decoration/Placeable.h"

#include "game/characters/pose/PlacedItem.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(IPlaceable, "", "IPlaceable")
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IPlacementGenerator, "", "IPlacementGenerator")
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IVariantTarget, "", "IVariantTarget")
    REDER_METHOD(get_VariantCount);
    REDER_METHOD(SetVariant);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlainPlaceable, "", "PlainPlaceable")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_FIELD(transform);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>));
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(set_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
REDER_CLASS_END()
