// Scattered particle entries: back in the pool a second later, in the order their waits complete,
// never twice on the free stack, and nothing done once the pool is gone.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "game/session/context/AssetRegistry.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/pieces/ParticleCloudPool.h"
#include "game/tests/SceneDouble.h"

namespace
{
using ParticleCloud = ParticleCloudPool::ParticleCloud;

class ParticleCloudPoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<ActionManager>().instance = nullptr;
        // The pool makes its two copies on waking, from the registry's effect.
        AssetRegistry::ClearCache();
        GameTests::SetResource(AssetRegistry::SlotName(ParticleCloudPool::kEffectSlot), New<RederEngine::GameObject>(Str("cloud")));
        pool = New<RederEngine::GameObject>(Str("clouds"))->AddComponent<ParticleCloudPool>();
    }
    void TearDown() override { GameTests::ResetScene(); }
    void Frames(float seconds)
    {
        GameTests::Scene().deltaTime = 0.25f;
        for (float t = 0.0f; t < seconds; t += 0.25f)
            ActionManager::get_Instance()->Update();
    }
    Ref<ParticleCloudPool> pool;
};

TEST_F(ParticleCloudPoolTest, AScatteredEntryIsFreeASecondLaterAndTheNextHandedOut)
{
    Ref<ParticleCloud> entry = pool->Spawn(1.0f, 2.0f, 0.0f);
    pool->Spawn(0.0f, 0.0f, 0.0f);
    pool->Vevov(entry);
    Frames(0.75f);
    EXPECT_TRUE(pool->active->Contains(entry));
    EXPECT_TRUE(entry->object->get_activeSelf());
    Frames(0.25f);
    EXPECT_FALSE(pool->active->Contains(entry));
    EXPECT_FALSE(entry->object->get_activeSelf());
    EXPECT_TRUE(pool->Spawn(0.0f, 0.0f, 0.0f) == entry);
}

TEST_F(ParticleCloudPoolTest, TwoScatteredInOneFrameReturnInTheOrderTheirWaitsComplete)
{
    Ref<ParticleCloud> a = pool->Spawn(0.0f, 0.0f, 0.0f);
    Ref<ParticleCloud> b = pool->Spawn(0.0f, 0.0f, 0.0f);
    pool->Vevov(a);
    pool->Vevov(b);
    Frames(1.0f);
    EXPECT_EQ(pool->active->get_Count(), 0);
    ASSERT_EQ(pool->free->get_Count(), 2);
    EXPECT_TRUE(pool->free->Pop() == b) << "b completed last, so it is on top";
    EXPECT_TRUE(pool->free->Pop() == a);
}

TEST_F(ParticleCloudPoolTest, AnEntryReleasedMeanwhileIsNotPushedTwiceAndAGonePoolIsLeftAlone)
{
    Ref<ParticleCloud> a = pool->Spawn(0.0f, 0.0f, 0.0f);
    pool->Spawn(0.0f, 0.0f, 0.0f);
    pool->Vevov(a);
    pool->ReleaseAll();
    Frames(1.0f);
    EXPECT_EQ(pool->free->get_Count(), 2);
    EXPECT_FALSE(pool->Spawn(0.0f, 0.0f, 0.0f) == pool->Spawn(0.0f, 0.0f, 0.0f)) << "two spawns, two objects";

    Ref<ParticleCloud> c = pool->Spawn(0.0f, 0.0f, 0.0f);
    pool->Vevov(c);
    c->transform->SetParent(nullptr); // outlives its pool
    RederEngine::Object::DestroyImmediate(pool->get_gameObject());
    EXPECT_NO_THROW(Frames(1.0f));
    EXPECT_TRUE(c->object->get_activeSelf()) << "nothing done for a destroyed pool";
}
} // namespace
