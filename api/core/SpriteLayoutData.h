// RederEngine.SpriteLayoutData: the UV rectangles, padding and minimum size of a sprite that the
// user-interface layout needs. Each raises System.NullReferenceException for a null sprite.
#pragma once
#include "api/core/Sprite.h"

namespace RederEngine
{
class SpriteLayoutData final : public System::Object
{
    REDER_CLASS(SpriteLayoutData, System::Object);

    static Vector4 GetInnerUV(Ref<Sprite> sprite);
    static Vector4 GetOuterUV(Ref<Sprite> sprite);
    static Vector4 GetPadding(Ref<Sprite> sprite);
    // The border's horizontal parts summed, then its vertical parts.
    static Vector2 GetMinSize(Ref<Sprite> sprite);
};
} // namespace RederEngine
