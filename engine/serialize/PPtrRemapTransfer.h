// Visits only the object references of an object: each reference's instance ID goes, with the
// meta flags in force at that field, to a functor, whose answer is written back when asked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/TransferDeclare.h"

struct StreamingInfo;

class GenerateIDFunctor
{
public:
    virtual int32_t MapInstanceID(int32_t instanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

class PPtrRemapTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = true;
    static constexpr bool kIsBuildingTypeTree = false;

    // writeBack: each reference receives the functor's answer.
    PPtrRemapTransfer(uint32_t flags, bool writeBack);
    PPtrRemapTransfer(const PPtrRemapTransfer&) = delete;
    PPtrRemapTransfer& operator=(const PPtrRemapTransfer&) = delete;

    void SetFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetMetaFlags() const { return m_MetaFlags; }
    bool IsWritingBack() const { return m_WriteBack; }
    void PushMetaFlag(uint32_t flags);
    void PopMetaFlag();
    void SetVersion(int32_t) {}
    bool IsVersionSmallerOrEqual(int32_t) const { return false; }

    // Flags given to a record hold for every reference inside it.
    template<class T>
    void Transfer(T& value, const char*, uint32_t metaFlags = 0)
    {
        if constexpr (!std::is_arithmetic_v<T>)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            value.Transfer(*this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }
    bool BeginArray(const char*, const char*, int32_t&, uint32_t metaFlags = 0)
    {
        PushMetaFlag(metaFlags);
        return true;
    }
    void EndArray() { PopMetaFlag(); }
    void TransferBytes(void*, size_t) {}
    size_t RemainingBytes() const { return SIZE_MAX; }
    void Align() {}
    void TransferTypeless(int32_t&, const char*, uint32_t = 0) {}
    void TransferTypelessData(size_t, const void*) {}
    // Holds no references.
    void TransferStreamingInfo(StreamingInfo&, const char*) {}

    // True when the functor's answer was written back into id.
    bool RemapInstanceID(int32_t& id);

private:
    uint32_t m_Flags;
    GenerateIDFunctor* m_Functor;
    dynamic_array<uint32_t> m_MetaFlagStack;
    uint32_t m_MetaFlags;
    bool m_WriteBack;
};
