// One state machine of a controller run for one frame: the current state's time advances, a
// pending Play/CrossFade request or a transition whose exit time and conditions pass starts a
// cross-fade, running cross-fades advance and complete, and each synchronized layer's mixer gets
// its current/next weights. The mixers are reached through IStateMachineMotions, so the rules run
// the same over the controller's playables and over a test double. Nothing allocates while
// evaluating.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/BlendTree.h"
#include "engine/animation/runtime/ControllerConstant.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/animation/runtime/ValueArray.h"

enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

enum InterruptionSource : int32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4,
};

// Event codes of the state machine output: what happened to a role's state this frame.
constexpr uint32_t kStateEventNone = 128;
constexpr uint32_t kStateEventEnter = 25;
constexpr uint32_t kStateEventExit = 26;
constexpr uint32_t kStateEventUpdate = 28;

// Selector messages sent to the behaviours.
constexpr uint32_t kSelectorEntryMessage = 0x20;
constexpr uint32_t kSelectorExitMessage = 0x40;

enum StateRole : uint32_t
{
    kRoleCurrent = 0,
    kRoleNext = 1,
};

struct StateMachineMemory
{
    uint32_t m_SynchronizedLayerCount = 0;
    OffsetPtr<float> m_SynchronizedLayerAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_InterruptedStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_InterruptedStatePreviousTime = 0.0f;
    float m_ExitStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_NextStateBaseDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_InterruptedStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_InterruptedStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    uint8_t m_InterruptedPoseActive = 0;
    uint8_t m_InTransition = 0;
    uint8_t m_RequestedTransition = 0;
    uint8_t m_PendingStart = 0;
    uint8_t m_TransitionFixedDuration = 0;
    uint8_t m_ReleaseInterruptedPose = 0;
    uint8_t m_RebindStateMotions = 0;
};

// A Play/CrossFade request for one layer; target 0 is one a transition wrote.
struct StateRequest
{
    int32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_FixedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    uint8_t m_FixedDuration = 0;
};

// Receives the selector messages; a behaviour that releases the controller makes CanSend false,
// which stops the evaluation where it stands.
class IStateMachineBehaviourSender
{
public:
    virtual bool CanSend() const = 0;
    virtual bool HasBehaviourSet() const = 0;
    virtual void SendStateMachineMessage(uint32_t fullPathID, uint32_t kind, int32_t layer) = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};

// The mixers of one state machine, one per synchronized layer, each with a current (role 0) and a
// next (role 1) motion.
class IStateMachineMotions
{
public:
    // Binds the state's blend tree (null: no motion for this layer) to the role's clip inputs.
    virtual void BindState(uint32_t layer, StateRole role, const StateConstant& state, const BlendTreeConstant* tree) = 0;
    // The role's clips of nonzero weight.
    virtual uint32_t CountWeightedStateMotions(uint32_t layer, StateRole role) const = 0;
    virtual void ClearClipWeights(uint32_t layer, StateRole role) = 0;
    // The evaluated leaves become the role's clip weights, speeds, mirrors and cycle offsets.
    virtual void ApplyLeaves(uint32_t layer, StateRole role, const StateConstant& state, const BlendTreeOutput& leaves, bool mirror,
                             float cycleOffset) = 0;
    // Sets the role's clip times; true when one of its clips has weight.
    virtual bool SetTimes(uint32_t layer, StateRole role, float time, float normalizedTime, float previousTime, float duration, float speedModifier,
                          bool fromParameter) = 0;
    // Without write defaults and without a weighted clip the layer holds its last pose.
    virtual void SetHoldPose(uint32_t layer, StateRole role, bool hold) = 0;
    virtual void SetMixerWeights(uint32_t layer, float current, float next) = 0;
    virtual void CaptureInterruptionPose(uint32_t layer, bool footIK, bool currentReplaced) = 0;
    virtual void ReleaseInterruptionPose(uint32_t layer) = 0;
    virtual void RestartInterruptionPose(uint32_t layer) = 0;
    virtual bool IsCurrentReplaced(uint32_t layer) const = 0;

protected:
    ~IStateMachineMotions() = default;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const float* m_ClipLengths = nullptr;
    uint32_t m_ClipCount = 0;
    float m_SpeedMultiplier = 1.0f;
    const ValueArrayConstant* m_ParameterConstant = nullptr;
    ValueArray* m_Values = nullptr;
    const float* m_SynchronizedLayerTimingWeights = nullptr;
    StateRequest* m_StateRequest = nullptr;
    int32_t m_FirstEval = 0;
    IStateMachineBehaviourSender* m_Sender = nullptr;
    int32_t m_LayerIndex = 0;
};

struct StateMachineOutput
{
    uint32_t m_CurrentEvent = kStateEventNone;
    uint32_t m_NextEvent = kStateEventNone;
    uint32_t m_InterruptionEvent = kStateEventNone;
    IStateMachineMotions* m_Motions = nullptr;
    uint8_t m_IKOnFeet = 0;
    uint8_t m_NoWriteDefaults = 0;
    uint8_t m_Interrupted = 0;
    uint8_t m_TransitionCompleted = 0;
};

struct StateMachineWorkspace
{
    uint32_t m_LayerCount = 0;
    BlendTreeOutput** m_Outputs = nullptr;
    BlendTreeWorkspace** m_Workspaces = nullptr;
    uint8_t* m_TriggerConsumed = nullptr; // one per bool slot of the parameters
    uint32_t m_LeafCapacity = 0;
    // What the last transition check of the evaluation left.
    bool m_LastCheckPassed = false;
    float m_LastOvershoot = 0.0f;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, RuntimeBaseAllocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, RuntimeBaseAllocator& allocator);
// Leaf capacity 0: the largest leaf count of the machine's trees.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t leafCapacity, RuntimeBaseAllocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, RuntimeBaseAllocator& allocator);
uint32_t StateMachineLeafCapacity(const StateMachineConstant& constant);
// Event codes none, flags clear.
StateMachineOutput* CreateStateMachineOutput(RuntimeBaseAllocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, RuntimeBaseAllocator& allocator);
// Older state machine data stored the synchronized layers as motion sets.
void RegisterStateMachineFieldRenames();

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace);
// Binds and evaluates the current state alone, then sets the auto weights.
void EvaluateCurrentStateOnly(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                              StateMachineMemory& memory, StateMachineWorkspace& workspace);
bool IsEvaluationStopped(const StateMachineInput& input);

int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id);
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory);
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t layer);
