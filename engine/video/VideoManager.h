// Keeps the enabled video players and runs them from the player loop: their updates and events
// in PreUpdate, the render-texture pass in PostLateUpdate. Its clock follows real time; an
// application pause pauses every player and the resume restarts those scripts still want.
#pragma once
#include <vector>
#include "engine/video/VideoPresentationClock.h"

class VideoPlayer;

class VideoManager
{
public:
    // Warns once when the player is already listed.
    void AddPlayer(VideoPlayer& player);
    void RemovePlayer(VideoPlayer& player);
    bool HasPlayer(const VideoPlayer& player) const;

    // realtime: the engine's real time now; the first update advances the clock by 0.
    void Update(double realtime);
    void RenderTextures();
    void SetApplicationPaused(bool paused);
    bool IsApplicationPaused() const { return m_Paused; }

    const VideoTimeReference& GetClock() const { return m_Clock; }

private:
    std::vector<VideoPlayer*> m_Players;
    VideoTimeReference m_Clock;
    double m_LastRealtime = -1.0;
    bool m_Paused = false;
};

// Null before the first player registers its class and after clean-up.
VideoManager* GetVideoManager();
void CreateVideoManager();
void DestroyVideoManager();
