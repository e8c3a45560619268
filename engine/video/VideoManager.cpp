#include "engine/video/VideoManager.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/video/VideoPlayer.h"

namespace
{
VideoManager* s_Manager = nullptr;
}

VideoManager* GetVideoManager()
{
    return s_Manager;
}

void CreateVideoManager()
{
    if (s_Manager == nullptr)
        s_Manager = new VideoManager();
}

void DestroyVideoManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}

void VideoManager::AddPlayer(VideoPlayer& player)
{
    if (HasPlayer(player))
    {
        WarningStringObject("The VideoPlayer is already registered with the video manager.", player.GetInstanceID());
        return;
    }
    m_Players.push_back(&player);
    // A player enabled while the application is paused waits for the resume.
    if (m_Paused)
        player.PauseForApplication();
}

void VideoManager::RemovePlayer(VideoPlayer& player)
{
    m_Players.erase(std::remove(m_Players.begin(), m_Players.end(), &player), m_Players.end());
}

bool VideoManager::HasPlayer(const VideoPlayer& player) const
{
    return std::find(m_Players.begin(), m_Players.end(), &player) != m_Players.end();
}

void VideoManager::Update(double realtime)
{
    const double delta = m_LastRealtime < 0.0 ? 0.0 : realtime - m_LastRealtime;
    m_LastRealtime = realtime;
    m_Clock.Advance(delta);
    // A player's events may disable players: walk a copy.
    const std::vector<VideoPlayer*> players = m_Players;
    for (VideoPlayer* player : players)
        if (HasPlayer(*player))
            player->Update();
}

void VideoManager::RenderTextures()
{
    for (VideoPlayer* player : m_Players)
        player->RenderToTargetTexture();
}

void VideoManager::SetApplicationPaused(bool paused)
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
