// A scripted playback for player tests: ready after a number of updates, one frame per update
// while playing, the end callback after the last frame, errors and seeks on request.
#pragma once
#include <vector>
#include "engine/video/VideoPlayback.h"

struct FakePlaybackScript
{
    int updatesUntilReady = 1;
    uint64_t frameCount = 10;
    float frameRate = 10.0f;
    int32_t width = 4, height = 4;
    int32_t error = 0;
    bool canSetDirectAudio = true;
};

class FakeVideoPlayback : public VideoPlayback
{
public:
    FakeVideoPlayback(const FakePlaybackScript& script, const VideoPlaybackCallbacks& callbacks) : m_Script(script), m_Callbacks(callbacks) {}

    bool IsPlaying() const override { return m_Playing; }
    bool IsStarted() const override { return m_Started; }
    double GetTime() const override { return m_LastFrameIndex < 0 ? 0.0 : double(m_LastFrameIndex) / m_Script.frameRate; }
    bool GetLoop() const override { return m_Loop; }
    void SetLoop(bool loop) override { m_Loop = loop; }
    int32_t GetWidth() const override { return m_Script.width; }
    int32_t GetHeight() const override { return m_Script.height; }
    float GetFrameRate() const override { return m_Script.frameRate; }
    uint64_t GetFrameCount() const override { return m_Script.frameCount; }
    int32_t GetAlphaLayout() const override { return 0; }
    int32_t GetError() const override { return m_Script.error; }
    bool IsBufferReady() const override { return m_Updates >= m_Script.updatesUntilReady; }
    void SetPlaybackSpeed(float speed) override { m_Speed = speed; }
    bool CanSetDirectAudioVolume() const override { return m_Script.canSetDirectAudio; }
    void SetDirectAudioVolume(uint16_t, float) override {}
    void SetDirectAudioMute(uint16_t, bool) override {}
    void SetAudioTrack(uint16_t track, bool enabled, bool) override { tracks.push_back({track, enabled}); }
    void Update() override
    {
        ++m_Updates;
        if (m_Playing && m_Next >= int64_t(m_Script.frameCount) && m_Callbacks.end != nullptr)
        {
            if (m_Loop)
                m_Next = 0;
            m_Callbacks.end(m_Callbacks.user);
        }
    }
    void Play() override { m_Playing = m_Started = true; }
    void Pause() override { m_Playing = false; }
    void Stop() override { m_Playing = m_Started = false; }
    void SetError(int32_t code) { m_Script.error = code; }

    std::vector<double> seeks;
    struct Track
    {
        uint16_t index;
        bool enabled;
    };
    std::vector<Track> tracks;
    // Paused: AcquireFrame answers the same frame again.
    bool repeatFrames = false;
    // Frames advanced per presented frame while playing: above 1 the playback falls behind.
    int64_t frameStep = 1;

protected:
    void SeekToTime(double seconds, SeekCompletedCallback callback, void* user) override
    {
        seeks.push_back(seconds * m_Script.frameRate);
        m_Next = int64_t(seconds * m_Script.frameRate);
        if (callback != nullptr)
            callback(user);
    }
    void SeekToFrameIndex(int64_t frame, SeekCompletedCallback callback, void* user) override
    {
        seeks.push_back(double(frame));
        m_Next = frame;
        if (callback != nullptr)
            callback(user);
    }
    bool UpdateTextureSkipping(RenderTexture*, int64_t& frameIndex) override
    {
        if (!m_Playing || m_Next >= int64_t(m_Script.frameCount))
        {
            frameIndex = m_LastFrameIndex;
            return m_LastFrameIndex >= 0 && repeatFrames;
        }
        frameIndex = m_Next;
        m_Next += frameStep;
        return true;
    }

private:
    FakePlaybackScript m_Script;
    VideoPlaybackCallbacks m_Callbacks;
    int m_Updates = 0;
    int64_t m_Next = 0;
    bool m_Playing = false;
    bool m_Started = false;
    bool m_Loop = false;
    float m_Speed = 1.0f;
};

// Registers itself as the clip back end for every kind while it lives.
class FakeVideoPlaybackFactory : public VideoPlaybackFactory
{
public:
    bool CanCreate(int32_t, bool) const override { return true; }
    VideoPlayback* Create(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks) override
    {
        requests.push_back(request);
        last = new FakeVideoPlayback(script, callbacks);
        return last;
    }

    FakePlaybackScript script;
    FakeVideoPlayback* last = nullptr;
    std::vector<VideoPlaybackRequest> requests;
};
