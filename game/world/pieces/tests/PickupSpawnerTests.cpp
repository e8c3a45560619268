// The pickup spawner's hearts on the real 2D world: one rate-limited heart per six seconds, each
// replacing the last, and a touching character healed, or left as it is at full health.
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/world/relays/TriggerRelay.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/world/pieces/SpawnedPickup.h"
#include "game/world/elements/PickupSpawner.h"
#include "game/characters/body/HealthMeter.h"

namespace CharacterTests
{
// A probe wired to the spawner's output 0; its log counts the firings.
Ref<GameTests::WireProbe> ProbeOutputZero(const Ref<PickupSpawner>& spawner)
{
    Ref<GameTests::WireProbe> probe = New<RederEngine::GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
    probe->label = Str("taken");
    probe->log = New<System::Collections::Generic::List<System::String>>();
    Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
    wire->target = probe;
    spawner->outputs = New<LevelElement::OutputTable>();
    spawner->outputs->outputs = System::Array<LevelElement::ConnectionList>::New(1);
    (*spawner->outputs->outputs)[0] = New<LevelElement::ConnectionList>();
    (*spawner->outputs->outputs)[0]->connections = System::Array<LevelElement::Connection>::New(1);
    (*(*spawner->outputs->outputs)[0]->connections)[0] = wire;
    return probe;
}

class PickupSpawnerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        StaticsOf<PickupSpawnCache>() = {};
        runtime = New<RederEngine::GameObject>(Str("level"))->AddComponent<LevelRuntime>();
        Ref<RederEngine::GameObject> heart = New<RederEngine::GameObject>(Str("heart"));
        heart->AddComponent<RederEngine::BoxCollider2D>();
        heart->AddComponent<RederEngine::Rigidbody2D>();
        heart->AddComponent<RecordingPlayer>();
        AssetRegistry::ClearCache();
        GameTests::KeepRegistrySlot(AssetRegistry::kHeartSlot, heart);
        walker = MakeWalker("walker", 0.0f, 0.0f);
        walker.character->get_gameObject()->set_layer(PickupSpawner::kCharacterLayer);
        Tick(1.0f);
    }
    void TearDown() override
    {
        StaticsOf<PickupSpawnCache>() = {};
        AssetRegistry::ClearCache();
        CharacterWorldTest::TearDown();
    }
    Ref<RederEngine::Transform> LimitedHeart()
    {
        Ref<RederEngine::Rigidbody2D> body;
        return PickupSpawner::SpawnLimited(PickupSpawner::kHeart, runtime->get_Root(), true, nullptr, body, 1.0f, 2.0f, 0.0f);
    }
    void Touch(const Ref<RederEngine::Transform>& heart)
    {
        heart->GetComponent<TriggerRelay>()->onTrigger->Invoke(walker.character->GetComponent<RederEngine::Collider2D>());
    }
    // The heart's break and refuse states, on the spawned copy.
    static Ref<RecordingPlayer> PlayerOf(const Ref<RederEngine::Transform>& heart)
    {
        Ref<RecordingPlayer> player = heart->GetComponent<RecordingPlayer>();
        player->animStates = System::Array<WeightedPicker>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            Ref<WeightedPicker> state = New<WeightedPicker>();
            state->entries = System::Array<WeightedEntry>::New(1);
            (*state->entries)[0] = New<WeightedEntry>();
            (*state->entries)[0]->value = 100 + i;
            (*player->animStates)[i] = state;
        }
        return player;
    }
    static bool Alive(const Ref<RederEngine::Transform>& heart) { return RederEngine::Object::OperatorBool(heart); }

    Ref<LevelRuntime> runtime;
    Walker walker;
};

TEST_F(PickupSpawnerTest, ASecondHeartWithinSixSecondsIsRefusedAndALaterOneReplacesTheFirst)
{
    Ref<RederEngine::Transform> first = LimitedHeart();
    ASSERT_TRUE(Alive(first));
    EXPECT_EQ(first->get_localPosition().y, 2.0f);
    EXPECT_EQ(first->get_gameObject()->get_layer(), PickupSpawner::kPickupLayer);
    EXPECT_TRUE(first->GetComponent<RederEngine::Collider2D>()->get_isTrigger());
    Tick(5.9f);
    EXPECT_FALSE(Alive(LimitedHeart()));
    Tick(0.2f);
    Ref<RederEngine::Transform> second = LimitedHeart();
    EXPECT_TRUE(Alive(second));
    Frame();
    EXPECT_FALSE(Alive(first)) << "the new heart replaces the old";
}

TEST_F(PickupSpawnerTest, AHurtCharacterIsHealedAndTheHeartBreaksWhileFullHealthLeavesItInPlace)
{
    Ref<PickupSpawner> spawner = New<RederEngine::GameObject>(Str("spawner"))->AddComponent<PickupSpawner>();
    spawner->kind = PickupSpawner::kHeart;
    spawner->pointX = 3.0f;
    Ref<GameTests::WireProbe> probe = ProbeOutputZero(spawner);
    spawner->Attach(runtime);
    Ref<RederEngine::Transform> heart = spawner->spawned;
    ASSERT_TRUE(Alive(heart)) << "spawned on attach";
    EXPECT_EQ(heart->get_localPosition().x, 3.0f);

    Ref<RecordingPlayer> player = PlayerOf(heart);
    Touch(heart);
    EXPECT_EQ(walker.character->health->get_value(), 3.0f);
    EXPECT_TRUE(heart->GetComponent<RederEngine::Rigidbody2D>()->get_simulated()) << "a full-health character leaves the heart";
    EXPECT_TRUE(player->TakeCalls().empty());
    EXPECT_EQ(probe->log->get_Count(), 0);

    walker.character->health->set_value(2.0f);
    Touch(heart);
    EXPECT_EQ(walker.character->health->get_value(), 3.0f);
    EXPECT_FALSE(heart->GetComponent<RederEngine::Rigidbody2D>()->get_simulated()) << "the heart breaks";
    const std::vector<std::string> calls = player->TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "start 2");
    EXPECT_EQ(probe->log->get_Count(), 1) << "output 0 fired";
}

TEST_F(PickupSpawnerTest, EverySpawnSharesOneDestroyCallbackThatRemovesThePickup)
{
    Ref<RederEngine::Transform> limited = LimitedHeart();
    Ref<PickupSpawner> spawner = New<RederEngine::GameObject>(Str("spawner"))->AddComponent<PickupSpawner>();
    spawner->kind = PickupSpawner::kHeart;
    spawner->Attach(runtime);
    Ref<SpawnedPickup> first = limited->GetComponent<SpawnedPickup>();
    Ref<SpawnedPickup> second = spawner->spawned->GetComponent<SpawnedPickup>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(first));
    ASSERT_TRUE(RederEngine::Object::OperatorBool(second));
    EXPECT_EQ(first->destroy.Get(), second->destroy.Get());
    second->Despawn();
    Frame();
    EXPECT_FALSE(Alive(spawner->spawned));
    EXPECT_TRUE(Alive(limited));
}

TEST_F(PickupSpawnerTest, AKindWithoutAPrefabSpawnsNothing)
{
    for (const int32_t kind : {-1, PickupSpawner::kPhysicsPickup, PickupSpawner::kKinds})
    {
        Ref<RederEngine::Rigidbody2D> body = walker.rigidbody;
        EXPECT_FALSE(Alive(PickupSpawner::SpawnLimited(kind, runtime->get_Root(), true, nullptr, body, 0.0f, 0.0f, 0.0f))) << kind;
        EXPECT_FALSE(RederEngine::Object::OperatorBool(body)) << kind;
        Ref<PickupSpawner> spawner = New<RederEngine::GameObject>(Str("spawner"))->AddComponent<PickupSpawner>();
        spawner->kind = kind;
        spawner->Attach(runtime);
        EXPECT_FALSE(Alive(spawner->spawned)) << kind;
    }
    EXPECT_TRUE(Alive(LimitedHeart())) << "the refusals took no turn of the rate limit";
}

TEST_F(PickupSpawnerTest, HealRaisesHealthBelowTheMaximumByOne)
{
    walker.character->health->set_value(1.5f);
    EXPECT_TRUE(PickupSpawner::Heal(walker.character));
    EXPECT_EQ(walker.character->health->get_value(), 2.5f);
    walker.character->health->set_value(3.0f);
    EXPECT_FALSE(PickupSpawner::Heal(walker.character));
}
TEST_F(PickupSpawnerTest, TheOutputValueFollowsTheDirectSpawn)
{
    Ref<PickupSpawner> spawner = New<RederEngine::GameObject>(Str("spawner"))->AddComponent<PickupSpawner>();
    spawner->kind = PickupSpawner::kHeart;
    EXPECT_FALSE(spawner->get_OutputValue());
    spawner->Attach(runtime);
    EXPECT_TRUE(spawner->get_OutputValue());
    spawner->OnInput(2, Box(false));
    Frame();
    EXPECT_FALSE(spawner->get_OutputValue()) << "a destroyed spawn counts as none";
}

// The preview is a heart whatever the kind, placed at the element's world point under the parent.
TEST_F(PickupSpawnerTest, ThePreviewIsAHeartAtTheElementsPoint)
{
    Ref<PickupSpawner> spawner = New<RederEngine::GameObject>(Str("spawner"))->AddComponent<PickupSpawner>();
    spawner->kind = PickupSpawner::kPhysicsPickup;
    spawner->get_transform()->set_position({3.0f, 0.0f, 0.0f});
    spawner->set_LocalPoint({1.0f, 2.0f, 0.0f});
    Ref<RederEngine::Transform> parent = New<RederEngine::GameObject>(Str("preview root"))->get_transform();
    parent->set_position({-5.0f, 1.0f, 0.0f});
    Ref<RederEngine::Transform> preview = spawner->CreatePreview(parent);
    ASSERT_TRUE(Alive(preview));
    EXPECT_EQ(preview->get_parent().Get(), parent.Get());
    EXPECT_TRUE(RederEngine::Object::OperatorBool(preview->GetComponent<RecordingPlayer>())) << "a copy of the heart";
    const RederEngine::Vector3 at = preview->get_position();
    EXPECT_NEAR(at.x, 4.0f, 1e-5f);
    EXPECT_NEAR(at.y, 2.0f, 1e-5f);

    AssetRegistry::ClearCache();
    EXPECT_FALSE(Alive(spawner->CreatePreview(parent))) << "no heart prefab: nothing, and the error is logged";
}
class PhysicsPickupTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        StaticsOf<PickupSpawnCache>() = {};
        runtime = New<RederEngine::GameObject>(Str("level"))->AddComponent<LevelRuntime>();
        Ref<RederEngine::GameObject> pickup = New<RederEngine::GameObject>(Str("power-up"));
        pickup->set_layer(1); // off the hazard layers, which kill a hero touched on its head
        pickup->AddComponent<RederEngine::BoxCollider2D>();
        AssetRegistry::ClearCache();
        GameTests::KeepRegistrySlot(AssetRegistry::kPhysicsPickupSlot, pickup);
        rig = MakeHeroRig(0.0f, 0.0f);
        rig.walker.character->get_gameObject()->set_layer(PickupSpawner::kCharacterLayer);
        other = MakeWalker("walker", 4.0f, 0.0f);
        other.character->get_gameObject()->set_layer(PickupSpawner::kCharacterLayer);
        Tick(1.0f);
    }
    void TearDown() override
    {
        StaticsOf<PickupSpawnCache>() = {};
        AssetRegistry::ClearCache();
        HeroWorldTest::TearDown();
    }
    // The test world steps without job queues, which interpolated bodies need.
    static void StopInterpolating(const Ref<PickupSpawner>& spawner) { spawner->body->set_interpolation(RederEngine::RigidbodyInterpolation2D::None); }
    static void Touch(const Ref<RederEngine::Transform>& pickup, const Walker& by)
    {
        pickup->GetComponent<TriggerRelay>()->onTrigger->Invoke(by.character->GetComponent<RederEngine::Collider2D>());
    }

    Ref<LevelRuntime> runtime;
    HeroRig rig;
    Walker other;
};

// Only the hero takes the power-up, once: while it is active a second pickup stays where it is.
TEST_F(PhysicsPickupTest, TheHeroTakesThePowerUpOnceAndOtherCharactersLeaveIt)
{
    Ref<PickupSpawner> spawner = New<RederEngine::GameObject>(Str("spawner"))->AddComponent<PickupSpawner>();
    spawner->kind = PickupSpawner::kPhysicsPickup;
    Ref<GameTests::WireProbe> probe = ProbeOutputZero(spawner);
    spawner->Attach(runtime);
    Ref<RederEngine::Transform> pickup = spawner->spawned;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(pickup));
    EXPECT_EQ(spawner->body->get_interpolation(), RederEngine::RigidbodyInterpolation2D::Interpolate);
    StopInterpolating(spawner);

    Touch(pickup, other);
    EXPECT_EQ(probe->log->get_Count(), 0) << "a character that is not the hero";
    Touch(pickup, rig.walker);
    EXPECT_TRUE(rig.hero->IsProtected());
    EXPECT_EQ(probe->log->get_Count(), 1) << "output 0 fired";
    Frame();
    EXPECT_FALSE(spawner->get_OutputValue()) << "the taken pickup is destroyed";

    spawner->Spawn();
    StopInterpolating(spawner);
    Touch(spawner->spawned, rig.walker);
    Frame();
    EXPECT_TRUE(spawner->get_OutputValue()) << "the power-up is active already";
    EXPECT_EQ(probe->log->get_Count(), 1);
}
} // namespace CharacterTests
