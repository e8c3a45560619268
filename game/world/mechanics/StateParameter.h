#pragma once
#include "api/core/math/Color.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/world/level/IPersistentState.h"
#include "game/world/elements/PlacedPointElements.h"

class Character;
class CharacterSpawnElement;
class CharacterState;
class LevelRuntime;

// One setting handed to the created state before the character enters it.
class StateParameter final : public System::Object
{
    REDER_CLASS(StateParameter, System::Object);
    Ref<System::String> name;
    float value;
    Ref<RederEngine::Object> reference;
};
