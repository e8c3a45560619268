#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/render/lod/LODGroupManager.h"
#include "engine/render/tests/RendererTestSupport.h"

TEST(LODGroupManagerTests, ComputeLODFadeWeighsTheFinerLODOfTwo)
{
    struct Case { uint8_t renderer; uint8_t camera; float fade; float expected; };
    const Case cases[] = {
        {0b0010, 0b0110, 0.3f, 0.3f},
        {0b0100, 0b0110, 0.3f, 0.7f},
        {0b0010, 0b0110, 0.5f, 0.499f},
        {0b0010, 0b0110, 0.0f, 0.001f},
        {0b0010, 0b0110, 0.9995f, 0.999f},
        {0b0010, 0b0010, 0.25f, -0.25f}, // one camera bit: min(-f, 0)
        {0b0010, 0b0010, -0.25f, 0.0f},
        {0b0110, 0b0110, 0.3f, 0.0f},    // in both LODs
        {0b0001, 0b0111, 0.3f, 0.0f},    // more than two bits
        {0, 0, 0.0f, 0.0f},              // outside any group
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeLODFade(c.renderer, c.camera, c.fade), c.expected) << int(c.renderer) << " " << int(c.camera) << " " << c.fade;
}

TEST(LODGroupManagerTests, TheManagerTakesTheFirstIndexOfItsPoolAndShutDownResetsThePool)
{
    ASSERT_NE(FindLODGroupManager(), nullptr);
    EXPECT_EQ(GetLODGroupManager().GetManagerIndex(), 0);
    EXPECT_EQ(GetLODGroupManagerCount(), 1u);
    DestroyLODGroupManager();
    EXPECT_EQ(GetLODGroupManagerCount(), 0u);
    CreateLODGroupManager();
    EXPECT_EQ(GetLODGroupManager().GetManagerIndex(), 0);
    EXPECT_EQ(GetLODGroupManagerCount(), 1u);
}

class LODGroupManagerFixture : public testing::Test
{
protected:
    void SetUp() override { SetClock(&clock); clock.AdvanceSeconds(10.0); }
    void TearDown() override { SetClock(nullptr); }

    // Three LODs at screen heights 0.5, 0.25, 0.1 of a group of world size 1.
    static LODGroup MakeGroup(int fadeMode = 0, bool animated = false, int lodCount = 3)
    {
        LODGroup group;
        group.instanceID = 42;
        group.fadeMode = fadeMode;
        group.animateCrossFading = animated;
        const float heights[8] = {0.5f, 0.25f, 0.1f, 0.08f, 0.06f, 0.04f, 0.02f, 0.01f};
        for (int i = 0; i < lodCount; ++i)
        {
            LODGroupLOD lod;
            lod.screenRelativeHeight = heights[i];
            lod.rendererIDs.push_back(100 + i);
            lod.rendererKinds.push_back(1);
            group.lods.push_back(lod);
        }
        return group;
    }

    // Perspective camera with a 90 degree view: V = 2 at LOD bias 1.
    static LODCameraParameters CameraAt(float z)
    {
        LODCameraParameters camera;
        camera.position = Vector3f(0, 0, z);
        camera.fieldOfView = 90.0f;
        return camera;
    }

    uint8_t MaskAt(LODGroupManager& manager, uint32_t index, float z, float deltaTime = 0.0f)
    {
        clock.AdvanceSeconds(0.01);
        return manager.ComputeCameraLODs(1, CameraAt(z), deltaTime).masks[index];
    }

    ManualClock clock;
};

TEST_F(LODGroupManagerFixture, NoGroupsGiveArraysOfOneZeroElement)
{
    LODGroupManager manager;
    LODCameraResults results = manager.ComputeCameraLODs(7, CameraAt(0), 0.016f);
    ASSERT_EQ(results.count, 1u);
    EXPECT_EQ(results.masks[0], 0);
    EXPECT_EQ(results.fades[0], 0.0f);
}

TEST_F(LODGroupManagerFixture, DistanceSelectsTheLODAndBiasDoublesTheSwitchDistance)
{
    LODGroupManager manager;
    LODGroup group = MakeGroup();
    const uint32_t index = manager.AddGroupRecord();
    manager.UpdateGroupRecord(index, group, Vector3f(0, 0, 0), 1.0f);
    // Thresholds 2, 4, 10; d = 2 × distance.
    EXPECT_EQ(MaskAt(manager, index, 0.9f), 0b001);
    EXPECT_EQ(MaskAt(manager, index, 1.1f), 0b010);
    EXPECT_EQ(MaskAt(manager, index, 4.9f), 0b100);
    EXPECT_EQ(MaskAt(manager, index, 5.1f), 0);

    manager.SetLODBias(2.0f);
    EXPECT_EQ(MaskAt(manager, index, 1.9f), 0b001);
    EXPECT_EQ(MaskAt(manager, index, 2.1f), 0b010);

    manager.SetLODBias(1.0f);
    manager.SetMaximumLODLevel(3);
    EXPECT_EQ(MaskAt(manager, index, 0.0f), 0); // maximum level = LOD count culls everywhere
    manager.SetMaximumLODLevel(1);
    EXPECT_EQ(MaskAt(manager, index, 0.0f), 0b010);
}

TEST_F(LODGroupManagerFixture, ComputationsWithinOneMillisecondReturnTheSameArrays)
{
    LODGroupManager manager;
    LODGroup group = MakeGroup();
    const uint32_t index = manager.AddGroupRecord();
    manager.UpdateGroupRecord(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(MaskAt(manager, index, 0.5f), 0b001);
    clock.AdvanceSeconds(0.0005);
    EXPECT_EQ(manager.ComputeCameraLODs(1, CameraAt(3.0f), 0.0f).masks[index], 0b001);
    clock.AdvanceSeconds(0.001);
    EXPECT_EQ(manager.ComputeCameraLODs(1, CameraAt(3.0f), 0.0f).masks[index], 0b100);
}

TEST_F(LODGroupManagerFixture, FadeBandCrossFadesIntoTheNextLOD)
{
    LODGroupManager manager;
    LODGroup group = MakeGroup(1);
    group.lods[0].fadeTransitionWidth = 0.5f;
    const uint32_t index = manager.AddGroupRecord();
    manager.UpdateGroupRecord(index, group, Vector3f(0, 0, 0), 1.0f);
    // LOD 0: threshold 2, band 2 - 1 / (0.5 + 0.5 × 0.5) = 2/3.
    EXPECT_NEAR(std::bit_cast<float>(manager.GetRecord(index).fade[0]), 2.0f / 3.0f, 1e-6f);
    clock.AdvanceSeconds(0.01);
    LODCameraResults results = manager.ComputeCameraLODs(1, CameraAt(0.9f), 0.0f);
    EXPECT_EQ(results.masks[index], 0b011);
    EXPECT_NEAR(results.fades[index], 0.2f / (2.0f / 3.0f), 1e-5f);
}

TEST_F(LODGroupManagerFixture, AnimatedCrossFadeStepsTowardsTheNewLOD)
{
    LODGroupManager manager;
    LODGroup group = MakeGroup(1, true);
    const uint32_t index = manager.AddGroupRecord();
    manager.UpdateGroupRecord(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(manager.GetRecord(index).fade[0], kLODFadeAnimated);
    EXPECT_EQ(manager.GetRecord(index).fade[1], kLODFadeAnimatedFromFiner);
    EXPECT_EQ(MaskAt(manager, index, 0.5f, 0.1f), 0b001);
    // Moving into LOD 1 starts a fade from LOD 0 at full weight on the finer LOD.
    clock.AdvanceSeconds(0.01);
    LODCameraResults results = manager.ComputeCameraLODs(1, CameraAt(1.5f), 0.1f);
    EXPECT_EQ(results.masks[index], 0b011);
    EXPECT_FLOAT_EQ(results.fades[index], 1.0f);
    for (int frame = 0; frame < 4; ++frame)
        MaskAt(manager, index, 1.5f, 0.1f);
    EXPECT_NEAR(results.fades[index], 0.2f, 1e-5f);
    EXPECT_EQ(MaskAt(manager, index, 1.5f, 0.25f), 0b010);
}

TEST_F(LODGroupManagerFixture, ALOD7WithRenderersWarnsOncePerRecordUpdate)
{
    LODGroupManager manager;
    LODGroup group = MakeGroup(1, false, 8);
    const uint32_t index = manager.AddGroupRecord();
    LogCapture log;
    manager.UpdateGroupRecord(index, group, Vector3f(0, 0, 0), 1.0f);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "Cross-fading from LOD7 to Culled is disabled.");
    EXPECT_EQ(log.Records()[0].instanceID, 42);
    EXPECT_FLOAT_EQ(manager.GetRecord(index).largestThreshold, 100.0f);
    manager.UpdateGroupRecord(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(log.Count(), 2u);

    group.lods[7].rendererIDs.clear();
    manager.UpdateGroupRecord(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(LODGroupManagerFixture, CameraRecordsArePurgedAfterTheCrossFadeDuration)
{
    LODGroupManager manager;
    manager.ComputeCameraLODs(1, CameraAt(0), 0.0f);
    clock.AdvanceSeconds(0.4);
    manager.ComputeCameraLODs(2, CameraAt(0), 0.0f);
    clock.AdvanceSeconds(0.2);
    manager.PurgeCameraRecords();
    EXPECT_EQ(manager.GetCameraRecordCount(), 1u);
    manager.RemoveCamera(2);
    EXPECT_EQ(manager.GetCameraRecordCount(), 0u);
}

TEST_F(LODGroupManagerFixture, SpeedTreeLODsBlendWithinTheirBandAndOrthographicCamerasIgnoreDistance)
{
    LODGroupManager manager;
    LODGroup group = MakeGroup(2);
    const uint32_t index = manager.AddGroupRecord();
    manager.UpdateGroupRecord(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(manager.GetRecord(index).fade[0], kLODFadeSpeedTree);
    EXPECT_EQ(manager.GetRecord(index).fade[1], kLODFadeSpeedTree);
    EXPECT_EQ(manager.GetRecord(index).fade[2], 0u); // the last LOD has no coarser one to blend into
    // d = 3 lies in LOD 1's band between thresholds 2 and 4.
    clock.AdvanceSeconds(0.01);
    LODCameraResults results = manager.ComputeCameraLODs(1, CameraAt(1.5f), 0.0f);
    EXPECT_EQ(results.masks[index], 0b010);
    EXPECT_FLOAT_EQ(results.fades[index], 0.5f);

    LODCameraParameters orthographic;
    orthographic.orthographic = true;
    orthographic.orthographicSize = 0.75f; // V = 1.5 wherever the camera is
    orthographic.position = Vector3f(0, 0, 1000);
    clock.AdvanceSeconds(0.01);
    EXPECT_EQ(manager.ComputeCameraLODs(2, orthographic, 0.0f).masks[index], 0b001);
}

TEST_F(LODGroupManagerFixture, AnAnimatedLastLODFadesOutBeforeTheGroupIsCulled)
{
    LODGroupManager manager;
    LODGroup group = MakeGroup(1, true, 2);
    const uint32_t index = manager.AddGroupRecord();
    manager.UpdateGroupRecord(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(MaskAt(manager, index, 1.5f, 0.125f), 0b010);
    // Past the largest threshold (4): the last LOD and the cull bit, fading from 1 by 0.25 a frame.
    EXPECT_EQ(MaskAt(manager, index, 3.0f, 0.125f), 0b110);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(MaskAt(manager, index, 3.0f, 0.125f), 0b110);
    EXPECT_EQ(MaskAt(manager, index, 3.0f, 0.125f), 0b100); // only the cull bit: nothing drawn
}

class LODGroupTransformTest : public RendererTest
{
};

TEST_F(LODGroupTransformTest, MovingOrScalingTheGroupsTransformUpdatesItsRecord)
{
    LODGroupManager manager;
    const uint32_t index = manager.AddGroupRecord();
    Transform& transform = *MakeGameObject("Group", {"Transform"}).GetTransform();
    transform.SetPosition(Vector3f(0, 0, 10));
    LODGroup group;
    group.transform = &transform;
    group.localReferencePoint = Vector3f(0, 1, 0);
    group.lods.resize_initialized(1);
    group.lods[0].screenRelativeHeight = 0.5f;
    manager.WatchGroupTransform(index, group);
    manager.UpdateGroups();
    const LODGroupRecord& record = manager.GetRecord(index);
    ExpectVector3(record.worldReferencePoint, 0, 1, 10);
    EXPECT_FLOAT_EQ(record.worldSize, 1.0f);
    EXPECT_FLOAT_EQ(record.thresholds[0], 2.0f);

    // A move carries the reference point only.
    transform.SetPosition(Vector3f(5, 0, 10));
    manager.UpdateGroups();
    ExpectVector3(record.worldReferencePoint, 5, 1, 10);
    EXPECT_FLOAT_EQ(record.thresholds[0], 2.0f);

    // Scale: the largest absolute component sizes the group.
    transform.SetLocalScale(Vector3f(3, -4, 1));
    manager.UpdateGroups();
    ExpectVector3(record.worldReferencePoint, 5, -4, 10);
    EXPECT_FLOAT_EQ(record.worldSize, 4.0f);
    EXPECT_FLOAT_EQ(record.thresholds[0], 8.0f);

    // Unwatched, the record keeps its last values.
    manager.StopWatchingGroupTransform(index);
    transform.SetPosition(Vector3f(0, 0, 0));
    manager.UpdateGroups();
    ExpectVector3(record.worldReferencePoint, 5, -4, 10);
}
