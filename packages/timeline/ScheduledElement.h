// What the root behaviour switches on and off each frame: elements with a tick interval that,
// when evaluated, set the local time, play state and mixer weight of one playable.
#pragma once
#include <cstdint>
#include "api/core/Playable.h"
#include "api/core/PlayableFrameInfo.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine::Timeline
{
class SequenceClip;

// An interval [start, end) in ticks and the mark of the frame that last collected it.
class ITickInterval
{
    REDER_INTERFACE(ITickInterval);
    virtual int64_t get_intervalStart() = 0;
    virtual int64_t get_intervalEnd() = 0;
    virtual int32_t get_intervalMark() = 0;
    virtual void set_intervalMark(int32_t mark) = 0;
};

class ScheduledElement : public System::Object, public ITickInterval
{
    REDER_CLASS(ScheduledElement, System::Object);

    int32_t m_IntervalMark;

    int32_t get_intervalMark() override { return m_IntervalMark; }
    void set_intervalMark(int32_t mark) override { m_IntervalMark = mark; }
    virtual void set_enable(bool enable) = 0;
    virtual void EvaluateAt(double localTime, Playables::PlayableFrameInfo frameData) = 0;
    virtual void Reset() {}
};

class ScheduledClipBase : public ScheduledElement
{
    REDER_CLASS(ScheduledClipBase, ScheduledElement);

    virtual double get_start() = 0;
    virtual double get_duration() = 0;
    int64_t get_intervalStart() override;
    int64_t get_intervalEnd() override;
};

// One clip of a track: its playable under the track's mixer.
class ScheduledClip final : public ScheduledClipBase
{
    REDER_CLASS(ScheduledClip, ScheduledClipBase);

    Ref<SequenceClip> m_Clip;
    Playables::Playable m_Playable;
    Playables::Playable m_Mixer;

    // Pauses the playable.
    void ctor(Ref<SequenceClip> clip, Playables::Playable playable, Playables::Playable mixer);
    double get_start() override;
    double get_duration() override;
    Ref<SequenceClip> get_clip() { return m_Clip; }
    Playables::Playable get_mixer() { return m_Mixer; }
    Playables::Playable get_playable() { return m_Playable; }
    void SetTime(double time) { m_Playable.GetHandle().SetTime(time); }
    void SetDuration(double duration) { m_Playable.GetHandle().SetDuration(duration); }
    void set_enable(bool enable) override;
    void EvaluateAt(double localTime, Playables::PlayableFrameInfo frameData) override;
    void Reset() override;
};

// A playable that plays through the whole sequence (an animator track's own clip).
class AlwaysActiveElement final : public ScheduledElement
{
    REDER_CLASS(AlwaysActiveElement, ScheduledElement);

    Playables::Playable m_Playable;

    void ctor(Playables::Playable playable) { m_Playable = playable; }
    int64_t get_intervalStart() override { return 0; }
    int64_t get_intervalEnd() override;
    void set_enable(bool enable) override;
    void EvaluateAt(double localTime, Playables::PlayableFrameInfo) override { m_Playable.GetHandle().SetTime(localTime); }
};
} // namespace RederEngine::Timeline
