// The market keeper and its bubble with a running level and a real hero, and the goals panel that
// fades out once that hero has walked away.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/market/LevelGoalsPanel.h"
#include "game/presentation/market/MarketKeeper.h"
#include "game/presentation/market/SpeechBubble.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/presentation/market/MarketCatalogue.h"
#include "game/presentation/market/MarketScreen.h"
#include "game/presentation/market/ShopItemTile.h"
#include "game/presentation/hud/UIManager.h"
#include "game/characters/states/SurfaceState.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Vector3;

class MarketKeeperTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        rig.walker.character->SetState(rig.stand);
        rig.hero->interruptPriority = 100;
        rig.hero->animationPriority = 100; // the talk may hold the hero in any state of the rig
        // The hold plays a pose: the hero's player is a pose player over a fake target.
        Ref<GameObject> heroObject = rig.hero->get_gameObject();
        Ref<PoseAnimStatePlayer> pose = heroObject->AddComponent<PoseAnimStatePlayer>();
        pose->animStates = rig.walker.player->animStates;
        pose->set_PoseTarget(heroObject->AddComponent<FakePoseTarget>());
        pose->set_Target(heroObject->get_transform());
        rig.walker.body->statePlayer = pose;
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        // Awake makes its timers; the level need not run for its gestures to reach the keeper.
        runtime->get_gameObject()->SetActive(true);
        StartScripts();
        // A few frames on the ground, so that the probe reports it.
        for (int32_t i = 0; i < 3; ++i)
        {
            Frame();
            rig.walker.ground->UpdateGround(true);
        }
    }
    // A keeper at (3, 1) whose bubble's flip target has the x scale; its talk state lasts 1 s.
    Ref<MarketKeeper> Keeper(int32_t faceLeft, float flipScale = 1.0f)
    {
        Ref<GameObject> prefab = New<GameObject>(Str("bubble"));
        prefab->AddComponent<RederEngine::BoxCollider2D>()->set_isTrigger(true);
        Ref<GameObject> visual = New<GameObject>(Str("picture"));
        visual->get_transform()->SetParent(prefab->get_transform(), false);
        visual->get_transform()->set_localScale({flipScale, 1.0f, 1.0f});
        Ref<SpeechBubble> bubble = prefab->AddComponent<SpeechBubble>();
        bubble->visual = visual;
        bubble->flipTarget = visual->get_transform();

        Ref<MarketKeeper> keeper = New<GameObject>(Str("keeper"))->AddComponent<MarketKeeper>();
        keeper->pointX = 3.0f;
        keeper->pointY = 1.0f;
        keeper->faceLeft = faceLeft;
        keeper->bubblePrefab = bubble;
        keeper->StartInLevel(runtime);
        StartScripts();
        // What is made at run time is not copied with the prefab: the talk player and the listener
        // go on the copy.
        Ref<RecordingPlayer> player = keeper->bubble->get_gameObject()->AddComponent<RecordingPlayer>();
        player->stateLength = 1.0f;
        player->animStates = rig.walker.player->animStates;
        keeper->bubble->player = player;
        keeper->bubble->onTalk = New<RederEngine::Events::RederEvent>();
        keeper->bubble->onTalk->AddCallback(RederEngine::Events::RederAction::FromLambda([this] { ++talks; }));
        return keeper;
    }
    Ref<TriggerMethodRelay> Relay(const Ref<MarketKeeper>& keeper) { return keeper->bubble->get_Relay(); }
    Ref<RederEngine::Collider2D> HeroCollider() { return rig.hero->vulnerableCollider; }
    void Gesture(int32_t kind = MarketKeeper::kInteractKind)
    {
        WalkArgs request{};
        request.kind = kind;
        runtime->RouteInput(request);
    }
    // Game time passes and the level's timers follow.
    void Wait(float seconds)
    {
        const float step = RederEngine::Time::get_fixedDeltaTime();
        for (; seconds > 1e-6f; seconds -= step)
        {
            Tick(std::fmin(seconds, step));
            runtime->FixedUpdate();
            runtime->Update();
        }
    }

    HeroRig rig;
    Ref<LevelRuntime> runtime;
    int32_t talks = 0;
};

TEST_F(MarketKeeperTest, TwoGesturesWithinTheTalksShareOfItsStateTalkOnce)
{
    Ref<MarketKeeper> keeper = Keeper(0);
    EXPECT_EQ(keeper->get_BubbleTransform()->get_localPosition().x, 3.0f);
    Gesture();
    EXPECT_EQ(talks, 0) << "not while the hero is outside";
    Relay(keeper)->OnTriggerEnter2D(HeroCollider());
    ASSERT_TRUE(keeper->get_Enabled());
    ASSERT_TRUE(rig.hero->CanBeInterruptedAt());
    Gesture(3);
    EXPECT_EQ(talks, 0) << "only the interaction gesture";
    Gesture();
    EXPECT_EQ(talks, 1);
    EXPECT_EQ(rig.walker.character->get_CurrentState().Get(), rig.animation.Get()) << "the hero holds for the talk";
    Wait(0.2f);
    Gesture();
    EXPECT_EQ(talks, 1) << "within 0.27 s of the first";
    Wait(0.1f);
    EXPECT_NE(rig.walker.character->get_CurrentState().Get(), rig.animation.Get()) << "released when the market opens";
    Gesture();
    EXPECT_EQ(talks, 2);
}

// A hero drawn without poses (his player plays no pose states) still holds for the talk.
TEST_F(MarketKeeperTest, AHeroWithoutAPosePlayerHoldsForTheTalkToo)
{
    rig.walker.body->statePlayer = rig.walker.player;
    Ref<MarketKeeper> keeper = Keeper(0);
    Relay(keeper)->OnTriggerEnter2D(HeroCollider());
    rig.hero->get_BodyRigidbody()->set_velocity({2.0f, 0.0f});
    Gesture();
    EXPECT_EQ(talks, 1);
    EXPECT_EQ(rig.walker.character->get_CurrentState().Get(), rig.animation.Get());
    EXPECT_EQ(rig.hero->get_BodyRigidbody()->get_velocity().x, 0.0f) << "the hero stops";
}

TEST_F(MarketKeeperTest, ReenteringWhileTheBubbleHidesKeepsItShown)
{
    Ref<MarketKeeper> keeper = Keeper(0);
    Ref<SpeechBubble> bubble = keeper->bubble;
    EXPECT_FALSE(bubble->visual->get_activeSelf());
    Relay(keeper)->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(bubble->state, SpeechBubble::kShown);
    EXPECT_TRUE(bubble->visual->get_activeSelf());

    Relay(keeper)->ForceExit(HeroCollider());
    EXPECT_EQ(bubble->state, SpeechBubble::kHiding);
    EXPECT_FALSE(keeper->get_Enabled());
    Relay(keeper)->OnTriggerEnter2D(HeroCollider());
    Wait(0.1f);
    EXPECT_EQ(bubble->state, SpeechBubble::kShown) << "the earlier hiding ends without effect";
    EXPECT_TRUE(bubble->visual->get_activeSelf());

    Relay(keeper)->ForceExit(HeroCollider());
    Wait(0.1f);
    EXPECT_EQ(bubble->state, SpeechBubble::kHidden);
    EXPECT_FALSE(bubble->visual->get_activeSelf());
}

TEST_F(MarketKeeperTest, ABodyThatIsNotTheHeroChangesNothingButTheRelaysTracking)
{
    Ref<MarketKeeper> keeper = Keeper(0);
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    crate->AddComponent<RederEngine::Rigidbody2D>();
    Ref<RederEngine::BoxCollider2D> box = crate->AddComponent<RederEngine::BoxCollider2D>();
    Relay(keeper)->OnTriggerEnter2D(box);
    EXPECT_TRUE(Relay(keeper)->get_enabled()) << "the relay follows the crate";
    EXPECT_FALSE(keeper->get_Enabled());
    EXPECT_EQ(keeper->bubble->state, SpeechBubble::kHidden);
    Gesture();
    EXPECT_EQ(talks, 0);
}

TEST_F(MarketKeeperTest, FacingLeftMirrorsTheBubbleOnlyWhenItIsNotMirroredAlready)
{
    struct Case
    {
        int32_t faceLeft;
        float prefabScale;
        float scale;
    };
    for (const Case c : {Case{1, -1.0f, -1.0f}, Case{1, 1.0f, -1.0f}, Case{0, -1.0f, 1.0f}, Case{0, 1.0f, 1.0f}})
    {
        Ref<MarketKeeper> keeper = Keeper(c.faceLeft, c.prefabScale);
        EXPECT_EQ(keeper->bubble->flipTarget->get_localScale().x, c.scale) << "face left " << c.faceLeft << ", prefab " << c.prefabScale;
    }
}

TEST_F(MarketKeeperTest, TheTextShrinksToItsWidthButNeverGrows)
{
    EXPECT_EQ(SpeechBubble::FitScale(4.0f, 2.0f), 0.5f);
    EXPECT_EQ(SpeechBubble::FitScale(1.5f, 2.0f), 1.0f);
    EXPECT_EQ(SpeechBubble::FitScale(2.0f, 2.0f), 1.0f);
}

class LevelGoalsPanelTest : public MarketKeeperTest
{
protected:
    void SetUp() override
    {
        MarketKeeperTest::SetUp();
        Ref<GameObject> directorObject = New<GameObject>(Str("director"));
        directorObject->SetActive(false);
        Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
        director->levelFlow = New<LevelFlow>(Str("goals-panel"), false, false);
        director->set_CurrentLevel(runtime);
        StaticsOf<GameDirector>().Instance = director;
        panel = New<GameObject>(Str("goals"))->AddComponent<LevelGoalsPanel>();
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>().Instance = nullptr;
        MarketKeeperTest::TearDown();
    }
    void MoveHero(float dx)
    {
        Ref<RederEngine::Transform> model = rig.hero->get_Model();
        model->set_position(model->get_position() + Vector3{dx, 0.0f, 0.0f});
    }
    void Update(float seconds)
    {
        for (; seconds > 1e-6f; seconds -= 0.05f)
        {
            Tick(std::fmin(seconds, 0.05f));
            panel->Update();
        }
    }
    Ref<LevelGoalsPanel> panel;
};

TEST_F(LevelGoalsPanelTest, ThePanelFadesOutOnlyOnceTheHeroIsFurtherThanTheDistanceFromWhereItStoodAtTheNextUpdate)
{
    panel->Open(nullptr);
    MoveHero(5.0f); // before the first update: the anchor is taken here
    Update(0.6f);
    MoveHero(7.5f);
    Update(0.1f);
    EXPECT_EQ(panel->timers->get_Count(), 0) << "exactly 7.5 away keeps the panel";
    MoveHero(0.01f);
    Update(0.1f);
    ASSERT_EQ(panel->timers->get_Count(), 1) << "any further starts the fade-out";
    Update(0.6f);
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());

    panel->Open(nullptr);
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    Update(0.6f);
    MoveHero(-7.0f);
    Update(0.1f);
    EXPECT_EQ(panel->timers->get_Count(), 0) << "the new anchor is where the hero stood when the panel opened again";
}

TEST_F(LevelGoalsPanelTest, OpeningAgainRestartsTheFadeIn)
{
    panel->Open(nullptr);
    Update(0.25f);
    ASSERT_EQ(panel->timers->get_Count(), 1);
    panel->Open(nullptr);
    ASSERT_EQ(panel->timers->get_Count(), 1) << "the running fade is ended, not stacked";
    EXPECT_EQ(panel->timers->GetEntry(0)->elapsed, 0.0f);
    EXPECT_FALSE(panel->anchored);
}

TEST_F(LevelGoalsPanelTest, WithoutAHeroThePanelHides)
{
    panel->Open(nullptr);
    runtime->hero = nullptr;
    Update(0.1f);
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
}
// The keeper's gesture opens the market through the UI manager, flying out of the bubble.
class MarketThroughManagerTest : public LevelGoalsPanelTest
{
protected:
    void SetUp() override
    {
        LevelGoalsPanelTest::SetUp();
        Ref<GameDirector> director = GameDirector::get_Instance();
        director->heroSettings = Cast<SharedProgressStore>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SharedProgressStore>()));
        director->heroSettings->Open(Str("market-keeper"), false, false, 0, false)->OnDone(nullptr);
        StaticsOf<GameConfig>().instance = GameConfig::Create();
        manager = UIManager::Create();
        manager->unlockPanel->tilePrefab = New<GameObject>(Str("tile"))->AddComponent<ShopItemTile>();
        manager->SetShown(true);
    }
    void TearDown() override
    {
        StaticsOf<UIManager>() = {};
        StaticsOf<GameConfig>().instance = nullptr;
        LevelGoalsPanelTest::TearDown();
    }
    Ref<UIManager> manager;
};

TEST_F(MarketThroughManagerTest, TheGestureOpensTheKeepersMarketOnceTheTalkHasRun)
{
    Ref<MarketKeeper> keeper = Keeper(0);
    keeper->catalogue = Cast<MarketCatalogue>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<MarketCatalogue>()));
    keeper->catalogue->items = System::Array<ItemKey>::New(2);
    (*keeper->catalogue->items)[0] = ItemKey::Make(0, 3);
    (*keeper->catalogue->items)[1] = ItemKey::Make(1, 2);
    Relay(keeper)->OnTriggerEnter2D(HeroCollider());
    Gesture();
    Wait(0.2f);
    EXPECT_EQ(manager->get_State(), UIManager::kClosed) << "not before 0.27 x 1 s - 0.05 s";
    Wait(0.05f);
    EXPECT_EQ(manager->get_State(), UIManager::kUnlockPanel);
    Ref<MarketScreen> market = manager->unlockPanel;
    ASSERT_EQ(market->shown->get_Count(), 2);
    EXPECT_EQ(market->shown->get_Item(1)->kind, 1);
    EXPECT_EQ(market->shown->get_Item(1)->id, 2);
    EXPECT_EQ(market->source.x, 3.0f) << "the market flies out of the bubble";
    EXPECT_EQ(market->source.y, 1.0f);
}
} // namespace CharacterTests
