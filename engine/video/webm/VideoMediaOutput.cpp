#include "engine/video/webm/VideoMediaOutput.h"

#include <algorithm>
#include <cmath>
#include "engine/video/VideoMedia.h"
#include "engine/video/VideoMediaAttributes.h"

double VideoMediaOutput::FrameDuration()
{
    const double rate = GetMedia()->GetAttributes()->GetFrameRate();
    return rate > 0.0 ? 1.0 / rate : 0.0;
}

double VideoMediaOutput::CatchUpSpan(VideoOutputPlayback& playback, double frames)
{
    const float speed = playback.GetEffectivePlaybackSpeed();
    return std::copysign(std::max(std::fabs(double(speed)), 1.0), double(speed)) * frames * FrameDuration() * playback.GetFrameRate() / 30.0;
}

double VideoMediaOutput::ClipTime(VideoOutputPlayback& playback, double time)
{
    const double duration = GetMedia()->GetDuration();
    return playback.GetLoop() && duration > 0.0 ? std::fmod(time, duration) : std::min(duration - kVideoLastTimeBeforeEnd, time);
}

void VideoMediaOutput::StartCatchUpSeek(VideoOutputPlayback& playback, double target)
{
    VideoClipMedia& media = *GetMedia();
    const double duration = media.GetDuration();
    target += CatchUpSpan(playback, GetCatchUpFrameCount()) + media.m_AverageSeekTime.Get();
    if (playback.GetLoop() && duration > 0.0)
        target = std::fmod(target, duration);
    else
        target = std::min(duration, target);
    playback.StartCatchUpSeek(target);
}

void VideoMediaOutput::QueueAudio(VideoClipMedia& media, const VideoAudioSinks& sinks, dynamic_array<float>& scratch)
{
    for (size_t track = 0; track < sinks.size(); ++track)
    {
        VideoAudioSink* sink = sinks[track].get();
        if (sink == nullptr || sink->GetChannelCount() == 0)
            continue;
        const uint16_t channels = sink->GetChannelCount();
        scratch.resize_uninitialized(size_t(sink->GetFreeFrameCount()) * channels);
        if (media.ReadAudio(uint16_t(track), scratch) && !scratch.empty())
            sink->QueueSampleFrames(scratch.data(), uint32_t(scratch.size() / channels));
    }
}
