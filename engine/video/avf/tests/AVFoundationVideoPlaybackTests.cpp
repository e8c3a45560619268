#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/audio/AudioSampleProvider.h"
#include "engine/objects/GameManager.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/textures/RenderTexture.h"
#include "engine/video/VideoDecodeShader.h"
#include "engine/video/avf/AVFoundationMediaLoader.h"
#include "engine/video/avf/AVFoundationVideoPlayback.h"
#include "engine/video/avf/VideoTextureCache.h"
#include "engine/video/tests/VideoDecodeShaderSupport.h"

namespace
{
// A loader whose answers the test sets; it notes what the playback sent.
class FakeLoader final : public AVFoundationMediaLoader
{
public:
    struct State
    {
        int32_t status = 0;
        bool ready = true, playing = false, loop = false, splitAlpha = false;
        double frameRate = 30.0, duration = 10.0;
        VideoMediaTime now = VideoMediaTime::Zero();
        std::vector<void*> pixelBuffers;   // handed out front first, one per copy
        std::vector<std::string> sent;
        VideoMediaTime seekTime, seekBefore, seekAfter;
        bool seekCallbacks = false;
        int seeks = 0;
        TargetCallback seekDone = nullptr;
        void* seekTarget = nullptr;
        bool destroyed = false;
    };
    explicit FakeLoader(State& state) : m_State(state) {}
    ~FakeLoader() override { m_State.destroyed = true; }

    bool OpenWithFile(const char* path, uint64_t offset, uint64_t size) override
    {
        return Sent("OpenWithFile " + std::string(path) + " " + std::to_string(offset) + " " + std::to_string(size)), true;
    }
    bool OpenWithURL(const char* url) override { return Sent("OpenWithURL " + std::string(url)), true; }
    bool IsReady() const override { return m_State.ready; }
    bool IsPlaying() const override { return m_State.playing; }
    int32_t GetStatus() const override { return m_State.status; }
    void SetStatus(int32_t status) override { m_State.status = status; }
    void Play() override { Sent("Play"); }
    void Pause() override { Sent("Pause"); }
    void Stop() override { Sent("Stop"); }
    void SeekTo(VideoMediaTime time, bool doCallbacks, TargetCallback done, void* target, VideoMediaTime before, VideoMediaTime after) override
    {
        m_State.seekTime = time, m_State.seekCallbacks = doCallbacks, m_State.seekBefore = before, m_State.seekAfter = after;
        m_State.seekDone = done, m_State.seekTarget = target, ++m_State.seeks;
    }
    bool CanStep() const override { return true; }
    void StepForward() override { Sent("StepForward"); }
    void SetPlaybackRate(float rate) override { Sent("SetPlaybackRate " + std::to_string(rate)); }
    float GetPlaybackRate() const override { return 1.0f; }
    bool GetLoop() const override { return m_State.loop; }
    void SetLoop(bool loop) override { m_State.loop = loop; }
    double GetFrameRate() const override { return m_State.frameRate; }
    int32_t GetTimeScale() const override { return 600; }
    double GetDuration() const override { return m_State.duration; }
    uint32_t GetWidth() const override { return 64; }
    uint32_t GetHeight() const override { return 32; }
    int32_t GetPixelFormat() const override { return m_State.splitAlpha ? 1 : 0; }
    bool HasSplitAlpha() const override { return m_State.splitAlpha; }
    VideoMediaTime GetCurrentTime() const override { return m_State.now; }
    uint16_t GetAudioTrackCount() const override { return 0; }
    uint16_t GetAudioChannelCount(uint16_t) const override { return 0; }
    uint32_t GetAudioSampleRate(uint16_t) const override { return 0; }
    void SetDirectAudioVolume(float, uint16_t) override {}
    float GetDirectAudioVolume(uint16_t) const override { return 0.0f; }
    void SetDirectAudioMute(bool, uint16_t) override {}
    bool GetDirectAudioMute(uint16_t) const override { return false; }
    void SetErrorCallback(ErrorCallback, void*) override {}
    void SetReadyCallback(TargetCallback, void*) override {}
    void SetReachedEndCallback(TargetCallback, void*) override {}
    void* CopyPixelBufferForItemTime(VideoMediaTime) override
    {
        if (m_State.pixelBuffers.empty())
            return nullptr;
        void* buffer = m_State.pixelBuffers.front();
        m_State.pixelBuffers.erase(m_State.pixelBuffers.begin());
        return buffer;
    }
    void UpdateQueueFlush() override {}
    void StopOutput() override { Sent("StopOutput"); }

private:
    void Sent(const std::string& what) { m_State.sent.push_back(what); }
    State& m_State;
};

struct FakeCoreVideo
{
    static inline int caches = 0;
    static inline std::vector<uintptr_t> released;
    static void* CreateCache(bool) { return ++caches, reinterpret_cast<void*>(uintptr_t(0xCAC4E)); }
    static void DestroyCache(void*) { --caches; }
    static void Flush(void*) {}
    static bool CreateTexture(void*, void* buffer, uint32_t, uint32_t, uintptr_t& native, void*& wrapper)
    {
        native = reinterpret_cast<uintptr_t>(buffer) + 100;
        wrapper = nullptr;
        return true;
    }
    static void ReleaseWrapper(void*) {}
    static void ReleaseBuffer(void* buffer) { released.push_back(reinterpret_cast<uintptr_t>(buffer)); }
    static void Size(void*, uint32_t& width, uint32_t& height) { width = 64, height = 32; }
};
const VideoTextureCachePlatform kFakeCoreVideo = {&FakeCoreVideo::CreateCache,   &FakeCoreVideo::DestroyCache,   &FakeCoreVideo::Flush,
                                                  &FakeCoreVideo::CreateTexture, &FakeCoreVideo::ReleaseWrapper, &FakeCoreVideo::ReleaseBuffer,
                                                  &FakeCoreVideo::Size,          nullptr,
                                                  nullptr,                       nullptr,
                                                  nullptr};

class AVFoundationPlaybackTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        m_Mapper = NewObject<ScriptMapper>();
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
        Shader* shader = Track(NewVideoDecodeShader({"YCbCr_TO_RGB1", "Flip_RGBA_To_RGBA", "Flip_RGBASplit_To_RGBA"}));
        m_Mapper->AddShader(*shader, "Hidden/VideoDecode");
        // The test shader's programs load on the null renderer; the caches need the GL family.
        PrepareVideoDecodePasses();
        m_Device.SetRendererCode(kGfxRendererOpenGLES3x);
        SetVideoTextureCachePlatform(&kFakeCoreVideo);
        FakeCoreVideo::caches = 0;
        FakeCoreVideo::released.clear();
        m_Target = Track(NewObject<RenderTexture>());
        m_Target->SetWidth(64);
        m_Target->SetHeight(32);
        m_Target->Create();
    }
    void TearDown() override
    {
        m_Playback.reset();
        PollVideoTextureCaches();
        SetVideoTextureCachePlatform(nullptr);
        ReleaseVideoDecodeMaterials();
        RenderTexture::SetActive(nullptr);
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        DestroyObject(m_Mapper);
        RenderShaderTest::TearDown();
    }
    void Open(uint64_t offset = 100, uint64_t size = 5000)
    {
        VideoPlaybackRequest request;
        request.path = "/data/clips.resource";
        request.offset = offset;
        request.size = size;
        m_Playback = std::make_unique<AVFoundationVideoPlayback>(std::make_unique<FakeLoader>(m_State), request, VideoPlaybackCallbacks());
    }
    // Each frame shown re-points the sampled texture at the frame's native texture.
    size_t Frames() const { return m_Device.TraceOf({"RegisterNativeTexture"}).size(); }

    FakeLoader::State m_State;
    std::unique_ptr<AVFoundationVideoPlayback> m_Playback;
    ScriptMapper* m_Mapper = nullptr;
    RenderTexture* m_Target = nullptr;
};

TEST_F(AVFoundationPlaybackTest, TheFactoryTakesThePlatformsContainersWithGpuConversion)
{
    AVFoundationPlaybackFactory factory;
    const struct
    {
        int32_t kind;
        bool gpu, expected;
    } cases[] = {{0, true, true}, {1, true, true}, {0, false, false}, {3, true, false}, {4, true, false}, {6, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(factory.CanCreate(c.kind, c.gpu), c.expected) << c.kind << " " << c.gpu;
    // No loader maker installed: nothing is created.
    EXPECT_EQ(factory.Create(VideoPlaybackRequest(), VideoPlaybackCallbacks()), nullptr);
}

TEST_F(AVFoundationPlaybackTest, SlicesOpenAsFileClipsAndTheRestByURL)
{
    Open();
    EXPECT_TRUE(m_Playback->IsFileClip());
    EXPECT_EQ(m_State.sent, std::vector<std::string>{"OpenWithFile /data/clips.resource 100 5000"});
    m_State.sent.clear();
    Open(0, 0);
    EXPECT_FALSE(m_Playback->IsFileClip());
    ASSERT_FALSE(m_State.sent.empty());
    EXPECT_EQ(m_State.sent[0], "OpenWithURL /data/clips.resource");
}

TEST_F(AVFoundationPlaybackTest, WithoutTheDecodeShaderNothingOpens)
{
    ReleaseVideoDecodeMaterials();
    SetGameManagerByIndex(kManagerScriptMapper, nullptr);
    Open();
    EXPECT_EQ(m_Playback->GetError(), 8);
    EXPECT_TRUE(m_State.sent.empty());
    SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
}

TEST_F(AVFoundationPlaybackTest, TimesFramesAndSeeksFollowTheLoader)
{
    Open();
    m_State.frameRate = 29.97, m_State.duration = 10.0;
    EXPECT_EQ(m_Playback->GetFrameCount(), 299u);
    m_State.frameRate = 30.0;
    m_Playback->SeekToFrame(90, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(m_State.seekTime.Seconds(), 3.0);
    EXPECT_TRUE(m_State.seekCallbacks);
    EXPECT_EQ(m_State.seekBefore.value, 0);
    EXPECT_EQ(m_State.seekAfter.value, 0);

    const struct
    {
        double duration, now;
        bool loop;
        double expected;
    } times[] = {{10.0, 12.0, false, 10.0 - 2.220446049250313e-16}, {10.0, 12.5, true, 2.5}, {0.0, 3.0, false, 0.0}, {10.0, 4.0, false, 4.0}};
    for (const auto& t : times)
    {
        m_State.duration = t.duration, m_State.loop = t.loop, m_State.now = VideoMediaTime::FromSeconds(t.now, 600);
        EXPECT_DOUBLE_EQ(m_Playback->GetTime(), t.expected) << t.now;
    }
}

TEST_F(AVFoundationPlaybackTest, APausedVideoStaysStartedUntilStopped)
{
    Open();
    EXPECT_FALSE(m_Playback->IsStarted());
    m_Playback->Play();
    EXPECT_TRUE(m_Playback->IsStarted());
    // The loader reports a pause as not playing; the playback still counts as started.
    m_State.playing = false;
    m_Playback->Pause();
    EXPECT_TRUE(m_Playback->IsStarted());
    m_Playback->Stop();
    EXPECT_FALSE(m_Playback->IsStarted());
}

TEST_F(AVFoundationPlaybackTest, FramesAreDrawnOnlyWhenTheLoaderHasANewPixelBuffer)
{
    Open();
    m_State.now = VideoMediaTime::FromSeconds(2.0, 600);
    m_State.pixelBuffers = {reinterpret_cast<void*>(uintptr_t(7))};
    int64_t frame = -1;
    const size_t before = Frames();
    EXPECT_TRUE(m_Playback->AcquireFrame(m_Target, frame));
    EXPECT_EQ(frame, 60);
    EXPECT_EQ(Frames(), before + 1);
    // Two updates with nothing new: no draw, the target keeps its frame.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(m_Playback->AcquireFrame(m_Target, frame));
    EXPECT_EQ(Frames(), before + 1);
    // Not ready: not even asked.
    m_State.ready = false;
    m_State.pixelBuffers = {reinterpret_cast<void*>(uintptr_t(8))};
    EXPECT_FALSE(m_Playback->AcquireFrame(m_Target, frame));
    EXPECT_EQ(m_State.pixelBuffers.size(), 1u);
}

TEST_F(AVFoundationPlaybackTest, DestroyingThePlaybackFreesTheCacheAfterTheGPU)
{
    Open();
    m_State.pixelBuffers = {reinterpret_cast<void*>(uintptr_t(7))};
    int64_t frame = -1;
    ASSERT_TRUE(m_Playback->AcquireFrame(m_Target, frame));
    EXPECT_EQ(FakeCoreVideo::caches, 1);
    m_Playback.reset();
    EXPECT_TRUE(m_State.destroyed);
    EXPECT_EQ(m_State.sent.back(), "StopOutput");
    PollVideoTextureCaches();
    EXPECT_EQ(FakeCoreVideo::caches, 0);
    EXPECT_EQ(FakeCoreVideo::released, std::vector<uintptr_t>{7});
}

TEST_F(AVFoundationPlaybackTest, WithoutACacheFramesAreSkippedAndReleased)
{
    m_Device.SetRendererCode(kGfxRendererNull);
    Open();
    m_State.pixelBuffers = {reinterpret_cast<void*>(uintptr_t(9))};
    int64_t frame = -1;
    EXPECT_FALSE(m_Playback->AcquireFrame(m_Target, frame));
    EXPECT_EQ(FakeCoreVideo::released, std::vector<uintptr_t>{9});
}

TEST_F(AVFoundationPlaybackTest, AudioTracksGoToProvidersOnlyWhenScriptsOrALiveAudioSourceTakeThem)
{
    Open();
    m_Playback->SetAudioTrack(0, true, true);    // scripts read it
    m_Playback->SetAudioTrackTarget(1, 987654);  // an AudioSource that does not resolve
    m_Playback->SetAudioTrack(1, true, false);
    m_Playback->SetAudioTrack(2, false, true);
    const struct
    {
        uint16_t track;
        bool enabled, possible;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {7, false, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_Playback->IsAudioTrackEnabled(c.track), c.enabled) << c.track;
        EXPECT_EQ(m_Playback->IsAudioTrackOutputPossible(c.track), c.possible) << c.track;
    }
    EXPECT_TRUE(m_Playback->CreateAudioTrackOutput(0, 0, 22050)) << "no channels: nothing to make";
    EXPECT_EQ(m_Playback->GetAudioTrackProviderID(0), 0u);
    ASSERT_TRUE(m_Playback->CreateAudioTrackOutput(0, 1, 22050));
    std::shared_ptr<AudioSampleProvider> provider;
    ASSERT_TRUE(AudioSampleProvider::Acquire(m_Playback->GetAudioTrackProviderID(0), provider));
    EXPECT_EQ(provider->GetChannelCount(), 1);
    const std::vector<float> tone(441, 0.25f);
    provider->QueueSampleFrames(tone.data(), 441);
    m_Playback->DiscardQueuedAudio();
    std::vector<float> heard(441);
    EXPECT_EQ(provider->ConsumeSampleFrames(heard.data(), 441), 0u) << "the queued frames are skipped";
    EXPECT_FALSE(m_Playback->CreateAudioTrackOutput(1, 1, 22050)) << "its AudioSource is gone: no channel";
    EXPECT_FALSE(m_Playback->CreateAudioTrackOutput(2, 1, 22050)) << "a track switched off";
}

// Lands the loader's last seek where it aimed.
void FinishSeek(FakeLoader::State& state)
{
    state.now = state.seekTime;
    state.seekDone(state.seekTarget);
}

TEST_F(AVFoundationPlaybackTest, APlayingVideoFollowsItsTimeReference)
{
    Open();
    VideoTimeReference reference;
    std::vector<double> resynced;
    m_Playback->SetTimeReference(
        &reference, [](void* user, double seconds) { static_cast<std::vector<double>*>(user)->push_back(seconds); }, &resynced);
    m_State.playing = true;
    m_Playback->Play();
    // Five frames behind at 30 fps: close enough.
    reference.time = 5.0 / 30.0;
    m_Playback->Update();
    EXPECT_EQ(m_State.seeks, 0);
    // Two seconds behind: the correction is clamped to 20 frames and aims ahead by half of it.
    reference.time = 2.0;
    m_Playback->Update();
    ASSERT_EQ(m_State.seeks, 1);
    EXPECT_NEAR(m_State.seekTime.Seconds(), 2.0 + 20.0 / 30.0 * 0.5, 1.0 / 600.0);
    m_Playback->Update();
    EXPECT_EQ(m_State.seeks, 1) << "no second resync while one runs";
    FinishSeek(m_State);
    ASSERT_EQ(resynced.size(), 1u);
    EXPECT_NEAR(resynced[0], 2.0 + 1.0 / 3.0, 1.0 / 600.0);

    // A seek of the player's own moves the anchor: the reference does not pull it back.
    m_Playback->Seek(6.0, nullptr, nullptr);
    m_Playback->Update();
    EXPECT_EQ(m_State.seeks, 2);
    FinishSeek(m_State);
    reference.time += 0.5, m_State.now = VideoMediaTime::FromSeconds(6.5, 600);
    m_Playback->Update();
    EXPECT_EQ(m_State.seeks, 2);

    // Paused, nothing is corrected.
    m_State.playing = false;
    m_Playback->Pause();
    reference.time += 5.0;
    m_Playback->Update();
    EXPECT_EQ(m_State.seeks, 2);
}
}
