#include "engine/video/VideoPlayback.h"
#include <cmath>
#include "engine/video/VideoPresentationClock.h"

bool VideoPlayback::AcquireFrame(RenderTexture* texture, int64_t& frameIndex)
{
    const bool presented = GetSkipOnDrop() ? UpdateTextureSkipping(texture, frameIndex) : UpdateTextureInOrder(texture, frameIndex);
    if (!presented)
        return false;
    if (IsClockSeekPending())
        return true;
    if (!m_WaitingForFirstFrame && IsPlaying())
    {
        // A frame at or before the last one means the clip wrapped round its loop point.
        const int64_t wrap = frameIndex <= m_LastFrameIndex ? int64_t(GetFrameCount()) : 0;
        const int64_t skipped = frameIndex + wrap - 1 - m_LastFrameIndex;
        if (skipped != 0 && m_FrameDropped != nullptr)
            m_FrameDropped(m_FrameDroppedUser, uint64_t(skipped));
    }
    m_LastFrameIndex = frameIndex;
    m_WaitingForFirstFrame = frameIndex == -1;
    return true;
}

void VideoPlayback::DetachCallbacks()
{
    m_SeekCompleted = nullptr, m_SeekCompletedUser = nullptr;
    m_FrameDropped = nullptr, m_FrameDroppedUser = nullptr;
    m_TimeReferenceCallback = nullptr, m_TimeReferenceUser = nullptr;
}

void VideoPlayback::BeginSeek(SeekCompletedCallback callback, void* user)
{
    if (VideoPresentationClock* clock = GetPresentationClock())
        clock->SetSeekPending(true);
    m_SeekCompleted = callback, m_SeekCompletedUser = user;
}

void VideoPlayback::Seek(double seconds, SeekCompletedCallback callback, void* user)
{
    BeginSeek(callback, user);
    SeekToTime(seconds, &VideoPlayback::OnSeekDone, this);
    m_WaitingForFirstFrame = true;
}

void VideoPlayback::SeekToFrame(int64_t frame, SeekCompletedCallback callback, void* user)
{
    BeginSeek(callback, user);
    SeekToFrameIndex(frame, &VideoPlayback::OnSeekDone, this);
    m_WaitingForFirstFrame = true;
}

void VideoPlayback::OnSeekDone(void* user)
{
    VideoPlayback& playback = *static_cast<VideoPlayback*>(user);
    if (VideoPresentationClock* clock = playback.GetPresentationClock())
    {
        // A looping clip's time is wrapped, the clock's is not: keep the loops the seek counted,
        // which the frames already decoded carry.
        double time = playback.GetTime();
        const double duration = playback.GetDuration();
        if (playback.GetLoop() && duration > 0.0)
            time += duration * std::trunc(clock->GetTime() / duration);
        clock->SetClockTime(time);
    }
    if (playback.m_SeekCompleted != nullptr)
        playback.m_SeekCompleted(playback.m_SeekCompletedUser);
}

void VideoPlayback::SetTimeReference(const VideoTimeReference* reference, TimeReferenceCallback callback, void* user)
{
    m_TimeReference = reference, m_TimeReferenceCallback = callback, m_TimeReferenceUser = user;
    if (VideoPresentationClock* clock = GetPresentationClock())
        clock->SetClockTimeReference(reference);
}

void VideoPlayback::ResyncToTimeReference()
{
    VideoPresentationClock* clock = GetPresentationClock();
    if (clock == nullptr || !CanSetTime() || !IsPlaying() || clock->GetSpeed() == 0.0)
        return;
    double target = 0.0;
    if (clock->ComputeResyncTarget(GetLoop(), GetDuration(), GetFrameRate(), m_ResyncGain, target))
        SeekToTime(target, &VideoPlayback::OnResyncDone, this);
}

void VideoPlayback::OnResyncDone(void* user)
{
    VideoPlayback& playback = *static_cast<VideoPlayback*>(user);
    playback.GetPresentationClock()->SetResyncInFlight(false);
    if (playback.m_TimeReferenceCallback != nullptr)
        playback.m_TimeReferenceCallback(playback.m_TimeReferenceUser, playback.GetTime());
}
