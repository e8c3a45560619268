#include "game/world/elements/CharacterWatchElement.h"

#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

namespace
{
Ref<RederEngine::Rigidbody2D> BodyOf(const Ref<Character>& character)
{
    return RederEngine::Object::OperatorBool(character->body) ? character->body->get_Body() : nullptr;
}
} // namespace

bool CharacterWatchElement::RequirementsMet()
{
    const bool holds = watched->IsDead();
    if ((requirements & kMustHold) && !holds)
        return false;
    return !((requirements & kMustNotHold) && holds);
}

void CharacterWatchElement::Update()
{
    if (!RederEngine::Object::OperatorBool(watched))
    {
        set_enabled(false);
        return;
    }
    if (!RequirementsMet())
        return;
    set_enabled(false);
    FireOutput(0, BodyOf(watched));
}

Ref<System::Object> CharacterWatchElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId != 0 && inputId != 1)
        return nullptr;
    const Ref<RederEngine::Rigidbody2D> body = Cast<RederEngine::Rigidbody2D>(value);
    if (inputId == 0)
    {
        if (!RederEngine::Object::OperatorBool(body))
            return nullptr;
        watched = body->GetComponent<Character>();
        if (RederEngine::Object::OperatorBool(watched))
            set_enabled(true);
    }
    else if (inputId == 1)
    {
        if (!RederEngine::Object::OperatorBool(watched) || BodyOf(watched).Get() != body.Get())
            return nullptr;
        watched = nullptr;
        if (get_enabled())
            set_enabled(false);
        else
            FireOutput(1, body);
    }
    return nullptr;
}

REDER_CLASS_BEGIN(CharacterWatchElement, "", "CharacterWatchElement")
    REDER_FIELD(requirements);
    REDER_FIELD_ACCESS(watched, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnInput);
    REDER_METHOD(RequirementsMet);
REDER_CLASS_END()
