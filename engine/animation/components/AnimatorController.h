// The asset form of a state-machine controller: its compiled constant and the animation set of
// its clips in one chained allocator, the clip list the blend-tree leaves index, the texts behind
// the constant's IDs and the state machine behaviours with the states they belong to. A constant
// whose indices do not hold is refused when read, so the controller plays nothing.
#pragma once
#include <map>
#include "engine/animation/components/RuntimeAnimatorController.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/objects/MessageHandler.h"

struct ControllerConstant;
struct ControllerDescription;

struct StateKey
{
    uint32_t m_StateID = 0; // a state's full path ID, or a state machine's path hash
    int32_t m_LayerIndex = -1;

    static const char* GetTypeString() { return "StateKey"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

struct StateBehaviourRange
{
    StateKey first;
    StateRange second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Which behaviours belong to which state: a range of the index list per (state, layer), each
// index a position in the controller's behaviour list. Kept in the stored order.
struct StateMachineBehaviourVectorDescription
{
    dynamic_array<StateBehaviourRange> m_StateMachineBehaviourRanges{kMemAnimation};
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices{kMemAnimation};

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void Clear();
};

class AnimatorController : public RuntimeAnimatorController
{
    REDER_DECLARE_CLASS(AnimatorController, RuntimeAnimatorController)
    REDER_DECLARE_TRANSFER()
public:
    explicit AnimatorController(MemLabelId label);
    ~AnimatorController() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;

    const ControllerConstant* GetControllerConstant() override { return m_Controller; }
    const AnimationSetBindings* GetAnimationSetBindings() override { return m_AnimationSet; }
    const AnimationClipList& GetAnimationClips() override;
    core::string StringFromID(uint32_t id) override;
    const dynamic_array<PPtr<Object>>* GetStateMachineBehaviours() override { return &m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() override { return &m_Description; }
    bool GetMultiThreadedStateMachine() override { return m_MultiThreadedStateMachine; }
    AnimationClipList GetAnimationClipsCopy() override { return GetAnimationClips(); }

    // Tells the subscribers, then drops the constant, the animation set, the texts and the lists.
    void ClearData();
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    const std::map<uint32_t, core::string>& GetStringTable() const { return m_TOS; }
    AnimationClipList& GetClipList() { return m_AnimationClips; }
    // Replaces the data with a constant built from the description in the controller's own memory,
    // playing these clips; the names it hashes become the ID texts.
    void SetFromDescription(const ControllerDescription& description, const AnimationClipList& clips);
    // Attaches a behaviour to a state (its full path ID) or a state machine (its path hash) of a
    // layer, after those attached there before.
    void AddStateMachineBehaviour(uint32_t stateID, int32_t layer, Object& behaviour);

private:
    template<class TransferFunction>
    void TransferConstant(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferStringTable(TransferFunction& transfer);
    // After a read: a constant or behaviour description whose indices do not hold is dropped.
    void CheckReadController();
    void OnClipChanged(const MessageData&) { NotifyControllerUsers(kDidModifyAnimatorController); }

    AnimationClipList m_AnimationClips{kMemAnimation};
    ravidez::memory::ChainedAllocator m_Allocator;
    ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    AnimationSetBindings* m_AnimationSet = nullptr;
    std::map<uint32_t, core::string> m_TOS;
    bool m_MultiThreadedStateMachine = true;
    StateMachineBehaviourVectorDescription m_Description;
    dynamic_array<PPtr<Object>> m_StateMachineBehaviours{kMemAnimation};
};
