#include "engine/video/webm/VideoDecodeScheduler.h"

#include <algorithm>
#include "engine/core/jobs/JobBatchDispatcher.h"

namespace
{
constexpr size_t kHistoryPerPlayback = 60;

struct Candidate
{
    VideoScheduledDecoder* decoder;
    double weight;
    double buffered;
    double picks;
};
}

VideoDecodeScheduler& GetVideoDecodeScheduler()
{
    static VideoDecodeScheduler s_Scheduler;
    return s_Scheduler;
}

void VideoDecodeScheduler::Add(VideoScheduledDecoder& decoder)
{
    if (std::find(m_Decoders.begin(), m_Decoders.end(), &decoder) == m_Decoders.end())
        m_Decoders.push_back(&decoder);
}

void VideoDecodeScheduler::Remove(VideoScheduledDecoder& decoder)
{
    m_Decoders.erase(std::remove(m_Decoders.begin(), m_Decoders.end(), &decoder), m_Decoders.end());
    m_History.erase(std::remove(m_History.begin(), m_History.end(), &decoder), m_History.end());
    decoder.m_RecentPicks = 0;
}

VideoScheduledDecoder* VideoDecodeScheduler::PickNext(const std::vector<VideoScheduledDecoder*>& dispatched)
{
    std::vector<Candidate> candidates;
    // Playing playbacks first; paused ones get the decode time only when no playing one needs it.
    for (bool playingOnly : {true, false})
    {
        for (VideoScheduledDecoder* decoder : m_Decoders)
        {
            if (std::find(dispatched.begin(), dispatched.end(), decoder) != dispatched.end())
                continue;
            if (!decoder->IsPrepared() || (playingOnly && !decoder->IsPlaying()) || !decoder->NeedsDecodeWork())
                continue;
            candidates.push_back({decoder, decoder->GetSchedulingWeight(), decoder->GetBufferedSeconds(), double(decoder->m_RecentPicks)});
        }
        if (!candidates.empty())
            break;
    }
    if (candidates.empty())
        return nullptr;
    double maxBuffered = 0.0, pickSum = 0.0;
    for (const Candidate& candidate : candidates)
        maxBuffered = std::max(maxBuffered, candidate.buffered), pickSum += candidate.picks;
    const double horizon = 2.0 * std::max(maxBuffered, 1.0);
    pickSum = std::max(pickSum, 1.0);
    double weightSum = 0.0;
    for (Candidate& candidate : candidates)
    {
        candidate.picks /= pickSum;
        candidate.weight *= (horizon - candidate.buffered) / horizon;
        weightSum += candidate.weight;
    }
    VideoScheduledDecoder* best = nullptr;
    double bestScore = -1.0;
    for (const Candidate& candidate : candidates)
    {
        // All weights 0 leave only the pick counts to decide.
        const double share = weightSum > 0.0 ? candidate.weight / weightSum : 0.0;
        const double score = share - candidate.picks;
        if (score > bestScore)
            bestScore = score, best = candidate.decoder;
    }
    if (best != nullptr)
        RecordPick(*best);
    return best;
}

void VideoDecodeScheduler::RecordPick(VideoScheduledDecoder& decoder)
{
    if (m_Decoders.size() < 2)
        return;
    m_History.insert(m_History.begin(), &decoder);
    ++decoder.m_RecentPicks;
    while (m_History.size() > kHistoryPerPlayback * m_Decoders.size())
    {
        --m_History.back()->m_RecentPicks;
        m_History.pop_back();
    }
}

void VideoDecodeScheduler::ScheduleDecodes()
{
    // A playback is dispatched at most once a pass: with jobs that run at once its output can
    // ask for more work right after, which would never end the pass.
    std::vector<VideoScheduledDecoder*> dispatched;
    VideoScheduledDecoder* decoder = PickNext(dispatched);
    if (decoder == nullptr)
        return;
    JobBatchDispatcher batch;
    for (; decoder != nullptr; decoder = PickNext(dispatched))
    {
        dispatched.push_back(decoder);
        decoder->DispatchJobs(batch);
    }
    batch.KickJobs();
}
