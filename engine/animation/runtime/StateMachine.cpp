#include "engine/animation/runtime/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/logging/LogAssert.h"
#include "engine/serialize/FieldRenameRegistry.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct TimeWindow
{
    float now;
    float before;
    float speedModifier;
};

const ValueConstant* FindParameter(const StateMachineInput& input, uint32_t id)
{
    const int32_t index = FindValueIndex(input.m_ParameterConstant, id);
    return index < 0 ? nullptr : &input.m_ParameterConstant->m_ValueArray[size_t(index)];
}

bool ReadFloat(const StateMachineInput& input, uint32_t id, float& value)
{
    const ValueConstant* parameter = id == 0 ? nullptr : FindParameter(input, id);
    if (parameter == nullptr || parameter->m_Type != kValueFloat || parameter->m_Index >= input.m_Values->m_FloatCount)
        return false;
    value = input.m_Values->m_FloatValues[parameter->m_Index];
    return true;
}

bool ReadBool(const StateMachineInput& input, uint32_t id, bool& value)
{
    const ValueConstant* parameter = id == 0 ? nullptr : FindParameter(input, id);
    if (parameter == nullptr || (parameter->m_Type != kValueBool && parameter->m_Type != kValueTrigger) || parameter->m_Index >= input.m_Values->m_BoolCount)
        return false;
    value = input.m_Values->m_BoolValues[parameter->m_Index] != 0;
    return true;
}

bool CheckCondition(const ConditionConstant& condition, const StateMachineInput& input)
{
    const ValueConstant* parameter = FindParameter(input, condition.m_EventID);
    if (parameter == nullptr)
        return false;
    const ValueArray& values = *input.m_Values;
    const uint32_t mode = condition.m_ConditionMode;
    const float threshold = condition.m_EventThreshold;
    switch (parameter->m_Type)
    {
    case kValueInt:
    {
        if (parameter->m_Index >= values.m_IntCount)
            return false;
        const float value = float(values.m_IntValues[parameter->m_Index]);
        switch (mode)
        {
        case kConditionEquals: return value == threshold;
        case kConditionNotEqual: return value != threshold;
        case kConditionGreater: return value > threshold;
        case kConditionLess: return value < threshold;
        default: return false;
        }
    }
    case kValueFloat:
    {
        if (parameter->m_Index >= values.m_FloatCount)
            return false;
        const float value = values.m_FloatValues[parameter->m_Index];
        return mode == kConditionGreater ? value > threshold : mode == kConditionLess ? value < threshold : false;
    }
    case kValueBool:
        if (parameter->m_Index >= values.m_BoolCount)
            return false;
        if (mode == kConditionIf)
            return values.m_BoolValues[parameter->m_Index] != 0;
        return mode == kConditionIfNot && values.m_BoolValues[parameter->m_Index] == 0;
    case kValueTrigger:
        return mode == kConditionIf && parameter->m_Index < values.m_BoolCount && values.m_BoolValues[parameter->m_Index] != 0;
    default: return false;
    }
}

bool CheckAllConditions(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, uint32_t count, const StateMachineInput& input)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!CheckCondition(*conditions[i], input))
            return false;
    return true;
}

void ConsumeTransitionTriggers(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, uint32_t count, const StateMachineInput& input,
                               StateMachineWorkspace& workspace)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant& condition = *conditions[i];
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* parameter = FindParameter(input, condition.m_EventID);
        if (parameter != nullptr && parameter->m_Type == kValueTrigger && workspace.m_TriggerConsumed != nullptr &&
            parameter->m_Index < input.m_Values->m_BoolCount)
            workspace.m_TriggerConsumed[parameter->m_Index] = 1;
    }
}

bool SenderStopped(const StateMachineInput& input)
{
    return input.m_Sender != nullptr && !input.m_Sender->CanSend();
}

// Integer part toward zero, as the window test counts whole loops.
float WholeLoops(float time)
{
    return std::trunc(time);
}

bool CheckTransition(const TransitionConstant& transition, const TimeWindow& window, const StateMachineInput& input, float& overshoot)
{
    bool passed = transition.m_ConditionConstantCount > 0;
    overshoot = 0.0f;
    if (transition.m_HasExitTime)
    {
        const float e = transition.m_ExitTime;
        const bool forward = window.speedModifier >= 0.0f;
        passed = false;
        if (e > 1.0f)
        {
            passed = forward ? window.before < e && e <= window.now : window.before > e && e >= window.now;
            overshoot = window.now - e;
        }
        else
        {
            float k = WholeLoops(window.before);
            auto crosses = [&](float loops) {
                const float before = window.before - loops, now = window.now - loops;
                return forward ? before < e && e <= now : before > e && e >= now;
            };
            passed = crosses(k);
            if (!passed && WholeLoops(window.now) != k)
            {
                k = WholeLoops(window.now);
                passed = crosses(k);
            }
            overshoot = (window.now - k) - e;
        }
        if (!passed)
            return false;
    }
    return passed && CheckAllConditions(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount, input);
}

// Follows selectors to a state; a chain longer than the selectors (a cycle) ends on state 0.
uint32_t ResolveDestinationState(const StateMachineConstant& constant, uint32_t destination, const StateMachineInput& input, StateMachineMemory& memory,
                                 StateMachineWorkspace& workspace)
{
    for (uint32_t step = 0; step <= constant.m_SelectorStateConstantCount + 1; ++step)
    {
        if (destination == kNoDestination || SenderStopped(input))
            return 0;
        if (destination < kSelectorStateEncoding)
            return destination < constant.m_StateConstantCount ? destination : 0;
        const uint32_t selectorIndex = destination - kSelectorStateEncoding;
        if (selectorIndex >= constant.m_SelectorStateConstantCount)
            return 0;
        const SelectorStateConstant& selector = *constant.m_SelectorStateConstantArray[selectorIndex];
        memory.m_TransitionType |= selector.m_IsEntry ? 2u : 4u;
        if (input.m_Sender != nullptr && input.m_Sender->HasBehaviourSet())
        {
            input.m_Sender->SendStateMachineMessage(selector.m_FullPathID, selector.m_IsEntry ? kSelectorEntryMessage : kSelectorExitMessage,
                                                    input.m_LayerIndex);
            if (SenderStopped(input))
                return 0;
        }
        bool found = false;
        for (uint32_t i = 0; i < selector.m_TransitionConstantCount && !found; ++i)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[i];
            if (!CheckAllConditions(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount, input))
                continue;
            ConsumeTransitionTriggers(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount, input, workspace);
            destination = transition.m_Destination;
            found = true;
        }
        if (!found)
            return 0;
    }
    return 0;
}

int32_t InterruptionRank(int32_t source, int32_t origin)
{
    static const int32_t ranks[5][3] = {{0, -1, -1}, {0, 1, -1}, {0, -1, 1}, {0, 1, 2}, {0, 2, 1}};
    return ranks[source >= 1 && source <= 4 ? source : 0][origin];
}

struct Evaluation
{
    const StateMachineConstant& constant;
    const StateMachineInput& input;
    StateMachineOutput& output;
    StateMachineMemory& memory;
    StateMachineWorkspace& workspace;

    IStateMachineMotions& Motions() const { return *output.m_Motions; }
    uint32_t Layers() const { return constant.m_SynchronizedLayerCount; }
    const StateConstant& State(uint32_t index) const { return *constant.m_StateConstantArray[index]; }
    float* AutoWeights() const { return memory.m_SynchronizedLayerAutoWeightArray.Get(); }

    float ComputeStateSpeed(const StateConstant& state, StateRole role) const
    {
        float modifier = 1.0f;
        if (!ReadFloat(input, state.m_SpeedParamID, modifier))
            modifier = 1.0f;
        (role == kRoleCurrent ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier) = modifier;
        return input.m_SpeedMultiplier * modifier * std::fabs(state.m_Speed);
    }

    float ComputeStateMotionDuration(const StateConstant& state, StateRole role) const
    {
        bool mirror = state.m_Mirror;
        ReadBool(input, state.m_MirrorParamID, mirror);
        float cycleOffset = state.m_CycleOffset;
        ReadFloat(input, state.m_CycleOffsetParamID, cycleOffset);
        cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);
        float duration = 0.0f;
        float higher = 1.0f; // what the higher synchronized layers with a motion leave over
        for (uint32_t i = Layers(); i-- > 0;)
        {
            Motions().ClearClipWeights(i, role);
            const BlendTreeConstant* tree = GetStateBlendTree(state, i);
            if (tree == nullptr)
                continue;
            BlendTreeInput treeInput{input.m_ParameterConstant, input.m_Values};
            BlendTreeOutput& leaves = *workspace.m_Outputs[i];
            EvaluateBlendTree(*tree, treeInput, leaves, *workspace.m_Workspaces[i], input.m_ClipLengths, input.m_ClipCount);
            Motions().ApplyLeaves(i, role, state, leaves, mirror, cycleOffset);
            const float timing = input.m_SynchronizedLayerTimingWeights != nullptr ? input.m_SynchronizedLayerTimingWeights[i] : 1.0f;
            duration += higher * leaves.duration * timing;
            higher *= 1.0f - timing;
        }
        return duration;
    }

    void EvaluateState(StateRole role, bool jump) const
    {
        const bool next = role == kRoleNext;
        const StateConstant& state = State(next ? memory.m_NextStateIndex : memory.m_CurrentStateIndex);
        float base = ComputeStateMotionDuration(state, role);
        if (base == 0.0f)
            base = 1.0f;
        if (next)
            memory.m_NextStateBaseDuration = base;
        const float speed = ComputeStateSpeed(state, role);
        const float duration = speed == 0.0f ? kInfinity : base / std::fabs(speed);
        (next ? memory.m_NextStateDuration : memory.m_CurrentStateDuration) = duration;
        const float step = speed * input.m_DeltaTime / base;
        float& previous = next ? memory.m_NextStatePreviousTime : memory.m_CurrentStatePreviousTime;
        StateRequest* request = input.m_StateRequest;
        float t, p = previous;
        if (memory.m_PendingStart && request != nullptr && request->m_StateID == 0)
        {
            const float fixed = speed < 0.0f ? -request->m_FixedTime : request->m_FixedTime;
            t = request->m_NormalizedTime + (std::isinf(duration) ? 0.0f : fixed / duration);
            p = t - step;
            memory.m_PendingStart = 0;
            request->m_FixedTime = 0.0f;
        }
        else if (jump && request != nullptr)
        {
            t = memory.m_NextStatePreviousTime + (std::isinf(duration) ? 0.0f : request->m_FixedTime / duration);
            p = t - step;
            request->m_FixedTime = 0.0f;
        }
        else
            t = p + step;
        const float modifier = next ? memory.m_NextStateSpeedModifier : memory.m_CurrentStateSpeedModifier;
        uint32_t& event = next ? output.m_NextEvent : output.m_CurrentEvent;
        for (uint32_t i = 0; i < Layers(); ++i)
        {
            float timeValue = t;
            const bool fromParameter = ReadFloat(input, state.m_TimeParamID, timeValue);
            const bool weighted = Motions().SetTimes(i, role, timeValue, t, p, duration, modifier, fromParameter);
            const bool noWriteDefaults = !state.m_WriteDefaultValues && !weighted;
            Motions().SetHoldPose(i, role, noWriteDefaults);
            output.m_NoWriteDefaults = noWriteDefaults;
            if (event == kStateEventNone)
                event = input.m_FirstEval == 1 ? kStateEventEnter : kStateEventUpdate;
        }
        previous = t;
        output.m_IKOnFeet |= state.m_IKOnFeet;
    }

    void BindStateMotions(StateRole role) const
    {
        const StateConstant& state = State(role == kRoleNext ? memory.m_NextStateIndex : memory.m_CurrentStateIndex);
        for (uint32_t i = 0; i < Layers(); ++i)
            Motions().BindState(i, role, state, GetStateBlendTree(state, i));
    }

    bool CurrentHasWeightedClip(uint32_t layer) const
    {
        return memory.m_InterruptedPoseActive || Motions().CountWeightedStateMotions(layer, kRoleCurrent) > 0;
    }

    // True when a transition of the list fired.
    bool EvaluateTransitionList(const OffsetPtr<OffsetPtr<TransitionConstant>>& list, uint32_t count, int32_t source, const TimeWindow& window) const
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const TransitionConstant& transition = *list[i];
            float overshoot = 0.0f;
            workspace.m_LastCheckPassed = CheckTransition(transition, window, input, overshoot);
            workspace.m_LastOvershoot = overshoot;
            if (!workspace.m_LastCheckPassed)
                continue;
            if (!transition.m_CanTransitionToSelf && !memory.m_InTransition && transition.m_DestinationState == memory.m_CurrentStateIndex)
            {
                workspace.m_LastCheckPassed = false;
                continue;
            }
            ConsumeTransitionTriggers(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount, input, workspace);
            memory.m_InTransition = 1;
            memory.m_TransitionType = 1;
            memory.m_NextStateIndex = ResolveDestinationState(constant, transition.m_DestinationState, input, memory, workspace);
            if (SenderStopped(input))
                return false;
            memory.m_TransitionIndex = int32_t(i);
            memory.m_TransitionSourceStateIndex = source;
            memory.m_TransitionDuration = transition.m_TransitionDuration;
            memory.m_TransitionOffset = transition.m_TransitionOffset;
            memory.m_TransitionTime = 0.0f;
            memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : window.now;
            memory.m_PendingStart = 1;
            memory.m_TransitionFixedDuration = transition.m_HasFixedDuration;
            if (StateRequest* request = input.m_StateRequest)
            {
                request->m_StateID = 0;
                request->m_NormalizedTime = memory.m_TransitionOffset;
                request->m_FixedTime = std::isinf(memory.m_CurrentStateDuration) ? 0.0f : overshoot * memory.m_CurrentStateDuration;
            }
            output.m_NextEvent = kStateEventEnter;
            return true;
        }
        return false;
    }

    void SetAutoWeights() const
    {
        for (uint32_t i = 0; i < Layers(); ++i)
            AutoWeights()[i] = Motions().CountWeightedStateMotions(i, kRoleCurrent) > 0 ? 1.0f : 0.0f;
    }

    bool StartRequestedCrossFade(bool wasInTransition) const
    {
        StateRequest* request = input.m_StateRequest;
        if (!memory.m_PendingStart || request == nullptr)
            return false;
        const int32_t found = FindStateIndex(constant, uint32_t(request->m_StateID));
        if (found < 0)
            return false;
        memory.m_PendingStart = 0;
        memory.m_InTransition = 1;
        memory.m_RequestedTransition = 1;
        memory.m_NextStateIndex = uint32_t(found);
        memory.m_TransitionIndex = memory.m_TransitionSourceStateIndex = -1;
        memory.m_TransitionDuration = request->m_TransitionDuration;
        memory.m_TransitionOffset = request->m_NormalizedTime;
        memory.m_TransitionTime = request->m_TransitionTime;
        memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
        memory.m_TransitionFixedDuration = request->m_FixedDuration;
        memory.m_NextStatePreviousTime = request->m_NormalizedTime;
        output.m_Interrupted = wasInTransition;
        output.m_NextEvent = kStateEventEnter;
        return true;
    }

    // False when the sender stopped the evaluation.
    bool CheckTransitions(const TransitionConstant* active, bool wasInTransition, float before, bool& fired) const
    {
        int32_t passes = 2;
        if (active != nullptr)
        {
            const int32_t source = active->m_InterruptionSource;
            passes = source == 1 || source == 2 ? 2 : source == 3 || source == 4 ? 3 : 0;
        }
        const int32_t origin = active == nullptr ? 0 : memory.m_TransitionSourceStateIndex == -1 ? 0
                                                   : memory.m_TransitionSourceStateIndex == int32_t(memory.m_CurrentStateIndex) ? 1
                                                                                                                                 : 2;
        const int32_t rank = active == nullptr ? 0 : InterruptionRank(active->m_InterruptionSource, origin);
        const float scaledStep = input.m_DeltaTime * input.m_SpeedMultiplier;
        fired = false;
        for (int32_t p = 0; p < passes && !fired && !memory.m_RequestedTransition; ++p)
        {
            // 0 any state, 1 current state, 2 next state
            int32_t which = p == 0 ? 0 : 1;
            if (p > 0 && active != nullptr)
            {
                const int32_t source = active->m_InterruptionSource;
                const bool next = source == 2 || (source == 3 && p == 2) || (source == 4 && p == 1);
                which = next ? 2 : 1;
            }
            const OffsetPtr<OffsetPtr<TransitionConstant>>* list = &constant.m_AnyStateTransitionConstantArray;
            uint32_t count = constant.m_AnyStateTransitionConstantCount;
            int32_t source = -1;
            TimeWindow window{memory.m_CurrentStatePreviousTime, before, memory.m_CurrentStateSpeedModifier};
            if (which == 1)
            {
                const StateConstant& state = State(memory.m_CurrentStateIndex);
                list = &state.m_TransitionConstantArray;
                count = state.m_TransitionConstantCount;
                source = int32_t(memory.m_CurrentStateIndex);
            }
            else if (which == 2)
            {
                const StateConstant& state = State(memory.m_NextStateIndex);
                list = &state.m_TransitionConstantArray;
                count = state.m_TransitionConstantCount;
                source = int32_t(memory.m_NextStateIndex);
                const float now = memory.m_NextStatePreviousTime;
                window = {now, std::isinf(memory.m_NextStateDuration) || memory.m_NextStateDuration == 0.0f ? now : now - scaledStep / memory.m_NextStateDuration,
                          memory.m_NextStateSpeedModifier};
            }
            if (wasInTransition && active != nullptr && active->m_OrderedInterruption)
            {
                if (uint32_t(rank) < uint32_t(p))
                    count = 0;
                else if (origin != 2 && rank == p)
                    count = std::min(count, uint32_t(memory.m_TransitionIndex));
            }
            fired = EvaluateTransitionList(*list, count, source, window);
            if (SenderStopped(input))
                return false;
            output.m_Interrupted = wasInTransition && fired;
        }
        return true;
    }

    void AdvanceCrossFade(const TransitionConstant* active, bool started, bool requestStarted) const
    {
        if (started || memory.m_RebindStateMotions)
            BindStateMotions(kRoleNext);
        const bool fixed = memory.m_TransitionFixedDuration || (active != nullptr && active->m_HasFixedDuration);
        const float scaledStep = input.m_DeltaTime * input.m_SpeedMultiplier;
        const float currentDuration = memory.m_CurrentStateDuration == 0.0f ? 1.0f : memory.m_CurrentStateDuration;
        const float advance = workspace.m_LastCheckPassed ? 0.0f : scaledStep / (fixed ? 1.0f : currentDuration);
        const float scale = fixed ? (std::isinf(memory.m_CurrentStateDuration) ? 1.0f : memory.m_CurrentStateDuration) : 1.0f;
        const float overshoot = workspace.m_LastOvershoot;
        if (memory.m_TransitionDuration == 0.0f)
            memory.m_TransitionTime += 1.0f;
        else
            memory.m_TransitionTime += (advance + overshoot * scale) / memory.m_TransitionDuration;
        EvaluateState(kRoleNext, requestStarted);
        output.m_IKOnFeet |= State(memory.m_NextStateIndex).m_IKOnFeet;
        const float w = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);
        for (uint32_t i = 0; i < Layers(); ++i)
        {
            const bool nextHas = Motions().CountWeightedStateMotions(i, kRoleNext) > 0;
            const bool currentHas = CurrentHasWeightedClip(i) && !Motions().IsCurrentReplaced(i);
            float mixer = w;
            if (nextHas && !currentHas)
                AutoWeights()[i] = w, mixer = 1.0f;
            else if (!nextHas && currentHas)
                AutoWeights()[i] = 1.0f - w, mixer = 0.0f;
            else if (!nextHas && !currentHas)
                AutoWeights()[i] = 0.0f;
            Motions().SetMixerWeights(i, 1.0f - mixer, mixer);
        }
    }

    void CompleteCrossFade() const
    {
        output.m_TransitionCompleted = 1;
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStatePreviousTime = memory.m_CurrentStatePreviousTime;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
        output.m_CurrentEvent = kStateEventExit;
        memory.m_InTransition = memory.m_RequestedTransition = 0;
        memory.m_TransitionTime = memory.m_TransitionOffset = 0.0f;
        memory.m_TransitionIndex = memory.m_TransitionSourceStateIndex = -1;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        memory.m_ReleaseInterruptedPose = 1;
    }

    void BeginFrame() const
    {
        output.m_TransitionCompleted = 0;
        output.m_CurrentEvent = output.m_NextEvent = output.m_InterruptionEvent = kStateEventNone;
        workspace.m_LastCheckPassed = false;
        workspace.m_LastOvershoot = 0.0f;
        if (memory.m_ReleaseInterruptedPose)
        {
            for (uint32_t i = 0; i < Layers(); ++i)
                Motions().ReleaseInterruptionPose(i);
            memory.m_ReleaseInterruptedPose = memory.m_InterruptedPoseActive = 0;
        }
    }

    void Run() const
    {
        BeginFrame();
        if (Layers() > 0 && (!CurrentHasWeightedClip(0) || (memory.m_RebindStateMotions && !memory.m_InterruptedPoseActive)))
            BindStateMotions(kRoleCurrent);
        for (uint32_t i = 0; i < Layers(); ++i)
            Motions().SetMixerWeights(i, 1.0f, 0.0f);
        const float before = memory.m_CurrentStatePreviousTime;
        if (!memory.m_InterruptedPoseActive)
            EvaluateState(kRoleCurrent, false);
        else
        {
            const float speed = std::fabs(ComputeStateSpeed(State(memory.m_CurrentStateIndex), kRoleCurrent));
            memory.m_CurrentStateDuration = speed == 0.0f ? kInfinity : memory.m_NextStateBaseDuration / speed;
            output.m_CurrentEvent = kStateEventUpdate;
        }
        const bool wasInTransition = memory.m_InTransition;
        if (wasInTransition)
        {
            memory.m_InterruptedStateIndex = memory.m_NextStateIndex;
            memory.m_InterruptedStatePreviousTime = memory.m_NextStatePreviousTime;
            memory.m_InterruptedStateDuration = memory.m_NextStateDuration;
            memory.m_InterruptedStateSpeedModifier = memory.m_NextStateSpeedModifier;
        }
        SetAutoWeights();
        const bool requestStarted = StartRequestedCrossFade(wasInTransition);
        const TransitionConstant* active = GetActiveTransition(constant, memory);
        bool transitionStarted = false;
        if (!memory.m_RequestedTransition && !requestStarted && !CheckTransitions(active, wasInTransition, before, transitionStarted))
            return;
        if (output.m_Interrupted)
        {
            output.m_InterruptionEvent = kStateEventExit;
            if (!memory.m_InterruptedPoseActive)
            {
                for (uint32_t i = 0; i < Layers(); ++i)
                    Motions().CaptureInterruptionPose(i, output.m_IKOnFeet, Motions().CountWeightedStateMotions(i, kRoleCurrent) == 0);
                memory.m_InterruptedPoseActive = 1;
            }
            for (uint32_t i = 0; i < Layers(); ++i)
                Motions().RestartInterruptionPose(i);
        }
        if (!memory.m_InTransition)
            return;
        AdvanceCrossFade(active, transitionStarted || requestStarted, requestStarted);
        if (memory.m_TransitionTime >= 1.0f)
            CompleteCrossFade();
    }
};
} // namespace

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, RuntimeBaseAllocator& allocator)
{
    void* block = allocator.Allocate(sizeof(StateMachineMemory), 8);
    if (block == nullptr)
        FatalErrorString("Out of memory for a state machine");
    StateMachineMemory* memory = new (block) StateMachineMemory();
    memory->m_SynchronizedLayerCount = constant.m_SynchronizedLayerCount;
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    if (constant.m_SynchronizedLayerCount > 0)
    {
        float* weights = allocator.ConstructArray<float>(constant.m_SynchronizedLayerCount, 4);
        if (weights == nullptr)
            FatalErrorString("Out of memory for a state machine");
        std::fill(weights, weights + constant.m_SynchronizedLayerCount, 0.0f);
        memory->m_SynchronizedLayerAutoWeightArray = weights;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, RuntimeBaseAllocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_SynchronizedLayerAutoWeightArray.Get());
    allocator.Deallocate(memory);
}

StateMachineOutput* CreateStateMachineOutput(RuntimeBaseAllocator& allocator)
{
    void* block = allocator.Allocate(sizeof(StateMachineOutput), 8);
    if (block == nullptr)
        FatalErrorString("Out of memory for a state machine");
    return new (block) StateMachineOutput();
}

void DestroyStateMachineOutput(StateMachineOutput* output, RuntimeBaseAllocator& allocator)
{
    if (output != nullptr)
        allocator.Deallocate(output);
}

void RegisterStateMachineFieldRenames()
{
    RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
    RegisterFieldRename("StateConstant", "m_MotionSetCount", "m_SynchronizedLayerCount");
    RegisterFieldRename("StateMachineConstant", "m_MotionSetCount", "m_SynchronizedLayerCount");
}

uint32_t StateMachineLeafCapacity(const StateMachineConstant& constant)
{
    uint32_t capacity = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *constant.m_StateConstantArray[s];
        for (uint32_t b = 0; b < state.m_BlendTreeCount; ++b)
            capacity = std::max(capacity, CountBlendTreeLeaves(*state.m_BlendTreeConstantArray[b]));
    }
    return capacity;
}

namespace
{
uint32_t NodeCapacity(const StateMachineConstant& constant)
{
    uint32_t capacity = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *constant.m_StateConstantArray[s];
        for (uint32_t b = 0; b < state.m_BlendTreeCount; ++b)
            capacity = std::max(capacity, state.m_BlendTreeConstantArray[b]->m_NodeCount);
    }
    return capacity;
}
} // namespace

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t leafCapacity, RuntimeBaseAllocator& allocator)
{
    void* block = allocator.Allocate(sizeof(StateMachineWorkspace), 8);
    if (block == nullptr)
        FatalErrorString("Out of memory for a state machine");
    StateMachineWorkspace* workspace = new (block) StateMachineWorkspace();
    const uint32_t layers = constant.m_SynchronizedLayerCount;
    workspace->m_LayerCount = layers;
    workspace->m_LeafCapacity = leafCapacity == 0 ? StateMachineLeafCapacity(constant) : leafCapacity;
    if (layers == 0)
        return workspace;
    workspace->m_Outputs = allocator.ConstructArray<BlendTreeOutput*>(layers, 8);
    workspace->m_Workspaces = allocator.ConstructArray<BlendTreeWorkspace*>(layers, 8);
    if (workspace->m_Outputs == nullptr || workspace->m_Workspaces == nullptr)
        FatalErrorString("Out of memory for a state machine");
    const uint32_t nodes = NodeCapacity(constant);
    for (uint32_t i = 0; i < layers; ++i)
    {
        workspace->m_Outputs[i] = CreateBlendTreeOutput(std::max(workspace->m_LeafCapacity, 1u), allocator);
        workspace->m_Workspaces[i] = CreateBlendTreeWorkspace(std::max(nodes, 1u), allocator);
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, RuntimeBaseAllocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->m_LayerCount; ++i)
    {
        DestroyBlendTreeOutput(workspace->m_Outputs[i], allocator);
        DestroyBlendTreeWorkspace(workspace->m_Workspaces[i], allocator);
    }
    allocator.Deallocate(workspace->m_Outputs);
    allocator.Deallocate(workspace->m_Workspaces);
    allocator.Deallocate(workspace);
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace)
{
    output.m_Interrupted = 0;
    if (constant.m_StateConstantCount == 0)
    {
        std::fill_n(memory.m_SynchronizedLayerAutoWeightArray.Get(), memory.m_SynchronizedLayerCount, 0.0f);
        return;
    }
    Evaluation{constant, input, output, memory, workspace}.Run();
}

void EvaluateCurrentStateOnly(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                              StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    if (constant.m_StateConstantCount == 0)
        return;
    const Evaluation evaluation{constant, input, output, memory, workspace};
    evaluation.BindStateMotions(kRoleCurrent);
    evaluation.EvaluateState(kRoleCurrent, false);
    evaluation.SetAutoWeights();
}

bool IsEvaluationStopped(const StateMachineInput& input)
{
    return SenderStopped(input);
}

int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *constant.m_StateConstantArray[i];
        if (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id)
            return int32_t(i);
    }
    return -1;
}

const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = uint32_t(memory.m_TransitionIndex);
    if (memory.m_TransitionSourceStateIndex < 0)
        return index < constant.m_AnyStateTransitionConstantCount ? constant.m_AnyStateTransitionConstantArray[index].Get() : nullptr;
    const uint32_t source = uint32_t(memory.m_TransitionSourceStateIndex);
    if (source >= constant.m_StateConstantCount)
        return nullptr;
    const StateConstant& state = *constant.m_StateConstantArray[source];
    return index < state.m_TransitionConstantCount ? state.m_TransitionConstantArray[index].Get() : nullptr;
}

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t layer)
{
    if (layer >= state.m_BlendTreeConstantIndexCount)
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[layer];
    if (index < 0 || uint32_t(index) >= state.m_BlendTreeCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[size_t(index)].Get();
}
