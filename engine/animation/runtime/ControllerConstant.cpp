#include "engine/animation/runtime/ControllerConstant.h"

#include <cstring>
#include <new>
#include "engine/animation/runtime/MuscleClipTransfer.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

namespace
{
void ReportControllerOutOfMemory()
{
    FatalErrorString("Out of memory while building an animator controller constant.");
}

template<class T>
T* CarveArray(RuntimeBaseAllocator& allocator, uint32_t count, uint64_t alignment)
{
    void* memory = allocator.Allocate(uint64_t(sizeof(T)) * count, alignment);
    if (memory == nullptr)
    {
        ReportControllerOutOfMemory();
        return nullptr;
    }
    std::memset(memory, 0, sizeof(T) * size_t(count));
    T* elements = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

template<class Record>
struct RecordName
{
    static const char* Get() { return Record::GetTypeString(); }
};
template<>
struct RecordName<ValueArrayConstant>
{
    static const char* Get() { return "ValueArrayConstant"; }
};
template<>
struct RecordName<ValueArray>
{
    static const char* Get() { return "ValueArray"; }
};

// Each record's field list, declared before the fields that call them.
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, SkeletonMask& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, LayerConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, ConditionConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, TransitionConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, SelectorTransitionConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, SelectorStateConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, Blend1dDataConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, MotionNeighborList& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, Blend2dDataConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, BlendDirectDataConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, BlendTreeNodeConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, BlendTreeConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, LeafInfoConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, StateConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, StateMachineConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, ValueArrayConstant& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, ValueArray& record, RuntimeBaseAllocator* allocator);
template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, ControllerConstant& record, RuntimeBaseAllocator* allocator);

// One record as a node of its own type.
template<class Record>
struct RecordField
{
    Record* value;
    RuntimeBaseAllocator* allocator;
    static const char* GetTypeString() { return RecordName<Record>::Get(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferRecord(transfer, *value, allocator);
    }
};

// A pointer member: an "OffsetPtr" node whose "data" child is the record. Readers, and the binary
// writer, put a new default record behind a null pointer first.
template<class Record>
struct PointerField
{
    OffsetPtr<Record>* value;
    RuntimeBaseAllocator* allocator;
    uint32_t dataFlags;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Record* record = value->Get();
        if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting)
            if (record == nullptr && allocator != nullptr)
            {
                record = CreateControllerRecord<Record>(*allocator);
                *value = record;
            }
        Record scratch;
        RecordField<Record> field{record != nullptr ? record : &scratch, allocator};
        transfer.Transfer(field, "data", dataFlags);
    }
};

template<class TransferFunction, class Record>
void TransferPointer(TransferFunction& transfer, OffsetPtr<Record>& pointer, RuntimeBaseAllocator* allocator, const char* name, uint32_t dataFlags = 0)
{
    PointerField<Record> field{&pointer, allocator, dataFlags};
    transfer.Transfer(field, name);
}

// An array member: readers carve the stored count of cleared elements (alignment as given) and
// read each; a count of 0 leaves (0, null). Writers write what the pointer holds.
template<class TransferFunction, class T, class ElementTransfer>
void TransferArrayMember(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& pointer, RuntimeBaseAllocator* allocator, const char* name,
                         uint64_t alignment, size_t storedElementSize, ElementTransfer transferElement)
{
    int32_t stored = pointer.IsNull() ? 0 : int32_t(count);
    if (!transfer.BeginArray(name, "vector", stored))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        count = 0;
        pointer = nullptr;
        if (stored > 0 && IsStoredCountPlausible(transfer, stored, storedElementSize, name))
        {
            T* elements = allocator != nullptr ? CarveArray<T>(*allocator, uint32_t(stored), alignment) : nullptr;
            if (elements != nullptr)
            {
                count = uint32_t(stored);
                pointer = elements;
            }
            for (int32_t i = 0; i < stored; ++i)
            {
                T scratch{};
                transferElement(transfer, elements != nullptr ? elements[i] : scratch);
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        T element{};
        transferElement(transfer, element);
    }
    else
    {
        T* elements = pointer.Get();
        for (int32_t i = 0; i < stored; ++i)
            transferElement(transfer, elements[i]);
    }
    transfer.EndArray();
}

template<class TransferFunction, class T>
void TransferPlainArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& pointer, RuntimeBaseAllocator* allocator, const char* name)
{
    TransferArrayMember(transfer, count, pointer, allocator, name, alignof(T) < 4 ? alignof(T) : 4, sizeof(T),
                        [](TransferFunction& t, T& element) { t.Transfer(element, "data"); });
}

template<class TransferFunction, class Record>
void TransferRecordArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<OffsetPtr<Record>>& pointer, RuntimeBaseAllocator* allocator,
                         const char* name)
{
    TransferArrayMember(transfer, count, pointer, allocator, name, 8, 4, [allocator](TransferFunction& t, OffsetPtr<Record>& element) {
        TransferPointer(t, element, allocator, "data");
    });
}

// Vectors of float3 (three stored floats in 16-byte slots) and float4.
template<class TransferFunction>
void TransferFloat3Array(TransferFunction& transfer, uint32_t& count, OffsetPtr<math::float4>& pointer, RuntimeBaseAllocator* allocator, const char* name)
{
    TransferArrayMember(transfer, count, pointer, allocator, name, 16, 12,
                        [](TransferFunction& t, math::float4& element) { muscleclip::TransferFloat3(t, element, "data"); });
}

template<class TransferFunction>
void TransferFloat4Array(TransferFunction& transfer, uint32_t& count, OffsetPtr<math::float4>& pointer, RuntimeBaseAllocator* allocator, const char* name)
{
    TransferArrayMember(transfer, count, pointer, allocator, name, 16, 16,
                        [](TransferFunction& t, math::float4& element) { muscleclip::TransferFloat4(t, element, "data"); });
}

struct SkeletonMaskElementField
{
    SkeletonMaskElement* value;
    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value->m_PathHash, "m_PathHash");
        transfer.Transfer(value->m_Weight, "m_Weight");
    }
};

struct ValueConstantField
{
    ValueConstant* value;
    static const char* GetTypeString() { return "ValueConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value->m_ID, "m_ID");
        transfer.Transfer(value->m_Type, "m_Type");
        transfer.Transfer(value->m_Index, "m_Index");
    }
};

struct BodyMaskField
{
    HumanPoseMask* value;
    static const char* GetTypeString() { return "HumanPoseMask"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value->words[0], "word0");
        transfer.Transfer(value->words[1], "word1");
        transfer.Transfer(value->words[2], "word2");
    }
};

struct Vector2Field
{
    Vector2f* value;
    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value->x, "x");
        transfer.Transfer(value->y, "y");
    }
};

template<class TransferFunction>
void TransferVector2Array(TransferFunction& transfer, uint32_t& count, OffsetPtr<Vector2f>& pointer, RuntimeBaseAllocator* allocator, const char* name)
{
    TransferArrayMember(transfer, count, pointer, allocator, name, 4, 8, [](TransferFunction& t, Vector2f& element) {
        Vector2Field field{&element};
        t.Transfer(field, "data", muscleclip::kMetaVectorNode);
    });
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, SkeletonMask& mask, RuntimeBaseAllocator* allocator)
{
    TransferArrayMember(transfer, mask.m_Count, mask.m_Data, allocator, "m_Data", 4, 8, [](TransferFunction& t, SkeletonMaskElement& element) {
        SkeletonMaskElementField field{&element};
        t.Transfer(field, "data");
    });
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, LayerConstant& layer, RuntimeBaseAllocator* allocator)
{
    transfer.Transfer(layer.m_StateMachineIndex, "m_StateMachineIndex");
    transfer.Transfer(layer.m_StateMachineSynchronizedLayerIndex, "m_StateMachineSynchronizedLayerIndex");
    BodyMaskField mask{&layer.m_BodyMask};
    transfer.Transfer(mask, "m_BodyMask");
    TransferPointer(transfer, layer.m_SkeletonMask, allocator, "m_SkeletonMask");
    transfer.Transfer(layer.m_Binding, "m_Binding");
    transfer.Transfer(layer.m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    transfer.Transfer(layer.m_DefaultWeight, "m_DefaultWeight");
    transfer.Transfer(layer.m_IKPass, "m_IKPass");
    transfer.Transfer(layer.m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming", kMetaAlign);
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, ConditionConstant& condition, RuntimeBaseAllocator*)
{
    transfer.Transfer(condition.m_ConditionMode, "m_ConditionMode");
    transfer.Transfer(condition.m_EventID, "m_EventID");
    transfer.Transfer(condition.m_EventThreshold, "m_EventThreshold");
    transfer.Transfer(condition.m_ExitTime, "m_ExitTime");
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, TransitionConstant& transition, RuntimeBaseAllocator* allocator)
{
    TransferRecordArray(transfer, transition.m_ConditionConstantCount, transition.m_ConditionConstantArray, allocator, "m_ConditionConstantArray");
    transfer.Transfer(transition.m_DestinationState, "m_DestinationState");
    transfer.Transfer(transition.m_FullPathID, "m_FullPathID");
    transfer.Transfer(transition.m_ID, "m_ID");
    transfer.Transfer(transition.m_UserID, "m_UserID");
    transfer.Transfer(transition.m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(transition.m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(transition.m_ExitTime, "m_ExitTime");
    transfer.Transfer(transition.m_HasExitTime, "m_HasExitTime");
    transfer.Transfer(transition.m_HasFixedDuration, "m_HasFixedDuration", kMetaAlign);
    transfer.Transfer(transition.m_InterruptionSource, "m_InterruptionSource");
    transfer.Transfer(transition.m_OrderedInterruption, "m_OrderedInterruption");
    transfer.Transfer(transition.m_CanTransitionToSelf, "m_CanTransitionToSelf", kMetaAlign);
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, SelectorTransitionConstant& transition, RuntimeBaseAllocator* allocator)
{
    transfer.Transfer(transition.m_Destination, "m_Destination");
    TransferRecordArray(transfer, transition.m_ConditionConstantCount, transition.m_ConditionConstantArray, allocator, "m_ConditionConstantArray");
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, SelectorStateConstant& selector, RuntimeBaseAllocator* allocator)
{
    TransferRecordArray(transfer, selector.m_TransitionConstantCount, selector.m_TransitionConstantArray, allocator, "m_TransitionConstantArray");
    transfer.Transfer(selector.m_FullPathID, "m_FullPathID");
    transfer.Transfer(selector.m_IsEntry, "m_IsEntry", kMetaAlign);
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, Blend1dDataConstant& data, RuntimeBaseAllocator* allocator)
{
    TransferPlainArray(transfer, data.m_ChildCount, data.m_ChildThresholdArray, allocator, "m_ChildThresholdArray");
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, MotionNeighborList& list, RuntimeBaseAllocator* allocator)
{
    TransferPlainArray(transfer, list.m_Count, list.m_NeighborArray, allocator, "m_NeighborArray");
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, Blend2dDataConstant& data, RuntimeBaseAllocator* allocator)
{
    TransferVector2Array(transfer, data.m_ChildCount, data.m_ChildPositionArray, allocator, "m_ChildPositionArray");
    TransferPlainArray(transfer, data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, allocator, "m_ChildMagnitudeArray");
    TransferVector2Array(transfer, data.m_ChildPairVectorCount, data.m_ChildPairVectorArray, allocator, "m_ChildPairVectorArray");
    TransferPlainArray(transfer, data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, allocator, "m_ChildPairAvgMagInvArray");
    TransferArrayMember(transfer, data.m_ChildNeighborListCount, data.m_ChildNeighborListArray, allocator, "m_ChildNeighborListArray", 8, 4,
                        [allocator](TransferFunction& t, MotionNeighborList& list) {
                            RecordField<MotionNeighborList> field{&list, allocator};
                            t.Transfer(field, "data");
                        });
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, BlendDirectDataConstant& data, RuntimeBaseAllocator* allocator)
{
    TransferPlainArray(transfer, data.m_ChildCount, data.m_ChildBlendEventIDArray, allocator, "m_ChildBlendEventIDArray");
    transfer.Transfer(data.m_NormalizedBlendValues, "m_NormalizedBlendValues", kMetaAlign);
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, BlendTreeNodeConstant& node, RuntimeBaseAllocator* allocator)
{
    transfer.SetVersion(2);
    transfer.Transfer(node.m_BlendType, "m_BlendType");
    transfer.Transfer(node.m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(node.m_BlendEventYID, "m_BlendEventYID");
    TransferPlainArray(transfer, node.m_ChildCount, node.m_ChildIndices, allocator, "m_ChildIndices");
    TransferPointer(transfer, node.m_Blend1dData, allocator, "m_Blend1dData");
    TransferPointer(transfer, node.m_Blend2dData, allocator, "m_Blend2dData");
    TransferPointer(transfer, node.m_BlendDirectData, allocator, "m_BlendDirectData");
    transfer.Transfer(node.m_ClipID, "m_ClipID");
    transfer.Transfer(node.m_Duration, "m_Duration");
    transfer.Transfer(node.m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(node.m_Mirror, "m_Mirror", kMetaAlign);
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 1 kept the thresholds on the node.
        if (transfer.IsVersionSmallerOrEqual(1) && !transfer.IsVersionSmallerOrEqual(0) && allocator != nullptr)
        {
            if (node.m_Blend1dData.IsNull())
                node.m_Blend1dData = CreateControllerRecord<Blend1dDataConstant>(*allocator);
            if (Blend1dDataConstant* data = node.m_Blend1dData.Get())
                TransferPlainArray(transfer, data->m_ChildCount, data->m_ChildThresholdArray, allocator, "m_ChildThresholdArray");
        }
    }
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, BlendTreeConstant& tree, RuntimeBaseAllocator* allocator)
{
    TransferRecordArray(transfer, tree.m_NodeCount, tree.m_NodeArray, allocator, "m_NodeArray");
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, LeafInfoConstant& info, RuntimeBaseAllocator* allocator)
{
    TransferPlainArray(transfer, info.m_Count, info.m_IDArray, allocator, "m_IDArray");
    transfer.Transfer(info.m_IndexOffset, "m_IndexOffset");
}

// Older states named their leaves' clips by ID; the leaf infos give each ID's clip index. The
// comparison always uses the ID as read, so the last matching entry wins.
void ConvertLeafInfoClipIDs(StateConstant& state, const LeafInfoConstant* infos, uint32_t infoCount)
{
    for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
    {
        const BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            const uint32_t clipID = node->m_ClipID;
            for (uint32_t k = 0; k < infoCount; ++k)
                for (uint32_t l = 0; l < infos[k].m_Count; ++l)
                    if (infos[k].m_IDArray[l] == clipID)
                        node->m_ClipID = l + infos[k].m_IndexOffset;
        }
    }
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, StateConstant& state, RuntimeBaseAllocator* allocator)
{
    transfer.SetVersion(3);
    TransferRecordArray(transfer, state.m_TransitionConstantCount, state.m_TransitionConstantArray, allocator, "m_TransitionConstantArray");
    TransferPlainArray(transfer, state.m_BlendTreeConstantIndexCount, state.m_BlendTreeConstantIndexArray, allocator, "m_BlendTreeConstantIndexArray");
    TransferRecordArray(transfer, state.m_BlendTreeCount, state.m_BlendTreeConstantArray, allocator, "m_BlendTreeConstantArray");
    transfer.Transfer(state.m_NameID, "m_NameID");
    transfer.Transfer(state.m_PathID, "m_PathID");
    transfer.Transfer(state.m_FullPathID, "m_FullPathID");
    transfer.Transfer(state.m_TagID, "m_TagID");
    transfer.Transfer(state.m_SpeedParamID, "m_SpeedParamID");
    transfer.Transfer(state.m_MirrorParamID, "m_MirrorParamID");
    transfer.Transfer(state.m_CycleOffsetParamID, "m_CycleOffsetParamID");
    transfer.Transfer(state.m_TimeParamID, "m_TimeParamID");
    transfer.Transfer(state.m_Speed, "m_Speed");
    transfer.Transfer(state.m_CycleOffset, "m_CycleOffset");
    if constexpr (TransferFunction::kIsReading)
        if (transfer.IsVersionSmallerOrEqual(1))
            state.m_CycleOffset = 0.0f;
    transfer.Transfer(state.m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(state.m_WriteDefaultValues, "m_WriteDefaultValues");
    transfer.Transfer(state.m_Loop, "m_Loop");
    transfer.Transfer(state.m_Mirror, "m_Mirror", kMetaAlign);
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            uint32_t infoCount = 0;
            OffsetPtr<LeafInfoConstant> infos;
            TransferArrayMember(transfer, infoCount, infos, allocator, "m_LeafInfoArray", 8, 8,
                                [allocator](TransferFunction& t, LeafInfoConstant& info) {
                                    RecordField<LeafInfoConstant> field{&info, allocator};
                                    t.Transfer(field, "data");
                                });
            ConvertLeafInfoClipIDs(state, infos.Get(), infoCount);
        }
    }
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, StateMachineConstant& machine, RuntimeBaseAllocator* allocator)
{
    TransferRecordArray(transfer, machine.m_StateConstantCount, machine.m_StateConstantArray, allocator, "m_StateConstantArray");
    TransferRecordArray(transfer, machine.m_AnyStateTransitionConstantCount, machine.m_AnyStateTransitionConstantArray, allocator,
                        "m_AnyStateTransitionConstantArray");
    TransferRecordArray(transfer, machine.m_SelectorStateConstantCount, machine.m_SelectorStateConstantArray, allocator, "m_SelectorStateConstantArray");
    transfer.Transfer(machine.m_DefaultState, "m_DefaultState");
    transfer.Transfer(machine.m_SynchronizedLayerCount, "m_SynchronizedLayerCount");
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, ValueArrayConstant& values, RuntimeBaseAllocator* allocator)
{
    TransferArrayMember(transfer, values.m_Count, values.m_ValueArray, allocator, "m_ValueArray", 4, 12, [](TransferFunction& t, ValueConstant& value) {
        ValueConstantField field{&value};
        t.Transfer(field, "data");
    });
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, ValueArray& values, RuntimeBaseAllocator* allocator)
{
    TransferFloat3Array(transfer, values.m_PositionCount, values.m_PositionValues, allocator, "m_PositionValues");
    TransferFloat4Array(transfer, values.m_QuaternionCount, values.m_QuaternionValues, allocator, "m_QuaternionValues");
    TransferFloat3Array(transfer, values.m_ScaleCount, values.m_ScaleValues, allocator, "m_ScaleValues");
    TransferPlainArray(transfer, values.m_FloatCount, values.m_FloatValues, allocator, "m_FloatValues");
    TransferPlainArray(transfer, values.m_IntCount, values.m_IntValues, allocator, "m_IntValues");
    TransferArrayMember(transfer, values.m_BoolCount, values.m_BoolValues, allocator, "m_BoolValues", 1, 1,
                        [](TransferFunction& t, uint8_t& value) {
                            bool flag = value != 0;
                            t.Transfer(flag, "data");
                            value = flag ? 1 : 0;
                        });
    transfer.Align();
}

template<class TransferFunction>
void TransferRecord(TransferFunction& transfer, ControllerConstant& constant, RuntimeBaseAllocator* allocator)
{
    TransferRecordArray(transfer, constant.m_LayerCount, constant.m_LayerArray, allocator, "m_LayerArray");
    TransferRecordArray(transfer, constant.m_StateMachineCount, constant.m_StateMachineArray, allocator, "m_StateMachineArray");
    TransferPointer(transfer, constant.m_Values, allocator, "m_Values");
    TransferPointer(transfer, constant.m_DefaultValues, allocator, "m_DefaultValues", kMetaAlign);
}
} // namespace

template<class Record>
Record* CreateControllerRecord(RuntimeBaseAllocator& allocator)
{
    constexpr uint64_t alignment = std::is_same_v<Record, ConditionConstant> ? 4 : 8;
    void* memory = allocator.Allocate(sizeof(Record), alignment);
    if (memory == nullptr)
    {
        ReportControllerOutOfMemory();
        return nullptr;
    }
    return new (memory) Record();
}

template<class TransferFunction>
void TransferControllerConstant(TransferFunction& transfer, OffsetPtr<ControllerConstant>& constant, RuntimeBaseAllocator* allocator, const char* name)
{
    ControllerConstant* root = constant.Get();
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting)
        if (root == nullptr && allocator != nullptr)
        {
            root = CreateControllerRecord<ControllerConstant>(*allocator);
            constant = root;
        }
    ControllerConstant scratch;
    RecordField<ControllerConstant> field{root != nullptr ? root : &scratch, allocator};
    transfer.Transfer(field, name);
}

template ControllerConstant* CreateControllerRecord<ControllerConstant>(RuntimeBaseAllocator&);
template LayerConstant* CreateControllerRecord<LayerConstant>(RuntimeBaseAllocator&);
template SkeletonMask* CreateControllerRecord<SkeletonMask>(RuntimeBaseAllocator&);
template StateMachineConstant* CreateControllerRecord<StateMachineConstant>(RuntimeBaseAllocator&);
template StateConstant* CreateControllerRecord<StateConstant>(RuntimeBaseAllocator&);
template TransitionConstant* CreateControllerRecord<TransitionConstant>(RuntimeBaseAllocator&);
template ConditionConstant* CreateControllerRecord<ConditionConstant>(RuntimeBaseAllocator&);
template SelectorStateConstant* CreateControllerRecord<SelectorStateConstant>(RuntimeBaseAllocator&);
template SelectorTransitionConstant* CreateControllerRecord<SelectorTransitionConstant>(RuntimeBaseAllocator&);
template BlendTreeConstant* CreateControllerRecord<BlendTreeConstant>(RuntimeBaseAllocator&);
template BlendTreeNodeConstant* CreateControllerRecord<BlendTreeNodeConstant>(RuntimeBaseAllocator&);
template Blend1dDataConstant* CreateControllerRecord<Blend1dDataConstant>(RuntimeBaseAllocator&);
template Blend2dDataConstant* CreateControllerRecord<Blend2dDataConstant>(RuntimeBaseAllocator&);
template BlendDirectDataConstant* CreateControllerRecord<BlendDirectDataConstant>(RuntimeBaseAllocator&);
template ValueArrayConstant* CreateControllerRecord<ValueArrayConstant>(RuntimeBaseAllocator&);
template ValueArray* CreateControllerRecord<ValueArray>(RuntimeBaseAllocator&);

template void TransferControllerConstant(BinaryWriteTransfer&, OffsetPtr<ControllerConstant>&, RuntimeBaseAllocator*, const char*);
template void TransferControllerConstant(BinaryReadTransfer&, OffsetPtr<ControllerConstant>&, RuntimeBaseAllocator*, const char*);
template void TransferControllerConstant(TypeTreeBuildTransfer&, OffsetPtr<ControllerConstant>&, RuntimeBaseAllocator*, const char*);
template void TransferControllerConstant(TypeTreeReadTransfer&, OffsetPtr<ControllerConstant>&, RuntimeBaseAllocator*, const char*);

namespace
{
bool RefuseConstant(core::string* reason, const core::string& text)
{
    if (reason != nullptr)
        *reason = text;
    return false;
}

bool IsDestinationValid(uint32_t destination, const StateMachineConstant& machine)
{
    if (destination == kNoDestination)
        return true;
    if (destination < kSelectorStateEncoding)
        return destination < machine.m_StateConstantCount;
    return destination - kSelectorStateEncoding < machine.m_SelectorStateConstantCount;
}

bool AreTransitionsValid(const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions, uint32_t count, const StateMachineConstant& machine)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant* transition = transitions[i].Get();
        if (transition == nullptr || !IsDestinationValid(transition->m_DestinationState, machine))
            return false;
    }
    return true;
}

// Two-dimensional data has one position per child; the precomputed arrays are empty or sized
// per child (magnitudes, neighbour lists) or per pair of children.
bool IsBlend2dDataValid(const Blend2dDataConstant* data, uint32_t children)
{
    if (data == nullptr)
        return children == 0;
    const uint64_t pairs = uint64_t(children) * children;
    const auto sized = [](uint64_t count, uint64_t expected) { return count == 0 || count == expected; };
    if (data->m_ChildCount != children || !sized(data->m_ChildMagnitudeCount, children) || !sized(data->m_ChildPairVectorCount, pairs) ||
        !sized(data->m_ChildPairAvgMagInvCount, pairs) || !sized(data->m_ChildNeighborListCount, children))
        return false;
    // A neighbour is weighed through the pair arrays, which must then be there.
    const bool pairsPresent = data->m_ChildPairVectorCount == pairs && data->m_ChildPairAvgMagInvCount == pairs;
    for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
        for (uint32_t k = 0; k < data->m_ChildNeighborListArray[i].m_Count; ++k)
            if (data->m_ChildNeighborListArray[i].m_NeighborArray[k] >= children || !pairsPresent)
                return false;
    return true;
}

bool IsBlendTreeValid(const BlendTreeConstant& tree, uint32_t clipCount, core::string* reason)
{
    dynamic_array<uint8_t> hasParent(tree.m_NodeCount, uint8_t(0), kMemTempAlloc);
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[n].Get();
        if (node == nullptr)
            return RefuseConstant(reason, "a blend tree node is missing");
        if (n > 0 && hasParent[n] == 0)
            return RefuseConstant(reason, FormatString("blend tree node %u is not the child of an earlier node", n));
        for (uint32_t c = 0; c < node->m_ChildCount; ++c)
        {
            const uint32_t child = node->m_ChildIndices[c];
            if (child >= tree.m_NodeCount)
                return RefuseConstant(reason, FormatString("blend tree child index %u is past the %u nodes", child, tree.m_NodeCount));
            if (child <= n || hasParent[child] != 0)
                return RefuseConstant(reason, FormatString("blend tree node %u has another parent or comes before its parent", child));
            hasParent[child] = 1;
        }
        const uint32_t children = node->m_ChildCount;
        bool dataFits = true;
        if (children > 0)
        {
            if (node->m_BlendType == kBlendTree1D)
                dataFits = node->m_Blend1dData.Get() != nullptr && node->m_Blend1dData->m_ChildCount == children;
            else if (node->m_BlendType == kBlendTreeDirect)
                dataFits = node->m_BlendDirectData.Get() != nullptr && node->m_BlendDirectData->m_ChildCount == children;
            else if (node->m_BlendType <= kBlendTreeFreeformCartesian2D)
                dataFits = IsBlend2dDataValid(node->m_Blend2dData.Get(), children);
            else
                dataFits = false;
        }
        else if (node->m_ClipID != kNoClip && node->m_ClipID >= clipCount)
            return RefuseConstant(reason, FormatString("clip index %u is past the %u clips", node->m_ClipID, clipCount));
        if (!dataFits)
            return RefuseConstant(reason, FormatString("blend tree node %u has blend data that does not fit its %u children", n, children));
    }
    return true;
}

bool IsStateValid(const StateConstant& state, const StateMachineConstant& machine, uint32_t clipCount, core::string* reason)
{
    if (!AreTransitionsValid(state.m_TransitionConstantArray, state.m_TransitionConstantCount, machine))
        return RefuseConstant(reason, "a transition destination is past the states or selectors");
    for (uint32_t i = 0; i < state.m_BlendTreeConstantIndexCount; ++i)
    {
        const int32_t index = state.m_BlendTreeConstantIndexArray[i];
        if (index < -1 || (index >= 0 && uint32_t(index) >= state.m_BlendTreeCount))
            return RefuseConstant(reason, FormatString("blend tree index %d is past the %u blend trees", index, state.m_BlendTreeCount));
    }
    for (uint32_t i = 0; i < state.m_BlendTreeCount; ++i)
    {
        const BlendTreeConstant* tree = state.m_BlendTreeConstantArray[i].Get();
        if (tree == nullptr || !IsBlendTreeValid(*tree, clipCount, reason))
            return tree == nullptr ? RefuseConstant(reason, "a blend tree is missing") : false;
    }
    return true;
}

bool IsStateMachineValid(const StateMachineConstant& machine, uint32_t clipCount, core::string* reason)
{
    if (machine.m_StateConstantCount > 0 && machine.m_DefaultState >= machine.m_StateConstantCount)
        return RefuseConstant(reason, FormatString("default state %u is past the %u states", machine.m_DefaultState, machine.m_StateConstantCount));
    if (!AreTransitionsValid(machine.m_AnyStateTransitionConstantArray, machine.m_AnyStateTransitionConstantCount, machine))
        return RefuseConstant(reason, "an any-state transition destination is past the states or selectors");
    for (uint32_t s = 0; s < machine.m_SelectorStateConstantCount; ++s)
    {
        const SelectorStateConstant* selector = machine.m_SelectorStateConstantArray[s].Get();
        if (selector == nullptr)
            return RefuseConstant(reason, "a selector state is missing");
        for (uint32_t t = 0; t < selector->m_TransitionConstantCount; ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[t].Get();
            if (transition == nullptr || !IsDestinationValid(transition->m_Destination, machine))
                return RefuseConstant(reason, "a selector destination is past the states or selectors");
        }
    }
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant* state = machine.m_StateConstantArray[s].Get();
        if (state == nullptr)
            return RefuseConstant(reason, "a state is missing");
        if (!IsStateValid(*state, machine, clipCount, reason))
            return false;
    }
    return true;
}

uint32_t SlotCount(const ValueArray& values, uint32_t type)
{
    switch (type)
    {
        case kValueFloat: return values.m_FloatCount;
        case kValueInt: return values.m_IntCount;
        case kValueBool:
        case kValueTrigger: return values.m_BoolCount;
        case kValuePosition: return values.m_PositionCount;
        case kValueQuaternion: return values.m_QuaternionCount;
        case kValueScale: return values.m_ScaleCount;
        default: return 0xFFFFFFFFu; // no slot: the index is never followed
    }
}
} // namespace

bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, core::string* reason)
{
    for (uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine = constant.m_StateMachineArray[m].Get();
        if (machine == nullptr)
            return RefuseConstant(reason, "a state machine is missing");
        if (!IsStateMachineValid(*machine, clipCount, reason))
            return false;
    }
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant* layer = constant.m_LayerArray[l].Get();
        if (layer == nullptr)
            return RefuseConstant(reason, "a layer is missing");
        if (layer->m_StateMachineIndex >= constant.m_StateMachineCount)
            return RefuseConstant(reason, FormatString("layer %u runs state machine %u of %u", l, layer->m_StateMachineIndex, constant.m_StateMachineCount));
        const StateMachineConstant& machine = *constant.m_StateMachineArray[layer->m_StateMachineIndex];
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
            if (layer->m_StateMachineSynchronizedLayerIndex >= machine.m_StateConstantArray[s]->m_BlendTreeConstantIndexCount)
                return RefuseConstant(reason, FormatString("layer %u uses motion set %u, which state %u lacks", l, layer->m_StateMachineSynchronizedLayerIndex, s));
    }
    const ValueArrayConstant* values = constant.m_Values.Get();
    const ValueArray* defaults = constant.m_DefaultValues.Get();
    for (uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
    {
        const ValueConstant& value = values->m_ValueArray[i];
        const uint32_t slots = defaults != nullptr ? SlotCount(*defaults, value.m_Type) : 0;
        if (slots != 0xFFFFFFFFu && value.m_Index >= slots)
            return RefuseConstant(reason, FormatString("parameter %u has slot %u past the %u of its kind", i, value.m_Index, slots));
    }
    return true;
}
