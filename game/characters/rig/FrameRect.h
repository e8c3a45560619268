// FrameRect: a sprite frame's rectangle in pixels with the frame's pivot, as the frame tools
// measure it; FrameRectGizmo shows one in the editor as an invisible pickable box and goes away
// when the game plays.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"

class FrameRect final : public System::Object
{
    REDER_CLASS(FrameRect, System::Object);
    static constexpr float kUnitsPerPixel = 0.01f;

    // min = (x + margin, y + margin), max = (x + width - margin, y + height - margin).
    static Ref<FrameRect> FromFrame(RederEngine::Rect frame, float margin, RederEngine::Vector2 pivot, RederEngine::Vector2 pivotOffset);
    Ref<FrameRect> Shrink(float margin);
    RederEngine::Vector2 get_Size() { return {max.x - min.x, max.y - min.y}; }
    // At 100 pixels a unit, times the scale on each axis.
    RederEngine::Rect ToWorld(float scaleX, float scaleY);
    // Both corners by the engine's vector equality; null equals only null.
    static bool op_Equality(Ref<FrameRect> a, Ref<FrameRect> b);

    RederEngine::Vector2 min;
    RederEngine::Vector2 max;
    RederEngine::Vector2 pivot;
    RederEngine::Vector2 pivotOffset;
};

class FrameRectGizmo final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FrameRectGizmo, RederEngine::MonoBehaviour);
    void Start();
    // A fully transparent box over the rectangle in the object's space; the frame goes to the log.
    void OnDrawGizmos();

    Ref<FrameRect> rect;
};
