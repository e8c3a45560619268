// Our writer of FSB5 sample banks, for tools and tests: every header and chunk the bank reader
// knows, PCM8/16 (either byte order)/float, IMA ADPCM in 36-byte blocks of 64 samples, Vorbis in
// the compact or inline layout, and deliberately wrong fields where tests need them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum FsbCodec : uint32_t
{
    kFsbPcm8 = 1,
    kFsbPcm16 = 2,
    kFsbPcmFloat = 5,
    kFsbImaAdpcm = 7,
    kFsbMpeg = 11,
    kFsbVorbis = 15,
};

struct FsbChunk
{
    uint32_t type = 0;
    std::vector<uint8_t> bytes;   // the chunk's size is their count
};

struct FsbSyncPoint
{
    uint32_t position = 0;
    std::string name;
};

struct FsbSubsound
{
    std::string name;
    int channels = 1;
    int frequency = 48000;
    uint32_t sampleCount = 0;
    std::vector<uint8_t> data;                 // the encoded samples (padded to 32 bytes in the bank)
    uint32_t loopStart = 0, loopEnd = 0;       // loopEnd > loopStart: a loop chunk
    std::vector<FsbSyncPoint> syncPoints;
    bool namedSyncPoints = true;               // type 4 (names) or type 5 (positions only)
    int channelOrder = -1;                     // >= 0: a channel-order chunk
    std::vector<uint8_t> vorbisChunk;          // a type-11 chunk when not empty
    std::vector<FsbChunk> extraChunks;         // written after the others, unchecked
    bool forceFrequencyChunk = false;          // a type-2 chunk even for a coded rate
};

struct FsbBank
{
    uint32_t version = 1;
    uint32_t codec = kFsbPcm16;
    uint32_t compactVorbis = 1;
    uint32_t flags = 0;                        // bit 0: big-endian PCM
    uint8_t tag[8] = {};
    uint8_t identity[16] = {};
    bool names = true;
    std::vector<FsbSubsound> subsounds;
    // Version 0 only: a 64-byte header (tag at 40, identity at 48) instead of 60 bytes.
    bool longVersion0Header = false;
};

std::vector<uint8_t> WriteFsb(const FsbBank& bank);

// Field offsets of the written header, for tests that spoil them.
constexpr size_t kFsbSubsoundCountOffset = 8;
constexpr size_t kFsbSampleHeadersSizeOffset = 12;
constexpr size_t kFsbNameTableSizeOffset = 16;
constexpr size_t kFsbDataSizeOffset = 20;

// A subsound of interleaved float samples in [-1, 1], encoded for the codec (PCM8, PCM16,
// float, IMA ADPCM or Vorbis; bigEndian swaps 16-bit and float samples). Vorbis writes the
// compact or inline chunk; false when the codec cannot encode the format.
bool MakeFsbSubsound(const std::vector<float>& samples, int channels, int rate, uint32_t codec, FsbSubsound& out, bool bigEndian = false,
                     bool compactVorbis = true);

// The bank reader's IMA ADPCM: per channel 36-byte blocks (a 4-byte header with the predictor
// and step index, then 64 samples in nibbles); mono blocks stand alone, stereo interleaves 4-byte
// groups after both headers, more channels interleave 16-bit words.
std::vector<uint8_t> EncodeFsbImaAdpcm(const std::vector<int16_t>& samples, int channels);
