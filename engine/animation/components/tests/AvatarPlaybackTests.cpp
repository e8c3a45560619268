// The recorder's ring and unlimited modes, the frame a time plays back, and recording before
// the store is set up.
#include <gtest/gtest.h>
#include <vector>
#include "engine/animation/components/AvatarPlayback.h"
#include "engine/animation/runtime/ControllerBuilder.h"
#include "engine/animation/runtime/ControllerMemory.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
std::vector<float> Times(const AvatarPlayback& playback)
{
    std::vector<float> times;
    for (const RecordedFrame& frame : playback.GetFrames())
        times.push_back(frame.time);
    return times;
}

void Record(AvatarPlayback& playback, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        const int value = i;
        playback.RecordFrame({&value, sizeof value}, nullptr, 0.1f);
    }
}

TEST(AvatarPlaybacks, ARingOverwritesItsOldestFrame)
{
    AvatarPlayback playback(kMemAnimation);
    playback.SetFrameCount(3);
    Record(playback, 5);
    EXPECT_EQ(playback.GetStartIndex(), 2);
    EXPECT_EQ(playback.GetStopIndex(), 1);
    EXPECT_EQ(playback.GetCursorIndex(), 1);
    const std::vector<float> times = Times(playback);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.3f, 1e-6f);
    EXPECT_NEAR(times[1], 0.4f, 1e-6f);
    EXPECT_NEAR(times[2], 0.2f, 1e-6f);
    MemoryImage avatar, controller;
    EXPECT_NEAR(playback.PlayFrame(0.25f, avatar, controller), 0.2f, 1e-6f);
    ASSERT_NE(avatar.bytes, nullptr);
    EXPECT_EQ(*static_cast<const int*>(avatar.bytes), 2) << "the frame's own copy";
    EXPECT_EQ(controller.bytes, nullptr);
}

// Clear keeps the indices but not the frames they named: the store reads as empty and the next
// recording starts over, in either mode.
TEST(AvatarPlaybacks, AClearedStoreReadsEmptyAndRecordsAnew)
{
    for (int32_t count : {3, 0})
    {
        AvatarPlayback playback(kMemAnimation);
        playback.SetFrameCount(count);
        Record(playback, 4);
        playback.Clear();
        MemoryImage avatar, controller;
        EXPECT_EQ(playback.PlayFrame(1.0f, avatar, controller), 0.0f) << count;
        EXPECT_EQ(avatar.bytes, nullptr) << count;
        EXPECT_EQ(playback.CursorTime(), -1.0f) << count;
        EXPECT_EQ(playback.StopTime(), -1.0f) << count;
        Record(playback, 2);
        EXPECT_EQ(playback.GetStartIndex(), 0) << count;
        EXPECT_EQ(playback.GetCursorIndex(), 1) << count;
        EXPECT_NEAR(playback.StopTime(), 0.1f, 1e-6f) << count;
    }
}

TEST(AvatarPlaybacks, PlaybackPicksTheLastFrameAtOrBeforeTheTime)
{
    AvatarPlayback playback(kMemAnimation);
    playback.SetFrameCount(0);
    EXPECT_EQ(playback.StopTime(), -1.0f);
    MemoryImage avatar, controller;
    EXPECT_EQ(playback.PlayFrame(1.0f, avatar, controller), 0.0f);
    EXPECT_EQ(avatar.bytes, nullptr) << "nothing recorded, nothing handed out";
    Record(playback, 4);
    EXPECT_EQ(playback.GetStartIndex(), 0);
    EXPECT_EQ(playback.GetFrames().size(), 4u);
    struct Case
    {
        float time;
        float played;
    };
    for (const Case& row : {Case{0.25f, 0.2f}, Case{-1.0f, 0.0f}, Case{10.0f, 0.3f}, Case{0.1f, 0.1f}})
        EXPECT_NEAR(playback.PlayFrame(row.time, avatar, controller), row.played, 1e-6f) << row.time;
    EXPECT_NEAR(playback.StopTime(), 0.3f, 1e-6f);
}

TEST(AvatarPlaybacks, RecordingBeforeTheStoreIsSetUpWarnsAndKeepsNothing)
{
    AvatarPlayback playback(kMemAnimation);
    LogCapture capture;
    Record(playback, 1);
    EXPECT_TRUE(capture.HasMessage("Could not record Animator. Frame allocation has failed."));
    EXPECT_TRUE(playback.GetFrames().empty());
}
TEST(AvatarPlaybacks, AControllerIsRecordedAsAnImageThatBindsItsStatesAgainOnPlayback)
{
    ControllerDescription description;
    description.parameters = {{"speed", kValueFloat, 2.0f}};
    ControllerLayerDescription layer;
    layer.states = {{"Idle", -1}};
    description.layers = {layer};
    ravidez::memory::ChainedAllocator allocator(1 << 12, kMemAnimation);
    ControllerMemory& memory = *CreateControllerMemory(*BuildControllerConstant(description, allocator), allocator);
    memory.m_StateMachineMemory[0]->m_CurrentStatePreviousTime = 0.5f;
    AvatarPlayback playback(kMemAnimation);
    playback.SetFrameCount(0);
    const int avatarValue = 7;
    playback.RecordFrame({&avatarValue, sizeof avatarValue}, &memory, 0.1f);
    memory.m_StateMachineMemory[0]->m_CurrentStatePreviousTime = 0.9f;
    MemoryImage avatar, controller;
    playback.PlayFrame(0.0f, avatar, controller);
    ASSERT_NE(controller.bytes, nullptr);
    EXPECT_TRUE(IsControllerMemoryImageLike(controller.bytes, controller.size, memory));
    const ControllerMemory& played = *static_cast<const ControllerMemory*>(controller.bytes);
    EXPECT_EQ(played.m_StateMachineMemory[0]->m_CurrentStatePreviousTime, 0.5f) << "the state when recorded";
    EXPECT_EQ(played.m_StateMachineMemory[0]->m_RebindStateMotions, 1);
    EXPECT_EQ(played.m_Values->m_FloatValues[0], 2.0f);
}
} // namespace
