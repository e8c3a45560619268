#include "engine/animation/components/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"

namespace
{
int Sign(float v)
{
    return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}

// floor((time - start) / length), a negative quotient floored through truncation; 0 for an
// empty range.
int64_t CycleIndex(double time, float start, float length)
{
    if (!(length > 0.0f))
        return 0;
    const double x = (time - start) / length;
    return x >= 0.0 ? int64_t(x) : int64_t(x - 0.99999994);
}

double CurrentGlobalTime()
{
    TimeManager* time = FindTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}
} // namespace

float WrapTime(float start, float stop, int32_t wrapMode, float t)
{
    if (t >= start && t < stop)
        return t;
    if (wrapMode == kWrapModeOnce || wrapMode == kWrapModeClampForever)
        return t >= stop ? stop : start;
    const float length = stop - start;
    if (wrapMode != kWrapModeLoop && wrapMode != kWrapModePingPong)
        return t;
    // A one-key clip has an empty range: it holds its start.
    if (!(length > 0.0f))
        return start;
    const float offset = t - start;
    if (wrapMode == kWrapModeLoop)
        return start + offset - length * std::floor(offset / length);
    const float d = offset - 2.0f * length * std::floor(offset / (2.0f * length)) - length;
    return start + (length - std::fabs(d));
}

AnimationState::~AnimationState()
{
    UnlinkClip();
    ReleaseAnimationStateWrapper(*this);
}

void AnimationState::UnlinkClip()
{
    if (m_Clip == nullptr)
        return;
    ClipUserList& users = m_Clip->GetClipUsers();
    auto it = std::find(users.begin(), users.end(), static_cast<LegacyClipLink*>(this));
    if (it != users.end())
        users.erase(it);
    m_Clip = nullptr;
}

void AnimationState::ReadClipRange()
{
    const std::pair<float, float> range = m_Clip->GetRange();
    // A clip without keys plays nothing over an empty range.
    m_StartTime = std::isfinite(range.first) ? range.first : 0.0f;
    m_StopTime = std::isfinite(range.second) ? std::max(range.second, m_StartTime) : m_StartTime;
    SetFlag(kHasEvents, !m_Clip->GetEvents().empty());
}

void AnimationState::Init(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone, double globalTime)
{
    UnlinkClip();
    SetFlag(kClone, isClone);
    SetFlag(kHasEvents, false);
    m_Clip = clip;
    if (clip != nullptr)
    {
        ReadClipRange();
        clip->GetClipUsers().push_back(this);
    }
    m_Name = name;
    m_BlendMode = 0;
    m_Weight = 0.0f;
    m_WrappedTime = 0.0f;
    m_FadeOutLength = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_EffectiveSpeed = 1.0f;
    m_StateFlags &= uint16_t(kOwnsCurves | kHasEvents | kClone);
    SetCursorState(kCursorResync);
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_StartTime, m_StopTime, m_WrapMode, 0.0f);
    SetCursorState(kCursorResync);
    m_PendingDirty = 3;
}

void AnimationState::UpdateEndTime()
{
    if (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce)
        m_EndTime = m_Speed >= 0.0f ? m_StopTime : m_StartTime;
    else
        m_EndTime = m_Speed >= 0.0f ? kInfinity : -kInfinity;
}

void AnimationState::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(m_StartTime, m_StopTime, m_WrapMode, float(m_Time));
    UpdateEndTime();
}

void AnimationState::SetTime(double time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(m_StartTime, m_StopTime, m_WrapMode, float(time));
    SetCursorState(kCursorResync);
}

void AnimationState::SetSpeed(float speed)
{
    if (GetCursorState() == kCursorSuspended && speed != 0.0f)
    {
        int direction = Sign(speed);
        if (m_WrapMode == kWrapModePingPong && (CycleIndex(m_Time, m_StartTime, m_StopTime - m_StartTime) & 1) != 0)
            direction = -direction;
        SetCursorState(kCursorValid);
        m_EventIndex += direction > 0 ? 1 : -1;
    }
    else if (Sign(speed) != Sign(m_Speed))
    {
        SetCursorState(kCursorResync);
    }
    m_Speed = speed;
    m_EffectiveSpeed = speed;
    UpdateEndTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !IsEnabled())
        m_LastGlobalTime = CurrentGlobalTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::Stop()
{
    if (IsEnabled() && HasFlag(kCleanupOnStop))
        SetFlag(kDestroyPending, true);
    SetFlag(kEnabled, false);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_StartTime, m_StopTime, m_WrapMode, 0.0f);
    SetFlag(kFading, false);
    SetFlag(kStopWhenFaded, false);
    SetCursorState(kCursorResync);
}

void AnimationState::SetWeightTarget(float target, float fadeLength, bool stopWhenFaded)
{
    const float speed = fadeLength > 0.001f ? (target - m_Weight) / fadeLength : (target - m_Weight) * 100000.0f;
    const bool keepRunning = HasFlag(kFading) && std::fabs(m_TargetWeight - target) <= 1e-4f && std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keepRunning)
        m_FadeSpeed = speed;
    if (std::fabs(m_FadeSpeed) <= 1e-4f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    SetFlag(kFading, true);
    SetFlag(kStopWhenFaded, stopWhenFaded);
    SetFlag(kAutoFadeOut, false);
}

bool AnimationState::UpdateBlendWeight(bool snap, float dt)
{
    m_Weight += m_FadeSpeed * dt;
    const bool complete = snap || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) || (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!complete)
        return false;
    m_Weight = m_TargetWeight;
    SetFlag(kFading, false);
    SetFlag(kAutoFadeOut, false);
    if (!HasFlag(kStopWhenFaded))
        return false;
    m_StopWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float dt)
{
    bool stopped = false;
    if (!HasFlag(kAutoFadeOut) && (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        const double over = m_Speed >= 0.0f ? m_Time - (m_EndTime - m_FadeOutLength) : (m_EndTime + m_FadeOutLength) - m_Time;
        if (over > 0.0)
        {
            SetWeightTarget(0.0f, m_FadeOutLength, true);
            SetFlag(kAutoFadeOut, true);
            stopped = UpdateBlendWeight(m_FadeOutLength == 0.0f, float(over));
        }
    }
    if (HasFlag(kFading))
        stopped = UpdateBlendWeight(false, dt);
    return stopped;
}

bool AnimationState::FireEvents(bool forward, float target, Animation* animation, float beyond)
{
    if (m_Clip == nullptr || animation == nullptr)
        return true;
    const dynamic_array<AnimationEvent>& events = m_Clip->GetEvents();
    const int32_t count = int32_t(events.size());
    if (GetCursorState() == kCursorResync)
    {
        int32_t found = -1;
        if (forward)
        {
            for (int32_t i = 0; i < count && found < 0; ++i)
                if (events[size_t(i)].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int32_t i = count - 1; i >= 0 && found < 0; --i)
                if (events[size_t(i)].time <= m_WrappedTime)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventIndex = found;
            SetCursorState(kCursorValid);
        }
        else
        {
            SetCursorState(kCursorExhausted);
        }
    }
    if (GetCursorState() == kCursorExhausted)
        return true;
    while (m_EventIndex >= 0 && m_EventIndex < int32_t(m_Clip->GetEvents().size()))
    {
        // A copy: the callback may change the clip's events.
        AnimationEvent event = m_Clip->GetEvents()[size_t(m_EventIndex)];
        if (forward ? event.time > target : event.time < target)
            return true;
        const float speedBefore = m_EffectiveSpeed;
        const float wrappedBefore = m_WrappedTime;
        FireAnimationEvent(event, *animation, GetAnimationStateWrapper(*this), nullptr, nullptr);
        if (m_Clip == nullptr)
            return false;
        if (GetCursorState() == kCursorResync)
        {
            if (Sign(m_EffectiveSpeed) == Sign(speedBefore) || m_WrappedTime != wrappedBefore)
                return false;
            // Only the direction turned: the state goes back to the moment of the event, which
            // lies the way to the pass's target and what the step took beyond it behind.
            const double distance = std::fabs(double(target) - double(event.time)) + double(beyond);
            m_Time += speedBefore >= 0.0f ? -distance : distance;
            m_WrappedTime = event.time;
            if (m_EffectiveSpeed == 0.0f)
            {
                SetCursorState(kCursorSuspended);
            }
            else
            {
                m_EventIndex += forward ? -1 : 1;
                SetCursorState(kCursorValid);
            }
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
    }
    return true;
}

bool AnimationState::UpdateTime(double globalTime, Animation* animation)
{
    const float dt = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float delta = dt * m_EffectiveSpeed;
    if (delta == 0.0f)
        return UpdateFading(dt);

    m_Time += delta;
    const float old = m_WrappedTime;
    const float updated = old + delta;
    const bool events = HasFlag(kHasEvents);
    const float start = m_StartTime, stop = m_StopTime, length = stop - start;
    float wrapped = updated;
    switch (m_WrapMode)
    {
        case kWrapModeDefault:
            if (events)
                FireEvents(delta > 0.0f, updated, animation);
            break;
        case kWrapModeOnce:
        case kWrapModeClampForever:
            wrapped = float(std::clamp(m_Time, double(start), double(stop)));
            if (events)
                FireEvents(delta > 0.0f, float(m_Time), animation);
            break;
        case kWrapModeLoop:
        {
            if (updated >= stop || updated < start)
            {
                const double offset = m_Time - start;
                wrapped = length > 0.0f ? float(start + offset - double(length) * std::floor(offset / length)) : start;
                if (events && updated >= stop && FireEvents(true, stop, animation, wrapped - start))
                {
                    m_EventIndex = 0;
                    SetCursorState(kCursorValid);
                    FireEvents(true, wrapped, animation);
                }
                else if (events && updated < start && FireEvents(false, start, animation, stop - wrapped))
                {
                    m_EventIndex = int32_t(m_Clip != nullptr ? m_Clip->GetEvents().size() : 0) - 1;
                    SetCursorState(kCursorValid);
                    FireEvents(false, wrapped, animation);
                }
            }
            else if (events)
            {
                FireEvents(delta > 0.0f, updated, animation);
            }
            break;
        }
        case kWrapModePingPong:
        {
            wrapped = WrapTime(start, stop, kWrapModePingPong, float(m_Time));
            const int64_t cycleOld = CycleIndex(m_Time - delta, start, length);
            const int64_t cycleNew = CycleIndex(m_Time, start, length);
            const bool even = (cycleNew & 1) == 0;
            const bool forward = (even && m_Speed >= 0.0f) || (!even && m_Speed < 0.0f);
            if (!events)
                break;
            const dynamic_array<AnimationEvent>* list = m_Clip != nullptr ? &m_Clip->GetEvents() : nullptr;
            const int32_t count = list != nullptr ? int32_t(list->size()) : 0;
            if (cycleOld == cycleNew)
            {
                FireEvents(forward, wrapped, animation);
            }
            else if (!forward)
            {
                if (FireEvents(true, stop, animation, stop - wrapped))
                {
                    m_EventIndex = count > 0 && (*list)[size_t(count - 1)].time == stop ? count - 2 : count - 1;
                    SetCursorState(kCursorValid);
                    FireEvents(false, wrapped, animation);
                }
            }
            else if (FireEvents(false, start, animation, wrapped - start))
            {
                m_EventIndex = count > 0 && (*list)[0].time == start ? 1 : 0;
                SetCursorState(kCursorValid);
                FireEvents(true, wrapped, animation);
            }
            break;
        }
        default:
            ErrorString("Unknown wrapMode");
            break;
    }
    // A callback that set the time keeps it.
    if (m_WrappedTime == old)
        m_WrappedTime = wrapped;
    return UpdateFading(dt);
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [mixing, recursive] : m_MixingTransforms)
    {
        Transform* target = PPtr<Transform>::FromInstanceID(mixing).Resolve();
        if (target == &transform)
            return true;
        if (recursive && target != nullptr && transform.IsChildOf(*target))
            return true;
    }
    return false;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    m_MixingTransforms[transform.GetInstanceID()] = recursive;
    m_PendingDirty |= 1;
}

void AnimationState::OnClipChanged(AnimationClip* clip)
{
    if (clip == nullptr)
    {
        m_Clip = nullptr;
        SetFlag(kHasEvents, false);
    }
    else
    {
        ReadClipRange();
    }
    m_PendingDirty |= 1;
}

void NotifyAnimationStatesOfClip(AnimationClip* clip, ClipUserList& users)
{
    for (LegacyClipLink* user : users)
        static_cast<AnimationState*>(user)->OnClipChanged(clip);
    if (clip == nullptr)
        users.clear();
}
