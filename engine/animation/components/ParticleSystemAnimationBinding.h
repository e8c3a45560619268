// Clips animate particle settings by their dotted names ("InitialModule.startLifetime.scalar"):
// the binding the animation module asks for ParticleSystem curves, over the particle module's
// table of animatable properties. Names that table lacks do not bind.
#pragma once
#include "engine/animation/AnimationBinding.h"

class ParticleSystemAnimationBinding final : public IAnimationBinding
{
public:
    // 0 when the name no longer binds or the target is not a particle system.
    float GetFloatValue(const BoundCurve& bound) const override;
    // Waits for the system's jobs, then writes by the property's rule.
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetObjectReferenceValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& path, bool isObjectReference, GenericBinding& out) const override;
    const AnimationValueType* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// The slot particle systems' curves bind through.
inline constexpr int32_t kParticleSystemBindingCode = 27;

// Registers the binding with the animation module (nothing without one).
void RegisterParticleSystemAnimationBinding();
