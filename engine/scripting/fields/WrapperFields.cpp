#include "engine/scripting/fields/WrapperFields.h"

#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedMethodSearch.h"

AnimationCurveFieldValue WrapperField<AnimationCurveFieldValue>::CopyWrapperToNative(System::Object* wrapper)
{
    AnimationCurveFieldValue value;
    const AnimationCurve* curve = static_cast<const AnimationCurve*>(WrapperNativeOf(wrapper));
    if (curve == nullptr)
        return value;
    value.keys.resize_uninitialized(size_t(curve->GetKeyCount()));
    for (int i = 0; i < curve->GetKeyCount(); ++i)
        value.keys[size_t(i)].key = curve->GetKey(i);
    value.preInfinity = WrapModeToCurveWrapMode(curve->GetPreWrapMode());
    value.postInfinity = WrapModeToCurveWrapMode(curve->GetPostWrapMode());
    value.rotationOrder = curve->GetRotationOrder();
    return value;
}

void WrapperField<AnimationCurveFieldValue>::CopyNativeToWrapper(uint8_t* slot, ManagedClass* klass, const AnimationCurveFieldValue& value)
{
    AnimationCurve* curve = static_cast<AnimationCurve*>(WrapperNativeOf(WrapperInSlot(slot, klass)));
    if (curve == nullptr)
        return;
    dynamic_array<Keyframe> keys(kMemTempAlloc);
    keys.resize_uninitialized(value.keys.size());
    for (size_t i = 0; i < value.keys.size(); ++i)
        keys[i] = value.keys[i].key;
    curve->Assign(keys.data(), keys.data() + keys.size());
    curve->SetPreWrapMode(CurveWrapModeToWrapMode(value.preInfinity));
    curve->SetPostWrapMode(CurveWrapModeToWrapMode(value.postInfinity));
    curve->SetRotationOrder(value.rotationOrder);
    curve->InvalidateCache();
}

void WrapperField<GUIStyleFieldValue>::AfterRead(System::Object* style)
{
    if (style == nullptr)
        return;
    ManagedMethod* method = FindMethodInClassHierarchy(style->GetManagedClass(), "InternalOnAfterDeserialize", 0);
    if (method == nullptr)
        return;
    ManagedMethodCall call(style, method);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}
