// Reads back what BinaryWriteTransfer wrote, for a class whose layout equals the writer's and
// whose data is in the machine's byte order. Every access is an inline bounds test against the
// current block; reads past the object's bytes give zeros and set the reader's failed flag.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/TransferDeclare.h"
#include "engine/serialize/BlockCacheReader.h"
#include "engine/serialize/PlainElementLayout.h"

class StoredNameCache;
struct StreamingInfo;

class BinaryReadTransfer
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsBuildingTypeTree = false;

    // label: for allocations made while reading (the object's own label).
    BinaryReadTransfer(uint32_t flags, MemLabelId label) : m_Flags(flags), m_Label(label) {}
    BinaryReadTransfer(const BinaryReadTransfer&) = delete;
    BinaryReadTransfer& operator=(const BinaryReadTransfer&) = delete;

    BlockCacheReader& GetReader() { return m_Reader; }
    uint32_t GetFlags() const { return m_Flags; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    void SetVersion(int32_t) {}
    bool IsVersionSmallerOrEqual(int32_t) const { return false; }
    // The names read before from the same file, for objects to share; null: none.
    StoredNameCache* GetNameCache() const { return m_NameCache; }
    void SetNameCache(StoredNameCache* cache) { m_NameCache = cache; }

    template<class T>
    void Transfer(T& value, const char*, uint32_t metaFlags = 0)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t stored;
            m_Reader.Read(stored);
            value = stored != 0;
        }
        else if constexpr (std::is_arithmetic_v<T>)
            m_Reader.Read(value);
        else
            value.Transfer(*this);
        if (metaFlags & kMetaAlign)
            m_Reader.Align();
    }
    bool BeginArray(const char*, const char*, int32_t& count, uint32_t = 0)
    {
        m_Reader.Read(count);
        return true;
    }
    void EndArray() {}
    void TransferBytes(void* data, size_t size) { m_Reader.Read(data, size); }
    void ReadDirect(void* destination, size_t size) { m_Reader.Read(destination, size); }
    size_t RemainingBytes() const
    {
        uint64_t position = m_Reader.GetPosition();
        return m_Reader.GetRangeEnd() > position ? size_t(m_Reader.GetRangeEnd() - position) : 0;
    }
    void Align() { m_Reader.Align(); }

    // An array of plain elements (PlainElementLayout.h) whose bytes all remain is one copy.
    template<class T>
    bool CanReadPlainArray(size_t count) const
    {
        return GetPlainElementLayout<T>().plain && count <= RemainingBytes() / sizeof(T);
    }
    template<class T>
    void ReadPlainArray(T* data, size_t count)
    {
        m_Reader.Read(data, count * sizeof(T));
    }

    // Offset and size, then the path as a string, then padding.
    void TransferStreamingInfo(StreamingInfo& info, const char* name);

    // The byte count, checked against the bytes that remain (a bad one fails the read and gives 0).
    void TransferTypeless(int32_t& size, const char* name, uint32_t metaFlags = 0);
    // A null destination skips the bytes; size 0 reads nothing.
    void TransferTypelessData(size_t size, void* data);

    void Fail() { m_Reader.MarkFailed(); }

private:
    uint32_t m_Flags;
    MemLabelId m_Label;
    StoredNameCache* m_NameCache = nullptr;
    BlockCacheReader m_Reader;
};
