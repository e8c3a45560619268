#include <gtest/gtest.h>
#include <vector>
#include "engine/core/time/Clock.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/animation/renderer/RendererAnimationBindings.h"
#include "engine/render/tests/RendererTestSupport.h"

namespace
{
// Trails stamp their points with the time manager's time, which runs on a manual clock here.
class TrailRendererTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        SetClock(&m_Clock);
        m_PreviousTime = GetGameManagerByIndex(kManagerTimeManager);
        m_Time = NewObject<TimeManager>();
        m_Time->ResetToDefaults();
        m_Time->SetMaximumDeltaTime(1000.0f);
        m_Time->CheckConsistency();
        m_Time->ResetTime(false);
        // The frames after a reset (one skipped, one fixed step) pass without time moving: the
        // clock and the frame time start together at 0.
        m_Time->SetTimeScale(0.0f);
        m_Time->Update();
        m_Time->Update();
        m_Time->SetTimeScale(1.0f);
        SetGameManagerByIndex(kManagerTimeManager, m_Time);
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerTimeManager, m_PreviousTime);
        DestroyObjectHighLevel(m_Time);
        SetClock(nullptr);
        RecycleTransientGeometryBuffers(m_Device);
        RendererTest::TearDown();
    }
    // The frame at that many seconds since the start.
    void Now(double seconds)
    {
        m_Clock.Set(uint64_t(seconds * 1e9 + 0.5));
        m_Time->Update();
    }
    ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
    GameManager* m_PreviousTime = nullptr;
    TrailRenderer& MakeTrail()
    {
        return *MakeGameObject("Trail", {"Transform", "TrailRenderer"}).QueryComponent<TrailRenderer>();
    }
    void Prepare(TrailRenderer& trail)
    {
        BaseRenderer* list[] = {&trail};
        trail.QueueUpdate();
        TrailRenderer::PrepareGeometry(list, 1, RendererUpdateCameraData());
    }
    static std::vector<float> Times(const TrailRenderer& trail)
    {
        std::vector<float> times;
        for (int i = 0; i < trail.GetPointCount(); ++i)
            times.push_back(trail.GetPoint(i).time);
        return times;
    }
};

TEST_F(TrailRendererTest, AFullRingGrowsByOneAndKeepsAgeOrder)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetTime(1.0f);
    for (float t : {0.0f, 1.0f, 2.0f})
        trail.AddPoint(Vector3f(t, 0.0f, 0.0f), t);
    trail.RemoveExpiredPoints(false, 2.5f); // 1 + 1 < 2.5: the oldest goes
    EXPECT_EQ(Times(trail), (std::vector<float>{1.0f, 2.0f}));
    trail.AddPoint(Vector3f(3.0f, 0.0f, 0.0f), 3.0f); // wraps into the freed slot
    EXPECT_EQ(trail.GetRingSize(), 3u);
    trail.AddPoint(Vector3f(4.0f, 0.0f, 0.0f), 4.0f); // full: grows
    EXPECT_EQ(trail.GetRingSize(), 4u);
    EXPECT_EQ(Times(trail), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    ExpectVector3(trail.GetPoint(3).position, 4.0f, 0.0f, 0.0f);
}

TEST_F(TrailRendererTest, PointsNeedMoreThanTheMinimumDistanceAndExpireOldestLast)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetMinVertexDistance(0.5f);
    trail.AddPointIfFarEnough(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    trail.AddPointIfFarEnough(Vector3f(0.5f, 0.0f, 0.0f), 0.1f);
    EXPECT_EQ(trail.GetPointCount(), 1);
    trail.AddPointIfFarEnough(Vector3f(0.0f, 0.0f, 0.51f), 0.2f);
    EXPECT_EQ(trail.GetPointCount(), 2);

    trail.SetTime(1.0f);
    trail.RemoveExpiredPoints(false, 1.2f); // the oldest lives until its successor (0.2) has expired
    EXPECT_EQ(trail.GetPointCount(), 2);
    trail.RemoveExpiredPoints(false, 1.25f); // then both go in one pass
    EXPECT_EQ(trail.GetPointCount(), 0);

    trail.AddPoint(Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    trail.RemoveExpiredPoints(false, 3.0f);
    EXPECT_EQ(trail.GetPointCount(), 1);
    trail.RemoveExpiredPoints(false, 3.01f);
    EXPECT_EQ(trail.GetPointCount(), 0);
}

TEST_F(TrailRendererTest, StripRunsNewestFirstAndTheOldestEndSlidesByAge)
{
    TrailPoints* points = TrailPoints::Create(kMemDefault);
    // Ring order with the tail at index 1: oldest (t 0) at 1, then t 2 at 2, newest (t 3) at 0.
    points->ring.push_back(TrailPoint{Vector3f(3.0f, 0.0f, 0.0f), 3.0f, false});
    points->ring.push_back(TrailPoint{Vector3f(0.0f, 0.0f, 0.0f), 0.0f, true});
    points->ring.push_back(TrailPoint{Vector3f(2.0f, 0.0f, 0.0f), 2.0f, true});
    LineParameters* params = LineParameters::Create(kMemDefault);
    TrailGeometryJobData job{params, points, Matrix4x4f(), Matrix4x4f(), 4, 1, Vector3f(9.0f, 0.0f, 0.0f), 6.0f, 5.0f, 0.0f, true};
    Vector3f positions[4];
    float widths[4];
    TrailRenderer::BuildStripPositions(job, positions, widths);
    ExpectVector3(positions[0], 9.0f, 0.0f, 0.0f);
    ExpectVector3(positions[1], 3.0f, 0.0f, 0.0f);
    ExpectVector3(positions[2], 2.0f, 0.0f, 0.0f);
    // now - time = 1, half-way between 0 and 2: the oldest end lies half-way to the next point.
    ExpectVector3(positions[3], 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(std::vector<float>(widths, widths + 4), (std::vector<float>{1.0f, 0.0f, 1.0f, 1.0f}));
    params->Release();
    points->Release();
}

TEST_F(TrailRendererTest, StillTrailsDrawNothingAndOnePointDrawsASegment)
{
    TrailRenderer& trail = MakeTrail();
    Prepare(trail);
    EXPECT_EQ(trail.GetGeometry().vertexCount, 0);
    EXPECT_EQ(trail.FillRenderNode(m_Queue, FillContext(0)), ~0u);

    trail.AddPoint(Vector3f(1.0f, 0.0f, 0.0f), 0.0f);
    Prepare(trail);
    EXPECT_EQ(trail.GetGeometry().vertexCount, 4);
    ASSERT_EQ(trail.FillRenderNode(m_Queue, FillContext(0)), 0u);
    EXPECT_EQ(m_Queue.nodes[0].callbackKind[1], 0x0Au);
}

TEST_F(TrailRendererTest, TheFirstMoveAfterAnUpdateRecordsThePreviousAndTheNewPosition)
{
    TrailRenderer& trail = MakeTrail();
    trail.GetWorldAABB();
    ASSERT_NE(trail.GetLastMatrixFrame(), -1);
    EXPECT_EQ(trail.GetPointCount(), 0);
    TransformOf(trail).SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    RendererUpdateContext context;
    trail.UpdateTransformInfo(context, Matrix4x4f().SetTranslate(Vector3f(2.0f, 0.0f, 0.0f)), 0, true, 0.5f);
    ASSERT_EQ(trail.GetPointCount(), 2);
    ExpectVector3(trail.GetPoint(0).position, 0.0f, 0.0f, 0.0f);
    ExpectVector3(trail.GetPoint(1).position, 2.0f, 0.0f, 0.0f);
    const AABB& world = trail.GetRendererData().worldBounds;
    ExpectVector3(world.GetCenter(), 1.0f, 0.0f, 0.0f);
    ExpectVector3(world.GetExtent(), 1.5f, 0.5f, 0.5f);
}

TEST_F(TrailRendererTest, NewPointsWhileNotEmittingHaveNoWidth)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetEmitting(false);
    trail.AddPoint(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    trail.SetEmitting(true);
    trail.AddPoint(Vector3f(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FALSE(trail.GetPoint(0).emitting);
    EXPECT_TRUE(trail.GetPoint(1).emitting);
}

TEST_F(TrailRendererTest, AutodestructHandsTheObjectOverOnceAfterTheLastPointExpired)
{
    DelayedCallManager* created = nullptr;
    if (GetGameManagerByIndex(kManagerDelayedCallManager) == nullptr)
    {
        created = NewObject<DelayedCallManager>();
        SetGameManagerByIndex(kManagerDelayedCallManager, created);
    }
    DelayedCallManager& calls = GetDelayedCallManagerInstance();
    TrailRenderer& trail = MakeTrail();
    trail.SetAutodestruct(true);
    trail.SetTime(1.0f);
    trail.AddPoint(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    const size_t before = calls.GetCallCount();
    Now(0.5);
    Prepare(trail);
    EXPECT_EQ(calls.GetCallCount(), before);
    Now(2.0);
    Prepare(trail);
    EXPECT_EQ(calls.GetCallCount(), before + 1);
    Prepare(trail);
    EXPECT_EQ(calls.GetCallCount(), before + 1);
    if (created != nullptr)
    {
        SetGameManagerByIndex(kManagerDelayedCallManager, nullptr);
        DestroyObjectHighLevel(created);
    }
}

TEST(TrailRendererColorTests, FiveOldColoursBecomeEvenlySpacedKeys)
{
    StoredColorRGBA32 colors[5];
    colors[1] = {ColorRGBA32(255, 0, 0, 255).GetUInt32(), true};
    colors[3] = {ColorRGBA32(0, 0, 255, 255).GetUInt32(), true};
    LineParameters params;
    params.ConvertOldColorRamp(colors, 5);
    ASSERT_EQ(params.colorGradient.GetColorKeyCount(), 5);
    const float times[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    const float reds[5] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    const float alphas[5] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(params.colorGradient.GetColorTime(i), Gradient::QuantizeTime(times[i]));
        EXPECT_NEAR(params.colorGradient.Evaluate(times[i]).r, reds[i], 1e-3f) << i;
        EXPECT_NEAR(params.colorGradient.Evaluate(times[i]).a, alphas[i], 1e-3f) << i;
    }
}

TEST_F(TrailRendererTest, MovingTheTransformRecordsPointsThroughTheUpdateManager)
{
    TrailRenderer& trail = MakeTrail();
    Now(1.0);
    trail.GetWorldAABB();
    EXPECT_EQ(trail.GetPointCount(), 0); // never moved
    TransformOf(trail).SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    trail.GetWorldAABB();
    ASSERT_EQ(trail.GetPointCount(), 2);
    ExpectVector3(trail.GetPoint(1).position, 0.0f, 3.0f, 0.0f);
    EXPECT_EQ(trail.GetPoint(1).time, 1.0f);
}

TEST_F(TrailRendererTest, AnimatedWidthCopiesParametersSharedWithAnotherHolder)
{
    TrailWidthBinding binding;
    RegisterTrailWidthProperty(binding);
    GenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Parameters.widthMultiplier"), true, generic));
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_Parameters.widthMultiplier"), false, generic));
    TrailRenderer& trail = MakeTrail();
    BoundCurve bound;
    ASSERT_EQ(binding.BindValue(trail, generic, bound), &kAnimationFloatValue);

    // Another holder (a geometry job, or a trail sharing the record) keeps its value.
    LineParameters& shared = const_cast<LineParameters&>(trail.GetParameters());
    shared.AddRef();
    binding.SetFloatValue(bound, 3.0f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(bound), 3.0f);
    EXPECT_NE(&trail.GetParameters(), &shared);
    EXPECT_FLOAT_EQ(shared.widthMultiplier, 1.0f);
    shared.Release();
}

}  // namespace
