#include "api/core/RectTransform.h"

#include <bit>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/DelegateField.h"
#include "api/core/math/BindingAttributes.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
template<class Call>
Vector2 RectTransformGetVector(RectTransform* self)
{
    icall::Vector2ABI result{};
    InternalCall<Call>()(self, &result);
    return std::bit_cast<Vector2>(result);
}

template<class Call>
void RectTransformSetVector(RectTransform* self, Vector2 value)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(value);
    InternalCall<Call>()(self, &argument);
}

bool RectTransformCheckCorners(const Ref<System::Array<Vector3>>& corners, RectTransform* self, const char* message)
{
    if (corners.Get() != nullptr && corners->get_Length() >= 4)
        return true;
    // Through the script logger, so a replaced handler or a disabled logger applies.
    Debug::LogError(Ref<System::Object>(Str(message).Get()), Ref<RederEngine::Object>(self));
    return false;
}
} // namespace

Rect RectTransform::get_rect()
{
    icall::RectABI result{};
    InternalCall<icall::RectTransform_get_rect_Injected>()(this, &result);
    return std::bit_cast<Rect>(result);
}

Vector2 RectTransform::get_anchorMin() { return RectTransformGetVector<icall::RectTransform_get_anchorMin_Injected>(this); }
void RectTransform::set_anchorMin(Vector2 value) { RectTransformSetVector<icall::RectTransform_set_anchorMin_Injected>(this, value); }
Vector2 RectTransform::get_anchorMax() { return RectTransformGetVector<icall::RectTransform_get_anchorMax_Injected>(this); }
void RectTransform::set_anchorMax(Vector2 value) { RectTransformSetVector<icall::RectTransform_set_anchorMax_Injected>(this, value); }
Vector2 RectTransform::get_anchoredPosition() { return RectTransformGetVector<icall::RectTransform_get_anchoredPosition_Injected>(this); }
void RectTransform::set_anchoredPosition(Vector2 value) { RectTransformSetVector<icall::RectTransform_set_anchoredPosition_Injected>(this, value); }
Vector2 RectTransform::get_sizeDelta() { return RectTransformGetVector<icall::RectTransform_get_sizeDelta_Injected>(this); }
void RectTransform::set_sizeDelta(Vector2 value) { RectTransformSetVector<icall::RectTransform_set_sizeDelta_Injected>(this, value); }
Vector2 RectTransform::get_pivot() { return RectTransformGetVector<icall::RectTransform_get_pivot_Injected>(this); }
void RectTransform::set_pivot(Vector2 value) { RectTransformSetVector<icall::RectTransform_set_pivot_Injected>(this, value); }

Vector3 RectTransform::get_anchoredPosition3D()
{
    const Vector2 anchored = get_anchoredPosition();
    return {anchored.x, anchored.y, get_localPosition().z};
}

void RectTransform::set_anchoredPosition3D(Vector3 value)
{
    set_anchoredPosition({value.x, value.y});
    Vector3 local = get_localPosition();
    local.z = value.z;
    set_localPosition(local);
}

void RectTransform::set_offsetMin(Vector2 value)
{
    const Vector2 change = Vector2::Subtract(value, Vector2::Subtract(get_anchoredPosition(), Vector2::ScaleComponents(get_sizeDelta(), get_pivot())));
    set_sizeDelta(Vector2::Subtract(get_sizeDelta(), change));
    const Vector2 anchored = get_anchoredPosition();
    set_anchoredPosition(Vector2::Add(anchored, Vector2::ScaleComponents(change, Vector2::Subtract(Vector2::get_one(), get_pivot()))));
}

void RectTransform::set_offsetMax(Vector2 value)
{
    const Vector2 change =
        Vector2::Subtract(value, Vector2::Add(get_anchoredPosition(), Vector2::ScaleComponents(get_sizeDelta(), Vector2::Subtract(Vector2::get_one(), get_pivot()))));
    set_sizeDelta(Vector2::Add(get_sizeDelta(), change));
    const Vector2 anchored = get_anchoredPosition();
    set_anchoredPosition(Vector2::Add(anchored, Vector2::ScaleComponents(change, get_pivot())));
}

void RectTransform::GetLocalCorners(Ref<System::Array<Vector3>> fourCornersArray)
{
    if (!RectTransformCheckCorners(fourCornersArray, this, "Calling GetLocalCorners with an array that is null or has less than 4 elements."))
        return;
    const Rect r = get_rect();
    const float x = r.get_x(), y = r.get_y(), xMax = r.get_maxX(), yMax = r.get_maxY();
    (*fourCornersArray)[0] = Vector3{x, y, 0.0f};
    (*fourCornersArray)[1] = Vector3{x, yMax, 0.0f};
    (*fourCornersArray)[2] = Vector3{xMax, yMax, 0.0f};
    (*fourCornersArray)[3] = Vector3{xMax, y, 0.0f};
}

void RectTransform::GetWorldCorners(Ref<System::Array<Vector3>> fourCornersArray)
{
    if (!RectTransformCheckCorners(fourCornersArray, this, "Calling GetWorldCorners with an array that is null or has less than 4 elements."))
        return;
    GetLocalCorners(fourCornersArray);
    const Matrix4x4 localToWorld = get_transform()->get_localToWorldMatrix();
    for (int32_t i = 0; i < 4; ++i)
        (*fourCornersArray)[i] = localToWorld.TransformPointProjective((*fourCornersArray)[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size)
{
    const int32_t axis = (edge == 2 || edge == 3) ? 1 : 0;
    const bool far = edge == 1 || edge == 2;
    const float farValue = far ? 1.0f : 0.0f;

    Vector2 anchor = get_anchorMin();
    anchor.SetComponentAt(axis, farValue);
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    anchor.SetComponentAt(axis, farValue);
    set_anchorMax(anchor);

    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.SetComponentAt(axis, size);
    set_sizeDelta(sizeDelta);

    Vector2 anchored = get_anchoredPosition();
    const float pivot = get_pivot().GetComponentAt(axis);
    anchored.SetComponentAt(axis, far ? -inset - (1.0f - pivot) * size : inset + size * pivot);
    set_anchoredPosition(anchored);
}

void RectTransform::SetSizeWithCurrentAnchors(int32_t axis, float size)
{
    Vector2 sizeDelta = get_sizeDelta();
    const Vector2 parentSize = GetParentSize();
    sizeDelta.SetComponentAt(axis, size - parentSize.GetComponentAt(axis) * (get_anchorMax().GetComponentAt(axis) - get_anchorMin().GetComponentAt(axis)));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    Ref<Transform> parent = get_parent();
    if (parent.Get() == nullptr || parent->GetManagedClass() != RectTransform::ClassOf() || !parent)
        return Vector2::get_zero();
    const Rect r = static_cast<RectTransform*>(parent.Get())->get_rect();
    return {r.get_width(), r.get_height()};
}

void RectTransform::add_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler)
{
    ExchangeDelegateField(StaticsOf<RectTransform>().reapplyDrivenProperties, handler, true);
}

void RectTransform::remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler)
{
    ExchangeDelegateField(StaticsOf<RectTransform>().reapplyDrivenProperties, handler, false);
}

void RectTransform::SendReapplyDrivenProperties(Ref<RectTransform> driven)
{
    if (Ref<ReapplyDrivenProperties> handler = StaticsOf<RectTransform>().reapplyDrivenProperties; handler.Get())
        handler->Invoke(driven);
}

REDER_CLASS_BEGIN(RectTransform::ReapplyDrivenProperties, "RederEngine", "ReapplyDrivenProperties")
REDER_CLASS_END()

REDER_CLASS_BEGIN(RectTransform, "RederEngine", "RectTransform")
    d.Attribute<Bindings::BindingHeaderAttribute>(Bindings::BindingText{"engine/objects/RectTransform.h"});
    d.Attribute<Bindings::BindingNativeClassAttribute>(Bindings::BindingText{"UI::RectTransform"});
    REDER_NESTED(ReapplyDrivenProperties);
    REDER_STATICS();
    REDER_STATIC_FIELD(reapplyDrivenProperties);
    REDER_METHOD(get_rect);
    REDER_METHOD(get_anchorMin);
    REDER_METHOD(set_anchorMin);
    REDER_METHOD(get_anchorMax);
    REDER_METHOD(set_anchorMax);
    REDER_METHOD(get_anchoredPosition);
    REDER_METHOD(set_anchoredPosition);
    REDER_METHOD(get_sizeDelta);
    REDER_METHOD(set_sizeDelta);
    REDER_METHOD(get_pivot);
    REDER_METHOD(set_pivot);
    REDER_METHOD(get_anchoredPosition3D);
    REDER_METHOD(set_anchoredPosition3D);
    REDER_METHOD(set_offsetMin);
    REDER_METHOD(set_offsetMax);
    REDER_METHOD(GetLocalCorners);
    REDER_METHOD(GetWorldCorners);
    REDER_METHOD(SetInsetAndSizeFromParentEdge);
    REDER_METHOD(SetSizeWithCurrentAnchors);
    REDER_METHOD(GetParentSize).Access(kFieldPrivate);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_get_rect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_get_anchorMin_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_set_anchorMin_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_get_anchorMax_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_set_anchorMax_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_get_anchoredPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_set_anchoredPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_get_sizeDelta_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_set_sizeDelta_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_get_pivot_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_set_pivot_Injected);
    REDER_METHOD(add_reapplyDrivenProperties);
    REDER_METHOD(remove_reapplyDrivenProperties);
    REDER_METHOD(SendReapplyDrivenProperties).Attribute<Bindings::BindingRequiredByNativeAttribute>();
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::DrivenTransformProperties, "RederEngine", "DrivenTransformProperties")
    REDER_ENUM_VALUE(None);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::DrivenRectTransformTracker, "RederEngine", "DrivenRectTransformTracker")
    d.PointerFree();
    REDER_METHOD(Add);
    REDER_METHOD(Clear);
REDER_VALUE_TYPE_END()
