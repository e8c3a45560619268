// Our own writers of sound data for tools and tests: RIFF WAV images (16-bit PCM, 32-bit float or
// IMA ADPCM, with an optional loop) and the IMA ADPCM block encoder they use. The player never
// links them.
#pragma once
#include <cstdint>
#include <vector>

enum class WavEncoding
{
    Pcm16,
    Float32,
    ImaAdpcm,
};

struct WavLoop
{
    uint32_t start = 0;
    uint32_t end = 0;   // last frame of the loop; end <= start: no loop
};

// samples: interleaved frames of `channels` channels in [-1, 1] (clamped).
std::vector<uint8_t> WriteWav(const std::vector<float>& samples, int channels, int rate, WavEncoding encoding, WavLoop loop = WavLoop());

// WAV-layout IMA ADPCM: per block and channel a 4-byte header (the first sample, the step index),
// then 4-byte groups of 8 samples per channel in turn. framesPerBlock = (blockAlign / channels -
// 4) * 2 + 1. The step index carries from block to block; a short last block is padded with its
// last sample.
uint32_t ImaAdpcmFramesPerBlock(uint32_t blockAlign, int channels);
std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& samples, int channels, uint32_t blockAlign);

// One IMA ADPCM channel: the encoder follows the decoder, so both keep the same state.
struct ImaAdpcmState
{
    int predictor = 0;
    int index = 0;
};
// The nibble for a sample; the state moves on as the decoder's would.
int EncodeImaAdpcmSample(ImaAdpcmState& state, int sample);
// The first step index that fits an opening slope, so the start is not lost to the step's rise.
int ImaAdpcmStartIndex(int slope);

// A sine tone, `seconds` long, the same on every channel.
std::vector<float> MakeTone(double frequency, double amplitude, double seconds, int rate, int channels);
