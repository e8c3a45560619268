// Culling groups: distance bands, visibility against the camera's planes, the two event batches,
// groups without a live camera, and destruction of groups reported by the finaliser.
#include <gtest/gtest.h>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/render/culling/CullingGroup.h"
#include "engine/render/loops/SceneCullingKernels.h"
#include "engine/render/tests/RenderTestSupport.h"

namespace
{
struct SentCullingBatch
{
    CullingGroup* group;
    std::vector<CullingGroupStateChange> events;
};
std::vector<SentCullingBatch> s_SentCullingEvents;

void RecordCullingEvents(CullingGroup& group, const CullingGroupStateChange* events, int32_t count)
{
    s_SentCullingEvents.push_back({&group, std::vector<CullingGroupStateChange>(events, events + count)});
}

uint8_t VisibleInBand(uint8_t band)
{
    return uint8_t(kCullingGroupVisibleBit | band);
}

class CullingGroupTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        CreateCullingGroupManager();
        GetCullingGroupManager()->SetSendEventsFunction(RecordCullingEvents);
        s_SentCullingEvents.clear();
        m_CameraID = MakeCamera().GetInstanceID();
        // Everything with x >= -100 is inside.
        m_Parameters.planes[0] = Plane(Vector3f(1, 0, 0), 100);
        m_Parameters.planeCount = 1;
    }
    void TearDown() override
    {
        DestroyCullingGroupManager();
        CameraTest::TearDown();
    }
    void Cull(InstanceID camera) { GetCullingGroupManager()->CullAndSendEvents(m_Parameters, camera, JobFence()); }
    void Cull() { Cull(m_CameraID); }

    const float m_Bands[2] = {10, 20};
    SceneCullingParameters m_Parameters;
    InstanceID m_CameraID = 0;
};

TEST_F(CullingGroupTest, BandsCountStrictlyExceededDistances)
{
    // Radius 1 at distances 15, 11 (exactly on the first band), 25, and far outside the frustum.
    float spheres[] = {15, 0, 0, 1, 11, 0, 0, 1, 0, 25, 0, 1, -200, 0, 0, 1};
    CullingGroup group;
    group.SetSpheres(spheres, 4);
    group.SetBandDistances(m_Bands, 2);
    group.SetTargetCamera(m_CameraID);
    group.SetKeepVisibleBeyondBands(true);
    group.SetEnabled(true);
    Cull();
    EXPECT_EQ(VisibleInBand(1), group.GetStates()[0]);
    EXPECT_EQ(VisibleInBand(0), group.GetStates()[1]);
    EXPECT_EQ(VisibleInBand(2), group.GetStates()[2]);
    EXPECT_EQ(2, group.GetStates()[3]);

    // Without keep-visible, a sphere beyond the last band is invisible even inside the frustum.
    group.SetKeepVisibleBeyondBands(false);
    Cull();
    EXPECT_EQ(VisibleInBand(1), group.GetStates()[0]);
    EXPECT_EQ(2, group.GetStates()[2]);
}

// Without bands every sphere is at band index 0 = the band count: beyond the bands.
TEST_F(CullingGroupTest, WithoutBandsOnlyKeepVisibleLetsASphereInsideReadVisible)
{
    float spheres[] = {15, 0, 0, 1};
    CullingGroup group;
    group.SetSpheres(spheres, 1);
    group.SetTargetCamera(m_CameraID);
    group.SetEnabled(true);
    for (bool keep : {false, true})
    {
        group.SetKeepVisibleBeyondBands(keep);
        Cull();
        EXPECT_EQ(keep ? kCullingGroupVisibleBit : 0, group.GetStates()[0]) << keep;
    }
}

TEST_F(CullingGroupTest, BecomingVisibleGoesInTheFirstBatchOtherChangesInTheSecond)
{
    float spheres[] = {15, 0, 0, 1, -200, 0, 0, 1};
    CullingGroup group;
    group.SetSpheres(spheres, 2);
    group.SetBandDistances(m_Bands, 2);
    group.SetTargetCamera(m_CameraID);
    group.SetKeepVisibleBeyondBands(true);
    group.SetEnabled(true);
    Cull();
    ASSERT_EQ(2u, s_SentCullingEvents.size());
    ASSERT_EQ(1u, s_SentCullingEvents[0].events.size());
    EXPECT_EQ(0, s_SentCullingEvents[0].events[0].index);
    EXPECT_EQ(0, s_SentCullingEvents[0].events[0].previousState);
    EXPECT_EQ(VisibleInBand(1), s_SentCullingEvents[0].events[0].newState);
    ASSERT_EQ(1u, s_SentCullingEvents[1].events.size());
    EXPECT_EQ(1, s_SentCullingEvents[1].events[0].index);
    EXPECT_EQ(2, s_SentCullingEvents[1].events[0].newState);

    // Nothing changed: still two calls, both empty.
    s_SentCullingEvents.clear();
    Cull();
    ASSERT_EQ(2u, s_SentCullingEvents.size());
    EXPECT_TRUE(s_SentCullingEvents[0].events.empty() && s_SentCullingEvents[1].events.empty());
}

TEST_F(CullingGroupTest, AnEmptyGroupStillGetsTwoCallsOtherCamerasGroupsNone)
{
    CullingGroup mine, other;
    mine.SetTargetCamera(m_CameraID);
    other.SetTargetCamera(MakeCamera("Other").GetInstanceID());
    mine.SetEnabled(true);
    other.SetEnabled(true);
    Cull();
    ASSERT_EQ(2u, s_SentCullingEvents.size());
    EXPECT_EQ(&mine, s_SentCullingEvents[0].group);
    EXPECT_EQ(&mine, s_SentCullingEvents[1].group);
    EXPECT_TRUE(s_SentCullingEvents[0].events.empty());
}

TEST_F(CullingGroupTest, AGroupWithoutALiveCameraGetsBandsForEveryCameraButNoEvents)
{
    float spheres[] = {15, 0, 0, 1};
    Camera& gone = MakeCamera("Gone");
    const InstanceID goneID = gone.GetInstanceID();
    DestroyObjectHighLevel(&gone.GetGameObject());
    m_GameObjects.pop_back();
    CullingGroup group;
    group.SetSpheres(spheres, 1);
    group.SetBandDistances(m_Bands, 2);
    group.SetTargetCamera(goneID);
    group.SetEnabled(true);
    Cull();
    EXPECT_EQ(1, group.GetStates()[0]);
    EXPECT_TRUE(s_SentCullingEvents.empty());
}

TEST_F(CullingGroupTest, UnregisteringMovesTheLastGroupIntoTheSlot)
{
    CullingGroup a, b, c;
    a.SetEnabled(true), b.SetEnabled(true), c.SetEnabled(true);
    a.SetEnabled(false);
    EXPECT_EQ((std::vector<CullingGroup*>{&c, &b}), GetCullingGroupManager()->GetGroups());
    c.SetEnabled(false);
    EXPECT_EQ(std::vector<CullingGroup*>{&b}, GetCullingGroupManager()->GetGroups());
}

TEST_F(CullingGroupTest, ManySpheresAcrossGroupsAreSplitOverJobsAndAllComputed)
{
    std::vector<float> spheres;
    for (int i = 0; i < 3000; ++i)
        spheres.insert(spheres.end(), {float(i % 2 == 0 ? 15 : -200), 0, 0, 1});
    CullingGroup first, second;
    first.SetSpheres(spheres.data(), 1000);
    second.SetSpheres(spheres.data() + 4000, 2000);
    for (CullingGroup* group : {&first, &second})
    {
        group->SetTargetCamera(m_CameraID);
        group->SetKeepVisibleBeyondBands(true);
        group->SetEnabled(true);
    }
    // No job system, then two workers: 6 jobs of 500 spheres, the first group's pieces ending
    // inside the second job.
    for (int workers : {-1, 2})
    {
        SCOPED_TRACE(workers);
        if (workers >= 0)
            InitializeJobQueuesWithWorkers(workers);
        first.SetSpheres(spheres.data(), 1000);
        second.SetSpheres(spheres.data() + 4000, 2000);
        Cull();
        if (workers >= 0)
        {
            StopJobQueueWorkers();
            ShutdownJobQueues();
        }
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(i % 2 == 0 ? kCullingGroupVisibleBit : 0, first.GetStates()[i]) << i;
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(i % 2 == 0 ? kCullingGroupVisibleBit : 0, second.GetStates()[i]) << i;
    }
}

TEST_F(CullingGroupTest, AFinalizedGroupIsDestroyedByTheNextCull)
{
    CullingGroup* leaked = new CullingGroup();
    leaked->SetTargetCamera(m_CameraID);
    leaked->SetEnabled(true);
    LogCapture log;
    CullingGroup::FinalizerFailure(leaked);
    EXPECT_TRUE(log.HasMessage(
        "Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash."));
    EXPECT_EQ(log.Records().back().line, 70);
    EXPECT_EQ(1u, GetCullingGroupManager()->GetGroups().size());   // still there until the main thread culls
    Cull();
    EXPECT_TRUE(GetCullingGroupManager()->GetGroups().empty());
    EXPECT_TRUE(s_SentCullingEvents.empty());
}
} // namespace
