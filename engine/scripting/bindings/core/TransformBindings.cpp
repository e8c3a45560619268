#include "engine/scripting/bindings/core/CoreBindings.h"

#include <bit>
#include <climits>
#include "engine/core/math/Rect.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/objects/StructureStamp.h"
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

void get_position_Injected(System::Object* self, Vector3ABI* result) { ToTransformABI(result, SelfTransform(self).GetPosition()); }
void set_position_Injected(System::Object* self, const Vector3ABI* value) { SelfTransform(self).SetPosition(FromTransformABI<Vector3f>(value)); }
void get_localPosition_Injected(System::Object* self, Vector3ABI* result) { ToTransformABI(result, SelfTransform(self).GetLocalPosition()); }
void set_localPosition_Injected(System::Object* self, const Vector3ABI* value) { SelfTransform(self).SetLocalPosition(FromTransformABI<Vector3f>(value)); }
void get_rotation_Injected(System::Object* self, QuaternionABI* result) { ToTransformABI(result, SelfTransform(self).GetRotation()); }
void set_rotation_Injected(System::Object* self, const QuaternionABI* value) { SelfTransform(self).SetRotation(FromTransformABI<Quaternionf>(value)); }
void get_localRotation_Injected(System::Object* self, QuaternionABI* result) { ToTransformABI(result, SelfTransform(self).GetLocalRotation()); }
void set_localRotation_Injected(System::Object* self, const QuaternionABI* value) { SelfTransform(self).SetLocalRotation(FromTransformABI<Quaternionf>(value)); }
void get_localScale_Injected(System::Object* self, Vector3ABI* result) { ToTransformABI(result, SelfTransform(self).GetLocalScale()); }
void set_localScale_Injected(System::Object* self, const Vector3ABI* value) { SelfTransform(self).SetLocalScale(FromTransformABI<Vector3f>(value)); }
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
void get_anchorMin_Injected(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetAnchorMin()); }
void set_anchorMin_Injected(System::Object* self, const Vector2ABI* value) { SelfRectTransform(self).SetAnchorMin(FromTransformABI<Vector2f>(value)); }
void get_anchorMax_Injected(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetAnchorMax()); }
void set_anchorMax_Injected(System::Object* self, const Vector2ABI* value) { SelfRectTransform(self).SetAnchorMax(FromTransformABI<Vector2f>(value)); }
void get_anchoredPosition_Injected(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetAnchoredPosition()); }
void set_anchoredPosition_Injected(System::Object* self, const Vector2ABI* value)
{
    SelfRectTransform(self).SetAnchoredPosition(FromTransformABI<Vector2f>(value));
}
void get_sizeDelta_Injected(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetSizeDelta()); }
void set_sizeDelta_Injected(System::Object* self, const Vector2ABI* value) { SelfRectTransform(self).SetSizeDelta(FromTransformABI<Vector2f>(value)); }
void get_pivot_Injected(System::Object* self, Vector2ABI* result) { ToTransformABI(result, SelfRectTransform(self).GetPivot()); }
void set_pivot_Injected(System::Object* self, const Vector2ABI* value) { SelfRectTransform(self).SetPivot(FromTransformABI<Vector2f>(value)); }
void SetInsetAndSizeFromParentEdge(System::Object* self, int32_t edge, float inset, float size)
{
    SelfRectTransform(self).SetInsetAndSizeFromParentEdge(edge, inset, size);
}

uint64_t GetPlacementStampForLayout()
{
    // A move not folded in yet changes a rect that nothing told of.
    if (UI::RectTransform::HasPendingMoves())
        AdvancePlacementStamp();
    return GetPlacementStamp();
}
} // namespace transform_bindings

void RegisterTransformInternalCalls()
{
    using namespace transform_bindings;
    RegisterInternalCall<Transform_get_position_Injected>(&get_position_Injected);
    RegisterInternalCall<Transform_set_position_Injected>(&set_position_Injected);
    RegisterInternalCall<Transform_get_localPosition_Injected>(&get_localPosition_Injected);
    RegisterInternalCall<Transform_set_localPosition_Injected>(&set_localPosition_Injected);
    RegisterInternalCall<Transform_get_rotation_Injected>(&get_rotation_Injected);
    RegisterInternalCall<Transform_set_rotation_Injected>(&set_rotation_Injected);
    RegisterInternalCall<Transform_get_localRotation_Injected>(&get_localRotation_Injected);
    RegisterInternalCall<Transform_set_localRotation_Injected>(&set_localRotation_Injected);
    RegisterInternalCall<Transform_get_localScale_Injected>(&get_localScale_Injected);
    RegisterInternalCall<Transform_set_localScale_Injected>(&set_localScale_Injected);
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
    RegisterInternalCall<RectTransform_get_anchorMin_Injected>(&get_anchorMin_Injected);
    RegisterInternalCall<RectTransform_set_anchorMin_Injected>(&set_anchorMin_Injected);
    RegisterInternalCall<RectTransform_get_anchorMax_Injected>(&get_anchorMax_Injected);
    RegisterInternalCall<RectTransform_set_anchorMax_Injected>(&set_anchorMax_Injected);
    RegisterInternalCall<RectTransform_get_anchoredPosition_Injected>(&get_anchoredPosition_Injected);
    RegisterInternalCall<RectTransform_set_anchoredPosition_Injected>(&set_anchoredPosition_Injected);
    RegisterInternalCall<RectTransform_get_sizeDelta_Injected>(&get_sizeDelta_Injected);
    RegisterInternalCall<RectTransform_set_sizeDelta_Injected>(&set_sizeDelta_Injected);
    RegisterInternalCall<RectTransform_get_pivot_Injected>(&get_pivot_Injected);
    RegisterInternalCall<RectTransform_set_pivot_Injected>(&set_pivot_Injected);
    RegisterInternalCall<RectTransform_SetInsetAndSizeFromParentEdge_Internal>(&SetInsetAndSizeFromParentEdge);
    RegisterInternalCall<RectTransform_GetPlacementStamp>(&GetPlacementStampForLayout);
}
