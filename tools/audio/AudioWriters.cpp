#include "tools/audio/AudioWriters.h"
#include "tools/audio/ByteOutput.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
const int kStepTable[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230,
    253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327,
    3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

} // namespace

int EncodeImaAdpcmSample(ImaAdpcmState& state, int sample)
{
    int step = kStepTable[state.index];
    int difference = sample - state.predictor;
    int nibble = 0;
    if (difference < 0)
    {
        nibble = 8;
        difference = -difference;
    }
    if (difference >= step)
    {
        nibble |= 4;
        difference -= step;
    }
    if (difference >= step >> 1)
    {
        nibble |= 2;
        difference -= step >> 1;
    }
    if (difference >= step >> 2)
        nibble |= 1;
    int delta = step >> 3;
    if (nibble & 1)
        delta += step >> 2;
    if (nibble & 2)
        delta += step >> 1;
    if (nibble & 4)
        delta += step;
    state.predictor = std::clamp(state.predictor + ((nibble & 8) != 0 ? -delta : delta), -32768, 32767);
    state.index = std::clamp(state.index + kIndexTable[nibble], 0, 88);
    return nibble;
}

int ImaAdpcmStartIndex(int slope)
{
    int index = 0;
    while (index < 88 && kStepTable[index] < slope)
        ++index;
    return index;
}

uint32_t ImaAdpcmFramesPerBlock(uint32_t blockAlign, int channels)
{
    return (blockAlign / uint32_t(channels) - 4) * 2 + 1;
}

std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& samples, int channels, uint32_t blockAlign)
{
    std::vector<uint8_t> out;
    if (channels < 1 || blockAlign < uint32_t(channels) * 8 || blockAlign % (4u * uint32_t(channels)) != 0)
        return out;
    uint32_t framesPerBlock = ImaAdpcmFramesPerBlock(blockAlign, channels);
    size_t frames = samples.size() / size_t(channels);
    std::vector<ImaAdpcmState> state(static_cast<size_t>(channels));
    auto sampleAt = [&](size_t frame, int channel) {
        if (frames == 0)
            return int16_t(0);
        return samples[std::min(frame, frames - 1) * size_t(channels) + size_t(channel)];
    };
    // The first step fits the opening slope, so the start is not lost to the step's slow rise.
    for (int c = 0; c < channels; ++c)
        state[size_t(c)].index = ImaAdpcmStartIndex(std::abs(int(sampleAt(1, c)) - int(sampleAt(0, c))));
    for (size_t first = 0; first < frames; first += framesPerBlock)
    {
        for (int c = 0; c < channels; ++c)
        {
            state[size_t(c)].predictor = sampleAt(first, c);
            PutU16(out, uint16_t(int16_t(state[size_t(c)].predictor)));
            out.push_back(uint8_t(state[size_t(c)].index));
            out.push_back(0);
        }
        for (uint32_t group = 1; group < framesPerBlock; group += 8)
            for (int c = 0; c < channels; ++c)
            {
                uint8_t bytes[4] = {};
                for (uint32_t i = 0; i < 8; ++i)
                {
                    int nibble = EncodeImaAdpcmSample(state[size_t(c)], sampleAt(first + group + i, c));
                    bytes[i / 2] |= uint8_t(nibble << ((i & 1) * 4));
                }
                PutBytes(out, bytes, 4);
            }
    }
    return out;
}

std::vector<uint8_t> WriteWav(const std::vector<float>& samples, int channels, int rate, WavEncoding encoding, WavLoop loop)
{
    std::vector<uint8_t> data;
    uint16_t tag = 1, bits = 16;
    uint32_t blockAlign = uint32_t(channels) * 2;
    size_t frames = samples.size() / size_t(channels);
    if (encoding == WavEncoding::Pcm16)
        for (size_t i = 0; i < frames * size_t(channels); ++i)
            PutU16(data, uint16_t(FloatToPcm16(samples[i])));
    else if (encoding == WavEncoding::Float32)
    {
        tag = 3;
        bits = 32;
        blockAlign = uint32_t(channels) * 4;
        PutBytes(data, samples.data(), frames * size_t(channels) * 4);
    }
    else
    {
        tag = 0x11;
        bits = 4;
        blockAlign = 256u * uint32_t(channels);
        std::vector<int16_t> pcm(frames * size_t(channels));
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = FloatToPcm16(samples[i]);
        data = EncodeImaAdpcm(pcm, channels, blockAlign);
    }
    std::vector<uint8_t> out;
    PutBytes(out, "RIFF", 4);
    PutU32(out, 0);
    PutBytes(out, "WAVEfmt ", 8);
    PutU32(out, tag == 0x11 ? 20 : 16);
    PutU16(out, tag);
    PutU16(out, uint16_t(channels));
    PutU32(out, uint32_t(rate));
    PutU32(out, uint32_t(rate) * blockAlign);
    PutU16(out, uint16_t(blockAlign));
    PutU16(out, bits);
    if (tag == 0x11)
    {
        PutU16(out, 2);
        PutU16(out, uint16_t(ImaAdpcmFramesPerBlock(blockAlign, channels)));
    }
    if (loop.end > loop.start)
    {
        PutBytes(out, "smpl", 4);
        PutU32(out, 60);
        uint32_t fields[15] = {};
        fields[7] = 1;            // one loop
        fields[11] = loop.start;
        fields[12] = loop.end;
        for (uint32_t field : fields)
            PutU32(out, field);
    }
    PutBytes(out, "data", 4);
    PutU32(out, uint32_t(data.size()));
    PutBytes(out, data.data(), data.size());
    if ((data.size() & 1) != 0)
        out.push_back(0);
    uint32_t riffSize = uint32_t(out.size() - 8);
    memcpy(out.data() + 4, &riffSize, 4);
    return out;
}

std::vector<float> MakeTone(double frequency, double amplitude, double seconds, int rate, int channels)
{
    size_t frames = size_t(std::llround(seconds * rate));
    std::vector<float> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
    {
        float value = float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / double(rate)));
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] = value;
    }
    return samples;
}
