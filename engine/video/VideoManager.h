// Keeps the enabled video players and runs them from the player loop: their updates and events
// in PreUpdate, the render-texture pass in PostLateUpdate. Its clock follows real time; an
// application pause pauses every player and the resume restarts those scripts still want.
#pragma once
#include <vector>
#include "engine/video/VideoPresentationClock.h"

class VideoPlayer;

// The video module as other modules reach it.
class IVideo
{
public:
    virtual ~IVideo() = default;
    // The render-texture pass of every player (PostLateUpdate).
    virtual void RenderVideoTextures() = 0;
};

class VideoManager : public IVideo
{
public:
    // A player already listed is refused with a warning.
    void AddVideoPlayer(VideoPlayer& player);
    void RemoveVideoPlayer(VideoPlayer& player);
    bool HasPlayer(const VideoPlayer& player) const;

    // realtime: the engine's real time now; the first update advances the clock by 0.
    void Update(double realtime);
    void RenderVideoTextures() override;
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }

    const VideoTimeReference& GetClock() const { return m_Clock; }

private:
    std::vector<VideoPlayer*> m_Players;
    VideoTimeReference m_Clock;
    double m_LastRealTime = -1.0;
    bool m_Paused = false;
};

// Null until the module starts (or the first player registers) and after clean-up.
VideoManager* GetVideoManager();
void CreateVideoManager();
void DestroyVideoManager();

// Start-up: the manager, the IVideo slot, the player-loop steps, the pause callback and the
// release of the decode materials at graphics clean-up. Shut-down undoes it all.
void InitializeVideoModule();
void ShutdownVideoModule();
