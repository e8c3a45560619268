// Herd animals, placed props and the pool spawners.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "game/characters/PrefabPool.h"
#include "game/levels/mechanics/creatures/HerdAnimal.h"
#include "game/levels/mechanics/creatures/PoolSpawners.h"
#include "game/levels/mechanics/creatures/PropElements.h"
#include "game/levels/mechanics/creatures/tests/CreatureWorld.h"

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
        StaticsOf<RotatedPropElement>().rotatedProp = New<GameObject>(Str("rotated"))->AddComponent<PlacedProp>();
        StaticsOf<RotatedPropElement>().pointProp = New<GameObject>(Str("point"))->AddComponent<PlacedProp>();
        StaticsOf<PrefabPool>().containerParent = New<GameObject>(Str("pools"))->get_transform();
    }
    void TearDown() override
    {
        StaticsOf<RotatedPropElement>() = {};
        StaticsOf<PrefabPool>().containerParent = nullptr;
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
    EXPECT_FALSE(Object::OperatorEquals(element->prop, StaticsOf<RotatedPropElement>().rotatedProp));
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
} // namespace CharacterTests
