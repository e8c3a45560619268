#include "tools/audio/FsbWriter.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/hash/Crc32.h"
#include "tools/audio/AudioWriters.h"
#include "tools/audio/ByteOutput.h"
#include "tools/audio/VorbisWriter.h"

namespace
{
const int kFrequencies[11] = {4000, 8000, 11000, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};




void Set32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

int FrequencyCode(int frequency)
{
    for (int i = 0; i < 11; ++i)
        if (kFrequencies[i] == frequency)
            return i;
    return -1;
}

int ChannelCode(int channels)
{
    switch (channels)
    {
    case 1: return 0;
    case 2: return 1;
    case 6: return 2;
    case 8: return 3;
    default: return -1;
    }
}

std::vector<FsbChunk> ChunksOf(const FsbSubsound& subsound)
{
    std::vector<FsbChunk> chunks;
    if (ChannelCode(subsound.channels) < 0)
        chunks.push_back({1, {uint8_t(subsound.channels)}});
    if (FrequencyCode(subsound.frequency) < 0 || subsound.forceFrequencyChunk)
    {
        FsbChunk chunk{2, {}};
        PutU32(chunk.bytes, uint32_t(subsound.frequency));
        chunks.push_back(chunk);
    }
    if (subsound.loopEnd > subsound.loopStart)
    {
        FsbChunk chunk{3, {}};
        PutU32(chunk.bytes, subsound.loopStart);
        PutU32(chunk.bytes, subsound.loopEnd);
        chunks.push_back(chunk);
    }
    if (!subsound.syncPoints.empty())
    {
        FsbChunk chunk{subsound.namedSyncPoints ? 4u : 5u, {}};
        for (const FsbSyncPoint& point : subsound.syncPoints)
        {
            PutU32(chunk.bytes, point.position);
            if (subsound.namedSyncPoints)
            {
                char name[256] = {};
                strncpy(name, point.name.c_str(), sizeof(name) - 1);
                PutBytes(chunk.bytes, name, sizeof(name));
            }
        }
        chunks.push_back(chunk);
    }
    if (subsound.channelOrder >= 0)
        chunks.push_back({8, {uint8_t(subsound.channelOrder)}});
    if (!subsound.vorbisChunk.empty())
        chunks.push_back({11, subsound.vorbisChunk});
    chunks.insert(chunks.end(), subsound.extraChunks.begin(), subsound.extraChunks.end());
    return chunks;
}

void WriteSampleHeader(const FsbSubsound& subsound, uint32_t dataOffset, std::vector<uint8_t>& out)
{
    std::vector<FsbChunk> chunks = ChunksOf(subsound);
    int frequencyCode = FrequencyCode(subsound.frequency);
    int channelCode = ChannelCode(subsound.channels);
    uint64_t word = (chunks.empty() ? 0u : 1u) | uint64_t(frequencyCode < 0 ? 9 : frequencyCode) << 1 | uint64_t(channelCode < 0 ? 0 : channelCode) << 5 |
                    uint64_t(dataOffset / 32 & 0x7FFFFFF) << 7 | uint64_t(subsound.sampleCount & 0x3FFFFFFF) << 34;
    PutU32(out, uint32_t(word));
    PutU32(out, uint32_t(word >> 32));
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        uint32_t more = i + 1 < chunks.size() ? 1u : 0u;
        PutU32(out, more | uint32_t(chunks[i].bytes.size() & 0xFFFFFF) << 1 | chunks[i].type << 25);
        PutBytes(out, chunks[i].bytes.data(), chunks[i].bytes.size());
    }
}


// A mono 36-byte block of 64 samples, the state carrying on from the block before.
void EncodeMonoBlock(const std::vector<int16_t>& samples, int channels, int channel, size_t first, ImaAdpcmState& state, uint8_t* block)
{
    size_t frames = samples.size() / size_t(channels);
    block[0] = uint8_t(uint16_t(int16_t(state.predictor)));
    block[1] = uint8_t(uint16_t(int16_t(state.predictor)) >> 8);
    block[2] = uint8_t(state.index);
    block[3] = 0;
    for (size_t i = 0; i < 64; ++i)
    {
        size_t frame = std::min(first + i, frames - 1);
        int nibble = EncodeImaAdpcmSample(state, samples[frame * size_t(channels) + size_t(channel)]);
        block[4 + i / 2] |= uint8_t(nibble << ((i & 1) * 4));
    }
}

void AppendVorbisPackets(const VorbisEncoded& encoded, bool compact, std::vector<uint8_t>& data, std::vector<uint32_t>& offsets)
{
    for (const std::vector<uint8_t>& packet : encoded.packets)
    {
        offsets.push_back(uint32_t(data.size()));
        if (compact)
            PutU16(data, uint16_t(packet.size()));
        else
        {
            PutU32(data, uint32_t(packet.size()));
            data.insert(data.end(), 16, 0);
        }
        PutBytes(data, packet.data(), packet.size());
    }
}

// Entry k serves targets in second k + 2: the last packet that starts at or before second k + 1.
std::vector<uint8_t> VorbisSeekTable(const VorbisEncoded& encoded, const std::vector<uint32_t>& offsets)
{
    std::vector<uint8_t> table;
    uint64_t rate = uint64_t(encoded.rate);
    for (uint64_t second = 1; second * rate < encoded.sampleCount; ++second)
    {
        size_t best = 0;
        for (size_t i = 0; i < encoded.packetPositions.size(); ++i)
            if (encoded.packetPositions[i] <= second * rate)
                best = i;
        PutU32(table, encoded.packetPositions[best]);
        PutU32(table, offsets[best]);
    }
    return table;
}
} // namespace

std::vector<uint8_t> EncodeFsbImaAdpcm(const std::vector<int16_t>& samples, int channels)
{
    std::vector<uint8_t> out;
    if (channels < 1)
        return out;
    size_t frames = samples.size() / size_t(channels);
    std::vector<ImaAdpcmState> state(static_cast<size_t>(channels));
    for (int c = 0; c < channels && frames > 1; ++c)
        state[size_t(c)].index = ImaAdpcmStartIndex(std::abs(int(samples[size_t(channels) + size_t(c)]) - int(samples[size_t(c)])));
    std::vector<uint8_t> mono(size_t(channels) * 36);
    for (size_t first = 0; first < frames; first += 64)
    {
        std::fill(mono.begin(), mono.end(), 0);
        for (int c = 0; c < channels; ++c)
            EncodeMonoBlock(samples, channels, c, first, state[size_t(c)], mono.data() + size_t(c) * 36);
        if (channels == 1)
            PutBytes(out, mono.data(), 36);
        else if (channels == 2)
        {
            PutBytes(out, mono.data(), 4);
            PutBytes(out, mono.data() + 36, 4);
            for (size_t group = 0; group < 8; ++group)
            {
                PutBytes(out, mono.data() + 4 + group * 4, 4);
                PutBytes(out, mono.data() + 36 + 4 + group * 4, 4);
            }
        }
        else
            for (size_t word = 0; word < 18; ++word)
                for (int c = 0; c < channels; ++c)
                    PutBytes(out, mono.data() + size_t(c) * 36 + word * 2, 2);
    }
    return out;
}

bool MakeFsbSubsound(const std::vector<float>& samples, int channels, int rate, uint32_t codec, FsbSubsound& out, bool bigEndian, bool compactVorbis)
{
    if (channels < 1)
        return false;
    out.channels = channels;
    out.frequency = rate;
    out.sampleCount = uint32_t(samples.size() / size_t(channels));
    out.data.clear();
    size_t count = size_t(out.sampleCount) * size_t(channels);
    switch (codec)
    {
    case kFsbPcm8:
        for (size_t i = 0; i < count; ++i)
            out.data.push_back(uint8_t(std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * 127.0f) + 128));
        return true;
    case kFsbPcm16:
        for (size_t i = 0; i < count; ++i)
        {
            uint16_t value = uint16_t(FloatToPcm16(samples[i]));
            out.data.push_back(uint8_t(bigEndian ? value >> 8 : value));
            out.data.push_back(uint8_t(bigEndian ? value : value >> 8));
        }
        return true;
    case kFsbPcmFloat:
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t bits;
            memcpy(&bits, &samples[i], 4);
            for (int b = 0; b < 4; ++b)
                out.data.push_back(uint8_t(bits >> (8 * (bigEndian ? 3 - b : b))));
        }
        return true;
    case kFsbImaAdpcm:
    {
        std::vector<int16_t> pcm(count);
        for (size_t i = 0; i < count; ++i)
            pcm[i] = FloatToPcm16(samples[i]);
        out.data = EncodeFsbImaAdpcm(pcm, channels);
        return true;
    }
    case kFsbVorbis:
    {
        VorbisEncoded encoded;
        if (!EncodeVorbis(samples, channels, rate, encoded))
            return false;
        std::vector<uint32_t> offsets;
        AppendVorbisPackets(encoded, compactVorbis, out.data, offsets);
        std::vector<uint8_t> table = VorbisSeekTable(encoded, offsets);
        uint32_t crc = ComputeCrc32(encoded.setupHeader.data(), encoded.setupHeader.size());
        out.vorbisChunk.clear();
        if (compactVorbis)
        {
            PutU32(out.vorbisChunk, crc);
            PutU32(out.vorbisChunk, 0);
        }
        else
        {
            PutU32(out.vorbisChunk, 0);
            PutU32(out.vorbisChunk, crc);
            PutU32(out.vorbisChunk, uint32_t(table.size()));
            PutU32(out.vorbisChunk, uint32_t(encoded.setupHeader.size()));
        }
        PutBytes(out.vorbisChunk, table.data(), table.size());
        if (!compactVorbis)
            PutBytes(out.vorbisChunk, encoded.setupHeader.data(), encoded.setupHeader.size());
        return true;
    }
    default: return false;
    }
}

std::vector<uint8_t> WriteFsb(const FsbBank& bank)
{
    std::vector<uint8_t> headers, names, data;
    std::vector<uint32_t> nameOffsets;
    std::string nameText;
    for (const FsbSubsound& subsound : bank.subsounds)
    {
        WriteSampleHeader(subsound, uint32_t(data.size()), headers);
        PutBytes(data, subsound.data.data(), subsound.data.size());
        data.resize((data.size() + 31) / 32 * 32);
        nameOffsets.push_back(uint32_t(bank.subsounds.size() * 4 + nameText.size()));
        nameText += subsound.name;
        nameText.push_back('\0');
    }
    if (bank.names && !bank.subsounds.empty())
    {
        for (uint32_t offset : nameOffsets)
            PutU32(names, offset);
        PutBytes(names, nameText.data(), nameText.size());
        names.resize((names.size() + 3) / 4 * 4);
    }
    std::vector<uint8_t> out;
    PutBytes(out, "FSB5", 4);
    PutU32(out, bank.version);
    PutU32(out, uint32_t(bank.subsounds.size()));
    PutU32(out, uint32_t(headers.size()));
    PutU32(out, uint32_t(names.size()));
    PutU32(out, uint32_t(data.size()));
    PutU32(out, bank.codec);
    PutU32(out, bank.compactVorbis);
    PutU32(out, bank.flags);
    if (bank.version == 0 && bank.longVersion0Header)
        PutU32(out, 0);
    PutBytes(out, bank.tag, 8);
    PutBytes(out, bank.identity, 16);
    PutBytes(out, headers.data(), headers.size());
    PutBytes(out, names.data(), names.size());
    PutBytes(out, data.data(), data.size());
    Set32(out, kFsbDataSizeOffset, uint32_t(data.size()));
    return out;
}
