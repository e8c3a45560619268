#include "engine/animation/components/ParticleSystemAnimationBinding.h"

#include "engine/animation/AnimationModuleInterface.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/particles/modules/ParticlePropertyBindings.h"

namespace
{
// The property a bound curve names (its hash kept as the bound value) on its particle system.
const PropertyBindingEntry* EntryOf(const BoundCurve& bound, ParticleSystem*& system)
{
    const ParticleSystemPropertyBinding* properties = GetParticleSystemPropertyBinding();
    system = ObjectCast<ParticleSystem>(bound.targetObject);
    return properties != nullptr && system != nullptr ? properties->Find(uint32_t(bound.boundValue)) : nullptr;
}
} // namespace

float ParticleSystemAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    ParticleSystem* system = nullptr;
    const PropertyBindingEntry* entry = EntryOf(bound, system);
    return entry != nullptr ? GetParticleSystemPropertyBinding()->GetValue(*system, *entry) : 0.0f;
}

void ParticleSystemAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    ParticleSystem* system = nullptr;
    if (const PropertyBindingEntry* entry = EntryOf(bound, system))
        GetParticleSystemPropertyBinding()->SetValue(*system, *entry, value);
}

bool ParticleSystemAnimationBinding::GenerateBinding(const core::string& path, bool isObjectReference, GenericBinding& out) const
{
    const ParticleSystemPropertyBinding* properties = GetParticleSystemPropertyBinding();
    out.attribute = propertyHash(path.c_str());
    return !isObjectReference && properties != nullptr && properties->Find(out.attribute) != nullptr;
}

const AnimationValueType* ParticleSystemAnimationBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const
{
    const ParticleSystemPropertyBinding* properties = GetParticleSystemPropertyBinding();
    const PropertyBindingEntry* entry = properties != nullptr ? properties->Find(binding.attribute) : nullptr;
    if (binding.isPPtrCurve != 0 || entry == nullptr || ObjectCast<ParticleSystem>(&target) == nullptr)
        return nullptr;
    bound.boundValue = int32_t(binding.attribute);
    bound.targetObject = &target;
    return entry->kind == kParticlePropertyBool ? &kAnimationBoolValue : &kAnimationFloatValue;
}

void RegisterParticleSystemAnimationBinding()
{
    static const ParticleSystemAnimationBinding binding;
    if (IAnimation* animation = GetAnimationModuleInterface())
        animation->RegisterBinding(TypeOf<ParticleSystem>(), kParticleSystemBindingCode, &binding);
}
