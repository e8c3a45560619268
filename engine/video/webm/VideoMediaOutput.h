// Between a clip playback's media and the texture the player shows: schedules decode jobs,
// buffers decoded frames, finds the frame for a presentation time and uploads it.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"

// How far below its duration the time of a clip that does not loop stays.
constexpr double kVideoLastTimeBeforeEnd = 2.220446049250313e-16;

class JobBatchDispatcher;
class RenderTexture;
class VideoClipMedia;
class VideoMediaOutputFrame;

// What an output asks of the playback it serves.
class VideoOutputPlayback
{
public:
    virtual ~VideoOutputPlayback() = default;
    virtual bool GetSkipOnDrop() const = 0;
    virtual float GetFrameRate() const = 0;
    virtual float GetEffectivePlaybackSpeed() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool GetLoop() const = 0;
    // A seek ahead that the output asks for when decoding lags the clock; ignored while a seek
    // is pending or queued.
    virtual void StartCatchUpSeek(double target) = 0;
};

// The queue of one audio track on its way to the mixer (an audio sample provider).
class VideoAudioSink
{
public:
    virtual ~VideoAudioSink() = default;
    virtual uint16_t GetChannelCount() const = 0;
    virtual uint32_t GetFreeFrameCount() const = 0;
    virtual void QueueSampleFrames(const float* samples, uint32_t frames) = 0;
};

// One entry per audio track of the media; null for a track that plays nowhere.
using VideoAudioSinks = std::vector<std::shared_ptr<VideoAudioSink>>;

class VideoMediaOutput
{
public:
    enum : int32_t
    {
        kErrorNone = 0,
        kErrorNoConversion = 8
    };

    virtual ~VideoMediaOutput() = default;

    virtual void ScheduleFlush(JobFence& fence, JobBatchDispatcher& batch, const JobFence& after) = 0;
    virtual bool IsBufferFull() = 0;
    virtual bool HasFrames() { return IsBufferFull(); }
    virtual uint32_t GetBufferedFrameCount() = 0;
    virtual bool FindFrame(VideoOutputPlayback& playback, double time, VideoMediaOutputFrame*& frame) = 0;
    virtual bool UploadFrame(RenderTexture* texture, VideoMediaOutputFrame* frame, VideoOutputPlayback& playback, bool stale, int64_t& frameIndex,
                             double& time) = 0;
    virtual int32_t GetAlphaLayout() = 0;
    virtual bool WrapsByItself() = 0;
    virtual bool GetNextFrameTime(double& time) = 0;
    virtual void AddTimeOffset(float seconds) = 0;
    virtual void ShowFrameAt(VideoOutputPlayback& playback, double from, double to) = 0;
    // Chained jobs, the first after `after`; fence gets the last. A job whose generation differs
    // from *generation when it runs does nothing.
    virtual void ScheduleDecode(JobFence& fence, VideoClipMedia& media, bool loop, std::atomic<int32_t>* generation, JobBatchDispatcher& batch,
                                const JobFence& after, float speed) = 0;
    virtual int32_t GetDecodableFrameCount() = 0;
    virtual int32_t GetError() { return m_Error; }
    virtual void CreateResources() {}
    virtual void OnDestroy() {}
    virtual void OnLoopDisabled() {}
    virtual VideoClipMedia* GetMedia() = 0;
    virtual double GetCatchUpFrameCount() { return 20.0; }

    // Decode passes scheduled from now on queue each track's samples into its sink.
    void SetAudioSinks(const VideoAudioSinks& sinks) { m_AudioSinks = sinks; }

protected:
    // 1 / the media's frame rate; 0 without a rate.
    double FrameDuration();
    // The speed-scaled time span of n frames at the playback's rate.
    double CatchUpSpan(VideoOutputPlayback& playback, double frames);
    // A clock time as a time of the clip: wrapped when looping, else clamped before its end.
    double ClipTime(VideoOutputPlayback& playback, double time);
    // Asks the playback to seek ahead of target by the catch-up span and the average seek time.
    void StartCatchUpSeek(VideoOutputPlayback& playback, double target);
    // After a decoded frame: moves each track's decoded samples into its sink, as many as fit.
    static void QueueAudio(VideoClipMedia& media, const VideoAudioSinks& sinks, dynamic_array<float>& scratch);

    int32_t m_Error = kErrorNone;
    VideoAudioSinks m_AudioSinks;
};
