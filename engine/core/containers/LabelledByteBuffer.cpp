#include "engine/core/containers/LabelledByteBuffer.h"
#include <cstring>
#include "engine/core/memory/Memory.h"

LabelledByteBuffer::LabelledByteBuffer(const LabelledByteBuffer& other)
    : m_label(other.m_label), m_data(nullptr), m_capacity(0), m_length(0), m_userData(other.m_userData)
{
    Reserve(other.m_capacity);
    Assign(other.m_data, other.m_length);
}

LabelledByteBuffer& LabelledByteBuffer::operator=(const LabelledByteBuffer& other)
{
    if (this != &other)
    {
        Assign(other.m_data, other.m_length);
        m_userData = other.m_userData;
    }
    return *this;
}

LabelledByteBuffer::~LabelledByteBuffer()
{
    if (m_data != nullptr)
        FreeWithLabel(m_data, m_label);
}

void LabelledByteBuffer::Reserve(size_t capacity)
{
    if (capacity == m_capacity)
        return;
    uint8_t* block = nullptr;
    if (capacity != 0)
        block = static_cast<uint8_t*>(MallocWithLabel(capacity, 64, m_label, kAllocateOptionNone, __FILE__, __LINE__));
    if (m_length > capacity)
        m_length = capacity;
    if (m_length != 0)
        std::memcpy(block, m_data, m_length);
    if (m_data != nullptr)
        FreeWithLabel(m_data, m_label);
    m_data = block;
    m_capacity = capacity;
}

void LabelledByteBuffer::Assign(const void* bytes, size_t length)
{
    if (length > m_capacity)
    {
        m_length = 0;
        Reserve(length);
    }
    if (length != 0)
        std::memmove(m_data, bytes, length);
    m_length = length;
}
