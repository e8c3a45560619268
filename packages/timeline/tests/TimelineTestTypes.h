// Managed test types of the timeline tests, in their own assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include <string>
#include <vector>
#include "api/animation/Animation.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/PlayableAsset.h"
#include "packages/timeline/LegacyScriptAsset.h"
#include "packages/timeline/ScheduledElement.h"
#include "packages/timeline/SequenceClip.h"
#include "packages/timeline/SequenceTrack.h"

namespace timeline_tests
{
// An element with a fixed interval that ignores its evaluations.
class FixedInterval final : public RederEngine::Timeline::ScheduledElement
{
    REDER_CLASS(FixedInterval, RederEngine::Timeline::ScheduledElement);
    int64_t start;
    int64_t end;
    int64_t get_intervalStart() override { return start; }
    int64_t get_intervalEnd() override { return end; }
    void set_enable(bool) override {}
    void EvaluateAt(double, RederEngine::Playables::PlayableFrameInfo) override {}
};

void RegisterTimelineTestAssembly(ManagedAssemblyBuilder& assembly);
inline constexpr ManagedAssemblyEntry kTimelineTestAssembly = {"Assembly-Timeline-Tests.dll", &RegisterTimelineTestAssembly};
} // namespace timeline_tests

namespace timeline_tests
{
// A clip asset with the features it is told, making a plain playable.
class FeatureAsset final : public RederEngine::Playables::PlayableAsset, public RederEngine::Timeline::IClipFeatureSource
{
    REDER_CLASS(FeatureAsset, RederEngine::Playables::PlayableAsset);
    int32_t features;
    int32_t get_clipFeatures() override { return features; }
    RederEngine::Playables::Playable CreatePlayable(RederEngine::Playables::PlayableGraph graph, Ref<RederEngine::GameObject>) override
    {
        return RederEngine::Playables::Playable::Create(graph, 0);
    }
};

// A cue behaviour whose field a clip's own curves can drive.
class AnimatedCue final : public RederEngine::Playables::PlayableBehaviour
{
    REDER_CLASS(AnimatedCue, RederEngine::Playables::PlayableBehaviour);
    float speed;
};

// A clip asset making a script playable of a fresh AnimatedCue.
class AnimatedCueAsset final : public RederEngine::Playables::PlayableAsset
{
    REDER_CLASS(AnimatedCueAsset, RederEngine::Playables::PlayableAsset);
    Ref<AnimatedCue> made;
    RederEngine::Playables::Playable CreatePlayable(RederEngine::Playables::PlayableGraph graph, Ref<RederEngine::GameObject>) override;
};

// A game's track declaring itself through attributes, and one that inherits them.
class CueTrack : public RederEngine::Timeline::SequenceTrack
{
    REDER_CLASS(CueTrack, RederEngine::Timeline::SequenceTrack);
};
class DerivedCueTrack final : public CueTrack
{
    REDER_CLASS(DerivedCueTrack, CueTrack);
};
// A track that throws from OnClipCreated.
class RejectingCueTrack final : public CueTrack
{
    REDER_CLASS(RejectingCueTrack, CueTrack);
    void OnClipCreated(Ref<RederEngine::Timeline::SequenceClip> clip) override;
};

// A legacy script clip counting the frames it prepares.
class LegacyCue final : public RederEngine::Timeline::LegacyScriptAsset
{
    REDER_CLASS(LegacyCue, RederEngine::Timeline::LegacyScriptAsset);
    int32_t prepared;
    void PrepareFrame(RederEngine::Playables::Playable, RederEngine::Playables::PlayableFrameInfo) override { ++prepared; }
};

// A game script that takes the animation events of its object whole.
class HitListener final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(HitListener, RederEngine::MonoBehaviour);
    void OnHit(Ref<RederEngine::AnimationEvent> hit);

    struct Heard
    {
        std::string function;
        std::string text;
        float value;
        int32_t source;
        int32_t clip;
    };
    static inline std::vector<Heard> heard;
};
} // namespace timeline_tests
