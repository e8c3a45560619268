// The particle cloud pool on particle-system doubles: copies made on waking, reused, burst and
// released, stopped and cleared while pooled.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/effects/tests/ParticleDouble.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/pieces/ParticleCloudPool.h"
#include "game/tests/SceneDouble.h"

namespace
{
using ParticleCloud = ParticleCloudPool::ParticleCloud;
using RederEngine::GameObject;
using RederEngine::ParticleSystem;

class ParticleCloudTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetParticleDouble();
        StaticsOf<ActionManager>().instance = nullptr;
        AssetRegistry::ClearCache();
        Ref<GameObject> effect = New<GameObject>(Str("cloud"));
        effect->AddComponent<ParticleSystem>();
        GameTests::SetResource(AssetRegistry::SlotName(ParticleCloudPool::kEffectSlot), effect);
        pool = New<GameObject>(Str("clouds"))->AddComponent<ParticleCloudPool>();
    }
    void TearDown() override
    {
        GameTests::ResetScene();
        AssetRegistry::ClearCache();
    }
    void Frames(float seconds)
    {
        GameTests::Scene().deltaTime = 0.25f;
        for (float t = 0.0f; t < seconds; t += 0.25f)
            ActionManager::get_Instance()->Update();
    }
    static GameTests::ParticleState& State(const Ref<ParticleCloud>& entry) { return GameTests::ParticlesOf(entry->system); }
    static ParticleSystem::Particle Moving(float vx, float vy)
    {
        ParticleSystem::Particle particle{};
        particle.velocity = {vx, vy, 0.0f};
        particle.remainingLifetime = 3.0f;
        particle.startLifetime = 4.0f;
        return particle;
    }
    Ref<ParticleCloudPool> pool;
};

TEST_F(ParticleCloudTest, TheFirstTwoSpawnsUseTheWakingCopiesAndAThirdMakesANewOne)
{
    ASSERT_EQ(pool->free->get_Count(), 2);
    const Ref<ParticleCloud> pooled = pool->free->Peek();
    EXPECT_FALSE(pooled->object->get_activeSelf());
    EXPECT_EQ(State(pooled).clears, 1) << "made stopped and cleared";

    Ref<ParticleCloud> a = pool->Spawn(1.0f, 2.0f, 3.0f);
    Ref<ParticleCloud> b = pool->Spawn(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(pool->free->get_Count(), 0);
    EXPECT_EQ(pool->get_transform()->get_childCount(), 2);
    EXPECT_TRUE(a->object->get_activeSelf());
    EXPECT_TRUE(State(a).playing && State(a).emitting);
    EXPECT_EQ(a->transform->get_localPosition().y, 2.0f);

    Ref<ParticleCloud> c = pool->Spawn(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(pool->get_transform()->get_childCount(), 3);
    EXPECT_TRUE(State(c).playing);
    EXPECT_EQ(pool->active->get_Count(), 3);
}

TEST_F(ParticleCloudTest, ABurstFlingsTheParticlesAndTheEntryIsReusedASecondLater)
{
    Ref<ParticleCloud> entry = pool->Spawn(0.0f, 0.0f, 0.0f);
    Ref<ParticleCloud> empty = pool->Spawn(0.0f, 0.0f, 0.0f);
    State(entry).particles = {Moving(1.0f, 2.0f), Moving(-1.0f, 0.0f)};
    pool->Vevov(entry);
    pool->Vevov(empty);
    const auto& flung = State(entry).particles;
    ASSERT_EQ(flung.size(), 2u);
    EXPECT_EQ(flung[0].velocity.y, 1000.0f);
    EXPECT_EQ(flung[1].velocity.x, -500.0f);
    EXPECT_EQ(flung[0].remainingLifetime, 1.0f);
    EXPECT_EQ(flung[1].startLifetime, 1.0f);
    EXPECT_TRUE(State(empty).particles.empty()) << "nothing written for no particles";

    Frames(0.75f);
    EXPECT_TRUE(pool->active->Contains(entry));
    Frames(0.25f);
    EXPECT_EQ(pool->active->get_Count(), 0);
    EXPECT_EQ(pool->free->get_Count(), 2) << "the empty one came back too";
    EXPECT_FALSE(State(entry).playing);
    EXPECT_TRUE(pool->Spawn(0.0f, 0.0f, 0.0f) == empty) << "the last returned is reused first";
    EXPECT_TRUE(pool->Spawn(0.0f, 0.0f, 0.0f) == entry);
}

TEST_F(ParticleCloudTest, ReleaseAllPoolsEveryCopyStoppedAndClearedAndNoEntryTwice)
{
    Ref<ParticleCloud> a = pool->Spawn(0.0f, 0.0f, 0.0f);
    Ref<ParticleCloud> b = pool->Spawn(0.0f, 0.0f, 0.0f);
    Ref<ParticleCloud> c = pool->Spawn(0.0f, 0.0f, 0.0f);
    State(b).particles = {Moving(1.0f, 1.0f)};
    pool->ReleaseAll();
    EXPECT_EQ(pool->active->get_Count(), 0);
    for (const Ref<ParticleCloud>& entry : {a, b, c})
    {
        EXPECT_FALSE(entry->object->get_activeSelf());
        EXPECT_FALSE(State(entry).playing);
        EXPECT_EQ(State(entry).clears, 2);
    }
    EXPECT_TRUE(State(b).particles.empty());

    pool->Release(a);
    EXPECT_EQ(pool->free->get_Count(), 3) << "a pooled entry is not pushed again";
    EXPECT_EQ(State(a).clears, 2);
}

TEST_F(ParticleCloudTest, AConfiguredCloudIsSlowAndLongLived)
{
    Ref<ParticleCloud> entry = pool->Spawn(0.0f, 0.0f, 0.0f);
    ParticleCloudPool::Configure(entry, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(State(entry).startLifetime, 100.0f);
    EXPECT_EQ(State(entry).startSpeed, 0.01f);
    EXPECT_EQ(entry->transform->get_localPosition().z, 6.0f);
}
} // namespace
