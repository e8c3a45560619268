// The hero's control area resolving aims for a hero in the air on the real 2D world: a probe hit
// attaches a rope, else the hero leaps while it has leaps left, else the request waits out its
// quarter of a second.
#include <utility>
#include <vector>
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/session/config/PlatformPaths.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/controls/HeroControls.h"
#include "game/presentation/controls/ControlSchemeBridge.h"
#include "game/characters/ropes/Rope.h"
#include "game/characters/states/DeviceState.h"
#include "game/characters/states/WallStates.h"
#include "game/characters/ropes/RopeClimber.h"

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
        controls->probe = ProbeHandler::FromLambda([this](int32_t, RederEngine::Vector3 start, RederEngine::Vector2 from, RederEngine::Vector2 to) {
            ++probes;
            starts.push_back(start.x);
            paths.push_back(to - from);
            ProbeHit hit{};
            const size_t index = starts.size() - 1;
            const bool scripted = index < answers.size();
            hit.status = (scripted ? answers[index].status : attachable) ? ProbeHit::kAttachable : ProbeHit::kNothing;
            hit.normal = {0.0f, scripted ? answers[index].normalY : 1.0f};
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
    struct Answer
    {
        bool status;
        float normalY;
    };
    int32_t probes = 0;
    bool attachable = false;
    std::vector<float> starts;
    std::vector<RederEngine::Vector2> paths;
    std::vector<Answer> answers;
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
TEST_F(HeroAimTest, OneButtonAimsInTheAirProbeBothSidesWhenNothingIsUnderTheHero)
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    config->directionSnapping = true;
    config->directionSets = System::Array<DirectionSet>::New(1);
    (*config->directionSets)[0] = New<DirectionSet>();
    (*config->directionSets)[0]->angles = System::Array<float>::New(1);
    config->padCos = 0.6f;
    config->padSin = 0.8f;
    rig.hero->airJumpEnabled = false;
    rig.walker.rigidbody->set_velocity({0.0f, 0.0f});
    const float x = rig.hero->get_ModelPosition().x;
    struct Case
    {
        std::vector<Answer> answers;
        std::vector<float> starts;
        int32_t attaches;
    };
    // Facing right: the aim, the ground below, then the left side and the right side.
    for (const Case& c : {Case{{}, {x, x, x - 0.55f, x + 0.55f}, 0}, Case{{{false, 0.0f}, {false, 0.0f}, {true, 0.5f}}, {x, x, x - 0.55f}, 1},
                          Case{{{false, 0.0f}, {false, 0.0f}, {true, 0.9f}, {true, 0.9f}}, {x, x, x - 0.55f, x + 0.55f}, 0},
                          Case{{{false, 0.0f}, {true, 0.7f}}, {x, x}, 0}})
    {
        answers = c.answers;
        starts.clear();
        controls->ropeAttaches = 0;
        controls->OnAim({0.0f, 1.0f}, ControlSchemeBase::kFireFlag);
        ASSERT_EQ(starts.size(), c.starts.size());
        for (size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], c.starts[i], 1e-4f) << i;
        EXPECT_EQ(controls->ropeAttaches, c.attaches);
    }
}

TEST_F(HeroAimTest, AHeroOnARopeOfSeveralLinksAimsWithTheLongRopeProfile)
{
    // Each profile's set snaps every aim to its own direction, whose y is the profile's number.
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    config->directionSnapping = true;
    config->controlScheme = 1;
    config->directionSets = System::Array<DirectionSet>::New(5);
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<DirectionSet> set = New<DirectionSet>();
        set->directions = System::Array<RederEngine::Vector2>::New(1);
        set->defaultDirection = {1.0f, static_cast<float>(i)};
        (*config->directionSets)[i] = set;
    }
    Ref<Rope> rope = New<RederEngine::GameObject>(Str("rope"))->AddComponent<Rope>();
    rig.device->handle->rope = rope;
    rig.walker.character->SetState(rig.device);
    ASSERT_TRUE(rig.hero->IsDeviceActive());
    controls->lastMove = {1.0f, 0.0f};
    for (const auto& [links, profile] : {std::pair{2, 3}, std::pair{1, 2}})
    {
        rope->links = System::Array<RopeLink>::New(links);
        controls->OnAim({1.0f, 0.0f}, 0);
        EXPECT_EQ(controls->aim.y, static_cast<float>(profile)) << links << " links";
    }
}

TEST_F(HeroAimTest, AHeroOnAVerticalRopeSteersOnBothAxesAndOnASidewaysOneAlongItOnly)
{
    controls->current = controls->get_gameObject()->AddComponent<ControlSchemeBridge>();
    rig.device->handle->rope = New<RederEngine::GameObject>(Str("rope"))->AddComponent<Rope>();
    rig.walker.character->SetState(rig.device);
    ASSERT_TRUE(rig.hero->IsDeviceActive());
    for (const auto& [orientation, axes] : {std::pair{RopeClimber::kDownward, 3}, std::pair{RopeClimber::kTowardPlusX, 1}})
    {
        rig.device->handle->orientation = orientation;
        controls->FixedUpdate();
        EXPECT_EQ(controls->current->axisMode, axes) << orientation;
    }
}

TEST_F(HeroAimTest, AHeroOnAWallProbesAgainAwayFromItAndLeapsThatWay)
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    config->padCos = 0.6f;
    config->padSin = 0.8f;
    rig.walker.rigidbody->set_velocity({0.0f, 0.0f});
    for (const bool wallOnLeft : {true, false})
    {
        rig.hero->wallState->wallOnLeft = wallOnLeft;
        rig.walker.character->SetState(rig.hero->wallState);
        ASSERT_TRUE(rig.hero->wallState->IsActive());
        paths.clear();
        controls->OnAim({0.0f, 1.0f}, ControlSchemeBase::kFireFlag);
        ASSERT_EQ(paths.size(), 2u) << "the aim, then away from the wall";
        const float away = wallOnLeft ? 0.6f : -0.6f;
        EXPECT_NEAR(paths[1].x / paths[1].y, away / 0.8f, 1e-4f);
        EXPECT_NEAR(controls->aim.x, away, 1e-6f);
        EXPECT_NEAR(controls->aim.y, 0.8f, 1e-6f);
    }
}
} // namespace CharacterTests
