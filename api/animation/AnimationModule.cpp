#include "api/animation/AnimationModule.h"

#include "api/animation/Animation.h"
#include "api/animation/AnimationPlayables.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineAnimationModule)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::PlayMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::QueueMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::StateInfoIndex);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::AvatarIKGoal);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::AnimatorStateInfo);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::AnimatorClipInfo);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Animations::AnimatorControllerPlayable);
    REDER_ASSEMBLY_CLASS(RederEngine::StateMachineBehaviour);
    REDER_ASSEMBLY_CLASS(RederEngine::SharedBetweenAnimatorsAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::Motion);
    REDER_ASSEMBLY_CLASS(RederEngine::AnimationClip);
    REDER_ASSEMBLY_CLASS(RederEngine::AnimationState);
    REDER_ASSEMBLY_CLASS(RederEngine::AnimationEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::Animation);
    REDER_ASSEMBLY_CLASS(RederEngine::Animation::StateEnumerator);
    REDER_ASSEMBLY_CLASS(RederEngine::RuntimeAnimatorController);
    REDER_ASSEMBLY_CLASS(RederEngine::AnimatorOverrideController::DirtyCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::AnimatorOverrideController);
    REDER_ASSEMBLY_CLASS(RederEngine::AvatarMask);
    REDER_ASSEMBLY_CLASS(RederEngine::Animator);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Animations::AnimationClipPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Animations::AnimationMixerPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Animations::AnimationLayerMixerPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Animations::AnimationMotionXToDeltaPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Animations::AnimationOffsetPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Animations::AnimationRemoveScalePlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Animations::AnimationPosePlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Experimental::Animations::AnimationScriptPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Animations::AnimationPlayableOutput);
    REDER_ASSEMBLY_CLASS(RederEngine::Animations::AnimationPlayableGraphExtensions);
    REDER_ASSEMBLY_CLASS(RederEngine::Animations::AnimationPlayableExtensions);
    REDER_ASSEMBLY_CLASS(RederEngine::Animations::AnimationOutputBinding);
REDER_ASSEMBLY_END()
