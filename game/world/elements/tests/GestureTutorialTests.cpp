// The gesture tutorial as the touch control's listener: waits, matches and outputs.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "game/director/context/PlatformPaths.h"
#include "game/director/context/GameConfig.h"
#include "game/world/level/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"
#include "game/world/elements/GestureTutorial.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/world/touch/tests/TouchWorld.h"
#include "game/world/level/tests/WireProbe.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Vector2;

class GestureTutorialTest : public TouchWorldTest
{
protected:
    void SetUp() override
    {
        TouchWorldTest::SetUp();
        StaticsOf<GestureTutorial>() = {};
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        wires = New<System::Collections::Generic::List<System::String>>();
    }
    void TearDown() override
    {
        RederEngine::Time::set_timeScale(1.0f);
        StaticsOf<GestureTutorial>() = {};
        StaticsOf<GameConfig>().instance = nullptr;
        AssetRegistry::ClearCache();
        TouchWorldTest::TearDown();
    }
    // A tutorial of the kind at (2, 0), swiping right; position 0 wired to "done", 1 to "success".
    Ref<GestureTutorial> Tutorial(int32_t kind, bool withHand = false)
    {
        if (withHand)
            GameTests::KeepRegistryEntry(AssetRegistry::kHandName, New<GameObject>(Str("hand")));
        Ref<GestureTutorial> tutorial = New<GameObject>(Str("tutorial"))->AddComponent<GestureTutorial>();
        tutorial->kind = kind;
        tutorial->pointX = 2.0f;
        tutorial->swipeOffset = {3.0f, 0.0f};
        tutorial->holdOffset = {0.0f, 1.0f};
        tutorial->keepHeroMoving = true;
        tutorial->set_Outputs(GameTests::OutputTableTo({{Probe("done"), 0}, {Probe("success"), 0}}));
        tutorial->StartInLevel(runtime);
        tutorial->Start();
        return tutorial;
    }
    Ref<GameTests::WireProbe> Probe(const char* label)
    {
        Ref<GameTests::WireProbe> probe = New<GameObject>(Str(label))->AddComponent<GameTests::WireProbe>();
        probe->label = Str(label);
        probe->log = wires.Get();
        return probe;
    }
    std::string TakeWires()
    {
        std::string text;
        for (int32_t i = 0; i < wires->get_Count(); ++i)
            text += wires->get_Item(i)->ToUtf8() + " ";
        wires->Clear();
        return text;
    }
    static WalkArgs WalkTo(float x, int32_t kind = 3)
    {
        WalkArgs request{};
        request.kind = kind;
        request.point = {x, 0.0f};
        return request;
    }

    Ref<LevelRuntime> runtime;
    Rooted<System::Collections::Generic::List<System::String>> wires; // the fixture is not scanned
};

TEST_F(GestureTutorialTest, ATapCountsOnlyAfterTheFirstWaitAndNearThePoint)
{
    Ref<GestureTutorial> tutorial = Tutorial(0);
    EXPECT_EQ(control->gestureListener.Get(), static_cast<System::Object*>(tutorial.Get()));
    Tick(1.2f);
    EXPECT_FALSE(tutorial->BeginTouch(1, {2.0f, 0.0f, 0.0f})) << "a finger already down does not skip the lesson";
    Tick(0.1f);
    EXPECT_TRUE(tutorial->BeginTouch(1, {2.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(tutorial->AllowWalk(WalkTo(3.4f))) << "1.4 units away";
    EXPECT_FALSE(tutorial->AllowWalk(WalkTo(2.0f, 4))) << "a quick swipe is no tap";
    EXPECT_TRUE(tutorial->AllowWalk(WalkTo(3.2f)));
    EXPECT_EQ(TakeWires(), "success:0 ");
    Tick(0.6f);
    tutorial->Update();
    EXPECT_EQ(TakeWires(), "");
    Tick(0.1f);
    tutorial->Update();
    EXPECT_EQ(TakeWires(), "done:0 ");
    EXPECT_FALSE(tutorial->AllowWalk(WalkTo(2.0f))) << "finished";
}

TEST_F(GestureTutorialTest, ASwipeMustStartNearThePointAndRunAlongTheOffset)
{
    Ref<GestureTutorial> tutorial = Tutorial(1);
    Tick(1.5f);
    struct Case
    {
        float distance;
        float cosine;
        bool succeeds;
    };
    for (const Case& c : {Case{1.31f, 1.0f, false}, Case{1.29f, 0.977f, false}, Case{1.29f, 0.979f, true}})
    {
        const Vector2 direction{c.cosine, std::sqrt(1.0f - c.cosine * c.cosine)};
        EXPECT_EQ(tutorial->ConfirmGrow({2.0f - c.distance, 0.0f}, direction * 2.0f), c.succeeds) << c.distance << " " << c.cosine;
    }
    EXPECT_EQ(TakeWires(), "success:0 ");
}

TEST_F(GestureTutorialTest, ReleasingADragTooSoonResetsItAndShowsTheHandAgain)
{
    Ref<GestureTutorial> tutorial = Tutorial(3, true);
    tutorial->OnHandEvent(1);
    Tick(2.5f);
    ASSERT_TRUE(tutorial->BeginTouch(4, {2.0f, 0.0f, 0.0f}));
    Ref<FingerState> finger = New<FingerState>();
    finger->state = FingerState::kSwiping;
    Tick(0.3f);
    tutorial->UpdateSwipe(4, finger, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    EXPECT_EQ(tutorial->progressStep, 1) << "matching, but not yet 0.5 s";
    EXPECT_FALSE(tutorial->hand->get_activeSelf());
    tutorial->EndTouch(4);
    EXPECT_EQ(tutorial->progressStep, 0);
    EXPECT_TRUE(tutorial->hand->get_activeSelf());
    EXPECT_FALSE(tutorial->ConfirmGrow({2.0f, 0.0f}, {1.0f, 0.0f}));

    ASSERT_TRUE(tutorial->BeginTouch(4, {2.0f, 0.0f, 0.0f}));
    Tick(0.6f);
    tutorial->UpdateSwipe(4, finger, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    EXPECT_EQ(tutorial->progressStep, 2);
    EXPECT_TRUE(tutorial->ConfirmGrow({2.0f, 0.0f}, {1.0f, 0.0f}));
    EXPECT_EQ(TakeWires(), "success:0 ");
}

TEST_F(GestureTutorialTest, SkippedTutorialsFireSuccessThenDoneAndShowNothing)
{
    StaticsOf<GameConfig>().instance = GameConfig::Create();
    GameConfig::get_Instance()->skipTutorials = true;
    Ref<GestureTutorial> tutorial = Tutorial(0, true);
    EXPECT_EQ(TakeWires(), "success:0 done:0 ");
    EXPECT_FALSE(tutorial->hand->get_activeSelf());
    EXPECT_EQ(control->gestureListener.Get(), static_cast<System::Object*>(listener.Get())) << "it never listens";

    // Started by the engine before its level: it starts with the level.
    Ref<GestureTutorial> early = New<GameObject>(Str("early"))->AddComponent<GestureTutorial>();
    early->set_Outputs(GameTests::OutputTableTo({{Probe("done"), 0}, {Probe("success"), 0}}));
    early->Start();
    EXPECT_EQ(TakeWires(), "");
    early->StartInLevel(runtime);
    EXPECT_EQ(TakeWires(), "success:0 done:0 ");
}

TEST_F(GestureTutorialTest, TheHandDemonstratesWhileTheGameIsPaused)
{
    Ref<GestureTutorial> tutorial = Tutorial(1, true);
    RederEngine::Time::set_timeScale(0.0f);
    tutorial->OnHandEvent(0);
    for (int32_t i = 0; i < 15; ++i)
    {
        Frame();
        tutorial->Update();
    }
    EXPECT_NEAR(tutorial->hand->get_transform()->get_position().x, 3.5f, 1e-3f) << "half of the 0.5 s move to the offset";
}
TEST_F(GestureTutorialTest, HoldingTheHeroStopsItsSidewaysMotionAndItsWalk)
{
    MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
    HeroRig rig = MakeHeroRig(0.0f, 0.0f);
    WalkArgs walk{};
    walk.kind = 1;
    walk.point = {5.0f, 0.0f};
    rig.hero->HandleCommand(walk);
    rig.walker.rigidbody->set_velocity({3.0f, 2.0f});
    GestureTutorial::HoldHero(rig.hero, 0.7f);
    EXPECT_EQ(rig.walker.rigidbody->get_velocity().x, 0.0f);
    EXPECT_EQ(rig.walker.rigidbody->get_velocity().y, 2.0f);
    EXPECT_TRUE(std::isnan(rig.hero->get_LastMoveCommand().point.x)) << "the walk is cancelled";
}
} // namespace CharacterTests
