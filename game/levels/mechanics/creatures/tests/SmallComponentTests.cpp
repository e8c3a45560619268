// The orbiting projectile and its ring, and the contact sway.
#include <gtest/gtest.h>
#include "api/physics2d/Collider2D.h"
#include "game/assets/AssetRegistry.h"
#include "game/framework/context/GameContext.h"
#include "game/levels/mechanics/creatures/OrbitProjectile.h"
#include "game/levels/mechanics/creatures/SwayOnContact.h"
#include "game/levels/mechanics/creatures/tests/CreatureWorld.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Rigidbody2D;

class OrbitTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        // The game's pools need the registry's entry table.
        (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] = Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
        Ref<GameObject> hub = New<GameObject>(Str("hub"));
        hub->get_transform()->set_position({1.0f, 1.0f, 0.0f});
        centre = hub->AddComponent<Rigidbody2D>();
        centre->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
        Ref<GameObject> object = New<GameObject>(Str("orbiter"));
        prefab = object->AddComponent<OrbitProjectile>();
        prefab->body = object->AddComponent<Rigidbody2D>();
        prefab->body->set_gravityScale(0.0f);
        prefab->spinSpeed = 90.0f;
        prefab->timer = 3.0f;
        finished = 0;
    }
    Ref<OrbitRing> Ring(int32_t clear, int32_t spawn)
    {
        Ref<OrbitRing> ring = New<GameObject>(Str("ring"))->AddComponent<OrbitRing>();
        ring->prefab = prefab;
        ring->centre = centre;
        ring->startAngle = 30.0f;
        ring->clearSignal = clear;
        ring->spawnSignal = spawn;
        return ring;
    }
    void CountFinishes(Ref<OrbitProjectile> projectile)
    {
        int32_t* count = &finished;
        projectile->onFinished = ProjectileFinishedHandler::FromLambda([count](Ref<ProjectileBase>) { ++*count; });
    }

    Ref<Rigidbody2D> centre;
    Ref<OrbitProjectile> prefab;
    int32_t finished;
};

TEST_F(OrbitTest, TheRadiusShrinksFromTwoAtLaunchToOneAtTheEnd)
{
    prefab->get_transform()->set_position({0.0f, 0.0f, 4.0f});
    prefab->Launch(centre, 0.0f, {0.0f, 0.5f, 9.0f}, 3.0f);
    const RederEngine::Vector3 at = prefab->get_transform()->get_position();
    EXPECT_NEAR(at.x, 3.0f, 1e-5f);
    EXPECT_NEAR(at.y, 1.5f, 1e-5f) << "the offset's x and y";
    EXPECT_EQ(at.z, 4.0f) << "its own depth kept";
    prefab->timer = 0.0f;
    EXPECT_NEAR(prefab->OrbitPoint().x, 2.0f, 1e-5f);
    prefab->timer = 1.5f;
    EXPECT_NEAR(prefab->OrbitPoint().x, 2.5f, 1e-5f);
}

TEST_F(OrbitTest, ASignalThatIsBothClearAndSpawnOnlyClears)
{
    Ref<OrbitRing> ring = Ring(0, 1);
    ring->OnSignal(1);
    Ref<OrbitProjectile> first = (*ring->live)[0];
    ASSERT_TRUE(Object::OperatorBool(first));
    EXPECT_NEAR(first->angle, 30.0f * OrbitProjectile::kDegreesToRadians, 1e-5f);
    CountFinishes(first);
    ring->clearSignal = 1;
    ring->OnSignal(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Object::OperatorBool((*ring->live)[0])) << "nothing launched again";
    ring->OnSignal(7);
    EXPECT_FALSE(Object::OperatorBool((*ring->live)[0])) << "other signals do nothing";
}

TEST_F(OrbitTest, AMirroredCentreSpinsTheRingTheOtherWayFromTheMirroredAngle)
{
    centre->get_transform()->set_localScale({-1.0f, 1.0f, 1.0f});
    Ref<OrbitRing> ring = Ring(0, 1);
    ring->OnSignal(1);
    Ref<OrbitProjectile> launched = (*ring->live)[0];
    EXPECT_EQ(launched->spinSpeed, -90.0f);
    EXPECT_NEAR(launched->angle, 150.0f * OrbitProjectile::kDegreesToRadians, 1e-5f);
}

TEST_F(CreatureWorldTest, SwayOnContactPicksItsClipByMotionAndSkipsAStandingBody)
{
    Ref<SwayOnContact> sway = New<GameObject>(Str("grass"))->AddComponent<SwayOnContact>();
    sway->swayWithClip = Str("with");
    sway->swayAgainstClip = Str("against");
    EXPECT_EQ(sway->ClipFor(0.0f, 1.0f), nullptr);
    EXPECT_EQ(sway->ClipFor(2.0f, 1.0f)->ToUtf8(), "with");
    EXPECT_EQ(sway->ClipFor(-2.0f, 1.0f)->ToUtf8(), "against");
    EXPECT_EQ(sway->ClipFor(-2.0f, -1.0f)->ToUtf8(), "with");
    // A standing hero plays nothing (the sway has no animation to play on).
    rig.hero->get_BodyRigidbody()->set_velocity({0.0f, 3.0f});
    EXPECT_NO_THROW(sway->OnTriggerEnter2D(HeroCollider()));
}
} // namespace CharacterTests
