// A host video player that never gets ready, for tests of the video overlay: it only needs the
// video's views.
#pragma once
#include <string>
#include "platform/linux/player/FullScreenVideoHost.h"

namespace GameTest
{
class IdleHostPlayer final : public FullScreenVideoHostPlayer
{
public:
    bool loadVideo(const std::string&) override { return true; }
    void playVideoPlayer() override {}
    void resume() override {}
    void unloadPlayer() override {}
    float videoWidth() override { return 0; }
    float videoHeight() override { return 0; }
    double currentTime() override { return 0; }
    bool isPlaying() override { return false; }
};
} // namespace GameTest
