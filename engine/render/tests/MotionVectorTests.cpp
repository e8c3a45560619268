#include <gtest/gtest.h>
#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/render/loops/RenderLoopContext.h"

namespace
{
TEST(MotionVectors, CamerasNeedDepthMotionSupportAndThreePasses)
{
    struct Case
    {
        int mode;
        bool supported;
        int passes;
        bool wanted;
    };
    const Case cases[] = {
        {5, true, 3, true}, {4, true, 3, false}, {1, true, 3, false}, {5, false, 3, false}, {5, true, 2, false}, {7, true, 4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.supported << " " << c.passes);
        EXPECT_EQ(WantsMotionVectors(c.mode, c.supported, c.passes), c.wanted);
    }
    // Their own depth (and pass 2) without a target or with a multisampled one.
    EXPECT_EQ(MotionVectorCameraPass(MotionVectorsNeedOwnDepth(false, 1)), 2);
    EXPECT_EQ(MotionVectorCameraPass(MotionVectorsNeedOwnDepth(true, 4)), 2);
    EXPECT_EQ(MotionVectorCameraPass(MotionVectorsNeedOwnDepth(true, 1)), 1);
}

TEST(MotionVectors, ObjectsGetRecordsWhenMovedForcedOrShadedForIt)
{
    MotionVectorObjectState still;
    still.mode = 1;
    EXPECT_FALSE(NeedsMotionVectorRecord(still));

    MotionVectorObjectState forced = still;
    forced.mode = 2;
    EXPECT_TRUE(NeedsMotionVectorRecord(forced));
    const MotionVectorDrawValues forcedValues = GetMotionVectorDrawValues(forced, false);
    EXPECT_EQ(forcedValues.forceNoMotion, 1.0f);
    EXPECT_EQ(forcedValues.depthBias, 0.0f);

    MotionVectorObjectState moved = still;
    moved.transformChangedThisFrame = true;
    EXPECT_FALSE(NeedsMotionVectorRecord(moved)); // flagged, but the matrices are equal
    moved.localToWorld.SetTranslate(Vector3f(0, 1e-4f, 0));
    EXPECT_TRUE(NeedsMotionVectorRecord(moved));
    moved.localToWorld.SetTranslate(Vector3f(0, 1e-6f, 0));
    EXPECT_FALSE(NeedsMotionVectorRecord(moved));

    MotionVectorObjectState shaded = still;
    shaded.shaderHasMotionVectorPass = true;
    EXPECT_TRUE(NeedsMotionVectorRecord(shaded));
    shaded.mode = 0;
    EXPECT_FALSE(NeedsMotionVectorRecord(shaded));

    MotionVectorObjectState skinned = still;
    skinned.hasLastPositionData = true;
    EXPECT_TRUE(NeedsMotionVectorRecord(skinned));
    const MotionVectorDrawValues skinnedValues = GetMotionVectorDrawValues(skinned, true);
    EXPECT_EQ(skinnedValues.hasLastPositionData, 1.0f);
    EXPECT_EQ(skinnedValues.forceNoMotion, 0.0f);
    EXPECT_EQ(skinnedValues.depthBias, -0.001f);
}

TEST(MotionVectors, RecordsSortByLayerQueueDistanceAndIndex)
{
    RenderObjectEntry base{};
    base.sortDistance = 10.0f;
    RenderObjectEntry layered = base;
    layered.layeringKey = 1;
    RenderObjectEntry later = base;
    later.renderQueue = 2001;
    RenderObjectEntry nearer = base;
    nearer.sortDistance = 11.0f; // same top byte, larger distance first
    RenderObjectEntry instanced = base;
    instanced.instancingKey = 5;

    EXPECT_TRUE(MotionVectorRecordLess(base, 0, 0, layered, 0, 1));
    EXPECT_TRUE(MotionVectorRecordLess(base, 0, 5, later, 0, 1));
    EXPECT_TRUE(MotionVectorRecordLess(instanced, 0, 5, base, 0, 1));
    EXPECT_TRUE(MotionVectorRecordLess(nearer, 0, 5, base, 0, 1));
    EXPECT_TRUE(MotionVectorRecordLess(base, 7, 5, base, 3, 1));
    EXPECT_TRUE(MotionVectorRecordLess(base, 3, 1, base, 3, 5));
    EXPECT_FALSE(MotionVectorRecordLess(base, 3, 5, base, 3, 5));

    EXPECT_EQ(MotionVectorRecordsPerJob(10, 0), 128);
    EXPECT_EQ(MotionVectorRecordsPerJob(1000, 4), 251);
}
} // namespace
