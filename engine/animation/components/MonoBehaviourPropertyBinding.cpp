#include "engine/animation/components/MonoBehaviourPropertyBinding.h"

#include <cstring>
#include "engine/animation/AnimationModuleInterface.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"

namespace
{
MonoBehaviourPropertyBinding* s_EnabledBinding = nullptr;

MonoBehaviour* BoundBehaviour(const BoundCurve& bound)
{
    return ObjectCast<MonoBehaviour>(bound.targetObject);
}

// The component of the curve's script on the target's GameObject; the target itself for a curve
// that names no script.
MonoBehaviour* ScriptComponent(Object& target, const GenericBinding& binding)
{
    MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(&target);
    GameObject* gameObject = behaviour != nullptr ? behaviour->GetGameObjectPtr() : nullptr;
    if (binding.script.GetInstanceID() == 0 || gameObject == nullptr)
        return behaviour;
    ManagedClass* klass = ScriptClassOf(binding.script);
    return klass != nullptr ? FindScriptComponent(*gameObject, klass) : nullptr;
}

void CreateBinding()
{
    IAnimation* animation = GetAnimationModuleInterface();
    if (animation == nullptr)
        return;
    if (s_EnabledBinding == nullptr)
        s_EnabledBinding = REDER_NEW(MonoBehaviourPropertyBinding, kMemAnimation)();
    animation->RegisterBinding(TypeOf<MonoBehaviour>(), kMonoBehaviourPropertyBindingCode, s_EnabledBinding);
}

void DestroyBinding()
{
    REDER_DELETE(s_EnabledBinding, kMemAnimation);
    s_EnabledBinding = nullptr;
}

const MonoBehaviourBindingHooks kEnabledBindingHooks = {&CreateBinding, &DestroyBinding};
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    const MonoBehaviour* behaviour = BoundBehaviour(bound);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (MonoBehaviour* behaviour = BoundBehaviour(bound))
        behaviour->SetEnabled(value > 0.001f || value < -0.001f);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding&) const
{
    return !isObjectReference && std::strcmp(attribute.c_str(), "m_Enabled") == 0;
}

const AnimationValueType* MonoBehaviourPropertyBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const
{
    MonoBehaviour* behaviour = ScriptComponent(target, binding);
    if (behaviour == nullptr || binding.isPPtrCurve != 0)
        return nullptr;
    bound.targetObject = behaviour;
    return &kAnimationBoolValue;
}

void InstallMonoBehaviourPropertyBinding()
{
    SetMonoBehaviourBindingHooks(&kEnabledBindingHooks);
}

void UninstallMonoBehaviourPropertyBinding()
{
    SetMonoBehaviourBindingHooks(nullptr);
    DestroyBinding();
}
