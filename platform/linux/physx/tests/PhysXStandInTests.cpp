#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <string>
#include <vector>
#include "engine/physics3d/physx/PhysXApi.h"
#include "platform/linux/physx/PhysXStandIn.h"

using namespace physx;

class PhysXTestAllocator final : public PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override { return ::operator new(size); }
    void deallocate(void* p) override { ::operator delete(p); }
};

class PhysXTestErrors final : public PxErrorCallback
{
public:
    void reportError(PxErrorCode::Enum, const char*, const char*, int) override {}
};

// Records every report as a line of text.
class PhysXTestRecorder final : public PxSimulationEventCallback
{
public:
    void onConstraintBreak(PxConstraintInfo*, PxU32 count) override { lines.push_back("break " + std::to_string(count)); }
    void onWake(PxRigidActor**, PxU32) override {}
    void onSleep(PxRigidActor**, PxU32) override {}
    void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
        {
            std::string what = pairs[i].events.isSet(PxPairFlag::eNOTIFY_TOUCH_FOUND) ? "found" : pairs[i].events.isSet(PxPairFlag::eNOTIFY_TOUCH_LOST) ? "lost" : "persists";
            lines.push_back("contact " + what + " " + Name(header.actors[0]) + " " + Name(header.actors[1]));
            lastPoints.assign(pairs[i].contactCount, PxContactPairPoint());
            pairs[i].extractContacts(lastPoints.data(), pairs[i].contactCount);
        }
    }
    void onTrigger(PxTriggerPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
            lines.push_back(std::string("trigger ") + (pairs[i].status == PxPairFlag::eNOTIFY_TOUCH_FOUND ? "found " : "lost ") + Name(pairs[i].triggerActor) + " " +
                            Name(pairs[i].otherActor));
    }
    static std::string Name(PxRigidActor* a) { return a && a->userData ? static_cast<const char*>(a->userData) : "?"; }
    std::vector<std::string> lines;
    std::vector<PxContactPairPoint> lastPoints;
};

static PxFilterFlags PhysXTestReportingShader(PxFilterObjectAttributes a0, PxFilterData d0, PxFilterObjectAttributes a1, PxFilterData d1, PxPairFlags& flags, const void* block,
                              PxU32 size)
{
    PxDefaultSimulationFilterShader(a0, d0, a1, d1, flags, block, size);
    if (!PxFilterObjectIsTrigger(a0) && !PxFilterObjectIsTrigger(a1))
        flags |= PxPairFlags(PxPairFlag::eNOTIFY_TOUCH_FOUND) | PxPairFlag::eNOTIFY_TOUCH_PERSISTS | PxPairFlag::eNOTIFY_TOUCH_LOST |
                 PxPairFlag::eNOTIFY_CONTACT_POINTS;
    return PxFilterFlag::eDEFAULT;
}

// Runs every submitted task at once and counts them.
class PhysXTestDispatcher final : public PxCpuDispatcher
{
public:
    void submitTask(PxBaseTask& task) override
    {
        ++submitted;
        task.run();
        task.release();
    }
    PxU32 getWorkerCount() const override { return 1; }
    int submitted = 0;
};

class PhysXStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        PxSceneDesc desc;
        desc.gravity = {0, -9.81f, 0};
        desc.filterShader = &PhysXTestReportingShader;
        desc.simulationEventCallback = &callback;
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
    }
    void TearDown() override
    {
        for (PxRigidActor* actor : actors)
            actor->release();
        actors.clear();
        for (PxShape* shape : shapes)
            shape->release();
        shapes.clear();
        scene->release();
        material->release();
        physics->release();
        foundation->release();
    }
    // An actor leaves its shapes to their owner: the test's go with the test.
    PxShape* NewShape(const PxGeometry& geometry)
    {
        shapes.push_back(physics->createShape(geometry, *material));
        return shapes.back();
    }
    PxRigidStatic* Ground()
    {
        PxRigidStatic* ground = physics->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
        ground->attachShape(*NewShape(PxBoxGeometry({10, 0.5f, 10})));
        ground->userData = const_cast<char*>("Ground");
        scene->addActor(*ground);
        actors.push_back(ground);
        return ground;
    }
    PxRigidDynamic* Body(const PxGeometry& geometry, PxVec3 at, const char* name)
    {
        PxRigidDynamic* body = physics->createRigidDynamic(PxTransform(at));
        body->attachShape(*NewShape(geometry));
        PxRigidBodyExt::updateMassAndInertia(*body, 1.0f);
        body->userData = const_cast<char*>(name);
        scene->addActor(*body);
        actors.push_back(body);
        return body;
    }
    // Releases an actor of Ground or Body before the test ends.
    void Release(PxRigidActor* actor)
    {
        actors.erase(std::find(actors.begin(), actors.end(), actor));
        actor->release();
    }
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            scene->simulate(1.0f / 60.0f);
            scene->fetchResults(true);
        }
    }

    PhysXTestAllocator allocator;
    PhysXTestErrors errors;
    PhysXTestRecorder callback;
    PhysXTestDispatcher dispatcher;
    PxFoundation* foundation = nullptr;
    PxPhysics* physics = nullptr;
    PxMaterial* material = nullptr;
    PxScene* scene = nullptr;
    std::vector<PxShape*> shapes;
    std::vector<PxRigidActor*> actors; // made by Ground and Body, released with the test
};

TEST_F(PhysXStandInTest, ABoxAndASphereFallLandOnTheGroundAndSleep)
{
    Ground();
    PxRigidDynamic* box = Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {0, 5, 0}, "Box");
    PxRigidDynamic* sphere = Body(PxSphereGeometry(0.5f), {2, 7, 0}, "Sphere");
    Run(180);
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.02f);
    EXPECT_NEAR(sphere->getGlobalPose().p.y, 0.5f, 0.02f);
    EXPECT_NEAR(box->getGlobalPose().p.x, 0.0f, 0.01f);
    EXPECT_TRUE(box->isSleeping());
    EXPECT_TRUE(sphere->isSleeping());
    EXPECT_EQ(dispatcher.submitted, 180);
    PxSimulationStatistics statistics;
    scene->getSimulationStatistics(statistics);
    EXPECT_EQ(statistics.nbStaticBodies, 1u);
    EXPECT_EQ(statistics.nbDynamicBodies, 2u);
    ASSERT_GE(callback.lines.size(), 2u);
    EXPECT_EQ(callback.lines[0], "contact found Ground Box");
}

TEST_F(PhysXStandInTest, TouchingShapesSettleTheirRestOffsetsApart)
{
    struct Case
    {
        float body, ground, height;
    };
    for (const Case& c : {Case{0, 0, 0.5f}, Case{0.1f, 0.05f, 0.65f}, Case{-0.1f, 0, 0.4f}})
    {
        PxRigidStatic* ground = Ground();
        PxRigidDynamic* box = Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {0, 3, 0}, "Box");
        shapes[shapes.size() - 2]->setRestOffset(c.ground);
        shapes.back()->setRestOffset(c.body);
        EXPECT_EQ(shapes.back()->getRestOffset(), c.body);
        Run(180);
        EXPECT_NEAR(box->getGlobalPose().p.y, c.height, 0.01f) << c.body << " + " << c.ground;
        EXPECT_TRUE(box->isSleeping());
        scene->removeActor(*box);
        scene->removeActor(*ground);
        Run(1); // the removal's lost-contact report names both: they must still be there
        Release(box);
        Release(ground);
    }
}

TEST_F(PhysXStandInTest, BodiesLeaveAPenetrationNoFasterThanTheirDepenetrationLimit)
{
    Ground();
    PxRigidDynamic* free = Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {-3, 0.2f, 0}, "Free");
    PxRigidDynamic* held = Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {3, 0.2f, 0}, "Held");
    EXPECT_GT(free->getMaxDepenetrationVelocity(), 1e30f);
    held->setMaxDepenetrationVelocity(0.5f);
    Run(1);
    EXPECT_GT(free->getLinearVelocity().y, 2.0f);
    EXPECT_GT(held->getLinearVelocity().y, 0.3f);
    EXPECT_LE(held->getLinearVelocity().y, 0.5f + 1e-4f);
    Run(120);
    EXPECT_NEAR(held->getGlobalPose().p.y, 0.5f, 0.02f) << "it still comes out, only slower";
}

TEST_F(PhysXStandInTest, ABodyTurnsNoFasterThanItsMaximumAngularVelocity)
{
    scene->setGravity({});
    PxRigidDynamic* box = Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {0, 3, 0}, "Box");
    EXPECT_EQ(box->getMaxAngularVelocity(), 7.0f);
    box->setMaxAngularVelocity(3.0f);
    box->setAngularDamping(0);
    box->setAngularVelocity({0, 20, 0});
    Run(1);
    EXPECT_NEAR(box->getAngularVelocity().magnitude(), 3.0f, 1e-4f);
    box->addTorque({0, 0, 500}, PxForceMode::eVELOCITY_CHANGE);
    Run(1);
    EXPECT_NEAR(box->getAngularVelocity().magnitude(), 3.0f, 1e-4f);
    const PxQuat before = box->getGlobalPose().q;
    Run(1);
    EXPECT_NEAR(std::acos(std::min(1.0f, std::fabs((box->getGlobalPose().q * before.getConjugate()).w))) * 2.0f, 3.0f / 60.0f, 1e-3f);
}

TEST_F(PhysXStandInTest, ContactsAreFoundPersistAndAreLostWithPointsOnTheFace)
{
    Ground();
    PxRigidDynamic* box = Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {0, 0.52f, 0}, "Box");
    Run(2);
    ASSERT_EQ(callback.lines.size(), 2u);
    EXPECT_EQ(callback.lines[0], "contact found Ground Box");
    EXPECT_EQ(callback.lines[1], "contact persists Ground Box");
    ASSERT_EQ(callback.lastPoints.size(), 4u);
    for (const PxContactPairPoint& p : callback.lastPoints)
    {
        EXPECT_NEAR(p.position.y, 0.0f, 0.03f);
        EXPECT_NEAR(std::fabs(p.position.x), 0.5f, 1e-3f);
        EXPECT_NEAR(p.normal.y, -1.0f, 1e-4f); // from the box (second) to the ground (first)
    }
    box->setLinearVelocity({0, 30, 0});
    Run(2);
    EXPECT_EQ(callback.lines.back(), "contact lost Ground Box");
}

TEST_F(PhysXStandInTest, TwentyBoxesStackAndComeToRest)
{
    Ground();
    std::vector<PxRigidDynamic*> boxes;
    for (int i = 0; i < 20; ++i)
        boxes.push_back(Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {0, 0.5f + static_cast<float>(i), 0}, "Box"));
    Run(300);
    EXPECT_NEAR(boxes.back()->getGlobalPose().p.y, 19.5f, 0.3f);
    EXPECT_NEAR(boxes.back()->getGlobalPose().p.x, 0.0f, 0.05f);
}

TEST_F(PhysXStandInTest, SpheresCollideAndBounceWithRestitution)
{
    material->setRestitution(1.0f);
    PxRigidDynamic* a = Body(PxSphereGeometry(0.5f), {-2, 0, 0}, "A");
    PxRigidDynamic* b = Body(PxSphereGeometry(0.5f), {2, 0, 0}, "B");
    scene->setGravity({});
    a->setLinearVelocity({5, 0, 0});
    b->setLinearVelocity({-5, 0, 0});
    Run(60);
    EXPECT_LT(a->getLinearVelocity().x, -4.0f);
    EXPECT_GT(b->getLinearVelocity().x, 4.0f);
}

TEST_F(PhysXStandInTest, TriggersReportFoundAndLostButNeverPersist)
{
    PxRigidStatic* zone = physics->createRigidStatic(PxTransform(PxVec3(0, 2, 0)));
    PxShape* shape = physics->createShape(PxBoxGeometry({1, 1, 1}), *material,
                                          true, PxShapeFlags(PxShapeFlag::eTRIGGER_SHAPE, 0));
    zone->attachShape(*shape);
    shapes.push_back(shape);
    zone->userData = const_cast<char*>("Zone");
    scene->addActor(*zone);
    actors.push_back(zone);
    Body(PxSphereGeometry(0.25f), {0, 4, 0}, "Ball");
    Run(90);
    ASSERT_EQ(callback.lines.size(), 2u);
    EXPECT_EQ(callback.lines[0], "trigger found Zone Ball");
    EXPECT_EQ(callback.lines[1], "trigger lost Zone Ball");
}

TEST_F(PhysXStandInTest, MassAndInertiaComeFromTheShapes)
{
    scene->setGravity({});
    PxRigidDynamic* box = Body(PxBoxGeometry({1, 0.5f, 1.5f}), {}, "Box");
    EXPECT_FLOAT_EQ(box->getMass(), 6.0f);
    EXPECT_FLOAT_EQ(box->getMassSpaceInertiaTensor().x, 6.0f / 12.0f * (1 + 9));
    EXPECT_FLOAT_EQ(box->getMassSpaceInertiaTensor().y, 6.0f / 12.0f * (4 + 9));
    PxRigidDynamic* sphere = Body(PxSphereGeometry(1.0f), {5, 0, 0}, "Sphere");
    PxRigidBodyExt::setMassAndUpdateInertia(*sphere, 2.0f);
    EXPECT_FLOAT_EQ(sphere->getMass(), 2.0f);
    EXPECT_FLOAT_EQ(sphere->getMassSpaceInertiaTensor().z, 0.8f);
}

TEST_F(PhysXStandInTest, TheFourForceModesAndKinematicBodies)
{
    scene->setGravity({});
    PxRigidDynamic* body = Body(PxSphereGeometry(0.5f), {}, "Body");
    body->setMass(2.0f);
    const PxForceMode::Enum modes[] = {PxForceMode::eFORCE, PxForceMode::eIMPULSE, PxForceMode::eVELOCITY_CHANGE, PxForceMode::eACCELERATION};
    const float expected[] = {0.5f / 60.0f, 0.5f, 1.0f, 1.0f / 60.0f};
    for (int i = 0; i < 4; ++i)
    {
        body->setLinearVelocity({});
        body->addForce({1, 0, 0}, modes[i]);
        Run(1);
        EXPECT_NEAR(body->getLinearVelocity().x, expected[i], 1e-5f) << "mode " << i;
    }
    body->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    body->addForce({100, 0, 0}, PxForceMode::eIMPULSE);
    EXPECT_EQ(body->getLinearVelocity().x, 0.0f);
    PxTransform target;
    EXPECT_FALSE(body->getKinematicTarget(target));
    body->setKinematicTarget(PxTransform(PxVec3(1, 2, 3)));
    ASSERT_TRUE(body->getKinematicTarget(target));
    EXPECT_EQ(target.p.y, 2.0f);
    Run(1);
    EXPECT_FLOAT_EQ(body->getGlobalPose().p.z, 3.0f);
    EXPECT_FALSE(body->getKinematicTarget(target)) << "the step uses the target up";
}

TEST_F(PhysXStandInTest, TwoRunsAreIdentical)
{
    auto run = [this]() {
        Ground();
        PxRigidDynamic* a = Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {0.3f, 3, 0}, "A");
        PxRigidDynamic* b = Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {0, 5, 0.2f}, "B");
        a->setAngularVelocity({1, 2, 3});
        Run(120);
        return std::vector<float>{a->getGlobalPose().p.x, a->getGlobalPose().q.y, b->getGlobalPose().p.y, b->getGlobalPose().q.w};
    };
    const std::vector<float> first = run();
    TearDown();
    SetUp();
    EXPECT_EQ(run(), first);
}

TEST_F(PhysXStandInTest, QueuedReportsArriveAtTheNextFetchAndRemovalReportsLost)
{
    Ground();
    PxRigidDynamic* box = Body(PxBoxGeometry({0.5f, 0.5f, 0.5f}), {0, 0.5f, 0}, "Box");
    Run(1);
    callback.lines.clear();
    PxStandInQueueBreakReport(*scene, PxConstraintInfo());
    PxTriggerPair pair;
    pair.triggerActor = box;
    pair.otherActor = box;
    PxStandInQueueTriggerReport(*scene, pair);
    scene->removeActor(*box);
    EXPECT_TRUE(callback.lines.empty());
    Run(1);
    ASSERT_EQ(callback.lines.size(), 3u);
    EXPECT_EQ(callback.lines[0], "break 1");
    EXPECT_EQ(callback.lines[1], "contact lost Ground Box");
    EXPECT_EQ(callback.lines[2], "trigger found Box Box");
    Release(box);
}

// A body hangs from a world anchor one unit above it; it must stay there until the joint's
// break force is below its weight, and then break once and fall.
TEST_F(PhysXStandInTest, JointsHoldTheirAnchorsAndBreakPastTheBreakForceOnce)
{
    for (float breakForce : {1000.0f, 0.1f})
    {
        callback.lines.clear();
        PxRigidDynamic* body = Body(PxSphereGeometry(0.25f), {0, 5, 0}, "Hanging");
        PxRevoluteJoint* joint = PxRevoluteJointCreate(*physics, body, PxTransform(PxVec3(0, 1, 0)), nullptr, PxTransform(PxVec3(0, 6, 0)));
        joint->setBreakForce(breakForce, breakForce);
        joint->setConstraintFlag(PxConstraintFlag::eREPORTING, true);
        Run(10);
        PxVec3 linear, angular;
        joint->getConstraint()->getForce(linear, angular);
        Run(50);
        const bool broken = joint->getConstraintFlags().isSet(PxConstraintFlag::eBROKEN);
        EXPECT_EQ(broken, breakForce < 9.81f * body->getMass());
        if (broken)
        {
            EXPECT_LT(body->getGlobalPose().p.y, 3.0f);
            EXPECT_EQ(callback.lines, std::vector<std::string>{"break 1"});
        }
        else
        {
            EXPECT_NEAR(body->getGlobalPose().p.y, 5.0f, 0.05f);
            EXPECT_NEAR(linear.magnitude(), 9.81f * body->getMass(), 0.5f);
            EXPECT_TRUE(callback.lines.empty());
        }
        joint->release();
        Release(body);
    }
}

// Cooked bytes written and read back in memory.
class CookedBytes final : public PxOutputStream, public PxInputStream
{
public:
    PxU32 write(const void* source, PxU32 count) override
    {
        data.insert(data.end(), static_cast<const PxU8*>(source), static_cast<const PxU8*>(source) + count);
        return count;
    }
    PxU32 read(void* destination, PxU32 count) override
    {
        count = std::min<PxU32>(count, static_cast<PxU32>(data.size()) - at);
        std::copy_n(data.begin() + at, count, static_cast<PxU8*>(destination));
        at += count;
        return count;
    }
    std::vector<PxU8> data;
    PxU32 at = 0;
};

// A cooked floor of two triangles: rays report the cooked triangle they cross, overlaps and sweeps
// meet its surface, and a mesh that fails its checks is not created.
TEST_F(PhysXStandInTest, RaysHitTheTrianglesOfACookedMesh)
{
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *foundation, PxCookingParams(PxTolerancesScale()));
    const PxVec3 points[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const PxU32 indices[] = {0, 1, 2, 0, 2, 3};
    PxTriangleMeshDesc desc;
    desc.points = {4, 12, points};
    desc.triangles = {2, 12, indices};
    CookedBytes bytes;
    ASSERT_TRUE(cooking->cookTriangleMesh(desc, bytes));
    PxTriangleMesh* mesh = physics->createTriangleMesh(bytes);
    ASSERT_NE(mesh, nullptr);
    PxRigidStatic* floor = physics->createRigidStatic(PxTransform(PxVec3(0, 1, 0)));
    floor->attachShape(*NewShape(PxTriangleMeshGeometry(mesh)));
    scene->addActor(*floor);
    for (const auto& [x, z, face] : {std::tuple{0.8f, 0.2f, 0u}, std::tuple{0.2f, 0.8f, 1u}})
    {
        PxHitBuffer<PxRaycastHit> hit;
        ASSERT_TRUE(scene->raycast(PxVec3(x, 5, z), PxVec3(0, -1, 0), 10, hit, PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE, PxQueryFilterData(), nullptr));
        EXPECT_EQ(hit.block.faceIndex, face);
        EXPECT_NEAR(hit.block.distance, 4.0f, 1e-5f);
        EXPECT_NEAR(hit.block.normal.y, 1.0f, 1e-5f);
    }
    PxHitBuffer<PxRaycastHit> miss;
    EXPECT_FALSE(scene->raycast(PxVec3(2, 5, 2), PxVec3(0, -1, 0), 10, miss, PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE, PxQueryFilterData(), nullptr));

    // Spheres and boxes overlap the floor's surface only; a sphere swept down stops on it.
    const struct
    {
        PxVec3 at;
        bool sphereOverlaps, boxOverlaps;
    } overlaps[] = {{{0.5f, 1.2f, 0.5f}, true, true}, {{0.5f, 1.4f, 0.5f}, false, false}, {{1.4f, 1.0f, 0.5f}, false, false}, {{1.2f, 1.0f, 0.5f}, true, true}};
    for (const auto& c : overlaps)
    {
        PxHitBuffer<PxOverlapHit> sphereHit, boxHit;
        EXPECT_EQ(scene->overlap(PxSphereGeometry(0.25f), PxTransform(c.at), sphereHit, PxQueryFilterData(), nullptr), c.sphereOverlaps) << c.at.x << " " << c.at.y;
        EXPECT_EQ(scene->overlap(PxBoxGeometry(PxVec3(0.25f, 0.25f, 0.25f)), PxTransform(c.at), boxHit, PxQueryFilterData(), nullptr), c.boxOverlaps)
            << c.at.x << " " << c.at.y;
    }
    PxHitBuffer<PxSweepHit> sweep;
    ASSERT_TRUE(scene->sweep(PxSphereGeometry(0.25f), PxTransform(PxVec3(0.3f, 5, 0.6f)), PxVec3(0, -1, 0), 10, sweep,
                             PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE, PxQueryFilterData(), nullptr));
    EXPECT_NEAR(sweep.block.distance, 3.75f, 1e-3f);
    EXPECT_NEAR(sweep.block.position.y, 1.0f, 1e-4f);
    EXPECT_NEAR(sweep.block.normal.y, 1.0f, 1e-3f);
    PxHitBuffer<PxSweepHit> past;
    EXPECT_FALSE(scene->sweep(PxSphereGeometry(0.25f), PxTransform(PxVec3(1.5f, 5, 0.5f)), PxVec3(0, -1, 0), 10, past,
                              PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE, PxQueryFilterData(), nullptr))
        << "beside the floor";

    bytes.data.back() = 9; // a remap entry past the triangles
    bytes.at = 0;
    EXPECT_EQ(physics->createTriangleMesh(bytes), nullptr);
    floor->release();
    mesh->release();
    cooking->release();
}

// The tree walk answers what a walk over every triangle answers: a bumpy 30 x 30 terrain with a
// copy of some of its triangles (ties at one distance take the lower index), rays from everywhere,
// rays along the grid lines that graze the boxes' faces, and rays that end short of the surface.
TEST_F(PhysXStandInTest, RaysThroughTheMeshTreeFindWhatEveryTriangleWouldFind)
{
    std::vector<PxVec3> points;
    std::vector<PxU32> indices;
    constexpr int kCells = 30;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            points.emplace_back(static_cast<float>(x), std::sin(static_cast<float>(x) * 0.7f) * std::cos(static_cast<float>(z) * 0.4f), static_cast<float>(z));
    for (PxU32 z = 0; z < kCells; ++z)
        for (PxU32 x = 0; x < kCells; ++x)
        {
            const PxU32 a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    for (PxU32 t = 0; t < 300; t += 7)
        indices.insert(indices.end(), {indices[t * 3 + 2], indices[t * 3 + 1], indices[t * 3]});
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *foundation, PxCookingParams(PxTolerancesScale()));
    PxTriangleMeshDesc desc;
    desc.points = {static_cast<PxU32>(points.size()), 12, points.data()};
    desc.triangles = {static_cast<PxU32>(indices.size() / 3), 12, indices.data()};
    CookedBytes bytes;
    ASSERT_TRUE(cooking->cookTriangleMesh(desc, bytes));
    auto* mesh = static_cast<standin::CookedTriangleMesh*>(physics->createTriangleMesh(bytes));
    ASSERT_NE(mesh, nullptr);

    auto everyTriangle = [&](const PxVec3& origin, const PxVec3& dir, float maxDist, PxU32& best, float& bestDistance) {
        bool found = false;
        for (PxU32 t = 0; t < mesh->getNbTriangles(); ++t)
        {
            const PxVec3& a = points[indices[t * 3]];
            const PxVec3 ab = points[indices[t * 3 + 1]] - a, ac = points[indices[t * 3 + 2]] - a;
            const PxVec3 p = dir.cross(ac);
            const float det = ab.dot(p);
            if (std::fabs(det) < 1e-12f)
                continue;
            const PxVec3 s = origin - a, q = s.cross(ab);
            const float u = s.dot(p) / det, v = dir.dot(q) / det, distance = ac.dot(q) / det;
            if (u < 0 || v < 0 || u + v > 1 || distance < 0 || distance > maxDist || (found && distance >= bestDistance))
                continue;
            found = true;
            best = t;
            bestDistance = distance;
        }
        return found;
    };
    unsigned seed = 12345;
    auto random = [&](float low, float high) {
        seed = seed * 1103515245u + 12345u;
        return low + (high - low) * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    int hits = 0;
    for (int ray = 0; ray < 2000; ++ray)
    {
        PxVec3 origin(random(-5, 35), random(-3, 6), random(-5, 35));
        PxVec3 dir = PxVec3(random(-1, 1), random(-1, 1), random(-1, 1)).getNormalized();
        if (ray % 10 == 0) // straight down a grid line, on the boxes' faces
            origin = PxVec3(static_cast<float>(ray % kCells), 5, random(0, kCells)), dir = PxVec3(0, -1, 0);
        const float maxDist = ray % 3 == 0 ? random(0.5f, 5) : 100;
        PxU32 expected = 0, actual = 0;
        float expectedDistance = 0, actualDistance = 0, u = 0, v = 0;
        const bool wanted = everyTriangle(origin, dir, maxDist, expected, expectedDistance);
        ASSERT_EQ(standin::RaycastTriangleMesh(*mesh, origin, dir, maxDist, actual, actualDistance, u, v), wanted) << "ray " << ray;
        if (!wanted)
            continue;
        ++hits;
        EXPECT_EQ(actual, expected) << "ray " << ray;
        EXPECT_EQ(actualDistance, expectedDistance) << "ray " << ray;
    }
    EXPECT_GT(hits, 300);
    mesh->release();
    cooking->release();
}

TEST(PhysXStandInExtensions, RegionsFromWorldBoundsSplitThePlaneAcrossUp)
{
    PxBounds3 regions[64];
    PxBounds3 world{{-8, -1, -8}, {8, 1, 8}};
    ASSERT_EQ(PxBroadPhaseExt::createRegionsFromWorldBounds(regions, world, 8), 64u);
    EXPECT_FLOAT_EQ(regions[9].minimum.x, -6.0f);
    EXPECT_FLOAT_EQ(regions[9].minimum.z, -6.0f);
    EXPECT_FLOAT_EQ(regions[9].minimum.y, -1.0f);
}

namespace
{
// A hull cooked from a unit cube's corners (centred on the origin) and its centre.
PxConvexMesh* CookCube(PxFoundation& foundation, PxPhysics& physics, CookedBytes& bytes)
{
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, foundation, PxCookingParams(PxTolerancesScale()));
    std::vector<PxVec3> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    points.emplace_back(0.0f, 0.0f, 0.0f);
    PxConvexMeshDesc desc;
    desc.points = {static_cast<PxU32>(points.size()), 12, points.data()};
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    const bool cooked = cooking->cookConvexMesh(desc, bytes);
    cooking->release();
    return cooked ? physics.createConvexMesh(bytes) : nullptr;
}
} // namespace

// A hull in the scene answers rays, sphere sweeps and overlaps by its faces, not its bounds.
TEST_F(PhysXStandInTest, QueriesTestTheFacesOfACookedHull)
{
    const PxU16 kHitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    CookedBytes bytes;
    PxConvexMesh* hull = CookCube(*foundation, *physics, bytes);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getNbVertices(), 8u);
    EXPECT_EQ(hull->getNbTriangles(), 12u);
    // Turned 45 degrees about y, so a sphere beside a corner of its bounds misses it.
    const PxTransform pose(PxVec3(0, 1, 0), PxQuat(0, std::sin(0.3926991f), 0, std::cos(0.3926991f)));
    PxRigidStatic* actor = physics->createRigidStatic(pose);
    actor->attachShape(*NewShape(PxConvexMeshGeometry(hull)));
    scene->addActor(*actor);

    PxHitBuffer<PxRaycastHit> ray;
    ASSERT_TRUE(scene->raycast(PxVec3(0, 5, 0), PxVec3(0, -1, 0), 10, ray, kHitFlags, PxQueryFilterData(), nullptr));
    EXPECT_NEAR(ray.block.distance, 3.5f, 1e-5f);
    EXPECT_NEAR(ray.block.normal.y, 1.0f, 1e-5f);
    const float corner = 0.5f * std::sqrt(2.0f); // the turned cube reaches this far along x
    ASSERT_TRUE(scene->raycast(PxVec3(-5, 1, 0), PxVec3(1, 0, 0), 10, ray, kHitFlags, PxQueryFilterData(), nullptr));
    EXPECT_NEAR(ray.block.distance, 5.0f - corner, 1e-4f);
    PxHitBuffer<PxRaycastHit> inside;
    EXPECT_FALSE(scene->raycast(PxVec3(0, 1, 0), PxVec3(1, 0, 0), 10, inside, kHitFlags, PxQueryFilterData(), nullptr)) << "from inside";

    struct OverlapCase
    {
        PxVec3 center;
        float radius;
        bool overlaps;
    } const overlaps[] = {{{0, 1, 0}, 0.1f, true}, {{0.6f, 1, 0.6f}, 0.3f, false}, {{0.6f, 1, 0}, 0.1f, true}, {{0, 1.7f, 0}, 0.25f, true}, {{0, 1.8f, 0}, 0.25f, false}};
    for (const OverlapCase& c : overlaps)
    {
        PxHitBuffer<PxOverlapHit> found;
        EXPECT_EQ(scene->overlap(PxSphereGeometry(c.radius), PxTransform(c.center), found, PxQueryFilterData(), nullptr),
                  c.overlaps)
            << c.center.x << " " << c.center.y << " " << c.center.z;
    }
    PxHitBuffer<PxOverlapHit> box;
    EXPECT_FALSE(scene->overlap(PxBoxGeometry(PxVec3(0.1f, 0.1f, 0.1f)), PxTransform(PxVec3(0.6f, 1, 0.6f)), box,
                                PxQueryFilterData(), nullptr));
    EXPECT_TRUE(scene->overlap(PxBoxGeometry(PxVec3(0.1f, 0.1f, 0.1f)), PxTransform(PxVec3(0.7f, 1, 0)), box,
                               PxQueryFilterData(), nullptr));

    PxHitBuffer<PxSweepHit> sweep;
    ASSERT_TRUE(scene->sweep(PxSphereGeometry(0.25f), PxTransform(PxVec3(0, 5, 0)), PxVec3(0, -1, 0), 10, sweep, kHitFlags, PxQueryFilterData(), nullptr));
    EXPECT_NEAR(sweep.block.distance, 3.25f, 1e-3f);
    EXPECT_NEAR(sweep.block.position.y, 1.5f, 1e-3f);
    EXPECT_NEAR(sweep.block.normal.y, 1.0f, 1e-3f);
    PxHitBuffer<PxSweepHit> past;
    EXPECT_FALSE(scene->sweep(PxSphereGeometry(0.25f), PxTransform(PxVec3(0.6f, 5, 0.6f)), PxVec3(0, -1, 0), 10, past, kHitFlags, PxQueryFilterData(), nullptr))
        << "beside the turned cube's edge";
    actor->release();
    hull->release();
}

// Hull bytes that fail a check are not made into a mesh.
TEST_F(PhysXStandInTest, DamagedHullBytesAreRefused)
{
    CookedBytes good;
    PxConvexMesh* hull = CookCube(*foundation, *physics, good);
    ASSERT_NE(hull, nullptr);
    hull->release();
    const auto withWord = [&good](size_t at, PxU32 word) {
        CookedBytes copy;
        copy.data = good.data;
        std::memcpy(copy.data.data() + at, &word, 4);
        return copy;
    };
    const size_t indicesAt = 16 + 8 * 12;
    float outward = 3.0f;
    PxU32 outwardWord;
    std::memcpy(&outwardWord, &outward, 4);
    CookedBytes damaged[] = {withWord(8, 300), withWord(12, 100), withWord(indicesAt, 8), withWord(16, outwardWord), withWord(16, 0x7FC00000)};
    for (CookedBytes& bytes : damaged)
        EXPECT_EQ(physics->createConvexMesh(bytes), nullptr);
    CookedBytes truncated;
    truncated.data.assign(good.data.begin(), good.data.end() - 4);
    EXPECT_EQ(physics->createConvexMesh(truncated), nullptr);
}

namespace
{
// The body's turn about the world x axis.
float TurnAboutX(const PxRigidDynamic& body)
{
    const PxQuat q = body.getGlobalPose().q;
    return 2.0f * std::atan2(q.x, q.w);
}
} // namespace

// A box hinged to the world at its centre about x: the swing is held, the twist is free unless a
// limit, the motor or the twist spring acts on it. The kit measures the world frame against the
// body's, so the body's own turn is the opposite of the twist.
TEST_F(PhysXStandInTest, HingesHoldTheSwingAndLimitDriveOrSpringTheTwist)
{
    const auto hinged = [this](bool sixAxis) {
        PxRigidDynamic* box = Body(PxBoxGeometry({0.5f, 0.2f, 0.2f}), {0, 5, 0}, "Hinged");
        PxJoint* joint = sixAxis ? static_cast<PxJoint*>(PxD6JointCreate(*physics, box, PxTransform(PxVec3()), nullptr, PxTransform(PxVec3(0, 5, 0))))
                                 : static_cast<PxJoint*>(PxRevoluteJointCreate(*physics, box, PxTransform(PxVec3()), nullptr, PxTransform(PxVec3(0, 5, 0))));
        return std::pair{box, joint};
    };

    auto [freeBox, freeJoint] = hinged(false);
    freeBox->setAngularVelocity(PxVec3(2, 3, 0));
    Run(60);
    EXPECT_NEAR(freeBox->getAngularVelocity().y, 0.0f, 0.05f) << "the swing is locked";
    EXPECT_GT(freeBox->getAngularVelocity().x, 1.5f) << "the twist is free";
    EXPECT_NEAR(freeBox->getGlobalPose().q.rotate(PxVec3(1, 0, 0)).x, 1.0f, 1e-3f);
    freeJoint->release();
    Release(freeBox);

    auto [limitedBox, limitedJoint] = hinged(false);
    auto* limited = static_cast<PxRevoluteJoint*>(limitedJoint);
    PxJointAngularLimitPair limit;
    limit.upper = 0.5f;
    limit.lower = -0.5f;
    limited->setLimit(limit);
    limited->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, true);
    limitedBox->setAngularVelocity(PxVec3(3, 0, 0));
    Run(120);
    EXPECT_NEAR(TurnAboutX(*limitedBox), 0.5f, 0.05f) << "stopped at the lower twist bound";
    EXPECT_NEAR(limitedBox->getAngularVelocity().x, 0.0f, 0.1f);
    limited->release();
    Release(limitedBox);

    auto [drivenBox, drivenJoint] = hinged(false);
    auto* driven = static_cast<PxRevoluteJoint*>(drivenJoint);
    driven->setDriveVelocity(-4.0f);
    driven->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_ENABLED, true);
    Run(30);
    EXPECT_NEAR(drivenBox->getAngularVelocity().x, 4.0f, 0.1f);
    driven->setDriveForceLimit(0.0f);
    drivenBox->setAngularVelocity(PxVec3());
    Run(10);
    EXPECT_NEAR(drivenBox->getAngularVelocity().x, 0.0f, 1e-4f) << "no force, no drive";
    driven->release();
    Release(drivenBox);

    auto [springBox, springJoint] = hinged(true);
    auto* spring = static_cast<PxD6Joint*>(springJoint);
    spring->setMotion(PxD6Axis::eTWIST, PxD6Motion::eFREE);
    PxD6JointDrive drive;
    drive.stiffness = 20;
    drive.damping = 4;
    drive.forceLimit = std::numeric_limits<float>::max();
    spring->setDrive(PxD6Drive::eTWIST, drive);
    spring->setDrivePosition(PxTransform(PxVec3(), PxQuat(std::sin(-0.3f), 0, 0, std::cos(-0.3f))));
    Run(600);
    EXPECT_NEAR(TurnAboutX(*springBox), 0.6f, 0.02f) << "the spring settles at its target";
    spring->setMotion(PxD6Axis::eTWIST, PxD6Motion::eLOCKED);
    spring->setDrive(PxD6Drive::eTWIST, PxD6JointDrive());
    springBox->wakeUp(); // as the glue does after every change; a resting body sleeps
    Run(300);
    EXPECT_NEAR(TurnAboutX(*springBox), 0.0f, 0.02f) << "a locked twist goes back to the frames' own";
    spring->release();
    Release(springBox);
}
