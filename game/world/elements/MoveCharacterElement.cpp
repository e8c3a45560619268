#include "game/world/elements/MoveCharacterElement.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/hero/Hero.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"

using RederEngine::Object;

Ref<LevelRuntime> MoveCharacterElement::FindLevel()
{
    if (Ref<LevelRuntime> own = get_gameObject()->GetComponentInParent<LevelRuntime>(); Object::OperatorBool(own))
        return own;
    Ref<GameDirector> director = GameDirector::get_Instance();
    return Object::OperatorBool(director) ? director->get_CurrentLevel() : nullptr;
}

Ref<System::Object> MoveCharacterElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId != 0)
        return nullptr;
    Ref<LevelRuntime> level = FindLevel();
    Ref<Hero> hero = Object::OperatorBool(level) ? level->get_Hero() : nullptr;
    if (!Object::OperatorBool(hero))
        ThrowNullReferenceAccess();
    // The point as stored: the hero is placed in world space, not through a reference transform.
    hero->PlaceAt(pointX, pointY, 0.0f);
    hero->SetModelRotation(localRotation);
    hero->StopMovement();
    hero->StopAbilities();
    return nullptr;
}

Ref<System::String> MoveCharacterElement::get_ClassText()
{
    return Str("move character");
}

REDER_CLASS_BEGIN(MoveCharacterElement, "", "MoveCharacterElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(FindLevel);
REDER_CLASS_END()
