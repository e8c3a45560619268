#include "game/world/elements/KillListElement.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "game/characters/core/Character.h"
#include "game/characters/body/HealthMeter.h"

void KillListElement::ctor()
{
    links = New<System::Collections::Generic::List<CharacterLink>>();
}

void KillListElement::Add(Ref<RederEngine::Component> component)
{
    Ref<CharacterLink> link = component->GetComponent<CharacterLink>();
    if (RederEngine::Object::OperatorBool(link))
        links->Add(link);
}

void KillListElement::KillAll()
{
    for (int32_t i = 0; i < links->get_Count(); ++i)
    {
        Ref<CharacterLink> link = (*links)[i];
        if (!RederEngine::Object::OperatorBool(link))
            continue;
        Ref<Character> character = link->character;
        if (!RederEngine::Object::OperatorBool(character) || character->IsDead())
            continue;
        Ref<HealthMeter> health = character->health;
        const float v = health->get_value();
        health->set_value(v - 2.0f * v);
    }
    links->Clear();
}

Ref<System::Object> KillListElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
        case 0:
        case 1:
            if (value.Get() != nullptr)
                Add(Cast<RederEngine::Component>(value));
            break;
        case 2: KillAll(); break;
        case 3: links->Clear(); break;
        default: break;
    }
    return nullptr;
}

REDER_CLASS_BEGIN(KillListElement, "", "KillListElement")
    REDER_FIELD_ACCESS(links, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Add);
    REDER_METHOD(KillAll);
    REDER_METHOD(OnInput);
REDER_CLASS_END()
