#include "api/core/Transform.h"

#include <bit>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(Matrix4x4) == sizeof(icall::Matrix4x4ABI), "passed by pointer to the engine");

namespace
{
// Getters pass a zeroed local and return it; setters a copy of their argument.
template<class Call, class Value, class Abi>
Value TransformGetValue(Transform* self)
{
    Abi result{};
    InternalCall<Call>()(self, &result);
    return std::bit_cast<Value>(result);
}

template<class Call, class Abi, class Value>
void TransformSetValue(Transform* self, Value value)
{
    const Abi argument = std::bit_cast<Abi>(value);
    InternalCall<Call>()(self, &argument);
}

template<class Call>
Vector3 TransformMapVector(Transform* self, Vector3 value)
{
    const icall::Vector3ABI argument = std::bit_cast<icall::Vector3ABI>(value);
    icall::Vector3ABI result{};
    InternalCall<Call>()(self, &argument, &result);
    return std::bit_cast<Vector3>(result);
}
} // namespace

Vector3 Transform::get_position() { return TransformGetValue<icall::Transform_get_position_Injected, Vector3, icall::Vector3ABI>(this); }
void Transform::set_position(Vector3 value) { TransformSetValue<icall::Transform_set_position_Injected, icall::Vector3ABI>(this, value); }
Vector3 Transform::get_localPosition() { return TransformGetValue<icall::Transform_get_localPosition_Injected, Vector3, icall::Vector3ABI>(this); }
void Transform::set_localPosition(Vector3 value) { TransformSetValue<icall::Transform_set_localPosition_Injected, icall::Vector3ABI>(this, value); }
Quaternion Transform::get_rotation() { return TransformGetValue<icall::Transform_get_rotation_Injected, Quaternion, icall::QuaternionABI>(this); }
void Transform::set_rotation(Quaternion value) { TransformSetValue<icall::Transform_set_rotation_Injected, icall::QuaternionABI>(this, value); }
Quaternion Transform::get_localRotation()
{
    return TransformGetValue<icall::Transform_get_localRotation_Injected, Quaternion, icall::QuaternionABI>(this);
}
void Transform::set_localRotation(Quaternion value)
{
    TransformSetValue<icall::Transform_set_localRotation_Injected, icall::QuaternionABI>(this, value);
}
Vector3 Transform::get_localScale() { return TransformGetValue<icall::Transform_get_localScale_Injected, Vector3, icall::Vector3ABI>(this); }
void Transform::set_localScale(Vector3 value) { TransformSetValue<icall::Transform_set_localScale_Injected, icall::Vector3ABI>(this, value); }
Vector3 Transform::get_lossyScale() { return TransformGetValue<icall::Transform_get_lossyScale_Injected, Vector3, icall::Vector3ABI>(this); }
Matrix4x4 Transform::get_worldToLocalMatrix()
{
    return TransformGetValue<icall::Transform_get_worldToLocalMatrix_Injected, Matrix4x4, icall::Matrix4x4ABI>(this);
}
Matrix4x4 Transform::get_localToWorldMatrix()
{
    return TransformGetValue<icall::Transform_get_localToWorldMatrix_Injected, Matrix4x4, icall::Matrix4x4ABI>(this);
}
Vector3 Transform::TransformDirection(Vector3 direction) { return TransformMapVector<icall::Transform_TransformDirection_Injected>(this, direction); }
Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    return TransformMapVector<icall::Transform_InverseTransformDirection_Injected>(this, direction);
}
Vector3 Transform::TransformPoint(Vector3 position) { return TransformMapVector<icall::Transform_TransformPoint_Injected>(this, position); }
Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    return TransformMapVector<icall::Transform_InverseTransformPoint_Injected>(this, position);
}

void Transform::RotateAroundInternal(Vector3 axis, float angleRadians)
{
    const icall::Vector3ABI argument = std::bit_cast<icall::Vector3ABI>(axis);
    InternalCall<icall::Transform_RotateAroundInternal_Injected>()(this, &argument, angleRadians);
}

Vector3 Transform::get_localEulerDegrees() { return get_localRotation().get_eulerAngles(); }
void Transform::set_localEulerDegrees(Vector3 value) { set_localRotation(Quaternion::Euler(value)); }
Vector3 Transform::get_rightDirection() { return get_rotation() * Vector3::get_right(); }
Vector3 Transform::get_upDirection() { return get_rotation() * Vector3::get_up(); }
Vector3 Transform::get_forwardDirection() { return get_rotation() * Vector3::get_forward(); }
void Transform::set_rightDirection(Vector3 value) { set_rotation(Quaternion::FromToRotation(Vector3::get_right(), value)); }
void Transform::set_upDirection(Vector3 value) { set_rotation(Quaternion::FromToRotation(Vector3::get_up(), value)); }

Ref<Transform> Transform::get_parent() { return static_cast<Transform*>(InternalCall<icall::Transform_GetParent>()(this)); }
Ref<Transform> Transform::get_parentDirect() { return get_parent(); }

void Transform::set_parent(Ref<Transform> value)
{
    // Through the script logger, so a script's handler and filter see the warning as any other.
    if (GetManagedClass() == RectTransform::ClassOf())
        Debug::LogWarning(Str("Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with "
                              "the worldPositionStays argument set to false. This will retain local orientation and scale rather than world "
                              "orientation and scale, which can prevent common UI scaling issues."),
                          this);
    SetParent(value, true);
}

void Transform::set_parentDirect(Ref<Transform> value) { SetParent(value, true); }
Ref<Transform> Transform::get_root() { return static_cast<Transform*>(InternalCall<icall::Transform_GetRoot>()(this)); }

bool Transform::SetParent(Ref<Transform> parent, bool worldPositionStays)
{
    return InternalCall<icall::Transform_SetParent>()(this, parent.Get(), worldPositionStays);
}

void Transform::SetParent(Ref<Transform> parent) { SetParent(parent, true); }
int32_t Transform::get_childCount() { return InternalCall<icall::Transform_get_childCount>()(this); }
Ref<Transform> Transform::GetChild(int32_t index) { return static_cast<Transform*>(InternalCall<icall::Transform_GetChild>()(this, index)); }
void Transform::SetAsFirstSibling() { InternalCall<icall::Transform_SetAsFirstSibling>()(this); }
void Transform::SetAsLastSibling() { InternalCall<icall::Transform_SetAsLastSibling>()(this); }
int32_t Transform::GetSiblingIndex() { return InternalCall<icall::Transform_GetSiblingIndex>()(this); }
bool Transform::IsChildOf(Ref<Transform> parent) { return InternalCall<icall::Transform_IsChildOf>()(this, parent.Get()); }

Ref<Transform> Transform::FindByPath(Ref<System::String> path)
{
    if (path.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("path"));
    return static_cast<Transform*>(InternalCall<icall::Transform_FindRelativeTransformWithPath>()(this, {path.Get()}, false));
}

void Transform::RotateByEuler(Vector3 eulers, RotationFrame relativeTo)
{
    const Quaternion e = Quaternion::Euler(eulers);
    if (relativeTo == RotationFrame::LocalFrame)
    {
        set_localRotation(get_localRotation() * e);
        return;
    }
    const Quaternion r1 = get_rotation();
    const Quaternion r2 = get_rotation();
    const Quaternion r3 = get_rotation();
    set_rotation(r1 * ((Quaternion::Inverse(r2) * e) * r3));
}

void Transform::RotateByEuler(Vector3 eulers) { RotateByEuler(eulers, RotationFrame::LocalFrame); }

void Transform::RotateAboutAxis(Vector3 axis, float angle, RotationFrame relativeTo)
{
    if (relativeTo == RotationFrame::LocalFrame)
        axis = get_transform()->TransformDirection(axis);
    RotateAroundInternal(axis, angle * Quaternion::kDegreesToRadians);
}

void Transform::RotateAboutPoint(Vector3 point, Vector3 axis, float angle)
{
    const Vector3 p = get_position();
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    const Vector3 d = q * Vector3::Subtract(p, point);
    set_position(Vector3::Add(point, d));
    RotateAroundInternal(axis, angle * Quaternion::kDegreesToRadians);
}

Ref<Transform::ChildEnumerator> Transform::GetChildEnumerator() { return New<ChildEnumerator>(Ref<Transform>(this)); }

void Transform::ChildEnumerator::ctor(Ref<Transform> outer)
{
    owner = outer;
    childIndex = -1;
}

bool Transform::ChildEnumerator::MoveNext()
{
    const int32_t count = owner->get_childCount();
    return ++childIndex < count;
}

Ref<System::Object> Transform::ChildEnumerator::get_Current() { return owner->GetChild(childIndex); }

REDER_CLASS_BEGIN(Transform::ChildEnumerator, "RederEngine", "ChildEnumerator")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_CONSTRUCTOR(void(Ref<Transform>));
    REDER_FIELD_ACCESS(owner, kFieldPrivate);
    REDER_FIELD_ACCESS(childIndex, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Transform, "RederEngine", "Transform")
    REDER_NESTED(ChildEnumerator);
    REDER_METHOD(get_position);
    REDER_METHOD(set_position);
    REDER_METHOD(get_localPosition);
    REDER_METHOD(set_localPosition);
    REDER_METHOD(get_rotation);
    REDER_METHOD(set_rotation);
    REDER_METHOD(get_localRotation);
    REDER_METHOD(set_localRotation);
    REDER_METHOD(get_localScale);
    REDER_METHOD(set_localScale);
    REDER_METHOD(get_lossyScale);
    REDER_METHOD(get_worldToLocalMatrix);
    REDER_METHOD(get_localToWorldMatrix);
    REDER_METHOD(TransformDirection);
    REDER_METHOD(InverseTransformDirection);
    REDER_METHOD(TransformPoint);
    REDER_METHOD(InverseTransformPoint);
    REDER_METHOD(RotateAroundInternal);
    REDER_METHOD(get_localEulerDegrees);
    REDER_METHOD(set_localEulerDegrees);
    REDER_METHOD(get_rightDirection);
    REDER_METHOD(get_upDirection);
    REDER_METHOD(get_forwardDirection);
    REDER_METHOD(set_rightDirection);
    REDER_METHOD(set_upDirection);
    REDER_METHOD(get_parent);
    REDER_METHOD(get_parentDirect);
    REDER_METHOD(set_parent);
    REDER_METHOD(set_parentDirect);
    REDER_METHOD(get_root);
    REDER_METHOD_SIGNATURE(SetParent, bool(Ref<Transform>, bool));
    REDER_METHOD_SIGNATURE(SetParent, void(Ref<Transform>));
    REDER_METHOD(get_childCount);
    REDER_METHOD(GetChild);
    REDER_METHOD(SetAsFirstSibling);
    REDER_METHOD(SetAsLastSibling);
    REDER_METHOD(GetSiblingIndex);
    REDER_METHOD(IsChildOf);
    REDER_METHOD(FindByPath);
    REDER_METHOD_SIGNATURE(RotateByEuler, void(Vector3, RotationFrame));
    REDER_METHOD_SIGNATURE(RotateByEuler, void(Vector3));
    REDER_METHOD(RotateAboutAxis);
    REDER_METHOD(RotateAboutPoint);
    REDER_METHOD(GetChildEnumerator);
    REDER_INTERNAL_CALL_SITE(icall::Transform_get_position_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_set_position_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_get_localPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_set_localPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_get_rotation_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_set_rotation_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_get_localRotation_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_set_localRotation_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_get_localScale_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_set_localScale_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_get_lossyScale_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_get_worldToLocalMatrix_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_get_localToWorldMatrix_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_TransformDirection_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_InverseTransformDirection_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_TransformPoint_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_InverseTransformPoint_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_RotateAroundInternal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Transform_GetParent);
    REDER_INTERNAL_CALL_SITE(icall::Transform_SetParent);
    REDER_INTERNAL_CALL_SITE(icall::Transform_GetRoot);
    REDER_INTERNAL_CALL_SITE(icall::Transform_get_childCount);
    REDER_INTERNAL_CALL_SITE(icall::Transform_GetChild);
    REDER_INTERNAL_CALL_SITE(icall::Transform_SetAsFirstSibling);
    REDER_INTERNAL_CALL_SITE(icall::Transform_SetAsLastSibling);
    REDER_INTERNAL_CALL_SITE(icall::Transform_GetSiblingIndex);
    REDER_INTERNAL_CALL_SITE(icall::Transform_IsChildOf);
    REDER_INTERNAL_CALL_SITE(icall::Transform_FindRelativeTransformWithPath);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::RotationFrame, "RederEngine", "RotationFrame")
    REDER_ENUM_VALUE(WorldFrame);
    REDER_ENUM_VALUE(LocalFrame);
REDER_VALUE_TYPE_END()
