#include "packages/timeline/tests/TimelineTestTypes.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "packages/timeline/SequenceTrack.h"

namespace timeline_tests
{
REDER_CLASS_BEGIN(FixedInterval, "", "FixedInterval")
    REDER_FIELD(start);
    REDER_FIELD(end);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FeatureAsset, "", "FeatureAsset")
    REDER_IMPLEMENTS(RederEngine::Timeline::IClipFeatureSource);
    REDER_FIELD(features);
    REDER_METHOD(get_clipFeatures);
REDER_CLASS_END()

RederEngine::Playables::Playable AnimatedCueAsset::CreatePlayable(RederEngine::Playables::PlayableGraph graph, Ref<RederEngine::GameObject>)
{
    made = New<AnimatedCue>();
    return RederEngine::Timeline::CreateScriptPlayable(graph, made, 0);
}

REDER_CLASS_BEGIN(AnimatedCue, "", "AnimatedCue")
    REDER_FIELD(speed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatedCueAsset, "", "AnimatedCueAsset")
    REDER_FIELD(made);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterTimelineTestAssembly)
    REDER_ASSEMBLY_CLASS(FixedInterval);
    REDER_ASSEMBLY_CLASS(FeatureAsset);
    REDER_ASSEMBLY_CLASS(AnimatedCue);
    REDER_ASSEMBLY_CLASS(AnimatedCueAsset);
REDER_ASSEMBLY_END()
} // namespace timeline_tests
