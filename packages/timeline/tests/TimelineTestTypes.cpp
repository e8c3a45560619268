#include "packages/timeline/tests/TimelineTestTypes.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/SequenceTrack.h"
#include "packages/timeline/TrackAttributes.h"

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

REDER_CLASS_BEGIN(CueTrack, "", "CueTrack")
    d.template Attribute<RederEngine::Timeline::ClipAssetTypeAttribute>(FeatureAsset::ClassOf(), true);
    d.template Attribute<RederEngine::Timeline::ClipAssetTypeAttribute>(AnimatedCueAsset::ClassOf());
    d.template Attribute<RederEngine::Timeline::BoundObjectTypeAttribute>(RederEngine::Transform::ClassOf());
    d.template Attribute<RederEngine::Timeline::TrackTintAttribute>(0.25f, 0.5f, 0.75f);
    REDER_ATTRIBUTE(RederEngine::Timeline::HiddenInAuthoringAttribute);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DerivedCueTrack, "", "DerivedCueTrack")
REDER_CLASS_END()

void RejectingCueTrack::OnClipCreated(Ref<RederEngine::Timeline::SequenceClip>)
{
    ThrowNew<System::InvalidOperationException>(Str("no clips here"));
}

REDER_CLASS_BEGIN(RejectingCueTrack, "", "RejectingCueTrack")
REDER_CLASS_END()

REDER_CLASS_BEGIN(LegacyCue, "", "LegacyCue")
    REDER_FIELD(prepared);
    REDER_METHOD(PrepareFrame);
REDER_CLASS_END()

void HitListener::OnHit(Ref<RederEngine::AnimationEvent> hit)
{
    heard.push_back({hit->m_FunctionName->ToUtf8(), hit->m_StringParameter->ToUtf8(), hit->m_FloatParameter, hit->m_Source,
                     hit->m_AnimatorClipInfo.m_ClipInstanceID});
}

REDER_CLASS_BEGIN(HitListener, "", "HitListener")
    REDER_METHOD(OnHit);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterTimelineTestAssembly)
    REDER_ASSEMBLY_CLASS(FixedInterval);
    REDER_ASSEMBLY_CLASS(FeatureAsset);
    REDER_ASSEMBLY_CLASS(AnimatedCue);
    REDER_ASSEMBLY_CLASS(AnimatedCueAsset);
    REDER_ASSEMBLY_CLASS(CueTrack);
    REDER_ASSEMBLY_CLASS(DerivedCueTrack);
    REDER_ASSEMBLY_CLASS(RejectingCueTrack);
    REDER_ASSEMBLY_CLASS(LegacyCue);
    REDER_ASSEMBLY_CLASS(HitListener);
REDER_ASSEMBLY_END()
} // namespace timeline_tests
