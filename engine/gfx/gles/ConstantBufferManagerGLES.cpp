#include "engine/gfx/gles/ConstantBufferManagerGLES.h"
#include <cstring>
#include "engine/gfx/gles/DataBufferGLES.h"

ConstantBufferManagerGLES::~ConstantBufferManagerGLES()
{
    Clear();
}

uint32_t ConstantBufferManagerGLES::FindOrCreate(uint64_t key, const void* data, uint32_t length)
{
    const uint32_t size = uint32_t(key >> 32);
    const uint32_t found = Find(key);
    if (found != kNotFound)
    {
        Record& record = *entries[found].record;
        if (data != nullptr)
            std::memcpy(record.data.data(), data, std::min<size_t>(length, record.data.size()));
        record.dirty = true;
        return found;
    }
    Record* record = new Record();
    record->data.assign(size, 0);
    if (data != nullptr)
        std::memcpy(record->data.data(), data, std::min<size_t>(length, size));
    record->buffer = DataBufferPoolGLES::Get().Acquire(size, kDataBufferUniform, false);
    entries.push_back({key, record});
    return uint32_t(entries.size() - 1);
}

uint32_t ConstantBufferManagerGLES::Find(uint64_t key) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == key)
            return uint32_t(i);
    return kNotFound;
}

uint32_t ConstantBufferManagerGLES::FindOrCreateClean(uint64_t key)
{
    const uint32_t found = Find(key);
    return found != kNotFound ? found : FindOrCreate(key, nullptr, 0);
}

void ConstantBufferManagerGLES::SetData(uint32_t index, uint32_t offset, const void* data, uint32_t length)
{
    if (index >= entries.size())
        return;
    Record& record = *entries[index].record;
    // A write past the end of the buffer is a caller's fault; nothing outside the copy is touched.
    if (uint64_t(offset) + length > record.data.size())
        return;
    uint8_t* target = record.data.data() + offset;
    if (std::memcmp(target, data, length) == 0)
        return;
    std::memcpy(target, data, length);
    record.dirty = true;
}

void ConstantBufferManagerGLES::SetBindingSlot(int32_t index, int32_t slot)
{
    if (index >= 0 && slot >= 0 && size_t(index) < entries.size())
        entries[size_t(index)].record->slot = int16_t(slot);
}

void ConstantBufferManagerGLES::MoveBindingSlot(uint32_t from, uint32_t to)
{
    if (from >= entries.size() || to >= entries.size())
        return;
    entries[to].record->slot = entries[from].record->slot;
    entries[from].record->slot = -1;
}

void ConstantBufferManagerGLES::ClearBindingSlots()
{
    for (Entry& entry : entries)
        entry.record->slot = -1;
}

void ConstantBufferManagerGLES::SetStereoVariants(uint32_t leftName, uint32_t rightName, uint32_t name, uint32_t size)
{
    const uint64_t high = uint64_t(size) << 32;
    const uint32_t left = Find(high | leftName);
    const uint32_t right = Find(high | rightName);
    const uint32_t target = Find(high | name);
    if (left == kNotFound || right == kNotFound || target == kNotFound)
        return;
    entries[target].record->eyes[0] = entries[left].record;
    entries[target].record->eyes[1] = entries[right].record;
}

void ConstantBufferManagerGLES::UploadAndBind(int eye, bool skipWithoutVariants)
{
    for (Entry& entry : entries)
    {
        Record* source = entry.record;
        if (eye == 0 || eye == 1)
        {
            if (skipWithoutVariants && source->eyes[0] == source->eyes[1])
                continue;
            if (source->eyes[eye] != nullptr)
                source = source->eyes[eye];
        }
        if (source->dirty)
        {
            // A buffer the GPU may still read is swapped for another instead of waited for.
            if (source->buffer->IsInFlight())
            {
                source->buffer->Release();
                source->buffer = DataBufferPoolGLES::Get().Acquire(source->data.size(), kDataBufferUniform, false);
            }
            source->buffer->Upload(0, source->data.size(), source->data.data());
            source->dirty = false;
        }
        if (entry.record->slot >= 0)
            gGL->BindUniformBuffer(uint32_t(entry.record->slot), source->buffer->name);
    }
}

void ConstantBufferManagerGLES::MarkUsed()
{
    for (Entry& entry : entries)
        if (entry.record->buffer != nullptr && entry.record->slot >= 0)
            entry.record->buffer->MarkUsed();
}

void ConstantBufferManagerGLES::Clear()
{
    for (Entry& entry : entries)
    {
        if (entry.record->buffer != nullptr)
            entry.record->buffer->Release();
        delete entry.record;
    }
    entries.clear();
}
