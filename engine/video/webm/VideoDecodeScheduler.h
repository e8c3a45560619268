// Spreads the decode work of all clip playbacks over one job batch per frame: each pass picks
// the playback with the best score from its weight, how full its buffer is and how often it was
// picked lately, until none needs work.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class JobBatchDispatcher;

// What the scheduler asks of a clip playback.
class VideoScheduledDecoder
{
public:
    virtual ~VideoScheduledDecoder() = default;
    virtual bool IsPrepared() const = 0;
    virtual bool IsPlaying() const = 0;
    // A seek or flush waits, or the output has frames to decode.
    virtual bool NeedsDecodeWork() = 0;
    virtual float GetSchedulingWeight() const = 0;
    // Seconds of decoded frames ready; 0 while a seek is pending or queued.
    virtual double GetBufferedSeconds() = 0;
    virtual void DispatchJobs(JobBatchDispatcher& batch) = 0;

    int32_t m_RecentPicks = 0;
};

class VideoDecodeScheduler
{
public:
    void Add(VideoScheduledDecoder& decoder);
    // Also forgets the decoder's places in the pick history.
    void Remove(VideoScheduledDecoder& decoder);
    // Dispatches every playback that needs work once, best score first, into one batch.
    void ScheduleDecodes();
    // The pick among those that need work and are not yet dispatched; null when none does.
    VideoScheduledDecoder* PickNext(const std::vector<VideoScheduledDecoder*>& dispatched);

    size_t GetHistorySize() const { return m_History.size(); }

private:
    void RecordPick(VideoScheduledDecoder& decoder);

    std::vector<VideoScheduledDecoder*> m_Decoders;
    std::vector<VideoScheduledDecoder*> m_History;  // most recent first
};

// The scheduler of the clip playbacks, run by the video manager once per frame.
VideoDecodeScheduler& GetVideoDecodeScheduler();
