// Clips animate a script component's enabled flag ("m_Enabled"): the write goes through the
// behaviour's SetEnabled, so OnEnable and OnDisable follow. The curve names the script, so of
// several scripts on one GameObject only the one of that script is bound.
#pragma once
#include "engine/animation/AnimationBinding.h"

class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    // 1 when the bound behaviour is enabled, else 0.
    float GetFloatValue(const BoundCurve& bound) const override;
    // Enabled when the value lies outside [-0.001, 0.001].
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetObjectReferenceValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    // Exactly "m_Enabled" on a value curve.
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const override;
    const AnimationValueType* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// The slot MonoBehaviour curves bind through.
inline constexpr int32_t kMonoBehaviourPropertyBindingCode = 24;

// Hands MonoBehaviour's class initialise and clean-up the functions that create the binding
// (registered with the animation module) and free it; the uninstall takes them back.
void InstallMonoBehaviourPropertyBinding();
void UninstallMonoBehaviourPropertyBinding();
