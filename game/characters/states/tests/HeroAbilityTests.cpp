// The hero's own abilities on the real 2D world: the ground pound, clinging to and sliding down
// walls, the cheat sequences, the marking force zone and the motion effects' host.
#include <vector>
#include <initializer_list>
#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/dev/CheatCodeInput.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/characters/core/MarkingForceZone.h"
#include "game/services/input/MotionEffect.h"
#include "game/characters/states/WalkToState.h"
#include "game/characters/states/WallStates.h"
#include "game/services/input/MotionTracker.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "packages/ui-toolkit/core/Text.h"

namespace CharacterTests
{
class HeroAbilityTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        MakeGround(0.0f, -0.5f, 20.0f, 1.0f); // top at y 0
        hero = MakeWalker("hero", 0.0f, 0.5f);
        Frame(3);
        hero.ground->UpdateGround(false);
    }
    Ref<GroundPoundState> AddPound()
    {
        Ref<GroundPoundState> pound = hero.character->get_gameObject()->AddComponent<GroundPoundState>();
        pound->character = hero.character;
        pound->priority = 4;
        pound->strongPriority = 8;
        pound->poundAnimation = 5;
        pound->events = AbilityEventHandler::FromLambda([this](int32_t code) { codes.push_back(code); });
        return pound;
    }
    // Lifts the hero into the open air above the ground.
    void Lift()
    {
        hero.rigidbody->set_position({0.0f, 6.0f});
        Frame(6); // past the ground's grace time
        hero.ground->UpdateGround(false);
        ASSERT_FALSE(hero.ground->get_IsGrounded());
    }
    Walker hero;
    std::vector<int32_t> codes;
};

TEST_F(HeroAbilityTest, APoundStartedOnTheGroundLandsInItsFirstUpdate)
{
    Ref<GroundPoundState> pound = AddPound();
    ASSERT_TRUE(hero.ground->get_IsGrounded());
    for (int32_t index : {-1, 2})
    {
        pound->landingEffectIndex = index;
        codes.clear();
        ASSERT_TRUE(pound->TryBegin());
        EXPECT_EQ(pound->get_Priority(), 8) << "forced start: the strong priority";
        EXPECT_FALSE(pound->UpdateState());
        EXPECT_EQ(codes, (std::vector<int32_t>{0, 3, 2})) << "the landing effect's report comes first";
        EXPECT_FLOAT_EQ(hero.rigidbody->get_gravityScale(), 1.0f);
        hero.character->EndCurrentState();
    }
}

TEST_F(HeroAbilityTest, APoundHoversMoreThanAnEighthThenDivesAtEighteen)
{
    Lift();
    hero.rigidbody->set_drag(0.7f);
    hero.rigidbody->set_gravityScale(2.0f);
    Ref<GroundPoundState> pound = AddPound();
    Ref<ScriptedState> strong = AddState(hero, "strong", 9);
    ASSERT_TRUE(hero.character->TryChangeState(strong));
    EXPECT_FALSE(pound->TryBegin()) << "a stronger state runs";
    hero.character->EndCurrentState();
    Ref<ScriptedState> mild = AddState(hero, "mild", 2);
    ASSERT_TRUE(hero.character->TryChangeState(mild));
    ASSERT_TRUE(pound->TryBegin()) << "below the strong priority: forced";
    EXPECT_FLOAT_EQ(hero.rigidbody->get_gravityScale(), 0.0f);
    EXPECT_EQ(hero.rigidbody->get_velocity().y, 0.0f);

    Tick(GroundPoundState::kHoverTime);
    EXPECT_TRUE(pound->UpdateState());
    EXPECT_EQ(codes, (std::vector<int32_t>{0})) << "exactly 0.08 s still hovers";
    Tick(0.01f);
    EXPECT_TRUE(pound->UpdateState());
    EXPECT_TRUE(pound->UpdateState());
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1}));
    EXPECT_FLOAT_EQ(hero.rigidbody->get_velocity().y, -18.0f);
    EXPECT_FLOAT_EQ(hero.rigidbody->get_gravityScale(), 1.0f) << "left at 1 whatever it was";
    EXPECT_FLOAT_EQ(hero.rigidbody->get_drag(), 0.7f);
}

TEST_F(HeroAbilityTest, APoundThrownUpDuringTheHoverEndsWithoutLanding)
{
    Lift();
    Ref<GroundPoundState> pound = AddPound();
    pound->startPriority = -1;
    ASSERT_TRUE(pound->TryBegin());
    hero.rigidbody->set_velocity({0.0f, 9.5f});
    EXPECT_FALSE(pound->UpdateState());
    EXPECT_EQ(codes, (std::vector<int32_t>{0}));
    EXPECT_FLOAT_EQ(hero.rigidbody->get_gravityScale(), 1.0f);
}

TEST_F(HeroAbilityTest, APoundUnderWayTakesTheStrongPriorityAfterASixthOfASecond)
{
    Ref<GroundPoundState> pound = AddPound();
    EXPECT_EQ(pound->get_Priority(), 4) << "idle: the stored priority";
    Ref<ScriptedState> strong = AddState(hero, "strong", 9);
    ASSERT_TRUE(hero.character->TryChangeState(strong));
    strong->priority = 3; // now the pound asks for the change instead of forcing it
    pound->strongPriority = 3;
    ASSERT_TRUE(pound->TryBegin());
    EXPECT_EQ(pound->get_Priority(), 4) << "asked: the stored priority for the start";
    Tick(0.17f);
    EXPECT_EQ(pound->get_Priority(), 3);
}

class WallTest : public HeroAbilityTest
{
protected:
    void SetUp() override
    {
        HeroAbilityTest::SetUp();
        Lift();
        walk = hero.character->get_gameObject()->AddComponent<WalkToState>();
        wall = hero.character->get_gameObject()->AddComponent<WallState>();
        wall->character = hero.character;
        wall->priority = 3;
        wall->clingAnimation = 6;
        wall->walk = walk;
    }
    // A wall of its own static body, its near face 0.5 from the hero's centre on that side.
    Ref<RederEngine::BoxCollider2D> MakeWall(bool onRight, float width = 0.18f, bool withBody = true)
    {
        const float x = 0.5f + width * 0.5f;
        Ref<RederEngine::BoxCollider2D> box = MakeGround(onRight ? x : -x, 6.0f, width, 3.0f);
        if (withBody)
            box->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Static);
        Frame();
        return box;
    }
    void Fall(float vx, float vy)
    {
        hero.rigidbody->set_velocity({vx, vy});
    }
    Ref<MoveTargetState> walk;
    Ref<WallState> wall;
};

TEST_F(WallTest, AFallingHeroClingsOnlyWhenItsDriftDoesNotLeaveTheWall)
{
    MakeWall(true);
    MakeWall(false);
    Fall(-0.2f * hero.character->walkSpeed, -1.0f);
    wall->Update();
    ASSERT_TRUE(wall->IsActive()) << "the right wall is skipped, the left one taken";
    EXPECT_TRUE(wall->get_WallOnLeft());
    EXPECT_EQ(hero.player->currentIndex, 6);
    hero.character->EndCurrentState();

    wall->releaseUntil = 0.0f;
    Fall(0.0f, 0.5f);
    wall->Update();
    EXPECT_FALSE(wall->IsActive()) << "rising";
}

TEST_F(WallTest, AWallWithoutABodyIsNotClungTo)
{
    MakeWall(true, 0.18f, false);
    Fall(0.0f, -1.0f);
    EXPECT_FALSE(wall->HasWall(true));
    wall->Update();
    EXPECT_FALSE(wall->IsActive());
}

TEST_F(WallTest, TheFallSpeedCapGrowsOverTheFirstSecond)
{
    MakeWall(true);
    Fall(0.0f, -1.0f);
    wall->Update();
    ASSERT_TRUE(wall->IsActive());
    const float push = hero.character->walkSpeed * 0.18f;
    Tick(0.5f);
    Fall(0.0f, -3.0f);
    ASSERT_TRUE(wall->UpdateState());
    EXPECT_NEAR(hero.rigidbody->get_velocity().x, push * 0.25f, 1e-4f);
    EXPECT_NEAR(hero.rigidbody->get_velocity().y, -1.425f, 1e-4f);
    Tick(1.5f);
    Fall(0.0f, -10.0f);
    ASSERT_TRUE(wall->UpdateState());
    EXPECT_NEAR(hero.rigidbody->get_velocity().x, push, 1e-4f);
    EXPECT_NEAR(hero.rigidbody->get_velocity().y, -5.7f, 1e-4f);
}

TEST_F(WallTest, GentleSteeringKeepsTheClingAndAReleaseEndsItForAMoment)
{
    MakeWall(true);
    Fall(0.0f, -1.0f);
    wall->Update();
    ASSERT_TRUE(wall->IsActive());
    walk->SetSteering(-0.05f);
    EXPECT_TRUE(wall->UpdateState()) << "below 0.1 toward the open side";
    walk->SetSteering(0.8f);
    EXPECT_TRUE(wall->UpdateState()) << "into the wall";

    wall->Release(0.3f);
    EXPECT_FALSE(wall->UpdateState());
    hero.character->EndCurrentState();
    Tick(0.1f);
    Fall(0.0f, -1.0f);
    wall->Update();
    EXPECT_FALSE(wall->IsActive()) << "0.1 s after the exit";
    Tick(0.06f);
    wall->Update();
    EXPECT_TRUE(wall->IsActive()) << "the exit's 0.15 s replaced the release's 0.3 s";

    walk->SetSteering(-0.5f);
    EXPECT_FALSE(wall->UpdateState()) << "steering away";
}

class WallSlideTest : public WallTest
{
protected:
    void SetUp() override
    {
        WallTest::SetUp();
        slide = hero.character->get_gameObject()->AddComponent<WallSlideState>();
        slide->character = hero.character;
        slide->priority = 3;
        slide->slideAnimState = 7;
        slide->walk = walk;
        hero.body->Face(true);
    }
    Ref<WallSlideState> slide;
};

TEST_F(WallSlideTest, AFastFallIsLiftedTowardTheSlideSpeedByAtMostMaxLiftAStep)
{
    MakeWall(true, 0.5f);
    Fall(0.0f, -8.0f);
    slide->Update();
    ASSERT_TRUE(slide->IsActive());
    const float mass = hero.rigidbody->get_mass();
    const float dt = RederEngine::Time::get_deltaTime();
    ASSERT_TRUE(slide->UpdateState());
    EXPECT_NEAR(hero.rigidbody->get_velocity().y, -8.0f + slide->maxLift * dt / mass, 1e-4f);
    Fall(0.0f, -4.99f);
    ASSERT_TRUE(slide->UpdateState());
    EXPECT_FLOAT_EQ(hero.rigidbody->get_velocity().y, -4.99f) << "slower than the slide speed: no lift";
}

TEST_F(WallSlideTest, ATriggerAtTheUpperProbeIsNoWall)
{
    MakeWall(true, 0.5f)->set_isTrigger(true);
    MakeGround(0.75f, 5.0f, 0.5f, 1.0f); // solid at the lower probe only
    Frame();
    EXPECT_FALSE(slide->WallAhead(false));
    slide->Update();
    EXPECT_FALSE(slide->IsActive());
}

TEST_F(WallSlideTest, LeavingTheWallKicksTheBodyAwayAndBlocksARegrab)
{
    MakeWall(true, 0.5f);
    Fall(0.0f, -2.0f);
    slide->Update();
    ASSERT_TRUE(slide->IsActive());
    walk->SetSteering(-0.05f);
    EXPECT_TRUE(slide->UpdateState()) << "a neutral steer keeps the slide";
    walk->SetSteering(-0.5f);
    EXPECT_FALSE(slide->UpdateState());
    EXPECT_NEAR(hero.rigidbody->get_velocity().x, -slide->pushOffImpulse / hero.rigidbody->get_mass(), 1e-4f);
    hero.character->EndCurrentState();
    walk->SetSteering(0.5f);
    Tick(0.1f);
    slide->Update();
    EXPECT_FALSE(slide->IsActive()) << "within 0.15 s";
    Tick(0.06f);
    slide->Update();
    EXPECT_TRUE(slide->IsActive());
}

TEST_F(HeroAbilityTest, AMarkingZoneCreditsTheCharactersItCaughtForItsWindow)
{
    Ref<MarkingForceZone> zone = hero.character->get_gameObject()->AddComponent<MarkingForceZone>();
    zone->strength = 2.0f;
    EXPECT_FLOAT_EQ(zone->markWindow, 4.0f);
    hero.rigidbody->set_velocity({0.0f, 0.0f});
    zone->ApplyTo(hero.rigidbody, hero.character, 1.0f, 0.0f);
    EXPECT_NEAR(hero.rigidbody->get_velocity().x, 2.0f / hero.rigidbody->get_mass(), 1e-4f) << "the zone's own push";
    EXPECT_FALSE(RecentContactRegistry::get_Current()) << "no disposal registry: the mark is dropped";
    EXPECT_FALSE(RecentContactRegistry::WasMarkedRecently(hero.character));

    DisposalRegistry::Create(hero.character);
    Ref<DisposalRegistry> root = DisposalRegistry::get_Instance();
    ASSERT_TRUE(root);
    zone->ApplyTo(hero.rigidbody, hero.character, 1.0f, 0.0f);
    Tick(3.95f);
    EXPECT_TRUE(RecentContactRegistry::WasMarkedRecently(hero.character));
    zone->ApplyTo(hero.rigidbody, hero.character, 1.0f, 0.0f);
    Tick(0.15f);
    EXPECT_TRUE(RecentContactRegistry::WasMarkedRecently(hero.character)) << "the second mark restarted the window";
    Tick(3.95f);
    EXPECT_FALSE(RecentContactRegistry::WasMarkedRecently(hero.character));

    zone->ApplyTo(hero.rigidbody, hero.character, 1.0f, 0.0f);
    root->Release();
    EXPECT_FALSE(RecentContactRegistry::get_Current());
    EXPECT_FALSE(DisposalRegistry::get_Instance());
    EXPECT_FALSE(RecentContactRegistry::WasMarkedRecently(hero.character)) << "released with the level";
    root->Release(); // once only

    DisposalRegistry::Create(hero.character);
    root = DisposalRegistry::get_Instance();
    ASSERT_TRUE(root);
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(root->owner, hero.character));
    DisposalRegistry::Create(zone);
    EXPECT_EQ(DisposalRegistry::get_Instance().Get(), root.Get()) << "one registry a scene";
    zone->ApplyTo(hero.rigidbody, hero.character, 1.0f, 0.0f);
    RederEngine::Object::DestroyImmediate(root, false);
    EXPECT_FALSE(DisposalRegistry::get_Instance());
    EXPECT_FALSE(RecentContactRegistry::get_Current()) << "released when the registry goes";
}

TEST_F(HeroAbilityTest, AZoneMarksTheCharactersOfARelatedKindThatEnterIt)
{
    DisposalRegistry::Create(hero.character);
    const RederEngine::Vector2 at = hero.rigidbody->get_position();
    auto zoneOf = [&](int32_t kind) {
        Ref<RederEngine::BoxCollider2D> area = MakeGround(at.x, at.y, 3.0f, 3.0f, 4);
        area->set_isTrigger(true);
        Ref<MarkingForceZone> zone = area->get_gameObject()->AddComponent<MarkingForceZone>();
        zone->kind = kind;
        zone->strength = 2.0f;
        return zone;
    };
    zoneOf(2); // acts on nobody
    Frame();
    EXPECT_FALSE(RecentContactRegistry::WasMarkedRecently(hero.character));
    hero.rigidbody->set_velocity({0.0f, 0.0f});
    zoneOf(1);
    Frame();
    EXPECT_TRUE(RecentContactRegistry::WasMarkedRecently(hero.character)) << "entered a zone of spikes";
    EXPECT_GT(hero.rigidbody->get_velocity().y, 0.0f) << "pushed up: the zone's axis for a body at rest";
    DisposalRegistry::get_Instance()->Release();
}

TEST_F(HeroAbilityTest, CheatSequencesFollowTheirInputsAndRunOnceEachWhenCompleted)
{
    Ref<CheatCodeInput> input = hero.character->get_gameObject()->AddComponent<CheatCodeInput>();
    // The menu's line, inactive: the character world draws no UI.
    Ref<RederEngine::GameObject> line = New<RederEngine::GameObject>(Str("message"));
    line->SetActive(false);
    input->message = line->AddComponent<RederEngine::UI::Text>();
    input->EnsureSequences();
    ASSERT_EQ(input->sequences->get_Count(), 3);
    const int32_t lengths[] = {12, 11, 10};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(input->sequences->get_Item(i)->values->get_Length(), lengths[i]);
    Ref<CheatCodeInput::Sequence> greeting = input->sequences->get_Item(1);
    for (int32_t round = 0; round < 2; ++round) // entered again at once after completing
    {
        for (int32_t value : *greeting->values)
            input->Feed(value);
        EXPECT_EQ(greeting->progress, 0);
        EXPECT_EQ(input->message->GetText()->ToUtf8(), CheatCodeInput::kGreetingText);
        input->message->SetText(nullptr);
    }

    int32_t firstRuns = 0;
    int32_t secondRuns = 0;
    auto make = [](int32_t& runs, std::initializer_list<int32_t> values) {
        Ref<System::Array<int32_t>> array = System::Array<int32_t>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (int32_t value : values)
            (*array)[i++] = value;
        return New<CheatCodeInput::Sequence>(System::Action::FromLambda([&runs] { ++runs; }), array, Str("test"));
    };
    input->sequences->Clear();
    Ref<CheatCodeInput::Sequence> first = make(firstRuns, {0, 1, 1});
    input->sequences->Add(first);
    input->sequences->Add(make(secondRuns, {1, 1}));
    input->Feed(0);
    input->Feed(0);
    EXPECT_EQ(first->progress, 1) << "a repeated first value still counts as the start";
    input->Feed(1);
    input->Feed(1);
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 1) << "both end on the same input";
}

TEST_F(HeroAbilityTest, MotionEffectsOnOneObjectShareAHostThatDropsDisabledOnes)
{
    Ref<RederEngine::GameObject> object = hero.character->get_gameObject();
    Ref<MotionEffect> first = New<MotionEffect>(object);
    Ref<MotionEffect> second = New<MotionEffect>(object);
    Ref<MotionTracker> host = MotionEffect::GetOrAddHost(object);
    EXPECT_EQ(first->host.Get(), host.Get());
    EXPECT_EQ(second->host.Get(), host.Get());
    second->set_Enabled(true);
    EXPECT_EQ(host->effects->get_Count(), 2) << "enabling an enabled effect does not register it again";
    host->Start();
    EXPECT_EQ(first->get_Transform().Get(), object->get_transform().Get());
    second->set_Enabled(false);
    second->set_Enabled(true);
    EXPECT_EQ(host->effects->get_Count(), 2) << "off and on before the pass: still listed once";
    first->set_Enabled(false);
    host->Update();
    ASSERT_EQ(host->effects->get_Count(), 1);
    EXPECT_EQ((*host->effects)[0].Get(), second.Get());
}
} // namespace CharacterTests
