// The thrown projectile's life, the orbiting projectile and its ring, the contact sway and the
// ground-anchored group.
#include <gtest/gtest.h>
#include "api/physics2d/Collider2D.h"
#include "game/session/context/AssetRegistry.h"
#include "api/physics2d/Joint2D.h"
#include "game/world/elements/GroundAnchorGroup.h"
#include "game/world/elements/OrbitProjectile.h"
#include "game/world/elements/SwayOnContact.h"
#include "game/world/elements/tests/CreatureWorld.h"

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

TEST_F(OrbitTest, AHitTellsTheRingItsSlotAndOnlyASpentProjectileLeavesIt)
{
    Ref<OrbitRing> ring = Ring(0, 1);
    ring->count = 2;
    ring->Awake();
    ring->OnSignal(1);
    Ref<OrbitProjectile> first = (*ring->live)[0];
    Ref<OrbitProjectile> second = (*ring->live)[1];
    ASSERT_TRUE(Object::OperatorBool(first) && Object::OperatorBool(second));
    CountFinishes(first);
    CountFinishes(second);
    first->piercing = true;
    first->OnHit(centre);
    EXPECT_EQ(finished, 0) << "a piercing projectile flies on";
    EXPECT_TRUE(Object::OperatorBool((*ring->live)[0]));
    second->OnHit(centre);
    EXPECT_EQ(finished, 1) << "the other is recycled";
    EXPECT_FALSE(Object::OperatorBool((*ring->live)[1])) << "and leaves its own slot";
    EXPECT_TRUE(Object::OperatorBool((*ring->live)[0]));
}

TEST_F(CreatureWorldTest, AProjectileTouchingAnExpiringLayerEndsWithinOneAndAHalfFrames)
{
    Ref<ProjectileBase> dart = New<GameObject>(Str("dart"))->AddComponent<ProjectileBase>();
    Tick(0.05f);
    struct Touch
    {
        int32_t layer;
        bool trigger;
        float left;
    };
    for (const Touch& t : {Touch{0, false, 0.075f}, Touch{7, false, 0.075f}, Touch{7, true, 3.0f}, Touch{5, false, 3.0f}})
    {
        Ref<GameObject> wall = New<GameObject>(Str("wall"));
        wall->set_layer(t.layer);
        Ref<RederEngine::BoxCollider2D> box = wall->AddComponent<RederEngine::BoxCollider2D>();
        box->set_isTrigger(t.trigger);
        dart->set_Lifetime(3.0f);
        dart->OnTriggerEnter2D(box);
        EXPECT_NEAR(dart->get_Lifetime(), t.left, 1e-5f) << t.layer << " " << t.trigger;
    }
    int32_t finished = 0;
    int32_t* count = &finished;
    dart->onFinished = ProjectileFinishedHandler::FromLambda([count](Ref<ProjectileBase>) { ++*count; });
    dart->set_Lifetime(0.075f);
    dart->Update();
    EXPECT_EQ(finished, 0);
    dart->Update();
    EXPECT_EQ(finished, 1) << "recycled once its life ran out";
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
TEST_F(CreatureWorldTest, AGroupLandingOnABodyResetsItsPartsAndAnchorsThemAFrameLater)
{
    Ref<GameObject> groupObject = New<GameObject>(Str("group"));
    groupObject->get_transform()->set_position({20.0f, 1.0f, 0.0f});
    Ref<GroundAnchorGroup> group = groupObject->AddComponent<GroundAnchorGroup>();
    group->cooldown = 2.0f;
    Ref<GameObject> partObject = New<GameObject>(Str("part"));
    partObject->get_transform()->SetParent(groupObject->get_transform(), false);
    partObject->get_transform()->set_localPosition({3.0f, 3.0f, 0.0f});
    partObject->AddComponent<Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    Ref<AnchorPart> part = New<AnchorPart>();
    part->part = partObject->get_transform();
    part->joint = partObject->AddComponent<RederEngine::SliderJoint2D>();
    part->restX = 0.5f;
    part->jointAngle = 30.0f;
    group->parts = System::Array<AnchorPart>::New(1);
    (*group->parts)[0] = part;
    Frame();
    group->Update();
    EXPECT_FALSE(group->IsCoolingDown()) << "nothing with a body below: the ground here has none";

    Ref<GameObject> raft = New<GameObject>(Str("raft"));
    raft->get_transform()->set_position({20.0f, 0.5f, 0.0f});
    Ref<Rigidbody2D> raftBody = raft->AddComponent<Rigidbody2D>();
    raftBody->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    raft->AddComponent<RederEngine::BoxCollider2D>()->set_size({4.0f, 0.2f});
    Frame();
    group->Update();
    EXPECT_TRUE(group->IsCoolingDown());
    const RederEngine::Vector3 rest = part->part->get_transform()->get_localPosition();
    EXPECT_EQ(rest.x, 0.5f);
    EXPECT_EQ(rest.y, 0.0f) << "back at its rest place";
    EXPECT_FALSE(Object::OperatorBool(part->joint->get_connectedBody())) << "anchored only a frame later";
    Frame();
    group->Update();
    EXPECT_EQ(part->joint->get_connectedBody().Get(), raftBody.Get());
    const RederEngine::Vector2 anchor = part->joint->get_connectedAnchor();
    EXPECT_NEAR(anchor.x, 0.5f, 1e-4f);
    EXPECT_NEAR(anchor.y, 0.5f, 1e-4f) << "where the part stands, in the raft's space";

    part->part->get_transform()->set_localPosition({3.0f, 3.0f, 0.0f});
    Frame();
    group->Update();
    EXPECT_EQ(part->part->get_transform()->get_localPosition().x, 3.0f) << "no second landing while cooling down";
}

} // namespace CharacterTests
