#include "engine/animation/components/AnimationClipPlayable.h"

#include <cmath>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/ClipValueSampling.h"
#include "engine/animation/runtime/ClipMotion.h"
#include "engine/animation/runtime/ClipRootMotion.h"
#include "engine/animation/runtime/StateMachine.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/animation/components/Animator.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"

namespace
{
const ValueArray& ContextDefaults(const AnimationBindingContext& context, const AnimationPassInput& input)
{
    return input.defaultValues != nullptr ? *input.defaultValues : *context.defaultValues;
}

// What unanimated slots take: the defaults, or, for a state that does not write defaults, what
// the lower layers produced.
const ValueArray& SourceOfUnanimated(const AnimationBindingContext& context, const AnimationPassInput& input, bool writeDefaults)
{
    if (writeDefaults || input.additive || input.valuesBelow == nullptr)
        return ContextDefaults(context, input);
    return *input.valuesBelow;
}

// Without a clip: nothing written when defaults are, else the lower layers' values pass through.
void PassValuesBelow(const AnimationPassInput& input, bool writeDefaults, ravidez::AnimationNodeResult& result)
{
    SetValueArrayMask(*result.m_ValuesMask, 0);
    if (writeDefaults || input.valuesBelow == nullptr)
        return;
    if (input.requiredValues != nullptr)
        CopyValueArrayMask(*input.requiredValues, *result.m_ValuesMask);
    else
        SetValueArrayMask(*result.m_ValuesMask, 1);
    ValueArrayMaskedCopy(*input.valuesBelow, *result.m_Values, *result.m_ValuesMask);
}
} // namespace

AnimationClipPlayable* AnimationClipPlayable::Create(PlayableGraph& graph, AnimationClip* clip)
{
    if (clip != nullptr && clip->IsLegacy())
        ErrorString("Legacy clips cannot be used in Playables.");
    AnimationClipPlayable* playable = graph.CreatePlayableOfType<AnimationClipPlayable>();
    playable->SetScriptRestrictions(kPlayableInputsLocked | kPlayableWeightsLocked);
    playable->SetClip(clip);
    return playable;
}

void AnimationClipPlayable::SetTime(double time)
{
    m_PreviousLocalTime = GetTime();
    Playable::SetTime(time);
}

void AnimationClipPlayable::AdvanceTime(double deltaTime)
{
    if (!HasFlag(kPlayableTimeWasSet))
        m_PreviousLocalTime = GetTime();
    Playable::AdvanceTime(deltaTime);
}

void AnimationClipPlayable::SetParameterTime(bool parameterDriven, float time)
{
    if (!parameterDriven)
        m_ParameterTimes[0] = m_ParameterTimes[1] = -1.0f;
    else if (m_ParameterTimes[1] != time)
        m_ParameterTimes[0] = m_ParameterTimes[1], m_ParameterTimes[1] = time;
    else
        // A parameter that stands still plays nothing: its last window must not fire again.
        m_ParameterTimes[0] = time;
}

void AnimationClipPlayable::SetStateIdentity(const StateConstant& state)
{
    m_StateInfo.m_NameID = int32_t(state.m_NameID);
    m_StateInfo.m_PathID = int32_t(state.m_PathID);
    m_StateInfo.m_FullPathID = int32_t(state.m_FullPathID);
    m_StateInfo.m_TagID = int32_t(state.m_TagID);
    m_StateInfo.m_LoopWord = state.m_Loop ? 1 : 0;
}

void AnimationClipPlayable::SetStateTimes(float normalizedTime, float duration, float speed, float speedModifier)
{
    m_StateInfo.m_NormalizedTime = normalizedTime;
    m_StateInfo.m_TimingWord = int32_t(FloatBits(duration));
    m_StateInfo.m_Speed = speed;
    m_StateInfo.m_SpeedWord = int32_t(FloatBits(speedModifier));
}

AnimationClip* AnimationClipPlayable::GetClip() const
{
    return m_Clip.Resolve();
}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    if (clip == GetClip())
        return;
    m_Clip = PPtr<AnimationClip>(clip);
    if (clip != nullptr)
        m_ClipSubscription.Subscribe(clip->GetChangeListeners(), this, &AnimationClipPlayable::OnClipNotification);
    else
        m_ClipSubscription.Reset();
    MarkNeedsRebind(*this);
}

// The clip's run-time data is rebuilt or gone: nothing may point into it until the next rebind.
void AnimationClipPlayable::OnClipNotification(void* userData, int32_t code)
{
    AnimationClipPlayable& playable = *static_cast<AnimationClipPlayable*>(userData);
    playable.FreeMemory();
    if (code == 1)
    {
        playable.m_Clip = PPtr<AnimationClip>();
        playable.m_ClipSubscription.Reset();
    }
    MarkNeedsRebind(playable);
}

ClipTimeResult AnimationClipPlayable::MapTime(double localTime) const
{
    if (m_Constant == nullptr)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float length = m_Constant->m_StopTime - m_Constant->m_StartTime;
    const float normalized = length != 0.0f ? float(localTime / double(length)) : 0.0f;
    return ComputeClipTime(m_Constant->m_LoopTime, normalized < 0.0f, normalized, m_Constant->m_StartTime, m_Constant->m_StopTime,
                           m_Constant->m_CycleOffset + m_CycleOffset, float(GetSpeed()));
}

const float* AnimationClipPlayable::Sample(double localTime)
{
    EvaluateClip(*m_Constant->m_Clip, MapTime(localTime).time, *m_Memory, *m_Output);
    return m_Output->m_Values;
}

void AnimationClipPlayable::AllocateMemory(const AnimationBindingContext& context)
{
    AnimationPlayable::AllocateMemory(context);
    AnimationClip* clip = GetClip();
    m_PreviousWeight = 0.0f;
    m_RootPassDone = false;
    if (clip == nullptr || clip->GetMuscleClip() == nullptr || clip->GetMuscleClip()->m_Clip.IsNull() || context.valueConstant == nullptr)
        return;
    for (uint32_t i = 0; i < context.clipCount; ++i)
        if (context.clips[i].clip == clip)
            m_Tables = &context.clips[i];
    if (m_Tables == nullptr)
        return;
    m_Constant = clip->GetMuscleClip();
    // Size pass: every sample buffer of this clip lands in one block.
    const Clip& constant = *m_Constant->m_Clip;
    uint64_t size = 0;
    for (int i = 0; i < 2; ++i)
    {
        size += ClipMemorySize(constant, size);
        size += ClipOutputSize(constant, size);
    }
    size += ValueArrayMaskSize(*context.valueConstant, size);
    for (int i = 0; i < 3; ++i)
        size += ValueArraySize(*context.valueConstant, size);
    ravidez::memory::BlockAllocator& allocator = GetBindingAllocator();
    allocator.ReserveFirstBlock(((size + 15) & ~uint64_t(15)) + 256, 16);
    // Constant curves past the ones the bindings kept are not worth copying.
    const uint32_t curves = context.constantBindingsDropped ? m_Tables->evaluatedCurveCount : GetClipCurveCount(constant);
    m_Memory = CreateClipMemory(constant, curves, allocator);
    m_Output = CreateClipOutput(*m_Constant->m_Clip, allocator);
    m_PreviousMemory = CreateClipMemory(constant, curves, allocator);
    m_PreviousOutput = CreateClipOutput(*m_Constant->m_Clip, allocator);
    m_Animated = CreateValueArrayMask(*context.valueConstant, allocator);
    m_StartValues = CreateValueArray(*context.valueConstant, allocator);
    m_StopValues = CreateValueArray(*context.valueConstant, allocator);
    m_ReferenceValues = CreateValueArray(*context.valueConstant, allocator);
    if (m_Memory == nullptr || m_Output == nullptr || m_PreviousMemory == nullptr || m_PreviousOutput == nullptr || m_Animated == nullptr || m_StartValues == nullptr || m_StopValues == nullptr ||
        m_ReferenceValues == nullptr)
        FatalErrorString("Out of memory for an animation clip's samples");
    MarkAnimatedSlots();
    ValueDeltasFromClip(*m_Constant, *m_Tables, *m_Animated, *m_StartValues, *m_StopValues, *m_ReferenceValues);
}

void AnimationClipPlayable::MarkAnimatedSlots()
{
    ValueArrayMask& mask = *m_Animated;
    for (uint32_t i = 0; i < mask.m_PositionCount; ++i)
        mask.m_PositionValues[i] = m_Tables->positionCurves[i] != -1;
    for (uint32_t i = 0; i < mask.m_QuaternionCount; ++i)
        mask.m_QuaternionValues[i] = m_Tables->quaternionCurves[i] != -1 || m_Tables->eulerCurves[i] != -1;
    for (uint32_t i = 0; i < mask.m_ScaleCount; ++i)
        mask.m_ScaleValues[i] = m_Tables->scaleCurves[i] != -1;
    for (uint32_t i = 0; i < mask.m_FloatCount; ++i)
        mask.m_FloatValues[i] = m_Tables->floatCurves[i] != -1;
    for (uint32_t i = 0; i < mask.m_IntCount; ++i)
        mask.m_IntValues[i] = m_Tables->intCurves[i] != -1;
}

void AnimationClipPlayable::FreeMemory()
{
    ReleaseBindingBlock();
    m_Constant = nullptr;
    m_Tables = nullptr;
    m_Memory = m_PreviousMemory = nullptr;
    m_Output = m_PreviousOutput = nullptr;
    m_Animated = nullptr;
    m_StartValues = m_StopValues = m_ReferenceValues = nullptr;
    AnimationPlayable::FreeMemory();
}

void AnimationClipPlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    ravidez::AnimationNodeResult& result = *out.result;
    m_RootPassDone = true;
    ResetNodeMotion(result);
    // Floats the pass asks for (the gravity weight, curve-driven parameters) come with the root.
    const bool floats = input.needsGenericValues && input.requiredValues != nullptr;
    const bool values = context.hasRootTransformValues || floats;
    if (m_Constant == nullptr)
    {
        if (values)
            PassValuesBelow(input, m_WriteDefaults, result);
        return;
    }
    const float* sample = Sample(GetTime());
    if (values)
        SetValueArrayMask(*result.m_ValuesMask, 0);
    if (floats)
    {
        FloatValuesFromClip(SourceOfUnanimated(context, input, m_WriteDefaults), sample, *m_Tables, *result.m_Values, *result.m_ValuesMask,
                            m_WriteDefaults ? 0 : 1, input.requiredValues);
        PostProcessPassFloats(*input.requiredValues, input.additive, *result.m_Values);
    }
    if (context.hasRootTransformValues)
        RootValuesWithDeltas(context, input, sample, result);
    if (input.rootMotionRequested && result.m_Motion != nullptr)
    {
        ExtractMotion(context, input, sample, false, *result.m_Motion);
        result.m_Motion->gravityWeight = GravityWeight(context, input, result);
        // An additive clip moves nothing.
        if (input.additive)
            ResetRootMotionResultKeepWeights(*result.m_Motion);
    }
    else if (context.isHumanoid || input.absoluteRootPass)
    {
        // The body and the absolute root still come from where the clip stands now.
        RootMotionResult scratch;
        ResetRootMotionResult(scratch);
        ExtractMotion(context, input, sample, true, scratch);
    }
    if (input.absoluteRootPass)
        WriteAbsoluteRoot(context, input, result);
    const bool rootAnimated = (context.rootPositionSlot != -1 && m_Tables->positionCurves[context.rootPositionSlot] != -1) ||
                              (context.rootRotationSlot != -1 && m_Animated->m_QuaternionValues[context.rootRotationSlot] != 0);
    if (HasMotionCurves(*m_Constant) || HasRootCurves(*m_Constant) || (input.rootMotionRequested && rootAnimated))
        result.m_MotionValid = 1;
}

// The root's values from the sample: relative to the clip's reference when additive, with the
// loop's stop-to-start gap spread over the cycle when loop-blended.
void AnimationClipPlayable::RootValuesWithDeltas(const AnimationBindingContext& context, const AnimationPassInput& input, const float* sample,
                                                 ravidez::AnimationNodeResult& result) const
{
    RootValuesFromClip(context.rootPositionSlot, context.rootRotationSlot, context.rootScaleSlot, SourceOfUnanimated(context, input, m_WriteDefaults),
                       sample, *m_Tables, *result.m_Values, *result.m_ValuesMask, m_WriteDefaults ? 0 : 1);
    if (!input.additive && !LoopBlends())
        return;
    math::xform start, stop, reference;
    RootValueDeltasFromClip(context.rootPositionSlot, context.rootRotationSlot, context.rootScaleSlot, *m_Constant, *m_Animated, *m_Tables, start, stop,
                            reference);
    // Only the root values the clip animates.
    const auto animated = [](int32_t slot, const uint8_t* flags) { return slot != -1 && flags[slot] != 0 ? slot : -1; };
    const TransformSlots slots{animated(context.rootPositionSlot, m_Animated->m_PositionValues),
                               animated(context.rootRotationSlot, m_Animated->m_QuaternionValues),
                               animated(context.rootScaleSlot, m_Animated->m_ScaleValues)};
    if (input.additive)
        XformSubtractReference(slots, reference, *result.m_Values);
    if (LoopBlends())
        XformAddDifference(slots, start, stop, *result.m_Values, MapTime(GetTime()).normalizedTime);
}

// The generic root's move from the previous to the current time, whole loops included; at the
// current time alone (no move) when the previous sample is not wanted.
void AnimationClipPlayable::ExtractMotion(const AnimationBindingContext& context, const AnimationPassInput& input, const float* current, bool currentOnly,
                                          RootMotionResult& motion)
{
    const float* previous = current;
    if (!currentOnly)
    {
        EvaluateClip(*m_Constant->m_Clip, MapTime(m_PreviousLocalTime).time, *m_PreviousMemory, *m_PreviousOutput);
        previous = m_PreviousOutput->m_Values;
    }
    RootTransforms roots;
    RootTransformsFromClip(context.rootPositionSlot, context.rootRotationSlot, *m_Constant, previous, current, *m_Tables, roots);
    GenericRootMotionInput generic;
    generic.previousX = roots.a;
    generic.currentX = roots.b;
    generic.stopX = roots.stop;
    generic.startX = roots.start;
    generic.writePosition = roots.hasPosition != 0;
    generic.writeRotation = roots.hasRotation != 0;
    ClipTimeState time = TimeState(input.absoluteRootPass);
    if (currentOnly)
        time.previousNormalizedTime = time.normalizedTime;
    ExtractRootMotion(*m_Constant, time, previous, current, generic, motion, m_Motion, context.isHumanoid, false);
}

// An absolute-root pass carries the clip's motion transform in the root values, in the Animator's
// scale when the motion moves it.
void AnimationClipPlayable::WriteAbsoluteRoot(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result) const
{
    math::float4 scale{1.0f, 1.0f, 1.0f, 1.0f};
    if (input.rootMotionRequested)
    {
        Transform* node = context.animator != nullptr ? context.animator->GetGameObject().QueryComponent<Transform>() : nullptr;
        const Vector3f s = node != nullptr ? node->GetLocalScale() : Vector3f::one;
        const float human = HumanScaleOf(context);
        scale = {s.x * human, s.y * human, s.z * human, 1.0f};
    }
    if (m_Motion.writePosition && context.rootPositionSlot != -1)
    {
        result.m_Values->m_PositionValues[context.rootPositionSlot] = math::mul(m_Motion.motionX.t, scale);
        result.m_ValuesMask->m_PositionValues[context.rootPositionSlot] = 1;
    }
    if (m_Motion.writeRotation && context.rootRotationSlot != -1)
    {
        result.m_Values->m_QuaternionValues[context.rootRotationSlot] = m_Motion.motionX.q;
        result.m_ValuesMask->m_QuaternionValues[context.rootRotationSlot] = 1;
    }
}

// The clip's "GravityWeight" curve when the pass produced it; otherwise the loop's height blend
// for a humanoid, and full gravity for a human skeleton or an avatar without root bone.
float AnimationClipPlayable::GravityWeight(const AnimationBindingContext& context, const AnimationPassInput& input,
                                           const ravidez::AnimationNodeResult& result) const
{
    const int32_t slot = context.gravityWeightSlot;
    if (slot >= 0 && input.needsGenericValues && uint32_t(slot) < result.m_ValuesMask->m_FloatCount && result.m_ValuesMask->m_FloatValues[slot] != 0)
        return result.m_Values->m_FloatValues[slot];
    const float loopHeight = m_Constant->m_LoopBlendPositionY ? 1.0f : 0.0f;
    if (context.isHumanoid)
        return loopHeight;
    const ravidez::HumanConstant* human = context.avatar != nullptr ? context.avatar->m_Human.Get() : nullptr;
    const bool humanSkeleton = human != nullptr && !human->skeleton.IsNull() && human->skeleton->nodeCount > 0;
    return humanSkeleton || context.rootNodeIndex == -1 ? 1.0f : loopHeight;
}

// As the value pass does: relative to the clip's reference when additive, loop-blended.
void AnimationClipPlayable::PostProcessPassFloats(const ValueArrayMask& required, bool additive, ValueArray& values) const
{
    if (!additive && !LoopBlends())
        return;
    const float u = MapTime(GetTime()).normalizedTime;
    for (uint32_t i = 0; i < values.m_FloatCount && i < required.m_FloatCount && i < m_Animated->m_FloatCount; ++i)
    {
        if (required.m_FloatValues[i] == 0 || m_Animated->m_FloatValues[i] == 0)
            continue;
        if (additive)
            values.m_FloatValues[i] -= m_ReferenceValues->m_FloatValues[i];
        if (LoopBlends())
            values.m_FloatValues[i] += (m_StartValues->m_FloatValues[i] - m_StopValues->m_FloatValues[i]) * u;
    }
}

ClipTimeState AnimationClipPlayable::TimeState(bool writeRootTransform) const
{
    const float length = m_Constant->m_StopTime - m_Constant->m_StartTime;
    ClipTimeState time;
    time.normalizedTime = length != 0.0f ? float(GetTime() / double(length)) : 0.0f;
    time.previousNormalizedTime = length != 0.0f ? float(m_PreviousLocalTime / double(length)) : 0.0f;
    time.speed = float(GetSpeed());
    time.mirror = m_Mirror;
    time.cycleOffset = m_CycleOffset;
    time.writeRootTransform = writeRootTransform;
    time.removeStartOffset = m_RemoveStartOffset;
    return time;
}

void AnimationClipPlayable::SampleHumanPose(const float* sample, bool additive, ravidez::AnimationNodeResult& result) const
{
    if (result.m_HumanPose == nullptr)
        return;
    HumanPose& pose = *result.m_HumanPose;
    EvaluateClipHumanPose(*m_Constant, TimeState(false), sample, m_Motion, pose);
    if (additive)
    {
        HumanPose reference;
        ReadHumanPoseFromReferencePose(*m_Constant, reference);
        SubtractHumanPose(pose, pose, reference);
        for (HumanGoal& goal : pose.m_GoalArray)
            goal.m_X = math::xformIdentity();
    }
    result.m_HumanPoseValid |= HasHumanCurves(*m_Constant) ? 1 : 0;
    if (result.m_HumanPoseB != nullptr)
        CopyHumanPose(*result.m_HumanPoseB, pose, false);
}

void AnimationClipPlayable::ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    if (!m_RootPassDone)
        ProcessRootMotion(context, input, out);
    m_RootPassDone = false;
    ravidez::AnimationNodeResult& result = *out.result;
    if (m_Constant == nullptr)
    {
        PassValuesBelow(input, m_WriteDefaults, result);
        if (context.isHumanoid)
        {
            ResetNodeMotion(result);
            for (HumanPose* pose : {result.m_HumanPose, result.m_HumanPoseB})
                if (pose != nullptr)
                    ResetHumanPose(*pose);
        }
        return;
    }
    const float* sample = Sample(GetTime());
    if (context.isHumanoid)
        SampleHumanPose(sample, input.additive, result);
    SetValueArrayMask(*result.m_ValuesMask, 0);
    ValuesFromClip(SourceOfUnanimated(context, input, m_WriteDefaults), sample, *m_Tables, *result.m_Values, *result.m_ValuesMask,
                   m_WriteDefaults ? 0 : 1, input.requiredValues);
    // Additive clips play their difference from the reference pose; loop blending spreads the
    // gap between the stop and the start over the cycle.
    if (input.additive)
        ValueArraySubtractReference(*m_ReferenceValues, *m_Animated, *result.m_Values);
    if (LoopBlends())
        ValueArrayAddDifference(*m_StartValues, *m_StopValues, *m_Animated, *result.m_Values, MapTime(GetTime()).normalizedTime);
    out.footIKRequested |= m_ApplyFootIK ? 1 : 0;
}

void AnimationClipPlayable::CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight)
{
    AnimationClip* clip = GetClip();
    if (clip == nullptr || m_Constant == nullptr || clip->GetEvents().empty())
        return;
    const bool becameActive = weight > 0.0f && m_PreviousWeight == 0.0f;
    const bool becameInactive = weight == 0.0f && m_PreviousWeight > 0.0f;
    m_PreviousWeight = weight;
    if (weight <= 0.0f && !becameInactive)
        return;
    const float length = m_Constant->m_StopTime - m_Constant->m_StartTime;
    const double span = length != 0.0f ? double(length) : 1.0;
    const float speed = float(GetSpeed());
    // Looping clips wrap backwards below 0 of the playable's own time.
    const bool negativeTime = GetTime() < 0.0;
    const auto map = [&](float normalized, bool negative) {
        return ComputeClipTime(m_Constant->m_LoopTime, negative, normalized, m_Constant->m_StartTime, m_Constant->m_StopTime,
                               m_Constant->m_CycleOffset + m_CycleOffset, speed);
    };
    const bool parameterDriven = m_ParameterTimes[0] >= 0.0f;
    const ClipTimeResult from = map(parameterDriven ? m_ParameterTimes[0] : float(m_PreviousLocalTime / span), negativeTime);
    const ClipTimeResult to = map(parameterDriven ? m_ParameterTimes[1] : float(GetTime() / span), negativeTime);
    AnimationEventClip record{clip, weight};
    record.stateInfo = m_StateInfo;
    const float modifier = m_StateMachineMemory != nullptr ? BitsToFloat(uint32_t(m_StateInfo.m_SpeedWord)) : 1.0f;
    record.speed = modifier * speed;
    record.startTime = from.time;
    record.endTime = to.time;
    // Across a loop the window runs on past the stop instead of wrapping.
    if (to.cycle > from.cycle && speed > 0.0f)
        record.endTime += length * (to.cycle - from.cycle);
    else if (to.cycle < from.cycle && speed < 0.0f)
        record.endTime -= length * (from.cycle - to.cycle);
    if (becameActive)
        record.startTime -= std::copysign(1e-6f, speed);
    // A looping clip fading out of a cross-fade plays on to where the transition ends, and no
    // further.
    if (becameInactive && m_Constant->m_LoopTime && m_StateMachineMemory != nullptr)
    {
        const StateMachineMemory& memory = *m_StateMachineMemory;
        const ClipTimeResult start = map(memory.m_TransitionStartTime, memory.m_TransitionStartTime < 0.0f);
        const float fade = memory.m_TransitionFixedDuration ? memory.m_TransitionDuration : length * memory.m_TransitionDuration;
        float limit = start.time + length * (start.cycle != 0.0f && memory.m_TransitionStartTime == 0.0f ? 1.0f : 0.0f) + fade;
        if (std::fabs(limit - m_Constant->m_StopTime) < 1e-6f)
            limit = m_Constant->m_StopTime;
        if (record.endTime >= limit)
        {
            record.endTime = limit;
            record.fireEvents = !(length != 0.0f && std::floor(limit / length) == limit / length);
            record.startTime = std::min(record.startTime, limit);
        }
    }
    list.push_back(record);
    AnimationPlayable::CollectEventClips(list, weight);
}

void AnimationClipPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    if (AnimationClip* clip = GetClip())
        clips.push_back(clip);
    AnimationPlayable::CollectClips(clips);
}

void AnimationClipPlayable::CollectReferencedObjects(GenericSlowGarbageCollector& collector)
{
    collector.MarkInstanceIDAsRoot(m_Clip.GetInstanceID());
    AnimationPlayable::CollectReferencedObjects(collector);
}

void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationPlayable*>& list)
{
    list.push_back(this);
    AnimationPlayable::CollectClipPlayables(list);
}
