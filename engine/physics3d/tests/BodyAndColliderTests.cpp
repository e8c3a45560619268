#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/physics2d/RootMotionData.h"
#include "engine/physics2d/tests/StoredData2D.h"
#include "engine/physics3d/HingeJoint.h"
#include "engine/physics3d/RenderQueries.h"
#include "engine/physics3d/tests/Physics3DFixture.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

namespace
{
physx::PxShape* ShapeOf(GameObject& gameObject)
{
    return gameObject.QueryComponent<Collider>()->GetShape();
}

AABB s_RendererBounds;
bool AnswerRendererBounds(GameObject&, AABB& bounds)
{
    bounds = s_RendererBounds;
    return s_RendererBounds.GetExtent().x >= 0.0f;
}
} // namespace

// Colliders and joints added beside a renderer fit its local bounds; without usable bounds they
// take their defaults.
TEST_F(PhysicsManagerTest, AddedCollidersAndJointsFitTheRendererBeside)
{
    PhysicsRenderQueries& render = GetPhysicsRenderQueries();
    bool (*installed)(GameObject&, AABB&) = render.rendererLocalBounds;
    render.rendererLocalBounds = &AnswerRendererBounds;
    core::string error;
    const auto add = [&](const char* name, const TypeRecord* type) -> GameObject& {
        GameObject& gameObject = *CreateGameObject(name, {"Transform"});
        AddComponent(gameObject, type, nullptr, error);
        return gameObject;
    };

    s_RendererBounds = AABB(Vector3f(0.5f, -1.0f, 3.0f), Vector3f(1.0f, 1.5f, 0.25f));
    GameObject& boxObject = add("Box", TypeOf<BoxCollider>());
    BoxCollider& box = *boxObject.QueryComponent<BoxCollider>();
    EXPECT_EQ(box.GetSize(), Vector3f(2.0f, 3.0f, 0.5f));
    EXPECT_EQ(box.GetCenter(), Vector3f(0.5f, -1.0f, 3.0f));
    physx::PxBoxGeometry geometry;
    ASSERT_TRUE(ShapeOf(boxObject)->getBoxGeometry(geometry));
    EXPECT_FLOAT_EQ(geometry.halfExtents.y, 1.5f);
    EXPECT_FLOAT_EQ(ShapeOf(boxObject)->getActor()->getGlobalPose().p.z, 3.0f) << "the static actor sits at the centre";

    SphereCollider& sphere = *add("Sphere", TypeOf<SphereCollider>()).QueryComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 1.5f);
    EXPECT_EQ(sphere.GetCenter(), Vector3f(0.5f, -1.0f, 3.0f));
    GameObject& hingeObject = add("Hinge", TypeOf<Rigidbody>());
    AddComponent(hingeObject, TypeOf<HingeJoint>(), nullptr, error);
    EXPECT_EQ(hingeObject.QueryComponent<HingeJoint>()->GetAnchor(), Vector3f(0, 0.5f, 0)) << "the top of the bounds";

    // Zero extent and no renderer both give the defaults.
    for (const AABB& bounds : {AABB(Vector3f(4, 4, 4), Vector3f(0, 0, 0)), AABB(Vector3f(0, 0, 0), Vector3f(-1, 0, 0))})
    {
        s_RendererBounds = bounds;
        EXPECT_EQ(add("Plain", TypeOf<BoxCollider>()).QueryComponent<BoxCollider>()->GetSize(), Vector3f(1, 1, 1));
        SphereCollider& plain = *add("Plain", TypeOf<SphereCollider>()).QueryComponent<SphereCollider>();
        EXPECT_FLOAT_EQ(plain.GetRadius(), 0.5f);
        EXPECT_EQ(plain.GetCenter(), Vector3f(0, 0, 0));
    }
    render.rendererLocalBounds = installed;
}

// A box fitted at run time to a statically batched renderer warns at the next step that the
// batch's mesh is not the original.
TEST_F(PhysicsManagerTest, ABoxFittedToABatchedRendererWarnsOnce)
{
    PhysicsRenderQueries& render = GetPhysicsRenderQueries();
    const PhysicsRenderQueries installed = render;
    render.rendererLocalBounds = &AnswerRendererBounds;
    render.rendererIsStaticBatched = [](GameObject&) { return true; };
    s_RendererBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    GameObject& batched = *CreateGameObject("Batched", {"Transform"});
    core::string error;
    AddComponent(batched, TypeOf<BoxCollider>(), nullptr, error);
    LogCapture log;
    Step(2);
    render = installed;
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], std::string(BoxCollider::kStaticCombinedMessage) + " Scene hierarchy path \"Batched\"");
}

TEST_F(PhysicsManagerTest, ABoxAndASphereFallOntoTheGroundAndSleep)
{
    GameObject& ground = MakeObject("Ground", Vector3f(0, -0.5f, 0), true, false, Vector3f(20, 1, 20));
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    GameObject& sphere = MakeObject("Sphere", Vector3f(3, 7, 0), false, true);
    Step(180);
    EXPECT_NEAR(box.GetTransform()->GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(sphere.GetTransform()->GetPosition().y, 0.5f, 0.02f);
    EXPECT_TRUE(box.QueryComponent<Rigidbody>()->IsSleeping());
    EXPECT_TRUE(sphere.QueryComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(ShapeOf(ground)->getActor()->getType(), physx::PxActorType::eRIGID_STATIC);
}

// A body asleep on a platform wakes when the platform's collider or body goes; with the collider
// gone there is nothing under it and it falls.
TEST_F(PhysicsManagerTest, ABodyAsleepOnAPlatformWakesWhenThePlatformGoes)
{
    for (bool destroyBody : {false, true})
    {
        GameObject& platform = MakeObject("Platform", Vector3f(0, 0, 0), true, destroyBody, Vector3f(4, 1, 4));
        if (destroyBody)
            platform.QueryComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject& box = MakeObject("Box", Vector3f(0, 1.5f, 0), true, true);
        Rigidbody& body = *box.QueryComponent<Rigidbody>();
        Step(180);
        ASSERT_TRUE(body.IsSleeping()) << destroyBody;
        if (destroyBody)
            DestroyObjectHighLevel(platform.QueryComponent<Rigidbody>());
        else
            DestroyObjectHighLevel(platform.QueryComponent<BoxCollider>());
        EXPECT_FALSE(body.IsSleeping()) << destroyBody;
        Step(30);
        if (!destroyBody)
        {
            EXPECT_LT(box.GetTransform()->GetPosition().y, 0.5f);
        }
        DestroyObjectHighLevel(&platform);
        DestroyObjectHighLevel(&box);
    }
}

TEST_F(PhysicsManagerTest, RigidbodySettersClampAndRespectConstraints)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetMass(0.0f);
    EXPECT_FLOAT_EQ(body.GetMass(), 1e-7f);
    body.SetMass(2e9f);
    EXPECT_FLOAT_EQ(body.GetMass(), 1e9f);
    body.SetMass(2.0f);

    physx::PxU32 position = 0, velocity = 0;
    body.SetSolverIterations(0);
    body.GetActor()->getSolverIterationCounts(position, velocity);
    EXPECT_EQ(position, 1u);
    body.SetSolverIterations(300);
    body.GetActor()->getSolverIterationCounts(position, velocity);
    EXPECT_EQ(position, 255u);
    EXPECT_EQ(velocity, 1u);

    body.SetConstraints(4);
    body.SetVelocity(Vector3f(1, 2, 3));
    EXPECT_EQ(body.GetVelocity(), Vector3f(1, 0, 3));
    body.SetConstraints(0);

    // Mode 2 is a velocity change made as an impulse of mass times f; mode 3 acts as a force.
    body.SetVelocity(Vector3f(0, 0, 0));
    body.AddForce(Vector3f(1, 0, 0), 2);
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 1.0f);
    body.SetVelocity(Vector3f(0, 0, 0));
    body.AddForce(Vector3f(120, 0, 0), 3);
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 0.0f);
    Step(1);
    EXPECT_NEAR(body.GetVelocity().x, 1.0f, 1e-5f);
}

// A live body reset to its defaults goes through the setters: a sleeping kinematic body without
// gravity becomes a dynamic one that is awake and falls.
TEST_F(PhysicsManagerTest, ResettingALiveBodyAppliesTheDefaultsThroughItsSetters)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetMass(3.0f);
    body.SetUseGravity(false);
    body.SetConstraints(2);
    body.SetIsKinematic(true);
    body.GetActor()->putToSleep();
    body.ResetToDefaults();
    EXPECT_FALSE(body.GetIsKinematic());
    EXPECT_FALSE(body.GetActor()->getRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC));
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_FLOAT_EQ(body.GetMass(), 1.0f);
    EXPECT_FLOAT_EQ(body.GetActor()->getAngularDamping(), 0.05f);
    Step(5);
    EXPECT_LT(body.GetVelocity().y, 0.0f) << "gravity on, the Y axis free";
}

TEST_F(PhysicsManagerTest, ZeroForcesDoNotWakeAndKinematicBodiesIgnoreForces)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.GetActor()->putToSleep();
    body.AddForce(Vector3f(0, 0, 0), 0);
    EXPECT_TRUE(body.IsSleeping());
    body.AddForce(Vector3f(0, 1, 0), 0);
    EXPECT_FALSE(body.IsSleeping());
    body.SetIsKinematic(true);
    body.AddForce(Vector3f(0, 100, 0), 1);
    EXPECT_EQ(body.GetVelocity(), Vector3f(0, 0, 0));
}

TEST_F(PhysicsManagerTest, KinematicContinuousBodiesWarnOnceAndRotationsMustBeUnit)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetCollisionDetectionMode(1);
    LogCapture log;
    body.SetIsKinematic(true);
    body.SetIsKinematic(true);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Kinematic body only supports Speculative Continuous collision detection"));
    EXPECT_TRUE(body.GetActor()->getRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_SPECULATIVE_CCD));
    EXPECT_FALSE(body.GetActor()->getRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD));

    body.MoveRotation(Quaternionf(0, 0, 0, 1.02f));
    EXPECT_TRUE(log.HasMessage("Rotation quaternions must be unit length."));
    EXPECT_EQ(log.Count(), 2u);
    body.MoveRotation(Quaternionf(0, 0, 0, 1.009f));
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(PhysicsManagerTest, ContinuousModesReachTheShapesSoTwoContinuousBodiesGetContinuousContacts)
{
    GameObject& a = MakeObject("A", Vector3f(0, 5, 0), true, true);
    GameObject& b = MakeObject("B", Vector3f(3, 5, 0), false, true);
    Rigidbody& bodyA = *a.QueryComponent<Rigidbody>();
    const struct
    {
        int32_t mode;
        uint32_t bits;
    } cases[] = {{1, 0x4}, {2, 0xC}, {3, 0xC}, {0, 0}};
    for (const auto& c : cases)
    {
        bodyA.SetCollisionDetectionMode(c.mode);
        EXPECT_EQ(ShapeOf(a)->getSimulationFilterData().word2, kFilterDynamicActor | c.bits) << c.mode;
    }

    // Continuous meets static shapes only, continuous-dynamic meets bodies too; discrete meets none.
    const auto continuous = [&](GameObject& x, GameObject& y) {
        physx::PxPairFlags flags;
        PhysicsFilterShader(0, ShapeOf(x)->getSimulationFilterData(), 0, ShapeOf(y)->getSimulationFilterData(), flags, nullptr, 0);
        return flags.isSet(physx::PxPairFlag::eDETECT_CCD_CONTACT);
    };
    GameObject& ground = MakeObject("Ground", Vector3f(0, 0, 0), true, false);
    EXPECT_FALSE(continuous(a, b));
    EXPECT_FALSE(continuous(a, ground));
    bodyA.SetCollisionDetectionMode(1);
    EXPECT_FALSE(continuous(a, b));
    EXPECT_TRUE(continuous(ground, a));
    bodyA.SetCollisionDetectionMode(2);
    EXPECT_TRUE(continuous(a, b));
    EXPECT_TRUE(continuous(b, a));

    // A shape made after the mode was set carries it too.
    b.QueryComponent<Rigidbody>()->SetCollisionDetectionMode(2);
    GameObject& child = *CreateGameObject("Child", {"Transform"});
    child.GetTransform()->SetParent(b.GetTransform());
    core::string error;
    AddComponent(child, TypeOf<BoxCollider>(), nullptr, error);
    EXPECT_EQ(ShapeOf(child)->getSimulationFilterData().word2, kFilterDynamicActor | 0xCu);

    // Reset puts the shapes back to discrete along with the actor.
    bodyA.ResetToDefaults();
    EXPECT_EQ(ShapeOf(a)->getSimulationFilterData().word2, kFilterDynamicActor);
    EXPECT_FALSE(bodyA.GetActor()->getRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD));
}

// Stored colliders keep the enabled flag after the material and the trigger flag.
namespace
{
// Box settings read into a live collider.
struct StoredBox
{
    bool m_IsTrigger = true;
    Vector3f m_Size{2, 4, 6};
    Vector3f m_Center{0, 1, 0};
    static const char* GetTypeString() { return "BoxCollider"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Align();
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Center, "m_Center");
    }
};
} // namespace

// Fields read into a live collider reach its shape at the awake that follows, in place.
TEST_F(PhysicsManagerTest, StoredFieldsReadIntoALiveColliderReachItsShape)
{
    GameObject& gameObject = MakeObject("Box", Vector3f(0, 0, 0), true, false);
    BoxCollider& box = *gameObject.QueryComponent<BoxCollider>();
    physx::PxShape* shape = box.GetShape();
    StoredBox stored;
    ReadOlderLayout(box, stored);
    box.AwakeAfterLoad(kAwakeAfterLoad);
    ASSERT_EQ(box.GetShape(), shape);
    EXPECT_TRUE(shape->getFlags().isSet(physx::PxShapeFlag::eTRIGGER_SHAPE));
    EXPECT_FALSE(shape->getFlags().isSet(physx::PxShapeFlag::eSIMULATION_SHAPE));
    physx::PxBoxGeometry geometry;
    ASSERT_TRUE(shape->getBoxGeometry(geometry));
    EXPECT_FLOAT_EQ(geometry.halfExtents.z, 3.0f);
    EXPECT_FLOAT_EQ(shape->getActor()->getGlobalPose().p.y, 1.0f);
}

TEST_F(PhysicsManagerTest, ColliderFieldsAreStoredWithTheEnabledFlagLast)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 0, 0), true, false);
    TypeTree tree;
    BuildRunningTypeTree(*box.QueryComponent<Collider>(), tree, 0);
    std::vector<std::string> names;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsEnd(); field = field.NextSibling())
        names.push_back(field.Name());
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(at("m_Material"), at("m_IsTrigger"));
    EXPECT_EQ(at("m_IsTrigger") + 1, at("m_Enabled"));
    EXPECT_LT(at("m_Enabled"), at("m_Size"));
}

// Kinematic moves build on the pending target, so a turn and a move in one step both arrive.
TEST_F(PhysicsManagerTest, AKinematicBodyTakesAMoveAndATurnMadeInOneStep)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetIsKinematic(true);
    const Quaternionf turn(0, 0.70710678f, 0, 0.70710678f);
    for (const bool rotationFirst : {true, false})
    {
        const Vector3f target(rotationFirst ? 1.0f : -1.0f, 5, 0);
        if (rotationFirst)
            body.MoveRotation(turn);
        body.MovePosition(target);
        if (!rotationFirst)
            body.MoveRotation(turn);
        Step(1);
        const physx::PxTransform pose = body.GetActor()->getGlobalPose();
        EXPECT_NEAR(pose.p.x, target.x, 1e-5f) << rotationFirst;
        EXPECT_NEAR(std::fabs(pose.q.y), turn.y, 1e-5f) << rotationFirst;
        body.MoveRotation(Quaternionf(0, 0, 0, 1));
        Step(1);
    }
}

// The nearest body above follows bodies added and removed between: a removed one is never kept.
TEST_F(PhysicsManagerTest, BodiesAddedOrRemovedAboveRelinkTheBodiesBelow)
{
    GameObject& top = MakeObject("Top", Vector3f(0, 10, 0), true, true);
    GameObject& middle = MakeObject("Middle", Vector3f(0, 8, 0), true, false);
    GameObject& leaf = MakeObject("Leaf", Vector3f(0, 6, 0), true, true);
    middle.GetTransform()->SetParent(top.GetTransform());
    leaf.GetTransform()->SetParent(middle.GetTransform());
    Rigidbody& leafBody = *leaf.QueryComponent<Rigidbody>();
    ASSERT_EQ(leafBody.GetParentBody(), top.QueryComponent<Rigidbody>());
    core::string error;
    Rigidbody* middleBody = static_cast<Rigidbody*>(AddComponent(middle, TypeOf<Rigidbody>(), nullptr, error));
    EXPECT_EQ(leafBody.GetParentBody(), middleBody);
    DestroyObjectHighLevel(middleBody);
    EXPECT_EQ(leafBody.GetParentBody(), top.QueryComponent<Rigidbody>());
    Step(2);
}

TEST_F(PhysicsManagerTest, ColliderSizesFollowTheScaleAndNegativeScaleWarnsOncePerStep)
{
    struct Case
    {
        bool box;
        Vector3f scale;
        float size; // box size scale factor on (1, 2, 3), or the sphere radius
        physx::PxVec3 expected;
    };
    const Case cases[] = {
        {true, Vector3f(2, 2, 2), 1.0f, {1, 2, 3}},
        {true, Vector3f(-1, 1, 1), 1.0f, {0.5f, 1, 1.5f}},
        {true, Vector3f(1, 1, 1), 0.0f, {1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f}},
        {false, Vector3f(1, 3, 2), 0.5f, {1.5f, 0, 0}},
        {false, Vector3f(-4, 1, 1), 0.5f, {2, 0, 0}},
        {false, Vector3f(1, 1, 1), 0.0f, {1e-5f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = MakeObject("Thing", Vector3f(0, 0, 0), c.box, false, c.scale);
        if (c.box)
        {
            gameObject.QueryComponent<BoxCollider>()->SetSize(Vector3f(1, 2, 3) * c.size);
            physx::PxBoxGeometry geometry;
            ASSERT_TRUE(ShapeOf(gameObject)->getBoxGeometry(geometry));
            EXPECT_FLOAT_EQ(geometry.halfExtents.x, c.expected.x);
            EXPECT_FLOAT_EQ(geometry.halfExtents.y, c.expected.y);
            EXPECT_FLOAT_EQ(geometry.halfExtents.z, c.expected.z);
        }
        else
        {
            gameObject.QueryComponent<SphereCollider>()->SetRadius(c.size);
            physx::PxSphereGeometry geometry;
            ASSERT_TRUE(ShapeOf(gameObject)->getSphereGeometry(geometry));
            EXPECT_FLOAT_EQ(geometry.radius, c.expected.x);
        }
        DestroyObjectHighLevel(&gameObject);
    }
    // One warning however often the scale is applied before the step; a scale made positive
    // again and synced before the step warns of nothing.
    GameObject& mirrored = MakeObject("Mirrored", Vector3f(0, 0, 0), true, false);
    GameObject& restored = MakeObject("Restored", Vector3f(5, 0, 0), true, false);
    LogCapture log;
    for (int i = 0; i < 2; ++i)
    {
        mirrored.GetTransform()->SetLocalScale(Vector3f(-2, 1, 1));
        m_Manager->SyncTransforms();
        mirrored.QueryComponent<BoxCollider>()->SetSize(Vector3f(0.5f, 1, 1));
    }
    restored.GetTransform()->SetLocalScale(Vector3f(-1, 1, 1));
    m_Manager->SyncTransforms();
    restored.GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    m_Manager->SyncTransforms();
    Step(2);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is likely to give "
              "unexpected collision geometry.\nIf you absolutely need to use negative scaling you can use the convex MeshCollider. Scene hierarchy "
              "path \"Mirrored\"");
}

TEST_F(PhysicsManagerTest, AShapeTheKitRefusesIsReportedAndLeavesTheColliderWithout)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (bool withBody : {false, true})
    {
        SCOPED_TRACE(withBody);
        GameObject& gameObject = MakeObject("Broken", Vector3f(0, 0, 0), true, withBody);
        BoxCollider& box = *gameObject.QueryComponent<BoxCollider>();
        LogCapture log;
        // A live shape keeps its geometry when the kit refuses the new one.
        box.SetSize(Vector3f(nan, 1, 1));
        physx::PxBoxGeometry geometry;
        ASSERT_TRUE(box.GetShape() != nullptr && box.GetShape()->getBoxGeometry(geometry));
        EXPECT_FLOAT_EQ(geometry.halfExtents.y, 0.5f);
        box.SetEnabled(false);
        box.SetEnabled(true);
        EXPECT_TRUE(log.HasMessage("Could not create shape for collider. Maybe you are attaching too many shapes to rigidbody?"));
        EXPECT_EQ(box.GetShape(), nullptr);
        Step(1);
        box.SetSize(Vector3f(1, 1, 1));
        box.SetEnabled(false);
        box.SetEnabled(true);
        EXPECT_NE(box.GetShape(), nullptr);
    }
}

TEST_F(PhysicsManagerTest, AChildColliderAttachesToTheBodyAboveWithARelativePose)
{
    GameObject& parent = MakeObject("Parent", Vector3f(0, 5, 0), true, true);
    GameObject& child = *CreateGameObject("Child", {"Transform"});
    child.GetTransform()->SetParent(parent.GetTransform());
    child.GetTransform()->SetPosition(Vector3f(2, 5, 0));
    core::string error;
    AddComponent(child, TypeOf<SphereCollider>(), nullptr, error);
    physx::PxShape* shape = ShapeOf(child);
    EXPECT_EQ(shape->getActor(), parent.QueryComponent<Rigidbody>()->GetActor());
    EXPECT_FLOAT_EQ(shape->getLocalPose().p.x, 2.0f);
    EXPECT_EQ(shape->getSimulationFilterData().word2, kFilterDynamicActor);
    EXPECT_EQ(shape->getQueryFilterData().word2, 0u);
}

TEST_F(PhysicsManagerTest, IgnoredColliderPairsAreSuppressedUntilEitherSideGoes)
{
    GameObject& a = MakeObject("A", Vector3f(0, 0, 0), false, true);
    GameObject& b = MakeObject("B", Vector3f(0.5f, 0, 0), false, true);
    GameObject& c = MakeObject("C", Vector3f(0, -5, 0), false, false);
    Collider& colliderA = *a.QueryComponent<Collider>();
    Collider& colliderB = *b.QueryComponent<Collider>();
    Collider& colliderC = *c.QueryComponent<Collider>();
    auto suppressed = [](Collider& x, Collider& y) {
        physx::PxPairFlags flags;
        return PhysicsFilterShader(0, x.GetShape()->getSimulationFilterData(), 0, y.GetShape()->getSimulationFilterData(), flags, nullptr, 0)
            .isSet(physx::PxFilterFlag::eSUPPRESS);
    };
    EXPECT_FALSE(suppressed(colliderA, colliderB));
    m_Manager->IgnoreCollision(colliderA, colliderB, true);
    m_Manager->IgnoreCollision(colliderA, colliderB, true);
    m_Manager->IgnoreCollision(colliderA, colliderC, true);
    colliderA.SetIgnoreCollision(&colliderA, true);
    EXPECT_TRUE(suppressed(colliderA, colliderB));
    EXPECT_TRUE(suppressed(colliderB, colliderA));
    EXPECT_FALSE(colliderA.IsIgnoring(&colliderA));
    m_Manager->IgnoreCollision(colliderA, colliderC, false);
    EXPECT_FALSE(suppressed(colliderA, colliderC));

    // Overlapping bodies that ignore each other do not push apart.
    a.QueryComponent<Rigidbody>()->SetUseGravity(false);
    b.QueryComponent<Rigidbody>()->SetUseGravity(false);
    Step(10);
    EXPECT_FLOAT_EQ(a.GetTransform()->GetPosition().x, 0.0f);

    // The clean-up takes the destroyed collider out of the lists of those it ignored.
    const Collider* gone = &colliderA;
    DestroyObjectHighLevel(&a);
    EXPECT_FALSE(colliderB.IsIgnoring(gone));
}

TEST_F(PhysicsManagerTest, EnablingAColliderOnAnInactiveObjectStoresTheFlagOnly)
{
    GameObject& a = MakeObject("A", Vector3f(0, 0, 0), true, false);
    Collider& collider = *a.QueryComponent<Collider>();
    a.SetSelfActive(false);
    EXPECT_EQ(collider.GetShape(), nullptr);
    collider.SetEnabled(false);
    collider.SetEnabled(true);
    EXPECT_TRUE(collider.GetEnabled());
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.IsAddedToManager());
    a.SetSelfActive(true);
    EXPECT_NE(collider.GetShape(), nullptr);
}

TEST_F(PhysicsManagerTest, TransformMovesReachTheKitBeforeTheStep)
{
    GameObject& wall = MakeObject("Wall", Vector3f(0, 0, 0), true, false);
    GameObject& ball = MakeObject("Ball", Vector3f(5, 0, 0), false, true);
    GameObject& mover = MakeObject("Mover", Vector3f(-5, 0, 0), true, true);
    mover.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    ball.QueryComponent<Rigidbody>()->SetUseGravity(false);
    Step(1);

    wall.GetTransform()->SetPosition(Vector3f(0, 3, 0));
    wall.GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    ball.GetTransform()->SetPosition(Vector3f(7, 0, 0));
    mover.GetTransform()->SetPosition(Vector3f(-6, 0, 0));
    m_Manager->SyncTransforms();
    EXPECT_FLOAT_EQ(ShapeOf(wall)->getActor()->getGlobalPose().p.y, 3.0f);
    physx::PxBoxGeometry box;
    ASSERT_TRUE(ShapeOf(wall)->getBoxGeometry(box));
    EXPECT_FLOAT_EQ(box.halfExtents.x, 1.0f) << "a new scale rebuilds the geometry";
    EXPECT_FLOAT_EQ(ball.QueryComponent<Rigidbody>()->GetActor()->getGlobalPose().p.x, 7.0f) << "teleported";

    // The kinematic body follows its Transform and is not written back over it.
    Step(1);
    EXPECT_FLOAT_EQ(mover.QueryComponent<Rigidbody>()->GetActor()->getGlobalPose().p.x, -6.0f);
    EXPECT_FLOAT_EQ(mover.GetTransform()->GetPosition().x, -6.0f);
    EXPECT_FLOAT_EQ(ball.GetTransform()->GetPosition().x, 7.0f);
}

TEST_F(PhysicsManagerTest, InterpolatedBodiesShowTheirPreviousPoseAtTheStepStartAndWaitAfterATeleport)
{
    GameObject& ball = MakeObject("Ball", Vector3f(0, 10, 0), false, true);
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    body.SetInterpolation(1);
    ASSERT_NE(body.GetInterpolationRecord(), nullptr);
    EXPECT_TRUE(body.GetInterpolationRecord()->reset) << "skipped until a step has stored a pose";
    Step(2);
    const float simulated = ball.GetTransform()->GetPosition().y;
    ASSERT_FALSE(body.GetInterpolationRecord()->reset);
    const float previous = body.GetInterpolationRecord()->previousPosition.y;
    EXPECT_GT(previous, simulated);

    // The clock stands at the step's start: t = 0 shows the previous pose; the early-frame reset
    // puts the simulated one back.
    m_Manager->InterpolateBodies();
    EXPECT_FLOAT_EQ(ball.GetTransform()->GetPosition().y, previous);
    m_Manager->ResetInterpolatedTransformPosition();
    EXPECT_FLOAT_EQ(ball.GetTransform()->GetPosition().y, simulated);

    ball.GetTransform()->SetPosition(Vector3f(0, 20, 0));
    m_Manager->InterpolateBodies();
    EXPECT_FLOAT_EQ(ball.GetTransform()->GetPosition().y, 20.0f) << "moved through its Transform: not interpolated until the next step";
    body.SetInterpolation(0);
    EXPECT_EQ(body.GetInterpolationRecord(), nullptr);
}

TEST_F(PhysicsManagerTest, ThePreviousPoseJobTakesAtLeast256RecordsAJob)
{
    EXPECT_EQ(PreviousPoseJobCount(300, 4), 2);
    EXPECT_EQ(PreviousPoseJobCount(300, 0), 1) << "without workers";
    EXPECT_EQ(PreviousPoseJobCount(255, 4), 1);
    EXPECT_EQ(PreviousPoseJobCount(0, 4), 0);
    for (int i = 0; i < 300; ++i)
        MakeObject("Ball", Vector3f(float(i) * 2.0f, 10, 0), false, true).QueryComponent<Rigidbody>()->SetInterpolation(1);
    Step(2);
    EXPECT_EQ(DefaultScene().lastPreviousPoseJobs, PreviousPoseJobCount(300, GetJobQueueWorkerCount()));
    for (RigidbodyInterpolationRecord* record : DefaultScene().interpolation)
        EXPECT_FALSE(record->reset);
}

TEST_F(PhysicsManagerTest, ABodyKnowsTheBodyAboveItAndItsDepthList)
{
    GameObject& parent = MakeObject("Parent", Vector3f(0, 10, 0), true, true);
    GameObject& child = MakeObject("Child", Vector3f(0, 20, 0), true, true);
    Rigidbody& childBody = *child.QueryComponent<Rigidbody>();
    EXPECT_EQ(childBody.GetParentBody(), nullptr);
    child.GetTransform()->SetParent(parent.GetTransform());
    EXPECT_EQ(childBody.GetParentBody(), parent.QueryComponent<Rigidbody>());
    const std::vector<Rigidbody*>& depth1 = DefaultScene().bodiesByDepth[1];
    EXPECT_EQ(std::count(depth1.begin(), depth1.end(), &childBody), 1) << "parents are written back first";
    child.GetTransform()->SetParent(nullptr);
    EXPECT_EQ(childBody.GetParentBody(), nullptr);
}

TEST_F(PhysicsManagerTest, ExplosionsFallOffWithTheNearestPointAndStopAtTheRadius)
{
    struct Case
    {
        Vector3f at;
        float radius;
        float expectedSpeed; // along x, velocity-change mode with force 10
    };
    // The body's box reaches from x 4.5 to 5.5.
    for (const Case& c : {Case{Vector3f(0, 0, 0), 0.0f, 10.0f}, Case{Vector3f(0, 0, 0), 9.0f, 5.0f}, Case{Vector3f(0, 0, 0), 3.0f, 0.0f}})
    {
        GameObject& target = MakeObject("Target", Vector3f(5, 0, 0), true, true);
        Rigidbody& body = *target.QueryComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.AddExplosionForce(10.0f, c.at, c.radius, 0.0f, 2);
        Step(1);
        EXPECT_NEAR(body.GetVelocity().x, c.expectedSpeed, 1e-3f) << c.radius;
        DestroyObjectHighLevel(&target);
    }
    // From the body's own nearest point the push goes to the centre of mass, not normalised.
    GameObject& target = MakeObject("Target", Vector3f(5, 0, 0), true, true);
    Rigidbody& body = *target.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.AddExplosionForce(2.0f, Vector3f(5, 0, 0), 0.0f, 0.0f, 2);
    Step(1);
    EXPECT_NEAR(body.GetVelocity().y, 2.0f, 1e-3f) << "the centre itself: straight up";
}

TEST_F(PhysicsManagerTest, AnExplicitInertiaTensorOutlivesMassShapeAndActorChanges)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    const physx::PxVec3 implicitBefore = body.GetActor()->getMassSpaceInertiaTensor();
    body.SetMass(4.0f);
    EXPECT_FLOAT_EQ(body.GetActor()->getMassSpaceInertiaTensor().x, implicitBefore.x * 4.0f) << "the shapes' tensor follows the mass";

    const Vector3f tensor(2, 3, 5);
    body.SetInertiaTensor(Vector3f(2, 3, 5));
    const Quaternionf turned(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    body.SetInertiaTensorRotation(turned);
    EXPECT_EQ(FromPx(body.GetActor()->getMassSpaceInertiaTensor()), tensor);
    body.SetMass(8.0f);
    EXPECT_FLOAT_EQ(body.GetMass(), 8.0f);
    box.QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 2, 2));
    EXPECT_EQ(FromPx(body.GetActor()->getMassSpaceInertiaTensor()), tensor) << "mass and shape changes keep it";
    body.Create(false);
    EXPECT_EQ(FromPx(body.GetActor()->getMassSpaceInertiaTensor()), tensor) << "a new actor keeps it";
    EXPECT_FLOAT_EQ(body.GetActor()->getCMassLocalPose().q.y, turned.y);

    LogCapture log;
    body.SetInertiaTensor(Vector3f(1, 0, 1));
    EXPECT_TRUE(log.HasMessage("Inertia tensor must be larger then zero in all coordinates."));
    EXPECT_EQ(FromPx(body.GetActor()->getMassSpaceInertiaTensor()), tensor);
}

TEST_F(PhysicsManagerTest, AnExplicitCentreOfMassAndSolverSettingsOutliveMassShapeAndActorChanges)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetCenterOfMass(Vector3f(0, 1, 0));
    EXPECT_EQ(FromPx(body.GetActor()->getCMassLocalPose().p), Vector3f(0, 1, 0));
    body.SetMass(3.0f);
    box.QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 2, 2));
    EXPECT_EQ(FromPx(body.GetActor()->getCMassLocalPose().p), Vector3f(0, 1, 0)) << "mass and shape changes keep it";
    body.SetSolverIterations(17);
    body.Create(false);
    EXPECT_EQ(FromPx(body.GetActor()->getCMassLocalPose().p), Vector3f(0, 1, 0)) << "a new actor keeps it";
    physx::PxU32 position = 0, velocity = 0;
    body.GetActor()->getSolverIterationCounts(position, velocity);
    EXPECT_EQ(position, 17u);
}

// What the kit's actor holds beside the component's fields survives a re-created actor and acts
// in the step: the turn rate limit and the speed a penetration is left at.
TEST_F(PhysicsManagerTest, ARecreatedActorKeepsItsVelocityLimitsAndTheStepHoldsThem)
{
    EXPECT_EQ(GetPhysXSDK()->getTolerancesScale().mass, 1000.0f);
    MakeObject("Ground", Vector3f(0, -0.5f, 0), true, false, Vector3f(20, 1, 20));
    GameObject& free = MakeObject("Free", Vector3f(-3, 0.2f, 0), true, true);
    GameObject& held = MakeObject("Held", Vector3f(3, 0.2f, 0), true, true);
    EXPECT_EQ(ShapeOf(held)->getRestOffset(), 0.0f);
    Rigidbody& body = *held.QueryComponent<Rigidbody>();
    body.GetActor()->setMaxAngularVelocity(3.0f);
    body.GetActor()->setMaxDepenetrationVelocity(0.5f);
    held.Deactivate(kDeactivateNormal);
    held.Activate();
    EXPECT_EQ(body.GetActor()->getMaxAngularVelocity(), 3.0f);
    EXPECT_EQ(body.GetActor()->getMaxDepenetrationVelocity(), 0.5f);
    EXPECT_EQ(ShapeOf(held)->getActor(), body.GetActor()) << "the collider is back on the new actor";

    body.SetAngularVelocity(Vector3f(0, 20, 0));
    Step(1);
    EXPECT_GT(free.QueryComponent<Rigidbody>()->GetVelocity().y, 2.0f);
    EXPECT_GT(body.GetVelocity().y, 0.3f);
    EXPECT_LE(body.GetVelocity().y, 0.5f + 1e-4f);
    EXPECT_LE(Magnitude(body.GetAngularVelocity()), 3.0f + 1e-4f);
}

TEST_F(PhysicsManagerTest, SettingAColliderMaterialKeepsTheReferenceAndPutsTheDefaultOnTheShape)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    Collider& collider = *box.QueryComponent<Collider>();
    physx::PxMaterial* other = GetPhysXSDK()->createMaterial(0.1f, 0.1f, 0.9f);
    ShapeOf(box)->setMaterials(&other, 1);
    collider.SetMaterial(4321);
    EXPECT_EQ(collider.GetMaterialInstanceID(), 4321);
    EXPECT_EQ(ShapeOf(box)->getMaterial(), GetPhysXObjects().defaultMaterial) << "the reference resolves to no material here";
    other->release();
}

TEST_F(PhysicsManagerTest, FrozenAxesHoldTheTransformsCoordinateThroughSteps)
{
    GameObject& box = MakeObject("Box", Vector3f(1, 5, 0), true, true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetConstraints(4 | 64); // position y, rotation z
    EXPECT_EQ(body.GetActor()->getMassSpaceInertiaTensor().z, 0.0f);
    EXPECT_GT(body.GetActor()->getMassSpaceInertiaTensor().x, 0.0f);
    body.SetVelocity(Vector3f(2, 0, 0));
    // Off the centre: a push that would spin the box about z.
    body.AddForceAtPosition(Vector3f(0, 0, 30), Vector3f(1.5f, 5.5f, 0), 1);
    body.AddForceAtPosition(Vector3f(30, 0, 0), Vector3f(1, 5.5f, 0), 1);
    Step(30);
    const Vector3f position = box.GetTransform()->GetPosition();
    EXPECT_NEAR(position.y, 5.0f, 1e-4f);
    EXPECT_GT(position.x, 2.0f);
    EXPECT_EQ(body.GetVelocity().y, 0.0f);
    EXPECT_NEAR(body.GetAngularVelocity().z, 0.0f, 1e-5f);

    // Freed again, the shapes give the tensor back and gravity acts.
    body.SetConstraints(0);
    EXPECT_GT(body.GetActor()->getMassSpaceInertiaTensor().z, 0.0f);
    Step(10);
    EXPECT_LT(box.GetTransform()->GetPosition().y, 4.9f);
}

TEST_F(PhysicsManagerTest, RootMotionMovesKinematicBodiesAndDrivesDynamicOnes)
{
    m_Time->ResetTime(true);
    const float inverseStep = m_Time->GetInverseDeltaTime();
    ASSERT_GT(inverseStep, 0.0f);
    const Quaternionf turned(0, 0.70710677f, 0, 0.70710677f);

    GameObject& lift = MakeObject("Lift", Vector3f(0, 2, 0), true, true);
    Rigidbody& kinematic = *lift.QueryComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    RootMotionData motion{Vector3f(1, 0.5f, 0), turned, 1.0f, 0};
    lift.SendMessage(kOnAnimatorMoveBuiltin, MessageData{&MessageParameterType::RootMotionData, &motion});
    EXPECT_EQ(motion.didApply, 1);
    const physx::PxTransform target = kinematic.GetActor()->getGlobalPose();
    EXPECT_NEAR(target.p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(target.p.y, 2.5f, 1e-5f);
    EXPECT_NEAR(target.q.y, turned.y, 1e-5f);

    // An applied record is left alone.
    lift.SendMessage(kOnAnimatorMoveBuiltin, MessageData{&MessageParameterType::RootMotionData, &motion});
    EXPECT_NEAR(kinematic.GetActor()->getGlobalPose().p.x, 1.0f, 1e-5f);

    // Dynamic, gravity weight 0.25: a quarter of the fall is kept and three quarters of gravity cancelled.
    GameObject& walker = MakeObject("Walker", Vector3f(5, 2, 0), true, true);
    Rigidbody& dynamic = *walker.QueryComponent<Rigidbody>();
    dynamic.SetVelocity(Vector3f(0, -4, 0));
    RootMotionData walk{Vector3f(0.1f, 0.2f, 0), turned, 0.25f, 0};
    walker.SendMessage(kOnAnimatorMoveBuiltin, MessageData{&MessageParameterType::RootMotionData, &walk});
    EXPECT_EQ(walk.didApply, 1);
    const Vector3f velocity = dynamic.GetVelocity();
    EXPECT_NEAR(velocity.x, 0.1f * inverseStep, 1e-4f);
    EXPECT_NEAR(velocity.y, 0.25f * -4.0f + 0.75f * 0.2f * inverseStep, 1e-4f);
    EXPECT_NEAR(dynamic.GetActor()->getGlobalPose().q.y, turned.y, 1e-5f);
    const float before = dynamic.GetVelocity().y;
    Step(1);
    // Only the quarter of gravity acts in the step.
    EXPECT_NEAR(dynamic.GetVelocity().y - before, -9.81f * 0.25f / 60.0f, 1e-3f);
}

TEST_F(PhysicsManagerTest, ABodyAddedAboveMovesEnabledCollidersOntoIt)
{
    GameObject& parent = MakeObject("Parent", Vector3f(0, 5, 0), true, false);
    GameObject& child = MakeObject("Child", Vector3f(2, 5, 0), false, false);
    GameObject& off = MakeObject("Off", Vector3f(-2, 5, 0), false, false);
    child.GetTransform()->SetParent(parent.GetTransform());
    off.GetTransform()->SetParent(parent.GetTransform());
    off.QueryComponent<Collider>()->SetEnabled(false);
    ASSERT_EQ(ShapeOf(child)->getActor()->getType(), physx::PxActorType::eRIGID_STATIC);
    core::string error;
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(parent, TypeOf<Rigidbody>(), nullptr, error));
    EXPECT_EQ(ShapeOf(parent)->getActor(), body->GetActor());
    EXPECT_EQ(ShapeOf(child)->getActor(), body->GetActor());
    EXPECT_EQ(ShapeOf(off), nullptr);
}

// A body that goes takes its actor with it; its colliders move to the body above, or to static
// actors of their own, and go on colliding and answering queries.
TEST_F(PhysicsManagerTest, DestroyingABodyMovesItsCollidersToTheBodyAboveOrToStaticActors)
{
    GameObject& holder = MakeObject("Holder", Vector3f(0, 5, 0), true, true);
    GameObject& crate = MakeObject("Crate", Vector3f(3, 5, 0), true, true);
    crate.GetTransform()->SetParent(holder.GetTransform());
    GameObject& lone = MakeObject("Lone", Vector3f(-3, 5, 0), true, true);
    Rigidbody* top = holder.QueryComponent<Rigidbody>();
    ASSERT_EQ(crate.QueryComponent<Collider>()->GetRigidbody(), crate.QueryComponent<Rigidbody>());

    DestroyObjectHighLevel(crate.QueryComponent<Rigidbody>());
    DestroyObjectHighLevel(lone.QueryComponent<Rigidbody>());
    ASSERT_NE(ShapeOf(crate), nullptr);
    EXPECT_EQ(crate.QueryComponent<Collider>()->GetRigidbody(), top);
    EXPECT_EQ(ShapeOf(crate)->getActor(), top->GetActor());
    ASSERT_NE(ShapeOf(lone), nullptr);
    EXPECT_EQ(ShapeOf(lone)->getActor()->getType(), physx::PxActorType::eRIGID_STATIC);
    EXPECT_NEAR(lone.QueryComponent<Collider>()->GetBounds().GetCenter().x, -3.0f, 1e-5f);

    // A body falling onto the left-over collider lands on it.
    GameObject& ball = MakeObject("Ball", Vector3f(-3, 7, 0), false, true);
    Step(120);
    EXPECT_NEAR(ball.GetTransform()->GetPosition().y, 6.0f, 0.05f);
}

// A reparented collider whose body changed is rebuilt once, from the transform as it is: the
// step's transform sync leaves the new shape alone.
TEST_F(PhysicsManagerTest, AReparentedColliderIsRebuiltOnceOnItsNewBody)
{
    // The mirrored box's new shape unlinks the queued negative-size warning; only a reshaping of
    // the live shape would queue it again.
    GameObject& box = MakeObject("Box", Vector3f(0, 0, 0), true, false, Vector3f(-1, 1, 1));
    GameObject& holder = MakeObject("Holder", Vector3f(0, 0, 0), false, true);
    holder.QueryComponent<Rigidbody>()->SetUseGravity(false);
    LogCapture log;
    box.GetTransform()->SetParent(holder.GetTransform());
    EXPECT_EQ(ShapeOf(box)->getActor(), holder.QueryComponent<Rigidbody>()->GetActor());
    Step(2);
    EXPECT_EQ(log.Count(), 0u) << "no second pass reshaped the new shape";
}

namespace
{
void CountRun(void* runs)
{
    ++*static_cast<int*>(runs);
}
} // namespace

TEST_F(PhysicsManagerTest, EveryOperationOnKitObjectsFirstWaitsForThePendingJobs)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), true, true);
    GameObject& ball = MakeObject("Ball", Vector3f(3, 5, 0), false, false);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    auto& boxCollider = static_cast<BoxCollider&>(*box.QueryComponent<Collider>());
    auto& sphere = static_cast<SphereCollider&>(*ball.QueryComponent<Collider>());
    struct Case
    {
        const char* name;
        std::function<void()> operation;
    };
    const Case cases[] = {
        {"SetMass", [&] { body.SetMass(3.0f); }},
        {"SetVelocity", [&] { body.SetVelocity(Vector3f(1, 0, 0)); }},
        {"SetConstraints", [&] { body.SetConstraints(2); }},
        {"MovePosition", [&] { body.MovePosition(Vector3f(0, 4, 0)); }},
        {"AddForce", [&] { body.AddForce(Vector3f(0, 1, 0), 1); }},
        {"box SetSize", [&] { boxCollider.SetSize(Vector3f(2, 1, 1)); }},
        {"box SetCenter", [&] { boxCollider.SetCenter(Vector3f(0, 1, 0)); }},
        {"sphere SetRadius", [&] { sphere.SetRadius(0.75f); }},
        {"sphere SetEnabled", [&] { sphere.SetEnabled(false); }},
        {"SetIsTrigger", [&] { boxCollider.SetIsTrigger(true); }},
        {"Simulate", [&] { Step(1); }},
    };
    for (const Case& c : cases)
    {
        int runs = 0;
        JobFence fence;
        ScheduleJob(fence, &CountRun, &runs);
        m_Manager->AddPendingJob(fence);
        c.operation();
        EXPECT_EQ(m_Manager->GetPendingJobCount(), 0u) << c.name;
        EXPECT_EQ(runs, 1) << c.name;
    }
}
