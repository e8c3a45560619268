#include "engine/physics2d/solver/tests/WorldFixture.h"
#include "engine/physics2d/solver/ContactSolver.h"
#include "engine/physics2d/solver/Island.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
// One contact between a static ground and a body, solved by hand on packed arrays.
class ContactSolverTest : public WorldTest
{
protected:
    p2RigidBody* ground = nullptr;
    p2RigidBody* body = nullptr;
    p2Contact* contact = nullptr;
    p2BodyPosition positions[2];
    p2BodyVelocity velocities[2];

    void Make(const p2Shape& shape, p2Vector2 position, float restitution = 0.0f)
    {
        ground = Ground();
        body = Body(kP2DynamicBody, position);
        p2ShapeAttachmentSpec record;
        record.shape = &shape;
        record.density = 1.0f;
        record.restitution = restitution;
        body->CreateAttachment(record, true);
        world->Step(0.0f, 8, 3);
        ASSERT_EQ(ContactCount(), 1);
        contact = world->contacts.contactList;
        ASSERT_GT(contact->manifold.pointCount, 0);
        contact->islandIndexA = contact->BodyA() == ground ? 0 : 1;
        contact->islandIndexB = 1 - contact->islandIndexA;
        positions[0] = {ground->sweep.c, ground->sweep.a};
        positions[1] = {body->sweep.c, body->sweep.a};
        velocities[0] = {{0.0f, 0.0f}, 0.0f};
        velocities[1] = {body->linearVelocity, body->angularVelocity};
    }

    p2StepInfo Step(float dtRatio = 1.0f, bool warm = true) const { return {0.02f, 50.0f, dtRatio, 8, 3, warm}; }
};

TEST_F(ContactSolverTest, StoredImpulsesWarmStartScaledByTheStepRatio)
{
    Make(BoxShape(0.5f, 0.5f), {0.0f, 0.49f});
    contact->manifold.points[0].normalImpulse = 4.0f;
    contact->manifold.points[0].tangentImpulse = 4.0f;
    p2ContactConstraintSolver warm(Step(0.5f), &contact, 1, positions, velocities, world->scratchStack);
    EXPECT_EQ(warm.velocityData[0].points[0].normalImpulse, 2.0f);
    EXPECT_EQ(warm.velocityData[0].points[0].tangentImpulse, 2.0f);
    p2ContactConstraintSolver cold(Step(0.5f, false), &contact, 1, positions, velocities, world->scratchStack);
    EXPECT_EQ(cold.velocityData[0].points[0].normalImpulse, 0.0f);
}

TEST_F(ContactSolverTest, RestitutionBiasOnlyAboveTheVelocityThreshold)
{
    Make(CircleShape(0.5f), {0.0f, 0.49f}, 1.0f);
    for (auto [approach, bias] : {std::pair{0.5f, 0.0f}, std::pair{2.0f, 2.0f}})
    {
        velocities[1] = {{0.0f, -approach}, 0.0f};
        p2ContactConstraintSolver solver(Step(), &contact, 1, positions, velocities, world->scratchStack);
        solver.InitializeVelocityConstraints();
        EXPECT_FLOAT_EQ(solver.velocityData[0].points[0].velocityBias, bias) << approach;
    }
}

TEST_F(ContactSolverTest, CoincidentPointsReduceToOne)
{
    Make(BoxShape(0.5f, 0.5f), {0.0f, 0.49f});
    ASSERT_EQ(contact->manifold.pointCount, 2);
    contact->manifold.points[1].localPoint = contact->manifold.points[0].localPoint;
    p2ContactConstraintSolver solver(Step(), &contact, 1, positions, velocities, world->scratchStack);
    solver.InitializeVelocityConstraints();
    EXPECT_EQ(solver.velocityData[0].pointCount, 1);

    struct Count : p2ContactListener
    {
        int32_t count = -1;
        void AfterContactSolve(p2Contact*, const p2PostSolveImpulses* i) override { count = i->count; }
    } reported;
    p2SolverIsland island(2, 1, 0, world->scratchStack, &reported, world.get());
    island.Add(contact);
    island.ReportImpulses(solver.velocityData);
    EXPECT_EQ(reported.count, 1);
}

TEST_F(ContactSolverTest, PositionCorrectionIsBiasedAndClamped)
{
    // A circle 0.1 into the ground's skin: C = 0.2 * (-0.1 + 0.005) = -0.019, and with the
    // ground immovable the circle rises by exactly -C.
    Make(CircleShape(0.5f), {0.0f, 0.41f});
    p2ContactConstraintSolver solver(Step(), &contact, 1, positions, velocities, world->scratchStack);
    solver.SolvePositionConstraints();
    EXPECT_NEAR(positions[1].c.y - 0.41f, 0.019f, 1e-5f);

    // Two units deep moves by at most the maximum correction per iteration.
    positions[1].c.y = 0.41f - 1.9f;
    solver.SolvePositionConstraints();
    EXPECT_NEAR(positions[1].c.y - (0.41f - 1.9f), 0.2f, 1e-5f);
}

TEST_F(ContactSolverTest, SolvedThresholdsDifferBetweenPasses)
{
    // Separation -0.014 (discrete: solved) and -0.008 (time of impact: not solved).
    Make(CircleShape(0.5f), {0.0f, 0.5f + 0.01f - 0.014f});
    {
        p2ContactConstraintSolver solver(Step(), &contact, 1, positions, velocities, world->scratchStack);
        EXPECT_TRUE(solver.SolvePositionConstraints());
    }
    positions[1].c.y = 0.5f + 0.01f - 0.008f;
    p2ContactConstraintSolver solver(Step(), &contact, 1, positions, velocities, world->scratchStack);
    EXPECT_FALSE(solver.SolveTimeOfImpactPositionConstraints(0, 1));
}
} // namespace
