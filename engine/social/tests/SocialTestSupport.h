// Social tests run scripts' calls on the managed Game Center module over the real bridge and the
// GameKit stand-in, synchronous, on a recording device; the bridge's managed calls are traced.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "platform/linux/gamekit/GameKitStandIn.h"

class MonoManager;

class SocialTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The stand-in in that mode, looked up again by the bridge.
    static void UseGameKit(GameKitMode mode);
    // Every managed call of the bridge since the last take, e.g. "ClearUsers 2".
    static std::vector<std::string> TakeTrace();
    // The player's focus changes since the last take (false: given up).
    static std::vector<bool> TakeFocusChanges();
    // Runs the step of n frames.
    static void Frames(int count);

    RecordingGfxDevice m_Device;
    LogCapture m_Log;
    MonoManager* m_Manager = nullptr;
};
