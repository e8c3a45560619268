// A byte range of a file that an asset reads when it plays instead of holding it inline (audio
// and video data, usually in the resource file next to the serialized file).
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/objects/Serialize.h"

struct StreamedResource
{
    core::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    // Every stored field of the record carries meta flag 1.
    static constexpr uint32_t kFieldMetaFlags = 1;

    static const char* GetTypeString() { return "StreamedResource"; }

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, m_Source, "m_Source", kFieldMetaFlags);
        transfer.Transfer(m_Offset, "m_Offset", kFieldMetaFlags);
        transfer.Transfer(m_Size, "m_Size", kFieldMetaFlags);
    }
};
