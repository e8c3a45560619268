// A launched application controller over a recording engine: the pause calls go to the real
// life-cycle glue, each engine frame delivers the pending host events as the player loop does,
// and the notices the scripts would hear are recorded with the frame they arrived in.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "engine/player/tests/PlayerTestSupport.h"
#include "platform/ios/app/RederAppController.h"
#include "platform/linux/view/HostView.h"

class PlayerSettings;

class RecordingEngine final : public PlayerEngine
{
public:
    bool PlayerStartNoGraphics(const char*) override;
    bool PlayerStartGraphics(int32_t api) override;
    void PlayerLoadFirstScene() override {}
    void PlayerUpdateInput() override {}
    void PlayerLoopStep() override;
    int32_t GetQuitRequest(int32_t& exitCode) override;
    void PlayerCleanup() override { ++cleanups; }
    void AfterFrame() override {}
    void Pause(int pause) override;
    int IsPaused() override;
    void WillPause() override;
    void WillResume() override;
    int KeepRunningWhenInactive() override;
    void SetFocus(int focused) override;
    void LowMemory() override {}
    void FinishPresents() override
    {
        if (onFinishPresents)
            onFinishPresents();
    }

    uint64_t frames = 0;
    int32_t graphicsApi = -1;
    int cleanups = 0;
    int32_t quitRequest = 0; // answered once
    int32_t quitCode = 0;
    std::function<void()> onLoopStep; // runs inside each engine frame
    std::function<void()> onFinishPresents;
};

class HostControllerTest : public PlayerObjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // DidFinishLaunching, the first activation and the scheduled start; false when one failed.
    bool Launch(int32_t requestedApi = 0);
    void Tick() { m_Controller->repaintDisplayLink(); }
    PlayerSettings& Settings();

    RecordingEngine m_Engine;
    std::unique_ptr<HostView> m_View;
    std::unique_ptr<RederAppController> m_Controller;
};

// (frame, paused) of each "OnApplicationPause" notice.
std::vector<std::pair<uint64_t, bool>>& PauseNotices();
