#include "engine/video/VideoPresentationClock.h"
#include <algorithm>
#include <cmath>
#include "engine/objects/TimeManager.h"

double VideoRealtimeSourceClock::GetTime() const
{
    TimeManager* timeManager = FindTimeManager();
    return timeManager != nullptr ? timeManager->GetRealtimeSinceStartup() : 0.0;
}

VideoRealtimeSourceClock& VideoRealtimeSourceClock::Instance()
{
    static VideoRealtimeSourceClock s_Clock;
    return s_Clock;
}

void VideoPresentationClock::StartClock()
{
    const int32_t old = m_State;
    m_State = kVideoClockPlaying;
    m_ResyncInFlight = false;
    m_SeekPending = false;
    if (m_Reference != nullptr)
    {
        if (old == kVideoClockStopped)
            m_StartReference = m_Reference->time;
        else if (old == kVideoClockPaused)
            m_StartReference += m_Reference->time - m_PauseReference;
    }
    OnStarted(old);
}

void VideoPresentationClock::PauseClock()
{
    const int32_t old = m_State;
    m_State = kVideoClockPaused;
    m_PauseReference = ReferenceTime();
    OnPaused(old);
}

void VideoPresentationClock::StopClock()
{
    const int32_t old = m_State;
    m_State = kVideoClockStopped;
    OnStopped(old);
}

void VideoPresentationClock::SetClockTimeReference(const VideoTimeReference* reference)
{
    m_Reference = reference;
    if (m_State == kVideoClockPaused)
    {
        m_PauseReference = ReferenceTime();
        OnPaused(kVideoClockPaused);
    }
    else if (m_State == kVideoClockPlaying)
    {
        StartClock();
    }
}

void VideoPresentationClock::SetClockTime(double time)
{
    m_SeekPending = false;
    const double speed = GetSpeed();
    if (speed < 0.0)
        return;
    if (speed == 0.0)
    {
        m_HeldTime = time;
    }
    else if (!m_ResyncInFlight)
    {
        const double now = m_State == kVideoClockPaused ? m_PauseReference : (m_Reference != nullptr ? m_Reference->time : -0.0);
        m_StartReference = now - time / speed;
    }
    OnTimeSet(time);
}

double VideoPresentationClock::ExpectedTime(double speed) const
{
    if (speed == 0.0)
        return m_HeldTime;
    if (m_State == kVideoClockPaused)
        return (m_PauseReference - m_StartReference) * speed;
    if (m_Reference != nullptr)
        return (m_Reference->time - m_StartReference) * speed;
    return 0.0;
}

void VideoPresentationClock::OnReferenceSpeedChanged(double oldSpeed, double newSpeed)
{
    if (oldSpeed != 0.0 && newSpeed == 0.0)
    {
        m_HeldTime = ExpectedTime(oldSpeed);
    }
    else if (oldSpeed == 0.0 && newSpeed != 0.0)
    {
        if (m_Reference != nullptr)
        {
            m_StartReference = m_Reference->time - m_HeldTime / newSpeed;
            if (m_State == kVideoClockPaused)
                m_PauseReference = m_StartReference + m_HeldTime / newSpeed;
        }
        m_HeldTime = -1.0;
    }
    OnSpeedChanged(oldSpeed, newSpeed);
}

bool VideoPresentationClock::ComputeDrift(bool loop, double& delta, double duration) const
{
    if (m_ResyncInFlight || m_SeekPending || m_Reference == nullptr || m_HeldTime >= 0.0)
        return false;
    const double expected = ExpectedTime(GetSpeed());
    const double target = loop ? (duration > 0.0 ? std::fmod(expected, duration) : 0.0) : std::min(expected, duration);
    const double current = GetTime();
    delta = target - current;
    if (loop)
    {
        if (target > current && 2 * target - current > duration && 2 * current - target < 0)
            delta = target - (current + duration);
        else if (current > target && 2 * current - target > duration && 2 * target - current < 0)
            delta = target + duration - current;
    }
    return true;
}

bool VideoPresentationClock::ComputeResyncTarget(bool loop, double duration, double frameRate, float& gain, double& target)
{
    double delta = 0.0;
    if (frameRate <= 0.0 || !ComputeDrift(loop, delta, duration))
        return false;
    const double limit = 20.0 / frameRate;
    delta = std::clamp(delta, -limit, limit);
    if (std::fabs(delta) <= 5.0 / frameRate)
    {
        gain = 0.5f;
        return false;
    }
    if (delta < 0.0)
        gain = 0.5f;
    double time = ExpectedTime(GetSpeed()) + std::fabs(delta) * gain;
    if (loop && duration > 0.0)
    {
        if (time >= duration)
            time = std::fmod(time, duration);
        else if (time < 0.0)
            // Backwards past the loop point lands that far before the end.
            time = duration + std::fmod(time, duration);
    }
    time = std::min(time, duration);
    target = time < 0.0 ? 0.0 : time;
    if (delta > 0.0)
        gain *= 1.5f;
    m_ResyncInFlight = true;
    return true;
}

void VideoClipPresentationClock::SetSourceClock(VideoSourceClock* source)
{
    m_Source = source;
    OnTimeSet(GetTime());
}

double VideoClipPresentationClock::GetTimeAtSpeed(double speed) const
{
    if (m_Source == nullptr)
        return 0.0;
    if (speed == 0.0)
        return m_HeldTime;
    if (IsClockPaused())
        return (m_PauseTime - m_StartTime) * speed;
    if (IsClockPlaying())
        return (m_Source->GetTime() - m_StartTime) * speed;
    return 0.0;
}

void VideoClipPresentationClock::OnStarted(int32_t oldState)
{
    if (m_Source == nullptr)
        return;
    if (oldState == kVideoClockStopped)
        m_StartTime = m_Source->GetTime();
    else if (oldState == kVideoClockPaused)
        m_StartTime += m_Source->GetTime() - m_PauseTime;
}

void VideoClipPresentationClock::OnPaused(int32_t oldState)
{
    if (m_Source == nullptr)
        return;
    const double now = m_Source->GetTime();
    if (oldState != kVideoClockPaused)
        m_PauseTime = now;
    if (oldState == kVideoClockStopped)
        m_StartTime = now;
}

void VideoClipPresentationClock::OnTimeSet(double time)
{
    if (m_Source == nullptr)
        return;
    if (m_Speed == 0.0)
        m_HeldTime = time;
    else
        m_StartTime = (IsClockPaused() ? m_PauseTime : m_Source->GetTime()) - time / m_Speed;
}

void VideoClipPresentationClock::OnSpeedChanged(double oldSpeed, double newSpeed)
{
    const double time = GetTimeAtSpeed(oldSpeed);
    if (oldSpeed != 0.0 && newSpeed == 0.0)
    {
        m_HeldTime = time;
    }
    else if (oldSpeed == 0.0 && newSpeed != 0.0)
    {
        if (m_Source != nullptr)
        {
            m_StartTime = m_Source->GetTime() - m_HeldTime / newSpeed;
            if (IsClockPaused())
                m_PauseTime = m_StartTime + m_HeldTime / newSpeed;
        }
    }
    else
    {
        OnTimeSet(time);
    }
}

void VideoClipPresentationClock::SetSpeed(double speed)
{
    const double old = m_Speed;
    m_Speed = speed;
    OnReferenceSpeedChanged(old, speed);
}
