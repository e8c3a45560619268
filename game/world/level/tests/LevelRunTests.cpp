// The level runtime with a hero on the real 2D world: where a run starts, the camera limits, the
// far layer, the hero proxy, the outcome events, checkpoints, snapshots, secrets and gear offers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game//world/camera/CameraDirector.h"
#include "game/world/camera/CameraService.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/content/GearSettings.h"
#include "game/session/progress/SharedProgressStore.h"
#include "engine/core/logging/LogCapture.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/world/level/BackgroundSource.h"
#include "game/world/level/CheckpointElement.h"
#include "game/world/level/ExitElement.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/characters/core/MarkingForceZone.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/presentation/screens/PosedSpritePopup.h"
#include "game/presentation/panels/TutorialPanel.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/timing/ActionManager.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"
#include "game/world/level/RandomIntervalSpawner.h"
#include "game/world/level/TouchRelay.h"
#include "game/world/pieces/CollectibleLineElement.h"
#include "game/world/pieces/tests/PieceDoubles.h"
#include "game/world/pieces/tests/PieceRig.h"
#include "game/world/effects/EffectContainer.h"
#include "game/world/level/tests/LevelDoubles.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Vector3;

class LevelRunTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 400.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        events = New<System::Collections::Generic::List<System::String>>();
    }
    // Wakes the runtime (a root under it when asked) and starts it.
    void Start(int32_t kind = 0)
    {
        runtime->get_gameObject()->SetActive(true);
        runtime->StartLevel(New<LevelAddress>(0, 0, 0), kind, 0);
    }
    void Note(const std::string& text) { events->Add(Str(text.c_str())); }
    std::string Events()
    {
        std::string text;
        for (int32_t i = 0; i < events->get_Count(); ++i)
            text += (*events)[i]->ToUtf8() + " ";
        events->Clear();
        return text;
    }
    Ref<CheckpointElement> AddCheckpoint(int32_t order, float x, float y)
    {
        Ref<CheckpointElement> checkpoint = New<GameObject>(Str("checkpoint"))->AddComponent<CheckpointElement>();
        checkpoint->order = order;
        checkpoint->point = {x, y};
        return checkpoint;
    }
    HeroRig rig;
    Ref<LevelRuntime> runtime;
    Ref<System::Collections::Generic::List<System::String>> events;
};

TEST_F(LevelRunTest, EntryKindSevenStartsAtTheAlternatePointOnlyWhenItIsSet)
{
    struct Case
    {
        int32_t kind;
        bool alternateSet;
        float x;
    };
    for (const Case c : {Case{7, true, 12.0f}, Case{7, false, 3.0f}, Case{0, true, 3.0f}, Case{5, true, 3.0f}})
    {
        runtime->state = LevelRuntime::kIdle;
        runtime->startPosition = {3.0f, 1.0f};
        runtime->alternateStartPosition = c.alternateSet ? RederEngine::Vector2{12.0f, 1.0f} : RederEngine::Vector2{NAN, NAN};
        Start(c.kind);
        EXPECT_NEAR(rig.hero->get_ModelPosition().x, c.x, 1e-5f) << c.kind << " " << c.alternateSet;
        EXPECT_NEAR(runtime->respawnPosition.x, c.x, 1e-5f);
    }
}

TEST_F(LevelRunTest, TheRunCountsCollectiblesOnlyWhenTheLevelHasSome)
{
    Start();
    EXPECT_FALSE(runtime->get_CountsCollectibles()) << "no collectible sets";

    Ref<GameObject> lineObject = New<GameObject>(Str("line"));
    lineObject->SetActive(false);
    Ref<CollectibleLineElement> line = lineObject->AddComponent<CollectibleLineElement>();
    line->points = System::Array<RederEngine::Vector2>::New(2);
    Ref<GameObject> owner = New<GameObject>(Str("level with items"));
    owner->SetActive(false);
    runtime = owner->AddComponent<LevelRuntime>();
    runtime->hero = rig.hero;
    runtime->levelObjects = System::Array<System::Object>::New(1);
    (*runtime->levelObjects)[0] = line;
    EXPECT_FALSE(runtime->get_CountsCollectibles()) << "not before the start";
    Start();
    EXPECT_TRUE(runtime->get_CountsCollectibles());

    // A level made from a prefab lists no objects: its own elements are its objects.
    Ref<GameObject> prefabLevel = New<GameObject>(Str("level from a prefab"));
    prefabLevel->SetActive(false);
    runtime = prefabLevel->AddComponent<LevelRuntime>();
    runtime->hero = rig.hero;
    Ref<GameObject> childLine = New<GameObject>(Str("child line"));
    childLine->get_transform()->SetParent(prefabLevel->get_transform(), false);
    childLine->AddComponent<CollectibleLineElement>()->points = System::Array<RederEngine::Vector2>::New(3);
    Start();
    EXPECT_TRUE(runtime->get_CountsCollectibles());
    EXPECT_EQ(runtime->CountCollectibles(), 3);
}

TEST_F(LevelRunTest, TheCameraLimitsFollowTheRootAndTheFarLayerTakesTheDeepChildren)
{
    runtime->get_transform()->set_position({100.0f, 0.0f, 0.0f});
    Ref<GameObject> rootObject = New<GameObject>(Str("root"));
    rootObject->get_transform()->SetParent(runtime->get_transform(), false);
    rootObject->get_transform()->set_localPosition({7.0f, 7.0f, 0.0f}); // the wake puts it back at 0
    runtime->root = rootObject->get_transform();
    Ref<GameObject> background = New<GameObject>(Str("background"));
    for (float z : {50.0f, 100.0f, 150.0f, 300.0f})
    {
        Ref<GameObject> child = New<GameObject>(Str("layer"));
        child->get_transform()->SetParent(background->get_transform(), false);
        child->get_transform()->set_localPosition({0.0f, 0.0f, z});
    }
    Ref<GameTests::ScriptedPart> shimmer = background->AddComponent<GameTests::ScriptedPart>();
    shimmer->playing = true;
    Ref<EffectContainer> effects = background->AddComponent<EffectContainer>();
    effects->parts = System::Array<EffectPart>::New(1);
    (*effects->parts)[0] = shimmer;
    runtime->backgroundSource = New<GameObject>(Str("source"))->AddComponent<BackgroundSource>();
    runtime->backgroundSource->background = background;
    runtime->farLayerDepth = 100.0f;
    runtime->farLayerDrop = 200.0f;
    Start();

    EXPECT_FALSE(shimmer->playing) << "the background's effects are prepared before it is copied";
    const RederEngine::Rect bounds = CameraService::get_Instance()->get_Bounds();
    EXPECT_FLOAT_EQ(bounds.m_XMin, 90.0f);
    EXPECT_FLOAT_EQ(bounds.m_XMin + bounds.m_Width, 110.0f);
    EXPECT_FLOAT_EQ(bounds.m_YMin, 5.0f);
    EXPECT_FLOAT_EQ(bounds.m_YMin + bounds.m_Height, 15.0f);

    ASSERT_TRUE(RederEngine::Object::OperatorBool(runtime->farLayer));
    EXPECT_EQ(runtime->farLayer->get_childCount(), 2) << "only children beyond depth 100";
    EXPECT_EQ(runtime->backgroundRoot->get_childCount(), 2);
    EXPECT_FLOAT_EQ(runtime->farLayer->get_localPosition().y, -200.0f);
    EXPECT_FLOAT_EQ(runtime->farLayer->GetChild(0)->get_position().z, 150.0f) << "the world place is kept";
    EXPECT_EQ(runtime->backgroundHandle->get_transform().Get(), runtime->backgroundRoot.Get());
    EXPECT_EQ(runtime->backgroundRoot->get_parent().Get(), rootObject->get_transform().Get());
    EXPECT_EQ(runtime->backgroundHandle->GetComponent<RederEngine::Rigidbody2D>()->get_bodyType(), RederEngine::RigidbodyType2D::Static);
    Ref<BackgroundLimits> limits = runtime->backgroundHandle->GetComponent<BackgroundLimits>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(limits));
    EXPECT_EQ(limits->x, -10.0f) << "the authored limits, not moved by the root";
    EXPECT_EQ(limits->height, 10.0f);

    CameraService::get_Instance()->get_transform()->set_localPosition({50.0f, 0.0f, 0.0f});
    runtime->Update();
    EXPECT_NEAR(runtime->farLayer->get_localRotation().get_eulerAngles().z, 0.25f, 1e-4f);
}

TEST_F(LevelRunTest, ASourceWithoutABackgroundMakesNoBackgroundAndARestartReplacesTheOldOne)
{
    runtime->backgroundSource = New<GameObject>(Str("source"))->AddComponent<BackgroundSource>();
    Start();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(runtime->backgroundRoot));
    EXPECT_FALSE(runtime->backgroundHandle);

    runtime->backgroundSource->background = New<GameObject>(Str("background"));
    runtime->state = LevelRuntime::kIdle;
    runtime->StartLevel(nullptr, 0, 0);
    Ref<RederEngine::Transform> first = runtime->backgroundRoot;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(first));
    runtime->state = LevelRuntime::kIdle;
    runtime->StartLevel(nullptr, 0, 0);
    Frame();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(first)) << "the earlier start's background goes";
    EXPECT_TRUE(RederEngine::Object::OperatorBool(runtime->backgroundRoot));
}

TEST_F(LevelRunTest, ARespawnReplacesTheLevelObjectAndItsFarLayerAndRegroupsTheNewCopy)
{
    Ref<GameObject> background = New<GameObject>(Str("background"));
    for (float z : {50.0f, 150.0f})
    {
        Ref<GameObject> child = New<GameObject>(Str("layer"));
        child->get_transform()->SetParent(background->get_transform(), false);
        child->get_transform()->set_localPosition({0.0f, 0.0f, z});
    }
    runtime->backgroundSource = New<GameObject>(Str("source"))->AddComponent<BackgroundSource>();
    runtime->backgroundSource->background = background;
    runtime->farLayerDepth = 100.0f;
    Start();
    Ref<RederEngine::Transform> first = runtime->backgroundRoot;
    Ref<RederEngine::Transform> firstFar = runtime->farLayer;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(firstFar));

    runtime->RespawnLevelObject();
    Frame();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(first));
    EXPECT_FALSE(RederEngine::Object::OperatorBool(firstFar)) << "the old copy's deep layers go with it";
    ASSERT_TRUE(RederEngine::Object::OperatorBool(runtime->backgroundRoot));
    EXPECT_EQ(runtime->backgroundRoot->get_parent().Get(), runtime->get_Root().Get());
    EXPECT_EQ(runtime->backgroundRoot->get_childCount(), 1);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(runtime->farLayer));
    EXPECT_EQ(runtime->farLayer->get_childCount(), 1);

    // A copy destroyed by something else is simply spawned anew.
    RederEngine::Object::Destroy(runtime->backgroundRoot->get_gameObject());
    Frame();
    runtime->RespawnLevelObject();
    EXPECT_TRUE(RederEngine::Object::OperatorBool(runtime->backgroundRoot));
}

TEST_F(LevelRunTest, TheStartEquipsTheGearSelectedInTheSharedRecord)
{
    Ref<GameObject> directorObject = New<GameObject>(Str("director"));
    directorObject->SetActive(false);
    Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
    director->heroSettings = Cast<SharedProgressStore>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SharedProgressStore>()));
    director->heroSettings->Open(Str("shared-gear"), false, false, 0, false);
    Ref<SharedProgressRecord> shared = director->GetSharedRecord();
    shared->SetSelected(0, 0);
    shared->SetSelected(1, 0);
    director->SetSharedRecord(shared);
    StaticsOf<GameDirector>().Instance = director;
    ASSERT_EQ(rig.hero->get_ThrowGearIndex(), 1);
    ASSERT_EQ(rig.hero->get_PoundGearIndex(), 1);
    Start();
    EXPECT_EQ(rig.hero->get_ThrowGearIndex(), 0);
    EXPECT_EQ(rig.hero->get_PoundGearIndex(), 0);
    StaticsOf<GameDirector>().Instance = nullptr;
}

TEST_F(LevelRunTest, ALandedPoundShakesTheCameraFollowerVerticallyWhileTheConfiguredPoundShakeIsOn)
{
    Start();
    EXPECT_FALSE(rig.hero->poundLanded) << "the pound shake is off";

    Ref<GameConfig> config = GameConfig::Create();
    config->poundShake = true;
    config->poundShakeDuration = 0.4f;
    config->poundShakeStrength = 12.0f;
    config->poundShakeOffset = 0.3f;
    StaticsOf<GameConfig>().instance = config;
    runtime->state = LevelRuntime::kIdle;
    Start();
    ASSERT_TRUE(rig.hero->poundLanded);
    rig.hero->poundLanded->Invoke(nullptr);
    Ref<CameraDirector> follower = As<CameraDirector>(runtime->get_CameraFollower());
    ASSERT_TRUE(RederEngine::Object::OperatorBool(follower));
    ASSERT_EQ(follower->effects->get_Count(), 1);
    EXPECT_EQ(follower->levelShake->duration, 0.4f);
    EXPECT_EQ(follower->levelShake->frequency, 12.0f);
    EXPECT_EQ(follower->levelShake->amplitude.x, 0.0f) << "a purely vertical shake";
    EXPECT_EQ(follower->levelShake->amplitude.y, 0.3f);
    EXPECT_EQ(follower->levelShake->amplitude.z, 0.0f);
    StaticsOf<GameConfig>().instance = nullptr;
}

TEST_F(LevelRunTest, TheActiveRootIsTheLevelsBodyElementsTargetWhileThatElementLives)
{
    Ref<GameObject> rootObject = New<GameObject>(Str("root"));
    runtime->root = rootObject->get_transform();
    EXPECT_EQ(runtime->get_ActiveRoot().Get(), rootObject->get_transform().Get()) << "no body element";
    Ref<ObjectOperationsElement> body = New<GameObject>(Str("platform"))->AddComponent<ObjectOperationsElement>();
    Ref<GameObject> carried = New<GameObject>(Str("carried"));
    body->targetTransform = carried->get_transform();
    runtime->bodyElement = body;
    EXPECT_EQ(runtime->get_ActiveRoot().Get(), carried->get_transform().Get());
    RederEngine::Object::DestroyImmediate(body);
    EXPECT_EQ(runtime->get_ActiveRoot().Get(), rootObject->get_transform().Get()) << "a destroyed element counts as missing";
}

TEST_F(LevelRunTest, TheGoalPositionIsTheGoalPointInTheGoalReferencesSpaceOrTheRoots)
{
    Ref<GameObject> rootObject = New<GameObject>(Str("root"));
    rootObject->get_transform()->set_position({100.0f, 50.0f, 0.0f});
    runtime->root = rootObject->get_transform();
    runtime->goalPoint = {4.0f, 10.0f};
    Vector3 goal = runtime->get_GoalPosition();
    EXPECT_EQ((std::vector<float>{goal.x, goal.y, goal.z}), (std::vector<float>{104.0f, 60.0f, 0.0f}));
    Ref<ObjectOperationsElement> reference = New<GameObject>(Str("goal space"))->AddComponent<ObjectOperationsElement>();
    Ref<GameObject> carried = New<GameObject>(Str("carried"));
    carried->get_transform()->set_position({-5.0f, 0.0f, 3.0f});
    reference->targetTransform = carried->get_transform();
    runtime->goalReference = reference;
    goal = runtime->get_GoalPosition();
    EXPECT_EQ((std::vector<float>{goal.x, goal.y, goal.z}), (std::vector<float>{-1.0f, 10.0f, 3.0f}));
    runtime->set_GoalPosition({0.0f, 1.0f, 9.0f});
    EXPECT_FLOAT_EQ(runtime->goalPoint.x, 5.0f);
    EXPECT_FLOAT_EQ(runtime->goalPoint.y, 1.0f);
    RederEngine::Object::DestroyImmediate(reference);
    EXPECT_EQ(runtime->get_GoalReference().Get(), rootObject->get_transform().Get()) << "a destroyed reference counts as missing";
}

TEST_F(LevelRunTest, TheFarLayerSwitchKeepsAnAuthoredDepthAndTheFreshEntries)
{
    runtime->farLayerDepth = 30.0f;
    runtime->set_HasFarLayer(true);
    EXPECT_EQ(runtime->farLayerDepth, 30.0f);
    runtime->set_HasFarLayer(false);
    EXPECT_TRUE(std::isnan(runtime->farLayerDepth));
    runtime->set_HasFarLayer(true);
    EXPECT_EQ(runtime->farLayerDepth, 100.0f);

    std::string fresh;
    for (int32_t kind = 0; kind <= 9; ++kind)
        fresh += LevelRuntime::IsFreshEntry(kind) ? '1' : '0';
    EXPECT_EQ(fresh, "1010100000");
}

TEST_F(LevelRunTest, TheHeroProxyAndTwentyPrewarmedPiecesAppearAtTheEndOfTheStartFrame)
{
    StaticsOf<PieceSupply>() = {};
    // The content's shared piece.
    GameTests::KeepRegistryEntry(AssetRegistry::kPieceName, MakePiecePrefab(0.0f));
    Start();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(runtime->heroProxy)) << "not in the start's frame";
    const int32_t children = runtime->get_Root()->get_childCount();
    runtime->LateUpdate();
    EXPECT_EQ(runtime->get_Root()->get_childCount(), children + 1 + LevelRuntime::kPrewarmedPieces);
    EXPECT_FALSE(runtime->get_Root()->GetChild(children)->get_gameObject()->get_activeSelf()) << "pieces wait inactive";
    ASSERT_TRUE(RederEngine::Object::OperatorBool(runtime->heroProxy));
    EXPECT_EQ(runtime->heroProxy->get_layer(), LevelRuntime::kHeroProxyLayer);
    EXPECT_EQ(runtime->heroProxy->get_transform()->get_parent().Get(), runtime->get_Root().Get());
    EXPECT_NEAR(runtime->heroProxy->get_transform()->get_position().x, rig.hero->get_ModelPosition().x, 1e-5f);
    Ref<RederEngine::GameObject> proxy = runtime->heroProxy;
    runtime->LateUpdate();
    EXPECT_EQ(runtime->heroProxy.Get(), proxy.Get()) << "made once";
    AssetRegistry::ClearCache();
    StaticsOf<PieceSupply>() = {};
}

TEST_F(LevelRunTest, AFatalHitUpdatesTheSnapshotBeforeFailingAndAfterAnExitOnlyReportsTheHit)
{
    auto list = events;
    runtime->heroHit = HeroHitHandler::FromLambda([list](HeroHitReport) { list->Add(Str("hit")); });
    runtime->snapshotUpdate = SnapshotUpdateHandler::FromLambda([list](Ref<SnapshotUpdater>) { list->Add(Str("snapshot")); });
    runtime->levelFailed = LevelOutcomeHandler::FromLambda([list](int32_t kind) { list->Add(Str(("failed" + std::to_string(kind)).c_str())); });
    runtime->exited = LevelExitHandler::FromLambda([list](Ref<LevelRuntime>, int32_t number, uint8_t flag) {
        list->Add(Str(("exit" + std::to_string(number) + "/" + std::to_string(flag)).c_str()));
    });
    Start();
    const HeroHitReport fatal{rig.hero, 5, nullptr, true, false, 0};
    runtime->OnHeroHit(fatal);
    EXPECT_EQ(Events(), "hit snapshot failed5 ");

    runtime->state = LevelRuntime::kRunning;
    Ref<ExitElement> exit = New<GameObject>(Str("exit"))->AddComponent<ExitElement>();
    exit->get_transform()->set_position({20.0f, 3.0f, 0.0f});
    exit->sidePoint = {19.0f, 3.0f};
    exit->resumePoint = {21.0f, 3.0f};
    exit->number = 2;
    exit->flag = 1;
    runtime->Exit(exit);
    runtime->Exit(exit);
    runtime->OnHeroHit(fatal);
    EXPECT_EQ(Events(), "exit2/1 hit ");
    EXPECT_EQ(runtime->state, LevelRuntime::kExited);
    EXPECT_EQ(runtime->respawnPosition.x, 19.0f);
    EXPECT_EQ(runtime->exitPoint.x, 21.0f);
    EXPECT_EQ(runtime->exitLanding.y, 5.0f);
}

TEST_F(LevelRunTest, AHeroWhoLeavesTheCameraLimitsFailsTheRunWithKindOne)
{
    auto list = events;
    runtime->levelFailed = LevelOutcomeHandler::FromLambda([list](int32_t kind) { list->Add(Str(("failed" + std::to_string(kind)).c_str())); });
    runtime->cameraBounds = RederEngine::Rect{-50.0f, -20.0f, 400.0f, 60.0f};
    Start();
    // The watcher looks one frame in seven.
    auto watch = [this] {
        for (int32_t i = 0; i < 8; ++i)
            runtime->boundsWatcher->Update();
    };
    watch();
    EXPECT_EQ(Events(), "") << "inside the limits";
    rig.hero->get_Model()->set_position({0.0f, 45.0f, 0.0f});
    watch();
    EXPECT_EQ(Events(), "") << "within the room above the top";
    rig.hero->get_Model()->set_position({0.0f, -40.0f, 0.0f});
    watch();
    EXPECT_EQ(Events(), "failed1 ");
    EXPECT_EQ(runtime->boundsWatcher->entries->get_Count(), 0);
}

TEST_F(LevelRunTest, AFailedRunsSnapshotCountsAnAttempt)
{
    Start();
    Ref<RunSnapshot> snapshot = runtime->CaptureSnapshot();
    const int32_t attempts = snapshot->runState->runValue;
    Tick(1.5f);
    EXPECT_TRUE(runtime->UpdateSnapshotOnFailure(snapshot));
    EXPECT_EQ(snapshot->runState->runValue, attempts + 1);
    EXPECT_NEAR(snapshot->elapsed, 1.5f, 1e-3f);
    snapshot->runState = nullptr;
    EXPECT_FALSE(runtime->UpdateSnapshotOnFailure(snapshot));
}

TEST_F(LevelRunTest, CheckpointsReportOnAnyInputAndTheHeroMovesToThem)
{
    Ref<CheckpointElement> first = AddCheckpoint(0, 4.0f, 2.0f);
    Ref<CheckpointElement> third = AddCheckpoint(2, 9.0f, 3.0f);
    runtime->checkpoints = System::Array<CheckpointElement>::New(2);
    (*runtime->checkpoints)[0] = first;
    (*runtime->checkpoints)[1] = third;
    runtime->startupReceivers = System::Array<LevelElement>::New(2);
    (*runtime->startupReceivers)[0] = first;
    (*runtime->startupReceivers)[1] = third;
    auto list = events;
    runtime->checkpointReached = CheckpointHandler::FromLambda([list](Ref<CheckpointElement> reached) {
        list->Add(Str(reached ? ("order" + std::to_string(reached->order)).c_str() : "none"));
    });
    Start();
    for (int32_t input : {0, 1, 42})
        EXPECT_EQ(third->OnInput(input, nullptr).Get(), nullptr);
    EXPECT_EQ(Events(), "order2 order2 order2 ");
    EXPECT_EQ(runtime->get_CheckpointNumber(), 3);
    EXPECT_EQ(runtime->respawnPosition.x, 9.0f);

    const Vector3 before = rig.hero->get_Model()->get_localPosition();
    runtime->MoveHeroToCheckpoint(0);
    EXPECT_EQ(rig.hero->get_Model()->get_localPosition().x, before.x);
    runtime->MoveHeroToCheckpoint(1);
    EXPECT_EQ(rig.hero->get_Model()->get_localPosition().x, 4.0f);
    EXPECT_THROW(runtime->MoveHeroToCheckpoint(3), ThrownException);

    runtime->ReachCheckpoint(nullptr);
    EXPECT_EQ(Events(), "none ");
    EXPECT_EQ(runtime->respawnPosition.x, 4.0f) << "without a checkpoint, where the hero is";
    runtime->Finish();
    first->OnInput(0, nullptr);
    EXPECT_EQ(Events(), "") << "only while running";
}

TEST_F(LevelRunTest, ACheckpointsActivationPlaysTheFirstThenTheRepeatedEffect)
{
    Walker visual = MakeWalker("visual", 30.0f, 0.0f);
    Ref<CheckpointElement> checkpoint = AddCheckpoint(0, 0.0f, 0.0f);
    checkpoint->visual = visual.player;
    checkpoint->animator = visual.player;
    visual.player->TakeCalls();
    checkpoint->SetState(Box(false));
    EXPECT_FALSE(checkpoint->activated);
    checkpoint->SetState(Box(true));
    EXPECT_EQ(visual.player->TakeCalls(), std::vector<std::string>{"start 2"}) << "the steady look, no effect";
    EXPECT_TRUE(Unbox<bool>(checkpoint->GetState()));
    checkpoint->SetState(Box(true));
    EXPECT_TRUE(visual.player->TakeCalls().empty());
    // Its activated flag rides in the run's snapshots.
    Ref<System::Array<System::Object>> objects = System::Array<System::Object>::New(1);
    (*objects)[0] = checkpoint;
    runtime->stateRegistry = New<LevelStateRegistry>(objects);
    Ref<RunSnapshot> snapshot = runtime->CaptureSnapshot();
    checkpoint->activated = false;
    runtime->RestoreSnapshot(snapshot);
    EXPECT_TRUE(checkpoint->activated);

    checkpoint->activated = false;
    checkpoint->Activate(true);
    checkpoint->Activate(true);
    EXPECT_EQ(visual.player->TakeCalls(), (std::vector<std::string>{"variant 1", "variant 3"}));
}

TEST_F(LevelRunTest, ARestoredSnapshotPutsTheHeroJustAboveItsPlaceAndKeepsTheElapsedTime)
{
    Start();
    rig.hero->get_Model()->set_localPosition({5.0f, 2.0f, 0.0f});
    runtime->ReachCheckpoint(nullptr);
    Tick(2.0f);
    Ref<RunSnapshot> snapshot = runtime->CaptureSnapshot();
    rig.hero->get_Model()->set_localPosition({-3.0f, 8.0f, 0.0f});
    Tick(1.0f);
    runtime->RestoreSnapshot(snapshot);
    const Vector3 p = rig.hero->get_Model()->get_localPosition();
    EXPECT_NEAR(p.x, 5.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.1f, 1e-5f);
    EXPECT_NEAR(runtime->get_ElapsedTime(), snapshot->elapsed, 1e-4f);
    EXPECT_NE(runtime->runState.Get(), snapshot->runState.Get()) << "a copy of the run state";
    runtime->RestoreSnapshot(nullptr);
    snapshot->runState = nullptr; // a stored record that kept none
    runtime->RestoreSnapshot(snapshot);
    EXPECT_TRUE(runtime->runState) << "the run keeps its own";
}

TEST_F(LevelRunTest, TheStartHandsTheHeroItsMassAndAirJumpAndTheCameraAndTheEndStopsTheCamera)
{
    runtime->overrideHeroMass = true;
    runtime->heroMass = 2.5f;
    runtime->heroAirJumpEnabled = true;
    // The map left the camera resting at a fixed point in its default mode.
    CameraService::get_Instance()->SetDefaultMode();
    CameraService::get_Instance()->SetFixedPosition({4.0f, 5.0f, -10.0f});
    Start();
    EXPECT_FALSE(CameraService::get_Instance()->IsDefaultMode()) << "the level's zones steer the configured mode";
    EXPECT_EQ(CameraService::get_Instance()->fixedPosition, 0) << "the camera follows the hero";
    EXPECT_FLOAT_EQ(rig.hero->get_BodyRigidbody()->get_mass(), 2.5f);
    EXPECT_TRUE(rig.hero->airJumpEnabled);
    EXPECT_EQ(CameraService::get_Instance()->get_Target().Get(), rig.hero->get_Model().Get());
    EXPECT_TRUE(runtime->IsHeroObject(rig.hero->get_Character()));
    EXPECT_FALSE(runtime->IsHeroObject(rig.hero));
    EXPECT_FALSE(runtime->IsHeroObject(nullptr));
    // A full stop: the extra target goes, and the rest position is the camera's place even when
    // the followed model is already gone.
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->set_Modifier(CameraModifier::FromLambda([](Ref<CameraState>) {}));
    camera->SetTarget(nullptr);
    camera->set_StoredPosition({99.0f, 0.0f, 0.0f});
    runtime->Finish();
    EXPECT_EQ(camera->get_Target().Get(), nullptr);
    EXPECT_FALSE(camera->get_Modifier());
    EXPECT_EQ(camera->get_StoredPosition().x, camera->RestingPosition().x);
}

// The level's root is the scene's holder of level-long services: the marking zones' registry
// of recent contacts exists only inside a level, and ending the level releases it.
TEST_F(LevelRunTest, TheLevelRootHoldsTheLevelLongServicesUntilTheLevelEnds)
{
    StaticsOf<DisposalRegistry>() = {};
    Start();
    Ref<DisposalRegistry> services = DisposalRegistry::get_Instance();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(services));
    EXPECT_EQ(services->get_gameObject().Get(), runtime->get_Root()->get_gameObject().Get());
    Ref<MarkingForceZone> zone = New<GameObject>(Str("zone"))->AddComponent<MarkingForceZone>();
    EXPECT_TRUE(RecentContactRegistry::GetOrCreate(zone).Get() != nullptr) << "marks are kept inside the level";
    runtime->End();
    EXPECT_FALSE(static_cast<bool>(DisposalRegistry::get_Instance())) << "the end releases them";
    EXPECT_EQ(RecentContactRegistry::get_Current().Get(), nullptr);
}

TEST_F(LevelRunTest, ACheckpointsStartMakesItsVisualOrItsTriggerAreaUnderTheWorldAnchor)
{
    Ref<CheckpointElement> marked = AddCheckpoint(0, 4.0f, 2.0f);
    marked->depth = 1.0f;
    marked->activated = true;
    // The content's checkpoint prefab, which every checkpoint's visual copies.
    GameTests::KeepRegistrySlot(AssetRegistry::kCheckpointSlot, New<GameObject>(Str("flag")));
    Ref<CheckpointElement> area = AddCheckpoint(1, 9.0f, 3.0f);
    area->depth = 5.0f;
    area->outline = System::Array<RederEngine::Vector2>::New(CheckpointElement::kOutlineAreaPoints);
    const int32_t count = area->outline->get_Length();
    for (int32_t i = 0; i < count; ++i) // a convex outline, in order
        (*area->outline)[i] = {std::cos(6.2831853f * float(i) / float(count)), std::sin(6.2831853f * float(i) / float(count))};
    runtime->startupReceivers = System::Array<LevelElement>::New(2);
    (*runtime->startupReceivers)[0] = marked;
    (*runtime->startupReceivers)[1] = area;
    Start();
    AssetRegistry::ClearCache();
    {
        Ref<CheckpointElement> bare = AddCheckpoint(2, 12.0f, 3.0f);
        LogCapture log;
        bare->StartInLevel(runtime);
        EXPECT_TRUE(log.HasMessage("CheckpointElement: no checkpoint prefab on checkpoint")) << "without the content's prefab a checkpoint cannot be touched, and says so";
        EXPECT_FALSE(bare->visual);
    }

    Ref<RederEngine::Transform> visual = marked->visual->get_transform();
    EXPECT_EQ(visual->get_parent().Get(), runtime->get_WorldAnchor().Get());
    EXPECT_EQ(visual->get_localPosition().z, 1.0f);
    EXPECT_EQ(visual->get_localPosition().x, 4.0f);
    EXPECT_EQ(visual->get_gameObject()->get_layer(), CheckpointElement::kVisualLayer);
    EXPECT_FALSE(marked->activated) << "cleared at every start";

    Ref<RederEngine::PolygonCollider2D> trigger = As<RederEngine::PolygonCollider2D>(area->visual);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(trigger));
    EXPECT_TRUE(trigger->get_isTrigger());
    EXPECT_EQ(trigger->get_transform()->get_localPosition().z, 0.0f) << "the area lies in the anchor's plane";
    EXPECT_EQ(trigger->get_transform()->get_localPosition().x, 9.0f);

    trigger->GetComponent<TouchRelay>()->Touch();
    EXPECT_EQ(runtime->get_CheckpointNumber(), 2) << "the area's touch reports it";
    visual->GetComponent<TouchRelay>()->Touch();
    EXPECT_EQ(runtime->get_CheckpointNumber(), 1) << "so does the visual's";
}

TEST_F(LevelRunTest, ASnapshotCarriesTheStatefulObjectsAndTheModeValueAndSecretsReachIt)
{
    Ref<GameObject> directorObject = New<GameObject>(Str("director"));
    directorObject->SetActive(false);
    Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
    director->modeComponent = directorObject->AddComponent<ModeComponent>();
    StaticsOf<GameDirector>().Instance = director;
    Ref<StoredSwitch> first = New<StoredSwitch>();
    Ref<StoredSwitch> second = New<StoredSwitch>();
    second->id = 3;
    runtime->levelObjects = System::Array<System::Object>::New(3);
    (*runtime->levelObjects)[0] = first;
    (*runtime->levelObjects)[1] = New<System::Object>(); // neither stateful nor a set
    (*runtime->levelObjects)[2] = second;
    runtime->modeLimit = 4;
    runtime->heroColor = {1.0f, 0.0f, 0.0f, 1.0f};
    Ref<RunSnapshot> carried = New<RunSnapshot>();
    carried->runState = New<LevelRunState>();
    runtime->snapshotUpdate = SnapshotUpdateHandler::FromLambda([carried](Ref<SnapshotUpdater> update) { update->Invoke(carried); });
    Start();
    EXPECT_EQ(director->modeComponent->get_LevelValue(), 4);
    EXPECT_EQ(director->modeComponent->heroColor.r, 1.0f);

    first->value = Str("open");
    EXPECT_TRUE(runtime->RecordSecret(second));
    EXPECT_EQ(runtime->runState->GetCollectedValue(), 8.0f);
    EXPECT_EQ(carried->runState->GetCollectedValue(), 8.0f) << "the carried snapshot learns the secret too";
    Ref<RunSnapshot> snapshot = runtime->CaptureSnapshot();
    ASSERT_EQ(snapshot->objectStates->get_Length(), 2);
    EXPECT_EQ(snapshot->modeValue, 4);

    first->value = Str("closed");
    second->value = Str("moved");
    director->modeComponent->set_LevelValue(9);
    runtime->RestoreSnapshot(snapshot);
    EXPECT_EQ(Cast<System::String>(first->value)->ToUtf8(), "open");
    EXPECT_FALSE(second->value);
    EXPECT_EQ(director->modeComponent->get_LevelValue(), 4);

    EXPECT_TRUE(director->modeComponent->get_LevelActive());
    runtime->Finish();
    EXPECT_FALSE(director->modeComponent->get_LevelActive()) << "the end turns the mode component's level off";
    EXPECT_FALSE(runtime->RecordSecret(second)) << "secrets only while running";
    StaticsOf<GameDirector>().Instance = nullptr;
}

TEST_F(LevelRunTest, TheRunsHeroTakesAnOfferedGearOnlyWhenTheValidatorAllowsIt)
{
    Start();
    for (int32_t i = 0; i < 3; ++i) // the probe reports the ground
    {
        Frame();
        rig.walker.ground->UpdateGround(true);
    }
    ASSERT_TRUE(rig.hero->IsIdleOrWalking());
    std::vector<std::string> asked;
    Ref<GearSettings> settings = RederEngine::ScriptableObject::CreateInstanceGeneric<GearSettings>();
    settings->equipDuration = 0.3f;
    AssetRegistry::ClearCache();
    GameTests::KeepRegistrySlot(AssetRegistry::kGearSettingsSlot, settings);
    EXPECT_FALSE(runtime->OfferGear(rig.hero, 0, 2, nullptr)) << "no validator";
    runtime->gearValidator = GearOfferValidator::FromLambda([&asked](int32_t slot, int32_t index, Ref<System::Object>) {
        asked.push_back(std::to_string(slot) + ":" + std::to_string(index));
        return index != 5;
    });
    EXPECT_FALSE(runtime->OfferGear(nullptr, 0, 2, nullptr)) << "not this run's hero";
    EXPECT_FALSE(runtime->OfferGear(rig.hero, 1, 5, nullptr));
    EXPECT_TRUE(runtime->OfferGear(rig.hero, 4, 2, nullptr)) << "another slot equips nothing but is taken";
    EXPECT_EQ(asked, (std::vector<std::string>{"1:5", "4:2"}));
    EXPECT_EQ(ContentLoader::get_GearSettings().Get(), settings.Get()) << "the equip time comes from the content's gear settings";
    AssetRegistry::ClearCache();
}

TEST_F(LevelRunTest, ALevelWithoutAHeroSpawnsOneFromTheRegistrysHeroSlotOrRunsWithoutOne)
{
    AssetRegistry::ClearCache();
    (*StaticsOf<AssetRegistry>().slots)[LevelRuntime::kHeroSlot] = rig.hero->get_gameObject();
    runtime->hero = nullptr;
    Start();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(runtime->hero));
    EXPECT_NE(runtime->hero.Get(), rig.hero.Get()) << "a new clone, not the prefab itself";
    EXPECT_EQ(runtime->hero->get_Model()->get_parent(), runtime->get_Root()) << "placed in the level";

    AssetRegistry::ClearCache();
    Ref<GameObject> owner = New<GameObject>(Str("bare level"));
    owner->SetActive(false);
    Ref<LevelRuntime> bare = owner->AddComponent<LevelRuntime>();
    owner->SetActive(true);
    LogCapture log;
    bare->StartLevel(New<LevelAddress>(0, 0, 0), 0, 0);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(bare->hero));
    EXPECT_EQ(bare->state, LevelRuntime::kRunning) << "the level still runs";
    EXPECT_TRUE(log.HasMessage("LevelRuntime: the hero prefab is missing")) << log.ConsoleText();
    AssetRegistry::ClearCache();
}

TEST_F(LevelRunTest, AMainMapAndASubMapGetTheirOwnInterfaceWithoutItsExtraObject)
{
    auto makeInterface = [](const char* name) {
        Ref<GameObject> prefab = New<GameObject>(Str(name));
        prefab->SetActive(false);
        Ref<LevelInterface> made = prefab->AddComponent<LevelInterface>();
        made->extraObject = New<GameObject>(Str("extra"));
        made->extraObject->get_transform()->SetParent(prefab->get_transform(), false);
        return prefab;
    };
    AssetRegistry::ClearCache();
    (*StaticsOf<AssetRegistry>().slots)[LevelRuntime::kMainInterfaceSlot] = makeInterface("main");
    (*StaticsOf<AssetRegistry>().slots)[LevelRuntime::kSubMapInterfaceSlot] = makeInterface("sub");
    Ref<LevelAddress> subMap = New<LevelAddress>(0, 0, 0);
    subMap->subMap = 1;
    runtime->get_gameObject()->SetActive(true);
    runtime->StartLevel(subMap, 0, 0);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(runtime->levelInterface));
    EXPECT_EQ(runtime->levelInterface->get_transform()->get_name()->ToUtf8(), "sub(Clone)");
    EXPECT_EQ(runtime->levelInterface->runtime.Get(), runtime.Get());
    EXPECT_FALSE(RederEngine::Object::OperatorBool(runtime->levelInterface->extraObject));
    EXPECT_TRUE(runtime->levelInterface->get_gameObject()->get_activeSelf()) << "the copy of the hidden prefab shows for the level";
    ASSERT_TRUE(runtime->levelInterface->callback);
    runtime->levelInterface->callback->Invoke(Box(LevelRuntime::kFinishInput));
    EXPECT_EQ(runtime->state, LevelRuntime::kEnded) << "the interface's requests are the level's inputs";
    runtime->state = LevelRuntime::kIdle;
    runtime->StartLevel(nullptr, 0, 0);
    EXPECT_EQ(runtime->levelInterface->get_transform()->get_name()->ToUtf8(), "main(Clone)");

    Ref<GameObject> directorObject = New<GameObject>(Str("director"));
    directorObject->SetActive(false);
    Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
    director->keepLevelIntroControls = true;
    StaticsOf<GameDirector>().Instance = director;
    runtime->state = LevelRuntime::kIdle;
    runtime->StartLevel(nullptr, 0, 0);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(runtime->levelInterface->extraObject)) << "the director keeps it";
    StaticsOf<GameDirector>().Instance = nullptr;
    AssetRegistry::ClearCache();
}

TEST_F(LevelRunTest, AnObjectsEffectsArePreparedOnceAndNotAtAllWithoutThePreparedSet)
{
    Ref<RederEngine::GameObject> effects = New<RederEngine::GameObject>(Str("effects"));
    Ref<GameTests::ScriptedPart> spark = effects->AddComponent<GameTests::ScriptedPart>();
    Ref<GameTests::ScriptedPart> smoke = effects->AddComponent<GameTests::ScriptedPart>();
    Ref<EffectContainer> container = effects->AddComponent<EffectContainer>();
    container->parts = System::Array<EffectPart>::New(3);
    (*container->parts)[0] = spark;
    (*container->parts)[1] = smoke;
    (*container->parts)[2] = spark; // listed twice, prepared once
    spark->playing = smoke->playing = true;
    runtime->prepareObjectsOnce = true;
    Start();
    EXPECT_TRUE(runtime->PrepareOnce(container)) << "a component stands for its object";
    EXPECT_FALSE(spark->playing);
    EXPECT_FALSE(smoke->playing);

    spark->playing = true;
    EXPECT_FALSE(runtime->PrepareOnce(container));
    EXPECT_TRUE(spark->playing) << "a prepared object is left alone";
    EXPECT_EQ(container->PrepareAll(nullptr), 2) << "a fresh set prepares each listed part once";

    runtime->preparedObjects = nullptr;
    EXPECT_FALSE(runtime->PrepareOnce(New<System::Object>()));
}

TEST_F(LevelRunTest, AFinishedLevelBrakesTheHeroToRestOverSevenTenthsOfASecond)
{
    StaticsOf<ActionManager>().instance = nullptr;
    Start();
    rig.hero->get_BodyRigidbody()->set_velocity({4.0f, 0.0f});
    runtime->Finish();
    Ref<ActionManager> actions = ActionManager::get_Instance();
    ASSERT_EQ(actions->get_Count(), 1);
    for (int32_t step = 1; step <= 8; ++step)
    {
        Tick(0.1f);
        actions->Update();
        if (step == 4)
        {
            EXPECT_NEAR(rig.hero->get_BodyRigidbody()->get_velocity().x, 4.0f * (1.0f - 0.4f / 0.7f), 1e-3f);
        }
    }
    EXPECT_NEAR(rig.hero->get_BodyRigidbody()->get_velocity().x, 0.0f, 1e-5f);
}

TEST_F(LevelRunTest, WhileTheHeroRidesTheVehiclesObjectCountsAsTheHeros)
{
    Start();
    Ref<GameObject> vehicle = New<GameObject>(Str("vehicle"));
    Ref<RideProbe> ride = vehicle->AddComponent<RideProbe>();
    Ref<RederEngine::Rigidbody2D> vehicleBody = vehicle->AddComponent<RederEngine::Rigidbody2D>();
    rig.mount->held = ride;
    EXPECT_FALSE(runtime->IsHeroObject(vehicleBody)) << "not riding";
    rig.hero->get_Character()->currentState = rig.mount;
    EXPECT_TRUE(runtime->IsHeroObject(vehicleBody));
    EXPECT_TRUE(runtime->IsHeroObject(vehicle));
    EXPECT_FALSE(runtime->IsHeroObject(New<GameObject>(Str("other"))->get_transform()));
    rig.mount->held = nullptr;
    EXPECT_FALSE(runtime->IsHeroObject(vehicleBody));
    EXPECT_TRUE(runtime->IsHeroObject(rig.hero->get_Character()));
}
TEST_F(LevelRunTest, AWakingLevelRunsAtTheConfiguredSpeedAndDropsThePanelAndPopupClocks)
{
    Ref<GameConfig> config = GameConfig::Create();
    config->gameSpeed = 0.8f;
    StaticsOf<GameConfig>().instance = config;
    TimeScaleControl::Request(GameDirector::kGameSpeedSlot, 0, 1.0f);
    TimeScaleControl::Request(TutorialPanel::kClockSlot, 0, 0.5f);
    TimeScaleControl::Request(PosedSpritePopup::kTimeScaleSlot, 0, 0.0f);
    ASSERT_EQ(RederEngine::Time::get_timeScale(), 0.0f);
    Start();
    EXPECT_FLOAT_EQ(RederEngine::Time::get_timeScale(), 0.8f);
    StaticsOf<GameConfig>().instance = nullptr;
    TimeScaleControl::Request(GameDirector::kGameSpeedSlot, 0, 1.0f);
}

TEST_F(LevelRunTest, TheLevelsCallbackRelaysHearOfItsStartAndItsEnd)
{
    Ref<GameObject> holder = New<GameObject>(Str("relays"));
    holder->get_transform()->SetParent(runtime->get_Root(), false);
    holder->SetActive(false); // an inactive relay hears of it too
    Ref<LevelCallbackRelay> started = holder->AddComponent<LevelCallbackRelay>();
    Ref<LevelCallbackRelay2> ended = holder->AddComponent<LevelCallbackRelay2>();
    Ref<LevelCallbackRelay> elsewhere = New<GameObject>(Str("elsewhere"))->AddComponent<LevelCallbackRelay>();
    Ref<LevelRuntime> heard;
    started->onLevel = System::ActionOf<LevelRuntime>::FromLambda([&](Ref<LevelRuntime> level) { Note("started"); heard = level; });
    ended->onLevel = System::ActionOf<LevelRuntime>::FromLambda([&](Ref<LevelRuntime>) { Note("ended"); });
    elsewhere->onLevel = System::ActionOf<LevelRuntime>::FromLambda([&](Ref<LevelRuntime>) { Note("elsewhere"); });
    Start();
    EXPECT_EQ(Events(), "started ");
    EXPECT_EQ(heard.Get(), runtime.Get());
    runtime->EndLevel(2);
    EXPECT_EQ(Events(), "ended ");
}
} // namespace CharacterTests
