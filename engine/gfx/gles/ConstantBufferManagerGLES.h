// The device's shader constant buffers: per key (size << 32 | name ID) a CPU copy that programs
// write into, compared before each write so that only changed buffers are uploaded, an optional
// uniform-buffer binding slot, and for single-pass stereo optional left and right variants that
// are uploaded in its place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class DataBufferGLES;

class ConstantBufferManagerGLES
{
public:
    static constexpr uint32_t kNotFound = 0xFFFFFFFF;

    ConstantBufferManagerGLES() = default;
    ~ConstantBufferManagerGLES();
    ConstantBufferManagerGLES(const ConstantBufferManagerGLES&) = delete;
    ConstantBufferManagerGLES& operator=(const ConstantBufferManagerGLES&) = delete;

    // An existing key gets the data written at its start and is marked dirty.
    uint32_t FindOrCreate(uint64_t key, const void* data, uint32_t length);
    uint32_t Find(uint64_t key) const;
    // An existing key as it is, else a new zeroed buffer.
    uint32_t FindOrCreateClean(uint64_t key);
    // Marks the buffer dirty only when the bytes change; an unknown index is ignored.
    void SetData(uint32_t index, uint32_t offset, const void* data, uint32_t length);
    void SetBindingSlot(int32_t index, int32_t slot);
    void MoveBindingSlot(uint32_t from, uint32_t to);
    void ClearBindingSlots();
    // Needs all three buffers; otherwise nothing changes.
    void SetStereoVariants(uint32_t leftName, uint32_t rightName, uint32_t name, uint32_t size);
    // eye: 0 left, 1 right, 2 none. With skipWithoutVariants, per-eye passes leave buffers without
    // variants alone.
    void UploadAndBind(int eye, bool skipWithoutVariants);
    void MarkUsed();
    void Clear();

    size_t Count() const { return entries.size(); }
    bool IsDirty(uint32_t index) const { return entries[index].record->dirty; }
    const uint8_t* Data(uint32_t index) const { return entries[index].record->data.data(); }
    DataBufferGLES* Buffer(uint32_t index) const { return entries[index].record->buffer; }

private:
    struct Record
    {
        Record* eyes[2] = {nullptr, nullptr};
        std::vector<uint8_t> data;
        DataBufferGLES* buffer = nullptr;
        int16_t slot = -1;
        bool dirty = true;
    };
    struct Entry
    {
        uint64_t key;
        Record* record;
    };
    std::vector<Entry> entries;
};
