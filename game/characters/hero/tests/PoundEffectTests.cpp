// What a ground pound leaves behind: the landing effect from the prefab pool and the trail of
// pooled projectiles released while it runs; the pound gear's triggered effects and the hero's
// own effect spawn.
#include <initializer_list>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/hero/PoundTrailEmitter.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/characters/core/tests/CreatureAttackWorld.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/world/elements/PoolSpawners.h"

namespace CharacterTests
{
class PoundEffectTest : public CreatureAttackTest
{
protected:
    // A hero under a level object and a prefab pool of pooled effects with the given names.
    Ref<PrefabPool> MakeEffectPool(const HeroRig& rig, std::initializer_list<const char*> names)
    {
        level = New<RederEngine::GameObject>(Str("level"))->get_transform();
        rig.walker.character->get_transform()->SetParent(level, true);
        DisposalRegistry::Create(New<RederEngine::GameObject>(Str("pools"))->get_transform());
        Ref<PrefabPool> pool = New<RederEngine::GameObject>(Str("effects"))->AddComponent<PrefabPool>();
        pool->entries = New<PoolEntryList>();
        for (const char* name : names)
        {
            Ref<PoolEntry> entry = New<PoolEntry>();
            entry->prefab = New<RederEngine::GameObject>(Str(name))->AddComponent<PooledEffect>();
            pool->entries->Add(entry);
        }
        return pool;
    }
    void TearDown() override
    {
        if (Ref<DisposalRegistry> root = DisposalRegistry::get_Instance())
            root->Release();
        CreatureAttackTest::TearDown();
    }
    Ref<RederEngine::Transform> level;
};

TEST_F(PoundEffectTest, ALandingSpawnsItsEffectFromThePoolAtTheModel)
{
    HeroRig rig = MakeHeroRig(2.0f, 0.5f);
    Ref<PrefabPool> pool = MakeEffectPool(rig, {"dust"});
    rig.pound->landingEffectPool = pool;
    rig.pound->landingEffectIndex = 0;
    rig.pound->Start();
    EXPECT_TRUE(RederEngine::Object::OperatorBool(pool->container)) << "the pool is ready before the first landing";

    Step(rig.walker, 3);
    ASSERT_TRUE(rig.walker.ground->get_IsGrounded());
    ASSERT_TRUE(rig.pound->TryBegin());
    EXPECT_FALSE(rig.pound->UpdateState()) << "started on the ground: lands at once";
    ASSERT_EQ(level->get_childCount(), 2);
    Ref<RederEngine::Transform> effect = level->GetChild(1);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(effect->GetComponent<PooledEffect>()));
    EXPECT_NEAR(effect->get_localPosition().x, rig.walker.character->get_Model()->get_localPosition().x, 1e-5f);
}

TEST_F(PoundEffectTest, TheHerosEffectSpawnsFromItsOwnersPoolBesideTheModel)
{
    HeroRig rig = MakeHeroRig(2.0f, 0.5f);
    Ref<PrefabPool> pool = MakeEffectPool(rig, {"spark", "puff"});
    rig.hero->effectPrefabIndex = 1;
    Ref<RederEngine::Transform> at = New<RederEngine::GameObject>(Str("at"))->get_transform();
    at->set_position({3.0f, 1.5f, 0.0f});

    rig.hero->SpawnEffectAt(at);
    EXPECT_EQ(level->get_childCount(), 1) << "no owner: nothing";
    rig.hero->effectsOwner = pool->get_transform(); // the pool on the owner's object
    rig.hero->SpawnEffectAt(at);
    rig.hero->effectsOwner = pool;
    rig.hero->SpawnEffectAt(rig.hero->get_Model());
    // An owner of another object whose member `pool` is the effect pool.
    Ref<CooldownSpawner> holder = New<RederEngine::GameObject>(Str("holder"))->AddComponent<CooldownSpawner>();
    holder->pool = pool;
    rig.hero->effectsOwner = holder;
    rig.hero->SpawnEffectAt(at);
    ASSERT_EQ(level->get_childCount(), 4);
    EXPECT_NEAR(level->GetChild(3)->get_position().x, 3.0f, 1e-5f);
    holder->pool = nullptr;
    rig.hero->SpawnEffectAt(at);
    EXPECT_EQ(level->get_childCount(), 4) << "an owner with an empty member spawns nothing";
    Ref<PooledEffect> first = level->GetChild(1)->GetComponent<PooledEffect>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(first));
    EXPECT_EQ(first->poolIndex, 1);
    EXPECT_NEAR(first->get_transform()->get_position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(first->get_transform()->get_position().y, 1.5f, 1e-5f);
    EXPECT_NEAR(level->GetChild(2)->get_position().x, rig.hero->get_Model()->get_position().x, 1e-5f);
}

TEST_F(PoundEffectTest, AHitEffectSpawnsAtTheHitBodysCentreOfMassAndABounceCanAddThePoundsLanding)
{
    HeroRig rig = MakeHeroRig(2.0f, 0.5f);
    Ref<PrefabPool> pool = MakeEffectPool(rig, {"spark"});
    rig.hero->effectPrefabIndex = 0;
    rig.hero->effectsOwner = pool;
    Walker struck = MakeWalker("struck", -3.0f, 2.0f);
    rig.hero->SpawnHitEffectAt(New<HitInfo>(3, nullptr));
    EXPECT_EQ(level->get_childCount(), 1) << "a hit without a body spawns nothing";
    rig.hero->SpawnHitEffectAt(New<HitInfo>(3, struck.rigidbody));
    ASSERT_EQ(level->get_childCount(), 2);
    const RederEngine::Vector2 centre = struck.rigidbody->get_worldCenterOfMass();
    EXPECT_NEAR(level->GetChild(1)->get_position().x, centre.x, 1e-5f);
    EXPECT_NEAR(level->GetChild(1)->get_position().y, centre.y, 1e-5f);
    EXPECT_THROW(rig.hero->SpawnHitEffectAt(struck.rigidbody), ThrownException) << "a record of another class";

    rig.pound->landingEffectPool = pool;
    rig.pound->landingEffectIndex = 0;
    rig.hero->OnBounceEventWithPoundEffect(nullptr, 5);
    EXPECT_EQ(rig.hero->airJumps, 1);
    EXPECT_EQ(level->get_childCount(), 3) << "the landing effect follows the bounce event";
}

TEST_F(PoundEffectTest, ThePoundGearTriggersOnlyWhatImplementsTheTrigger)
{
    HeroRig rig = MakeHeroRig(2.0f, 4.0f);
    Ref<PoundTrailEmitter> trail = rig.walker.character->get_gameObject()->AddComponent<PoundTrailEmitter>();
    trail->hero = rig.hero;
    rig.walker.character->SetState(rig.pound);
    Hero::PoundGear::TriggerEffect(nullptr);
    Hero::PoundGear::TriggerEffect(trail->get_transform());
    EXPECT_FALSE(trail->get_enabled()) << "a transform is no trigger";
    Ref<Hero::PoundGear> gear = New<Hero::PoundGear>();
    gear->startEffect = trail;
    gear->PlayStartEffect();
    EXPECT_TRUE(trail->get_enabled()) << "the trail goes off with the pound's start";
    RederEngine::Object::DestroyImmediate(trail);
    gear->PlayStartEffect(); // a destroyed effect is passed over
}

TEST_F(PoundEffectTest, TheTrailReleasesOneProjectilePerIntervalAndAtMostOneAFrame)
{
    HeroRig rig = MakeHeroRig(2.0f, 4.0f);
    Ref<PoundTrailEmitter> trail = rig.walker.character->get_gameObject()->AddComponent<PoundTrailEmitter>();
    trail->hero = rig.hero;
    trail->projectilePrefab = MakeProjectilePrefab(1.0f);
    trail->offset = {0.0f, -0.5f, 0.0f};
    EXPECT_FALSE(trail->get_enabled()) << "off until triggered";
    rig.walker.character->SetState(rig.pound);

    EXPECT_TRUE(trail->Trigger());
    const float start = trail->lastReleaseTime;
    EXPECT_TRUE(trail->get_enabled());
    Jump(0.1f);
    trail->Update();
    EXPECT_TRUE(launches.empty());
    Jump(0.1f);
    trail->Update();
    ASSERT_EQ(launches.size(), 1u) << "at the interval";
    EXPECT_FLOAT_EQ(launches[0].x, 0.0f) << "released at rest";
    EXPECT_NEAR(trail->lastReleaseTime, start + 0.2f, 1e-5f);
    Tick(0.7f); // a pause
    trail->Update();
    EXPECT_EQ(launches.size(), 2u) << "one release for the frame";
    EXPECT_NEAR(trail->lastReleaseTime, start + 0.4f, 1e-5f);

    rig.walker.character->EndCurrentState();
    trail->Update();
    EXPECT_FALSE(trail->get_enabled()) << "the pound is over";
}
} // namespace CharacterTests
