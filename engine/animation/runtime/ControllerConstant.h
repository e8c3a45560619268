// The compiled form of an animator controller: layers, the state machines they run, states with
// their transitions, conditions and blend trees, and the parameter table with its defaults. A
// tree of plain records linked by OffsetPtr and carved from the owning asset's allocator; an array
// member is a count followed by a pointer to the first element, and an array of records holds one
// OffsetPtr per separately carved record. Once read it is only read.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/HumanPose.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/animation/runtime/ValueArray.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/string/CoreString.h"

// A destination below this is a state index; from it on, a selector index plus this.
constexpr uint32_t kSelectorStateEncoding = 30000;
constexpr uint32_t kNoDestination = 0xFFFFFFFFu;
constexpr uint32_t kNoClip = 0xFFFFFFFFu;
constexpr uint32_t kNoParameter = 0xFFFFFFFFu;

enum BlendTreeType : uint32_t
{
    kBlendTree1D = 0,
    kBlendTreeSimpleDirectional2D = 1,
    kBlendTreeFreeformDirectional2D = 2,
    kBlendTreeFreeformCartesian2D = 3,
    kBlendTreeDirect = 4,
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
};

struct SkeletonMask
{
    static const char* GetTypeString() { return "SkeletonMask"; }
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
};

struct LayerConstant
{
    static const char* GetTypeString() { return "LayerConstant"; }
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineSynchronizedLayerIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0; // 1 additive, anything else override
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

struct ConditionConstant
{
    static const char* GetTypeString() { return "ConditionConstant"; }
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
};

struct TransitionConstant
{
    static const char* GetTypeString() { return "TransitionConstant"; }
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
};

struct SelectorTransitionConstant
{
    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    uint32_t m_Destination = 0;
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    static const char* GetTypeString() { return "SelectorStateConstant"; }
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
};

struct Blend1dDataConstant
{
    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
};

struct MotionNeighborList
{
    static const char* GetTypeString() { return "MotionNeighborList"; }
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray;
};

struct Blend2dDataConstant
{
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    uint32_t m_ChildCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
};

struct BlendDirectDataConstant
{
    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
};

struct BlendTreeNodeConstant
{
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    uint32_t m_BlendType = kBlendTree1D;
    uint32_t m_BlendEventID = kNoParameter;
    uint32_t m_BlendEventYID = kNoParameter;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoClip;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};

// Clip IDs of older data, turned into clip indices while a state is read.
struct LeafInfoConstant
{
    static const char* GetTypeString() { return "LeafInfoConstant"; }
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
};

struct StateConstant
{
    static const char* GetTypeString() { return "StateConstant"; }
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray; // per motion set; -1 none
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    uint32_t m_TimeParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
};

struct StateMachineConstant
{
    static const char* GetTypeString() { return "StateMachineConstant"; }
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_SynchronizedLayerCount = 0;
};

struct ControllerConstant
{
    static const char* GetTypeString() { return "ControllerConstant"; }
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};

// A new record with the default values, carved at alignment 8 (conditions at 4); a failed
// allocation is fatal.
template<class Record>
Record* CreateControllerRecord(RuntimeBaseAllocator& allocator);

// The same record types in every transfer kind but the reference remap (the constant holds no
// references). Readers carve every record and array from the allocator, and the binary writer
// carves the default records it writes for null pointers; type-tree builds may pass null.
template<class TransferFunction>
void TransferControllerConstant(TransferFunction& transfer, OffsetPtr<ControllerConstant>& constant, RuntimeBaseAllocator* allocator,
                                const char* name);

// Checks every index the evaluation follows: layer state machines and motion sets, default states,
// transition destinations, blend-tree indices, tree shape (each non-root node the child of exactly
// one earlier node), per-child arrays, clip indices below clipCount and parameter slots. False with
// a reason when one fails.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, core::string* reason);
