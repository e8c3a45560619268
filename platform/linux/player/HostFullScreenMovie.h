// The full-screen movie of the handheld call: one current movie at a time, shown in the player
// view controller over the game and driven by the host video player. The engine is paused from
// the request until the movie ends, fails, is dismissed, is cancelled by a touch (control mode 2)
// or is replaced by the next request.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include "platform/linux/avkit/AVKit.h"
#include "platform/linux/input/UIKitInput.h"
#include "platform/linux/player/FullScreenVideoHost.h"

class AVKitVideoPlayback
{
public:
    AVKitVideoPlayback(std::string url, const float* bgColor, bool showControls, const char* videoGravity, bool cancelOnTouch);
    ~AVKitVideoPlayback();

    // The zero-delay start after the request: the controller and the player, which loads.
    void actuallyStartTheMovie();
    void onPlayerReady();
    void onPlayerTryResume();
    // A touch on the movie's view: with cancel-on-touch the first one ends it.
    void handleTap();
    // The controller's transitioning delegate: its dismissal (the Done control) ends the movie.
    void animationControllerForDismissedController(const AVPlayerViewController& controller);
    void finish();

    AVPlayerViewController* videoViewController() const { return m_ViewController.get(); }
    FullScreenVideoHostPlayer* videoPlayer() const { return m_Player.get(); }
    bool showControls() const { return m_ShowControls; }
    bool cancelOnTouch() const { return m_CancelOnTouch; }

private:
    std::recursive_mutex m_Lock;
    std::string m_Url;
    float m_BgColor[4] = {0, 0, 0, 1};
    bool m_ShowControls = false;
    std::string m_VideoGravity;
    bool m_CancelOnTouch = false;
    std::unique_ptr<AVPlayerViewController> m_ViewController;
    std::unique_ptr<FullScreenVideoHostPlayer> m_Player;
};

// The current movie, null when none.
std::shared_ptr<AVKitVideoPlayback> CurrentFullScreenMovie();
// Main thread: the host's side of the engine's full-screen movie requests.
void PlayHostFullScreenMovie(const char* path, const float* color, int32_t controlMode, int32_t scalingMode);
bool IsHostFullScreenMoviePlaying();
void HostFullScreenMovieTryResume();
// A touch changed phase (its location in view points): the current movie sees it begin, the
// full-screen video plug-in's views each phase of the touches they took as they began. Answers
// whether the touch is those views', which no view below them sees.
bool HostVideoTouch(const UITouch& touch);
