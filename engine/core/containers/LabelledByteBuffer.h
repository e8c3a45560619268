// A byte buffer aligned to 64 under its own memory label. Copies allocate the full capacity
// under the source's label and copy the bytes in use.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

class LabelledByteBuffer
{
public:
    explicit LabelledByteBuffer(MemLabelId label) : m_label(label), m_data(nullptr), m_capacity(0), m_length(0), m_userData(0) {}
    LabelledByteBuffer(const LabelledByteBuffer& other);
    LabelledByteBuffer& operator=(const LabelledByteBuffer& other);
    ~LabelledByteBuffer();

    // Room for capacity bytes; the bytes in use are kept (cut when capacity is smaller).
    void Reserve(size_t capacity);
    // Replaces the contents, growing the buffer when needed.
    void Assign(const void* bytes, size_t length);

    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    size_t capacity() const { return m_capacity; }
    size_t length() const { return m_length; }
    MemLabelId get_memory_label() const { return m_label; }
    // A word of the owner's, carried along by copies unchanged.
    uint64_t user_data() const { return m_userData; }
    void set_user_data(uint64_t value) { m_userData = value; }

private:
    MemLabelId m_label;
    uint8_t* m_data;
    size_t m_capacity;
    size_t m_length;
    uint64_t m_userData;
};
