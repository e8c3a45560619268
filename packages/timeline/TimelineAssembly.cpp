#include "packages/timeline/TimelineAssembly.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/timeline/ActiveIntervalIndex.h"
#include "packages/timeline/ActiveStateTrack.h"
#include "packages/timeline/AnimatorTrack.h"
#include "packages/timeline/AudioSourceTrack.h"
#include "packages/timeline/ControlClipDrivers.h"
#include "packages/timeline/ControlClipTrack.h"
#include "packages/timeline/LegacyScriptAsset.h"
#include "packages/timeline/PreviewProperties.h"
#include "packages/timeline/SequenceAsset.h"
#include "packages/timeline/SequenceGroupTrack.h"
#include "packages/timeline/SequenceRootBehaviour.h"
#include "packages/timeline/TickTime.h"
#include "packages/timeline/TrackAttributes.h"

using namespace RederEngine::Timeline;

REDER_ASSEMBLY_BEGIN(RegisterRederEngineTimeline)
    REDER_ASSEMBLY_VALUE_TYPE(TickTime);
    REDER_ASSEMBLY_VALUE_TYPE(ClipExtension);
    REDER_ASSEMBLY_VALUE_TYPE(SequenceDurationMode);
    REDER_ASSEMBLY_VALUE_TYPE(AfterPlayState);
    REDER_ASSEMBLY_VALUE_TYPE(IntervalEntry);
    REDER_ASSEMBLY_VALUE_TYPE(IntervalNode);
    REDER_ASSEMBLY_CLASS(IClipFeatureSource);
    REDER_ASSEMBLY_CLASS(ITickInterval);
    REDER_ASSEMBLY_CLASS(ScheduledElement);
    REDER_ASSEMBLY_CLASS(ScheduledClipBase);
    REDER_ASSEMBLY_CLASS(ScheduledClip);
    REDER_ASSEMBLY_CLASS(AlwaysActiveElement);
    REDER_ASSEMBLY_CLASS(ActiveIntervalIndex);
    REDER_ASSEMBLY_CLASS(SequenceClip);
    REDER_ASSEMBLY_CLASS(ClipAssetTypeAttribute);
    REDER_ASSEMBLY_CLASS(BoundObjectTypeAttribute);
    REDER_ASSEMBLY_CLASS(NestedTrackRuleAttribute);
    REDER_ASSEMBLY_CLASS(TrackTintAttribute);
    REDER_ASSEMBLY_CLASS(HiddenInAuthoringAttribute);
    REDER_ASSEMBLY_CLASS(AuthoringOnlyAttribute);
    REDER_ASSEMBLY_CLASS(IPreviewPropertySink);
    REDER_ASSEMBLY_CLASS(IPreviewPropertySource);
    REDER_ASSEMBLY_CLASS(SequenceTrack);
    REDER_ASSEMBLY_CLASS(SequenceTrack::ClipPlayableCreated);
    REDER_ASSEMBLY_CLASS(SequenceGroupTrack);
    REDER_ASSEMBLY_CLASS(ScriptClipTrack);
    REDER_ASSEMBLY_CLASS(LegacyScriptAsset);
    REDER_ASSEMBLY_CLASS(SequenceEditorSettings);
    REDER_ASSEMBLY_CLASS(SequenceAsset);
    REDER_ASSEMBLY_CLASS(IPostEvaluateStep);
    REDER_ASSEMBLY_CLASS(SequenceRootBehaviour);
    REDER_ASSEMBLY_CLASS(ActiveStateClipAsset);
    REDER_ASSEMBLY_CLASS(ActiveStateMixer);
    REDER_ASSEMBLY_CLASS(ActiveStateTrack);
    REDER_ASSEMBLY_VALUE_TYPE(AppliedRootMode);
    REDER_ASSEMBLY_VALUE_TYPE(RootOffsetMode);
    REDER_ASSEMBLY_CLASS(AnimatorClipAsset);
    REDER_ASSEMBLY_CLASS(AnimatorTrack);
    REDER_ASSEMBLY_CLASS(AnimatorOutputBalancer);
    REDER_ASSEMBLY_CLASS(BalancerEntry);
    REDER_ASSEMBLY_CLASS(AudioSourceClipAsset);
    REDER_ASSEMBLY_CLASS(ScheduledAudioClip);
    REDER_ASSEMBLY_CLASS(AudioSourceTrack);
    REDER_ASSEMBLY_CLASS(IExternalTimeControl);
    REDER_ASSEMBLY_CLASS(SubDirectorDriver);
    REDER_ASSEMBLY_CLASS(ParticleSystemDriver);
    REDER_ASSEMBLY_CLASS(ActiveStateDriver);
    REDER_ASSEMBLY_CLASS(PrefabInstanceDriver);
    REDER_ASSEMBLY_CLASS(TimeControlDriver);
    REDER_ASSEMBLY_VALUE_TYPE(ExposedGameObjectReference);
    REDER_ASSEMBLY_CLASS(ControlClipAsset);
    REDER_ASSEMBLY_CLASS(ControlClipTrack);
REDER_ASSEMBLY_END()
