#include "tools/soundbank/BankWriter.h"
#include <algorithm>

namespace soundbank
{
MediaLayout LayOutMedia(const std::vector<MediaItem>& items, uint32_t alignment)
{
    MediaLayout layout;
    ByteWriter index;
    size_t next = 0;
    for (const MediaItem& item : items)
    {
        size_t offset = item.offset ? *item.offset : (next + alignment - 1) / alignment * alignment;
        if (layout.data.size() < offset + item.bytes.size())
            layout.data.resize(offset + item.bytes.size(), 0);
        std::copy(item.bytes.begin(), item.bytes.end(), layout.data.begin() + static_cast<std::ptrdiff_t>(offset));
        next = std::max(next, offset + item.bytes.size());
        index.U32(item.id).U32(static_cast<uint32_t>(offset)).U32(static_cast<uint32_t>(item.bytes.size()));
    }
    layout.index = index.Data();
    return layout;
}

BankWriter& BankWriter::Header(uint32_t version, uint32_t bankID, uint16_t alignment, uint32_t headerSize)
{
    ByteWriter payload;
    payload.U32(version).U32(bankID).U32(0).U16(alignment).U16(0).U32(0);
    std::vector<uint8_t> bytes = payload.Data();
    bytes.resize(headerSize, 0);
    return Chunk("BKHD", bytes);
}

BankWriter& BankWriter::Chunk(const char* tag, const std::vector<uint8_t>& payload, std::optional<uint32_t> size)
{
    m_Out.Tag(tag).U32(size ? *size : static_cast<uint32_t>(payload.size())).Bytes(payload);
    return *this;
}

BankWriter& BankWriter::Media(const std::vector<MediaItem>& items, uint32_t alignment)
{
    MediaLayout layout = LayOutMedia(items, alignment);
    return Chunk("DIDX", layout.index).Chunk("DATA", layout.data);
}

BankWriter& BankWriter::Hierarchy(const std::vector<std::vector<uint8_t>>& items)
{
    ByteWriter payload;
    payload.U32(static_cast<uint32_t>(items.size()));
    for (const std::vector<uint8_t>& item : items)
        payload.Bytes(item);
    return Chunk("HIRC", payload.Data());
}

BankWriter& BankWriter::GameParameters(const std::vector<GameParameterSetting>& parameters)
{
    constexpr float kThreshold = -96.3f;
    constexpr uint16_t kMaxVoices = 256;
    ByteWriter payload;
    payload.F32(kThreshold).U16(kMaxVoices).U16(kMaxVoices).U32(0).U32(0).U32(static_cast<uint32_t>(parameters.size()));
    for (const GameParameterSetting& parameter : parameters)
        payload.U32(parameter.id).F32(parameter.defaultValue).U32(parameter.rampType).F32(parameter.rampUp).F32(parameter.rampDown).U8(parameter.builtIn);
    payload.U32(0);
    return Chunk("STMG", payload.Data());
}

BankWriter& BankWriter::Raw(const std::vector<uint8_t>& bytes)
{
    m_Out.Bytes(bytes);
    return *this;
}

std::vector<uint8_t> BankWriter::BytesCutAt(size_t n) const
{
    std::vector<uint8_t> bytes = m_Out.Data();
    bytes.resize(std::min(n, bytes.size()));
    return bytes;
}

std::vector<uint8_t> HierarchyItem(uint8_t type, const std::vector<uint8_t>& payload, std::optional<uint32_t> size)
{
    ByteWriter item;
    item.U8(type).U32(size ? *size : static_cast<uint32_t>(payload.size())).Bytes(payload);
    return item.Data();
}
} // namespace soundbank
