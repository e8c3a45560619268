#include "game/world/effects/EffectContainer.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

int32_t EffectContainer::PrepareAll(Ref<System::Collections::Generic::HashSet<EffectPart>> seen)
{
    if (!seen)
        seen = New<System::Collections::Generic::HashSet<EffectPart>>();
    if (!parts)
        return 0;
    int32_t prepared = 0;
    for (int32_t i = 0; i < parts->get_Length(); ++i)
    {
        Ref<EffectPart> part = (*parts)[i];
        if (!RederEngine::Object::OperatorBool(part) || !seen->Add(part))
            continue;
        part->Stop();
        ++prepared;
    }
    return prepared;
}

Ref<EffectContainer> EffectContainer::Of(const Ref<System::Object>& object)
{
    Ref<RederEngine::GameObject> owner = As<RederEngine::GameObject>(object);
    if (Ref<RederEngine::Component> component = As<RederEngine::Component>(object); RederEngine::Object::OperatorBool(component))
        owner = component->get_gameObject();
    return RederEngine::Object::OperatorBool(owner) ? owner->GetComponent<EffectContainer>() : nullptr;
}

REDER_CLASS_BEGIN(EffectContainer, "", "EffectContainer")
    REDER_FIELD(parts);
    REDER_METHOD(PrepareAll);
    REDER_METHOD(Of);
REDER_CLASS_END()
