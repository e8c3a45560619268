// Writes an object's fields in the binary layout: values only, in visiting order, at their
// natural widths in the machine's byte order, with no names or per-field lengths. Arrays and
// strings are an int32 count followed by their elements; kMetaAlign and Align pad with zeros.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "engine/objects/TransferDeclare.h"
#include "engine/serialize/BlockCacheWriter.h"
#include "engine/serialize/StreamingInfo.h"

class BinaryWriteTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsBuildingTypeTree = false;

    explicit BinaryWriteTransfer(uint32_t flags) : m_Flags(flags) {}
    BinaryWriteTransfer(const BinaryWriteTransfer&) = delete;
    BinaryWriteTransfer& operator=(const BinaryWriteTransfer&) = delete;

    BlockCacheWriter& GetWriter() { return m_Writer; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetVersion(int32_t) {}
    bool IsVersionSmallerOrEqual(int32_t) const { return false; }

    template<class T>
    void Transfer(T& value, const char*, uint32_t metaFlags = 0)
    {
        if constexpr (std::is_same_v<T, bool>)
            m_Writer.Write(uint8_t(value ? 1 : 0));
        else if constexpr (std::is_arithmetic_v<T>)
            m_Writer.Write(value);
        else
            value.Transfer(*this);
        if (metaFlags & kMetaAlign)
            m_Writer.Align();
    }
    bool BeginArray(const char*, const char*, int32_t& count, uint32_t = 0)
    {
        m_Writer.Write(count);
        return true;
    }
    void EndArray() {}
    void TransferBytes(void* data, size_t size) { m_Writer.Write(data, size); }
    size_t RemainingBytes() const { return SIZE_MAX; }
    void Align() { m_Writer.Align(); }

    // Offset and size, then the path's byte count and its bytes one at a time, then padding.
    void TransferStreamingInfo(StreamingInfo& info, const char*)
    {
        m_Writer.Write(info.offset);
        m_Writer.Write(info.size);
        m_Writer.Write(int32_t(info.path.size()));
        for (char c : info.path)
            m_Writer.Write(c);
        m_Writer.Align();
    }

    void TransferTypeless(int32_t& size, const char*, uint32_t = 0) { m_Writer.Write(size); }
    void TransferTypelessData(size_t size, const void* data)
    {
        m_Writer.Write(data, size);
        m_Writer.Align();
    }

private:
    uint32_t m_Flags;
    BlockCacheWriter m_Writer;
};
