// Writes media headers: a RIFF head and chunks in the order added; odd chunks get their pad byte.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>
#include "tools/soundbank/ByteWriter.h"

namespace soundbank
{
struct CuePoint
{
    uint32_t id;
    uint32_t position;
};

class RiffMediaWriter
{
public:
    explicit RiffMediaWriter(const char* form = "WAVE");

    // "fmt " of 24 bytes (to the channel word) plus totalFrames when given.
    RiffMediaWriter& Format(uint16_t formatTag, uint16_t channels, uint32_t channelWord, std::optional<uint32_t> totalFrames = std::nullopt);
    RiffMediaWriter& Data(const std::vector<uint8_t>& samples);
    RiffMediaWriter& Sampler(uint32_t loops, uint32_t loopStart, uint32_t loopEnd, uint32_t samplerData = 0);
    RiffMediaWriter& Cues(const std::vector<CuePoint>& cues);
    RiffMediaWriter& Label(uint32_t cueID, const char* text);
    // "LIST" with its list type and the chunks of another writer's body.
    RiffMediaWriter& List(const char* listType, const RiffMediaWriter& inner);
    RiffMediaWriter& Chunk(const char* id, const std::vector<uint8_t>& payload, std::optional<uint32_t> size = std::nullopt, bool pad = true);

    std::vector<uint8_t> Bytes() const;
    const std::vector<uint8_t>& Body() const { return m_Body.Data(); }

private:
    const char* m_Form;
    ByteWriter m_Body;
};

// "OggS" followed by zeros up to the size.
std::vector<uint8_t> OggStub(size_t size);
} // namespace soundbank
