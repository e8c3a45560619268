// RederEngine.RectTransformUtility: screen points against UI rectangles, pixel snapping through the
// engine, and the layout mirroring helpers; and RederEngine.UISystemProfilerApi, whose samples and
// markers have no effect in the player.
#pragma once
#include <cstdint>
#include "api/core/Camera.h"
#include "api/core/RectTransform.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class RectTransformUtility final : public System::Object
{
    REDER_CLASS(RectTransformUtility, System::Object);

    struct Statics
    {
        Ref<System::Array<Vector3>> s_Corners;
        static void cctor(Statics& statics);
    };

    static Vector2 PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas);
    static Rect PixelAdjustRect(Ref<RectTransform> rectTransform, Ref<Canvas> canvas);
    static bool ContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> camera);
    // Without a live camera: from (x, y, -100) along +z.
    static Ray ScreenPointToRay(Ref<Camera> camera, Vector2 screenPoint);
    // System.NullReferenceException for a null rect (after the ray is made).
    static bool ScreenPointToWorldPointInRect(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> camera, Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> camera, Vector2& localPoint);
    static Vector2 WorldToScreen(Ref<Camera> camera, Vector3 worldPoint);
    // Axis 0 x, 1 y. Nothing for a null or destroyed rect.
    static void MirrorLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive);
    static void SwapLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive);
    static Vector2 Transposed(Vector2 value) { return Vector2{value.y, value.x}; }
};

class UISystemProfilerApi final : public System::Object
{
    REDER_CLASS(UISystemProfilerApi, System::Object);

    enum class SampleType : int32_t
    {
        Layout = 0,
        Render = 1,
    };

    static void BeginSample(SampleType type);
    static void EndSample(SampleType type);
    static void AddMarker(Ref<System::String> name, Ref<Object> context);
};
} // namespace RederEngine

REDER_ENUM(RederEngine::UISystemProfilerApi::SampleType);
