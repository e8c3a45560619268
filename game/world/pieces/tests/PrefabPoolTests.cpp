// The effect pool: reuse order, growth, the prefab's scale on reuse, keeping an effect, working
// without a container parent, and effects returning once their parts stop.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "game/framework/pools/EffectPart.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/framework/pools/PoolSlot.h"
#include "game/world/pieces/LegacyAnimationPart.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "game/world/pieces/tests/PieceDoubles.h"
#include "game/tests/SceneDouble.h"

namespace
{
using GameTests::ScriptedPart;
using RederEngine::GameObject;
using RederEngine::Transform;
using RederEngine::Vector3;

class PrefabPoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        DisposalRegistry::Create(New<GameObject>(Str("pools"))->get_transform());
        prefab = New<GameObject>(Str("dust"))->AddComponent<PooledEffect>();
        pool = New<GameObject>(Str("effects"))->AddComponent<PrefabPool>();
        pool->entries = New<PoolEntryList>();
        Ref<PoolEntry> entry = New<PoolEntry>();
        entry->prefab = prefab;
        entry->prewarmCount = 1;
        pool->entries->Add(entry);
        parent = New<GameObject>(Str("level"))->get_transform();
    }
    void TearDown() override
    {
        if (Ref<DisposalRegistry> root = DisposalRegistry::get_Instance())
            root->Release();
    }
    Ref<PoolEntry> Entry() { return pool->entries->get_Item(0); }
    int32_t FreeCount() { return Entry()->freeInstances->get_Count(); }
    // The spawned effect with one part of its own (instances are made without the prefab's fields).
    Ref<ScriptedPart> GivePart(const Ref<PooledEffect>& effect, bool loops)
    {
        Ref<ScriptedPart> part = effect->get_gameObject()->AddComponent<ScriptedPart>();
        part->loops = loops;
        effect->parts = System::Array<EffectPart>::New(1);
        (*effect->parts)[0] = part;
        effect->RefreshLooping();
        return part;
    }

    Ref<PooledEffect> prefab;
    Ref<PrefabPool> pool;
    Ref<Transform> parent;
};

TEST_F(PrefabPoolTest, APrewarmedInstanceIsReusedFirstThenTheEntryGrowsAndTakesBothBack)
{
    pool->EnsureContainer();
    ASSERT_TRUE(pool->container);
    EXPECT_TRUE(pool->container->get_parent() == DisposalRegistry::get_Instance()->get_PoolParent()) << "under the scene's pool root";
    ASSERT_EQ(FreeCount(), 1);
    Ref<PooledEffect> prewarmed = Entry()->freeInstances->Peek();
    EXPECT_FALSE(prewarmed->get_gameObject()->get_activeSelf());

    Ref<PooledEffect> first = pool->Spawn(0, parent, 1.0f, 2.0f, 3.0f);
    Ref<PooledEffect> second = pool->Spawn(0, parent, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(first == prewarmed);
    EXPECT_FALSE(second == prewarmed);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(first->get_transform()->get_parent() == parent);
    const Vector3 at = first->get_transform()->get_localPosition();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.z, 3.0f);
    EXPECT_EQ(FreeCount(), 0);

    first->releaseHandler->Invoke(first, false);
    second->releaseHandler->Invoke(second, false);
    EXPECT_EQ(FreeCount(), 2);
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(second->get_transform()->get_parent() == pool->container);
    EXPECT_TRUE(pool->Spawn(0, parent, 0, 0, 0) == second) << "last returned, first handed out";
}

TEST_F(PrefabPoolTest, AReusedEffectGetsThePrefabsScaleBackAndAKeptEffectStaysWhereItIs)
{
    prefab->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
    Ref<PooledEffect> effect = pool->Spawn(0, parent, 0, 0, 0);
    effect->get_transform()->set_localScale({5.0f, 5.0f, 5.0f});
    pool->Despawn(effect, false);
    EXPECT_TRUE(pool->Spawn(0, parent, 0, 0, 0) == effect);
    EXPECT_EQ(effect->get_transform()->get_localScale().x, 2.0f);

    pool->Despawn(effect, true);
    EXPECT_TRUE(effect->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(effect->get_transform()->get_parent() == parent);
    EXPECT_EQ(FreeCount(), 0);
}

TEST_F(PrefabPoolTest, WithoutAContainerParentSpawningWorksAndMakesNoContainer)
{
    DisposalRegistry::get_Instance()->Release();
    Ref<PoolSlot> slot = New<PoolSlot>();
    slot->pool = pool;
    slot->Prepare();
    Ref<PooledEffect> effect = slot->Spawn(parent, 0, 0, 0);
    ASSERT_TRUE(effect);
    EXPECT_FALSE(pool->container);
    EXPECT_TRUE(effect->get_transform()->get_parent() == parent);
    pool->Despawn(effect, false);
    EXPECT_EQ(FreeCount(), 1);
    EXPECT_TRUE(pool->Spawn(0, parent, 0, 0, 0) == effect);

    RederEngine::Object::DestroyImmediate(pool->get_gameObject());
    EXPECT_FALSE(slot->Spawn(parent, 0, 0, 0)) << "a slot whose pool is gone answers null";
}

TEST_F(PrefabPoolTest, AOneShotEffectReturnsTheFirstFrameAfterItsPartsStopAndALoopingOneOnlyOnceStopped)
{
    GameTests::SceneState& scene = GameTests::Scene();
    Ref<PooledEffect> oneShot = pool->Spawn(0, parent, 0, 0, 0);
    Ref<ScriptedPart> part = GivePart(oneShot, false);
    oneShot->Play();
    part->playing = false; // the part ends within its first frame
    oneShot->Update();
    EXPECT_TRUE(oneShot->get_gameObject()->get_activeSelf()) << "parts need a frame to start";
    scene.frameCount += 1;
    oneShot->Update();
    EXPECT_FALSE(oneShot->get_gameObject()->get_activeSelf());

    Ref<PooledEffect> looping = pool->Spawn(0, parent, 0, 0, 0);
    ASSERT_TRUE(looping == oneShot);
    Ref<PooledEffect> loop = pool->Spawn(0, parent, 0, 0, 0);
    GivePart(loop, true);
    loop->Play();
    scene.frameCount += 5;
    loop->Update();
    EXPECT_TRUE(loop->get_gameObject()->get_activeSelf());
    loop->Stop();
    loop->Update();
    EXPECT_FALSE(loop->get_gameObject()->get_activeSelf());
}
TEST_F(PrefabPoolTest, ALoopingClipPartKeepsItsEffectAliveWhileItPlays)
{
    GameTests::InstallUiDouble(); // the engine's side of the legacy animation
    GameTests::ResetUiDouble();
    Ref<PooledEffect> effect = pool->Spawn(0, parent, 0, 0, 0);
    Ref<RederEngine::Animation> clip = effect->get_gameObject()->AddComponent<RederEngine::Animation>();
    GameTests::GiveLegacyClip(clip, 1.0f, true);
    Ref<LegacyAnimationPart> part = effect->get_gameObject()->AddComponent<LegacyAnimationPart>();
    part->animationComponent = New<GameObject>(Str("elsewhere"))->AddComponent<RederEngine::Animation>();
    EXPECT_FALSE(part->IsLooping()) << "a component without a clip does not loop";
    part->FindAnimation();
    EXPECT_TRUE(part->animationComponent == clip) << "a component on another object is replaced";
    effect->parts = System::Array<EffectPart>::New(1);
    (*effect->parts)[0] = part;
    effect->RefreshLooping();
    effect->Play();
    GameTests::Scene().frameCount += 3;
    effect->Update();
    EXPECT_TRUE(effect->get_gameObject()->get_activeSelf()) << "looping and playing, though it reports nothing";
    part->reportPlaying = true;
    EXPECT_TRUE(part->IsPlaying());
    effect->Stop();
    EXPECT_FALSE(part->IsPlaying()) << "stopping the effect stops the clip";
    effect->Update();
    EXPECT_FALSE(effect->get_gameObject()->get_activeSelf());
}
} // namespace
