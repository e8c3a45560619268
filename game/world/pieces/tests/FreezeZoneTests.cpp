// The freeze zone as an effect part: open for two updates after each play, a body struck once per
// opening however many of its colliders enter, and a hit effect on each struck character.
#include "api/core/GameObject.h"
#include "api/physics2d/Collider2D.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/pieces/FreezeZone.h"

namespace CharacterTests
{
class FreezeZoneTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        victim = MakeWalker("victim", 0.0f, 0.0f);
        Ref<RederEngine::GameObject> strike = New<RederEngine::GameObject>(Str("strike"));
        Ref<RederEngine::BoxCollider2D> trigger = strike->AddComponent<RederEngine::BoxCollider2D>();
        trigger->set_isTrigger(true);
        freeze = strike->AddComponent<FreezeState>();
        freeze->victimKind = 1;
        pool = New<RederEngine::GameObject>(Str("effects"))->AddComponent<PrefabPool>();
        pool->entries = New<PoolEntryList>();
        Ref<PoolEntry> entry = New<PoolEntry>();
        entry->prefab = New<RederEngine::GameObject>(Str("sparkle"))->AddComponent<PooledEffect>();
        pool->entries->Add(entry);
        zone = strike->AddComponent<FreezeZone>();
        zone->zoneCollider = trigger;
        zone->freezeState = freeze;
        zone->hitEffect = New<PoolSlot>();
        zone->hitEffect->pool = pool;
        zone->Awake();
    }
    bool Open() { return zone->get_enabled() && zone->zoneCollider->get_enabled(); }
    int32_t HitEffects() { return victim.character->get_Model()->get_childCount(); }

    Walker victim;
    Ref<FreezeState> freeze;
    Ref<PrefabPool> pool;
    Ref<FreezeZone> zone;
};

TEST_F(FreezeZoneTest, APlayedZoneStaysOpenForTwoUpdatesAndStrikesABodyOncePerOpening)
{
    EXPECT_FALSE(Open()) << "closed until played";
    const int32_t childrenBefore = HitEffects();
    zone->Play();
    EXPECT_TRUE(Open());
    Ref<RederEngine::Collider2D> first = victim.rigidbody->get_gameObject()->GetComponent<RederEngine::Collider2D>();
    Ref<RederEngine::BoxCollider2D> second = victim.rigidbody->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    zone->OnTriggerEnter2D(first);
    zone->OnTriggerEnter2D(second);
    EXPECT_EQ(freeze->frozen->get_Count(), 1);
    EXPECT_EQ(HitEffects(), childrenBefore + 1) << "one hit effect under the struck character's model";
    EXPECT_TRUE(zone->IsPlaying()) << "busy while the freeze period runs";

    zone->Update();
    zone->Update();
    EXPECT_TRUE(Open());
    zone->Update();
    EXPECT_FALSE(Open());
    EXPECT_EQ(zone->touched->get_Count(), 0);
}

TEST_F(FreezeZoneTest, PlayingTwiceInARowKeepsTheZoneOpenForTwoUpdatesAfterTheSecondPlay)
{
    zone->Play();
    zone->Update();
    zone->Play();
    zone->Update();
    zone->Update();
    EXPECT_TRUE(Open());
    zone->Update();
    EXPECT_FALSE(Open());
}
} // namespace CharacterTests
