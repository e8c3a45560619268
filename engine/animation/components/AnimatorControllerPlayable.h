// Runs one animator controller inside a playable graph: it owns the controller's run-time records
// (input, memory, workspace) and the fixed sub-graph below it (a layer mixer over each layer's
// state-machine mixer). Every frame the graph's preparation advances the state machines by the
// graph's time and speed; the Animator's passes then blend what they set up. It answers the
// Animator's parameter sets, state queries and Play/CrossFade requests.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/StateMachineMixers.h"
#include "engine/animation/runtime/ControllerMemory.h"
#include "engine/objects/PPtr.h"

class AnimationLayerMixerPlayable;
class RuntimeAnimatorController;

class AnimatorControllerPlayable final : public AnimationPlayable, public IAnimatorControllerPlayable, public IStateMachineBehaviourSender
{
public:
    static AnimatorControllerPlayable* Create(PlayableGraph& graph, RuntimeAnimatorController* controller);
    AnimatorControllerPlayable();
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimatorControllerPlayable"); }

    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const override { return m_Controller.Resolve(); }
    // The controller's records and sub-graph made again, as for a controller that was not valid
    // when it was set.
    void RebuildController() override;
    void* GetPlayedAsset() const override { return GetController(); }
    // The controller's multi-threaded state machine setting.
    bool CanEvaluateInJob() const override { return m_CanEvaluateInJob; }
    // The state machines advance by the visit's delta time times its effective speed.
    void PrepareFrame(VisitContext& context) override;

    // ---- the Animator's side
    bool IsValid() const override { return m_Memory != nullptr; }
    int32_t GetLayerCount() const override;
    bool IsLayerIKPass(int32_t layer) const override;
    int32_t GetLayerStateMachine(int32_t layer) const override;
    float GetLayerWeight(int32_t layer) override;
    void SetLayerWeight(int32_t layer, float weight);
    bool GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) override;
    int32_t SetBool(int32_t id, bool value) override;
    void SetSpeed(float speed) override;
    void ClearReversePlayback() override {}
    void CrossFade(int32_t layer, int32_t stateHash, float timeOffset, float duration, float transitionTime) override;
    bool HasStateMachineBehaviours() const override;
    // The Animator's prepare pass: a frame's preparation of the controller's tree.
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
    // Where each state's and state machine's behaviours lie in the instance list; null without
    // a controller.
    const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() const;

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
    const ControllerMemory* GetControllerMemory() const { return m_Memory; }
    // The memory becomes its own one-block image (the former records are freed); nothing when it
    // is one already.
    void SnapshotMemory() override;
    // The image (of a memory of this controller) becomes the memory, in the current block when
    // it fits, else in a new one; the mixers follow the restored state and the next frame
    // preparation leaves it as it is. An image of another layout is refused with an error.
    void RestoreMemory(const void* image, uint64_t size);
    // The held snapshot comes back as a restored memory.
    void RestoreSnapshot() override;
    uint64_t GetSnapshotSize() const { return m_SnapshotSize; }

    // ---- the playable's side
    void AllocateMemory(const AnimationBindingContext& context) override;
    void FreeMemory() override;
    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    // Each layer's playables capture that layer's own result.
    void AfterEvaluation(const AnimationBindingContext& context, const ravidez::AnimationNodeResult* result) override;
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight) override;
    void CollectControllerPlayables(dynamic_array<AnimationPlayable*>& list) override { list.push_back(this); }
    void CollectReferencedObjects(GenericSlowGarbageCollector& collector) override;
    void Cleanup() override;

private:
    // The pass input with the curve-driven parameters required (root pass) or left out (value
    // pass), over the controller's default values.
    AnimationPassInput WithCurveParameters(const AnimationPassInput& input, bool required);
    void CreateControllerData();
    void LoadClips(RuntimeAnimatorController& controller);
    void ReleaseControllerData();
    void BuildSubGraph();
    void DestroySubGraph();
    void UpdateStateMachines(float deltaTime);
    void ApplyLayerWeights();
    StateMachineInput MakeInput(uint32_t machine, float deltaTime);
    StateMachineMemory& MachineMemory(uint32_t machine) const { return *m_Memory->m_StateMachineMemory[machine]; }
    StateMachineOutput& MachineOutput(uint32_t machine) const { return *m_Workspace->m_StateMachineOutput[machine]; }
    // The mixers and their clips read the state machines' memories where they now are.
    void PointMixersAtMemory();
    // The parameter's slot, or a status when it cannot be used as the kind.
    int32_t FindParameter(int32_t id, uint32_t kind, bool set, uint32_t& slot) const;
    template<class T>
    int32_t ReadParameter(int32_t id, uint32_t kind, T& value) const;
    template<class T>
    int32_t WriteParameter(int32_t id, uint32_t kind, T value);
    const LayerConstant& Layer(int32_t layer) const { return *m_Constant->m_LayerArray[size_t(layer)]; }

    PPtr<RuntimeAnimatorController> m_Controller;
    const ControllerConstant* m_Constant = nullptr;
    ControllerInput* m_Input = nullptr;
    ControllerMemory* m_Memory = nullptr;
    ControllerWorkspace* m_Workspace = nullptr;
    // The byte size of the memory's block when it is an image; 0 while it is built record by record.
    uint64_t m_SnapshotSize = 0;
    // One per state machine; null until the sub-graph is built.
    dynamic_array<StateMachineMixers*> m_Mixers{kMemAnimation};
    dynamic_array<AnimationClip*> m_Clips{kMemAnimation};
    dynamic_array<float> m_ClipLengths{kMemAnimation};
    // Per controller value, the Animator float binding whose curve drives it (-1 none), and the
    // entry of that float in the bound values.
    dynamic_array<int32_t> m_CurveMap{kMemAnimation};
    dynamic_array<int32_t> m_CurveEntries{kMemAnimation};
    ValueArrayMask* m_PassMask = nullptr;
    // The bound defaults with the parameters' values over the curve-driven floats.
    ValueArray* m_ControllerDefaultValues = nullptr;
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
    bool m_CanEvaluateInJob = true;
};
