// Small transfer kinds for tests: a binary writer, a binary reader (which can also play a
// type-tree reader of an older class version) and a reference remapper.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>
#include "engine/objects/Serialize.h"

class TestWriteTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsBuildingTypeTree = false;

    explicit TestWriteTransfer(uint32_t flags = 0) : m_Flags(flags) {}

    uint32_t GetFlags() const { return m_Flags; }
    void SetVersion(int32_t) {}
    bool IsVersionSmallerOrEqual(int32_t) const { return false; }

    template<class T>
    void Transfer(T& value, const char* name, uint32_t = 0)
    {
        fields.push_back(name);
        if constexpr (std::is_arithmetic_v<T>)
            Append(&value, sizeof(T));
        else
            value.Transfer(*this);
    }
    bool BeginArray(const char* name, const char*, int32_t& count, uint32_t = 0)
    {
        fields.push_back(name);
        Append(&count, sizeof(count));
        return true;
    }
    void EndArray() {}
    void TransferBytes(void* data, size_t size) { Append(data, size); }
    size_t RemainingBytes() const { return SIZE_MAX; }
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    void Append(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    template<class T>
    void Put(T value) { Append(&value, sizeof(T)); }

    std::vector<uint8_t> bytes;
    std::vector<std::string> fields; // every field and array name, in transfer order

private:
    uint32_t m_Flags;
};

class TestReadTransfer
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsBuildingTypeTree = false;

    // storedVersion: the class version the data was written with, as a type-tree read knows it.
    explicit TestReadTransfer(std::vector<uint8_t> data, uint32_t flags = 0, int32_t storedVersion = INT32_MAX)
        : m_Bytes(std::move(data)), m_Flags(flags), m_StoredVersion(storedVersion)
    {
    }

    uint32_t GetFlags() const { return m_Flags; }
    void SetVersion(int32_t) {}
    bool IsVersionSmallerOrEqual(int32_t version) const { return m_StoredVersion <= version; }

    template<class T>
    void Transfer(T& value, const char*, uint32_t = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
            Read(&value, sizeof(T));
        else
            value.Transfer(*this);
    }
    bool BeginArray(const char*, const char*, int32_t& count, uint32_t = 0)
    {
        Read(&count, sizeof(count));
        return true;
    }
    void EndArray() {}
    void TransferBytes(void* data, size_t size) { Read(data, size); }
    size_t RemainingBytes() const { return m_Bytes.size() - m_Position; }
    void Align() { m_Position = (m_Position + 3) & ~size_t(3); }

private:
    // Bytes past the end read as zeros.
    void Read(void* data, size_t size)
    {
        std::memset(data, 0, size);
        size_t available = m_Position < m_Bytes.size() ? m_Bytes.size() - m_Position : 0;
        std::memcpy(data, m_Bytes.data() + (m_Position < m_Bytes.size() ? m_Position : 0), size < available ? size : available);
        m_Position += size;
        if (m_Position > m_Bytes.size())
            m_Position = m_Bytes.size();
    }

    std::vector<uint8_t> m_Bytes;
    size_t m_Position = 0;
    uint32_t m_Flags;
    int32_t m_StoredVersion;
};

class TestRemapTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = true;
    static constexpr bool kIsBuildingTypeTree = false;

    explicit TestRemapTransfer(std::function<int32_t(int32_t)> remap) : m_Remap(std::move(remap)) {}

    uint32_t GetFlags() const { return 0; }
    void SetVersion(int32_t) {}
    bool IsVersionSmallerOrEqual(int32_t) const { return false; }

    template<class T>
    void Transfer(T& value, const char*, uint32_t = 0)
    {
        if constexpr (!std::is_arithmetic_v<T>)
            value.Transfer(*this);
    }
    bool BeginArray(const char*, const char*, int32_t&, uint32_t = 0) { return true; }
    void EndArray() {}
    void TransferBytes(void*, size_t) {}
    size_t RemainingBytes() const { return SIZE_MAX; }
    void Align() {}
    bool RemapInstanceID(int32_t& id)
    {
        int32_t remapped = m_Remap(id);
        if (remapped == id)
            return false;
        id = remapped;
        return true;
    }

    std::vector<int32_t> visited;

private:
    std::function<int32_t(int32_t)> m_Remap;
};
