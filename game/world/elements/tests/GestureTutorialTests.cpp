// The gesture tutorial as the touch control's listener: waits, matches and outputs.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "game/session/config/GameConfig.h"
#include "game/world/level/LevelRuntime.h"
#include "engine/render/renderer/LineRenderer.h"
#include "game/world/elements/GestureTutorial.h"
#include "game/characters/pose/PoseEventTrack.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/tests/PoseTestAssets.h"
#include "game/world/touch/StepSequencer.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/world/touch/tests/TouchWorld.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/world/level/tests/LevelDoubles.h"
#include "game/characters/states/tests/CreatureProbes.h"
#include "game/characters/core/GroundBody.h"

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
    Ref<GestureTutorial> Tutorial(int32_t kind, bool withHand = false, bool skipRing = false)
    {
        if (withHand)
            GameTests::KeepRegistryEntry(AssetRegistry::kHandName, New<GameObject>(Str("hand")));
        Ref<GestureTutorial> tutorial = New<GameObject>(Str("tutorial"))->AddComponent<GestureTutorial>();
        tutorial->kind = kind;
        tutorial->skipRing = skipRing;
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
    // Frames of the element on unscaled time.
    void Run(GestureTutorial& tutorial, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame();
            tutorial.Update();
        }
    }
    static const ::LineRenderer& Drawn(const Ref<RederEngine::LineRenderer>& line) { return *static_cast<::LineRenderer*>(line->m_CachedPtr); }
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
TEST_F(GestureTutorialTest, APosedHandAnimatesOnTheElementsUnscaledClockWhileTheGameIsPaused)
{
    Ref<GameObject> prefab = New<GameObject>(Str("hand"));
    Ref<PoseMeshRenderer> poses = prefab->AddComponent<PoseMeshRenderer>();
    poses->forceVisible = true;
    poses->SetAsset(PoseTestAssets::MakeAsset({{"finger", -1, std::vector<float>(90, 0.0f), 0.0f, 0.0f}}, {{0, 29}, {30, 59}, {60, 89}}));
    Ref<PoseAnimStatePlayer> player = prefab->AddComponent<PoseAnimStatePlayer>();
    player->set_PoseTarget(poses);
    GameTests::KeepRegistryEntry(AssetRegistry::kHandName, prefab);
    Ref<GestureTutorial> tutorial = Tutorial(0);
    Ref<PoseMeshRenderer> hand = tutorial->hand->GetComponent<PoseMeshRenderer>();
    ASSERT_TRUE(hand->advancedByOwner) << "the element advances it";
    hand->forceVisible = true;
    hand->OnEnable(); // shown: the engine's enable message

    RederEngine::Time::set_timeScale(0.0f);
    const float before = hand->get_Time();
    hand->Update();
    EXPECT_EQ(hand->get_Time(), before) << "no updating of its own";
    Run(*tutorial, 6);
    EXPECT_GT(hand->get_Time(), before) << "paused, the hand still moves";

    Ref<RederEngine::Transform> spot = New<GameObject>(Str("spot"))->get_transform();
    tutorial->PlaceAtPoint(spot);
    EXPECT_EQ(spot->get_position().x, 2.0f);
    EXPECT_EQ(tutorial->get_HandTransform().Get(), tutorial->hand->get_transform().Get());
}

// A hand whose event track keys the events 0-2 arms the lesson when its animation says so, not
// on a timer of the element's.
TEST_F(GestureTutorialTest, AHandWithKeyedEventsArmsTheLessonWhenItsAnimationReportsIt)
{
    Ref<GameObject> prefab = New<GameObject>(Str("hand"));
    Ref<RederEventTrack> track = prefab->AddComponent<RederEventTrack>();
    track->events = System::Array<RederEngine::Events::RederEvent>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*track->events)[i] = New<RederEngine::Events::RederEvent>();
    GameTests::KeepRegistryEntry(AssetRegistry::kHandName, prefab);
    Ref<GestureTutorial> tutorial = Tutorial(0);
    Ref<RederEventTrack> handTrack = tutorial->hand->GetComponent<RederEventTrack>();
    Tick(2.0f);
    tutorial->Update();
    EXPECT_FALSE(tutorial->BeginTouch(1, {2.0f, 0.0f, 0.0f})) << "not armed before the hand reports event 1";
    (*handTrack->events)[1]->Invoke();
    EXPECT_TRUE(tutorial->BeginTouch(1, {2.0f, 0.0f, 0.0f}));
}

TEST_F(GestureTutorialTest, TheSwipeLessonDrawsItsLineAndRingsThePointUntilTheFirstWaitIsOver)
{
    GameTests::KeepRegistryEntry(AssetRegistry::kRingName, New<GameObject>(Str("ring")));
    Ref<GestureTutorial> tutorial = Tutorial(1, true);
    Ref<RederEngine::LineRenderer> line = tutorial->hand->GetComponent<RederEngine::LineRenderer>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(line));
    EXPECT_TRUE(line->get_enabled());
    EXPECT_EQ(Drawn(line).GetPosition(0).x, 2.0f);
    EXPECT_EQ(Drawn(line).GetPosition(1).x, 2.0f);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(tutorial->ring));
    EXPECT_TRUE(tutorial->ring->get_activeSelf());
    EXPECT_EQ(tutorial->ring->get_transform()->get_position().x, 2.0f);
    EXPECT_EQ(tutorial->ring->get_transform()->get_localScale().x, 16.0f);

    tutorial->OnHandEvent(0);
    Run(*tutorial, 15);
    EXPECT_NEAR(Drawn(line).GetPosition(1).x, 3.5f, 1e-3f) << "the line's far end follows the moving hand";
    EXPECT_EQ(Drawn(line).GetPosition(0).x, 2.0f);

    Run(*tutorial, 85); // 1.67 s: the ring is growing
    EXPECT_TRUE(tutorial->ring->get_activeSelf());
    const float grown = tutorial->ring->get_transform()->get_localScale().x;
    EXPECT_GT(grown, 16.0f);
    EXPECT_LT(grown, 64.0f);
    Run(*tutorial, 20);
    EXPECT_FALSE(tutorial->ring->get_activeSelf()) << "grown to four times its size, then hidden";

    Ref<GestureTutorial> ringless = Tutorial(0, true, true);
    EXPECT_FALSE(ringless->ring->get_activeSelf());
    EXPECT_FALSE(ringless->hand->GetComponent<RederEngine::LineRenderer>()->get_enabled()) << "only the swipe draws a line";
}

TEST_F(GestureTutorialTest, TheDragLessonMarksItsProgressAndHidesTheMarkerOnSuccess)
{
    Ref<GameObject> steps = New<GameObject>(Str("steps"));
    Ref<StepSequencer> sequencer = steps->AddComponent<StepSequencer>();
    sequencer->players = System::Array<AnimStatePlayer>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<GameObject> step = New<GameObject>(Str("step"));
        step->get_transform()->SetParent(steps->get_transform(), false);
        (*sequencer->players)[i] = step->AddComponent<IndexOnlyPlayer>();
    }
    GameTests::KeepRegistryEntry(AssetRegistry::kStepIndicatorName, steps);
    Ref<GameObject> progress = New<GameObject>(Str("progress"));
    Ref<GestureTutorial> tutorial = New<GameObject>(Str("tutorial"))->AddComponent<GestureTutorial>();
    tutorial->kind = 3;
    tutorial->pointX = 2.0f;
    tutorial->swipeOffset = {3.0f, 0.0f};
    tutorial->holdOffset = {0.0f, 2.0f};
    tutorial->keepHeroMoving = true;
    tutorial->progressTarget = progress->get_transform();
    tutorial->set_Outputs(GameTests::OutputTableTo({{Probe("done"), 0}, {Probe("success"), 0}}));
    tutorial->StartInLevel(runtime);
    EXPECT_FALSE(progress->get_activeSelf());
    tutorial->Start();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(tutorial->dragMarker));
    Ref<GameObject> marker = tutorial->dragMarker->get_gameObject();
    EXPECT_TRUE(marker->get_activeSelf());
    EXPECT_EQ(marker->get_transform()->get_position().x, 2.0f);
    EXPECT_EQ(marker->get_transform()->get_position().y, 3.0f) << "above the point at 1.5 times the hold offset";

    Tick(2.5f);
    ASSERT_TRUE(tutorial->BeginTouch(4, {2.0f, 0.0f, 0.0f}));
    Ref<FingerState> finger = New<FingerState>();
    finger->state = FingerState::kSwiping;
    tutorial->UpdateSwipe(4, finger, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    EXPECT_TRUE(progress->get_activeSelf()) << "shown while the drag is under way";
    EXPECT_EQ(tutorial->dragMarker->current, 1);
    Tick(0.6f);
    tutorial->UpdateSwipe(4, finger, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    EXPECT_EQ(tutorial->dragMarker->current, 2);
    EXPECT_TRUE(tutorial->ConfirmGrow({2.0f, 0.0f}, {1.0f, 0.0f}));
    EXPECT_FALSE(marker->get_activeSelf());
    tutorial->EndTouch(4);
    EXPECT_FALSE(progress->get_activeSelf());
}

TEST_F(GestureTutorialTest, HoldingACarriedHeroHoldsItsCarriersBody)
{
    MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
    HeroRig rig = MakeHeroRig(0.0f, 0.0f);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(rig.hero->mountState));
    Ref<RideProbe> carrier = New<GameObject>(Str("carrier"))->AddComponent<RideProbe>();
    carrier->body = carrier->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
    carrier->body->set_gravityScale(0.0f);
    carrier->body->set_velocity({4.0f, 1.0f});
    rig.hero->mountState->held = carrier;
    rig.walker.rigidbody->set_velocity({3.0f, 2.0f});
    GestureTutorial::HoldHero(rig.hero, 0.7f);
    EXPECT_EQ(carrier->body->get_velocity().x, 0.0f);
    EXPECT_EQ(carrier->body->get_velocity().y, 1.0f);
    EXPECT_EQ(rig.walker.rigidbody->get_velocity().x, 3.0f) << "the carrier is held, not the hero's own body";
    rig.hero->mountState->held = nullptr;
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
// The hold stops the hero's walk into its idle animation only where the body held stands on
// ground: its carrier's, when carried, else its own.
TEST_F(GestureTutorialTest, HoldingTheHeroStopsIntoIdleOnlyWhereTheHeldBodyIsGrounded)
{
    const struct
    {
        bool carried, grounded, idle;
    } cases[] = {{false, true, true}, {false, false, false}, {true, true, true}, {true, false, false}};
    for (const auto& c : cases)
    {
        HeroRig rig = MakeHeroRig(0.0f, 0.0f);
        rig.walker.ground->grounded = !c.carried && c.grounded;
        Ref<RideProbe> carrier;
        if (c.carried)
        {
            Ref<GameObject> object = New<GameObject>(Str("carrier"));
            Ref<RederEngine::Rigidbody2D> body = object->AddComponent<RederEngine::Rigidbody2D>();
            object->AddComponent<RayProbeBody>()->rayHit = c.grounded;
            carrier = object->AddComponent<RideProbe>();
            carrier->body = body;
            rig.hero->mountState->held = carrier;
        }
        rig.walker.body->get_StatePlayer()->currentIndex = 3;
        rig.walker.player->TakeCalls();
        GestureTutorial::HoldHero(rig.hero, 0.7f);
        const std::vector<std::string> calls = rig.walker.player->TakeCalls();
        const bool idle = std::find(calls.begin(), calls.end(), "start 0") != calls.end();
        EXPECT_EQ(idle, c.idle) << "carried " << c.carried << ", grounded " << c.grounded;
        EXPECT_TRUE(std::isnan(rig.hero->get_LastMoveCommand().point.x)) << "the walk is cancelled either way";
        rig.hero->mountState->held = nullptr;
    }
}
} // namespace CharacterTests
