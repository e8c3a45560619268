// What a ground pound leaves behind: the landing effect from the prefab pool and the trail of
// pooled projectiles released while it runs.
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "game/characters/Hero.h"
#include "game/characters/HeroAbilities.h"
#include "game/characters/PoundTrailEmitter.h"
#include "game/characters/PrefabPool.h"
#include "game/characters/tests/CreatureAttackWorld.h"

namespace CharacterTests
{
class PoundEffectTest : public CreatureAttackTest
{
};

TEST_F(PoundEffectTest, ALandingSpawnsItsEffectFromThePoolAtTheModel)
{
    Ref<RederEngine::Transform> level = New<RederEngine::GameObject>(Str("level"))->get_transform();
    HeroRig rig = MakeHeroRig(2.0f, 0.5f);
    rig.walker.character->get_transform()->SetParent(level, true);
    StaticsOf<PrefabPool>().containerParent = New<RederEngine::GameObject>(Str("pools"))->get_transform();
    Ref<PrefabPool> pool = New<RederEngine::GameObject>(Str("effects"))->AddComponent<PrefabPool>();
    pool->entries = New<PoolEntryList>();
    Ref<PoolEntry> entry = New<PoolEntry>();
    entry->prefab = New<RederEngine::GameObject>(Str("dust"))->AddComponent<PooledEffect>();
    pool->entries->Add(entry);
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
