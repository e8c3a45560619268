// The playback over the engine's own WebM media: the media opens on a background job, a memory
// output decodes into its pool on job workers, seeks run as jobs, the end pauses (or the loop
// wraps) and frames are presented at the clip clock's time.
#pragma once
#include <atomic>
#include <memory>
#include <vector>
#include "engine/core/jobs/JobTypes.h"
#include "engine/video/VideoPlayback.h"
#include "engine/video/VideoPresentationClock.h"
#include "engine/video/webm/VideoDecodeScheduler.h"
#include "engine/video/webm/VideoMediaOutput.h"

class VP8VideoMedia;
class VideoMediaMemoryOutput;
class VideoClipMedia;
class AudioTrackOutput;
struct DeletionQueue;

class VideoClipPlayback final : public VideoPlayback, public VideoOutputPlayback, public VideoScheduledDecoder
{
public:
    VideoClipPlayback(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks, uint32_t frameQueueSize = 16);
    // Through the manager it runs once every job of the playback has ended. An owner that
    // destroys it directly waits here for a load still running, so what it opened is freed on
    // the owner's thread.
    ~VideoClipPlayback() override;

    bool IsPlaying() const override { return m_Clock.IsClockPlaying(); }
    bool IsStarted() const override { return m_Clock.GetClockState() != kVideoClockStopped; }
    double GetTime() const override;
    bool GetLoop() const override { return m_Loop; }
    void SetLoop(bool loop) override;
    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    float GetFrameRate() const override;
    uint64_t GetFrameCount() const override;
    int32_t GetAlphaLayout() const override;
    int32_t GetError() const override { return m_Error; }
    bool IsBufferReady() const override;
    bool IsPrepared() const override { return m_Prepared; }
    bool IsPrepareDone() const override { return m_Prepared || m_Error != 0 || m_LoadReleased; }
    void ReleaseLoadContext() override;
    void MarkForDeletion() override;
    void DetachCallbacks() override;
    bool CanSetSkipOnDrop() const override { return true; }
    void SetSkipOnDrop(bool skip) override { m_SkipOnDrop = skip; }
    bool GetSkipOnDrop() const override { return m_SkipOnDrop; }
    void SetPlaybackSpeed(float speed) override;
    float GetEffectivePlaybackSpeed() const override { return float(m_Clock.GetSpeed()); }
    bool CanSetDirectAudioVolume() const override { return true; }
    void SetDirectAudioVolume(uint16_t track, float volume) override;
    void SetDirectAudioMute(uint16_t track, bool mute) override;
    void SetAudioTrack(uint16_t track, bool enabled, bool sampleAccessOnly) override;
    void SetAudioTrackTarget(uint16_t track, int32_t audioSourceInstanceID) override;
    uint32_t GetPixelAspectRatioNumerator() const override;
    uint32_t GetPixelAspectRatioDenominator() const override;
    void Update() override;

    void Play() override;
    void Pause() override;
    void Stop() override;
    void StartCatchUpSeek(double target) override;
    void SetPictureHashing(bool hashing) override;
    uint32_t GetPresentedPictureHash() const override;

    // The sample provider an enabled track plays through once the load completed; 0 for none.
    uint32_t GetAudioSampleProviderId(uint16_t track) const;

    // With a fixed-step host clock runs repeat exactly: the first update waits for the load, each
    // update for the decoder to fill the pool (and the audio tracks' queues with it), and the
    // player for the decode of the frame due before it presents. A real-time clock never waits:
    // late frames are skipped and late samples heard as silence.
    static void SetWaitForDueFrames(bool wait);

    // The manager's removal of a prepared playback: its jobs are made inert, and after the last
    // decode job and the load a background job shuts the media down and hands the playback to
    // the queue, which the manager's update empties.
    void ScheduleDestruction(DeletionQueue& queue);
    // Main thread, after ScheduleDestruction: returns once the destruction's jobs have all run.
    void WaitForDestruction();

    double GetDuration() const override;
    bool IsSeekPendingOrQueued() const { return m_PendingSeekTime >= 0.0 || !m_SeekRequests.empty(); }
    VideoPresentationClock* GetPresentationClock() override { return &m_Clock; }
    // Loads, seeks and decodes run on the job queues; the decode scheduler's pass dispatches
    // them into its batch.
    void DispatchJobs(JobBatchDispatcher& batch) override;
    bool NeedsDecodeWork() override;
    float GetSchedulingWeight() const override { return m_SchedulingWeight; }
    void SetSchedulingWeight(float weight) { m_SchedulingWeight = weight; }
    double GetBufferedSeconds() override;

protected:
    void SeekToTime(double seconds, SeekCompletedCallback callback, void* user) override;
    void SeekToFrameIndex(int64_t frame, SeekCompletedCallback callback, void* user) override;
    bool UpdateTextureSkipping(RenderTexture* texture, int64_t& frameIndex) override;
    bool UpdateTextureInOrder(RenderTexture* texture, int64_t& frameIndex) override;
    bool IsClockSeekPending() const override { return m_Clock.IsSeekPending(); }
    bool CanSetTime() const override { return true; }

private:
    struct LoadContext;
    struct SeekRequest
    {
        JobFence fence;
        SeekCompletedCallback callback;
        void* user;
        double target;
    };
    struct SeekJob;

    static void LoadJob(void* data);
    static void DestructionJob(void* data);
    static void ShutdownJob(void* data);
    static void SeekJobRun(void* data);
    static void RewindJob(void* data);
    void CompleteLoad();
    // Discards the output's frames after the last decode job, kicked at once.
    void OnStop();
    void CompleteSeeks();
    void CheckEndAndLoop();
    void StepForward();
    bool PresentFrameAt(RenderTexture* texture, int64_t& frameIndex, double time);
    void WaitForDueFrame(double time);
    void WaitForLoad() const;
    void WaitForDecodes();
    void DispatchJobsNow();
    // Decodes an enabled track with channels and a rate into a new output; others decode nothing.
    void ConfigureAudioTrack(uint16_t track);
    void SetAudioPlaying(bool playing);
    void DiscardQueuedAudio();
    // Detaches and frees every track's channel and sample provider.
    void ReleaseAudioOutputs();

    std::shared_ptr<LoadContext> m_Load;
    VP8VideoMedia* m_Media = nullptr;
    VideoMediaOutput* m_Output = nullptr;
    // The same output when it buffers in memory: waiting for due frames looks into its pool.
    VideoMediaMemoryOutput* m_MemoryOutput = nullptr;
    VideoPlaybackCallbacks m_Callbacks;
    VideoClipPresentationClock m_Clock;
    std::vector<SeekRequest> m_SeekRequests;
    std::vector<float> m_DirectVolumes;
    std::vector<bool> m_DirectMutes;
    struct AudioTrackRequest
    {
        bool enabled = false;
        bool sampleAccessOnly = false;
        int32_t target = 0;
    };
    std::vector<AudioTrackRequest> m_AudioRequests;
    std::vector<std::unique_ptr<AudioTrackOutput>> m_AudioOutputs;
    JobFence m_DecodeFence;
    JobFence m_FlushFence;
    JobFence m_LoadFence;
    // The destruction's background step, set by its first job.
    JobFence m_ShutdownFence;
    DeletionQueue* m_DeletionQueue = nullptr;
    std::atomic<int32_t> m_Generation{0};
    double m_PendingSeekTime = -1.0;
    SeekCompletedCallback m_SeekCallback = nullptr;
    void* m_SeekUser = nullptr;
    double m_LastCheckedTime = -1.0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Error = 0;
    float m_SchedulingWeight = 1.0f;
    bool m_Prepared = false;
    bool m_DestroyRequested = false;
    // The load ended without a prepare (removal): nothing is left to wait for.
    bool m_LoadReleased = false;
    bool m_CatchUp = false;
    bool m_FlushRequested = false;
    bool m_Loop = false;
    bool m_SkipOnDrop = true;
    bool m_FirstFramePending = true;
    bool m_HashPictures = false;
};

// The engine's own back end for WebM (container kind 4).
class VideoClipPlaybackFactory final : public VideoPlaybackFactory
{
public:
    bool CanCreate(int32_t containerKind, bool allowGpuConversion) const override;
    VideoPlayback* Create(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks) override;
};
