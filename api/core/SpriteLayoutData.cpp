#include "api/core/SpriteLayoutData.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
Vector4 SpriteLayoutData::GetInnerUV(Ref<Sprite> sprite) { return sprite->GetInnerUVs(); }
Vector4 SpriteLayoutData::GetOuterUV(Ref<Sprite> sprite) { return sprite->GetOuterUVs(); }
Vector4 SpriteLayoutData::GetPadding(Ref<Sprite> sprite) { return sprite->GetPadding(); }

Vector2 SpriteLayoutData::GetMinSize(Ref<Sprite> sprite)
{
    return Vector2{sprite->get_border().x + sprite->get_border().z, sprite->get_border().y + sprite->get_border().w};
}

REDER_CLASS_BEGIN(SpriteLayoutData, "RederEngine", "SpriteLayoutData")
    REDER_METHOD(GetInnerUV);
    REDER_METHOD(GetOuterUV);
    REDER_METHOD(GetPadding);
    REDER_METHOD(GetMinSize);
REDER_CLASS_END()
} // namespace RederEngine
