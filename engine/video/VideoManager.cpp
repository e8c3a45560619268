#include "engine/video/VideoManager.h"
#include <algorithm>
#include <string_view>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/PlayerLoop.h"
#include "engine/video/VideoDecodeShader.h"
#include "engine/video/VideoPlaybackMgr.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/avf/AVFoundationVideoPlayback.h"
#include "engine/video/webm/VideoClipPlayback.h"

REDER_IMPLEMENT_MODULE_INTERFACE(IVideo, GetVideoModuleInterface, SetVideoModuleInterface)

namespace
{
VideoManager* s_Manager = nullptr;
VideoClipPlaybackFactory s_ClipPlaybackFactory;
AVFoundationPlaybackFactory s_PlatformPlaybackFactory;

void StepUpdateVideo()
{
    TimeManager* timeManager = FindTimeManager();
    if (s_Manager != nullptr)
        s_Manager->Update(timeManager != nullptr ? timeManager->GetRealtimeSinceStartup() : 0.0);
}

void StepRenderVideoTextures()
{
    if (s_Manager == nullptr || InHeadlessMode())
        return;
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && device->IsValidState())
        s_Manager->RenderVideoTextures();
}

void OnPlayerPauseChanged(bool paused)
{
    if (s_Manager != nullptr)
        s_Manager->SetPaused(paused);
}

void OnCleanupAllObjects()
{
    ReleaseVideoDecodeMaterials();
}

void InstallStep(const char* name, PlayerLoopStepTable::NativeStepFunction function)
{
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string_view(GetPlayerLoopStepName(i)) == name)
            GetPlayerLoopStepTable().nativeSteps[i] = function;
}
}

void InitializeVideoModule()
{
    CreateVideoManager();
    SetVideoClipPlaybackFactory(&s_ClipPlaybackFactory);
    // The platform player takes the platform's containers once the host has installed its loader.
    SetVideoNativePlaybackFactory(&s_PlatformPlaybackFactory);
    InstallStep("PreUpdate/UpdateVideo", &StepUpdateVideo);
    InstallStep("PostLateUpdate/UpdateVideo", &StepRenderVideoTextures);
    GetGlobalCallbacks().playerPauseChanged.RegisterCallback(&OnPlayerPauseChanged);
    GetGlobalCallbacks().beforeCleanupAllObjects.RegisterCallback(&OnCleanupAllObjects);
}

void ShutdownVideoModule()
{
    SetVideoClipPlaybackFactory(nullptr);
    SetVideoNativePlaybackFactory(nullptr);
    InstallStep("PreUpdate/UpdateVideo", nullptr);
    InstallStep("PostLateUpdate/UpdateVideo", nullptr);
    GetGlobalCallbacks().playerPauseChanged.UnregisterCallback(&OnPlayerPauseChanged);
    GetGlobalCallbacks().beforeCleanupAllObjects.UnregisterCallback(&OnCleanupAllObjects);
    ReleaseVideoDecodeMaterials();
    DestroyVideoManager();
    FinishVideoPlaybackDestructions();
    ReleaseVideoPlaybackMgr();
}

VideoManager* GetVideoManager()
{
    return s_Manager;
}

void CreateVideoManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new VideoManager();
    SetVideoModuleInterface(s_Manager);
}

void DestroyVideoManager()
{
    SetVideoModuleInterface(nullptr);
    delete s_Manager;
    s_Manager = nullptr;
}

void VideoManager::AddVideoPlayer(VideoPlayer& player)
{
    if (HasPlayer(player))
    {
        WarningStringObject("VideoManager::AddVideoPlayer() : Invalid VideoPlayer", player.GetInstanceID());
        return;
    }
    // A player enabled while the application is paused waits for the resume.
    player.SetApplicationPlayGate(!m_Paused);
    m_Players.push_back(&player);
}

void VideoManager::RemoveVideoPlayer(VideoPlayer& player)
{
    m_Players.erase(std::remove(m_Players.begin(), m_Players.end(), &player), m_Players.end());
}

bool VideoManager::HasPlayer(const VideoPlayer& player) const
{
    return std::find(m_Players.begin(), m_Players.end(), &player) != m_Players.end();
}

void VideoManager::Update(double realtime)
{
    const double delta = m_LastRealTime < 0.0 ? 0.0 : realtime - m_LastRealTime;
    m_LastRealTime = realtime;
    m_Clock.Advance(delta);
    // A player's events may disable players: walk a copy.
    const std::vector<VideoPlayer*> players = m_Players;
    for (VideoPlayer* player : players)
        if (HasPlayer(*player))
            player->Update();
    // After the updates, so loads completed and seeks asked for this frame start decoding now.
    UpdateVideoPlaybacks();
}

void VideoManager::RenderVideoTextures()
{
    for (VideoPlayer* player : m_Players)
        player->RenderToTargetTexture();
}

void VideoManager::SetPaused(bool paused)
{
    if (paused == m_Paused)
        return;
    m_Paused = paused;
    const std::vector<VideoPlayer*> players = m_Players;
    for (VideoPlayer* player : players)
    {
        if (paused)
            player->PauseForApplication();
        else
            player->Play(kVideoPlayApplication);
    }
}
