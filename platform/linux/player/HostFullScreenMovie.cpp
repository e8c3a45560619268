#include "platform/linux/player/HostFullScreenMovie.h"
#include "platform/ios/app/RederAppController.h"
#include "platform/linux/player/PlayerGame.h"

#include <algorithm>
#include <vector>

namespace
{
std::mutex s_CurrentLock;
std::shared_ptr<AVKitVideoPlayback> s_Current;
// Touches the full-screen video plug-in's views took as they began, until they end.
std::vector<const UITouch*> s_VideoTouches;

void SetCurrent(std::shared_ptr<AVKitVideoPlayback> movie)
{
    std::lock_guard<std::mutex> guard(s_CurrentLock);
    s_Current = std::move(movie);
}

// The player controller rotates like the game.
uint64_t MovieControllerOrientations(const AVPlayerViewController&)
{
    const RederAppController* app = GetAppController();
    return app != nullptr ? app->rootViewControllerSupportedOrientations() : 30;
}

// While a movie is current the status bar shows exactly with its controls.
bool MovieControllerPrefersStatusBarHidden(const AVPlayerViewController&)
{
    if (std::shared_ptr<AVKitVideoPlayback> movie = CurrentFullScreenMovie(); movie != nullptr && movie->videoViewController() != nullptr)
        return !movie->videoViewController()->showsPlaybackControls;
    const RederAppController* app = GetAppController();
    return app != nullptr ? app->prefersStatusBarHidden() : true;
}
}

std::shared_ptr<AVKitVideoPlayback> CurrentFullScreenMovie()
{
    std::lock_guard<std::mutex> guard(s_CurrentLock);
    return s_Current;
}

AVKitVideoPlayback::AVKitVideoPlayback(std::string url, const float* bgColor, bool showControls, const char* videoGravity, bool cancelOnTouch)
    : m_Url(std::move(url)), m_ShowControls(showControls), m_VideoGravity(videoGravity), m_CancelOnTouch(cancelOnTouch)
{
    std::copy(bgColor, bgColor + 4, m_BgColor);
    // The class's first use replaces two answers of every player controller.
    static const bool s_ControllerMethodsReplaced = [] {
        AVPlayerViewController::supportedInterfaceOrientationsMethod = &MovieControllerOrientations;
        AVPlayerViewController::prefersStatusBarHiddenMethod = &MovieControllerPrefersStatusBarHidden;
        return true;
    }();
    (void)s_ControllerMethodsReplaced;
    const FullScreenVideoHost host = GetFullScreenVideoHost();
    if (host.pause)
        host.pause(1);
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    finish();
}

void AVKitVideoPlayback::actuallyStartTheMovie()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_ViewController = std::make_unique<AVPlayerViewController>();
    m_ViewController->showsPlaybackControls = m_ShowControls;
    std::copy(m_BgColor, m_BgColor + 4, m_ViewController->backgroundColor);
    m_ViewController->videoGravity = m_VideoGravity;
    m_ViewController->animationControllerForDismissedController = [this](const AVPlayerViewController& controller) {
        animationControllerForDismissedController(controller);
    };
    m_ViewController->allowsPictureInPicturePlayback = false;
    const FullScreenVideoHost host = GetFullScreenVideoHost();
    m_Player = host.makePlayer ? host.makePlayer() : nullptr;
    if (m_Player == nullptr)
    {
        finish();
        return;
    }
    // The delegate calls reach the movie only while it is still the one that made the player.
    FullScreenVideoHostPlayer* player = m_Player.get();
    auto ifCurrent = [player](void (AVKitVideoPlayback::*step)()) {
        return [player, step] {
            std::shared_ptr<AVKitVideoPlayback> movie = CurrentFullScreenMovie();
            if (movie != nullptr && movie->m_Player.get() == player)
                ((*movie).*step)();
        };
    };
    m_Player->onPlayerReady = ifCurrent(&AVKitVideoPlayback::onPlayerReady);
    m_Player->onPlayerDidFinishPlayingVideo = ifCurrent(&AVKitVideoPlayback::finish);
    auto finishOnError = ifCurrent(&AVKitVideoPlayback::finish);
    m_Player->onPlayerError = [finishOnError](const std::string&) { finishOnError(); };
    if (!m_Player->loadVideo(m_Url))
        finish();
}

void AVKitVideoPlayback::onPlayerReady()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Player == nullptr || m_ViewController == nullptr)
        return;
    m_ViewController->hasPlayer = true;
    const FullScreenVideoHost host = GetFullScreenVideoHost();
    // A movie of the screen's own aspect fills it without a one-pixel border.
    if (m_ViewController->videoGravity == AVLayerVideoGravityResizeAspect &&
        CheckScalingModeAspectFill(m_Player->videoWidth(), m_Player->videoHeight(), host.rootWidth, host.rootHeight))
        m_ViewController->videoGravity = AVLayerVideoGravityResizeAspectFill;
    m_Player->playVideoPlayer();
    if (!m_ViewController->presented)
    {
        m_ViewController->modalFullScreen = true;
        m_ViewController->presented = true;
    }
}

void AVKitVideoPlayback::onPlayerTryResume()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Player != nullptr && !m_Player->isPlaying())
        m_Player->resume();
}

void AVKitVideoPlayback::handleTap()
{
    if (m_CancelOnTouch && m_ViewController != nullptr)
        finish();
}

void AVKitVideoPlayback::animationControllerForDismissedController(const AVPlayerViewController& controller)
{
    if (&controller == m_ViewController.get())
        finish();
}

void AVKitVideoPlayback::finish()
{
    // Clearing the current movie must not destroy it under this call.
    std::shared_ptr<AVKitVideoPlayback> keep = CurrentFullScreenMovie();
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_ViewController != nullptr && m_ViewController->presented && !m_ViewController->dismissed)
        m_ViewController->dismissed = true;
    const FullScreenVideoHost host = GetFullScreenVideoHost();
    if (m_Player != nullptr)
    {
        m_Player->unloadPlayer();
        // The end may come from inside the player's own delegate call: it goes on the next turn.
        std::shared_ptr<FullScreenVideoHostPlayer> retired(std::move(m_Player));
        if (host.postToMainLoop)
            host.postToMainLoop([retired] {});
    }
    m_ViewController.reset();
    {
        std::lock_guard<std::mutex> current(s_CurrentLock);
        if (s_Current.get() == this)
            s_Current.reset();
    }
    if (host.isPaused && host.pause && host.isPaused())
        host.pause(0);
}

void PlayHostFullScreenMovie(const char* path, const float* color, int32_t controlMode, int32_t scalingMode)
{
    // The same URL rules as the plug-in's: "://" as given, "/..." inside the bundle, others in
    // Data/Raw; a path that makes no URL still starts and ends a movie.
    const std::string url = FullScreenVideoUrlOfPath(path != nullptr ? path : "").value_or("");
    const char* gravity = GravityOfScalingMode(std::clamp(scalingMode, 0, 3));
    if (std::shared_ptr<AVKitVideoPlayback> previous = CurrentFullScreenMovie())
        previous->finish();
    auto movie = std::make_shared<AVKitVideoPlayback>(url, color, controlMode < 2, gravity, controlMode == 2);
    SetCurrent(movie);
    std::weak_ptr<AVKitVideoPlayback> weak = movie;
    auto start = [weak] {
        std::shared_ptr<AVKitVideoPlayback> still = weak.lock();
        if (still != nullptr && still == CurrentFullScreenMovie())
            still->actuallyStartTheMovie();
    };
    const FullScreenVideoHost host = GetFullScreenVideoHost();
    if (host.postToMainLoop)
        host.postToMainLoop(start);
    else
        start();
}

bool IsHostFullScreenMoviePlaying()
{
    return CurrentFullScreenMovie() != nullptr;
}

void HostFullScreenMovieTryResume()
{
    if (std::shared_ptr<AVKitVideoPlayback> movie = CurrentFullScreenMovie())
        movie->onPlayerTryResume();
}

bool HostVideoTouch(const UITouch& touch)
{
    const float x = float(touch.location.x), y = float(touch.location.y);
    if (touch.phase == UITouchPhaseBegan)
    {
        if (std::shared_ptr<AVKitVideoPlayback> movie = CurrentFullScreenMovie())
            movie->handleTap();
        if (!FullScreenVideoTouch(&touch, touch.phase, x, y))
            return false;
        s_VideoTouches.push_back(&touch);
        return true;
    }
    // A touch belongs to the view it began on for all its phases, also once that view is gone.
    auto taken = std::find(s_VideoTouches.begin(), s_VideoTouches.end(), &touch);
    if (taken == s_VideoTouches.end())
        return false;
    if (touch.phase == UITouchPhaseEnded || touch.phase == UITouchPhaseCancelled)
        s_VideoTouches.erase(taken);
    FullScreenVideoTouch(&touch, touch.phase, x, y);
    return true;
}
