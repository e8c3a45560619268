// Level object elements on the engine's objects: camera shakes and their falloff, switchable and
// branching connections, compound groups cloned into a level, and delays on the engine's clock.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/world/logic/CameraFollowerElement.h"
#include "game/world/logic/CompoundInstanceElement.h"
#include "game/world/logic/DelayElement.h"
#include "game/world/logic/MultiDelayElement.h"
#include "api/core/Time.h"
#include "game/world/logic/ShakeCameraElement.h"
#include "game/world/logic/AnimatorTriggerElement.h"
#include "game/world/logic/PersistentFloatElement.h"
#include "game/world/elements/CharacterSpawnElement.h"
#include "game/world/level/LevelStateRegistry.h"
#include "game/session/config/GameConfig.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Vector3;

class LevelObjectElementTest : public CharacterWorldTest
{
protected:
    // Counts what reaches it: input 4 adds one per firing.
    static Ref<FloatElement> MakeCounter(const char* name)
    {
        Ref<FloatElement> counter = New<GameObject>(Str(name))->AddComponent<FloatElement>();
        counter->outputs = GameTests::OutputTableTo({});
        return counter;
    }
};

TEST_F(LevelObjectElementTest, AShakeFadesWithTheCamerasSquaredDistanceAndStopsBeyondItsRadius)
{
    Ref<LevelRuntime> level = New<GameObject>(Str("level"))->AddComponent<LevelRuntime>();
    Ref<CameraDirector> director = CameraDirector::Create(level->get_transform(), 10.0f);
    level->cameraFollower = director;
    Ref<ShakeCameraElement> shake = New<GameObject>(Str("shake"))->AddComponent<ShakeCameraElement>();
    shake->StartInLevel(level);
    shake->radius = 10.0f;
    shake->shakeAmplitude = {1.0f, 2.0f};
    shake->duration = 0.5f;
    CameraService::get_Instance()->get_transform()->set_position({5.0f, 0.0f, -10.0f});
    shake->OnInput(3, nullptr);
    ASSERT_EQ(director->effects->get_Count(), 1);
    EXPECT_EQ(director->effects->get_Item(0).Get(), static_cast<CameraEffect*>(director->elementShake.Get())) << "the element's own shake";
    EXPECT_NEAR(director->elementShake->amplitude.x, 0.75f, 1e-6f);
    EXPECT_NEAR(director->elementShake->amplitude.y, 1.5f, 1e-6f);
    EXPECT_EQ(director->elementShake->duration, 0.5f);
    EXPECT_EQ(director->elementShake->frequency, 8.0f);

    director->effects->Clear();
    CameraService::get_Instance()->get_transform()->set_position({11.0f, 0.0f, -10.0f});
    shake->OnInput(0, nullptr);
    EXPECT_EQ(director->effects->get_Count(), 0) << "outside the radius";

    shake->radius = -1.0f;
    shake->shakeAmplitude = {0.0f, 0.0f};
    shake->rotationAmplitude = 5.0f;
    shake->OnInput(0, nullptr);
    ASSERT_EQ(director->effects->get_Count(), 1) << "no amplitude: only the rotation";
    EXPECT_EQ(director->effects->get_Item(0).Get(), static_cast<CameraEffect*>(director->rotationShake.Get()));
    EXPECT_NEAR(director->rotationShake->angle, 5.0f * 3.14159265f / 180.0f, 1e-6f);

    level->cameraFollower = nullptr;
    EXPECT_FALSE(shake->OnInput(0, nullptr)) << "a level without its director shakes nothing";
}

TEST_F(LevelObjectElementTest, SwitchedAndBranchingConnectionsChooseTheirOutput)
{
    Ref<FloatElement> first = MakeCounter("first");
    Ref<FloatElement> second = MakeCounter("second");
    Ref<ControllableConnectionElement> connection = New<GameObject>(Str("connection"))->AddComponent<ControllableConnectionElement>();
    connection->Connect(0, first, 4);
    connection->Connect(1, second, 4);
    EXPECT_EQ(Unbox<float>(connection->OnInput(0, nullptr)), 1.0f) << "the firing's reply";
    connection->OnInput(2, nullptr);
    EXPECT_FALSE(connection->OnInput(0, nullptr));
    connection->OnInput(3, nullptr);
    EXPECT_EQ(first->value, 1.0f);
    EXPECT_EQ(second->value, 1.0f);
    connection->OnInput(1, nullptr);
    connection->OnInput(3, nullptr);
    EXPECT_EQ(first->value, 2.0f);

    Ref<ColliderBranchElement> branch = New<GameObject>(Str("branch"))->AddComponent<ColliderBranchElement>();
    branch->Connect(0, first, 2);
    branch->Connect(1, second, 2);
    Ref<RederEngine::BoxCollider2D> box = New<GameObject>(Str("box"))->AddComponent<RederEngine::BoxCollider2D>();
    box->set_isTrigger(true);
    branch->OnInput(0, box);
    branch->OnInput(1, Box(10.0f));
    EXPECT_EQ(first->value, 12.0f) << "a trigger sends on output 0";
    box->set_isTrigger(false);
    branch->OnInput(1, Box(10.0f));
    EXPECT_EQ(second->value, 11.0f);
    EXPECT_THROW(branch->OnInput(0, Box(1.0f)), ThrownException);
    EXPECT_EQ(branch->collider.Get(), box.Get()) << "a value of another class keeps the collider";
}

TEST_F(LevelObjectElementTest, AForwarderPassesInputIOnPositionI)
{
    Ref<FloatElement> counter = MakeCounter("counter");
    Ref<ForwardElement> forward = New<GameObject>(Str("forward"))->AddComponent<ForwardElement>();
    forward->outputs = GameTests::OutputTableTo({{counter, 1}, {counter, 2}});
    EXPECT_EQ(Unbox<float>(forward->OnInput(0, Box(4.0f))), 4.0f) << "the firing's reply";
    forward->OnInput(1, Box(1.5f));
    EXPECT_FALSE(forward->OnInput(2, Box(1.0f))) << "past the last position";
    EXPECT_EQ(counter->value, 5.5f);
}

TEST_F(LevelObjectElementTest, ACompoundBuffersItsInputsUntilItIsCreatedAndPlacesItsElementsInTheLevel)
{
    // The prefab: a group whose output positions 0 and 1 add to and set a nested float, which sits
    // one unit right of the group's root.
    Ref<CompoundGroup> prefab = New<GameObject>(Str("group"))->AddComponent<CompoundGroup>();
    Ref<FloatElement> nested = MakeCounter("nested");
    nested->get_transform()->SetParent(prefab->get_transform(), false);
    nested->set_LocalPoint({1.0f, 0.0f, 0.0f});
    prefab->elements = System::Array<LevelElement>::New(1);
    (*prefab->elements)[0] = nested;
    prefab->outputs = GameTests::OutputTableTo({{nested, 2}, {nested, 1}});

    Ref<LevelRuntime> level = New<GameObject>(Str("level"))->AddComponent<LevelRuntime>();
    level->get_transform()->set_position({10.0f, 0.0f, 0.0f});
    Ref<CompoundInstanceElement> compound = New<GameObject>(Str("compound"))->AddComponent<CompoundInstanceElement>();
    compound->prefab = prefab;
    compound->createOnStart = false;
    compound->set_LocalPoint({2.0f, 3.0f, 0.0f});
    compound->StartInLevel(level);
    EXPECT_FALSE(compound->instance) << "not created at start";
    EXPECT_EQ(compound->BitCount(), 0);

    compound->OnInput(1, Box(4.0f));
    compound->OnInput(0, Box(9.0f));
    compound->OnInput(1, Box(5.0f));
    compound->OnInput(10001, Box(100.0f));
    EXPECT_FALSE(compound->instance);
    compound->OnInput(CompoundInstanceElement::kCreateInput, nullptr);
    ASSERT_TRUE(compound->instance);
    Ref<FloatElement> clone = Cast<FloatElement>((*compound->instance->elements)[0]);
    ASSERT_NE(clone.Get(), nested.Get()) << "the clone's own element";
    EXPECT_EQ(clone->value, 14.0f) << "set 5 (the later value of input 1, in its first place), then add 9";
    EXPECT_EQ(nested->value, 0.0f);

    // Placed at the compound's point in the level; the nested point keeps its world position and
    // is now expressed against the level.
    const Vector3 root = compound->instance->get_transform()->get_position();
    EXPECT_NEAR(root.x, 12.0f, 1e-5f);
    EXPECT_NEAR(root.y, 3.0f, 1e-5f);
    EXPECT_NEAR(clone->GetSpacePosition(level).x, 13.0f, 1e-5f);
    EXPECT_NEAR(clone->pointX, 3.0f, 1e-5f);
    EXPECT_NEAR(clone->pointY, 3.0f, 1e-5f);

    EXPECT_EQ(Unbox<float>(compound->OnInput(0, Box(1.0f))), 15.0f) << "later inputs go straight in";
    EXPECT_FALSE(compound->GetState()) << "only a compound made at start keeps state";
}

TEST_F(LevelObjectElementTest, ACompoundMadeAtStartKeepsTheStateOfItsPersistentElements)
{
    Ref<CompoundGroup> prefab = New<GameObject>(Str("group"))->AddComponent<CompoundGroup>();
    Ref<PersistentFloatElement> kept = prefab->get_gameObject()->AddComponent<PersistentFloatElement>();
    prefab->elements = System::Array<LevelElement>::New(2);
    (*prefab->elements)[0] = prefab->get_gameObject()->AddComponent<FloatElement>();
    (*prefab->elements)[1] = kept;
    Ref<LevelRuntime> level = New<GameObject>(Str("level"))->AddComponent<LevelRuntime>();
    Ref<CompoundInstanceElement> compound = New<GameObject>(Str("compound"))->AddComponent<CompoundInstanceElement>();
    EXPECT_EQ(compound->ToString()->ToUtf8(), "compound (no prefab)");
    compound->StartInLevel(level);
    EXPECT_FALSE(compound->instance) << "nothing to clone without a prefab";

    compound->prefab = prefab;
    compound->StartInLevel(level);
    ASSERT_TRUE(compound->instance);
    Ref<PersistentFloatElement> clone = Cast<PersistentFloatElement>((*compound->instance->elements)[1]);
    clone->value = 6.0f;
    Ref<System::Array<System::Object>> state = Cast<System::Array<System::Object>>(compound->GetState());
    ASSERT_EQ(state->get_Length(), 1) << "only the persistent element";
    EXPECT_EQ(Unbox<float>((*state)[0]), 6.0f);
    clone->value = 0.0f;
    compound->SetState(state);
    EXPECT_EQ(clone->value, 6.0f);
    EXPECT_EQ(compound->BitCount(), 0);

    // The level's own registry keeps the compound and a float persistent beside a plain element.
    Ref<PersistentFloatElement> loose = New<GameObject>(Str("loose"))->AddComponent<PersistentFloatElement>();
    loose->value = 3.0f;
    Ref<System::Array<System::Object>> levelObjects = System::Array<System::Object>::New(3);
    (*levelObjects)[0] = MakeCounter("plain");
    (*levelObjects)[1] = loose;
    (*levelObjects)[2] = compound;
    Ref<LevelStateRegistry> registry = New<LevelStateRegistry>(levelObjects);
    Ref<System::Array<System::Object>> snapshot = registry->GetStates();
    ASSERT_EQ(snapshot->get_Length(), 2);
    loose->value = 0.0f;
    clone->value = 0.0f;
    registry->SetStates(snapshot);
    EXPECT_EQ(loose->value, 3.0f);
    EXPECT_EQ(clone->value, 6.0f);
}

TEST_F(LevelObjectElementTest, ACompoundNotYetMadeStepsOverTheBitsItCounts)
{
    StaticsOf<GameConfig>().instance = Cast<GameConfig>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameConfig>()));
    StaticsOf<GameConfig>().instance->tallyValue = 2;
    Ref<CompoundGroup> prefab = New<GameObject>(Str("group"))->AddComponent<CompoundGroup>();
    prefab->elements = System::Array<LevelElement>::New(1);
    (*prefab->elements)[0] = prefab->get_gameObject()->AddComponent<CharacterSpawnElement>();
    Ref<CompoundInstanceElement> compound = New<GameObject>(Str("compound"))->AddComponent<CompoundInstanceElement>();
    compound->prefab = prefab;
    ASSERT_FALSE(compound->instance);
    EXPECT_EQ(compound->BitCount(), 2);
    Ref<System::Array<bool>> bits = System::Array<bool>::New(4);
    int32_t offset = 1;
    compound->WriteBits(bits, offset);
    EXPECT_EQ(offset, 3);
    compound->ReadBits(bits, offset);
    EXPECT_EQ(offset, 5);
    StaticsOf<GameConfig>().instance = nullptr;
}
TEST_F(LevelObjectElementTest, ACameraFollowerStartsOffWhenAskedAndThenMovesItsCopyToTheCamera)
{
    Ref<FloatElement> prefab = MakeCounter("follower");
    Ref<LevelRuntime> level = New<GameObject>(Str("level"))->AddComponent<LevelRuntime>();
    Ref<CameraFollowerElement> element = New<GameObject>(Str("follow"))->AddComponent<CameraFollowerElement>();
    element->follower = prefab;
    element->activeAtStart = false;
    element->StartInLevel(level);
    ASSERT_NE(element->follower.Get(), prefab.Get()) << "a copy follows";
    EXPECT_FALSE(element->get_enabled());
    EXPECT_FALSE(element->follower->get_enabled());
    EXPECT_EQ(element->followerTransform->get_parent().Get(), level->get_transform().Get());

    element->OnInput(0, nullptr);
    EXPECT_TRUE(element->follower->get_enabled());
    CameraService::get_Instance()->get_transform()->set_position({3.0f, 4.0f, -10.0f});
    element->Update();
    const Vector3 at = element->followerTransform->get_position();
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, 4.0f);
    EXPECT_EQ(at.z, 0.0f);
}
TEST_F(LevelObjectElementTest, DelaysOnTheUnscaledClockCountWhileGameTimeStands)
{
    Ref<FloatElement> counter = MakeCounter("counter");
    Ref<DelayElement> delay = New<GameObject>(Str("delay"))->AddComponent<DelayElement>();
    delay->updateMode = DelayUpdateMode::kUnscaledUpdate;
    delay->Connect(0, counter, 4);
    delay->Start();
    EXPECT_EQ(delay->updater.Get(), delay.Get()) << "the unscaled bit alone lets a delay update itself";
    Ref<MultiDelayElement> multi = New<GameObject>(Str("multi"))->AddComponent<MultiDelayElement>();
    multi->updateMode = DelayUpdateMode::kUnscaledUpdate;
    multi->Connect(0, counter, 4);
    multi->Start();
    Ref<UpdateRelay> relay = Cast<UpdateRelay>(multi->updater);
    ASSERT_TRUE(relay) << "but not a multiple delay";

    RederEngine::Time::set_timeScale(0.0f);
    delay->OnInput(0, nullptr);
    multi->OnInput(0, nullptr);
    for (int32_t i = 0; i < 8; ++i)
    {
        Tick(0.1f);
        if (delay->get_enabled())
            delay->Update();
        if (relay->get_enabled())
            relay->Update();
    }
    RederEngine::Time::set_timeScale(1.0f);
    EXPECT_EQ(counter->value, 2.0f) << "both sent after 0.5 s of unscaled time";
}
} // namespace CharacterTests
