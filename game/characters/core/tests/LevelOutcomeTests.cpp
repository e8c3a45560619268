// The level runtime's outcome with a hero on the real 2D world: the end types, a second end, and
// a fatal hit before and after the end.
#include "api/core/GameObject.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"

namespace CharacterTests
{
class LevelOutcomeTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        runtime = New<RederEngine::GameObject>(Str("level"))->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        runtime->ended = LevelEndHandler::Bind(rig.log, &HeroEventLog::OnEnd);
        runtime->levelFailed = LevelOutcomeHandler::Bind(rig.log, &HeroEventLog::OnFail);
        runtime->heroHit = HeroHitHandler::Bind(rig.log, &HeroEventLog::OnHit);
        runtime->StartLevel(New<LevelAddress>(0, 0, 0), 0, 0);
    }
    HeroRig rig;
    Ref<LevelRuntime> runtime;
};

TEST_F(LevelOutcomeTest, OnlyEndTypeThreeIsImmediateAndASecondEndDoesNothing)
{
    for (int32_t type : {3, 0, 1, 2, 4})
    {
        runtime->state = LevelRuntime::kRunning;
        rig.log->ends = 0;
        runtime->EndLevel(type);
        runtime->EndLevel(type);
        EXPECT_EQ(rig.log->ends, 1) << type;
        EXPECT_EQ(rig.log->lastImmediate, type == 3) << type;
        EXPECT_EQ(runtime->state, LevelRuntime::kEnded);
    }
}

TEST_F(LevelOutcomeTest, AFatalHitReportsTheHitThenFailsOnlyWhileRunning)
{
    HeroHitReport report{rig.hero, HeroHitReport::kDied, nullptr, true, false, 0};
    runtime->OnHeroHit(report);
    EXPECT_EQ(rig.log->order->ToUtf8(), "hit fail5 ");
    EXPECT_EQ(runtime->state, LevelRuntime::kFailed);
    runtime->OnHeroHit(report);
    EXPECT_EQ(rig.log->order->ToUtf8(), "hit fail5 hit ") << "after the outcome only the hit";
}

TEST_F(LevelOutcomeTest, StepsReachTheHeroOnlyWhileTheLevelRuns)
{
    WalkArgs steer{};
    steer.kind = 2;
    steer.point = {1.0f, 0.0f};
    EXPECT_TRUE(runtime->RouteInput(steer));
    runtime->Finish();
    EXPECT_FALSE(runtime->RouteInput(steer));
}
} // namespace CharacterTests
