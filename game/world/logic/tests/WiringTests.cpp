// Inputs across wires: the router's selection and one-shot broadcast, the relay, the transform
// control table, the vector split, and the wired creature spawn with its once-only reward.
#include <gtest/gtest.h>
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/session/config/GameConfig.h"
#include "game/world/logic/InputWires.h"
#include "game/world/logic/WiringElements.h"
#include "game/session/progress/ProgressStore.h"
#include "game/world/elements/tests/ObjectTestWorld.h"
#include "game/characters/body/HealthMeter.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Transform;
using RederEngine::Vector3;

class WiringTest : public ObjectWorldTest
{
protected:
    Ref<InputRouterElement> MakeRouter(int32_t targets)
    {
        Ref<InputRouterElement> router = MakeElement<InputRouterElement>("router");
        router->routeBaseId = 100;
        router->routeTargets = System::Array<LevelElement>::New(targets);
        for (int32_t i = 0; i < targets; ++i)
        {
            Ref<GameTests::WireProbe> probe = MakeProbe(("t" + std::to_string(i)).c_str());
            probe->reply = Box(i);
            (*router->routeTargets)[i] = probe;
        }
        return router;
    }
};

TEST_F(WiringTest, TheRouterSelectsByRoundedValueAndAToggleArmsOneBroadcast)
{
    Ref<InputRouterElement> router = MakeRouter(3);
    EXPECT_FALSE(router->OnInput(12673, Box(2.5f)));
    EXPECT_EQ(router->selectedTarget, 2) << "2.5 rounds to the even neighbour";
    EXPECT_EQ(Unbox<int32_t>(router->OnInput(7, nullptr)), 2);
    EXPECT_EQ(Log(), "t2:7");

    router->OnInput(12674, nullptr);
    EXPECT_FALSE(router->OnInput(3, nullptr)) << "a broadcast answers null";
    EXPECT_EQ(Log(), "t0:3 t1:3 t2:3");
    EXPECT_EQ(router->selectedTarget, 2);
    router->OnInput(4, nullptr);
    EXPECT_EQ(Log(), "t2:4") << "the toggle armed one broadcast only";

    router->OnInput(12674, nullptr);
    router->OnInput(12674, nullptr);
    router->OnInput(5, nullptr);
    EXPECT_EQ(Log(), "t2:5") << "two toggles cancel";

    router->selectedTarget = 5;
    EXPECT_THROW(router->OnInput(1, nullptr), ThrownException);
    EXPECT_EQ(Log(), "");
}

TEST_F(WiringTest, TheRelayForwardsAndTheSplitFiresTheComponents)
{
    Ref<GameTests::WireProbe> target = MakeProbe("t");
    target->reply = Box(9);
    Ref<InputRelayElement> relay = MakeElement<InputRelayElement>("relay");
    relay->relayTarget = target;
    EXPECT_EQ(Unbox<int32_t>(relay->OnInput(4, Box(1.0f))), 9);
    EXPECT_EQ(Log(), "t:4");

    Ref<VectorSplitElement> split = MakeElement<VectorSplitElement>("split");
    Ref<GameTests::WireProbe> probe = MakeProbe("p");
    WireOutputs(split, probe, 3);
    split->OnInput(17, Box(Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(Log(), "p:0 p:1 p:2");
    EXPECT_EQ(Unbox<float>((*probe->values)[2]), 3.0f);
    EXPECT_THROW(split->OnInput(0, Box(1.0f)), ThrownException) << "not a vector";
}

TEST_F(WiringTest, TheTransformControlAppliesItsInputTable)
{
    Ref<TransformControlElement> control = MakeElement<TransformControlElement>("control");
    Ref<GameTests::WireProbe> probe = MakeProbe("p");
    WireOutputs(control, probe, 2);
    Ref<Transform> moved = New<GameObject>(Str("moved"))->get_transform();
    control->OnInput(99, moved);
    EXPECT_EQ(control->controlledTransform.Get(), moved.Get());

    control->OnInput(1, Box(Vector3{1.0f, 2.0f, 3.0f}));
    control->OnInput(3, Box(5.0f));
    control->OnInput(8, Box(Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Text(Unbox<Vector3>(control->OnInput(9, nullptr))), Text(Vector3{2.0f, 5.0f, 3.0f}));
    control->OnInput(7, nullptr);
    EXPECT_EQ(Log(), "p:0");
    control->OnInput(6, nullptr);
    EXPECT_FALSE(moved->get_gameObject()->get_activeSelf());
    control->OnInput(5, nullptr);
    EXPECT_TRUE(moved->get_gameObject()->get_activeSelf());

    Ref<Transform> parent = New<GameObject>(Str("parent"))->get_transform();
    parent->set_position({10.0f, 0.0f, 0.0f});
    control->OnInput(10, parent);
    EXPECT_EQ(moved->get_parent().Get(), parent.Get());
    EXPECT_EQ(moved->get_position().x, 2.0f) << "the world position is kept";

    Ref<RederEngine::Rigidbody2D> body = Cast<RederEngine::Rigidbody2D>(control->OnInput(11, nullptr));
    ASSERT_TRUE(RederEngine::Object::OperatorBool(body));
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->get_interpolation(), RederEngine::RigidbodyInterpolation2D::Interpolate);
    EXPECT_EQ(Log(), "p:1");
    EXPECT_THROW(control->OnInput(12, Box(1.0f)), ThrownException) << "another id takes only a transform";
}

class WiredSpawnTest : public ObjectWorldTest
{
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        config = GameConfig::Create();
        config->tallyValue = 3;
        StaticsOf<GameConfig>().instance = config;
        prefab = MakeWalker("creature", 0.0f, 0.0f);
        prefab.rigidbody->set_gravityScale(0.0f);
        Ref<InputWireList> list = prefab.character->get_gameObject()->AddComponent<InputWireList>();
        list->wires = System::Array<InputWire>::New(1);
        (*list->wires)[0] = New<InputWire>();
        (*list->wires)[0]->wireInputId = 1; // the character's walk speed
        (*list->wires)[0]->receiver = prefab.character;
        list->published = prefab.rigidbody;
        element = MakeElement<WiredCreatureSpawnElement>("spawn");
        element->wiredPrefab = list;
        element->pointX = 4.0f;
        element->pointY = 1.0f;
        element->spawnFlags = WiredCreatureSpawnElement::kFaceLeft;
        probe = MakeProbe("p");
        WireOutputs(element, probe, 2);
    }
    void TearDown() override
    {
        StaticsOf<GameConfig>().instance = nullptr;
        ObjectWorldTest::TearDown();
    }
    Ref<Character> Spawn()
    {
        element->StartInLevel(runtime);
        StartScripts();
        return element->wiredPrefab->GetComponent<Character>();
    }

    Ref<GameConfig> config;
    Walker prefab;
    Ref<WiredCreatureSpawnElement> element;
    Ref<GameTests::WireProbe> probe;
};

TEST_F(WiredSpawnTest, TheSpawnPlacesAFacedCopyAndForwardsItsInputsThroughTheWires)
{
    Ref<Character> spawned = Spawn();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(spawned));
    EXPECT_NE(spawned.Get(), prefab.character.Get());
    Ref<Transform> transform = spawned->get_transform();
    EXPECT_EQ(transform->get_parent().Get(), runtime->get_Root().Get());
    EXPECT_EQ(Text(transform->get_localPosition()), Text(Vector3{4.0f, 1.0f, 0.0f}));
    EXPECT_LT(transform->get_localScale().x, 0.0f) << "bit 0 faces left";
    EXPECT_EQ(Log(), "p:0 p:1");
    EXPECT_EQ((*probe->values)[0].Get(), transform.Get());

    EXPECT_FALSE(element->OnInput(0, Box(5.0f)));
    Ref<Character> receiver = Cast<Character>((*element->wiredPrefab->wires)[0]->receiver);
    EXPECT_EQ(receiver.Get(), spawned.Get()) << "the copy's wires lead to the copy";
    EXPECT_EQ(receiver->walkSpeed, 5.0f);
    EXPECT_THROW(element->OnInput(1, Box(1.0f)), ThrownException) << "no wire 1";
    (*element->wiredPrefab->wires)[0]->receiver = probe;
    EXPECT_FALSE((*element->wiredPrefab->wires)[0]->get_Receiver()) << "a level element takes no wired inputs";
    EXPECT_THROW(element->OnInput(0, Box(1.0f)), ThrownException);
}

TEST_F(WiredSpawnTest, TheDeathRewardIsTakenOnceAndACollectedOneCountsNothing)
{
    runtime->rewardsEnabled = false; // the burst itself is the reward bursts' own test
    EXPECT_EQ(element->get_RewardCount(), 3);
    Ref<System::Collections::Generic::List<int32_t>> ids = New<System::Collections::Generic::List<int32_t>>();
    int32_t counter = 10;
    element->AppendItemIds(ids, counter);
    EXPECT_EQ(counter, 13);
    EXPECT_EQ((*ids)[2], 12);

    Ref<Character> spawned = Spawn();
    spawned->health->set_value(0.0f);
    EXPECT_TRUE(element->HasFlag(WiredCreatureSpawnElement::kRewardCollected));
    EXPECT_TRUE(Unbox<bool>(element->get_CollectedState()));
    EXPECT_EQ(element->get_RewardCount(), 0);
    counter = 0;
    element->CountItems(counter);
    EXPECT_EQ(counter, 0);

    element->set_CollectedState(Box(false));
    EXPECT_EQ(element->get_RewardCount(), 3);
}

TEST_F(WiredSpawnTest, TheLevelsRecordAndSnapshotsKeepTheCollectedReward)
{
    runtime->rewardsEnabled = false;
    Ref<System::Array<System::Object>> objects = System::Array<System::Object>::New(1);
    (*objects)[0] = element;
    Ref<LevelStateRegistry> registry = New<LevelStateRegistry>(objects);
    EXPECT_EQ(registry->CountItems(), 3) << "the reward is the level's items";
    Ref<LevelSnapshot> fresh = registry->MakeMarks();
    Ref<System::Array<System::Object>> freshStates = registry->GetStates();
    Spawn()->health->set_value(0.0f);
    EXPECT_EQ(registry->CountItems(), 3) << "the layout stays";
    Ref<LevelSnapshot> taken = registry->MakeMarks();
    Ref<System::Array<System::Object>> takenStates = registry->GetStates();

    element->spawnFlags = WiredCreatureSpawnElement::kFaceLeft; // a later visit
    ASSERT_TRUE(registry->ApplyMarks(fresh));
    EXPECT_EQ(element->get_RewardCount(), 3);
    ASSERT_TRUE(registry->ApplyMarks(taken));
    EXPECT_EQ(element->get_RewardCount(), 0) << "collected on an earlier visit";
    registry->SetStates(freshStates);
    EXPECT_EQ(element->get_RewardCount(), 3) << "a restart from before the death";
    registry->SetStates(takenStates);
    EXPECT_TRUE(element->HasFlag(WiredCreatureSpawnElement::kRewardCollected));
}

TEST_F(WiredSpawnTest, ARestoredCollectedRewardStartsNoBurst)
{
    runtime->rewardsEnabled = true;
    element->set_CollectedState(Box(true));
    EXPECT_EQ(element->get_RewardCount(), 0);
    Ref<Character> spawned = Spawn();
    const int32_t before = runtime->runState->ownCount;
    spawned->health->set_value(0.0f);
    EXPECT_EQ(runtime->runState->ownCount, before) << "no burst, nothing counted";
}
} // namespace CharacterTests
