// Runs one animator controller inside a playable graph: its parameters, layer weights and state
// requests, one state machine record set per state machine, and the fixed sub-graph below it (a
// layer mixer over each layer's state-machine mixer). Every frame the Animator's prepare pass
// advances the state machines; the value passes then blend what they set up. It answers the
// Animator's parameter sets, state queries and Play/CrossFade requests.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/StateMachineMixers.h"
#include "engine/animation/runtime/StateMachine.h"
#include "engine/objects/PPtr.h"

class AnimationLayerMixerPlayable;
class RuntimeAnimatorController;

// The run-time state of a controller at one moment: its state machines, parameters, layer
// weights and pending requests.
struct AnimatorControllerSnapshot
{
    std::vector<StateMachineMemory> machines;
    std::vector<std::vector<float>> autoWeights;
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<uint8_t> bools;
    std::vector<float> layerWeights;
    std::vector<StateRequest> requests;
};

class AnimatorControllerPlayable final : public AnimationPlayable, public IAnimatorControllerPlayable, public IStateMachineBehaviourSender
{
public:
    static AnimatorControllerPlayable* Create(PlayableGraph& graph, RuntimeAnimatorController* controller);
    AnimatorControllerPlayable();
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimatorControllerPlayable"); }

    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller.Resolve(); }
    void* GetPlayedAsset() const override { return GetController(); }
    // A controller that sends behaviour messages stays on the main thread.
    bool CanEvaluateInJob() const override { return m_CanEvaluateInJob && !HasStateMachineBehaviours(); }

    // ---- the Animator's side
    bool IsValid() const override { return m_Constant != nullptr; }
    int32_t GetLayerCount() const override;
    bool IsLayerIKPass(int32_t layer) const override;
    float GetLayerWeight(int32_t layer) override;
    void SetLayerWeight(int32_t layer, float weight);
    bool GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) override;
    int32_t SetBool(int32_t id, bool value) override;
    void SetSpeed(float speed) override { m_Speed = speed; }
    void ClearReversePlayback() override {}
    void CrossFade(int32_t layer, int32_t stateHash, float timeOffset, float duration, float transitionTime) override;
    bool HasStateMachineBehaviours() const override;
    void Prepare(float deltaTime) override;
    void AdvanceFirstEval() override;
    void GetStateMessages(int32_t layer, uint32_t& source, uint32_t& interrupted, uint32_t& destination, bool& completed) const override;
    bool SendStateMessages(Animator& animator, const AnimatorStateInfo& info, int32_t layer, uint32_t messages) override;
    bool SendQueuedStateMachineMessages(Animator& animator) override;
    void RebindStateClips() override;
    // ---- the state machines' side: the sender holds while the controller does.
    bool CanSend() const override { return IsValid(); }
    bool HasBehaviourSet() const override { return HasStateMachineBehaviours(); }
    // Evaluation may run in a job: the sub-state machine messages wait for the main thread.
    void SendStateMachineMessage(uint32_t fullPathID, uint32_t kind, int32_t layer) override;

    // ---- state machine behaviours
    // One instance per behaviour of the controller: a clone owned by this playable, or the
    // behaviour itself when its class is shared between Animators (or it has no script).
    // False when there are none.
    bool InstantiateStateMachineBehaviours();
    // Destroys the clones (deferred), then forgets every instance.
    void DestroyStateMachineBehaviours();
    const dynamic_array<int32_t>* GetStateMachineBehaviourInstances() const override { return &m_BehaviourInstances; }

    // ---- parameters: statuses as AnimatorParameterStatus
    int32_t GetFloat(int32_t id, float& value) const;
    int32_t SetFloat(int32_t id, float value);
    int32_t GetInteger(int32_t id, int32_t& value) const;
    int32_t SetInteger(int32_t id, int32_t value);
    int32_t GetBool(int32_t id, bool& value) const;
    int32_t SetTrigger(int32_t id) { return SetBool(id, true); }
    int32_t ResetTrigger(int32_t id) { return SetBool(id, false); }

    // The weighted clips of the layer's current (or next) state; false for an invalid layer and
    // for the current state while an interruption pose stands in for it.
    bool GetAnimatorClipInfo(int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& list);
    // time -infinity: none given. False when the request was refused.
    bool GotoState(int32_t layer, int32_t stateID, bool fixedTime, float time, float transitionDuration, float transitionTime);
    bool ValidateLayerIndex(int32_t layer) const;
    bool IsInTransition(int32_t layer) const;
    const StateMachineMemory* GetStateMachineMemory(int32_t layer) const;
    // A snapshot taken now; restoring one of this controller puts it back exactly, the mixers
    // laid out for an interruption pose as the restored state needs, the state motions bound
    // again on the next frame.
    AnimatorControllerSnapshot SnapshotMemory() const;
    void RestoreMemory(const AnimatorControllerSnapshot& snapshot);

    // ---- the playable's side
    void AllocateMemory(const AnimationBindingContext& context) override;
    void FreeMemory() override;
    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight) override;
    void CollectControllerPlayables(dynamic_array<AnimationPlayable*>& list) override { list.push_back(this); }
    void Cleanup() override;

private:
    struct MachineRecords
    {
        StateMachineMemory* memory = nullptr;
        StateMachineWorkspace* workspace = nullptr;
        StateMachineOutput output;
        StateMachineMixers* mixers = nullptr;
        int32_t mainLayer = -1;
        dynamic_array<float> timingWeights{kMemAnimation};
    };

    AnimationPassInput WithCurveParameters(const AnimationPassInput& input, bool required);
    void CreateControllerData();
    void LoadClips(RuntimeAnimatorController& controller);
    void ReleaseControllerData();
    void BuildSubGraph();
    void DestroySubGraph();
    void UpdateStateMachines(float deltaTime);
    void ApplyLayerWeights();
    StateMachineInput MakeInput(uint32_t machine, float deltaTime);
    // The parameter's slot, or a status when it cannot be used as the kind.
    int32_t FindParameter(int32_t id, uint32_t kind, bool set, uint32_t& slot) const;
    template<class T>
    int32_t ReadParameter(int32_t id, uint32_t kind, T& value) const;
    template<class T>
    int32_t WriteParameter(int32_t id, uint32_t kind, T value);
    const LayerConstant& Layer(int32_t layer) const { return *m_Constant->m_LayerArray[size_t(layer)]; }

    PPtr<RuntimeAnimatorController> m_Controller;
    const ControllerConstant* m_Constant = nullptr;
    ravidez::memory::HeapAllocator m_Allocator{kMemAnimation};
    ValueArray* m_Values = nullptr;
    uint8_t* m_TriggerConsumed = nullptr;
    dynamic_array<float> m_LayerWeights{kMemAnimation};
    dynamic_array<StateRequest> m_Requests{kMemAnimation};
    dynamic_array<MachineRecords> m_Machines{kMemAnimation};
    dynamic_array<AnimationClip*> m_Clips{kMemAnimation};
    dynamic_array<float> m_ClipLengths{kMemAnimation};
    // Per controller value, the Animator float binding whose curve drives it (-1 none).
    dynamic_array<int32_t> m_CurveMap{kMemAnimation};
    ValueArrayMask* m_PassMask = nullptr;
    struct MachineMessage
    {
        uint32_t pathHash;
        uint32_t kind;
        int32_t layer;
    };
    dynamic_array<MachineMessage> m_MachineMessages{kMemAnimation};
    dynamic_array<int32_t> m_BehaviourInstances{kMemAnimation};
    dynamic_array<uint8_t> m_BehaviourIsClone{kMemAnimation};
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    float m_Speed = 1.0f;
    int32_t m_FirstEval = 0;
    bool m_CanEvaluateInJob = true;
};
