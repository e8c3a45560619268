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

namespace soundbank
{
// An Ogg Vorbis stream of interleaved samples in [-1, 1], through libvorbisenc; empty when the
// encoder refuses the format.
std::vector<uint8_t> OggVorbisStream(const std::vector<float>& samples, int channels, int rate);
// A media of the kit's Vorbis format: "fmt " 0xFFFF with the rate and the frame count, and the
// Ogg Vorbis stream as "data".
std::vector<uint8_t> VorbisMedia(const std::vector<float>& samples, int channels, int rate);
// A media of IMA ADPCM (format 0x0011): "fmt " with the block align and the frame count, and the
// WAV-layout blocks as "data".
std::vector<uint8_t> ImaAdpcmMedia(const std::vector<float>& samples, int channels, int rate, uint32_t blockAlign);
} // namespace soundbank
