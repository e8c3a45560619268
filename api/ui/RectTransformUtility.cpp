#include "api/ui/RectTransformUtility.h"

#include <bit>
#include "api/core/math/Plane.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/ui/bindings/UIABI.h"

namespace RederEngine
{
namespace
{
bool IsLive(const Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

float& AxisOf(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

void RectTransformUtility::Statics::cctor(Statics& statics)
{
    statics.s_Corners = System::Array<Vector3>::New(4);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(point);
    icall::Vector2ABI result{};
    InternalCall<icall::RectTransformUtility_PixelAdjustPoint_Injected>()(&argument, elementTransform.Get(), canvas.Get(), &result);
    return std::bit_cast<Vector2>(result);
}

Rect RectTransformUtility::PixelAdjustRect(Ref<RectTransform> rectTransform, Ref<Canvas> canvas)
{
    icall::RectABI result{};
    InternalCall<icall::RectTransformUtility_PixelAdjustRect_Injected>()(rectTransform.Get(), canvas.Get(), &result);
    return std::bit_cast<Rect>(result);
}

bool RectTransformUtility::ContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> camera)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(screenPoint);
    return InternalCall<icall::RectTransformUtility_PointInRectangle_Injected>()(&argument, rect.Get(), camera.Get());
}

Ray RectTransformUtility::ScreenPointToRay(Ref<Camera> camera, Vector2 screenPoint)
{
    if (IsLive(camera))
        return camera->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    Ray ray{};
    ray.ctor(Vector3{screenPoint.x, screenPoint.y, -100.0f}, Vector3{0.0f, 0.0f, 1.0f});
    return ray;
}

bool RectTransformUtility::ScreenPointToWorldPointInRect(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> camera, Vector3& worldPoint)
{
    worldPoint = Vector3{0.0f, 0.0f, 0.0f};
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    const Vector3 normal = rect->get_rotation() * Vector3{0.0f, 0.0f, -1.0f};
    Plane plane{};
    plane.ctor(normal, rect->get_position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    const Vector3 origin = ray.get_origin(), direction = ray.get_direction();
    worldPoint = Vector3{origin.x + direction.x * enter, origin.y + direction.y * enter, origin.z + direction.z * enter};
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> camera, Vector2& localPoint)
{
    localPoint = Vector2{0.0f, 0.0f};
    Vector3 world{};
    if (!ScreenPointToWorldPointInRect(rect, screenPoint, camera, world))
        return false;
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2{local.x, local.y};
    return true;
}

Vector2 RectTransformUtility::WorldToScreen(Ref<Camera> camera, Vector3 worldPoint)
{
    if (!IsLive(camera))
        return Vector2{worldPoint.x, worldPoint.y};
    const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    return Vector2{screen.x, screen.y};
}

void RectTransformUtility::MirrorLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive)
{
    if (!IsLive(rect))
        return;
    if (recursive)
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (Ref<RectTransform> child = As<RectTransform>(rect->GetChild(i)); IsLive(child))
                MirrorLayoutOnAxis(child, axis, false, true);
    Vector2 pivot = rect->get_pivot();
    AxisOf(pivot, axis) = 1.0f - AxisOf(pivot, axis);
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    AxisOf(position, axis) = -AxisOf(position, axis);
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin(), anchorMax = rect->get_anchorMax();
    const float oldMin = AxisOf(anchorMin, axis);
    AxisOf(anchorMin, axis) = 1.0f - AxisOf(anchorMax, axis);
    AxisOf(anchorMax, axis) = 1.0f - oldMin;
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::SwapLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive)
{
    if (!IsLive(rect))
        return;
    if (recursive)
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (Ref<RectTransform> child = As<RectTransform>(rect->GetChild(i)); IsLive(child))
                SwapLayoutAxes(child, false, true);
    rect->set_pivot(Transposed(rect->get_pivot()));
    rect->set_sizeDelta(Transposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(Transposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(Transposed(rect->get_anchorMin()));
    rect->set_anchorMax(Transposed(rect->get_anchorMax()));
}

void UISystemProfilerApi::BeginSample(SampleType type) { InternalCall<icall::UISystemProfilerApi_BeginSample>()(int32_t(type)); }
void UISystemProfilerApi::EndSample(SampleType type) { InternalCall<icall::UISystemProfilerApi_EndSample>()(int32_t(type)); }
void UISystemProfilerApi::AddMarker(Ref<System::String> name, Ref<Object> context)
{
    InternalCall<icall::UISystemProfilerApi_AddMarker>()(ManagedStringRef{name.Get()}, context.Get());
}

REDER_CLASS_BEGIN(RectTransformUtility, "RederEngine", "RectTransformUtility")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Corners);
    REDER_METHOD(PixelAdjustPoint);
    REDER_METHOD(PixelAdjustRect);
    REDER_METHOD(ContainsScreenPoint);
    REDER_METHOD(ScreenPointToRay);
    REDER_METHOD(ScreenPointToWorldPointInRect);
    REDER_METHOD(ScreenPointToLocalPointInRectangle);
    REDER_METHOD(WorldToScreen);
    REDER_METHOD(MirrorLayoutOnAxis);
    REDER_METHOD(SwapLayoutAxes);
    REDER_METHOD(Transposed);
    REDER_INTERNAL_CALL_SITE(icall::RectTransformUtility_PixelAdjustPoint_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransformUtility_PixelAdjustRect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransformUtility_PointInRectangle_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UISystemProfilerApi, "RederEngine", "UISystemProfilerApi")
    REDER_NESTED(SampleType);
    REDER_METHOD(BeginSample);
    REDER_METHOD(EndSample);
    REDER_METHOD(AddMarker);
    REDER_INTERNAL_CALL_SITE(icall::UISystemProfilerApi_BeginSample);
    REDER_INTERNAL_CALL_SITE(icall::UISystemProfilerApi_EndSample);
    REDER_INTERNAL_CALL_SITE(icall::UISystemProfilerApi_AddMarker);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::UISystemProfilerApi::SampleType, "RederEngine", "SampleType")
    REDER_ENUM_VALUE(Layout);
    REDER_ENUM_VALUE(Render);
REDER_VALUE_TYPE_END()
