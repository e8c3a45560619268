// CreatureTrace: a sample component that says what a level's creatures do, beside LevelTrace
// (which hears wired outputs). It prints "level-trace F<frame> <name>" the first time a watched
// state becomes its character's current state or a watched creature spawner has put its creature
// in, and "level-trace F<frame> hurt health=<n> hud=<m>" each time the hero reports a hurt (m the
// filled slots of the HUD's health row, -1 without one). Every 60
// frames it prints the rectangle of the first watched creature look that shows on screen
// ("creature rect F X Y W H", frame pixels from the top left, as WorldWatcher prints the hero's).
// F is the player's frame, so that a line matches the frame's picture and sound.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/hero/HeroHitReport.h"
#include "game/characters/states/CharacterState.h"

class CharacterState;
class LevelRuntime;
class WalkingCreatureSpawner;
namespace RederEngine { class MeshFilter; }

class CreatureTrace final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CreatureTrace, RederEngine::MonoBehaviour);
    static constexpr int32_t kRectEvery = 60;

    void Update();
    void OnHeroHit(HeroHitReport report);

    Ref<LevelRuntime> runtime;
    // A name per watched state, then per watched spawner, in that order.
    Ref<System::Collections::Generic::List<System::String>> names;
    Ref<System::Array<CharacterState>> states;
    Ref<System::Array<WalkingCreatureSpawner>> spawners;
    Ref<System::Array<RederEngine::MeshFilter>> looks;

private:
    void Show(int32_t index);
    // False when the look is gone, has no mesh or lies outside the view.
    bool ShowRect(const Ref<RederEngine::MeshFilter>& look);

    // The names that have printed their line, one bit a name.
    int64_t seen;
    bool heard;
};
