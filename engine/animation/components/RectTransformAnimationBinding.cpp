#include "engine/animation/components/RectTransformAnimationBinding.h"

#include "engine/animation/AnimationModuleInterface.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/RectTransform.h"

namespace
{
// The awake mode of a transform whose local values an animation wrote.
constexpr AwakeMode kAwakeAnimated = AwakeMode(16);

UI::RectTransform& RectOf(Object& target)
{
    return static_cast<UI::RectTransform&>(target);
}

enum RectField
{
    kAnchoredPosition,
    kAnchorMin,
    kAnchorMax,
    kSizeDelta,
    kPivot,
};

Vector2f Read(UI::RectTransform& rect, RectField field)
{
    switch (field)
    {
        case kAnchoredPosition: return rect.GetAnchoredPosition();
        case kAnchorMin: return rect.GetAnchorMin();
        case kAnchorMax: return rect.GetAnchorMax();
        case kSizeDelta: return rect.GetSizeDelta();
        case kPivot: return rect.GetPivot();
    }
    return Vector2f(0, 0);
}

bool Write(UI::RectTransform& rect, RectField field, const Vector2f& value)
{
    switch (field)
    {
        case kAnchoredPosition: return rect.SetAnchoredPosition(value);
        case kAnchorMin: return rect.SetAnchorMin(value);
        case kAnchorMax: return rect.SetAnchorMax(value);
        case kSizeDelta: return rect.SetSizeDelta(value);
        case kPivot: return rect.SetPivot(value);
    }
    return false;
}

template<RectField Field, int Component>
float GetComponent(Object& target)
{
    return Read(RectOf(target), Field)[Component];
}

// The other component is kept; the managed side re-applies its driven values after a change.
template<RectField Field, int Component>
void SetComponent(Object& target, float value)
{
    UI::RectTransform& rect = RectOf(target);
    Vector2f vector = Read(rect, Field);
    vector[Component] = value;
    if (Write(rect, Field, vector))
        rect.SendReapplyDrivenProperties();
}

float GetLocalZ(Object& target)
{
    return RectOf(target).GetLocalPosition().z;
}

void SetLocalZ(Object& target, float z)
{
    UI::RectTransform& rect = RectOf(target);
    Vector3f position = rect.GetLocalPosition();
    if (position.z == z)
        return;
    position.z = z;
    rect.SetLocalPositionExtra(position, 0);
    rect.AwakeAfterLoad(kAwakeAnimated);
}

template<RectField Field>
void RegisterVector(RectTransformPropertyBinding& binding, const char* x, const char* y)
{
    binding.Register(x, &GetComponent<Field, 0>, &SetComponent<Field, 0>, kAnimationFloatValue, false);
    binding.Register(y, &GetComponent<Field, 1>, &SetComponent<Field, 1>, kAnimationFloatValue, false);
}
} // namespace

void RegisterRectTransformProperties(RectTransformPropertyBinding& binding)
{
    binding.Register("m_LocalPosition.z", &GetLocalZ, &SetLocalZ, kAnimationFloatValue, false);
    RegisterVector<kAnchoredPosition>(binding, "m_AnchoredPosition.x", "m_AnchoredPosition.y");
    RegisterVector<kAnchorMin>(binding, "m_AnchorMin.x", "m_AnchorMin.y");
    RegisterVector<kAnchorMax>(binding, "m_AnchorMax.x", "m_AnchorMax.y");
    RegisterVector<kSizeDelta>(binding, "m_SizeDelta.x", "m_SizeDelta.y");
    RegisterVector<kPivot>(binding, "m_Pivot.x", "m_Pivot.y");
}

namespace
{
RectTransformPropertyBinding* s_Binding = nullptr;

// The engine's clean-up takes the binding down with the animation module.
RuntimeInitializeAndCleanup s_BindingCleanup(nullptr, [](void*) {
    REDER_DELETE(s_Binding, kMemAnimation);
    s_Binding = nullptr;
});
} // namespace

void RegisterRectTransformAnimationBinding()
{
    IAnimation* animation = GetAnimationModuleInterface();
    if (animation == nullptr)
        return;
    if (s_Binding == nullptr)
    {
        s_Binding = REDER_NEW(RectTransformPropertyBinding, kMemAnimation)();
        RegisterRectTransformProperties(*s_Binding);
    }
    animation->RegisterBinding(TypeOf<UI::RectTransform>(), kRectTransformBindingCode, s_Binding);
}
