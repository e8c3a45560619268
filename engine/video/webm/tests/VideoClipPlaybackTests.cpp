#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "engine/video/tests/TestClipPath.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/video/VideoManager.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/VideoPlaybackMgr.h"
#include "engine/video/webm/VP8VideoMedia.h"
#include "engine/video/webm/VideoClipPlayback.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
class SteppedSource final : public VideoSourceClock
{
public:
    double GetTime() const override { return time; }
    double time = 0.0;
};

class VideoClipPlaybackTest : public testing::Test
{
protected:
    void SetUp() override { InitializeSynchronousJobQueues(); }
    void TearDown() override
    {
        m_Playback.reset();
        ShutdownJobQueues();
    }

    void Create(int32_t frames = 30)
    {
        VideoTestClipOptions options;
        options.frameCount = frames;
        VideoPlaybackCallbacks callbacks;
        callbacks.end = [](void* user) { ++static_cast<VideoClipPlaybackTest*>(user)->m_LoopPoints; };
        callbacks.user = this;
        ASSERT_NO_FATAL_FAILURE(Open(options, "playback.webm", callbacks));
        Update();
        ASSERT_TRUE(m_Playback->IsPrepared());
    }

    // Writes the clip and opens a CPU-converted playback of it on the test's clock, not yet updated.
    void Open(const VideoTestClipOptions& options, const char* name, const VideoPlaybackCallbacks& callbacks = {})
    {
        const std::string path = TestClipPath(name);
        ASSERT_TRUE(WriteVideoTestClipFile(path, options));
        VideoPlaybackRequest request;
        request.path = request.alternativePath = path.c_str();
        request.containerKind = kVideoContainerWebM;
        request.allowGpuConversion = false;
        m_Playback = std::make_unique<VideoClipPlayback>(request, callbacks);
        m_Playback->GetPresentationClock()->SetSourceClock(&m_Source);
    }

    // The manager's order: the playback updates, then the scheduler dispatches its jobs.
    void Update()
    {
        m_Playback->Update();
        GetVideoDecodeScheduler().ScheduleDecodes();
    }

    // One player frame: the clock advances, the playback updates and presents.
    int64_t Frame(double seconds = 1.0 / 30.0)
    {
        m_Source.time += seconds;
        Update();
        int64_t index = -1;
        return m_Playback->AcquireFrame(nullptr, index) ? index : -1;
    }

    static void Count(void* user) { ++*static_cast<int*>(user); }

    SteppedSource m_Source;
    std::unique_ptr<VideoClipPlayback> m_Playback;
    int m_LoopPoints = 0;
};

TEST_F(VideoClipPlaybackTest, WithoutMediaTheRateIsThirtyAndTheErrorTwo)
{
    VideoPlaybackRequest request;
    request.path = "clip.mp4";
    request.containerKind = kVideoContainerPlatform;
    VideoClipPlayback playback(request, VideoPlaybackCallbacks());
    EXPECT_EQ(playback.GetFrameRate(), 30.0f);
    EXPECT_EQ(playback.GetError(), 2);
    EXPECT_TRUE(playback.IsPrepareDone());

    request.path = TestClipPath("missing.webm");
    request.containerKind = kVideoContainerWebM;
    VideoClipPlayback missing(request, VideoPlaybackCallbacks());
    missing.Update();
    EXPECT_EQ(missing.GetError(), 2);
    EXPECT_FALSE(missing.IsPrepared());
}

TEST_F(VideoClipPlaybackTest, PlayingPresentsTheFrameOfTheClockTime)
{
    Create();
    EXPECT_EQ(m_Playback->GetWidth(), 64);
    EXPECT_EQ(m_Playback->GetFrameCount(), 30u);
    EXPECT_TRUE(m_Playback->IsBufferReady());
    m_Playback->Play();
    EXPECT_EQ(Frame(0.5 / 30.0), 0);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(Frame(3.0 / 30.0), 4);
}

TEST_F(VideoClipPlaybackTest, NearSeeksCompleteAtOnceOthersAfterAnUpdate)
{
    Create();
    m_Playback->Play();
    Frame(0.5 / 30.0);
    int completed = 0;
    m_Playback->Seek(0.6 / 30.0, &Count, &completed);   // inside the current frame
    EXPECT_EQ(completed, 1);
    m_Playback->Seek(1.0 / 30.0, &Count, &completed);   // the next frame
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(m_Playback->IsSeekPendingOrQueued());

    m_Playback->Seek(20.0 / 30.0, &Count, &completed);
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(m_Playback->IsSeekPendingOrQueued());
    EXPECT_EQ(Frame(0.0), -1);   // the seek is scheduled now, completed by the next update
    EXPECT_EQ(Frame(0.0), 20);
    EXPECT_EQ(completed, 3);
}

TEST_F(VideoClipPlaybackTest, SeeksOutsideTheClipClampToItsFrames)
{
    Create();
    m_Playback->Pause();
    const struct
    {
        double seconds;
        int64_t frame;
    } cases[] = {{5.0, 29}, {-3.0, 0}};
    for (const auto& c : cases)
    {
        m_Playback->Seek(c.seconds, nullptr, nullptr);
        Frame(0.0);
        EXPECT_EQ(Frame(0.0), c.frame) << c.seconds;
    }
}

TEST_F(VideoClipPlaybackTest, TheEndPausesOnceAndLoopsCallAtEachWrap)
{
    Create();
    m_Playback->Play();
    for (int i = 0; i < 40; ++i)
    {
        Frame();
        EXPECT_LE(m_Playback->GetTime(), 1.0 - 2.220446049250313e-16);
    }
    EXPECT_EQ(m_LoopPoints, 1);
    EXPECT_FALSE(m_Playback->IsPlaying());

    Create();
    m_Playback->SetLoop(true);
    m_Playback->Play();
    int64_t last = -1;
    for (int i = 0; i < 75; ++i)
        last = Frame() >= 0 ? m_Playback->GetLastFrameIndex() : last;
    EXPECT_EQ(m_LoopPoints, 1 + 2);
    EXPECT_TRUE(m_Playback->IsPlaying());
    EXPECT_EQ(last, 15);
}

TEST_F(VideoClipPlaybackTest, ANearSeekAfterALoopKeepsTheClocksLoops)
{
    Create();
    m_Playback->SetLoop(true);
    m_Playback->Play();
    for (int i = 0; i < 35; ++i)
        Frame();
    const int64_t shown = m_Playback->GetLastFrameIndex();
    ASSERT_GE(shown, 3);
    int completed = 0;
    m_Playback->SeekToFrame(shown + 1, &Count, &completed);
    EXPECT_EQ(completed, 1) << "a near seek completes at once";
    EXPECT_GT(m_Playback->GetPresentationClock()->GetTime(), 1.0) << "the clock still counts the loop";
    EXPECT_EQ(Frame(), shown + 2);
    EXPECT_FALSE(m_Playback->IsSeekPendingOrQueued()) << "no catch-up seek";
}

TEST_F(VideoClipPlaybackTest, StopDiscardsTheFramesAtOnce)
{
    Create();
    m_Playback->Play();
    Frame();
    Frame();
    ASSERT_GT(m_Playback->GetBufferedSeconds(), 0.0);
    m_Playback->Stop();
    EXPECT_FALSE(m_Playback->IsSeekPendingOrQueued()) << "no seek waits for the next pass";
    EXPECT_EQ(m_Playback->GetBufferedSeconds(), 0.0);
    EXPECT_FALSE(m_Playback->IsStarted());
}

TEST_F(VideoClipPlaybackTest, DestroyingDuringTheLoadFreesTheMediaOnTheOwnersThread)
{
    Create();
    const std::string path = TestClipPath("playback.webm");
    m_Playback.reset();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(2);
    VideoPlaybackRequest request;
    request.path = request.alternativePath = path.c_str();
    request.containerKind = kVideoContainerWebM;
    for (int i = 0; i < 8; ++i)
    {
        VideoClipPlayback(request, VideoPlaybackCallbacks());
        EXPECT_EQ(VP8VideoMedia::GetLiveCount(), 0) << "no load job is left holding a media";
    }
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
}

// The playback manager over the engine's own back end: removal waits for a running load, and
// what it removes is destroyed by its next update.
class VideoPlaybackMgrTest : public VideoClipPlaybackTest
{
protected:
    void SetUp() override
    {
        VideoClipPlaybackTest::SetUp();
        SetVideoClipPlaybackFactory(&m_Factory);
        ASSERT_TRUE(WriteVideoTestClipFile(TestClipPath("managed.webm"), VideoTestClipOptions()));
        m_Request.path = m_Request.alternativePath = TestClipPath("managed.webm").c_str();
        m_Request.containerKind = kVideoContainerWebM;
        m_Request.allowGpuConversion = false;
    }
    void TearDown() override
    {
        ReleaseVideoPlaybackMgr();
        SetVideoClipPlaybackFactory(nullptr);
        VideoClipPlaybackTest::TearDown();
    }
    VideoClipPlaybackFactory m_Factory;
    VideoPlaybackRequest m_Request;
};

TEST_F(VideoPlaybackMgrTest, AnEmptyPathGivesNoPlayback)
{
    VideoPlaybackRequest request = m_Request;
    request.path = core::string();
    EXPECT_EQ(CreateVideoClipPlayback(request, {}), nullptr);
    EXPECT_EQ(GetVideoPlaybackMgr()->GetClipPlaybackCount(), 0u);
}

TEST_F(VideoPlaybackMgrTest, APlaybackWhoseLoadRunsIsRemovedOnceTheLoadHasEnded)
{
    VideoPlayback* playback = CreateVideoClipPlayback(m_Request, {});
    ASSERT_NE(playback, nullptr);
    VideoPlaybackMgr& manager = *GetVideoPlaybackMgr();
    EXPECT_EQ(manager.GetClipPlaybackCount(), 1u);
    EXPECT_EQ(manager.GetUpdatedPlaybackCount(), 0u) << "the player updates its own playback";
    ASSERT_FALSE(playback->IsPrepareDone());
    DestroyVideoPlayback(playback);
    EXPECT_EQ(manager.GetUpdatedPlaybackCount(), 1u) << "kept until its load has ended";
    EXPECT_EQ(VP8VideoMedia::GetLiveCount(), 1);
    UpdateVideoPlaybacks();
    EXPECT_EQ(manager.GetUpdatedPlaybackCount(), 0u);
    EXPECT_EQ(manager.GetClipPlaybackCount(), 0u);
    EXPECT_EQ(manager.GetDeletionQueueCount(), 0u);
    EXPECT_EQ(VP8VideoMedia::GetLiveCount(), 0);
}

TEST_F(VideoPlaybackMgrTest, APreparedPlaybackGoesWithTheNextUpdateAndTheReleaseTakesTheRest)
{
    VideoPlayback* removed = CreateVideoClipPlayback(m_Request, {}, true);
    VideoPlayback* kept = CreateVideoClipPlayback(m_Request, {}, true);
    VideoPlaybackMgr& manager = *GetVideoPlaybackMgr();
    ASSERT_EQ(manager.GetUpdatedPlaybackCount(), 2u);
    UpdateVideoPlaybacks();
    ASSERT_TRUE(removed->IsPrepared()) << "the manager ran its update";
    DestroyVideoPlayback(removed);
    EXPECT_EQ(manager.GetDeletionQueueCount(), 1u);
    EXPECT_EQ(manager.GetUpdatedPlaybackCount(), 1u);
    // A removed playback gets no more decode work.
    const std::vector<VideoScheduledDecoder*> others = {static_cast<VideoClipPlayback*>(kept)};
    EXPECT_EQ(GetVideoDecodeScheduler().PickNext(others), nullptr);
    UpdateVideoPlaybacks();
    EXPECT_EQ(manager.GetDeletionQueueCount(), 0u);
    EXPECT_EQ(VP8VideoMedia::GetLiveCount(), 1);
    ReleaseVideoPlaybackMgr();
    EXPECT_EQ(GetVideoPlaybackMgr(), nullptr);
    EXPECT_EQ(VP8VideoMedia::GetLiveCount(), 0);
    DestroyVideoPlayback(removed); // no manager: nothing happens
}
}

namespace
{
TEST_F(VideoClipPlaybackTest, WaitingForDueFramesShowsEveryFrameWithWorkerThreads)
{
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(2);
    VideoClipPlayback::SetWaitForDueFrames(true);
    VideoTestClipOptions options;
    ASSERT_NO_FATAL_FAILURE(Open(options, "playback.webm"));
    while (!m_Playback->IsPrepareDone())
        Update();
    ASSERT_TRUE(m_Playback->IsPrepared());
    m_Playback->Play();
    for (int64_t frame = 0; frame < 29; ++frame)
        EXPECT_EQ(Frame(frame == 0 ? 0.5 / 30.0 : 1.0 / 30.0), frame);
    VideoClipPlayback::SetWaitForDueFrames(false);
    m_Playback.reset();
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
}
}

#include "engine/audio/AudioSampleProvider.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
TEST_F(VideoClipPlaybackTest, EnabledVorbisTracksPlayThroughTheirSampleProviders)
{
    VideoTestClipOptions options;
    options.audioTracks.resize(2);
    for (VideoTestAudioTrack& track : options.audioTracks)
        track.codecId = "A_VORBIS", track.toneHz = 441.0, track.sampleRate = 22050.0, track.channels = 1;
    ASSERT_NO_FATAL_FAILURE(Open(options, "audio-playback.webm"));
    // Scripts read the first track (no voice needed); the second stays off.
    m_Playback->SetAudioTrack(0, true, true);
    Update();
    ASSERT_TRUE(m_Playback->IsPrepared());
    const uint32_t id = m_Playback->GetAudioSampleProviderId(0);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(m_Playback->GetAudioSampleProviderId(1), 0u);
    std::shared_ptr<AudioSampleProvider> provider;
    ASSERT_TRUE(AudioSampleProvider::Acquire(id, provider));
    EXPECT_EQ(provider->GetChannelCount(), 1);
    EXPECT_EQ(provider->GetSampleRate(), 22050u);
    m_Playback->Play();
    EXPECT_TRUE(provider->IsPlaying());
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_GT(provider->GetAvailableSampleFrameCount(), 0u);

    // The sound keeps pace with the picture.
    m_Playback->SetPlaybackSpeed(2.0f);
    EXPECT_EQ(provider->GetSpeed(), 2.0f);
    m_Playback->SetPlaybackSpeed(1.0f);

    // An AudioSource asset is no place to play: the track is refused a voice, with an error.
    AudioSource* asset = NewObject<AudioSource>();
    asset->SetIsPersistentInternal(true);
    {
        LogCapture log;
        m_Playback->SetAudioTrackTarget(1, asset->GetInstanceID());
        m_Playback->SetAudioTrack(1, true, false);
        EXPECT_TRUE(log.HasMessage("Invalid AudioSource for VideoPlayback. Use an instance of an AudioSource in the scene."));
    }
    EXPECT_NE(m_Playback->GetAudioSampleProviderId(1), 0u);
    DestroyObject(asset);
    Frame();   // a target that is gone leaves the track without a voice, nothing more

    // Switching the track off drops its provider.
    m_Playback->SetAudioTrack(0, false, true);
    EXPECT_EQ(m_Playback->GetAudioSampleProviderId(0), 0u);
    provider.reset();
    EXPECT_FALSE(AudioSampleProvider::Acquire(id, provider));
}
}

namespace
{
// Holds every job worker until it goes: decode jobs then run only where the main thread waits
// for them, as on a machine whose cores are all busy.
class BusyWorkers
{
public:
    explicit BusyWorkers(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Fences.push_back(ScheduleJob(&Hold, this));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_Held.load() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    ~BusyWorkers()
    {
        m_Release = true;
        for (JobFence& fence : m_Fences)
            SyncFence(fence);
    }
    bool HoldsAll() const { return m_Held.load() == int(m_Fences.size()); }

private:
    static void Hold(void* data)
    {
        BusyWorkers& self = *static_cast<BusyWorkers*>(data);
        ++self.m_Held;
        while (!self.m_Release)
            std::this_thread::yield();
    }

    std::atomic<int> m_Held{0};
    std::atomic<bool> m_Release{false};
    std::vector<JobFence> m_Fences;
};

// A stepped run at 10 steps a second over a 30 fps clip, with the workers busy: the playback is
// ready after its first update, each step shows the frame due, and the mix (which takes each
// step's tenth of a second of the track, the first at the step that starts the video) never
// finds the track's queue short.
TEST_F(VideoClipPlaybackTest, SteppedRunsWaitForTheDecoderOfPicturesAndSound)
{
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(2);
    VideoClipPlayback::SetWaitForDueFrames(true);
    VideoTestClipOptions options;
    options.frameCount = 60;
    options.audioTracks.resize(1);
    options.audioTracks[0].codecId = "A_VORBIS", options.audioTracks[0].toneHz = 441.0;
    options.audioTracks[0].sampleRate = 22050.0, options.audioTracks[0].channels = 1;
    ASSERT_NO_FATAL_FAILURE(Open(options, "stepped-audio.webm"));
    m_Playback->SetAudioTrack(0, true, true);
    {
        BusyWorkers busy(GetJobQueueWorkerCount());
        ASSERT_TRUE(busy.HoldsAll());
        Update();
        ASSERT_TRUE(m_Playback->IsPrepared());
        EXPECT_TRUE(m_Playback->IsBufferReady());
        std::shared_ptr<AudioSampleProvider> provider;
        ASSERT_TRUE(AudioSampleProvider::Acquire(m_Playback->GetAudioSampleProviderId(0), provider));
        const uint32_t step = 2205;
        std::vector<float> mix(step);
        m_Playback->Play();
        for (int64_t frame = 0; frame <= 42; frame += 3)
        {
            if (frame > 0)
            {
                EXPECT_EQ(Frame(0.1), frame);
            }
            EXPECT_GE(provider->GetAvailableSampleFrameCount(), step) << "at frame " << frame;
            provider->ConsumeSampleFrames(mix.data(), step);
        }
    }
    VideoClipPlayback::SetWaitForDueFrames(false);
    m_Playback.reset();
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
}
}

namespace
{
TEST_F(VideoClipPlaybackTest, APlaybackFollowingAReferenceSeeksBackOntoItWhenItDrifts)
{
    Create();
    VideoTimeReference reference;
    std::vector<double> resyncs;
    m_Playback->SetTimeReference(
        &reference, [](void* user, double seconds) { static_cast<std::vector<double>*>(user)->push_back(seconds); }, &resyncs);
    m_Playback->Play();
    Frame();
    reference.time += 5.0 / 30.0;  // five frames: within tolerance
    Frame();
    EXPECT_TRUE(resyncs.empty());
    reference.time += 10.0 / 30.0;  // the reference ran ahead while the video clock stood
    for (int i = 0; i < 4 && resyncs.empty(); ++i)
        Frame(0.0);
    ASSERT_EQ(resyncs.size(), 1u);
    EXPECT_GT(resyncs[0], 10.0 / 30.0);
    EXPECT_NEAR(m_Playback->GetTime(), resyncs[0], 1e-9);
}

TEST_F(VideoClipPlaybackTest, AScriptSeekIsNotLostToAResyncInTheSameFrame)
{
    Create();
    VideoTimeReference reference;
    m_Playback->SetTimeReference(&reference, nullptr, nullptr);
    m_Playback->Play();
    Frame();
    reference.time += 10.0 / 30.0; // drifted: the next update would resync
    struct Seen
    {
        VideoClipPlayback* playback;
        std::vector<double> times;
    } seen{m_Playback.get(), {}};
    m_Playback->Seek(0.8, [](void* user) { static_cast<Seen*>(user)->times.push_back(static_cast<Seen*>(user)->playback->GetTime()); }, &seen);
    for (int i = 0; i < 4 && seen.times.empty(); ++i)
        Frame(0.0);
    ASSERT_EQ(seen.times.size(), 1u);
    EXPECT_NEAR(seen.times[0], 0.8, 1.0 / 30.0);
}

// One job worker, held busy by the test: the decode and destruction jobs of the playbacks queue
// behind it, and neither a removal nor the manager's release waits for them.
TEST_F(VideoPlaybackMgrTest, RemovalAndReleaseLeaveTheJobsRunning)
{
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(1);
    VideoPlayback* removed = CreateVideoClipPlayback(m_Request, {}, true);
    VideoPlayback* released = CreateVideoClipPlayback(m_Request, {}, true);
    UpdateVideoPlaybacks();
    ASSERT_TRUE(removed->IsPrepared() && released->IsPrepared());

    struct Hold
    {
        std::atomic<bool> started{false}, go{false};
    } hold;
    JobFence blocker = ScheduleJob([](void* data) {
        Hold& h = *static_cast<Hold*>(data);
        h.started = true;
        while (!h.go)
            std::this_thread::yield();
    }, &hold);
    while (!hold.started)
        std::this_thread::yield();

    VideoPlaybackMgr& manager = *GetVideoPlaybackMgr();
    DestroyVideoPlayback(removed);
    EXPECT_EQ(manager.GetPendingDeletionCount(), 1);
    UpdateVideoPlaybacks();
    EXPECT_EQ(manager.GetDeletionQueueCount(), 0u) << "its jobs have not run";
    ReleaseVideoPlaybackMgr();
    EXPECT_EQ(GetVideoPlaybackMgr(), nullptr);
    EXPECT_EQ(VP8VideoMedia::GetLiveCount(), 2) << "both wait for their jobs";

    hold.go = true;
    SyncFence(blocker);
    // The last destruction hands the queue to the main thread's calls.
    while (VP8VideoMedia::GetLiveCount() > 0)
    {
        ExecuteOneJobQueueJob();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
}

// At quit nothing runs a destruction's later steps once the engine is cleaned up: the module's
// shut-down ends every destruction itself, a removed one and one the release starts, even while
// the one worker is held busy.
TEST_F(VideoPlaybackMgrTest, TheModulesShutDownEndsEveryDestructionStillRunning)
{
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(1);
    VideoPlayback* removed = CreateVideoClipPlayback(m_Request, {}, true);
    VideoPlayback* kept = CreateVideoClipPlayback(m_Request, {}, true);
    UpdateVideoPlaybacks();
    ASSERT_TRUE(removed->IsPrepared() && kept->IsPrepared());

    std::atomic<bool> started{false}, go{false};
    struct Hold
    {
        std::atomic<bool>* started;
        std::atomic<bool>* go;
    } hold{&started, &go};
    JobFence blocker = ScheduleJob([](void* data) {
        Hold& h = *static_cast<Hold*>(data);
        *h.started = true;
        while (!*h.go)
            std::this_thread::yield();
    }, &hold);
    while (!started)
        std::this_thread::yield();

    DestroyVideoPlayback(removed);
    ASSERT_EQ(GetVideoPlaybackMgr()->GetPendingDeletionCount(), 1);
    ShutdownVideoModule();
    EXPECT_EQ(GetVideoPlaybackMgr(), nullptr);
    EXPECT_EQ(VP8VideoMedia::GetLiveCount(), 0) << "both destroyed before the job queues stop";

    go = true;
    SyncFence(blocker);
    StopJobQueueWorkers();
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
}
}
