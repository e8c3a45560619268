#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <vector>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerDisplays.h"
#include "engine/player/PlayerGfxDevice.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerLoopCallbacks.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/tests/PlayerTestSupport.h"
#include "engine/player/tests/StubPlayerGfxDevice.h"

namespace
{
// The null device with a chosen present mode and a count of frame-statistics resets.
class PresentModeDevice : public StubPlayerGfxDevice
{
public:
    explicit PresentModeDevice(int32_t mode) : m_Mode(mode) {}
    int32_t GetPresentMode() const override { return m_Mode; }
    void ResetFrameStats() override { ++statsResets; }
    int statsResets = 0;

private:
    int32_t m_Mode;
};

// A lost device that recovers after a number of attempts (never with -1).
class LostDevice : public StubPlayerGfxDevice
{
public:
    explicit LostDevice(int recoveries) : m_Recoveries(recoveries) {}
    bool IsValidState() const override { return m_Recoveries == 0; }
    bool HandleInvalidState() override
    {
        if (m_Recoveries <= 0)
            return false;
        --m_Recoveries;
        return true;
    }

private:
    int m_Recoveries;
};

std::vector<uint32_t> s_RanModes;
int RecordDelayedCall(Object*, void* userData)
{
    s_RanModes.push_back(uint32_t(reinterpret_cast<uintptr_t>(userData)));
    return 0;
}

class PlayerLoopCallbacksTest : public PlayerObjectTest
{
protected:
    void SetUp() override
    {
        PlayerObjectTest::SetUp();
        PlayerLoopStepTable& table = GetPlayerLoopStepTable();
        std::copy(std::begin(table.nativeSteps), std::end(table.nativeSteps), m_Saved);
        // One empty pass captures the world-playing flag that several steps read.
        std::fill(std::begin(table.nativeSteps), std::end(table.nativeSteps), nullptr);
        PlayerLoop();
        RegisterPlayerLoopCallbacks();
        s_RanModes.clear();
    }
    void TearDown() override
    {
        SetPlayerGfxDevice(nullptr);
        SetFrameRendered(false);
        CleanupPlayerLoop();
        PlayerLoopStepTable& table = GetPlayerLoopStepTable();
        std::copy(std::begin(m_Saved), std::end(m_Saved), table.nativeSteps);
        PlayerObjectTest::TearDown();
    }
    static void RunStep(int step) { GetPlayerLoopStepTable().nativeSteps[step](); }

    PlayerLoopStepTable::NativeStepFunction m_Saved[kPlayerLoopStepCount];
};

TEST_F(PlayerLoopCallbacksTest, ThePlayerFillsItsFortyFiveSlots)
{
    const PlayerLoopStepTable& table = GetPlayerLoopStepTable();
    EXPECT_EQ(std::count_if(std::begin(table.nativeSteps), std::end(table.nativeSteps), [](auto step) { return step != nullptr; }), 45);
    for (int step : {2, 4, 8, 12, 40, 45, 67, 110})
        EXPECT_EQ(table.nativeSteps[step], nullptr) << step << " belongs to another module";
    EXPECT_NE(GetPlayerLoopFrameHooks().OnBeforeRender, nullptr);
}

TEST_F(PlayerLoopCallbacksTest, EachDelayedCallStepRunsItsOwnMode)
{
    TimeManager* time = NewObject<TimeManager>();
    SetGameManagerByIndex(kManagerTimeManager, time);
    DelayedCallManager* delayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, delayed);
    GameObject* target = NewObject<GameObject>();

    struct Case
    {
        int step;
        uint32_t mode;
    };
    const Case cases[] = {{28, kRunStartupFrame}, {48, kRunFixedFrameRate}, {59, kRunDynamicFrameRate}, {74, kRunDynamicFrameRate}, {96, kEndOfFrame}};
    for (const Case& c : cases)
    {
        s_RanModes.clear();
        for (uint32_t mode : {kRunStartupFrame, kRunFixedFrameRate, kRunDynamicFrameRate, kEndOfFrame})
            delayed->ScheduleCall(RecordDelayedCall, target, reinterpret_cast<void*>(uintptr_t(mode)), nullptr, mode, 0.0f, 0.0f);
        RunStep(c.step);
        EXPECT_EQ(s_RanModes, std::vector<uint32_t>{c.mode}) << "step " << c.step;
        delayed->DropAllCalls();
    }
}

TEST_F(PlayerLoopCallbacksTest, AFrameIsPresentedAtThePointTheDeviceAsksFor)
{
    // Present mode 1: right after drawing, statistics reset at the end of the frame.
    PresentModeDevice afterDraw(kPresentAfterDraw);
    SetPlayerGfxDevice(&afterDraw);
    RunStep(14); // PresentBeforeUpdate
    RunStep(94); // FinishFrameRendering
    EXPECT_TRUE(IsFrameRendered());
    EXPECT_TRUE(afterDraw.IsInsideFrame());
    RunStep(98); // PresentAfterDraw
    EXPECT_FALSE(afterDraw.IsInsideFrame());
    EXPECT_EQ(afterDraw.GetPresentedFrameCount(), 1u);
    EXPECT_FALSE(IsFrameRendered());
    RunStep(15);
    RunStep(111);
    EXPECT_EQ(afterDraw.statsResets, 1);

    // Present mode 0: the frame drawn now is presented when the next one begins.
    PresentModeDevice beforeUpdate(kPresentBeforeUpdate);
    SetPlayerGfxDevice(&beforeUpdate);
    RunStep(94);
    RunStep(98);
    EXPECT_EQ(beforeUpdate.GetPresentedFrameCount(), 0u);
    RunStep(14);
    EXPECT_EQ(beforeUpdate.GetPresentedFrameCount(), 1u);
    RunStep(14);
    EXPECT_EQ(beforeUpdate.GetPresentedFrameCount(), 1u) << "a frame is presented once";
    RunStep(111);
    RunStep(15);
    EXPECT_EQ(beforeUpdate.statsResets, 1);

    // Nothing is drawn on a frame that is not a normal update.
    SetIsNormalFrameUpdate(false);
    RunStep(94);
    SetIsNormalFrameUpdate(true);
    EXPECT_FALSE(IsFrameRendered());
}

TEST_F(PlayerLoopCallbacksTest, ALostDeviceSkipsTheFrameUntilItRecovers)
{
    LostDevice lost(-1);
    SetPlayerGfxDevice(&lost);
    {
        LogCapture capture;
        RunStep(94);
        EXPECT_TRUE(capture.HasMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)"));
    }
    EXPECT_FALSE(IsFrameRendered());
    EXPECT_FALSE(lost.IsInsideFrame());

    LostDevice recovering(2);
    SetPlayerGfxDevice(&recovering);
    LogCapture capture;
    RunStep(94);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_TRUE(IsFrameRendered());
}

TEST_F(PlayerLoopCallbacksTest, InputAxesResetOnlyWhenATextFieldTookTheFocusThisFrame)
{
    InputManager* input = NewObject<InputManager>();
    SetGameManagerByIndex(kManagerInputManager, input);
    input->SetKeyState(32, true);

    RunStep(26);  // UpdateInputManager
    EXPECT_EQ(input->GetAxisRaw("Jump"), 1.0f);
    RunStep(51);  // CheckTexFieldInput: no focus
    input->SetTextFieldInput(true);
    RunStep(102); // InputEndFrame
    EXPECT_TRUE(input->GetKey(32));
    RunStep(106); // ResetInputAxis
    EXPECT_FALSE(input->GetKey(32));
    EXPECT_EQ(input->GetAxisRaw("Jump"), 0.0f);

    input->SetKeyState(32, true);
    RunStep(51);  // the focus was there at the start of this frame
    RunStep(106);
    EXPECT_TRUE(input->GetKey(32));
}
} // namespace

namespace
{
// What the host's own delivery finds: whether the display-list event was still queued.
std::vector<bool> s_HostSawQueuedDisplayList;
void RecordHostDelivery()
{
    s_HostSawQueuedDisplayList.push_back(TakePlayerDisplayListChanged());
}

TEST_F(PlayerLoopCallbacksTest, AConnectedDisplayIsDeliveredOnceBeforeTheHostNotices)
{
    ResetPlayerDisplays();
    s_HostSawQueuedDisplayList.clear();
    PlayerHostHooks hooks{};
    hooks.deliverPendingHostEvents = &RecordHostDelivery;
    SetPlayerHostHooks(hooks);
    int mainScreen = 0, external = 0;
    void* const list[] = {&mainScreen, &external};
    PlayerUpdateDisplayList(list, 2);

    RunStep(30); // DeliverIosPlatformEvents
    RunStep(30);
    EXPECT_EQ(s_HostSawQueuedDisplayList, (std::vector<bool>{false, false}));
    ASSERT_EQ(GetPlayerDisplayCount(), 2);
    EXPECT_EQ(GetPlayerDisplay(1), &external);
    EXPECT_FALSE(TakePlayerDisplayListChanged());
    SetPlayerHostHooks(PlayerHostHooks{});
    ResetPlayerDisplays();
}
} // namespace
