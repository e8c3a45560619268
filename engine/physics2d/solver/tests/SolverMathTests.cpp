#include <gtest/gtest.h>
#include "engine/physics2d/solver/SolverMath.h"

TEST(SolverMath, NormalizeLeavesDegenerateVectorsAsTheyAre)
{
    p2Vector2 zero{0.0f, 0.0f};
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, (p2Vector2{0.0f, 0.0f}));

    p2Vector2 tiny{1e-8f, 0.0f};
    EXPECT_EQ(tiny.Normalize(), 0.0f);
    EXPECT_EQ(tiny, (p2Vector2{1e-8f, 0.0f}));

    p2Vector2 v{3.0f, 4.0f};
    EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
}

TEST(SolverMath, WrapAnglesMovesStartAngleIntoOneTurnKeepingTheSweep)
{
    p2SweptPose sweep{};
    sweep.a0 = 7.0f;
    sweep.a = 7.5f;
    sweep.WrapAngles();
    EXPECT_EQ(sweep.a0, 7.0f - 6.2831855f);
    EXPECT_EQ(sweep.a, 7.5f - 6.2831855f);

    sweep.a0 = -0.1f;
    sweep.a = 0.2f;
    sweep.WrapAngles();
    EXPECT_EQ(sweep.a0, -0.1f + 6.2831855f);
    EXPECT_EQ(sweep.a, 0.2f + 6.2831855f);
}

TEST(SolverMath, SweepPoseAndAdvance)
{
    p2SweptPose sweep{{1.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}, 0.0f, p2Pi, 0.0f};
    p2Pose end = sweep.PoseAt(1.0f);
    // The centre of mass sits 1 along the body's x axis, turned half a turn.
    EXPECT_NEAR(end.p.x, 3.0f, 1e-6f);
    EXPECT_NEAR(end.p.y, 0.0f, 1e-6f);

    sweep.AdvanceTo(0.5f);
    EXPECT_FLOAT_EQ(sweep.c0.x, 1.0f);
    EXPECT_FLOAT_EQ(sweep.a0, 0.5f * p2Pi);
    EXPECT_EQ(sweep.alpha0, 0.5f);
    // Half of the remaining motion from 0.5 is three quarters of the whole.
    p2Pose mid = sweep.PoseAt(0.5f);
    EXPECT_NEAR(mid.q.GetAngle(), 0.75f * p2Pi, 1e-6f);
}

TEST(SolverMath, BoxesSharingAnEdgeOverlapAndAGapDoesNot)
{
    p2Bounds a{{0.0f, 0.0f}, {1.0f, 1.0f}};
    EXPECT_TRUE(a.Overlaps({{1.0f, 0.0f}, {2.0f, 1.0f}}));
    EXPECT_TRUE(a.Overlaps({{0.0f, 1.0f}, {1.0f, 2.0f}}));
    EXPECT_FALSE(a.Overlaps({{1.0001f, 0.0f}, {2.0f, 1.0f}}));
    EXPECT_FALSE(a.Overlaps({{0.0f, -2.0f}, {1.0f, -0.0001f}}));
    EXPECT_TRUE(a.Contains({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    EXPECT_FALSE(a.Contains({{0.0f, 0.0f}, {1.0f, 1.5f}}));
    EXPECT_EQ(a.GetPerimeter(), 4.0f);
}

TEST(SolverMath, CirclesManifoldWithCoincidentCentresKeepsTheXAxis)
{
    p2ContactManifold manifold{};
    manifold.kind = p2ContactManifold::Circles;
    manifold.pointCount = 1;
    p2Pose pose{{2.0f, 3.0f}, p2Rotation::Identity()};
    p2WorldContactManifold world;
    world.Compute(manifold, pose, 0.5f, pose, 0.25f);
    EXPECT_EQ(world.normal, (p2Vector2{1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(world.separations[0], -0.75f);
}

TEST(SolverMath, FaceBWorldNormalPointsFromAToB)
{
    // B's face looks down towards A lying below it.
    p2ContactManifold manifold{};
    manifold.kind = p2ContactManifold::FaceB;
    manifold.pointCount = 1;
    manifold.localNormal = {0.0f, -1.0f};
    manifold.localPoint = {0.0f, -0.5f};
    manifold.points[0].localPoint = {0.0f, 0.5f};
    p2Pose poseA{{0.0f, 0.0f}, p2Rotation::Identity()};
    p2Pose poseB{{0.0f, 0.9f}, p2Rotation::Identity()};
    p2WorldContactManifold world;
    world.Compute(manifold, poseA, 0.0f, poseB, 0.0f);
    EXPECT_FLOAT_EQ(world.normal.x, 0.0f);
    EXPECT_FLOAT_EQ(world.normal.y, 1.0f);
    EXPECT_NEAR(world.separations[0], -0.1f, 1e-6f);
    EXPECT_NEAR(world.points[0].y, 0.45f, 1e-6f);
}

TEST(SolverMath, SingularSolvesGiveZero)
{
    p2Matrix22 singular{{1.0f, 2.0f}, {2.0f, 4.0f}};
    EXPECT_EQ(singular.SolveFor({1.0f, 1.0f}), (p2Vector2{0.0f, 0.0f}));

    p2Matrix22 m{{2.0f, 0.0f}, {0.0f, 4.0f}};
    EXPECT_EQ(m.SolveFor({2.0f, 2.0f}), (p2Vector2{1.0f, 0.5f}));

    p2Matrix33 k{{2.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 8.0f}};
    p2Vector3 x = k.SolveFor({2.0f, 2.0f, 2.0f});
    EXPECT_FLOAT_EQ(x.z, 0.25f);
    p2Matrix33 inverse = k.InvertSymmetric();
    EXPECT_FLOAT_EQ(inverse.ey.y, 0.25f);
    p2Matrix33 upper = k.InvertUpper();
    EXPECT_FLOAT_EQ(upper.ex.x, 0.5f);
    EXPECT_EQ(upper.ez.z, 0.0f);
}
