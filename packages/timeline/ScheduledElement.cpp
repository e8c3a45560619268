#include "packages/timeline/ScheduledElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/timeline/SequenceClip.h"
#include "packages/timeline/TickTime.h"

namespace RederEngine::Timeline
{
int64_t ScheduledClipBase::get_intervalStart()
{
    return TickTime::SecondsToTicks(get_start());
}

int64_t ScheduledClipBase::get_intervalEnd()
{
    return TickTime::SecondsToTicks(get_start() + get_duration());
}

void ScheduledClip::ctor(Ref<SequenceClip> clip, Playables::Playable playable, Playables::Playable mixer)
{
    m_Clip = clip;
    m_Playable = playable;
    m_Mixer = mixer;
    m_Playable.GetHandle().Pause();
}

double ScheduledClip::get_start()
{
    return m_Clip->m_PreExtensionMode != 0 ? m_Clip->get_start() - m_Clip->get_preExtensionTime() : m_Clip->get_start();
}

double ScheduledClip::get_duration()
{
    return m_Clip->get_extendedDuration();
}

void ScheduledClip::set_enable(bool enable)
{
    Playables::PlayableHandle handle = m_Playable.GetHandle();
    if (enable)
    {
        if (handle.GetPlayState() == 1)
            return;
        handle.Play();
        handle.SetTime(m_Clip->get_clipIn());
        return;
    }
    if (handle.GetPlayState() == 0)
        return;
    handle.Pause();
    if (m_Mixer.GetHandle().IsValid())
        m_Mixer.GetHandle().SetInputWeight(handle, 0.0f);
}

void ScheduledClip::EvaluateAt(double localTime, Playables::PlayableFrameInfo)
{
    set_enable(true);
    float weight;
    if (m_Clip->IsPreExtended(localTime))
        weight = m_Clip->MixInWeightAt(m_Clip->get_start());
    else if (m_Clip->IsPostExtended(localTime))
        weight = m_Clip->MixOutWeightAt(m_Clip->get_end());
    else
        weight = m_Clip->MixInWeightAt(localTime) * m_Clip->MixOutWeightAt(localTime);
    if (m_Mixer.GetHandle().IsValid())
        m_Mixer.GetHandle().SetInputWeight(m_Playable.GetHandle(), weight);
    const double local = m_Clip->ToClipLocalTime(localTime);
    if (local >= 0.0)
        m_Playable.GetHandle().SetTime(local);
    m_Playable.GetHandle().SetDuration(m_Clip->get_extendedDuration());
}

void ScheduledClip::Reset()
{
    m_Playable.GetHandle().SetTime(m_Clip->get_clipIn());
}

int64_t AlwaysActiveElement::get_intervalEnd()
{
    static const int64_t kEnd = TickTime::SecondsToTicks(SequenceClip::kMaxTime);
    return kEnd;
}

void AlwaysActiveElement::set_enable(bool enable)
{
    if (enable)
        m_Playable.GetHandle().Play();
    else
        m_Playable.GetHandle().Pause();
}

REDER_CLASS_BEGIN(ITickInterval, "RederEngine.Timeline", "ITickInterval")
    REDER_METHOD(get_intervalStart);
    REDER_METHOD(get_intervalEnd);
    REDER_METHOD(get_intervalMark);
    REDER_METHOD(set_intervalMark);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScheduledElement, "RederEngine.Timeline", "ScheduledElement")
    REDER_IMPLEMENTS(ITickInterval);
    REDER_FIELD(m_IntervalMark);
    REDER_METHOD(get_intervalMark);
    REDER_METHOD(set_intervalMark);
    REDER_METHOD(set_enable);
    REDER_METHOD(EvaluateAt);
    REDER_METHOD(Reset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScheduledClipBase, "RederEngine.Timeline", "ScheduledClipBase")
    REDER_METHOD(get_start);
    REDER_METHOD(get_duration);
    REDER_METHOD(get_intervalStart);
    REDER_METHOD(get_intervalEnd);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScheduledClip, "RederEngine.Timeline", "ScheduledClip")
    REDER_FIELD(m_Clip);
    REDER_FIELD(m_Playable);
    REDER_FIELD(m_Mixer);
    REDER_METHOD(get_clip);
    REDER_METHOD(get_mixer);
    REDER_METHOD(get_playable);
    REDER_METHOD(SetTime);
    REDER_METHOD(SetDuration);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AlwaysActiveElement, "RederEngine.Timeline", "AlwaysActiveElement")
    REDER_FIELD(m_Playable);
REDER_CLASS_END()
} // namespace RederEngine::Timeline
