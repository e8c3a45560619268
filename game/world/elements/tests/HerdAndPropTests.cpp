// Herd animals, placed props, critters and the pool spawners.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include "api/physics2d/Collider2D.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/session/context/AssetRegistry.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/camera/OffscreenTracker.h"
#include "game/world/elements/MushroomSpawnerElement.h"
#include "game/session/config/HerdAnimal.h"
#include "game/world/elements/PoolSpawners.h"
#include "game/world/elements/PropElements.h"
#include "game/world/elements/tests/CreatureWorld.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector3;

class HerdTest : public CreatureWorldTest
{
protected:
    Ref<HerdAnimal> Animal(const char* name)
    {
        Ref<RecordingPlayer> player = MakePlayer(name);
        Ref<HerdAnimal> animal = player->get_gameObject()->AddComponent<HerdAnimal>();
        animal->player = player;
        animal->speed = 2.0f;
        return animal;
    }
    void Run(Ref<HerdAnimal> animal, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Tick(0.05f);
            animal->Update();
        }
    }
    static float X(Ref<HerdAnimal> animal) { return animal->get_transform()->get_localPosition().x; }
};

TEST_F(HerdTest, ALeaderWithoutARangeTurnsAtItsStartOnEveryArrival)
{
    Ref<HerdAnimal> leader = Animal("leader");
    leader->InitLeader(1.0f, 5.0f, 0.0f);
    EXPECT_EQ(X(leader), 5.0f);
    EXPECT_EQ(leader->targetX, 5.0f);
    Run(leader, 1);
    EXPECT_EQ(leader->phase, HerdAnimal::kTurning) << "already at its end";
    EXPECT_FLOAT_EQ(leader->turnTime, 0.45f) << "0.9 of the turn state's length";
    // It shuffles around its start and turns again on each arrival, never leaving it.
    int32_t turns = 0;
    float farthest = 0.0f;
    bool facing = leader->FacesRight();
    for (int32_t frame = 0; frame < 120; ++frame)
    {
        Run(leader, 1);
        farthest = std::max(farthest, std::fabs(X(leader) - 5.0f));
        if (leader->FacesRight() != facing)
        {
            ++turns;
            facing = leader->FacesRight();
        }
    }
    EXPECT_GE(turns, 4);
    EXPECT_LT(farthest, 0.5f);
}

TEST_F(HerdTest, AFollowerKeepsToItsLeaderAndWalksItsOwnWayOnceTheLeaderIsGone)
{
    Ref<HerdAnimal> leader = Animal("leader");
    leader->InitLeader(0.0f, 0.0f, 0.0f);
    Ref<HerdAnimal> follower = Animal("follower");
    follower->InitFollower(leader, 2.0f, 1.0f);
    EXPECT_EQ(follower->get_transform()->get_localPosition().y, 1.0f);
    follower->get_transform()->set_localScale({-1.0f, 1.0f, 1.0f});
    follower->targetX = 10.0f;
    Run(follower, 1);
    EXPECT_EQ(follower->targetX, 2.0f) << "the leader's x plus its distance while facing right";

    Object::DestroyImmediate(leader->get_gameObject());
    follower->targetX = 10.0f;
    follower->baseY = 3.0f;
    const float before = X(follower);
    Run(follower, 10);
    EXPECT_EQ(follower->targetX, 10.0f);
    EXPECT_NEAR(X(follower), before + 1.0f, 1e-3f) << "2 units a second toward its own target";
    EXPECT_GT(follower->get_transform()->get_localPosition().y, 1.5f) << "drawn toward its own height";
}

class PropTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        AssetRegistry::ClearCache();
        rotatedProp = New<GameObject>(Str("rotated"))->AddComponent<PlacedProp>();
        KeepSlot(AssetRegistry::kRotatedPropSlot, rotatedProp->get_gameObject());
        KeepSlot(AssetRegistry::kPointPropSlot, New<GameObject>(Str("point"))->AddComponent<PlacedProp>()->get_gameObject());
        DisposalRegistry::Create(New<GameObject>(Str("pools"))->get_transform());
    }
    void TearDown() override
    {
        AssetRegistry::ClearCache();
        if (Ref<DisposalRegistry> root = DisposalRegistry::get_Instance())
            root->Release();
        CreatureWorldTest::TearDown();
    }
    Ref<PrefabPool> Pool()
    {
        Ref<PrefabPool> pool = New<GameObject>(Str("pool"))->AddComponent<PrefabPool>();
        pool->entries = New<PoolEntryList>();
        for (const char* name : {"normal", "cooling"})
        {
            Ref<PoolEntry> entry = New<PoolEntry>();
            entry->prefab = New<GameObject>(Str(name))->AddComponent<PooledEffect>();
            pool->entries->Add(entry);
        }
        return pool;
    }
    static int32_t Made(Ref<RederEngine::Transform> parent) { return parent->get_childCount(); }
    // The registry keeps a loaded asset under its name; this world loads none itself.
    static void KeepSlot(int32_t slot, const Ref<RederEngine::Object>& asset) { (*StaticsOf<AssetRegistry>().slots)[slot] = asset; }
    Ref<PlacedProp> rotatedProp;
};

TEST_F(PropTest, ARotatedPropIsPlacedFlippedAtItsDepthWithItsSetting)
{
    Ref<RotatedPropElement> element = New<GameObject>(Str("prop"))->AddComponent<RotatedPropElement>();
    element->localPosition = {2.0f, 3.0f, 5.0f};
    element->flip = true;
    element->propSetting = 7;
    element->StartInLevel(runtime);
    Ref<RederEngine::Transform> placed = element->prop->get_transform();
    EXPECT_TRUE(Object::OperatorEquals(placed->get_parent(), runtime->get_SpaceRoot()));
    EXPECT_LT(placed->get_localScale().x, 0.0f);
    EXPECT_EQ(placed->get_localPosition().z, RotatedPropElement::kPropDepth);
    EXPECT_EQ(element->prop->setting, 7);
    EXPECT_FALSE(Object::OperatorEquals(element->prop, rotatedProp)) << "a copy of the registry's prop";

    // Through the element base, as a compound copy moves its elements.
    element->get_transform()->set_position({10.0f, 0.0f, 0.0f});
    Ref<LevelElement> asElement = element;
    EXPECT_EQ(asElement->get_Position().x, 12.0f) << "the point in the element's own space";
    asElement->set_Position({11.0f, 1.0f, 5.0f});
    EXPECT_EQ(element->localPosition.x, 1.0f);
    EXPECT_EQ(element->localPosition.y, 1.0f);

    // The point prop: a copy under the level root at the element's point, unturned.
    Ref<PropPointElement> point = New<GameObject>(Str("point prop"))->AddComponent<PropPointElement>();
    point->localPosition = {4.0f, -1.0f, 0.5f};
    Ref<RederEngine::Transform> pointPlaced = point->MakePropTransform(runtime->get_SpaceRoot());
    EXPECT_TRUE(Object::OperatorEquals(pointPlaced->get_parent(), runtime->get_SpaceRoot()));
    EXPECT_EQ(pointPlaced->get_localPosition().x, 4.0f);
    EXPECT_EQ(pointPlaced->get_localPosition().z, 0.5f);

    // Without their asset both prop elements raise the engine's instantiation error at level start.
    AssetRegistry::ClearCache();
    const std::function<void()> starts[] = {
        [&] { New<GameObject>(Str("bare prop"))->AddComponent<RotatedPropElement>()->StartInLevel(runtime); },
        [&] { New<GameObject>(Str("bare point"))->AddComponent<PropPointElement>()->StartInLevel(runtime); },
    };
    for (const std::function<void()>& start : starts)
    {
        try
        {
            start();
            ADD_FAILURE() << "a prop element started without its asset";
        }
        catch (const ThrownException& thrown)
        {
            EXPECT_EQ(thrown.GetException()->GetType()->get_Name()->ToUtf8(), "ArgumentException");
        }
    }
}

TEST_F(PropTest, ACooldownSpawnerRefusesUntilItsCooldownHasRunOut)
{
    Ref<RederEngine::Transform> parent = New<GameObject>(Str("parent"))->get_transform();
    Ref<RederEngine::Transform> point = New<GameObject>(Str("point"))->get_transform();
    point->SetParent(parent, false);
    Ref<CooldownSpawner> spawner = New<GameObject>(Str("spawner"))->AddComponent<CooldownSpawner>();
    spawner->pool = Pool();
    spawner->spawnPoint = point;
    spawner->Start();
    const float first = Now();
    auto advanceTo = [&](float seconds) {
        while (Now() - first < seconds)
            Tick(0.05f);
    };

    EXPECT_TRUE(spawner->TrySpawn());
    EXPECT_EQ(Made(parent), 2) << "the spawn point and the normal prefab";
    advanceTo(1.0f);
    EXPECT_FALSE(spawner->TrySpawn());
    EXPECT_EQ(Made(parent), 2) << "no cooldown prefab by default";
    spawner->cooldownIndex = 1;
    EXPECT_FALSE(spawner->TrySpawn());
    EXPECT_EQ(Made(parent), 3);
    advanceTo(2.4f);
    EXPECT_FALSE(spawner->TrySpawn());
    advanceTo(2.5f);
    EXPECT_TRUE(spawner->TrySpawn()) << "2.5 s after the first";
}
class CritterTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        saved = StaticsOf<GameDirector>().Instance;
        Ref<GameObject> owner = New<GameObject>(Str("director"));
        owner->SetActive(false);
        Ref<GameDirector> director = owner->AddComponent<GameDirector>();
        director->levelFlow = New<LevelFlow>(Str("critter"), false, false);
        director->levelFlow->pendingRuntime = runtime;
        StaticsOf<GameDirector>().Instance = director;
        runtime->boundsWatcher = OffscreenTracker::Create(runtime, 10.0f);
        player = MakePlayer("critter");
        player->get_transform()->set_position({0.0f, 5.0f, 0.0f});
        critter = player->get_gameObject()->AddComponent<Critter>();
        critter->player = player;
        critter->idles = States({0});
        critter->specials = States({1});
        critter->reactions = States({2, 3});
        critter->interval = 100.0f;
        critter->countdown = 100.0f; // no idle choices of its own here
        critter->Start();
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>().Instance = saved.Get();
        CreatureWorldTest::TearDown();
    }
    static Ref<System::Array<int32_t>> States(std::initializer_list<int32_t> states)
    {
        Ref<System::Array<int32_t>> array = System::Array<int32_t>::New(static_cast<int32_t>(states.size()));
        int32_t i = 0;
        for (int32_t state : states)
            (*array)[i++] = state;
        return array;
    }
    static Ref<RederEngine::Collider2D> Visitor(bool withBody)
    {
        Ref<GameObject> visitor = New<GameObject>(Str("visitor"));
        if (withBody)
            visitor->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
        return visitor->AddComponent<RederEngine::BoxCollider2D>();
    }

    Rooted<GameDirector> saved;
    Ref<RecordingPlayer> player;
    Ref<Critter> critter;
};

TEST_F(CritterTest, OnlyABodyStartlesItAndItFliesOffOnceTheStartleHasPlayed)
{
    ASSERT_TRUE(Object::OperatorBool(critter->sensor));
    EXPECT_TRUE(critter->sensor->get_isTrigger());
    EXPECT_EQ(critter->get_gameObject()->get_layer(), 12);

    critter->OnTriggerEnter2D(Visitor(false));
    EXPECT_TRUE(critter->sensor->get_enabled()) << "a collider without a body is ignored";
    EXPECT_TRUE(player->TakeCalls().empty());

    critter->OnTriggerEnter2D(Visitor(true));
    EXPECT_EQ(player->TakeCalls(), (std::vector<std::string>{"variant 2"})) << "the startle";
    EXPECT_FALSE(critter->get_enabled());
    EXPECT_FALSE(critter->sensor->get_enabled()) << "it reacts once";
    Wait(0.2f);
    EXPECT_TRUE(player->TakeCalls().empty()) << "waits for the startle to end";
    EXPECT_EQ(runtime->boundsWatcher->entries->get_Count(), 0);

    player->normalizedTime = 1.0f;
    Wait(0.05f);
    EXPECT_EQ(player->TakeCalls(), (std::vector<std::string>{"variant 3"})) << "the flight";
    ASSERT_EQ(runtime->boundsWatcher->entries->get_Count(), 1);
    EXPECT_EQ(runtime->boundsWatcher->entries->get_Item(0).halfWidth, 1.0f);
    Wait(0.5f);
    const Vector3 at = critter->get_transform()->get_position();
    EXPECT_LT(at.x, -0.9f);
    EXPECT_GT(at.y, 5.45f);
    runtime->boundsWatcher->Check(10.0f, -5.0f, 20.0f, 5.0f);
    Frame();
    Wait(0.05f);
    EXPECT_FALSE(Object::OperatorBool(critter)) << "gone once off screen";
}

TEST_F(CritterTest, ASpecialIsFollowedByAnIdleOnceItHasEnded)
{
    critter->PlaySpecial();
    EXPECT_EQ(player->TakeCalls(), (std::vector<std::string>{"variant 1"}));
    Wait(0.1f);
    EXPECT_TRUE(player->TakeCalls().empty());
    player->normalizedTime = 1.0f;
    Wait(0.05f);
    EXPECT_EQ(player->TakeCalls(), (std::vector<std::string>{"variant 0"}));
    Wait(0.1f);
    EXPECT_TRUE(player->TakeCalls().empty()) << "the special's watch is over";
}

} // namespace CharacterTests
