#include "engine/animation/components/AnimatorControllerPlayable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationBlendTreePlayable.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationLayerMixerPlayable.h"
#include "engine/animation/components/AnimationStateMachineMixerPlayable.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/RuntimeAnimatorController.h"
#include "engine/animation/components/StateMachineBehaviourMessages.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/Object.h"
#include "engine/objects/ObjectInstantiation.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
// The hide flags of a behaviour clone: kept out of the hierarchy, saving and unloading scenes.
constexpr uint32_t kBehaviourCloneHideFlags = 61;

bool IsSharedBetweenAnimators(const MonoBehaviour& behaviour)
{
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->isSharedBetweenAnimators != 0;
}

} // namespace

AnimatorControllerPlayable* AnimatorControllerPlayable::Create(PlayableGraph& graph, RuntimeAnimatorController* controller)
{
    AnimatorControllerPlayable* playable = graph.CreatePlayableOfType<AnimatorControllerPlayable>();
    playable->SetScriptRestrictions(kPlayableInputsLocked | kPlayableWeightsLocked);
    playable->SetController(controller);
    return playable;
}

AnimatorControllerPlayable::AnimatorControllerPlayable() = default;

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    if (controller == GetController() && (controller == nullptr || m_Constant != nullptr))
        return;
    DestroySubGraph();
    DestroyStateMachineBehaviours();
    ReleaseControllerData();
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    CreateControllerData();
    BuildSubGraph();
    InstantiateStateMachineBehaviours();
    MarkNeedsRebind(*this);
    const bool inJob = controller != nullptr && controller->GetMultiThreadedStateMachine();
    if (inJob != m_CanEvaluateInJob && GetGraph() != nullptr)
        GetGraph()->RequestJobSafetyCheck();
    m_CanEvaluateInJob = inJob;
}

void AnimatorControllerPlayable::RebuildController()
{
    DestroySubGraph();
    DestroyStateMachineBehaviours();
    ReleaseControllerData();
    CreateControllerData();
    BuildSubGraph();
    InstantiateStateMachineBehaviours();
    MarkNeedsRebind(*this);
}

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetBehaviourVectorDescription() const
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->GetStateMachineBehaviourVectorDescription() : nullptr;
}

void AnimatorControllerPlayable::CreateControllerData()
{
    RuntimeAnimatorController* controller = GetController();
    if (controller == nullptr)
        return;
    const ControllerConstant* constant = controller->GetControllerConstant();
    if (constant == nullptr || constant->m_Values.IsNull())
    {
        DebugStringToFile(FormatString("The Animator Controller (%s) you have used is not valid. Animations will not play", controller->GetName()).c_str(),
                          __FILE__, __LINE__, kAssert);
        return;
    }
    m_Constant = constant;
    LoadClips(*controller);
    m_Input = CreateControllerInput(*constant, GetHeapAllocator());
    m_Memory = CreateControllerMemory(*constant, GetHeapAllocator());
    m_Workspace = CreateControllerWorkspace(*constant, GetHeapAllocator());
    m_SnapshotSize = 0;
}

void AnimatorControllerPlayable::LoadClips(RuntimeAnimatorController& controller)
{
    m_Clips.clear();
    m_ClipLengths.clear();
    for (const PPtr<AnimationClip>& reference : controller.GetAnimationClips())
    {
        AnimationClip* clip = reference.Resolve();
        m_Clips.push_back(clip);
        const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClip() : nullptr;
        m_ClipLengths.push_back(muscle != nullptr ? muscle->m_StopTime - muscle->m_StartTime : 0.0f);
    }
}

void AnimatorControllerPlayable::RebindStateClips()
{
    RuntimeAnimatorController* controller = GetController();
    if (!IsValid() || controller == nullptr)
        return;
    LoadClips(*controller);
    // The states playing now take their new clips at once, leaf by leaf.
    for (uint32_t i = 0; i < m_Mixers.size() && i < m_Memory->m_StateMachineCount; ++i)
    {
        const StateMachineConstant& machine = *m_Constant->m_StateMachineArray[i];
        const StateMachineMemory& memory = MachineMemory(i);
        for (uint32_t layer = 0; layer < m_Mixers[i]->GetLayerCount(); ++layer)
        {
            const bool poseStandsIn = m_Mixers[i]->GetMixer(layer)->GetInterruptionPoseInput() == 0;
            const auto bind = [&](StateRole role, uint32_t stateIndex) {
                if (stateIndex >= machine.m_StateConstantCount)
                    return;
                const StateConstant& state = *machine.m_StateConstantArray[stateIndex];
                m_Mixers[i]->BindState(layer, role, state, GetStateBlendTree(state, layer));
            };
            bind(kRoleCurrent, memory.m_CurrentStateIndex);
            if (!poseStandsIn && memory.m_InTransition)
                bind(kRoleNext, memory.m_NextStateIndex);
        }
    }
    MarkNeedsRebind(*this);
}

void AnimatorControllerPlayable::ReleaseControllerData()
{
    DestroyControllerInput(m_Input, GetHeapAllocator());
    // An image is one block.
    if (m_SnapshotSize != 0)
        GetHeapAllocator().Deallocate(m_Memory);
    else
        DestroyControllerMemory(m_Memory, GetHeapAllocator());
    DestroyControllerWorkspace(m_Workspace, GetHeapAllocator());
    m_Input = nullptr;
    m_Memory = nullptr;
    m_Workspace = nullptr;
    m_SnapshotSize = 0;
    m_Clips.clear();
    m_ClipLengths.clear();
    m_CurveMap.clear();
    m_CurveEntries.clear();
    m_Constant = nullptr;
}

void AnimatorControllerPlayable::BuildSubGraph()
{
    PlayableGraph* graph = GetGraph();
    if (!IsValid() || graph == nullptr)
        return;
    m_Mixers.resize_initialized(m_Constant->m_StateMachineCount, nullptr);
    for (uint32_t i = 0; i < m_Constant->m_StateMachineCount; ++i)
    {
        m_Mixers[i] = REDER_NEW(StateMachineMixers, kMemAnimation)(m_Clips, &MachineMemory(i));
        m_Mixers[i]->Build(*graph, m_Constant->m_StateMachineArray[i]->m_SynchronizedLayerCount, m_Workspace->m_StateMachineWorkspace[i]->m_LeafCapacity);
        MachineOutput(i).m_Motions = m_Mixers[i];
    }
    m_LayerMixer = AnimationLayerMixerPlayable::Create(*graph, int32_t(m_Constant->m_LayerCount));
    m_LayerMixer->SetScriptRestrictions(kControllerInternalRestrictions);
    SetInputCount(1);
    ConnectAnimationInput(m_LayerMixer, this, -1, 0);
    SetInputWeight(0, 1.0f);
    for (uint32_t i = 0; i < m_Constant->m_LayerCount; ++i)
    {
        const LayerConstant& layer = Layer(int32_t(i));
        if (layer.m_StateMachineIndex < m_Mixers.size() && layer.m_StateMachineSynchronizedLayerIndex < m_Mixers[layer.m_StateMachineIndex]->GetLayerCount())
            ConnectAnimationInput(m_Mixers[layer.m_StateMachineIndex]->GetMixer(layer.m_StateMachineSynchronizedLayerIndex), m_LayerMixer, -1, int32_t(i));
    }
    for (uint32_t i = 0; i < m_Memory->m_StateMachineCount; ++i)
    {
        StateMachineInput input = MakeInput(i, 0.0f);
        input.m_SpeedMultiplier = 1.0f;
        EvaluateCurrentStateOnly(*m_Constant->m_StateMachineArray[i], input, MachineOutput(i), MachineMemory(i), *m_Workspace->m_StateMachineWorkspace[i]);
    }
    ApplyLayerWeights();
}

void AnimatorControllerPlayable::DestroySubGraph()
{
    if (m_LayerMixer != nullptr && GetGraph() != nullptr)
        GetGraph()->DestroySubgraph(m_LayerMixer->GetHandle());
    m_LayerMixer = nullptr;
    for (uint32_t i = 0; i < m_Mixers.size(); ++i)
    {
        REDER_DELETE(m_Mixers[i], kMemAnimation);
        if (m_Workspace != nullptr && i < m_Workspace->m_StateMachineCount)
            MachineOutput(i).m_Motions = nullptr;
    }
    m_Mixers.clear();
}

void AnimatorControllerPlayable::PointMixersAtMemory()
{
    for (uint32_t i = 0; i < m_Mixers.size(); ++i)
        m_Mixers[i]->SetMemory(&MachineMemory(i));
}

// The timing weights go to the workspace's scratch, which serves one state machine at a time.
StateMachineInput AnimatorControllerPlayable::MakeInput(uint32_t machine, float deltaTime)
{
    int32_t mainLayer = -1;
    const uint32_t synchronized = m_Constant->m_StateMachineArray[machine]->m_SynchronizedLayerCount;
    float* timing = m_Workspace->m_TimingWeights;
    std::fill_n(timing, synchronized, 0.0f);
    for (uint32_t j = 0; j < m_Constant->m_LayerCount; ++j)
    {
        const LayerConstant& layer = Layer(int32_t(j));
        if (layer.m_StateMachineIndex != machine || layer.m_StateMachineSynchronizedLayerIndex >= synchronized)
            continue;
        float& weight = timing[layer.m_StateMachineSynchronizedLayerIndex];
        if (layer.m_StateMachineSynchronizedLayerIndex == 0)
        {
            weight = 1.0f;
            mainLayer = int32_t(j);
        }
        else
            weight = layer.m_SyncedLayerAffectsTiming ? m_Memory->m_LayerWeights[j] : 0.0f;
    }
    StateMachineWorkspace& workspace = *m_Workspace->m_StateMachineWorkspace[machine];
    workspace.m_TriggerConsumed = m_Workspace->m_TriggerConsumed;
    MachineOutput(machine).m_Motions = machine < m_Mixers.size() ? m_Mixers[machine] : nullptr;
    StateMachineInput input;
    input.m_DeltaTime = deltaTime;
    input.m_ClipLengths = m_ClipLengths.data();
    input.m_ClipCount = uint32_t(m_ClipLengths.size());
    input.m_SpeedMultiplier = m_Input->m_Speed;
    input.m_ParameterConstant = m_Constant->m_Values.Get();
    input.m_Values = m_Memory->m_Values.Get();
    input.m_SynchronizedLayerTimingWeights = timing;
    input.m_StateRequest = mainLayer >= 0 ? &m_Input->m_StateRequests[mainLayer] : nullptr;
    input.m_FirstEval = m_Memory->m_FirstEval;
    input.m_Sender = this;
    input.m_LayerIndex = mainLayer;
    return input;
}

void AnimatorControllerPlayable::SetSpeed(float speed)
{
    if (m_Input != nullptr)
        m_Input->m_Speed = speed;
}

void AnimatorControllerPlayable::Prepare(float deltaTime)
{
    if (GetGraph() == nullptr)
        return;
    // A restored state is shown as it was: nothing below moves on that frame either.
    const bool held = IsValid() && m_Memory->m_Restored != 0;
    PlayableEvaluation::PrepareSubtree(*this, held ? 0.0 : double(deltaTime));
}

void AnimatorControllerPlayable::PrepareFrame(VisitContext& context)
{
    if (!IsValid() || FindAnimationInput(this, 0) == nullptr)
        return;
    // A restored state is shown as it was before it moves on.
    if (m_Memory->m_Restored)
    {
        m_Memory->m_Restored = 0;
        return;
    }
    const float deltaTime = float(context.delta * double(context.info->effectiveSpeed));
    if (m_Memory->m_FirstEval == 0 && deltaTime != 0.0f)
        m_Memory->m_FirstEval = 1;
    UpdateStateMachines(deltaTime);
    // The Animator rebinds and lets the poses capture from the top of the tree.
    Playable* topmost = FindTopmostAnimationPlayable(context.node, kPlayableKindAnimation);
    if (topmost == nullptr)
        return;
    AnimationPlayable& root = *static_cast<AnimationPlayable*>(topmost);
    if (NeedsReallocation() || !IsMemoryAllocated() || SubtreeNeedsRebind())
        root.SetSubtreeNeedsRebind();
    if (IsCapturePending())
        root.SetCapturePending(true);
}

void AnimatorControllerPlayable::UpdateStateMachines(float deltaTime)
{
    SetCapturePending(false);
    // What the last frame's pass did not deliver is stale now.
    m_MachineMessages.clear();
    if (!IsValid())
        return;
    ValueArray& values = *m_Memory->m_Values;
    if (m_Workspace->m_TriggerConsumed != nullptr)
        std::memset(m_Workspace->m_TriggerConsumed, 0, values.m_BoolCount);
    for (uint32_t i = 0; i < m_Memory->m_StateMachineCount; ++i)
    {
        const StateMachineInput input = MakeInput(i, deltaTime);
        StateMachineMemory& memory = MachineMemory(i);
        EvaluateStateMachine(*m_Constant->m_StateMachineArray[i], input, MachineOutput(i), memory, *m_Workspace->m_StateMachineWorkspace[i]);
        if (IsEvaluationStopped(input))
            return;
        if (memory.m_InterruptedPoseActive || MachineOutput(i).m_NoWriteDefaults)
            SetCapturePending(true);
        memory.m_RebindStateMotions = 0;
    }
    for (uint32_t slot = 0; m_Workspace->m_TriggerConsumed != nullptr && slot < values.m_BoolCount; ++slot)
        if (m_Workspace->m_TriggerConsumed[slot])
            values.m_BoolValues[slot] = 0;
    ApplyLayerWeights();
}

void AnimatorControllerPlayable::ApplyLayerWeights()
{
    if (m_LayerMixer == nullptr)
        return;
    for (uint32_t i = 0; i < m_Constant->m_LayerCount; ++i)
    {
        const LayerConstant& layer = Layer(int32_t(i));
        const float weight = i == 0 ? 1.0f : m_Memory->m_LayerWeights[i];
        float automatic = 1.0f;
        if (i > 0 && layer.m_StateMachineIndex < m_Memory->m_StateMachineCount)
        {
            const StateMachineMemory& memory = MachineMemory(layer.m_StateMachineIndex);
            if (layer.m_StateMachineSynchronizedLayerIndex < memory.m_SynchronizedLayerCount)
                automatic = memory.m_SynchronizedLayerAutoWeightArray[layer.m_StateMachineSynchronizedLayerIndex];
        }
        m_LayerMixer->SetInputWeight(int32_t(i), weight * automatic);
        m_LayerMixer->SetLayerWeight(int32_t(i), weight);
        m_LayerMixer->SetLayerAdditive(int32_t(i), layer.m_LayerBlendingMode == 1);
    }
}

bool AnimatorControllerPlayable::HasStateMachineBehaviours() const
{
    RuntimeAnimatorController* controller = GetController();
    const dynamic_array<PPtr<Object>>* behaviours = controller != nullptr ? controller->GetStateMachineBehaviours() : nullptr;
    return IsValid() && behaviours != nullptr && !behaviours->empty();
}

void AnimatorControllerPlayable::AdvanceFirstEval()
{
    if (IsValid() && m_Memory->m_FirstEval == 1)
        m_Memory->m_FirstEval = 2;
}

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return IsValid() ? int32_t(m_Constant->m_LayerCount) : 0;
}

int32_t AnimatorControllerPlayable::GetLayerStateMachine(int32_t layer) const
{
    if (!IsValid() || layer < 0 || uint32_t(layer) >= m_Constant->m_LayerCount)
        return -1;
    return int32_t(Layer(layer).m_StateMachineIndex);
}

bool AnimatorControllerPlayable::IsLayerIKPass(int32_t layer) const
{
    if (!IsValid() || layer < 0 || uint32_t(layer) >= m_Constant->m_LayerCount)
        return false;
    const LayerConstant* constant = m_Constant->m_LayerArray[size_t(layer)].Get();
    return constant != nullptr && constant->m_IKPass;
}

bool AnimatorControllerPlayable::ValidateLayerIndex(int32_t layer) const
{
    if (!IsValid())
        return false;
    if (layer >= 0 && uint32_t(layer) < m_Constant->m_LayerCount)
        return true;
    RuntimeAnimatorController* controller = GetController();
    WarningStringObject(FormatString("Invalid Layer Index '%d'", layer).c_str(), controller != nullptr ? controller->GetInstanceID() : 0);
    return false;
}

float AnimatorControllerPlayable::GetLayerWeight(int32_t layer)
{
    if (!ValidateLayerIndex(layer))
        return layer == 0 ? 1.0f : 0.0f;
    return m_Memory->m_LayerWeights[layer];
}

void AnimatorControllerPlayable::SetLayerWeight(int32_t layer, float weight)
{
    if (ValidateLayerIndex(layer))
        m_Memory->m_LayerWeights[layer] = weight;
}

bool AnimatorControllerPlayable::IsInTransition(int32_t layer) const
{
    const StateMachineMemory* memory = GetStateMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

const StateMachineMemory* AnimatorControllerPlayable::GetStateMachineMemory(int32_t layer) const
{
    if (!IsValid() || layer < 0 || uint32_t(layer) >= m_Constant->m_LayerCount)
        return nullptr;
    const uint32_t machine = Layer(layer).m_StateMachineIndex;
    return machine < m_Memory->m_StateMachineCount ? &MachineMemory(machine) : nullptr;
}

bool AnimatorControllerPlayable::GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info)
{
    if (!ValidateLayerIndex(layer))
        return false;
    const uint32_t machineIndex = Layer(layer).m_StateMachineIndex;
    if (machineIndex >= m_Memory->m_StateMachineCount)
        return false;
    const StateMachineMemory& memory = MachineMemory(machineIndex);
    const StateMachineConstant& machine = *m_Constant->m_StateMachineArray[machineIndex];
    uint32_t index;
    float time, duration, modifier;
    switch (which)
    {
    case 0: index = memory.m_CurrentStateIndex, time = memory.m_CurrentStatePreviousTime, duration = memory.m_CurrentStateDuration, modifier = memory.m_CurrentStateSpeedModifier; break;
    case 1:
        if (!memory.m_InTransition)
            return false;
        index = memory.m_NextStateIndex, time = memory.m_NextStatePreviousTime, duration = memory.m_NextStateDuration, modifier = memory.m_NextStateSpeedModifier;
        break;
    case 2: index = memory.m_ExitStateIndex, time = memory.m_ExitStatePreviousTime, duration = memory.m_ExitStateDuration, modifier = memory.m_ExitStateSpeedModifier; break;
    case 3:
        index = memory.m_InterruptedStateIndex, time = memory.m_InterruptedStatePreviousTime, duration = memory.m_InterruptedStateDuration,
        modifier = memory.m_InterruptedStateSpeedModifier;
        break;
    default: return false;
    }
    if (index >= machine.m_StateConstantCount)
        return false;
    const StateConstant& state = *machine.m_StateConstantArray[index];
    info.m_NameID = int32_t(state.m_NameID);
    info.m_PathID = int32_t(state.m_PathID);
    info.m_FullPathID = int32_t(state.m_FullPathID);
    info.m_NormalizedTime = time;
    info.m_TimingWord = int32_t(FloatBits(duration));
    info.m_Speed = state.m_Speed;
    info.m_SpeedWord = int32_t(FloatBits(modifier));
    info.m_TagID = int32_t(state.m_TagID);
    info.m_LoopWord = state.m_Loop ? 1 : 0;
    return true;
}

void AnimatorControllerPlayable::CrossFade(int32_t layer, int32_t stateHash, float timeOffset, float duration, float transitionTime)
{
    GotoState(layer, stateHash, false, timeOffset, duration, transitionTime);
}

bool AnimatorControllerPlayable::GotoState(int32_t layer, int32_t stateID, bool fixedTime, float time, float transitionDuration, float transitionTime)
{
    if (!IsValid())
        return false;
    if (layer == -1)
    {
        if (stateID == 0)
            layer = 0;
        for (uint32_t i = 0; i < m_Constant->m_LayerCount && layer == -1; ++i)
        {
            const LayerConstant& candidate = Layer(int32_t(i));
            if (candidate.m_StateMachineSynchronizedLayerIndex != 0 || candidate.m_StateMachineIndex >= m_Constant->m_StateMachineCount)
                continue;
            if (FindStateIndex(*m_Constant->m_StateMachineArray[candidate.m_StateMachineIndex], uint32_t(stateID)) != -1)
                layer = int32_t(i);
        }
        if (layer == -1)
            DebugStringToFile("Animator.GotoState: State could not be found", __FILE__, __LINE__, kAssert);
    }
    if (!ValidateLayerIndex(layer))
        return false;
    const LayerConstant& target = Layer(layer);
    if (target.m_StateMachineIndex == kNoDestination)
        return false;
    if (target.m_StateMachineIndex >= m_Constant->m_StateMachineCount)
    {
        DebugStringToFile("Animator.GotoState: Cannot find statemachine", __FILE__, __LINE__, kAssert);
        return false;
    }
    if (target.m_StateMachineSynchronizedLayerIndex != 0)
    {
        DebugStringToFile("Calling Animator.GotoState on Synchronize layer", __FILE__, __LINE__, kAssert);
        return false;
    }
    StateMachineMemory& memory = MachineMemory(target.m_StateMachineIndex);
    const StateMachineConstant& machine = *m_Constant->m_StateMachineArray[target.m_StateMachineIndex];
    if (std::isinf(time) && time < 0.0f)
    {
        const StateConstant& current = *machine.m_StateConstantArray[memory.m_CurrentStateIndex];
        const uint32_t id = uint32_t(stateID);
        if (!memory.m_InTransition && (current.m_NameID == id || current.m_PathID == id || current.m_FullPathID == id))
            return true;
        time = 0.0f;
    }
    memory.m_PendingStart = 1;
    StateRequest& request = m_Input->m_StateRequests[layer];
    request.m_StateID = stateID;
    request.m_NormalizedTime = fixedTime ? 0.0f : time;
    request.m_FixedTime = fixedTime ? time : 0.0f;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    request.m_FixedDuration = fixedTime;
    return true;
}

bool AnimatorControllerPlayable::GetAnimatorClipInfo(int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& list)
{
    if (!ValidateLayerIndex(layer))
        return false;
    const LayerConstant& constant = Layer(layer);
    const uint32_t machine = constant.m_StateMachineIndex;
    if (machine >= m_Mixers.size())
        return false;
    const StateMachineMixers& mixers = *m_Mixers[machine];
    if (current && MachineMemory(machine).m_InterruptedPoseActive)
        return false;
    if (constant.m_StateMachineSynchronizedLayerIndex >= mixers.GetLayerCount())
        return false;
    // Until the next frame releases it, a completed state's motion is still the mixer's next one.
    const bool first = current != (MachineOutput(machine).m_TransitionCompleted != 0);
    const AnimationStateMachineMixerPlayable& mixer = *mixers.GetMixer(constant.m_StateMachineSynchronizedLayerIndex);
    const AnimationBlendTreePlayable* motion = mixers.GetMotion(constant.m_StateMachineSynchronizedLayerIndex, first ? kRoleCurrent : kRoleNext);
    if (motion == nullptr)
        return true;
    const float motionWeight = mixer.GetInputWeight(first ? 0 : 1);
    for (uint32_t i = 0; i < motion->GetClipInputCount(); ++i)
    {
        const float weight = motion->GetInputWeight(int32_t(i));
        AnimationClip* clip = motion->GetClipInput(i)->GetClip();
        if (clip != nullptr && weight != 0.0f)
            list.push_back({clip->GetInstanceID(), motionWeight * weight});
    }
    return true;
}

void AnimatorControllerPlayable::SnapshotMemory()
{
    if (!IsValid() || m_SnapshotSize != 0)
        return;
    uint64_t size = 0;
    ControllerMemory* image = static_cast<ControllerMemory*>(CopyBlob(*m_Memory, GetHeapAllocator(), size));
    if (image == nullptr)
        return;
    DestroyControllerMemory(m_Memory, GetHeapAllocator());
    m_Memory = image;
    m_SnapshotSize = size;
    PointMixersAtMemory();
}

void AnimatorControllerPlayable::RestoreMemory(const void* image, uint64_t size)
{
    if (!IsValid())
        return;
    if (!IsControllerMemoryImageLike(image, size, *m_Memory))
    {
        ErrorString("Animator: the controller state being restored belongs to another controller");
        return;
    }
    if (image != m_Memory)
    {
        if (size > m_SnapshotSize)
        {
            void* block = GetHeapAllocator().Allocate(size, 16);
            if (block == nullptr)
                return;
            if (m_SnapshotSize != 0)
                GetHeapAllocator().Deallocate(m_Memory);
            else
                DestroyControllerMemory(m_Memory, GetHeapAllocator());
            m_Memory = static_cast<ControllerMemory*>(block);
            m_SnapshotSize = size;
        }
        std::memcpy(static_cast<void*>(m_Memory), image, size);
    }
    m_Memory->m_Restored = 1;
    PointMixersAtMemory();
    for (uint32_t i = 0; i < m_Memory->m_StateMachineCount; ++i)
    {
        StateMachineMemory& memory = MachineMemory(i);
        // The motions bound now may play other states than the restored ones.
        memory.m_RebindStateMotions = 1;
        if (i < m_Mixers.size())
            for (uint32_t layer = 0; layer < m_Mixers[i]->GetLayerCount(); ++layer)
                m_Mixers[i]->UpdateInterruption(layer, memory.m_InterruptedPoseActive != 0, MachineOutput(i).m_IKOnFeet != 0);
    }
    ApplyLayerWeights();
}

void AnimatorControllerPlayable::RestoreSnapshot()
{
    if (IsValid() && m_SnapshotSize != 0)
        RestoreMemory(m_Memory, m_SnapshotSize);
}

void AnimatorControllerPlayable::GetStateMessages(int32_t layer, uint32_t& source, uint32_t& interrupted, uint32_t& destination, bool& completed) const
{
    source = interrupted = destination = 0;
    completed = false;
    if (!IsValid() || layer < 0 || uint32_t(layer) >= m_Constant->m_LayerCount || Layer(layer).m_StateMachineIndex >= m_Memory->m_StateMachineCount)
        return;
    const StateMachineOutput& output = MachineOutput(Layer(layer).m_StateMachineIndex);
    auto messages = [](uint32_t code) { return code == kStateEventNone ? 0u : code; };
    source = messages(output.m_CurrentEvent);
    interrupted = messages(output.m_InterruptionEvent);
    destination = messages(output.m_NextEvent);
    completed = output.m_TransitionCompleted != 0;
}

int32_t AnimatorControllerPlayable::FindParameter(int32_t id, uint32_t kind, bool set, uint32_t& slot) const
{
    if (!IsValid())
        return kParameterInvalidPlayable;
    const int32_t index = FindValueIndex(m_Constant->m_Values.Get(), uint32_t(id));
    if (index < 0)
        return kParameterNotFound;
    if (set && size_t(index) < m_CurveMap.size() && m_CurveMap[size_t(index)] >= 0)
        return kParameterDrivenByCurve;
    const ValueConstant& value = m_Constant->m_Values->m_ValueArray[size_t(index)];
    const bool matches = value.m_Type == kind || (kind == kValueBool && value.m_Type == kValueTrigger);
    if (!matches)
        return kParameterTypeMismatch;
    slot = value.m_Index;
    return kParameterDone;
}

namespace
{
// The value array entries of one parameter kind, and their count.
float* Entries(ValueArray& values, float*, uint32_t& count)
{
    count = values.m_FloatCount;
    return values.m_FloatValues.Get();
}
int32_t* Entries(ValueArray& values, int32_t*, uint32_t& count)
{
    count = values.m_IntCount;
    return values.m_IntValues.Get();
}
uint8_t* Entries(ValueArray& values, uint8_t*, uint32_t& count)
{
    count = values.m_BoolCount;
    return values.m_BoolValues.Get();
}
} // namespace

template<class T>
int32_t AnimatorControllerPlayable::ReadParameter(int32_t id, uint32_t kind, T& value) const
{
    uint32_t slot = 0, count = 0;
    const int32_t status = FindParameter(id, kind, false, slot);
    T* entries = status == kParameterDone ? Entries(*m_Memory->m_Values, static_cast<T*>(nullptr), count) : nullptr;
    value = slot < count ? entries[slot] : T(0);
    return status;
}

template<class T>
int32_t AnimatorControllerPlayable::WriteParameter(int32_t id, uint32_t kind, T value)
{
    uint32_t slot = 0, count = 0;
    const int32_t status = FindParameter(id, kind, true, slot);
    T* entries = status == kParameterDone ? Entries(*m_Memory->m_Values, static_cast<T*>(nullptr), count) : nullptr;
    if (slot < count)
        entries[slot] = value;
    return status;
}

int32_t AnimatorControllerPlayable::GetFloat(int32_t id, float& value) const
{
    return ReadParameter(id, kValueFloat, value);
}

int32_t AnimatorControllerPlayable::SetFloat(int32_t id, float value)
{
    return WriteParameter(id, kValueFloat, value);
}

int32_t AnimatorControllerPlayable::GetInteger(int32_t id, int32_t& value) const
{
    return ReadParameter(id, kValueInt, value);
}

int32_t AnimatorControllerPlayable::SetInteger(int32_t id, int32_t value)
{
    return WriteParameter(id, kValueInt, value);
}

int32_t AnimatorControllerPlayable::GetBool(int32_t id, bool& value) const
{
    uint8_t stored = 0;
    const int32_t status = ReadParameter(id, kValueBool, stored);
    value = stored != 0;
    return status;
}

int32_t AnimatorControllerPlayable::SetBool(int32_t id, bool value)
{
    return WriteParameter(id, kValueBool, uint8_t(value ? 1 : 0));
}

// Animator curves on the Animator itself (empty path) drive the parameter of their name.
void AnimatorControllerPlayable::AllocateMemory(const AnimationBindingContext& context)
{
    if (IsMemoryAllocated())
        return;
    AnimationPlayable::AllocateMemory(context);
    m_CurveMap.clear();
    m_CurveEntries.clear();
    if (!IsValid() || context.valueConstant == nullptr)
        return;
    const ValueArrayConstant& parameters = *m_Constant->m_Values;
    const ValueArrayConstant& bound = *context.valueConstant;
    m_CurveMap.resize_initialized(parameters.m_Count, -1);
    m_CurveEntries.resize_initialized(parameters.m_Count, -1);
    const int32_t animatorType = TypeOf<Animator>()->persistentTypeID;
    for (uint64_t i = 0; i < context.floatBindingCount; ++i)
    {
        const GenericBinding& binding = context.floatBindings[i];
        if (binding.typeID != animatorType || binding.path != 0)
            continue;
        const int32_t index = FindValueIndex(&parameters, binding.attribute);
        if (index < 0 || parameters.m_ValueArray[size_t(index)].m_Type != kValueFloat)
            continue;
        m_CurveMap[size_t(index)] = int32_t(i);
        for (uint32_t entry = 0; entry < bound.m_Count; ++entry)
            if (bound.m_ValueArray[entry].m_Type == kValueFloat && bound.m_ValueArray[entry].m_Index == uint32_t(i))
                m_CurveEntries[size_t(index)] = int32_t(entry);
    }
    for (uint32_t i = 0; m_LayerMixer != nullptr && i < m_Constant->m_LayerCount; ++i)
    {
        const LayerConstant& layer = Layer(int32_t(i));
        dynamic_array<LayerMaskEntry> mask(kMemTempAlloc);
        if (!layer.m_SkeletonMask.IsNull())
            for (uint32_t k = 0; k < layer.m_SkeletonMask->m_Count; ++k)
                mask.push_back({layer.m_SkeletonMask->m_Data[k].m_PathHash, layer.m_SkeletonMask->m_Data[k].m_Weight});
        m_LayerMixer->SetLayerMasks(int32_t(i), layer.m_BodyMask, mask);
    }
    m_ControllerDefaultValues = CreateValueArray(bound, GetHeapAllocator());
    if (m_ControllerDefaultValues == nullptr)
        FatalErrorString("Out of memory for an animator controller's default values");
    ValueArrayCopy(*context.defaultValues, *m_ControllerDefaultValues);
    ValueArrayScatter(parameters, *m_Memory->m_Values, bound, *m_ControllerDefaultValues, m_CurveEntries.data());
    if (std::any_of(m_CurveMap.begin(), m_CurveMap.end(), [](int32_t binding) { return binding >= 0; }))
        m_PassMask = CreateValueArrayMask(bound, GetHeapAllocator());
}

void AnimatorControllerPlayable::FreeMemory()
{
    m_CurveMap.clear();
    m_CurveEntries.clear();
    DestroyValueArrayMask(m_PassMask, GetHeapAllocator());
    m_PassMask = nullptr;
    DestroyValueArray(m_ControllerDefaultValues, GetHeapAllocator());
    m_ControllerDefaultValues = nullptr;
    AnimationPlayable::FreeMemory();
}

AnimationPassInput AnimatorControllerPlayable::WithCurveParameters(const AnimationPassInput& input, bool required)
{
    AnimationPassInput copy = input;
    copy.valuesBelow = m_ControllerDefaultValues;
    if (m_PassMask == nullptr)
        return copy;
    const ValueArrayMask* source = input.requiredValues;
    const auto copyEntries = [](const uint8_t* from, uint8_t* to, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            to[i] = from != nullptr ? from[i] : 1;
    };
    copyEntries(source != nullptr ? source->m_PositionValues : nullptr, m_PassMask->m_PositionValues, m_PassMask->m_PositionCount);
    copyEntries(source != nullptr ? source->m_QuaternionValues : nullptr, m_PassMask->m_QuaternionValues, m_PassMask->m_QuaternionCount);
    copyEntries(source != nullptr ? source->m_ScaleValues : nullptr, m_PassMask->m_ScaleValues, m_PassMask->m_ScaleCount);
    copyEntries(source != nullptr ? source->m_FloatValues : nullptr, m_PassMask->m_FloatValues, m_PassMask->m_FloatCount);
    copyEntries(source != nullptr ? source->m_IntValues : nullptr, m_PassMask->m_IntValues, m_PassMask->m_IntCount);
    for (int32_t binding : m_CurveMap)
        if (binding >= 0 && uint32_t(binding) < m_PassMask->m_FloatCount)
            m_PassMask->m_FloatValues[binding] = required ? 1 : 0;
    copy.requiredValues = m_PassMask;
    copy.needsGenericValues = true;
    return copy;
}

void AnimatorControllerPlayable::ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    AnimationPlayable::ProcessAnimation(context, WithCurveParameters(input, false), out);
}

void AnimatorControllerPlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    const bool mapped = m_PassMask != nullptr && IsValid() && context.valueConstant != nullptr;
    // What no clip drives keeps the parameter's own value.
    if (mapped)
        ValueArrayScatter(*m_Constant->m_Values, *m_Memory->m_Values, *context.valueConstant, *out.result->m_Values, m_CurveEntries.data());
    AnimationPlayable::ProcessRootMotion(context, WithCurveParameters(input, true), out);
    if (!IsValid())
        return;
    // A released interruption pose ends the motion-node pass of its clips.
    if (m_Memory->m_StateMachineCount > 0 && MachineMemory(0).m_ReleaseInterruptedPose && input.poseSettings != nullptr)
        input.poseSettings->m_TargetIndex = -1;
    // Curve-driven parameters take the values the clips produced.
    if (mapped)
        ValueArrayGather(*context.valueConstant, *out.result->m_Values, *m_Constant->m_Values, *m_Memory->m_Values, m_CurveEntries.data());
}

void AnimatorControllerPlayable::AfterEvaluation(const AnimationBindingContext& context, const ravidez::AnimationNodeResult*)
{
    if (IsValid() && m_LayerMixer != nullptr && FindAnimationInput(this, 0) != nullptr)
        for (int32_t i = 0; i < m_LayerMixer->GetInputCount(); ++i)
            if (AnimationPlayable* layer = FindAnimationInput(m_LayerMixer, i))
                layer->AfterEvaluation(context, m_LayerMixer->GetLayerResult(i));
    SetCapturePending(false);
}

void AnimatorControllerPlayable::CollectReferencedObjects(GenericSlowGarbageCollector& collector)
{
    collector.MarkInstanceIDAsRoot(m_Controller.GetInstanceID());
    AnimationPlayable::CollectReferencedObjects(collector);
}

void AnimatorControllerPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    for (AnimationClip* clip : m_Clips)
        if (clip != nullptr)
            clips.push_back(clip);
}

// The state machines' event codes decide what each role's clips report: an entered state's clips
// always report (so a clip that starts at weight 0 counts as becoming active later), an exited
// state's clips report at weight 0 (so their events run out to the cross-fade's end), and an
// updated state's clips report while they carry weight.
void AnimatorControllerPlayable::CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight)
{
    if (!IsValid() || m_LayerMixer == nullptr)
        return;
    for (uint32_t i = 0; i < m_Constant->m_LayerCount; ++i)
    {
        const AnimationLayer* layer = m_LayerMixer->GetLayer(int32_t(i));
        const LayerConstant& constant = Layer(int32_t(i));
        if (layer == nullptr || layer->weight == 0.0f || constant.m_StateMachineIndex >= m_Mixers.size())
            continue;
        const StateMachineMixers& mixers = *m_Mixers[constant.m_StateMachineIndex];
        const StateMachineOutput& output = MachineOutput(constant.m_StateMachineIndex);
        if (constant.m_StateMachineSynchronizedLayerIndex >= mixers.GetLayerCount())
            continue;
        const uint32_t synchronized = constant.m_StateMachineSynchronizedLayerIndex;
        const AnimationStateMachineMixerPlayable& mixer = *mixers.GetMixer(synchronized);
        const float d = layer->weight * weight;
        for (const StateRole role : {kRoleCurrent, kRoleNext})
        {
            // Null for the current role while the interruption pose stands in for it.
            AnimationBlendTreePlayable* motion = mixers.GetMotion(synchronized, role);
            if (motion == nullptr)
                continue;
            const float o = d * mixer.GetInputWeight(role == kRoleCurrent ? 0 : 1);
            const uint32_t code = role == kRoleCurrent ? output.m_CurrentEvent : output.m_NextEvent;
            for (uint32_t k = 0; k < motion->GetClipInputCount(); ++k)
            {
                AnimationClipPlayable* clip = motion->GetClipInput(k);
                const float t = motion->GetInputWeight(int32_t(k));
                if (clip == nullptr)
                    continue;
                if (t == 0.0f)
                {
                    if (o > 0.0f)
                        clip->SetPreviousWeight(o);
                    continue;
                }
                const float u = o * t;
                if ((code & 3u) != 0 || u != 0.0f)
                    clip->CollectEventClips(list, (code & 2u) != 0 ? 0.0f : u);
            }
        }
    }
}

void AnimatorControllerPlayable::Cleanup()
{
    DestroySubGraph();
    DestroyStateMachineBehaviours();
    ReleaseControllerData();
    AnimationPlayable::Cleanup();
}

bool AnimatorControllerPlayable::InstantiateStateMachineBehaviours()
{
    if (!IsValid() || !m_BehaviourInstances.empty())
        return true;
    RuntimeAnimatorController* controller = GetController();
    const dynamic_array<PPtr<Object>>* behaviours = controller->GetStateMachineBehaviours();
    if (behaviours == nullptr || behaviours->empty())
        return false;
    // A copy: an awaking clone may change the controller's list.
    const dynamic_array<PPtr<Object>> references(*behaviours);
    m_BehaviourInstances.reserve(references.size());
    core::string className;
    for (const PPtr<Object>& reference : references)
    {
        MonoBehaviour* behaviour = PPtr<MonoBehaviour>::FromInstanceID(reference.GetInstanceID()).Resolve();
        if (behaviour == nullptr || !behaviour->HasInstance() || IsSharedBetweenAnimators(*behaviour))
        {
            m_BehaviourInstances.push_back(reference.GetInstanceID());
            m_BehaviourIsClone.push_back(0);
            continue;
        }
        className = ManagedClassName(behaviour->GetClass());
        MonoBehaviour* clone = ObjectCast<MonoBehaviour>(CloneObject(*behaviour));
        if (clone != nullptr)
            clone->SetHideFlags(kBehaviourCloneHideFlags);
        m_BehaviourInstances.push_back(clone != nullptr ? clone->GetInstanceID() : 0);
        m_BehaviourIsClone.push_back(1);
    }
    const dynamic_array<PPtr<Object>>* after = GetController() != nullptr ? GetController()->GetStateMachineBehaviours() : nullptr;
    if ((after == nullptr || after->empty()) && !m_BehaviourInstances.empty())
    {
        // An Awake reset the Animator: the clones would outlive everything that uses them.
        DestroyStateMachineBehaviours();
        ReleaseControllerData();
        ErrorString(FormatString("An animator Reset was caused during %s::Awake. This will lead to undefined behaviour", className.c_str()).c_str());
    }
    return !m_BehaviourInstances.empty();
}

void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    for (size_t i = 0; i < m_BehaviourInstances.size(); ++i)
    {
        // Only clones: the controller's own behaviours belong to the asset.
        MonoBehaviour* behaviour = m_BehaviourIsClone[i] ? PPtr<MonoBehaviour>::FromInstanceID(m_BehaviourInstances[i]).Resolve() : nullptr;
        if (behaviour != nullptr && !IsSharedBetweenAnimators(*behaviour))
            DestroyObjectAfterDelay(*behaviour, 0.0f);
    }
    m_BehaviourInstances.clear();
    m_BehaviourIsClone.clear();
    m_MachineMessages.clear();
}

bool AnimatorControllerPlayable::SendStateMessages(Animator& animator, const AnimatorStateInfo& info, int32_t layer, uint32_t messages)
{
    RuntimeAnimatorController* controller = GetController();
    if (!IsValid() || controller == nullptr)
        return false;
    const BehaviourMessageContext context{&animator, GetHandle(), &m_BehaviourInstances, GetBehaviourVectorDescription(), this};
    bool received = false;
    for (uint32_t bit = 1; bit != 0 && bit <= messages; bit <<= 1)
        if ((messages & bit) != 0 && IsValid())
            received = SendStateMessage(context, info, layer, bit) || received;
    return received;
}

void AnimatorControllerPlayable::SendStateMachineMessage(uint32_t fullPathID, uint32_t kind, int32_t layer)
{
    if (!m_BehaviourInstances.empty())
        m_MachineMessages.push_back({fullPathID, kind, layer});
}

bool AnimatorControllerPlayable::SendQueuedStateMachineMessages(Animator& animator)
{
    RuntimeAnimatorController* controller = GetController();
    bool received = false;
    // Taken out first: a callback may run the state machines again.
    const dynamic_array<MachineMessage> pending(m_MachineMessages);
    m_MachineMessages.clear();
    for (const MachineMessage& message : pending)
    {
        if (!IsValid() || controller == nullptr || GetController() != controller)
            break;
        const BehaviourMessageContext context{&animator, GetHandle(), &m_BehaviourInstances, GetBehaviourVectorDescription(), this};
        received = ::SendStateMachineMessage(context, message.pathHash, message.layer, message.kind) || received;
    }
    return received;
}
