// Map slots commanding a running level with a hero on the real 2D world, and map events reporting
// its start, checkpoints, failure, end and tear-down on their outputs.
#include <string>
#include <utility>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/camera/CameraService.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/world/level/CheckpointElement.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"
#include "game/presentation/menus/MapEventsElement.h"
#include "game/presentation/menus/LevelSupport.h"
#include "game/presentation/menus/MapSlotsElement.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/world/touch/MushroomGrowTarget.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
using RederEngine::GameObject;

class MapSlotsTest : public HeroWorldTest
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
        runtime->ended = LevelEndHandler::FromLambda([this](Ref<LevelEndInfo> info) { endType = info->endType; });
        config = Cast<GameConfig>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameConfig>()));
        StaticsOf<GameConfig>().instance = config;
        log = New<System::Collections::Generic::List<System::String>>();
        values = New<System::Collections::Generic::List<System::Object>>();
        slots = New<GameObject>(Str("slots"))->AddComponent<MapSlotsElement>();
    }
    void TearDown() override
    {
        StaticsOf<GameConfig>().instance = nullptr;
        HeroWorldTest::TearDown();
    }
    void Start()
    {
        runtime->get_gameObject()->SetActive(true);
        runtime->StartLevel(New<LevelAddress>(0, 0, 0), 0, 0);
    }
    Ref<GameTests::WireProbe> Probe()
    {
        Ref<GameTests::WireProbe> probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
        probe->label = Str("out");
        probe->log = log;
        probe->values = values;
        return probe;
    }
    // The probe's inputs are the output positions that fired, each with its value.
    std::string TakeFired()
    {
        std::string text;
        for (int32_t i = 0; i < log->get_Count(); ++i)
        {
            text += (*log)[i]->ToUtf8().substr(4);
            Ref<System::Object> value = (*values)[i];
            if (!value)
                text += "=null";
            else if (IsFloat(value))
                text += "=" + std::to_string(static_cast<int>(Unbox<float>(value)));
            text += " ";
        }
        log->Clear();
        values->Clear();
        return text;
    }
    static bool IsFloat(const Ref<System::Object>& value)
    {
        try
        {
            Unbox<float>(value);
            return true;
        }
        catch (const ThrownException&)
        {
            return false;
        }
    }
    HeroRig rig;
    Ref<LevelRuntime> runtime;
    Ref<GameConfig> config;
    Ref<MapSlotsElement> slots;
    Ref<System::Collections::Generic::List<System::String>> log;
    Ref<System::Collections::Generic::List<System::Object>> values;
    int32_t endType = -1;
};

// The value, and the result it ends the level with: rounded halves to even, then masked to a byte.
class MapSlotsEndTest : public MapSlotsTest, public testing::WithParamInterface<std::pair<float, int32_t>>
{
};

TEST_P(MapSlotsEndTest, InputTwentyTwoEndsWithTheRoundedResultMaskedToAByte)
{
    Start();
    slots->StartInLevel(runtime);
    slots->OnInput(22, Box(GetParam().first));
    EXPECT_EQ(endType, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Results, MapSlotsEndTest,
                         testing::Values(std::pair{256.0f, 0}, std::pair{3.4f, 3}, std::pair{2.5f, 2}, std::pair{3.5f, 4}, std::pair{-1.0f, 255}));

TEST_F(MapSlotsTest, RepliesAreTheHerosBodyAndABoxedFlagAndTheRestAnswerNull)
{
    Start();
    slots->StartInLevel(runtime);
    EXPECT_EQ(Cast<System::Object>(slots->OnInput(18, nullptr)).Get(), Cast<System::Object>(rig.hero->get_BodyRigidbody()).Get());
    Ref<System::Object> alive = slots->OnInput(27, nullptr);
    ASSERT_TRUE(alive);
    EXPECT_EQ(Unbox<float>(alive), 0.0f);
    EXPECT_FALSE(slots->OnInput(21, Box(1.0f)));
    EXPECT_FALSE(slots->OnInput(99, nullptr));
    EXPECT_FALSE(slots->OnInput(10, Box(3.0f))) << "a value that is no body counts as none";
    EXPECT_ANY_THROW(slots->OnInput(22, Str("3"))) << "a float input takes only a float";
    slots->OnInput(1, nullptr);
    slots->OnInput(0, nullptr);
    EXPECT_FALSE(rig.hero->get_gameObject()->get_activeSelf());
}

TEST_F(MapSlotsTest, ModeInputsSwitchTheDirectorsGrowTargetsFlagBits)
{
    Rooted<GameDirector> saved(StaticsOf<GameDirector>().Instance.Get());
    Ref<GameObject> owner = New<GameObject>(Str("director"));
    owner->SetActive(false);
    Ref<GameDirector> director = owner->AddComponent<GameDirector>();
    Ref<MushroomGrowTarget> target = owner->AddComponent<MushroomGrowTarget>();
    target->set_ModeFlags(1);
    director->modeComponent = target;
    StaticsOf<GameDirector>().Instance = director;
    Start();
    slots->StartInLevel(runtime);
    slots->OnInput(5, nullptr);
    EXPECT_EQ(target->get_ModeFlags(), 1 | 2) << "5 lets swipes grow";
    slots->OnInput(13, Box(0.6f));
    EXPECT_EQ(target->get_ModeFlags(), 1 | 2 | 4);
    slots->OnInput(4, nullptr);
    slots->OnInput(13, Box(0.5f));
    EXPECT_EQ(target->get_ModeFlags(), 1) << "0.5 rounds to 0, which clears bit 2";
    director->modeComponent = owner->AddComponent<ModeComponent>();
    EXPECT_ANY_THROW(slots->OnInput(5, nullptr)) << "a mode component that is no grow target";
    StaticsOf<GameDirector>().Instance = saved.Get();
}

TEST_F(MapSlotsTest, InputTenBouncesTheHeroOfTheGivenBodyOnly)
{
    Start();
    slots->StartInLevel(runtime);
    Ref<RederEngine::Rigidbody2D> body = rig.hero->get_BodyRigidbody();
    body->set_velocity({5.0f, -2.0f});
    slots->OnInput(10, New<GameObject>(Str("other"))->AddComponent<RederEngine::Rigidbody2D>());
    EXPECT_EQ(body->get_velocity().y, -2.0f) << "a body without a hero";
    slots->OnInput(10, body);
    EXPECT_NEAR(body->get_velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body->get_velocity().y, JumpPhysics::get_MaxJumpSpeed() * 0.9f, 1e-5f);
    EXPECT_EQ(rig.hero->airJumps, 1);
}

TEST_F(MapSlotsTest, InputEightHoldsTheHeroStillKeepingItsFall)
{
    Start();
    slots->StartInLevel(runtime);
    Ref<RederEngine::Rigidbody2D> body = rig.hero->get_BodyRigidbody();
    body->set_velocity({5.0f, -2.0f});
    slots->OnInput(8, Box(0.5f));
    EXPECT_EQ(body->get_velocity().x, 0.0f) << "held at once, not braked over the time";
    EXPECT_EQ(body->get_velocity().y, -2.0f);
}

TEST_F(MapSlotsTest, InputNineRunsTheFirstPoseActionOfTheHeroOfTheGivenBody)
{
    Start();
    slots->StartInLevel(runtime);
    Ref<Character> character = rig.hero->get_Character();
    Ref<CharacterState> before = character->get_CurrentState();
    slots->OnInput(9, rig.hero->get_BodyRigidbody());
    EXPECT_EQ(character->get_CurrentState().Get(), before.Get()) << "a hero without pose animations has no first action";

    Ref<GameObject> model = character->get_gameObject();
    Ref<PoseAnimStatePlayer> player = model->AddComponent<PoseAnimStatePlayer>();
    player->animStates = rig.walker.player->animStates;
    Ref<FakePoseTarget> target = model->AddComponent<FakePoseTarget>();
    player->set_PoseTarget(target);
    rig.walker.body->statePlayer = player;
    slots->OnInput(9, New<GameObject>(Str("other"))->AddComponent<RederEngine::Rigidbody2D>());
    EXPECT_FALSE(target->current) << "a body without a hero";
    slots->OnInput(9, rig.hero->get_BodyRigidbody());
    EXPECT_EQ(character->get_CurrentState().Get(), rig.animation.Get());
    ASSERT_TRUE(target->current);
    EXPECT_EQ(target->current->rangeIndex, 0);
    EXPECT_EQ(target->current->range->speed, 1.0f);
}

TEST_F(MapSlotsTest, InputSixteenHandsTheLevelsSupportValueToTheReceiversOnTheObject)
{
    Start();
    slots->StartInLevel(runtime);
    Ref<GameObject> taker = New<GameObject>(Str("taker"));
    Ref<GameTests::SupportProbe> first = taker->AddComponent<GameTests::SupportProbe>();
    Ref<GameTests::SupportProbe> second = taker->AddComponent<GameTests::SupportProbe>();
    slots->OnInput(16, taker->get_transform());
    ASSERT_EQ(first->count, 1) << "any component of the object stands for it";
    EXPECT_EQ(second->count, 1);
    EXPECT_EQ(first->received, 0.0f) << "no value is stored for the key yet";
    Ref<LevelSupport> support = first->support;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(support));
    EXPECT_EQ(support->get_transform()->get_parent().Get(), runtime->get_transform().Get()) << "made under the level root";

    support->SetValue(slots->supportKey, 2.5f);
    support->SetValue(5, 9.0f);
    slots->OnInput(16, first);
    EXPECT_EQ(first->received, 2.5f);
    EXPECT_EQ(first->support.Get(), support.Get()) << "one support per level";
    slots->OnInput(16, nullptr);
    EXPECT_EQ(first->count, 2) << "null hands nothing on";
    EXPECT_THROW(slots->OnInput(16, New<System::Object>()), ThrownException) << "only components";
}

// The map menu's list screen looks at the running level's hero through the camera service.
TEST_F(MapSlotsTest, TheMenusCameraLooksAtTheRunningHerosFrontPointByTheOffset)
{
    Rooted<GameDirector> saved(StaticsOf<GameDirector>().Instance.Get());
    Ref<GameObject> owner = New<GameObject>(Str("director"));
    owner->SetActive(false);
    Ref<GameDirector> director = owner->AddComponent<GameDirector>();
    StaticsOf<GameDirector>().Instance = director;
    StaticsOf<CameraService>().instance = nullptr;
    MapMenu::LookAtHero(4.56f, 3.0f, -8.4f);
    EXPECT_EQ(CameraService::get_Instance()->fixedPosition, 0) << "no level flow yet";
    director->levelFlow = New<LevelFlow>(Str("menu-camera"), false, false);
    director->set_CurrentLevel(runtime);
    MapMenu::LookAtHero(4.56f, 3.0f, -8.4f);
    const RederEngine::Vector3 front = rig.hero->get_FrontPoint();
    Ref<CameraService> camera = CameraService::get_Instance();
    EXPECT_EQ(camera->fixedPosition, 1);
    EXPECT_NEAR(camera->storedPosition.x, front.x + 4.56f, 1e-4f);
    EXPECT_NEAR(camera->storedPosition.y, front.y + 3.0f, 1e-4f);
    EXPECT_NEAR(camera->storedPosition.z, -8.4f, 1e-4f);
    StaticsOf<CameraService>().instance = nullptr;
    StaticsOf<GameDirector>().Instance = saved.Get();
}

TEST_F(MapSlotsTest, InputsBeforeLevelStartFailOnTheMissingLevel)
{
    EXPECT_ANY_THROW(slots->OnInput(18, nullptr));
    EXPECT_ANY_THROW(slots->OnInput(6, nullptr));
}

TEST_F(MapSlotsTest, MapEventsReportTheStartAndLaterEventsEvenWhenDisabled)
{
    Ref<GameTests::WireProbe> probe = Probe();
    Ref<MapEventsElement> events = New<GameObject>(Str("events"))->AddComponent<MapEventsElement>();
    events->outputs = GameTests::OutputTableTo({{probe, 0}, {probe, 1}, {probe, 2}, {probe, 3}, {probe, 4}, {probe, 5}, {probe, 6}, {probe, 7}});
    config->controlScheme = 1;
    Start();
    runtime->set_CheckpointNumber(2);
    events->StartInLevel(runtime);
    EXPECT_EQ(TakeFired(), "0 1=2 3 ");
    EXPECT_FALSE(events->get_enabled()) << "flags 0 leaves it disabled";
    Ref<CheckpointElement> first = New<GameObject>(Str("checkpoint"))->AddComponent<CheckpointElement>();
    first->order = 4;
    runtime->ReachCheckpoint(first);
    runtime->ReachCheckpoint(nullptr);
    EXPECT_EQ(TakeFired(), "1=6 1=6 ");
    runtime->Fail(3);
    EXPECT_EQ(TakeFired(), "4=null ");
    runtime->End();
    EXPECT_EQ(TakeFired(), "7 ");
}

TEST_F(MapSlotsTest, MapEventsStayEnabledWithFlagZeroAndReportTheLevelEnd)
{
    Ref<GameTests::WireProbe> probe = Probe();
    Ref<MapEventsElement> events = New<GameObject>(Str("events"))->AddComponent<MapEventsElement>();
    events->outputs = GameTests::OutputTableTo({{probe, 0}, {probe, 1}, {probe, 2}, {probe, 3}, {probe, 4}, {probe, 5}, {probe, 6}, {probe, 7}});
    events->flags = MapEventsElement::kStayEnabled;
    config->controlScheme = 0;
    Start();
    events->StartInLevel(runtime);
    EXPECT_EQ(TakeFired(), "0 1=0 2 ");
    EXPECT_TRUE(events->get_enabled());
    slots->StartInLevel(runtime);
    slots->OnInput(26, nullptr);
    EXPECT_EQ(TakeFired(), "6=null ");
    EXPECT_EQ(endType, 3);
}
} // namespace CharacterTests
