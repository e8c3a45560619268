// Internal calls of RederEngine.Transform and RederEngine.RectTransform. Every call but
// FindRelativeTransformWithPath has a self and raises System.NullReferenceException (empty message)
// when it is null or destroyed; value types cross by pointer, results through the last pointer.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; }

namespace icall
{
struct Vector2ABI
{
    float x, y;
};
struct RectABI
{
    float x, y, width, height;
};

#define REDER_TRANSFORM_VALUE_CALLS(Class, Property, Type, ManagedType)                                                                        \
    REDER_INTERNAL_CALL_ABI(Class##_get_##Property##_Injected, "RederEngine." #Class "::get_" #Property "_Injected", "(" ManagedType "&)",       \
                            void(System::Object* self, Type* result));                                                                          \
    REDER_INTERNAL_CALL_ABI(Class##_set_##Property##_Injected, "RederEngine." #Class "::set_" #Property "_Injected", "(" ManagedType "&)",       \
                            void(System::Object* self, const Type* value))

REDER_TRANSFORM_VALUE_CALLS(Transform, position, Vector3ABI, "RederEngine.Vector3");
REDER_TRANSFORM_VALUE_CALLS(Transform, localPosition, Vector3ABI, "RederEngine.Vector3");
REDER_TRANSFORM_VALUE_CALLS(Transform, rotation, QuaternionABI, "RederEngine.Quaternion");
REDER_TRANSFORM_VALUE_CALLS(Transform, localRotation, QuaternionABI, "RederEngine.Quaternion");
REDER_TRANSFORM_VALUE_CALLS(Transform, localScale, Vector3ABI, "RederEngine.Vector3");
REDER_TRANSFORM_VALUE_CALLS(RectTransform, anchorMin, Vector2ABI, "RederEngine.Vector2");
REDER_TRANSFORM_VALUE_CALLS(RectTransform, anchorMax, Vector2ABI, "RederEngine.Vector2");
REDER_TRANSFORM_VALUE_CALLS(RectTransform, anchoredPosition, Vector2ABI, "RederEngine.Vector2");
REDER_TRANSFORM_VALUE_CALLS(RectTransform, sizeDelta, Vector2ABI, "RederEngine.Vector2");
REDER_TRANSFORM_VALUE_CALLS(RectTransform, pivot, Vector2ABI, "RederEngine.Vector2");
#undef REDER_TRANSFORM_VALUE_CALLS

REDER_INTERNAL_CALL_ABI(Transform_get_lossyScale_Injected, "RederEngine.Transform::get_lossyScale_Injected", "(RederEngine.Vector3&)",
                        void(System::Object* self, Vector3ABI* result));
REDER_INTERNAL_CALL_ABI(Transform_get_worldToLocalMatrix_Injected, "RederEngine.Transform::get_worldToLocalMatrix_Injected", "(RederEngine.Matrix4x4&)",
                        void(System::Object* self, Matrix4x4ABI* result));
REDER_INTERNAL_CALL_ABI(Transform_get_localToWorldMatrix_Injected, "RederEngine.Transform::get_localToWorldMatrix_Injected", "(RederEngine.Matrix4x4&)",
                        void(System::Object* self, Matrix4x4ABI* result));
REDER_INTERNAL_CALL_ABI(Transform_RotateAroundInternal_Injected, "RederEngine.Transform::RotateAroundInternal_Injected", "(RederEngine.Vector3&,System.Single)",
                        void(System::Object* self, const Vector3ABI* axis, float angle));
REDER_INTERNAL_CALL_ABI(Transform_TransformDirection_Injected, "RederEngine.Transform::TransformDirection_Injected",
                        "(RederEngine.Vector3&,RederEngine.Vector3&)", void(System::Object* self, const Vector3ABI* direction, Vector3ABI* result));
REDER_INTERNAL_CALL_ABI(Transform_InverseTransformDirection_Injected, "RederEngine.Transform::InverseTransformDirection_Injected",
                        "(RederEngine.Vector3&,RederEngine.Vector3&)", void(System::Object* self, const Vector3ABI* direction, Vector3ABI* result));
REDER_INTERNAL_CALL_ABI(Transform_TransformPoint_Injected, "RederEngine.Transform::TransformPoint_Injected", "(RederEngine.Vector3&,RederEngine.Vector3&)",
                        void(System::Object* self, const Vector3ABI* point, Vector3ABI* result));
REDER_INTERNAL_CALL_ABI(Transform_InverseTransformPoint_Injected, "RederEngine.Transform::InverseTransformPoint_Injected",
                        "(RederEngine.Vector3&,RederEngine.Vector3&)", void(System::Object* self, const Vector3ABI* point, Vector3ABI* result));
// Null for a root.
REDER_INTERNAL_CALL_ABI(Transform_GetParent, "RederEngine.Transform::GetParent", "()", System::Object*(System::Object* self));
// False (and no change) when the parent is the transform or one of its descendants.
REDER_INTERNAL_CALL_ABI(Transform_SetParent, "RederEngine.Transform::SetParent", "(RederEngine.Transform,System.Boolean)",
                        bool(System::Object* self, System::Object* parent, bool worldPositionStays));
REDER_INTERNAL_CALL_ABI(Transform_GetRoot, "RederEngine.Transform::GetRoot", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Transform_get_childCount, "RederEngine.Transform::get_childCount", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Transform_SetAsFirstSibling, "RederEngine.Transform::SetAsFirstSibling", "()", void(System::Object* self));
REDER_INTERNAL_CALL_ABI(Transform_SetAsLastSibling, "RederEngine.Transform::SetAsLastSibling", "()", void(System::Object* self));
REDER_INTERNAL_CALL_ABI(Transform_GetSiblingIndex, "RederEngine.Transform::GetSiblingIndex", "()", int32_t(System::Object* self));
// Static: the transform is an argument (System.NullReferenceException when null or destroyed); a
// null path finds nothing.
REDER_INTERNAL_CALL_ABI(Transform_FindRelativeTransformWithPath, "RederEngine.Transform::FindRelativeTransformWithPath",
                        "(RederEngine.Transform,System.String,System.Boolean)",
                        System::Object*(System::Object* transform, ManagedStringRef path, bool isActiveOnly));
// System.ArgumentNullException for "parent" when the parent is null or destroyed.
REDER_INTERNAL_CALL_ABI(Transform_IsChildOf, "RederEngine.Transform::IsChildOf", "(RederEngine.Transform)",
                        bool(System::Object* self, System::Object* parent));
// RederEngine.RederException "Transform child out of bounds" outside [0, childCount).
REDER_INTERNAL_CALL_ABI(Transform_GetChild, "RederEngine.Transform::GetChild", "(System.Int32)", System::Object*(System::Object* self, int32_t index));

REDER_INTERNAL_CALL_ABI(RectTransform_get_rect_Injected, "RederEngine.RectTransform::get_rect_Injected", "(RederEngine.Rect&)",
                        void(System::Object* self, RectABI* result));
// SetInsetAndSizeFromParentEdge in one step, each write as its own setter makes it; layout groups
// place every child through it.
REDER_INTERNAL_CALL_ABI(RectTransform_SetInsetAndSizeFromParentEdge_Internal, "RederEngine.RectTransform::SetInsetAndSizeFromParentEdge_Internal",
                        "(System.Int32,System.Single,System.Single)", void(System::Object* self, int32_t edge, float inset, float size));
// A number that changes whenever any RectTransform's values or rectangle, or any rect offset,
// change, and while RectTransforms have moves not yet folded in. The UI toolkit rebuilds only
// what changed while it holds.
REDER_INTERNAL_CALL_ABI(RectTransform_GetPlacementStamp, "RederEngine.RectTransform::GetPlacementStamp", "()", uint64_t());
} // namespace icall
