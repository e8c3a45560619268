#include "engine/gfx/metal/ConstantBufferStateMetal.h"
#include <algorithm>
#include <cstring>

namespace
{
uint32_t RoundUpConstantsMetal(uint64_t value, uint32_t multiple)
{
    return uint32_t((value + multiple - 1) / multiple * multiple);
}
} // namespace

ConstantBufferStateMetal::ConstantBufferStateMetal(MetalScratchBuffer& scratch, const SpecialKeys& keys) : m_Scratch(scratch), m_Keys(keys)
{
    Reset();
}

void ConstantBufferStateMetal::EnsureRoom(Slot& slot, uint32_t bytes)
{
    if (slot.chunk.buffer && uint64_t(slot.cursor) + bytes <= slot.chunk.size)
        return;
    const uint32_t request = RoundUpConstantsMetal(bytes > 0 ? bytes : 1, 0x40000);
    if (slot.chunk.size != 0)
    {
        const uint32_t used = std::min<uint32_t>(slot.chunk.size, slot.cursor + slot.size);
        if (used != slot.used)
            slot.used = used;
    }
    ScratchAllocation allocation;
    m_Scratch.Allocate(request, &allocation, 64);
    if (!allocation.buffer)
        return;   // no memory: the slot keeps its old chunk and writes are refused
    slot.chunk = allocation;
    slot.cursor = 0;
    slot.used = 0;
}

void ConstantBufferStateMetal::LayOut(uint32_t index)
{
    Slot& slot = m_Slots[index];
    slot.cursor += slot.size;   // the previous version stays intact for the GPU
    uint32_t size = 0;
    for (Binding& binding : m_Bindings)
    {
        if (binding.slot != index)
            continue;
        binding.offset = size;
        size = RoundUpConstantsMetal(uint64_t(binding.size) + size, 64);
    }
    slot.size = size;
    EnsureRoom(slot, size);
    if (slot.chunk.buffer && uint64_t(slot.cursor) + size <= slot.chunk.size)
        slot.status = kSlotAllocated;   // else it stays waiting for a layout and writes are refused
}

void ConstantBufferStateMetal::DeclareBinding(uint64_t key, uint32_t size, bool perDraw, int stage, int32_t bindIndex)
{
    if (stage < 0 || stage >= 6)
        return;
    const int existing = FindBinding(key);
    if (existing >= 0)
    {
        m_Bindings[size_t(existing)].bindIndex[stage] = bindIndex;
        return;
    }
    Binding binding{key, 0, size, 0, {-1, -1, -1, -1, -1, -1}};
    const int index = int(m_Bindings.size());
    if (perDraw)
        binding.slot = 1;
    else if (key == m_Keys.drawCallInfo || key == m_Keys.stereoEyeIndex)
    {
        binding.slot = 4;
        (key == m_Keys.drawCallInfo ? m_DrawCallInfoIndex : m_StereoEyeIndexIndex) = index;
    }
    else if (key == m_Keys.stereoGlobals)
        m_StereoGlobalsIndex = index;
    binding.bindIndex[stage] = bindIndex;
    m_Bindings.push_back(binding);
    m_Slots[binding.slot].status = kSlotNeedsLayout;
}

void ConstantBufferStateMetal::ResetComputeBindings()
{
    for (Binding& binding : m_Bindings)
        binding.bindIndex[0] = -1;
}

int ConstantBufferStateMetal::FindBinding(uint64_t key) const
{
    for (size_t i = 0; i < m_Bindings.size(); ++i)
    {
        if (m_Bindings[i].key == key)
            return int(i);
    }
    return -1;
}

const uint8_t* ConstantBufferStateMetal::BindingContents(int index) const
{
    const Binding& binding = m_Bindings[size_t(index)];
    const Slot& slot = m_Slots[binding.slot];
    if (slot.chunk.chunkContents == nullptr)
        return nullptr;
    return slot.chunk.chunkContents + slot.chunk.offset + slot.cursor + binding.offset;
}

bool ConstantBufferStateMetal::Write(int index, uint32_t byteOffset, const void* data, uint32_t length)
{
    if (index < 0 || size_t(index) >= m_Bindings.size() || data == nullptr)
        return false;
    const Binding& binding = m_Bindings[size_t(index)];
    // Offsets come from program data: a write past the binding would reach its neighbours.
    if (byteOffset > binding.size || length > binding.size - byteOffset)
        return false;
    Slot& slot = m_Slots[binding.slot];
    if (slot.status == kSlotFree)
        return false;
    if (slot.status == kSlotNeedsLayout)
        LayOut(binding.slot);
    // The version was reserved when it was laid out; a closed chunk still holds it.
    if (slot.chunk.chunkContents == nullptr || slot.status == kSlotNeedsLayout)
        return false;
    uint8_t* destination = slot.chunk.chunkContents + slot.chunk.offset + slot.cursor + binding.offset;
    if (slot.status == kSlotBound || slot.status == kSlotRebind)
    {
        if (length <= 64 && std::memcmp(destination + byteOffset, data, length) == 0)
            return false;
        // A new version: the bound one may be in use by the GPU.
        const uint8_t* oldVersion = slot.chunk.chunkContents + slot.chunk.offset + slot.cursor;
        const ScratchAllocation oldChunk = slot.chunk;   // holds the old version while it is copied
        slot.cursor += slot.size;
        EnsureRoom(slot, slot.size);
        if (slot.chunk.chunkContents == nullptr || uint64_t(slot.cursor) + slot.size > slot.chunk.size)
            return false;
        std::memmove(slot.chunk.chunkContents + slot.chunk.offset + slot.cursor, oldVersion, slot.size);
        slot.status = kSlotAllocated;
        destination = slot.chunk.chunkContents + slot.chunk.offset + slot.cursor + binding.offset;
    }
    std::memcpy(destination + byteOffset, data, length);
    return true;
}

void ConstantBufferStateMetal::SetBindingSize(uint64_t key, uint32_t size)
{
    const int index = FindBinding(key);
    if (index < 0)
        return;
    Binding& binding = m_Bindings[size_t(index)];
    binding.key = (binding.key & 0xFFFFFFFFull) | (uint64_t(size) << 32);
    binding.size = size;
    m_Slots[binding.slot].status = kSlotNeedsLayout;
}

void ConstantBufferStateMetal::ClearBindings()
{
    m_Bindings.clear();
    for (Slot& slot : m_Slots)
        slot.status = kSlotFree;
    m_DrawCallInfoIndex = m_StereoGlobalsIndex = m_StereoEyeIndexIndex = -1;
}

void ConstantBufferStateMetal::Reset()
{
    Slot& general = m_Slots[0];
    general.chunk.size = 0;   // a fresh chunk for the new frame
    general.size = 0;
    EnsureRoom(general, 512);
    for (int index : {1, 4})
    {
        m_Slots[index].cursor += m_Slots[index].size;
        m_Slots[index].size = 0;
    }
    m_Slots[2] = Slot();
    m_Slots[3] = Slot();
    ClearBindings();
}

void ConstantBufferStateMetal::RecordUsage()
{
    for (Slot& slot : m_Slots)
    {
        if (slot.chunk.buffer && slot.chunk.size != 0)
            slot.used = std::min<uint32_t>(slot.cursor + slot.size, slot.chunk.size);
    }
}

void ConstantBufferStateMetal::CloseChunks()
{
    for (Slot& slot : m_Slots)
        slot.chunk.size = 0;
}

void ConstantBufferStateMetal::BindAll(const StageBinder& bind)
{
    for (const Binding& binding : m_Bindings)
    {
        const Slot& slot = m_Slots[binding.slot];
        if (slot.status != kSlotAllocated && slot.status != kSlotRebind)
            continue;
        for (int stage = 0; stage < 3; ++stage)
        {
            if (binding.bindIndex[stage] >= 0)
                bind(stage, binding.bindIndex[stage], slot.chunk.buffer.Get(), uint64_t(slot.chunk.offset) + slot.cursor + binding.offset);
        }
    }
    for (int index = 0; index < 4; ++index)
    {
        if (m_Slots[index].status != kSlotFree)
            m_Slots[index].status = kSlotBound;
    }
}

void ConstantBufferStateMetal::Invalidate()
{
    for (Slot& slot : m_Slots)
    {
        if (slot.status == kSlotBound)
            slot.status = kSlotRebind;
    }
}

void ConstantBufferStateMetal::FlushSpecialConstantBuffers(const StageBinder& bind)
{
    Slot& slot = m_Slots[4];
    if (slot.status == kSlotFree || slot.status == kSlotBound)
        return;
    if (slot.status == kSlotNeedsLayout)
        LayOut(4);
    if (slot.status == kSlotNeedsLayout)
        return;   // no memory for the version
    for (int index : {m_DrawCallInfoIndex, m_StereoEyeIndexIndex})
    {
        if (index < 0)
            continue;
        const Binding& binding = m_Bindings[size_t(index)];
        for (int stage = 0; stage < 3; ++stage)
        {
            if (binding.bindIndex[stage] >= 0)
                bind(stage, binding.bindIndex[stage], slot.chunk.buffer.Get(), uint64_t(slot.chunk.offset) + slot.cursor + binding.offset);
        }
    }
    slot.status = kSlotBound;
}

void ConstantBufferStateMetal::BindConstantBuffersForStage(int stage, const StageBinder& bind)
{
    if (stage < 0 || stage >= 6)
        return;
    for (const Binding& binding : m_Bindings)
    {
        const Slot& slot = m_Slots[binding.slot];
        if (slot.status == kSlotNeedsLayout || !slot.chunk.buffer || binding.bindIndex[stage] < 0)
            continue;
        bind(0, binding.bindIndex[stage], slot.chunk.buffer.Get(), uint64_t(slot.chunk.offset) + slot.cursor + binding.offset);
    }
}

void ConstantBufferStateMetal::BindDrawListConstants(int stage, int32_t bindIndex, uint32_t slotIndex, uint32_t size, const ScratchAllocation& region,
                                                     uint32_t offset)
{
    if (stage < 0 || stage >= 6 || slotIndex > 4)
        return;
    Binding* reused = nullptr;
    for (Binding& binding : m_Bindings)
    {
        if (binding.bindIndex[stage] != bindIndex)
            continue;
        if (binding.slot == slotIndex)
            reused = &binding;
        else
            binding.bindIndex[stage] = -1;   // the index now shows the list's data
        break;
    }
    if (reused == nullptr)
    {
        m_Bindings.push_back(Binding{uint64_t(size) << 32, slotIndex, size, 0, {-1, -1, -1, -1, -1, -1}});
        reused = &m_Bindings.back();
    }
    Slot& slot = m_Slots[slotIndex];
    slot.chunk = region;
    slot.cursor = 0;
    slot.used = 0;
    slot.status = kSlotAllocated;
    reused->bindIndex[stage] = bindIndex;
    reused->offset = offset;
}

ConstantBufferStateMetal::SavedContents ConstantBufferStateMetal::SaveConstantBufferContents() const
{
    SavedContents saved;
    for (int index = 0; index < 5; ++index)
    {
        const Slot& slot = m_Slots[index];
        if ((slot.status == kSlotAllocated || slot.status == kSlotBound || slot.status == kSlotRebind) && slot.chunk.chunkContents != nullptr)
        {
            saved.address[index] = slot.chunk.chunkContents + slot.chunk.offset + slot.cursor;
            saved.size[index] = slot.size;
        }
    }
    return saved;
}

void ConstantBufferStateMetal::RestoreConstantBufferContents(const SavedContents& saved)
{
    for (uint32_t index = 0; index < 5; ++index)
    {
        if (saved.address[index] == nullptr)
            continue;
        Slot& slot = m_Slots[index];
        if (slot.status == kSlotNeedsLayout)
            LayOut(index);
        if (slot.status == kSlotNeedsLayout || slot.chunk.chunkContents == nullptr || saved.size[index] != slot.size)
            continue;
        uint8_t* current = slot.chunk.chunkContents + slot.chunk.offset + slot.cursor;
        if (current != saved.address[index])
            std::memmove(current, saved.address[index], slot.size);
    }
}
