#include "engine/video/webm/VideoMediaTextureOutput.h"

#include <algorithm>
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/time/Clock.h"
#include "engine/video/VideoMedia.h"

namespace
{
constexpr int32_t kMaxJobsInFlight = 8;
}

struct VideoMediaTextureOutput::DecodeRecord
{
    VideoMediaTextureOutput* output;
    int32_t generation;
    std::atomic<int32_t>* generationPointer;
    std::atomic<int32_t> references;
    VideoAudioSinks sinks;
    dynamic_array<float> scratch;
};

void VideoMediaTextureOutput::ScheduleFlush(JobFence& fence, JobBatchDispatcher&, const JobFence& after)
{
    fence = after;
}

bool VideoMediaTextureOutput::FindFrame(VideoOutputPlayback& playback, double time, VideoMediaOutputFrame*& frame)
{
    const double clipTime = ClipTime(playback, time);
    if (!m_Textures.FindTextureFrame(clipTime + 0.01 * FrameDuration(), m_Found.index, m_Found.time))
        return false;
    if (playback.GetSkipOnDrop() && m_Media.GetFrameCount() >= 21 && playback.GetEffectivePlaybackSpeed() != 0.0f && playback.IsPlaying() &&
        clipTime - m_Found.time > CatchUpSpan(playback, 5.0))
        StartCatchUpSeek(playback, clipTime);
    frame = &m_Found;
    return true;
}

bool VideoMediaTextureOutput::UploadFrame(RenderTexture* texture, VideoMediaOutputFrame* frame, VideoOutputPlayback&, bool stale, int64_t& frameIndex,
                                          double& time)
{
    if (frame == nullptr)
        return false;
    if (!stale)
        m_Textures.CopyTextureFrame(texture);
    frameIndex = m_Found.index;
    time = m_Found.time + m_TimeOffset;
    return true;
}

bool VideoMediaTextureOutput::GetNextFrameTime(double& time)
{
    if (!m_Textures.GetNextTextureFrameTime(time))
        return false;
    time += m_TimeOffset;
    return true;
}

int32_t VideoMediaTextureOutput::GetDecodableFrameCount()
{
    return std::max(kMaxJobsInFlight - m_JobsInFlight.load(), 0);
}

void VideoMediaTextureOutput::ScheduleDecode(JobFence& fence, VideoClipMedia&, bool, std::atomic<int32_t>* generation, JobBatchDispatcher& batch,
                                             const JobFence& after, float)
{
    const int32_t count = std::max(GetDecodableFrameCount(), 1);
    DecodeRecord* record = new DecodeRecord{this, generation->load(), generation, {count}, m_AudioSinks, {}};
    m_JobsInFlight += count;
    JobFence previous = after;
    for (int32_t i = 0; i < count; ++i)
    {
        JobFence next;
        batch.ScheduleJobDepends(next, &DecodeJob, record, previous);
        previous = next;
    }
    fence = previous;
}

void VideoMediaTextureOutput::DecodeJob(void* data)
{
    DecodeRecord& record = *static_cast<DecodeRecord*>(data);
    VideoMediaTextureOutput& output = *record.output;
    if (record.generationPointer->load() == record.generation)
    {
        const uint64_t start = GetClock().GetNanoseconds();
        int64_t index = 0;
        double time = 0.0;
        if (output.m_Textures.DecodeTextureFrame(index, time))
        {
            QueueAudio(output.m_Media, record.sinks, record.scratch);
            output.m_Media.m_AverageDecodeTime.AddSample(float(double(GetClock().GetNanoseconds() - start) * 1e-9));
        }
    }
    output.m_JobsInFlight -= 1;
    if (--record.references == 0)
        delete &record;
}
