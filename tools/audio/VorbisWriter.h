// Our Vorbis writer over libvorbisenc, for tools and tests only (the player links only the
// decoder): it keeps the encoder's setup header and its audio packets the way a sample bank
// stores them, with the sample position at which decoding from each packet starts.
#pragma once
#include <cstdint>
#include <vector>

struct VorbisEncoded
{
    int channels = 0;
    int rate = 0;
    uint32_t sampleCount = 0;
    std::vector<uint8_t> setupHeader;                 // packet type 5, "vorbis", codebooks...
    std::vector<std::vector<uint8_t>> packets;        // audio packets in order
    // Decoding from packet i (after a restart) first delivers sample packetPositions[i].
    std::vector<uint32_t> packetPositions;
};

// The quality the writer uses unless asked otherwise; the built-in setups are made with it.
constexpr float kVorbisWriterQuality = 0.4f;

// samples: interleaved frames in [-1, 1]. False when libvorbisenc refuses the format or its
// block sizes are not 256 and 2048 (the only ones a bank's readers know).
bool EncodeVorbis(const std::vector<float>& samples, int channels, int rate, VorbisEncoded& out, float quality = kVorbisWriterQuality);

// The setup header the writer makes for a format, without encoding audio.
std::vector<uint8_t> VorbisSetupHeaderFor(int channels, int rate, float quality = kVorbisWriterQuality);
