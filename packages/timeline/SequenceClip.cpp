#include "packages/timeline/SequenceClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "api/animation/AnimationModule.h"
#include "api/core/Debug.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/timeline/TickTime.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/core/text/StringFormat.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/SequenceTrack.h"

namespace RederEngine::Timeline
{
namespace
{

// A NaN or infinite value is refused (logged) and the old one kept.
double SanitizeTime(double value, double previous)
{
    if (!std::isfinite(value))
    {
        Debug::LogError(Ref<System::Object>(NewManagedString("A clip time must be a finite number; the value is ignored.")));
        return previous;
    }
    return std::clamp(value, -SequenceClip::kMaxTime, SequenceClip::kMaxTime);
}

Ref<AnimationCurve> DefaultCurve(float from, float to)
{
    Ref<System::Array<Keyframe>> keys = System::Array<Keyframe>::New(2);
    keys->begin()[0] = Keyframe(0.0f, from, 0.0f, 0.0f);
    keys->begin()[1] = Keyframe(1.0f, to, 0.0f, 0.0f);
    return New<AnimationCurve>(keys);
}

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

void SequenceClip::ctor(Ref<SequenceTrack> parentTrack)
{
    m_TimeScale = 1.0;
    m_BlendInDuration = -1.0;
    m_BlendOutDuration = -1.0;
    m_Version = kCurrentVersion;
    set_parentTrack(parentTrack);
}

int32_t SequenceClip::get_clipCaps()
{
    if (auto* source = dynamic_cast<IClipFeatureSource*>(m_Asset.Get()))
        return source->get_clipFeatures();
    return kDefaultFeatures;
}

void SequenceClip::set_start(double value)
{
    const double start = std::max(0.0, SanitizeTime(value, m_Start));
    if (m_ParentTrack.Get() != nullptr && start != m_Start)
        m_ParentTrack->MarkClipsUnsorted();
    m_Start = start;
}

void SequenceClip::set_duration(double value)
{
    m_Duration = std::max(SanitizeTime(value, m_Duration), std::numeric_limits<double>::denorm_min());
}

double SequenceClip::get_clipIn()
{
    return (get_clipCaps() & kClipClipIn) != 0 ? m_ClipIn : 0.0;
}

double SequenceClip::get_timeScale()
{
    return (get_clipCaps() & kClipSpeed) != 0 ? std::clamp(m_TimeScale, kMinTimeScale, kMaxTimeScale) : 1.0;
}

double SequenceClip::get_easeInDuration()
{
    return (get_clipCaps() & kClipBlending) != 0 ? std::min(std::max(m_EaseInDuration, 0.0), m_Duration * 0.49) : 0.0;
}

double SequenceClip::get_easeOutDuration()
{
    return (get_clipCaps() & kClipBlending) != 0 ? std::min(std::max(m_EaseOutDuration, 0.0), m_Duration * 0.49) : 0.0;
}

double SequenceClip::get_blendInDuration()
{
    return (get_clipCaps() & kClipBlending) != 0 ? m_BlendInDuration : 0.0;
}

double SequenceClip::get_blendOutDuration()
{
    return (get_clipCaps() & kClipBlending) != 0 ? m_BlendOutDuration : 0.0;
}

bool SequenceClip::get_hasBlendIn()
{
    return (get_clipCaps() & kClipBlending) != 0 && m_BlendInDuration > 0.0;
}

bool SequenceClip::get_hasBlendOut()
{
    return (get_clipCaps() & kClipBlending) != 0 && m_BlendOutDuration > 0.0;
}

double SequenceClip::get_mixInDuration()
{
    return get_hasBlendIn() ? get_blendInDuration() : get_easeInDuration();
}

double SequenceClip::get_mixOutDuration()
{
    return get_hasBlendOut() ? get_blendOutDuration() : get_easeOutDuration();
}

Ref<AnimationCurve> SequenceClip::get_mixInCurve()
{
    if (m_MixInCurve.Get() == nullptr || m_MixInCurve->get_length() <= 1)
        m_MixInCurve = DefaultCurve(0.0f, 1.0f);
    return m_MixInCurve;
}

Ref<AnimationCurve> SequenceClip::get_mixOutCurve()
{
    if (m_MixOutCurve.Get() == nullptr || m_MixOutCurve->get_length() <= 1)
        m_MixOutCurve = DefaultCurve(1.0f, 0.0f);
    return m_MixOutCurve;
}

float SequenceClip::MixInWeightAt(double time)
{
    const double duration = get_mixInDuration();
    if ((get_clipCaps() & kClipBlending) == 0 || !(duration > SequenceTimeConstants::kFloatEpsilon))
        return 1.0f;
    return Clamp01(get_mixInCurve()->Evaluate(float(time - m_Start) / float(duration)));
}

float SequenceClip::MixOutWeightAt(double time)
{
    const double duration = get_mixOutDuration();
    if ((get_clipCaps() & kClipBlending) == 0 || !(duration > SequenceTimeConstants::kFloatEpsilon))
        return 1.0f;
    return Clamp01(get_mixOutCurve()->Evaluate(float(time - get_mixOutTime()) / float(duration)));
}

ClipExtension SequenceClip::get_preExtensionMode()
{
    return (get_clipCaps() & kClipExtension) != 0 ? ClipExtension(m_PreExtensionMode) : ClipExtension::None;
}

void SequenceClip::set_preExtensionMode(ClipExtension mode)
{
    m_PreExtensionMode = (get_clipCaps() & kClipExtension) != 0 ? int32_t(mode) : 0;
}

ClipExtension SequenceClip::get_postExtensionMode()
{
    return (get_clipCaps() & kClipExtension) != 0 ? ClipExtension(m_PostExtensionMode) : ClipExtension::None;
}

void SequenceClip::set_postExtensionMode(ClipExtension mode)
{
    m_PostExtensionMode = (get_clipCaps() & kClipExtension) != 0 ? int32_t(mode) : 0;
}

bool SequenceClip::IsPreExtended(double time)
{
    return (get_clipCaps() & kClipExtension) != 0 && m_PreExtensionMode != 0 && time < m_Start && time >= m_Start - m_PreExtensionTime;
}

bool SequenceClip::IsPostExtended(double time)
{
    return (get_clipCaps() & kClipExtension) != 0 && m_PostExtensionMode != 0 && time > get_end() && time - get_end() < m_PostExtensionTime;
}

double SequenceClip::get_extendedStart()
{
    return m_PreExtensionMode != 0 ? m_Start - m_PreExtensionTime : m_Start;
}

double SequenceClip::get_extendedDuration()
{
    double duration = m_Duration;
    if (m_PostExtensionMode != 0)
        duration += std::min(m_PostExtensionTime, kMaxTime);
    if (m_PreExtensionMode != 0)
        duration += m_PreExtensionTime;
    return duration;
}

double SequenceClip::ToClipLocalTime(double time)
{
    if (time < 0.0)
        return time;
    double local = time - m_Start;
    if (IsPreExtended(time))
        local = ExtendTime(ClipExtension(m_PreExtensionMode), time - m_Start, m_Duration);
    else if (IsPostExtended(time))
        local = ExtendTime(ClipExtension(m_PostExtensionMode), time - m_Start, m_Duration);
    return local * get_timeScale() + get_clipIn();
}

double SequenceClip::ExtendTime(ClipExtension mode, double time, double duration)
{
    if (duration == 0.0)
        return 0.0;
    switch (mode)
    {
    case ClipExtension::Hold:
        return time < 0.0 ? 0.0 : (time > duration ? duration : time);
    case ClipExtension::Loop:
        if (time < 0.0)
            return duration - std::fmod(-time, duration);
        return time > duration ? std::fmod(time, duration) : time;
    case ClipExtension::PingPong:
    {
        const double r = time < 0.0 ? 2.0 * duration - std::fmod(-time, 2.0 * duration) : std::fmod(time, 2.0 * duration);
        return duration - std::fabs(r - duration);
    }
    default:
        return time;
    }
}

void SequenceClip::set_parentTrack(Ref<SequenceTrack> track)
{
    if (track.Get() == m_ParentTrack.Get())
        return;
    if (m_ParentTrack.Get() != nullptr)
        m_ParentTrack->DetachClip(this);
    m_ParentTrack = track;
    if (track.Get() != nullptr)
        track->AttachClip(this);
}

Ref<System::String> SequenceClip::ToString()
{
    const std::string name = m_DisplayName.Get() != nullptr ? m_DisplayName->ToUtf8() : std::string();
    const std::string track = m_ParentTrack.Get() != nullptr && m_ParentTrack->get_name().Get() != nullptr ? m_ParentTrack->get_name()->ToUtf8() : "none";
    return NewManagedString(FormatString("%s (%.3f - %.3f) clip-in %.3f, track %s", name.c_str(), m_Start, get_end(), get_clipIn(), track.c_str()).c_str());
}

void SequenceClip::UpgradeFromVersion(int32_t version)
{
    if (version <= 0 && m_ClipIn > 0.0 && m_TimeScale > 1.4e-45)
        m_ClipIn *= m_TimeScale;
    m_Version = kCurrentVersion;
}

REDER_CLASS_BEGIN(IClipFeatureSource, "RederEngine.Timeline", "IClipFeatureSource")
    REDER_METHOD(get_clipFeatures);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SequenceClip, "RederEngine.Timeline", "SequenceClip")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(m_Start);
    REDER_FIELD(m_ClipIn);
    REDER_FIELD(m_Asset);
    REDER_FIELD(m_Duration).Attribute<RederEngine::Serialization::FormerlySerializedAs<"m_HackDuration">>();
    REDER_FIELD(m_TimeScale);
    REDER_FIELD(m_ParentTrack);
    REDER_FIELD(m_EaseInDuration);
    REDER_FIELD(m_EaseOutDuration);
    REDER_FIELD(m_BlendInDuration);
    REDER_FIELD(m_BlendOutDuration);
    REDER_FIELD(m_MixInCurve);
    REDER_FIELD(m_MixOutCurve);
    REDER_FIELD(m_AnimatedClip);
    REDER_FIELD(m_Recorded);
    REDER_FIELD(m_PostExtensionMode);
    REDER_FIELD(m_PreExtensionMode);
    REDER_FIELD(m_PostExtensionTime);
    REDER_FIELD(m_PreExtensionTime);
    REDER_FIELD(m_DisplayName);
    REDER_FIELD(m_Version);
    REDER_METHOD(get_start);
    REDER_METHOD(set_start);
    REDER_METHOD(get_duration);
    REDER_METHOD(set_duration);
    REDER_METHOD(get_end);
    REDER_METHOD(ToClipLocalTime);
    REDER_METHOD(MixInWeightAt);
    REDER_METHOD(MixOutWeightAt);
REDER_CLASS_END()
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE_BEGIN(RederEngine::Timeline::ClipExtension, "RederEngine.Timeline", "ClipExtension")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(Hold);
    REDER_ENUM_VALUE(Loop);
    REDER_ENUM_VALUE(PingPong);
    REDER_ENUM_VALUE(PassThrough);
REDER_VALUE_TYPE_END()
