#include "engine/scripting/bindings/core/CoreBindings.h"

#include <bit>
#include <climits>
#include "engine/core/math/Rect.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/TransformABI.h"

namespace transform_bindings
{
using namespace icall;

template<class Native, class ABI>
Native FromTransformABI(const ABI* value)
{
    static_assert(sizeof(Native) == sizeof(ABI));
    return std::bit_cast<Native>(*value);
}

template<class ABI, class Native>
void ToTransformABI(ABI* result, const Native& value)
{
    static_assert(sizeof(Native) == sizeof(ABI));
    *result = std::bit_cast<ABI>(value);
}

Transform& SelfTransform(System::Object* self)
{
    return GetNativeSelf<Transform>(self);
}

UI::RectTransform& SelfRectTransform(System::Object* self)
{
    return GetNativeSelf<UI::RectTransform>(self);
}

void GetPosition(System::Object* self, Vector3ABI* result) { ToTransformABI(result, SelfTransform(self).GetPosition()); }
void SetPosition(System::Object* self, const Vector3ABI* value) { SelfTransform(self).SetPosition(FromTransformABI<Vector3f>(value)); }
void GetLocalPosition(System::Object* self, Vector3ABI* result) { ToTransformABI(result, SelfTransform(self).GetLocalPosition()); }
void SetLocalPosition(System::Object* self, const Vector3ABI* value) { SelfTransform(self).SetLocalPosition(FromTransformABI<Vector3f>(value)); }
void GetRotation(System::Object* self, QuaternionABI* result) { ToTransformABI(result, SelfTransform(self).GetRotation()); }
void SetRotation(System::Object* self, const QuaternionABI* value) { SelfTransform(self).SetRotation(FromTransformABI<Quaternionf>(value)); }
void GetLocalRotation(System::Object* self, QuaternionABI* result) { ToTransformABI(result, SelfTransform(self).GetLocalRotation()); }
void SetLocalRotation(System::Object* self, const QuaternionABI* value) { SelfTransform(self).SetLocalRotation(FromTransformABI<Quaternionf>(value)); }
void GetLocalScale(System::Object* self, Vector3ABI* result) { ToTransformABI(result, SelfTransform(self).GetLocalScale()); }
void SetLocalScale(System::Object* self, const Vector3ABI* value) { SelfTransform(self).SetLocalScale(FromTransformABI<Vector3f>(value)); }
void GetLossyScale(System::Object* self, Vector3ABI* result) { ToTransformABI(result, SelfTransform(self).GetLossyScale()); }
void GetWorldToLocalMatrix(System::Object* self, Matrix4x4ABI* result) { ToTransformABI(result, SelfTransform(self).GetWorldToLocalMatrix()); }
void GetLocalToWorldMatrix(System::Object* self, Matrix4x4ABI* result) { ToTransformABI(result, SelfTransform(self).GetLocalToWorldMatrix()); }

void RotateAround(System::Object* self, const Vector3ABI* axis, float angle)
{
    SelfTransform(self).RotateAroundInternal(FromTransformABI<Vector3f>(axis), angle);
}

void TransformDirection(System::Object* self, const Vector3ABI* direction, Vector3ABI* result)
{
    ToTransformABI(result, SelfTransform(self).TransformDirection(FromTransformABI<Vector3f>(direction)));
}

void InverseTransformDirection(System::Object* self, const Vector3ABI* direction, Vector3ABI* result)
{
    ToTransformABI(result, SelfTransform(self).InverseTransformDirection(FromTransformABI<Vector3f>(direction)));
}

void TransformPoint(System::Object* self, const Vector3ABI* point, Vector3ABI* result)
{
    ToTransformABI(result, SelfTransform(self).TransformPoint(FromTransformABI<Vector3f>(point)));
}

void InverseTransformPoint(System::Object* self, const Vector3ABI* point, Vector3ABI* result)
{
    ToTransformABI(result, SelfTransform(self).InverseTransformPoint(FromTransformABI<Vector3f>(point)));
}

System::Object* GetParent(System::Object* self)
{
    return ToManaged(SelfTransform(self).GetParent());
}

bool SetParent(System::Object* self, System::Object* parent, bool worldPositionStays)
{
    Transform& transform = SelfTransform(self);
    Transform* newParent = parent != nullptr ? static_cast<Transform*>(GetCachedPtr(parent)) : nullptr;
    return transform.SetParent(newParent, worldPositionStays);
}

System::Object* GetRoot(System::Object* self)
{
    return ToManaged(&SelfTransform(self).GetRoot());
}

int32_t GetChildCount(System::Object* self)
{
    return SelfTransform(self).GetChildrenCount();
}

void SetAsFirstSibling(System::Object* self)
{
    SelfTransform(self).SetSiblingIndex(0);
}

void SetAsLastSibling(System::Object* self)
{
    SelfTransform(self).SetSiblingIndex(INT_MAX);
}

int32_t GetSiblingIndex(System::Object* self)
{
    return SelfTransform(self).GetSiblingIndex();
}

System::Object* FindRelativeTransformWithPath(System::Object* transform, ManagedStringRef path, bool isActiveOnly)
{
    Transform& from = GetNativeSelf<Transform>(transform);
    ManagedStringArgument text(path);
    // The lookup reads the path unguarded; a null path names nothing.
    if (text.IsNull())
        return nullptr;
    return ToManaged(from.FindRelativeTransformWithPath(text.CString(), isActiveOnly));
}

bool IsChildOf(System::Object* self, System::Object* parent)
{
    Transform& transform = SelfTransform(self);
    Transform& candidate = static_cast<Transform&>(GetRequiredNativeArgument(parent, "parent"));
    return transform.IsChildOf(candidate);
}

System::Object* GetChild(System::Object* self, int32_t index)
{
    Transform& transform = SelfTransform(self);
    ScriptError error;
    Transform* child = GetTransformChildForScripts(transform, index, error);
    if (error.kind != ScriptErrorKind::None)
        RaiseExceptionSlot(MakeScriptErrorException(error));
    return ToManaged(child);
}

void GetRect(System::Object* self, RectABI* result) { ToTransformABI(result, SelfRectTransform(self).GetRect()); }
void GetAnchorMin(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetAnchorMin()); }
void SetAnchorMin(System::Object* self, const Vector2ABI* value) { SelfRectTransform(self).SetAnchorMin(FromTransformABI<Vector2f>(value)); }
void GetAnchorMax(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetAnchorMax()); }
void SetAnchorMax(System::Object* self, const Vector2ABI* value) { SelfRectTransform(self).SetAnchorMax(FromTransformABI<Vector2f>(value)); }
void GetAnchoredPosition(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetAnchoredPosition()); }
void SetAnchoredPosition(System::Object* self, const Vector2ABI* value)
{
    SelfRectTransform(self).SetAnchoredPosition(FromTransformABI<Vector2f>(value));
}
void GetSizeDelta(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetSizeDelta()); }
void SetSizeDelta(System::Object* self, const Vector2ABI* value) { SelfRectTransform(self).SetSizeDelta(FromTransformABI<Vector2f>(value)); }
void GetPivot(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetPivot()); }
void SetPivot(System::Object* self, const Vector2ABI* value) { SelfRectTransform(self).SetPivot(FromTransformABI<Vector2f>(value)); }
void SetInsetAndSizeFromParentEdge(System::Object* self, int32_t edge, float inset, float size)
{
    SelfRectTransform(self).SetInsetAndSizeFromParentEdge(edge, inset, size);
}
} // namespace transform_bindings

void RegisterTransformInternalCalls()
{
    using namespace transform_bindings;
    RegisterInternalCall<Transform_get_position_Injected>(&GetPosition);
    RegisterInternalCall<Transform_set_position_Injected>(&SetPosition);
    RegisterInternalCall<Transform_get_localPosition_Injected>(&GetLocalPosition);
    RegisterInternalCall<Transform_set_localPosition_Injected>(&SetLocalPosition);
    RegisterInternalCall<Transform_get_rotation_Injected>(&GetRotation);
    RegisterInternalCall<Transform_set_rotation_Injected>(&SetRotation);
    RegisterInternalCall<Transform_get_localRotation_Injected>(&GetLocalRotation);
    RegisterInternalCall<Transform_set_localRotation_Injected>(&SetLocalRotation);
    RegisterInternalCall<Transform_get_localScale_Injected>(&GetLocalScale);
    RegisterInternalCall<Transform_set_localScale_Injected>(&SetLocalScale);
    RegisterInternalCall<Transform_get_lossyScale_Injected>(&GetLossyScale);
    RegisterInternalCall<Transform_get_worldToLocalMatrix_Injected>(&GetWorldToLocalMatrix);
    RegisterInternalCall<Transform_get_localToWorldMatrix_Injected>(&GetLocalToWorldMatrix);
    RegisterInternalCall<Transform_RotateAroundInternal_Injected>(&RotateAround);
    RegisterInternalCall<Transform_TransformDirection_Injected>(&TransformDirection);
    RegisterInternalCall<Transform_InverseTransformDirection_Injected>(&InverseTransformDirection);
    RegisterInternalCall<Transform_TransformPoint_Injected>(&TransformPoint);
    RegisterInternalCall<Transform_InverseTransformPoint_Injected>(&InverseTransformPoint);
    RegisterInternalCall<Transform_GetParent>(&GetParent);
    RegisterInternalCall<Transform_SetParent>(&SetParent);
    RegisterInternalCall<Transform_GetRoot>(&GetRoot);
    RegisterInternalCall<Transform_get_childCount>(&GetChildCount);
    RegisterInternalCall<Transform_SetAsFirstSibling>(&SetAsFirstSibling);
    RegisterInternalCall<Transform_SetAsLastSibling>(&SetAsLastSibling);
    RegisterInternalCall<Transform_GetSiblingIndex>(&GetSiblingIndex);
    RegisterInternalCall<Transform_FindRelativeTransformWithPath>(&FindRelativeTransformWithPath);
    RegisterInternalCall<Transform_IsChildOf>(&IsChildOf);
    RegisterInternalCall<Transform_GetChild>(&GetChild);
}

void RegisterRectTransformInternalCalls()
{
    using namespace transform_bindings;
    RegisterInternalCall<RectTransform_get_rect_Injected>(&GetRect);
    RegisterInternalCall<RectTransform_get_anchorMin_Injected>(&GetAnchorMin);
    RegisterInternalCall<RectTransform_set_anchorMin_Injected>(&SetAnchorMin);
    RegisterInternalCall<RectTransform_get_anchorMax_Injected>(&GetAnchorMax);
    RegisterInternalCall<RectTransform_set_anchorMax_Injected>(&SetAnchorMax);
    RegisterInternalCall<RectTransform_get_anchoredPosition_Injected>(&GetAnchoredPosition);
    RegisterInternalCall<RectTransform_set_anchoredPosition_Injected>(&SetAnchoredPosition);
    RegisterInternalCall<RectTransform_get_sizeDelta_Injected>(&GetSizeDelta);
    RegisterInternalCall<RectTransform_set_sizeDelta_Injected>(&SetSizeDelta);
    RegisterInternalCall<RectTransform_get_pivot_Injected>(&GetPivot);
    RegisterInternalCall<RectTransform_set_pivot_Injected>(&SetPivot);
    RegisterInternalCall<RectTransform_SetInsetAndSizeFromParentEdge_Internal>(&SetInsetAndSizeFromParentEdge);
}
