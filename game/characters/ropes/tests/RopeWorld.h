// Ropes on the real 2D world with a fixed clock: the engine, 2D physics and game assemblies with
// meshes and skinned renderers. Each Frame advances the clock by 1/60 s and runs the physics steps
// due and the delayed calls (destruction).
#pragma once
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/ropes/Rope.h"
#include "game/characters/ropes/RopeKind.h"

class DelayedCallManager;
class ManagedAssemblyBuilder;
class ManualClock;
class TimeManager;

namespace RopeTests
{
class RopeWorldTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    void Frame(int32_t count = 1);

    // A database whose kind 0 has the defaults, kind 1 narrower settings that keep kind 0's values,
    // and kind 2 has vertex colours and both caps.
    Ref<RopeKindDatabase> m_Kinds;
    // A built rope on a new object at the origin, its control points as given.
    Ref<Rope> MakeRope(int32_t mode, std::initializer_list<RederEngine::Vector2> points, int32_t kind = 0, float linkLength = 0.5f);
    // A static body at (x, y).
    Ref<RederEngine::Rigidbody2D> MakeAnchor(float x, float y);
    // A dynamic 1 x 1 box body of the mass at (x, y).
    Ref<RederEngine::Rigidbody2D> MakeBox(float x, float y, float mass = 1.0f);

    ManualClock* m_Clock = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
};
} // namespace RopeTests

void RegisterRopeTestsAssembly(ManagedAssemblyBuilder& assembly);
