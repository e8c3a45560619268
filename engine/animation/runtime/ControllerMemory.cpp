#include "engine/animation/runtime/ControllerMemory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include "engine/animation/runtime/BlendTree.h"
#include "engine/serialize/FieldRenameRegistry.h"

namespace
{
template<class Record>
Record* NewRecord(RuntimeBaseAllocator& allocator)
{
    return new (allocator.Allocate(sizeof(Record), 8)) Record();
}

uint32_t BoolParameterCount(const ValueArrayConstant* values)
{
    uint32_t count = 0;
    for (uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
        count += values->m_ValueArray[i].m_Type == kValueBool || values->m_ValueArray[i].m_Type == kValueTrigger;
    return count;
}
} // namespace

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, RuntimeBaseAllocator& allocator)
{
    ControllerMemory* memory = NewRecord<ControllerMemory>(allocator);
    memory->m_StateMachineCount = constant.m_StateMachineCount;
    if (constant.m_StateMachineCount > 0)
    {
        OffsetPtr<StateMachineMemory>* machines = allocator.ConstructArray<OffsetPtr<StateMachineMemory>>(constant.m_StateMachineCount, 8);
        for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
            machines[i] = CreateStateMachineMemory(*constant.m_StateMachineArray[i], allocator);
        memory->m_StateMachineMemory = machines;
    }
    memory->m_LayerCount = constant.m_LayerCount;
    if (constant.m_LayerCount > 0)
    {
        float* weights = allocator.ConstructArray<float>(constant.m_LayerCount, 4);
        // Layer 0 plays at full weight whatever it stores (the controller playable sees to that),
        // yet answers its own weight when asked.
        for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
            weights[i] = constant.m_LayerArray[i]->m_DefaultWeight;
        memory->m_LayerWeights = weights;
    }
    if (!constant.m_Values.IsNull())
    {
        ValueArray* values = CreateValueArray(*constant.m_Values, allocator);
        if (!constant.m_DefaultValues.IsNull())
            ValueArrayCopy(*constant.m_DefaultValues, *values);
        memory->m_Values = values;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, RuntimeBaseAllocator& allocator)
{
    if (memory == nullptr)
        return;
    OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get();
    for (uint32_t i = 0; machines != nullptr && i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(machines[i].Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    allocator.Deallocate(memory->m_LayerWeights.Get());
    allocator.Deallocate(machines);
    allocator.Deallocate(memory);
}

ControllerInput* CreateControllerInput(const ControllerConstant& constant, RuntimeBaseAllocator& allocator)
{
    ControllerInput* input = NewRecord<ControllerInput>(allocator);
    input->m_StateRequests = allocator.ConstructArray<StateRequest>(constant.m_LayerCount, 4);
    return input;
}

void DestroyControllerInput(ControllerInput* input, RuntimeBaseAllocator& allocator)
{
    if (input == nullptr)
        return;
    allocator.Deallocate(input->m_StateRequests);
    allocator.Deallocate(input);
}

uint32_t ControllerLeafCapacity(const StateMachineConstant& constant)
{
    uint32_t capacity = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
        for (uint32_t k = 0; k < constant.m_SynchronizedLayerCount; ++k)
            if (const BlendTreeConstant* tree = GetStateBlendTree(*constant.m_StateConstantArray[s], k))
                capacity = std::max(capacity, CountBlendTreeLeaves(*tree));
    return capacity;
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, RuntimeBaseAllocator& allocator)
{
    ControllerWorkspace* workspace = NewRecord<ControllerWorkspace>(allocator);
    const uint32_t count = constant.m_StateMachineCount;
    workspace->m_StateMachineCount = count;
    workspace->m_StateMachineWorkspace = allocator.ConstructArray<StateMachineWorkspace*>(count, 8);
    workspace->m_StateMachineOutput = allocator.ConstructArray<StateMachineOutput*>(count, 8);
    workspace->m_TriggerConsumed = allocator.ConstructArray<uint8_t>(BoolParameterCount(constant.m_Values.Get()), 1);
    uint32_t synchronized = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[i];
        workspace->m_StateMachineWorkspace[i] = CreateStateMachineWorkspace(machine, ControllerLeafCapacity(machine), allocator);
        workspace->m_StateMachineWorkspace[i]->m_TriggerConsumed = workspace->m_TriggerConsumed;
        workspace->m_StateMachineOutput[i] = CreateStateMachineOutput(allocator);
        synchronized = std::max(synchronized, machine.m_SynchronizedLayerCount);
    }
    workspace->m_TimingWeights = allocator.ConstructArray<float>(synchronized, 4);
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, RuntimeBaseAllocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        if (workspace->m_StateMachineOutput != nullptr)
            DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], allocator);
        if (workspace->m_StateMachineWorkspace != nullptr)
            DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], allocator);
    }
    allocator.Deallocate(workspace->m_TimingWeights);
    allocator.Deallocate(workspace->m_TriggerConsumed);
    allocator.Deallocate(workspace->m_StateMachineOutput);
    allocator.Deallocate(workspace->m_StateMachineWorkspace);
    allocator.Deallocate(workspace);
}

// ---- the image

namespace
{
// A pointer field to bytes appended at the image's end; an empty block is written as null.
void WriteBlockPointer(BlobWriteTransfer& writer, const void* elements, size_t bytes, size_t alignment)
{
    const bool present = elements != nullptr && bytes != 0;
    writer.AlignField(7);
    writer.WriteOffsetPtr(present, alignment);
    if (!present)
        return;
    const bool pushed = writer.BeginRecord(bytes, alignment);
    writer.WriteBytes(elements, bytes);
    writer.EndRecord(pushed);
}

template<class T>
void WriteArray(BlobWriteTransfer& writer, uint32_t count, const OffsetPtr<T>& elements, size_t alignment)
{
    writer.AlignField(3);
    writer.Transfer(count);
    WriteBlockPointer(writer, elements.Get(), sizeof(T) * count, alignment);
}

void WriteStateMachineMemory(BlobWriteTransfer& writer, const StateMachineMemory& memory)
{
    const bool pushed = writer.BeginRecord(sizeof(StateMachineMemory), 8);
    WriteArray(writer, memory.m_SynchronizedLayerCount, memory.m_SynchronizedLayerAutoWeightArray, 4);
    // The plain fields after the array lie in memory as in the image, the seven flags last.
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&memory);
    writer.WriteBytes(record + offsetof(StateMachineMemory, m_CurrentStateIndex),
                      offsetof(StateMachineMemory, m_RebindStateMotions) + 1 - offsetof(StateMachineMemory, m_CurrentStateIndex));
    writer.EndRecord(pushed);
}

void WriteValueArray(BlobWriteTransfer& writer, const ValueArray& values)
{
    const bool pushed = writer.BeginRecord(sizeof(ValueArray), 8);
    WriteArray(writer, values.m_PositionCount, values.m_PositionValues, 16);
    WriteArray(writer, values.m_QuaternionCount, values.m_QuaternionValues, 16);
    WriteArray(writer, values.m_ScaleCount, values.m_ScaleValues, 16);
    WriteArray(writer, values.m_FloatCount, values.m_FloatValues, 4);
    WriteArray(writer, values.m_IntCount, values.m_IntValues, 4);
    WriteArray(writer, values.m_BoolCount, values.m_BoolValues, 1);
    writer.EndRecord(pushed);
}
} // namespace

void WriteControllerMemoryImage(const ControllerMemory& memory, BlobWriteTransfer& writer)
{
    const bool pushed = writer.BeginRecord(sizeof(ControllerMemory), 8);
    writer.Transfer(memory.m_StateMachineCount);
    const OffsetPtr<StateMachineMemory>* machines = memory.m_StateMachineMemory.Get();
    const bool hasMachines = machines != nullptr && memory.m_StateMachineCount != 0;
    writer.AlignField(7);
    writer.WriteOffsetPtr(hasMachines, 8);
    if (hasMachines)
    {
        const bool pushedArray = writer.BeginRecord(sizeof(OffsetPtr<StateMachineMemory>) * memory.m_StateMachineCount, 8);
        for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
        {
            const StateMachineMemory* machine = machines[i].Get();
            writer.AlignField(7);
            writer.WriteOffsetPtr(machine != nullptr, 8);
            if (machine != nullptr)
                WriteStateMachineMemory(writer, *machine);
        }
        writer.EndRecord(pushedArray);
    }
    WriteArray(writer, memory.m_LayerCount, memory.m_LayerWeights, 4);
    const ValueArray* values = memory.m_Values.Get();
    writer.AlignField(7);
    writer.WriteOffsetPtr(values != nullptr, 8);
    if (values != nullptr)
        WriteValueArray(writer, *values);
    writer.Transfer(memory.m_FirstEval);
    writer.Transfer(memory.m_Restored);
    writer.EndRecord(pushed);
}

void* CopyBlob(const ControllerMemory& memory, RuntimeBaseAllocator& allocator, uint64_t& size)
{
    BlobBytes image(kMemTempAlloc);
    BlobWriteTransfer writer(image, 0, BlobWriteTransfer::kDefaultTargetPlatform);
    WriteControllerMemoryImage(memory, writer);
    size = image.size();
    void* block = allocator.Allocate(size, 16);
    if (block != nullptr)
        std::memcpy(block, image.data(), image.size());
    return block;
}

bool IsControllerMemoryImageLike(const void* image, uint64_t size, const ControllerMemory& like)
{
    const uint8_t* begin = static_cast<const uint8_t*>(image);
    const auto inside = [&](const void* target, uint64_t bytes) {
        const uint8_t* at = static_cast<const uint8_t*>(target);
        return at != nullptr && at >= begin && at <= begin + size && bytes <= uint64_t(begin + size - at);
    };
    if (!inside(image, sizeof(ControllerMemory)))
        return false;
    const ControllerMemory& memory = *static_cast<const ControllerMemory*>(image);
    if (memory.m_StateMachineCount != like.m_StateMachineCount || memory.m_LayerCount != like.m_LayerCount)
        return false;
    if (memory.m_LayerCount != 0 && !inside(memory.m_LayerWeights.Get(), uint64_t(4) * memory.m_LayerCount))
        return false;
    if (memory.m_StateMachineCount != 0)
    {
        const OffsetPtr<StateMachineMemory>* machines = memory.m_StateMachineMemory.Get();
        if (!inside(machines, uint64_t(8) * memory.m_StateMachineCount))
            return false;
        for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
        {
            const StateMachineMemory* machine = machines[i].Get();
            const uint32_t layers = like.m_StateMachineMemory[i]->m_SynchronizedLayerCount;
            if (!inside(machine, sizeof(StateMachineMemory)) || machine->m_SynchronizedLayerCount != layers ||
                (layers != 0 && !inside(machine->m_SynchronizedLayerAutoWeightArray.Get(), uint64_t(4) * layers)))
                return false;
        }
    }
    const ValueArray* expected = like.m_Values.Get();
    const ValueArray* values = memory.m_Values.Get();
    if (expected == nullptr || values == nullptr)
        return expected == values;
    if (!inside(values, sizeof(ValueArray)))
        return false;
    const auto same = [&](uint32_t count, uint32_t wanted, const void* elements, uint64_t width) {
        return count == wanted && (count == 0 || inside(elements, width * count));
    };
    return same(values->m_PositionCount, expected->m_PositionCount, values->m_PositionValues.Get(), 16) &&
           same(values->m_QuaternionCount, expected->m_QuaternionCount, values->m_QuaternionValues.Get(), 16) &&
           same(values->m_ScaleCount, expected->m_ScaleCount, values->m_ScaleValues.Get(), 16) &&
           same(values->m_FloatCount, expected->m_FloatCount, values->m_FloatValues.Get(), 4) &&
           same(values->m_IntCount, expected->m_IntCount, values->m_IntValues.Get(), 4) &&
           same(values->m_BoolCount, expected->m_BoolCount, values->m_BoolValues.Get(), 1);
}

void RegisterControllerConstantRenames()
{
    RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

void RegisterLayerConstantRenames()
{
    RegisterFieldRename("LayerConstant", "m_StateMachineMotionSetIndex", "m_StateMachineSynchronizedLayerIndex");
}
