#include <algorithm>
#include <cstring>
#include "engine/core/math/FloatMath.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/IPhysics.h"
#include "engine/physics3d/MeshCooking.h"
#include "engine/physics3d/PhysicsQuery.h"
#include "engine/physics3d/tests/Physics3DFixture.h"

// Five unit boxes on the x axis at 2, 4, 6, 8 and 10, the one at 4 a trigger on layer 3.
class PhysicsQueryTest : public PhysicsManagerTest
{
protected:
    void SetUp() override
    {
        PhysicsManagerTest::SetUp();
        for (int i = 0; i < 5; ++i)
        {
            boxes[i] = &MakeObject("Box", Vector3f(2.0f * float(i + 1), 0, 0), true, false);
            boxes[i]->SetName(("Box" + std::to_string(i)).c_str());
        }
        boxes[1]->QueryComponent<Collider>()->SetIsTrigger(true);
        boxes[1]->SetLayer(3);
    }
    PhysicsSceneHandle Scene() const { return m_Manager->GetDefaultPhysicsSceneHandle(); }
    std::string NameOf(const RaycastHit& hit) const
    {
        GameObject* gameObject = PhysicsQuery::GetHitGameObject(hit);
        return gameObject != nullptr ? gameObject->GetName() : "none";
    }
    GameObject* boxes[5] = {};
};

TEST_F(PhysicsQueryTest, RaysFindTheNearestAcceptedColliderWithItsLayerAndTriggerRules)
{
    RaycastHit hit;
    ASSERT_TRUE(PhysicsQuery::Raycast(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), hit, kInfinity, -1, 0));
    EXPECT_EQ(NameOf(hit), "Box0");
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);
    EXPECT_FLOAT_EQ(hit.point.x, 1.5f);
    EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);
    EXPECT_EQ(hit.faceID, 0xFFFFFFFFu) << "a box has no face";
    EXPECT_FALSE(PhysicsQuery::RaycastTest(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), kInfinity, 0, 0)) << "mask 0 finds nothing";
    EXPECT_FALSE(PhysicsQuery::RaycastTest(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1.4f, -1, 0));
    EXPECT_FALSE(PhysicsQuery::RaycastTest(Scene() + 7, Vector3f(0, 0, 0), Vector3f(1, 0, 0), kInfinity, -1, 0)) << "no such scene";

    // Only the trigger is on layer 3: it is hit exactly when triggers are.
    const int32_t layer3 = 1 << 3;
    EXPECT_TRUE(PhysicsQuery::RaycastTest(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), kInfinity, layer3, 0));
    m_Manager->SetQueriesHitTriggers(false);
    EXPECT_FALSE(PhysicsQuery::RaycastTest(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), kInfinity, layer3, 0));
    EXPECT_TRUE(PhysicsQuery::RaycastTest(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), kInfinity, layer3, 2));
    m_Manager->SetQueriesHitTriggers(true);
    EXPECT_FALSE(PhysicsQuery::RaycastTest(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), kInfinity, layer3, 1));
}

TEST_F(PhysicsQueryTest, CastsFromInsideLeaveThatColliderOut)
{
    RaycastHit hit;
    ASSERT_TRUE(PhysicsQuery::Raycast(Scene(), Vector3f(2, 0, 0), Vector3f(1, 0, 0), hit, kInfinity, -1, 0));
    EXPECT_EQ(NameOf(hit), "Box1");
    ASSERT_TRUE(PhysicsQuery::SphereCast(Scene(), Vector3f(2, 0, 0), 0.25f, Vector3f(1, 0, 0), kInfinity, hit, -1, 0));
    EXPECT_EQ(NameOf(hit), "Box1");
    EXPECT_FLOAT_EQ(hit.distance, 1.25f);
    Collider& first = *boxes[0]->QueryComponent<Collider>();
    EXPECT_FALSE(first.Raycast(Vector3f(2, 0, 0), Vector3f(1, 0, 0), hit, kInfinity)) << "from inside";
    EXPECT_TRUE(first.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), hit, kInfinity));
    first.SetEnabled(false);
    EXPECT_FALSE(first.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), hit, kInfinity)) << "no shape";
}

TEST_F(PhysicsQueryTest, AllHitsComeUnsortedAndAFullArrayStopsTheQuery)
{
    // Cast from the far end: the scene reports the boxes in the order they were added, farthest first.
    MakeObject("Box5", Vector3f(12, 0, 0), true, false).SetName("Box5");
    const Vector3f origin(14, 0, 0), back(-1, 0, 0);
    std::vector<RaycastHit> all = PhysicsQuery::RaycastAll(Scene(), origin, back, kInfinity, -1, 0);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(NameOf(all[0]), "Box0");
    EXPECT_EQ(NameOf(all[5]), "Box5");
    RaycastHit two[2];
    ASSERT_EQ(PhysicsQuery::RaycastNonAlloc(Scene(), origin, back, two, 2, kInfinity, -1, 0), 2);
    EXPECT_EQ(NameOf(two[0]), "Box0") << "the first reported, not the nearest";
    EXPECT_EQ(two[1].collider, all[1].collider);
    EXPECT_EQ(PhysicsQuery::RaycastNonAlloc(Scene(), origin, back, two, 0, kInfinity, -1, 0), 0);
    RaycastHit nearest;
    ASSERT_TRUE(PhysicsQuery::Raycast(Scene(), origin, back, nearest, kInfinity, -1, 0));
    EXPECT_EQ(NameOf(nearest), "Box5");

    for (int i = 0; i < 200; ++i)
        MakeObject("Far", Vector3f(-2.0f - 2.0f * float(i), 0, 0), false, false);
    EXPECT_EQ(PhysicsQuery::RaycastAll(Scene(), origin, back, kInfinity, -1, 0).size(), 206u) << "beyond 128 touches";
}

TEST_F(PhysicsQueryTest, SphereOverlapsFindEveryColliderInReachAndTheBodyOwnsAChildsHit)
{
    std::vector<Collider*> near = PhysicsQuery::OverlapSphere(Scene(), Vector3f(3, 0, 0), 1.0f, -1, 0);
    EXPECT_EQ(near.size(), 2u);
    EXPECT_EQ(PhysicsQuery::OverlapSphere(Scene(), Vector3f(3, 0, 0), 1e20f, -1, 0).size(), 5u) << "a huge radius is cut, not refused";
    EXPECT_TRUE(PhysicsQuery::OverlapSphere(Scene() + 7, Vector3f(3, 0, 0), 1.0f, -1, 0).empty());

    GameObject& body = MakeObject("Body", Vector3f(0, 5, 0), true, true);
    GameObject& child = *CreateGameObject("Child", {"Transform"});
    child.GetTransform()->SetParent(body.GetTransform());
    child.GetTransform()->SetPosition(Vector3f(0, 8, 0));
    core::string error;
    AddComponent(child, TypeOf<SphereCollider>(), nullptr, error);
    RaycastHit hit;
    ASSERT_TRUE(PhysicsQuery::Raycast(Scene(), Vector3f(0, 20, 0), Vector3f(0, -1, 0), hit, kInfinity, -1, 0));
    EXPECT_EQ(hit.collider, child.QueryComponent<Collider>()->GetInstanceID());
    EXPECT_EQ(NameOf(hit), "Body");
    DestroyObjectHighLevel(&body);
    EXPECT_EQ(PhysicsQuery::GetHitGameObject(hit), nullptr);
}

TEST_F(PhysicsQueryTest, OtherModulesReachTheQueriesAndBodiesThroughTheInterfaceSlots)
{
    IRaycast* raycast = GetRaycastInterface();
    IPhysics* physics = GetPhysicsModuleInterface();
    ASSERT_NE(raycast, nullptr);
    ASSERT_NE(physics, nullptr);
    RaycastHit hit;
    ASSERT_TRUE(raycast->Raycast(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), -1, 0, hit, kInfinity));
    EXPECT_EQ(raycast->GetHitGameObject(hit), boxes[0]);
    std::vector<RaycastHit> hits(1);
    raycast->RaycastAll(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), -1, 0, hits, kInfinity);
    EXPECT_EQ(hits.size(), 6u) << "appended";

    boxes[0]->GetTransform()->SetParent(boxes[2]->GetTransform());
    boxes[0]->QueryComponent<Collider>()->SetEnabled(false);
    std::vector<Collider*> colliders;
    physics->GetCollidersInChildren(*boxes[2], false, true, colliders);
    EXPECT_EQ(colliders.size(), 2u);
    colliders.clear();
    physics->GetCollidersInChildren(*boxes[2], false, false, colliders);
    EXPECT_EQ(colliders.size(), 1u);
    EXPECT_EQ(physics->GetDefaultPhysicsScene(), Scene());
    EXPECT_FLOAT_EQ(physics->GetGravity().y, -9.81f);
}

TEST_F(PhysicsQueryTest, ColliderBoundsAreTheShapesWorldBox)
{
    boxes[2]->GetTransform()->SetLocalScale(Vector3f(2, 4, 2));
    m_Manager->SetAutoSyncTransforms(true);
    const AABB bounds = boxes[2]->QueryComponent<Collider>()->GetBounds();
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 6.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.y, 2.0f) << "synchronised first";
    boxes[2]->QueryComponent<Collider>()->SetEnabled(false);
    const AABB none = boxes[2]->QueryComponent<Collider>()->GetBounds();
    EXPECT_FLOAT_EQ(none.m_Center.x, 6.0f);
    EXPECT_FLOAT_EQ(none.m_Extent.y, 0.0f);
}

TEST_F(PhysicsQueryTest, ColliderShapesAreDescribedInWorldSpace)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    ASSERT_NE(physics, nullptr);
    GameObject& ball = MakeObject("Ball", Vector3f(0, 5, 0), false, false, Vector3f(1, -3, 2));
    ball.GetTransform()->SetRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    ColliderShapeDescription sphere;
    ASSERT_TRUE(physics->GetColliderShapeDescription(*ball.QueryComponent<Collider>(), sphere));
    EXPECT_EQ(sphere.kind, ColliderShapeDescription::kSphere);
    EXPECT_EQ(sphere.collider, ball.QueryComponent<Collider>());
    EXPECT_FLOAT_EQ(sphere.size.x, 3.0f) << "twice the radius under the largest scale";
    EXPECT_FLOAT_EQ(sphere.size.z, 3.0f);
    EXPECT_FLOAT_EQ(sphere.position.y, 5.0f);
    EXPECT_NEAR(sphere.rotation.y, 0.70710678f, 1e-6f);

    boxes[2]->GetTransform()->SetLocalScale(Vector3f(2, 4, 1));
    static_cast<BoxCollider*>(boxes[2]->QueryComponent<Collider>())->SetCenter(Vector3f(0, 0.5f, 0));
    ColliderShapeDescription box;
    ASSERT_TRUE(physics->GetColliderShapeDescription(*boxes[2]->QueryComponent<Collider>(), box));
    EXPECT_EQ(box.kind, ColliderShapeDescription::kBox);
    EXPECT_FLOAT_EQ(box.size.x, 2.0f);
    EXPECT_FLOAT_EQ(box.size.y, 4.0f);
    EXPECT_FLOAT_EQ(box.position.x, 6.0f);
    EXPECT_FLOAT_EQ(box.position.y, 2.0f) << "the centre in world space";
}

TEST_F(PhysicsQueryTest, BoxOverlapsHandEveryShapeToTheCollectorWithoutTheFilters)
{
    struct Names : IOverlapCollector
    {
        void Collect(Collider& collider) override { names.push_back(collider.GetGameObject().GetName()); }
        std::vector<std::string> names;
    };
    IPhysics* physics = GetPhysicsModuleInterface();
    ASSERT_NE(physics, nullptr);
    m_Manager->SetAutoSyncTransforms(false);
    Names found;
    // The trigger on layer 3 is found although the mask leaves layer 3 out.
    physics->OverlapBoxIntoCollector(Scene(), Vector3f(3, 0, 0), Vector3f(1.2f, 0.5f, 0.5f), Quaternionf(0, 0, 0, 1), 1, 1, found);
    std::sort(found.names.begin(), found.names.end());
    EXPECT_EQ(found.names, (std::vector<std::string>{"Box0", "Box1"}));
    Names none;
    physics->OverlapBoxIntoCollector(PhysicsSceneHandle(12345), Vector3f(3, 0, 0), Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), -1, 0, none);
    EXPECT_TRUE(none.names.empty());
}

TEST_F(PhysicsQueryTest, ParticleForcesPushLiveBodiesOnly)
{
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(raycast, nullptr);
    GameObject& ball = MakeObject("Ball", Vector3f(0, 20, 0), false, true);
    Rigidbody* body = ball.QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    raycast->ApplyParticleForces({{Vector3f(0, 0, 0), Vector3f(0, 20, 0), body->GetInstanceID()},
                                  {Vector3f(100, 0, 0), Vector3f(0, 20, 0), 987654321},
                                  {Vector3f(100, 0, 0), Vector3f(0, 20, 0), body->GetInstanceID()}});
    Step(1);
    EXPECT_GT(body->GetVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(body->GetVelocity().y, 0.0f);
}

TEST_F(PhysicsQueryTest, ParticleLanesAreSweptAgainstTheGivenColliders)
{
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(raycast, nullptr);
    m_Manager->SetAutoSyncTransforms(true);
    std::vector<ParticleLaneGroup> groups(2);
    ParticleLaneGroup& near = groups[0];
    near.start[0] = Vector3f(2, -3, 0);   // through Box0 at x = 2
    near.end[0] = Vector3f(2, 3, 0);
    near.radius[0] = 0.1f;
    near.start[1] = Vector3f(3, -3, 0);   // between the boxes
    near.end[1] = Vector3f(3, 3, 0);
    near.radius[1] = 0.1f;
    near.start[2] = near.end[2] = Vector3f(2, 0.6f, 0);   // resting just above Box0: the sweep goes up
    near.radius[2] = 0.2f;
    near.start[3] = near.end[3] = Vector3f(2.5f, 0, 0);   // already touching Box0
    near.radius[3] = 0.1f;
    ParticleLaneGroup& far = groups[1];
    for (int lane = 0; lane < 4; ++lane)
    {
        far.start[lane] = far.end[lane] = Vector3f(50, 50, 50);
        far.results[lane] = 7;
    }
    Collider* colliders[] = {boxes[0]->QueryComponent<Collider>(), boxes[1]->QueryComponent<Collider>()};
    raycast->TestParticlesAgainstColliders(groups, colliders, 2);
    EXPECT_EQ(near.results[0], 1);
    EXPECT_EQ(near.results[1], 0);
    EXPECT_EQ(near.results[2], 1);
    EXPECT_EQ(near.results[3], 1);
    EXPECT_EQ(far.results[0], 7) << "a group near no collider keeps its results";

    boxes[0]->SetSelfActive(false);
    raycast->TestParticlesAgainstColliders(groups, colliders, 2);
    EXPECT_EQ(near.results[0], 1) << "inactive colliders are no candidates; the group is near none and keeps its results";
    near.start[0] = Vector3f(4, -3, 0);
    near.end[0] = Vector3f(4, 3, 0);
    raycast->TestParticlesAgainstColliders(groups, colliders, 2);
    EXPECT_EQ(near.results[0], 1) << "the trigger Box1 at x = 4 counts";
    EXPECT_EQ(near.results[3], 0);
}

TEST_F(PhysicsQueryTest, ParticlesCollideWithSolidShapesAndPushMovingBodies)
{
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(raycast, nullptr);
    GameObject& moving = MakeObject("Moving", Vector3f(20, 0, 0), true, true);
    moving.QueryComponent<Rigidbody>()->SetUseGravity(false);
    GameObject& kinematic = MakeObject("Kinematic", Vector3f(30, 0, 0), true, true);
    kinematic.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    m_Manager->SetAutoSyncTransforms(true);
    m_Manager->AutoSyncTransforms();

    std::vector<ParticleLaneGroup> groups(1);
    ParticleLaneGroup& group = groups[0];
    const float xs[4] = {4, 2, 20, 30};   // the trigger Box1, the static Box0, the two bodies
    for (int lane = 0; lane < 4; ++lane)
    {
        group.start[lane] = Vector3f(xs[lane], 3, 0);
        group.end[lane] = Vector3f(xs[lane], 0, 0);
        group.radius[lane] = lane == 2 ? 1.0f : 0.1f;
    }
    ParticleCollisionParameters parameters;
    parameters.colliderForce = 2.0f;
    parameters.multiplyBySize = true;
    const float timeBlock[4] = {0.02f, 0, 0, 0};
    std::vector<ParticleCollisionRecord> collisions;
    std::vector<ParticleForceRecord> forces;
    raycast->CollideParticles(Scene(), timeBlock, groups, 4, parameters, collisions, forces);

    ASSERT_EQ(collisions.size(), 3u) << "the trigger stops nothing";
    EXPECT_EQ(collisions[0].particleIndex, 1);
    EXPECT_EQ(collisions[0].collider, boxes[0]->QueryComponent<Collider>()->GetInstanceID());
    EXPECT_NEAR(collisions[0].point.y, 0.6f, 1e-4f);
    EXPECT_NEAR(collisions[0].normal.y, 1.0f, 1e-5f);
    EXPECT_EQ(collisions[1].rigidbody, moving.QueryComponent<Rigidbody>()->GetInstanceID());
    EXPECT_EQ(collisions[2].particleIndex, 3);
    ASSERT_EQ(forces.size(), 1u) << "static and kinematic hits push nothing";
    EXPECT_EQ(forces[0].rigidbody, moving.QueryComponent<Rigidbody>()->GetInstanceID());
    EXPECT_NEAR(forces[0].force.y, -2.0f * 4.1887903f, 1e-4f);

    collisions.clear();
    forces.clear();
    parameters.colliderForce = 0.0f;
    raycast->CollideParticles(Scene(), timeBlock, groups, 3, parameters, collisions, forces);
    EXPECT_EQ(collisions.size(), 2u) << "lanes from the particle count on are not swept";
    EXPECT_TRUE(forces.empty());
    parameters.maxCollisionShapes = 0;
    collisions.clear();
    raycast->CollideParticles(Scene(), timeBlock, groups, 4, parameters, collisions, forces);
    EXPECT_TRUE(collisions.empty());
}

// A particle whose swept sphere starts inside a collider is pushed out along the nearest face, and
// that overlap wins over a hit farther along the lane.
TEST_F(PhysicsQueryTest, ParticlesStartingInsideAColliderArePushedOut)
{
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(raycast, nullptr);
    std::vector<ParticleLaneGroup> groups(1);
    ParticleLaneGroup& group = groups[0];
    group.start[0] = Vector3f(2, 0.2f, 0);   // inside Box0, nearest its top face
    group.end[0] = Vector3f(2, 0.1f, 0);
    group.radius[0] = 0.1f;
    group.start[1] = Vector3f(9.45f, 0.3f, 0);   // just inside Box4's reach, heading through Box3
    group.end[1] = Vector3f(7.0f, 0.3f, 0);
    group.radius[1] = 0.1f;
    ParticleCollisionParameters parameters;
    const float timeBlock[4] = {0.02f, 0, 0, 0};
    std::vector<ParticleCollisionRecord> collisions;
    std::vector<ParticleForceRecord> forces;
    raycast->CollideParticles(Scene(), timeBlock, groups, 2, parameters, collisions, forces);

    ASSERT_EQ(collisions.size(), 2u);
    EXPECT_EQ(collisions[0].collider, boxes[0]->QueryComponent<Collider>()->GetInstanceID());
    EXPECT_NEAR(collisions[0].point.y, 0.6f, 1e-4f) << "the surface plus the radius";
    EXPECT_NEAR(collisions[0].point.x, 2.0f, 1e-4f);
    EXPECT_NEAR(collisions[0].normal.y, -1.0f, 1e-5f) << "the reversed push-out direction";
    EXPECT_EQ(collisions[1].particleIndex, 1);
    EXPECT_EQ(collisions[1].collider, boxes[4]->QueryComponent<Collider>()->GetInstanceID());
    EXPECT_NEAR(collisions[1].point.x, 9.4f, 1e-4f);
}

// A cooked floor of two triangles whose remap table swaps them, made through the module slot: rays
// from above report the source face of the triangle they cross.
TEST_F(PhysicsQueryTest, RaysOnACookedMeshReportTheRemappedSourceFace)
{
    std::vector<uint8_t> bytes = CookTriangleMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3}, false);
    ASSERT_GE(bytes.size(), 8u);
    const uint32_t swapped[2] = {1, 0};
    std::memcpy(bytes.data() + bytes.size() - 8, swapped, 8);
    IPhysics* physics = GetPhysicsModuleInterface();
    ASSERT_NE(physics, nullptr);
    auto* mesh = static_cast<physx::PxTriangleMesh*>(physics->CreateMeshFromCookedData(false, bytes.data(), uint32_t(bytes.size())));
    ASSERT_NE(mesh, nullptr);
    physx::PxRigidStatic* ground = GetPhysXSDK()->createRigidStatic(physx::PxTransform(physx::PxVec3(0, -3, 0)));
    ground->attachShape(*TestShape(physx::PxTriangleMeshGeometry(mesh), *DefaultScene().material));
    DefaultScene().scene->addActor(*ground);
    struct Case
    {
        float x, z;
        uint32_t face;
    };
    for (const Case& c : {Case{0.8f, 0.2f, 1}, Case{0.2f, 0.8f, 0}})
    {
        RaycastHit hit;
        ASSERT_TRUE(GetRaycastInterface()->Raycast(Scene(), Vector3f(c.x, 5, c.z), Vector3f(0, -1, 0), -1, 0, hit, kInfinity));
        EXPECT_EQ(hit.faceID, c.face);
        EXPECT_FLOAT_EQ(hit.distance, 8.0f);
    }
    RaycastHit box;
    ASSERT_TRUE(PhysicsQuery::Raycast(Scene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), box, kInfinity, -1, 0));
    EXPECT_EQ(box.faceID, 0xFFFFFFFFu) << "a box names no face";
    ground->release();
    physics->ReleaseTriangleMesh(mesh);
}
