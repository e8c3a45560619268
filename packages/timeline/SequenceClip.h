// One clip asset placed on a track for a span of sequence time: where it starts and how long it
// lasts, how the asset's local time follows sequence time (clip-in, speed, extension before and
// after) and how strongly its playable is mixed in (ease curves, or blends where clips overlap).
// What a clip may do depends on the features its asset reports.
#pragma once
#include <cstdint>
#include "api/core/AnimationCurve.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class AnimationClip;
}

namespace RederEngine::Timeline
{
class SequenceTrack;

enum ClipFeatureFlags : int32_t
{
    kClipLooping = 1,
    kClipExtension = 2,
    kClipClipIn = 4,
    kClipSpeed = 8,
    kClipBlending = 16,
};

enum class ClipExtension : int32_t
{
    None = 0,
    Hold = 1,
    Loop = 2,
    PingPong = 3,
    PassThrough = 4,
};

// Implemented by clip assets that say what their clips support.
class IClipFeatureSource
{
    REDER_INTERFACE(IClipFeatureSource);
    virtual int32_t get_clipFeatures() = 0;
};

class SequenceClip final : public System::Object
{
    REDER_CLASS(SequenceClip, System::Object);

    static constexpr int32_t kDefaultFeatures = kClipBlending;
    static constexpr float kDefaultClipDuration = 5.0f;
    static constexpr double kMinTimeScale = 0.001;
    static constexpr double kMaxTimeScale = 1000.0;
    static constexpr double kMinAssetDuration = 1.0 / 60.0;
    static constexpr double kMaxTime = 1e6;
    static constexpr int32_t kCurrentVersion = 1;

    double m_Start;
    double m_ClipIn;
    Ref<RederEngine::Object> m_Asset;
    double m_Duration; // stored formerly as "m_HackDuration"
    double m_TimeScale;
    Ref<SequenceTrack> m_ParentTrack;
    double m_EaseInDuration;
    double m_EaseOutDuration;
    double m_BlendInDuration;
    double m_BlendOutDuration;
    Ref<AnimationCurve> m_MixInCurve;
    Ref<AnimationCurve> m_MixOutCurve;
    Ref<AnimationClip> m_AnimatedClip;
    bool m_Recorded;
    int32_t m_PostExtensionMode;
    int32_t m_PreExtensionMode;
    double m_PostExtensionTime;
    double m_PreExtensionTime;
    Ref<System::String> m_DisplayName;
    int32_t m_Version;

    // Time scale 1, no blends, then attached to the track.
    void ctor(Ref<SequenceTrack> parentTrack);

    int32_t get_clipCaps();
    double get_start() { return m_Start; }
    // NaN and infinities are logged and ignored; the value is clamped to [0, 1e6].
    void set_start(double value);
    double get_duration() { return m_Duration; }
    void set_duration(double value);
    double get_end() { return m_Start + m_Duration; }
    double get_clipIn();
    void set_clipIn(double value) { m_ClipIn = value; }
    double get_timeScale();
    void set_timeScale(double value) { m_TimeScale = value; }
    double get_easeInDuration();
    void set_easeInDuration(double value) { m_EaseInDuration = value; }
    double get_easeOutDuration();
    void set_easeOutDuration(double value) { m_EaseOutDuration = value; }
    double get_blendInDuration();
    void set_blendInDuration(double value) { m_BlendInDuration = value; }
    double get_blendOutDuration();
    void set_blendOutDuration(double value) { m_BlendOutDuration = value; }
    bool get_hasBlendIn();
    bool get_hasBlendOut();
    double get_mixInDuration();
    double get_mixOutDuration();
    double get_mixOutTime() { return m_Duration - get_mixOutDuration() + m_Start; }
    Ref<AnimationCurve> get_mixInCurve();
    void set_mixInCurve(Ref<AnimationCurve> curve) { m_MixInCurve = curve; }
    Ref<AnimationCurve> get_mixOutCurve();
    void set_mixOutCurve(Ref<AnimationCurve> curve) { m_MixOutCurve = curve; }
    float MixInWeightAt(double time);
    float MixOutWeightAt(double time);

    ClipExtension get_preExtensionMode();
    void set_preExtensionMode(ClipExtension mode);
    ClipExtension get_postExtensionMode();
    void set_postExtensionMode(ClipExtension mode);
    double get_preExtensionTime() { return m_PreExtensionTime; }
    void SetPreExtensionTime(double time) { m_PreExtensionTime = time; }
    double get_postExtensionTime() { return m_PostExtensionTime; }
    void SetPostExtensionTime(double time) { m_PostExtensionTime = time; }
    bool IsPreExtended(double time);
    bool IsPostExtended(double time);
    double get_extendedStart();
    double get_extendedDuration();
    double ToClipLocalTime(double time);
    static double ExtendTime(ClipExtension mode, double time, double duration);
    // "name (start - end) clip-in c, track t": what a log line shows of the clip.
    Ref<System::String> ToString() override;
    static bool SupportsExtension(Ref<SequenceClip> clip) { return clip.Get() != nullptr && (clip->get_clipCaps() & kClipExtension) != 0; }

    Ref<RederEngine::Object> get_asset() { return m_Asset; }
    void set_asset(Ref<RederEngine::Object> asset) { m_Asset = asset; }
    Ref<SequenceTrack> get_parentTrack() { return m_ParentTrack; }
    void set_parentTrack(Ref<SequenceTrack> track);
    Ref<System::String> get_displayName() { return m_DisplayName; }
    void set_displayName(Ref<System::String> name) { m_DisplayName = name; }
    Ref<AnimationClip> get_animatedClip() { return m_AnimatedClip; }
    void set_animatedClip(Ref<AnimationClip> clip) { m_AnimatedClip = clip; }
    bool get_recorded() { return m_Recorded; }
    void set_recorded(bool recorded) { m_Recorded = recorded; }

    // Version 0 stored the clip-in in unscaled time.
    void UpgradeFromVersion(int32_t version);
};
} // namespace RederEngine::Timeline

REDER_ENUM(RederEngine::Timeline::ClipExtension);
