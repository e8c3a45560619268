// The hero's control area resolving aims for a hero in the air on the real 2D world: a probe hit
// attaches a rope, else the hero leaps while it has leaps left, else the request waits out its
// quarter of a second.
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/tests/HeroRig.h"
#include "game/framework/context/GameConfig.h"
#include "game/framework/director/GameDirector.h"
#include "game/framework/director/LevelFlow.h"
#include "game/levels/LevelRuntime.h"
#include "game/ui/UIManager.h"
#include "game/ui/controls/HeroControls.h"

namespace CharacterTests
{
class HeroAimTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        StaticsOf<GameDirector>() = {};
        StaticsOf<GameConfig>() = {};
        StaticsOf<UIManager>() = {};
        StaticsOf<GameConfig>().instance = GameConfig::Create();
        rig = MakeHeroRig(0.0f, 5.0f);
        Frame();
        Ref<RederEngine::GameObject> holder = New<RederEngine::GameObject>(Str("director"));
        holder->SetActive(false);
        Ref<GameDirector> director = holder->AddComponent<GameDirector>();
        director->levelFlow = New<LevelFlow>(Str("aim"), false, false);
        Ref<LevelRuntime> level = holder->AddComponent<LevelRuntime>();
        level->hero = rig.hero;
        director->levelFlow->pendingRuntime = level;
        StaticsOf<GameDirector>().Instance = director;
        controls = holder->AddComponent<HeroControls>();
        controls->probe = ProbeHandler::FromLambda([this](int32_t, RederEngine::Vector3, RederEngine::Vector2, RederEngine::Vector2) {
            ++probes;
            ProbeHit hit{};
            hit.status = attachable ? ProbeHit::kAttachable : ProbeHit::kNothing;
            return hit;
        });
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>() = {};
        StaticsOf<GameConfig>() = {};
        HeroWorldTest::TearDown();
    }
    HeroRig rig;
    Ref<HeroControls> controls;
    int32_t probes = 0;
    bool attachable = false;
};

TEST_F(HeroAimTest, AnAttachableHitAlongTheAimAttachesARopeAndEndsTheRequest)
{
    attachable = true;
    controls->OnAim({0.0f, 1.0f}, ControlSchemeBase::kFireFlag);
    EXPECT_EQ(controls->ropeAttaches, 1);
    EXPECT_EQ(controls->aimRequestedAt, HeroControls::kNoRequest);
}

TEST_F(HeroAimTest, WithoutAHitTheHeroLeapsWhileItHasLeapsLeft)
{
    rig.hero->airJumpEnabled = true;
    rig.hero->RefillAirJump();
    controls->OnAim({0.0f, 1.0f}, ControlSchemeBase::kFireFlag);
    EXPECT_EQ(controls->ropeAttaches, 0);
    EXPECT_FALSE(rig.hero->CanAirJump()) << "the leap used the hero's one leap";
    EXPECT_GT(rig.walker.rigidbody->get_velocity().y, 0.0f);
    EXPECT_EQ(controls->aimRequestedAt, HeroControls::kNoRequest);
}

TEST_F(HeroAimTest, WithoutAHitOrALeapTheRequestWaitsOutAQuarterSecond)
{
    rig.hero->airJumpEnabled = false;
    controls->OnAim({0.0f, 1.0f}, ControlSchemeBase::kFireFlag);
    const float requested = controls->aimRequestedAt;
    EXPECT_NE(requested, HeroControls::kNoRequest);
    int32_t tries = 0;
    while (Now() < requested + 0.3f)
    {
        const int32_t before = probes;
        Tick(0.02f);
        controls->FixedUpdate();
        if (probes > before)
            ++tries;
        if (Now() >= requested + HeroControls::kAimWindow)
        {
            EXPECT_EQ(probes, before) << "no probe after the window, at " << Now() - requested;
        }
    }
    EXPECT_GE(tries, 11);
    EXPECT_LE(tries, 13);
}
} // namespace CharacterTests
