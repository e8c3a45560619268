// What the full-screen video plug-in needs of the host: a video player to drive, the run loop, the
// clock and the engine's pause. The host sets it; the plug-in and the host's own full-screen movie
// share the scaling rules.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct CVPixelBuffer;

// The host's video player as the plug-in drives it; the host calls the three delegate functions.
class FullScreenVideoHostPlayer
{
public:
    virtual ~FullScreenVideoHostPlayer() = default;
    // False when no asset can be made for the URL.
    virtual bool loadVideo(const std::string& url) = 0;
    virtual void playVideoPlayer() = 0;
    virtual void resume() = 0;
    virtual void unloadPlayer() = 0;
    virtual float videoWidth() = 0;
    virtual float videoHeight() = 0;
    // Seconds into the video (the subtitles follow it).
    virtual double currentTime() = 0;
    virtual bool isPlaying() = 0;
    // The picture due at the current time (BGRA, top row first), null when there is none; it stays
    // valid until the next call or the unload.
    virtual CVPixelBuffer* currentFrame() { return nullptr; }

    std::function<void()> onPlayerReady;
    std::function<void()> onPlayerDidFinishPlayingVideo;
    std::function<void(const std::string&)> onPlayerError;
};

struct FullScreenVideoHost
{
    // Null: no video can play here; every video ends at its start.
    std::function<std::unique_ptr<FullScreenVideoHostPlayer>()> makePlayer;
    // Runs the function on the main run loop's next turn.
    std::function<void(std::function<void()>)> postToMainLoop;
    std::function<double()> nowSeconds;
    std::function<void(int32_t pause)> pause;
    std::function<int32_t()> isPaused;
    std::string bundlePath;
    float rootWidth = 0;
    float rootHeight = 0;
};
void SetFullScreenVideoHost(FullScreenVideoHost host);
FullScreenVideoHost GetFullScreenVideoHost();

// The layer gravity of a scaling mode: 1 aspect fit, 3 stretch, 0 and 2 aspect fill.
const char* GravityOfScalingMode(int32_t mode);
// Yes when the video has the screen's aspect ratio in whole pixels (each side scaled by the ratio
// of the aspects, in single precision and rounded up, stays the same).
bool CheckScalingModeAspectFill(float w, float h, float screenW, float screenH);
