#include <algorithm>
#include <cstring>
#include <vector>
#include "platform/linux/fmod/FMODStandIn.h"

namespace fmodstandin
{
namespace
{
const int kImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
const int kImaStepTable[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230,
    253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327,
    3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

int16_t DecodeNibble(int nibble, int& predictor, int& index)
{
    int step = kImaStepTable[index];
    int difference = step >> 3;
    if (nibble & 1)
        difference += step >> 2;
    if (nibble & 2)
        difference += step >> 1;
    if (nibble & 4)
        difference += step;
    if (nibble & 8)
        difference = -difference;
    predictor = std::clamp(predictor + difference, -32768, 32767);
    index = std::clamp(index + kImaIndexTable[nibble], 0, 88);
    return int16_t(predictor);
}

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

struct WavCodec
{
    FMOD_CODEC_WAVEFORMAT format{};
    uint16_t tag = 0;
    int channels = 0;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    uint32_t blockAlign = 0;
    uint32_t framesPerBlock = 0;
    uint32_t readBytes = 0;          // PCM: bytes of the data chunk delivered
    uint32_t block = 0;              // ADPCM: the next block to decode
    std::vector<int16_t> decoded;    // ADPCM: the frames of the current block not yet delivered
    size_t decodedOffset = 0;
    std::vector<SyncPoint> cues;
};

FMOD_RESULT ReadAt(FMOD_CODEC_STATE* state, uint32_t offset, void* buffer, uint32_t bytes)
{
    if (state->fileseek(state, offset) != FMOD_OK)
        return FMOD_ERR_FILE_BAD;
    unsigned int got = 0;
    state->fileread(state, buffer, bytes, &got);
    return got == bytes ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT WavOpen(FMOD_CODEC_STATE* state, FMOD_MODE, FMOD_CREATESOUNDEXINFO*)
{
    uint8_t header[12];
    if (state->filesize < 12 || ReadAt(state, 0, header, 12) != FMOD_OK)
        return FMOD_ERR_FORMAT;
    if (memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVE", 4) != 0)
        return FMOD_ERR_FORMAT;
    auto codec = std::make_unique<WavCodec>();
    bool haveFormat = false, haveData = false;
    uint32_t extraSamplesPerBlock = 0;
    uint16_t bits = 0;
    uint32_t rate = 0;
    uint32_t offset = 12;
    // Chunks: every size is checked against what the file holds.
    while (uint64_t(offset) + 8 <= state->filesize)
    {
        uint8_t chunk[8];
        if (ReadAt(state, offset, chunk, 8) != FMOD_OK)
            return FMOD_ERR_FILE_BAD;
        uint32_t size = ReadU32(chunk + 4);
        uint64_t bodyEnd = uint64_t(offset) + 8 + size;
        bool isData = memcmp(chunk, "data", 4) == 0;
        if (bodyEnd > state->filesize && !isData)
            return FMOD_ERR_FILE_BAD;
        if (memcmp(chunk, "fmt ", 4) == 0)
        {
            if (size < 16 || size > 256)
                return FMOD_ERR_FILE_BAD;
            uint8_t body[256];
            if (ReadAt(state, offset + 8, body, size) != FMOD_OK)
                return FMOD_ERR_FILE_BAD;
            codec->tag = ReadU16(body);
            codec->channels = ReadU16(body + 2);
            rate = ReadU32(body + 4);
            codec->blockAlign = ReadU16(body + 12);
            bits = ReadU16(body + 14);
            if (codec->tag == 0xFFFE && size >= 26)
                codec->tag = ReadU16(body + 24);
            if (codec->tag == 0x11 && size >= 20)
                extraSamplesPerBlock = ReadU16(body + 18);
            haveFormat = true;
        }
        else if (isData)
        {
            codec->dataOffset = offset + 8;
            // A data chunk cut short keeps what is there.
            codec->dataSize = uint32_t(std::min<uint64_t>(size, state->filesize - codec->dataOffset));
            haveData = true;
        }
        else if (memcmp(chunk, "smpl", 4) == 0 && size >= 60)
        {
            uint8_t body[60];
            if (ReadAt(state, offset + 8, body, 60) == FMOD_OK && ReadU32(body + 28) > 0)
            {
                codec->format.loopstart = int32_t(ReadU32(body + 44));
                codec->format.loopend = int32_t(ReadU32(body + 48));
            }
        }
        offset = uint32_t(std::min<uint64_t>(bodyEnd + (size & 1), UINT32_MAX));
        if (isData && bodyEnd > state->filesize)
            break;
    }
    if (!haveFormat || !haveData || codec->channels < 1 || codec->channels > 32 || rate == 0 || rate > 768000)
        return FMOD_ERR_FORMAT;
    FMOD_CODEC_WAVEFORMAT& format = codec->format;
    format.channels = codec->channels;
    format.frequency = int32_t(rate);
    format.lengthbytes = codec->dataSize;
    uint32_t frames = 0;
    if (codec->tag == 1 || codec->tag == 3)
    {
        if (codec->tag == 3 && bits == 32)
            format.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        else if (codec->tag == 1 && bits == 8)
            format.format = FMOD_SOUND_FORMAT_PCM8;
        else if (codec->tag == 1 && bits == 16)
            format.format = FMOD_SOUND_FORMAT_PCM16;
        else if (codec->tag == 1 && bits == 24)
            format.format = FMOD_SOUND_FORMAT_PCM24;
        else if (codec->tag == 1 && bits == 32)
            format.format = FMOD_SOUND_FORMAT_PCM32;
        else
            return FMOD_ERR_FORMAT;
        frames = codec->dataSize / (uint32_t(codec->channels) * (bits / 8u));
    }
    else if (codec->tag == 0x11 && bits == 4)
    {
        uint32_t perChannel = codec->blockAlign / uint32_t(codec->channels);
        if (perChannel <= 4 || codec->blockAlign % (4u * uint32_t(codec->channels)) != 0)
            return FMOD_ERR_FORMAT;
        codec->framesPerBlock = (perChannel - 4) * 2 + 1;
        if (extraSamplesPerBlock != 0 && extraSamplesPerBlock != codec->framesPerBlock)
            return FMOD_ERR_FORMAT;
        format.format = FMOD_SOUND_FORMAT_PCM16;
        frames = codec->dataSize / codec->blockAlign * codec->framesPerBlock;
    }
    else
        return FMOD_ERR_FORMAT;
    format.lengthpcm = frames;
    format.blockalign = int32_t(codec->blockAlign);
    if (format.loopend <= format.loopstart || uint32_t(format.loopend) >= frames)
        format.loopstart = format.loopend = 0;
    state->numsubsounds = 0;
    state->waveformat = &codec->format;
    state->plugindata = codec.release();
    return state->fileseek(state, static_cast<WavCodec*>(state->plugindata)->dataOffset);
}

FMOD_RESULT WavClose(FMOD_CODEC_STATE* state)
{
    delete static_cast<WavCodec*>(state->plugindata);
    state->plugindata = nullptr;
    return FMOD_OK;
}

FMOD_RESULT WavRead(FMOD_CODEC_STATE* state, void* buffer, unsigned int bytes, unsigned int* got)
{
    WavCodec& codec = *static_cast<WavCodec*>(state->plugindata);
    *got = 0;
    if (codec.tag != 0x11)
    {
        unsigned int wanted = std::min(bytes, codec.dataSize - codec.readBytes);
        unsigned int done = 0;
        state->fileread(state, buffer, wanted, &done);
        codec.readBytes += done;
        *got = done;
        // WAV keeps 8-bit samples unsigned; the kit's 8-bit format is signed.
        if (codec.format.format == FMOD_SOUND_FORMAT_PCM8)
            for (unsigned int i = 0; i < done; ++i)
                static_cast<uint8_t*>(buffer)[i] ^= 0x80;
        return done < bytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
    }
    size_t frameBytes = size_t(codec.channels) * 2;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    std::vector<uint8_t> block(codec.blockAlign);
    while (*got + frameBytes <= bytes)
    {
        if (codec.decodedOffset >= codec.decoded.size())
        {
            uint64_t start = uint64_t(codec.block) * codec.blockAlign;
            if (start + codec.blockAlign > codec.dataSize)
                break;
            if (ReadAt(state, codec.dataOffset + uint32_t(start), block.data(), codec.blockAlign) != FMOD_OK)
                return FMOD_ERR_FILE_BAD;
            codec.decoded.assign(size_t(codec.framesPerBlock) * size_t(codec.channels), 0);
            DecodeImaAdpcmBlock(block.data(), block.size(), codec.channels, codec.decoded.data(), codec.framesPerBlock);
            codec.decodedOffset = 0;
            ++codec.block;
        }
        size_t samples = std::min((codec.decoded.size() - codec.decodedOffset), (bytes - *got) / frameBytes * size_t(codec.channels));
        memcpy(out + *got, codec.decoded.data() + codec.decodedOffset, samples * 2);
        codec.decodedOffset += samples;
        *got += unsigned(samples * 2);
    }
    return *got < bytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT WavSetPosition(FMOD_CODEC_STATE* state, int, unsigned int position, FMOD_TIMEUNIT unit)
{
    WavCodec& codec = *static_cast<WavCodec*>(state->plugindata);
    if (unit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (codec.tag != 0x11)
    {
        uint64_t byte = uint64_t(position) * uint64_t(codec.blockAlign);
        if (byte > codec.dataSize)
            return FMOD_ERR_INVALID_POSITION;
        codec.readBytes = uint32_t(byte);
        return state->fileseek(state, codec.dataOffset + codec.readBytes);
    }
    codec.block = position / codec.framesPerBlock;
    codec.decoded.clear();
    codec.decodedOffset = 0;
    uint32_t skip = position % codec.framesPerBlock;
    if (skip == 0)
        return FMOD_OK;
    std::vector<int16_t> dropped(size_t(skip) * size_t(codec.channels));
    unsigned int got = 0;
    WavRead(state, dropped.data(), unsigned(dropped.size() * 2), &got);
    return FMOD_OK;
}

struct RawCodec
{
    FMOD_CODEC_WAVEFORMAT format{};
    uint32_t frameBytes = 0;
};

FMOD_RESULT RawOpen(FMOD_CODEC_STATE* state, FMOD_MODE, FMOD_CREATESOUNDEXINFO* exinfo)
{
    if (exinfo == nullptr || exinfo->numchannels < 1 || exinfo->numchannels > 32 || exinfo->defaultfrequency <= 0)
        return FMOD_ERR_INVALID_PARAM;
    int sampleBytes = exinfo->format == FMOD_SOUND_FORMAT_PCM8 ? 1 : exinfo->format == FMOD_SOUND_FORMAT_PCM16 ? 2 : exinfo->format == FMOD_SOUND_FORMAT_PCM24 ? 3
                      : exinfo->format == FMOD_SOUND_FORMAT_PCM32 || exinfo->format == FMOD_SOUND_FORMAT_PCMFLOAT ? 4 : 0;
    if (sampleBytes == 0)
        return FMOD_ERR_FORMAT;
    auto codec = std::make_unique<RawCodec>();
    codec->frameBytes = uint32_t(sampleBytes * exinfo->numchannels);
    codec->format.format = exinfo->format;
    codec->format.channels = exinfo->numchannels;
    codec->format.frequency = exinfo->defaultfrequency;
    codec->format.lengthbytes = state->filesize;
    codec->format.lengthpcm = state->filesize / codec->frameBytes;
    codec->format.blockalign = int32_t(codec->frameBytes);
    state->waveformat = &codec->format;
    state->plugindata = codec.release();
    return FMOD_OK;
}

FMOD_RESULT RawClose(FMOD_CODEC_STATE* state)
{
    delete static_cast<RawCodec*>(state->plugindata);
    state->plugindata = nullptr;
    return FMOD_OK;
}

FMOD_RESULT RawRead(FMOD_CODEC_STATE* state, void* buffer, unsigned int bytes, unsigned int* got)
{
    return state->fileread(state, buffer, bytes, got);
}

FMOD_RESULT RawSetPosition(FMOD_CODEC_STATE* state, int, unsigned int position, FMOD_TIMEUNIT unit)
{
    RawCodec& codec = *static_cast<RawCodec*>(state->plugindata);
    if (unit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    uint64_t byte = uint64_t(position) * codec.frameBytes;
    if (byte > state->filesize)
        return FMOD_ERR_INVALID_POSITION;
    return state->fileseek(state, uint32_t(byte));
}
} // namespace

bool DecodeImaAdpcmBlock(const uint8_t* block, size_t blockBytes, int channels, int16_t* out, uint32_t framesPerBlock)
{
    if (channels < 1 || blockBytes < size_t(channels) * 4 || framesPerBlock == 0)
        return false;
    std::vector<int> predictor(static_cast<size_t>(channels));
    std::vector<int> index(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
    {
        const uint8_t* head = block + c * 4;
        predictor[size_t(c)] = int16_t(ReadU16(head));
        index[size_t(c)] = std::min<int>(head[2], 88);
        out[c] = int16_t(predictor[size_t(c)]);
    }
    // After the headers: 4 bytes (8 samples) of each channel in turn.
    const uint8_t* data = block + channels * 4;
    size_t dataBytes = blockBytes - size_t(channels) * 4;
    uint32_t frame = 1;
    for (size_t group = 0; group + size_t(channels) * 4 <= dataBytes && frame < framesPerBlock; group += size_t(channels) * 4)
    {
        for (int c = 0; c < channels; ++c)
        {
            const uint8_t* bytes = data + group + size_t(c) * 4;
            for (uint32_t i = 0; i < 8 && frame + i < framesPerBlock; ++i)
            {
                int nibble = (bytes[i / 2] >> ((i & 1) * 4)) & 0xF;
                out[(frame + i) * uint32_t(channels) + uint32_t(c)] = DecodeNibble(nibble, predictor[size_t(c)], index[size_t(c)]);
            }
        }
        frame += 8;
    }
    return true;
}

const FMOD_CODEC_DESCRIPTION& GetWavCodec()
{
    static const FMOD_CODEC_DESCRIPTION s_Codec = {.name = "WAV", .version = 0x10000, .soundtype = FMOD_SOUND_TYPE_WAV, .timeunits = FMOD_TIMEUNIT_PCM, .open = &WavOpen, .close = &WavClose, .read = &WavRead, .setposition = &WavSetPosition};
    return s_Codec;
}

const FMOD_CODEC_DESCRIPTION& GetRawCodec()
{
    static const FMOD_CODEC_DESCRIPTION s_Codec = {.name = "Raw", .version = 0x10000, .soundtype = FMOD_SOUND_TYPE_RAW, .timeunits = FMOD_TIMEUNIT_PCM, .open = &RawOpen, .close = &RawClose, .read = &RawRead, .setposition = &RawSetPosition};
    return s_Codec;
}
} // namespace fmodstandin
