#include "platform/ios/app/tests/HostTestSupport.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "engine/textures/ScreenManager.h"
#include "platform/ios/app/PlayerLifecycle.h"
#include "platform/ios/app/PlayerViewSettings.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/host/RunLoop.h"
#include "platform/linux/view/HostView.h"

namespace
{
RecordingEngine* s_Engine = nullptr;
std::vector<std::pair<uint64_t, bool>> s_Notices;
} // namespace

std::vector<std::pair<uint64_t, bool>>& PauseNotices()
{
    return s_Notices;
}

bool RecordingEngine::PlayerStartNoGraphics(const char*)
{
    ApplyStartupOrientationSettings();
    return true;
}

bool RecordingEngine::PlayerStartGraphics(int32_t api)
{
    graphicsApi = api;
    return true;
}

void RecordingEngine::PlayerLoopStep()
{
    ++frames;
    DeliverPendingHostEvents();
    if (onLoopStep)
        onLoopStep();
}

int32_t RecordingEngine::GetQuitRequest(int32_t& exitCode)
{
    const int32_t request = quitRequest;
    quitRequest = 0;
    exitCode = quitCode;
    return request;
}

void RecordingEngine::Pause(int pause) { RederPause(pause); }
int RecordingEngine::IsPaused() { return RederIsPaused(); }
void RecordingEngine::WillPause() { PlayerWillPause(); }
void RecordingEngine::WillResume() { PlayerWillResume(); }
int RecordingEngine::KeepRunningWhenInactive() { return PlayerKeepRunningWhenInactive(); }
void RecordingEngine::SetFocus(int focused) { PlayerSetFocus(focused); }

void HostControllerTest::SetUp()
{
    PlayerObjectTest::SetUp();
    s_Engine = &m_Engine;
    s_Notices.clear();
    ResetPendingHostEvents();
    ResetPlayerViewSettings();
    ResetScreenRecord();
    SetApplicationPauseSender([](bool paused) { s_Notices.emplace_back(s_Engine->frames, paused); });
    SetGameManagerByIndex(kManagerPlayerSettings, NewObject<PlayerSettings>());
    SetGameManagerByIndex(kManagerBuildSettings, NewObject<BuildSettings>());
    Settings().allowedAutorotateToPortrait = true;
    Settings().allowedAutorotateToLandscapeLeft = true;
    Settings().allowedAutorotateToLandscapeRight = true;
    SetHostDeviceProfile(nullptr);
    InstallScreenManagerIPhone();
    CreateScreenManager();
    m_View.reset(new HostView(GetHostDeviceProfile()));
}

void HostControllerTest::TearDown()
{
    m_Controller.reset();
    GetMainRunLoop().Reset();
    SetPlayerPause(kPlayerRunning, false);
    SetPlayerFocus(true, true);
    SetApplicationPauseSender(nullptr);
    DestroyScreenManager();
    SetScreenManagerFactory(nullptr);
    SetSelectedRenderingApi(apiNone);
    PlayerObjectTest::TearDown();
}

bool HostControllerTest::Launch(int32_t requestedApi)
{
    m_Controller.reset(new RederAppController(m_Engine, *m_View, "/bundle", requestedApi));
    if (!m_Controller->DidFinishLaunching())
        return false;
    m_Controller->DidBecomeActive();
    return m_Controller->RunScheduled();
}

PlayerSettings& HostControllerTest::Settings()
{
    return GetPlayerSettings();
}
