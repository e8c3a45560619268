#include "game/world/elements/CharacterListElement.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/core/Character.h"

void CharacterListElement::Awake()
{
    states = New<System::Collections::Generic::List<CharacterState>>();
}

Ref<System::Object> CharacterListElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case kAdd:
    case kAddToo:
        if (Ref<RederEngine::Transform> transform = Cast<RederEngine::Transform>(value))
            if (Ref<CharacterState> state = transform->get_gameObject()->GetComponent<CharacterState>(); RederEngine::Object::OperatorBool(state))
                states->Add(state);
        break;
    case kFinishAll: FinishAll(); break;
    case kClear: states->Clear(); break;
    }
    return nullptr;
}

void CharacterListElement::FinishAll()
{
    for (int32_t i = 0; i < states->get_Count(); ++i)
    {
        Ref<CharacterState> state = (*states)[i];
        if (!RederEngine::Object::OperatorBool(state))
            continue;
        Ref<HealthMeter> health = state->character->health;
        // The meter clamps the value to 0 and tells its listeners.
        if (health->get_value() > 0.0f)
            health->set_value(health->get_value() - 2.0f * health->get_value());
    }
    states->Clear();
}

REDER_CLASS_BEGIN(CharacterListElement, "", "CharacterListElement")
    REDER_FIELD_ACCESS(states, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(OnInput);
REDER_CLASS_END()
