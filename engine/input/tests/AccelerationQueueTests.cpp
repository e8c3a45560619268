#include <gtest/gtest.h>
#include "engine/input/AccelerationQueue.h"

TEST(AccelerationQueue, SamplesOfOneFrameQueueWithTheirSpacingAndANewFrameStartsOver)
{
    ResetAccelerationHistory();
    QueueAccelerationSample(Vector3f(0.1f, 0.2f, -0.9f), 5.0, 1);
    QueueAccelerationSample(Vector3f(0, 0, -1), 5.25, 1);
    ASSERT_EQ(GetQueuedAccelerationCount(), 2);
    EXPECT_EQ(GetQueuedAccelerationDeltaTime(0), 0.0f);
    EXPECT_EQ(GetQueuedAccelerationDeltaTime(1), 0.25f);
    EXPECT_EQ(GetLastAcceleration().z, -1.0f);

    QueueAccelerationSample(Vector3f(0, 1, 0), 5.5, 2);
    EXPECT_EQ(GetQueuedAccelerationCount(), 1);
    EXPECT_EQ(GetQueuedAccelerationDeltaTime(0), 0.25f);

    ClearAccelerationQueue();
    EXPECT_EQ(GetQueuedAccelerationCount(), 0);
    EXPECT_EQ(GetLastAcceleration().y, 0.0f);
}

TEST(AccelerationQueue, AFullQueueDropsSamplesButTheLastStillFollows)
{
    ResetAccelerationHistory();
    for (int i = 0; i < kMaxAccelerationEvents + 5; ++i)
        QueueAccelerationSample(Vector3f(float(i), 0, 0), 1.0 + i, 7);
    EXPECT_EQ(GetQueuedAccelerationCount(), int32_t(kMaxAccelerationEvents));
    EXPECT_EQ(GetLastAcceleration().x, float(kMaxAccelerationEvents + 4));
}
