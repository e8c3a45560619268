// Writes sound banks: the header, then chunks in the order they are added, each with an optional
// size that differs from its payload; the whole can be cut at any byte.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>
#include "tools/soundbank/ByteWriter.h"

namespace soundbank
{
struct MediaItem
{
    uint32_t id = 0;
    std::vector<uint8_t> bytes;
    std::optional<uint32_t> offset;   // default: after the previous item, at the alignment
};

// A media index and its data, laid out together.
struct MediaLayout
{
    std::vector<uint8_t> index;   // "DIDX" payload
    std::vector<uint8_t> data;    // "DATA" payload
};
MediaLayout LayOutMedia(const std::vector<MediaItem>& items, uint32_t alignment = 16);

// A game parameter's default value and the ramp of its changes, as the "STMG" chunk lists them.
struct GameParameterSetting
{
    uint32_t id = 0;
    float defaultValue = 0.0f;
    uint32_t rampType = 0;
    float rampUp = 0.0f;
    float rampDown = 0.0f;
    uint8_t builtIn = 0;
};

class BankWriter
{
public:
    // The "BKHD" chunk; headerSize above 20 appends zero bytes, below 20 cuts the 20 bytes.
    BankWriter& Header(uint32_t version, uint32_t bankID, uint16_t alignment = 16, uint32_t headerSize = 20);
    BankWriter& Chunk(const char* tag, const std::vector<uint8_t>& payload, std::optional<uint32_t> size = std::nullopt);
    BankWriter& Media(const std::vector<MediaItem>& items, uint32_t alignment = 16);
    // "HIRC" from items already framed by HierarchyItem.
    BankWriter& Hierarchy(const std::vector<std::vector<uint8_t>>& items);
    // "STMG" with the kit's default volume threshold and voice limit, no state or switch groups,
    // the game parameters and no acoustic textures.
    BankWriter& GameParameters(const std::vector<GameParameterSetting>& parameters);
    BankWriter& Raw(const std::vector<uint8_t>& bytes);

    std::vector<uint8_t> Bytes() const { return m_Out.Data(); }
    std::vector<uint8_t> BytesCutAt(size_t n) const;

private:
    ByteWriter m_Out;
};

// One item of a "HIRC" chunk: type, payload size (or a stated size), payload.
std::vector<uint8_t> HierarchyItem(uint8_t type, const std::vector<uint8_t>& payload, std::optional<uint32_t> size = std::nullopt);
} // namespace soundbank
