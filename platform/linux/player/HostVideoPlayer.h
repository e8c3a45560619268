// The least host video player behind the full-screen video plug-in: it reads a WebM file's index
// for its picture size and length, becomes ready on the next run-loop turn, and ends once the
// host clock has passed the clip's length. Nothing is decoded or drawn yet.
#pragma once
#include <cstdint>
#include "plugins/native/ZintraFullScreenVideo.h"

class HostVideoPlayer final : public FullScreenVideoHostPlayer
{
public:
    ~HostVideoPlayer() override;

    bool loadVideo(const std::string& url) override;
    void playVideoPlayer() override;
    void resume() override {}
    void unloadPlayer() override;
    float videoWidth() override { return m_Width; }
    float videoHeight() override { return m_Height; }
    double currentTime() override;
    bool isPlaying() override { return m_Start >= 0; }

    // Once a frame, on the main thread: ends the players whose clip has run out.
    static void TickAll();

private:
    void Tick();

    float m_Width = 0;
    float m_Height = 0;
    double m_Duration = 0;
    double m_Start = -1;
};
