// The director's mode component as the level flow drives it: its switches, its section, and a
// recorded gesture played again on the real 2D world.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "game/world/touch/tests/TouchWorld.h"

namespace CharacterTests
{
using ModeComponentTest = TouchWorldTest;

TEST_F(ModeComponentTest, TheFlowsSwitchesReachTheTouchControl)
{
    Ref<ModeComponent> mode = control;
    mode->SetActive(false);
    EXPECT_FALSE(control->get_enabled()) << "no touches while no level runs";
    mode->SetActive(true);
    EXPECT_TRUE(control->get_enabled());

    mode->SetInputEnabled(false);
    EXPECT_FALSE(control->get_InputEnabled());
    mode->SetInputEnabled(true);
    EXPECT_TRUE(control->get_InputEnabled());

    Ref<System::Object> table = New<System::Object>();
    mode->SetSection(5, table);
    EXPECT_EQ(mode->get_Section(), 5);
    EXPECT_EQ(mode->get_SectionValue().Get(), table.Get());

    mode->SetBlocked(true);
    EXPECT_TRUE(mode->get_Blocked());
    EXPECT_FALSE(control->get_InputEnabled()) << "a blocking screen holds the touches back";
    mode->SetBlocked(false);
    EXPECT_TRUE(control->get_InputEnabled());
    // A pause and a blocking screen each hold the touches back; only both gone hands them back.
    mode->SetPaused(true);
    mode->SetBlocked(true);
    mode->SetPaused(false);
    EXPECT_FALSE(control->get_InputEnabled()) << "the blocking screen still shows";
    mode->SetPaused(true);
    mode->SetBlocked(false);
    EXPECT_FALSE(control->get_InputEnabled()) << "still paused";
    mode->SetPaused(false);
    EXPECT_TRUE(control->get_InputEnabled());

    mode->SetLevelActive(false);
    EXPECT_FALSE(mode->get_LevelActive());
    EXPECT_FALSE(control->get_InputEnabled()) << "an ended level takes no more commands";
    mode->SetLevelActive(true);
    EXPECT_TRUE(mode->get_LevelActive());
    EXPECT_TRUE(control->get_InputEnabled());
}

TEST_F(ModeComponentTest, AReplayedGestureGrowsAPieceOnTheBodyUnderItsStartOnly)
{
    Ref<RederEngine::BoxCollider2D> ground = Ground(0.0f, -1.0f, 6.0f, 2.0f);
    Ground(10.0f, -1.0f, 2.0f, 2.0f, 3); // a layer pieces do not grow on
    Frame();
    Ref<ModeComponent> mode = control;
    mode->ReplayGesture(nullptr, 7, {0.0f, -0.5f}, {0.5f, 2.0f});
    std::vector<Rooted<MushroomPiece>> spawned = TakeSpawned();
    ASSERT_EQ(spawned.size(), 1u);
    Ref<MushroomPiece> piece = spawned[0].Get();
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(piece->get_Body(), ground->get_attachedRigidbody()));

    mode->ReplayGesture(nullptr, 7, {10.0f, -0.5f}, {0.0f, 2.0f});
    mode->ReplayGesture(nullptr, 7, {30.0f, 5.0f}, {0.0f, 2.0f});
    EXPECT_TRUE(TakeSpawned().empty()) << "nothing to grow on under the start";
}
} // namespace CharacterTests
