// The hero's touch control on the real 2D world: a control with a recording walk handler and a
// listener probe, grounds with static bodies, touches made from world and screen points, and a
// small mushroom piece prefab (a 1-unit stem, two hinges, three one-variant animation states).
#pragma once
#include <vector>
#include "api/core/GameObject.h"
#include "api/physics2d/Joint2D.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/world/touch/tests/TouchProbes.h"

namespace CharacterTests
{
class TouchWorldTest : public HeroWorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A box with a static body, as level ground has.
    Ref<RederEngine::BoxCollider2D> Ground(float x, float y, float width, float height, int32_t layer = 0);
    // A dynamic box without gravity.
    Ref<RederEngine::Rigidbody2D> Crate(float x, float y, float mass = 1.0f);
    Ref<MushroomPiece> MakePiecePrefab();
    // A touch of the finger at the world point (on z = 0), seen at the screen point.
    static Ref<TouchEventArgs> Touch(int32_t finger, RederEngine::Vector2 world, RederEngine::Vector2 screen);
    // Pieces handed to the control's spawn event since the last call.
    static std::vector<Rooted<MushroomPiece>> TakeSpawned();

    Ref<HeroTouchControl> control;
    Ref<ListenerProbe> listener;
    Ref<MushroomPiece> prefab;
};
} // namespace CharacterTests
