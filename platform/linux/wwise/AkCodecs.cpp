// The kit's codecs: media that voices play or that banks decode at load time become 16-bit PCM.
// Vorbis media carry an Ogg Vorbis stream (in the "data" chunk of format 0xFFFF, or as the whole
// media when it starts with an Ogg page); IMA ADPCM media (format 0x0011) carry WAV-layout
// blocks. Other compressed formats have no decoder here and are refused before anything is read.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include "platform/linux/wwise/AkStandIn.h"

namespace AK
{
namespace
{
// Damaged media must not ask for more than this: ten minutes of 48 kHz stereo.
constexpr size_t kMaxDecodedSamples = size_t(48000) * 600 * 2;

uint16_t Load16(const uint8_t* at)
{
    return uint16_t(at[0] | (at[1] << 8));
}

uint32_t Load32(const uint8_t* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

AKRESULT Refuse(std::string& error, const std::string& text, AKRESULT code = ResultInvalidFile)
{
    error = text;
    return code;
}

struct RiffChunks
{
    const uint8_t* format = nullptr;
    uint32_t formatSize = 0;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
};

// The "fmt " and "data" chunks of a RIFF WAVE media; false when the header is not whole.
bool FindChunks(const uint8_t* media, uint32_t size, RiffChunks& chunks)
{
    if (size < 12 || std::memcmp(media, "RIFF", 4) != 0 || (std::memcmp(media + 8, "WAVE", 4) != 0 && std::memcmp(media + 8, "XWMA", 4) != 0))
        return false;
    uint64_t at = 12;
    while (at + 8 <= size)
    {
        const uint8_t* head = media + at;
        const uint32_t chunkSize = Load32(head + 4);
        at += 8;
        if (std::memcmp(head, "LIST", 4) == 0)
        {
            at += 4;   // the chunks of a list follow its list type
            continue;
        }
        if (std::memcmp(head, "data", 4) == 0)
        {
            chunks.data = media + at;
            chunks.dataSize = uint32_t(std::min<uint64_t>(chunkSize, size - at));
            return chunks.format != nullptr;
        }
        if (at + chunkSize > size)
            return false;
        if (std::memcmp(head, "fmt ", 4) == 0 && chunks.format == nullptr)
        {
            chunks.format = media + at;
            chunks.formatSize = chunkSize;
        }
        at += chunkSize + (chunkSize & 1);
    }
    return false;
}

struct OggVorbisDecoder
{
    ogg_sync_state sync;
    ogg_stream_state stream;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    bool streamStarted = false;
    bool synthesisStarted = false;

    OggVorbisDecoder()
    {
        ogg_sync_init(&sync);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~OggVorbisDecoder()
    {
        if (synthesisStarted)
        {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        if (streamStarted)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;
};

// Decodes the first logical stream of an Ogg Vorbis stream, at most maxFrames frames.
AKRESULT DecodeOggVorbis(const uint8_t* bytes, uint32_t size, size_t maxFrames, DecodedMedia& out, std::string& error)
{
    OggVorbisDecoder decoder;
    char* buffer = ogg_sync_buffer(&decoder.sync, long(size));
    if (buffer == nullptr)
        return Refuse(error, "out of memory", ResultNoMemory);
    std::memcpy(buffer, bytes, size);
    ogg_sync_wrote(&decoder.sync, long(size));
    int headers = 0;
    size_t frames = 0;
    ogg_page page;
    ogg_packet packet;
    int paged;
    while ((paged = ogg_sync_pageout(&decoder.sync, &page)) != 0)
    {
        if (paged < 0)
            continue;   // bytes skipped to the next page
        if (!decoder.streamStarted)
        {
            ogg_stream_init(&decoder.stream, ogg_page_serialno(&page));
            decoder.streamStarted = true;
        }
        if (ogg_page_serialno(&page) != decoder.stream.serialno || ogg_stream_pagein(&decoder.stream, &page) != 0)
            continue;
        int got;
        while ((got = ogg_stream_packetout(&decoder.stream, &packet)) != 0)
        {
            if (got < 0)
                continue;   // a gap in the stream: decoding goes on after it
            if (headers < 3)
            {
                if (vorbis_synthesis_headerin(&decoder.info, &decoder.comment, &packet) != 0)
                    return Refuse(error, "its Vorbis headers are damaged");
                if (++headers < 3)
                    continue;
                if (decoder.info.channels < 1 || decoder.info.channels > 8 || decoder.info.rate <= 0 ||
                    vorbis_synthesis_init(&decoder.dsp, &decoder.info) != 0)
                    return Refuse(error, "its Vorbis format is not supported");
                vorbis_block_init(&decoder.dsp, &decoder.block);
                decoder.synthesisStarted = true;
                out.channels = uint16_t(decoder.info.channels);
                out.sampleRate = uint32_t(decoder.info.rate);
                continue;
            }
            if (vorbis_synthesis(&decoder.block, &packet) != 0 || vorbis_synthesis_blockin(&decoder.dsp, &decoder.block) != 0)
                continue;
            float** pcm = nullptr;
            int count;
            while ((count = vorbis_synthesis_pcmout(&decoder.dsp, &pcm)) > 0)
            {
                const size_t take = std::min(size_t(count), maxFrames - frames);
                for (size_t f = 0; f < take; ++f)
                    for (int c = 0; c < decoder.info.channels; ++c)
                        out.samples.push_back(int16_t(std::clamp(pcm[c][f] * 32767.0f, -32768.0f, 32767.0f)));
                frames += take;
                vorbis_synthesis_read(&decoder.dsp, count);
            }
            if (frames >= maxFrames)
                return ResultSuccess;
        }
    }
    return headers < 3 ? Refuse(error, "it holds no Vorbis stream") : ResultSuccess;
}

const int kImaSteps[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97, 107, 118,
    130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060,
    1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484,
    7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int kImaIndexSteps[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

int ImaSample(int& predictor, int& index, int nibble)
{
    const int step = kImaSteps[index];
    int delta = step >> 3;
    if (nibble & 1)
        delta += step >> 2;
    if (nibble & 2)
        delta += step >> 1;
    if (nibble & 4)
        delta += step;
    predictor = std::clamp(predictor + ((nibble & 8) != 0 ? -delta : delta), -32768, 32767);
    index = std::clamp(index + kImaIndexSteps[nibble], 0, 88);
    return predictor;
}

// WAV-layout blocks: per channel a 4-byte head (first sample, step index), then 4-byte groups of
// 8 samples per channel in turn. A partial last block is not played.
AKRESULT DecodeImaAdpcm(const uint8_t* data, uint32_t dataSize, uint16_t channels, uint32_t blockAlign, size_t maxFrames,
                        DecodedMedia& out, std::string& error)
{
    if (channels == 0 || channels > 8 || blockAlign < 8u * channels || blockAlign % (4u * channels) != 0)
        return Refuse(error, "its IMA ADPCM block layout is not supported");
    const uint32_t groups = (blockAlign / channels - 4) / 4;
    const size_t framesPerBlock = size_t(groups) * 8 + 1;
    std::vector<int> predictor(channels), index(channels);
    size_t frames = 0;
    for (uint32_t at = 0; at + blockAlign <= dataSize && frames < maxFrames; at += blockAlign)
    {
        const uint8_t* block = data + at;
        const size_t first = out.samples.size();
        out.samples.resize(first + framesPerBlock * channels);
        int16_t* samples = out.samples.data() + first;
        for (uint16_t c = 0; c < channels; ++c)
        {
            predictor[c] = int16_t(Load16(block + 4 * c));
            index[c] = block[4 * c + 2];
            if (index[c] > 88)
                return Refuse(error, "an IMA ADPCM block has a step index above 88");
            samples[c] = int16_t(predictor[c]);
        }
        const uint8_t* group = block + 4 * channels;
        for (uint32_t g = 0; g < groups; ++g)
            for (uint16_t c = 0; c < channels; ++c, group += 4)
                for (uint32_t i = 0; i < 8; ++i)
                {
                    const int nibble = (group[i / 2] >> ((i & 1) * 4)) & 0xF;
                    samples[(1 + g * 8 + i) * channels + c] = int16_t(ImaSample(predictor[c], index[c], nibble));
                }
        frames += framesPerBlock;
    }
    if (frames > maxFrames)
        out.samples.resize(maxFrames * channels);
    out.channels = channels;
    return ResultSuccess;
}
AKRESULT DecodeInto(const uint8_t* media, uint32_t size, DecodedMedia& out, std::string& error)
{
    if (media == nullptr || size < 12)
        return Refuse(error, "it is shorter than a media header");
    if (std::memcmp(media, "OggS", 4) == 0)
        return DecodeOggVorbis(media, size, kMaxDecodedSamples, out, error);
    RiffChunks chunks;
    if (!FindChunks(media, size, chunks) || chunks.formatSize < 16)
        return Refuse(error, "its header is not a whole RIFF WAVE header");
    const uint16_t tag = Load16(chunks.format);
    const uint16_t channels = Load16(chunks.format + 2);
    const uint32_t rate = Load32(chunks.format + 4);
    if (channels == 0 || rate == 0)
        return Refuse(error, "its format has no channels or no rate");
    size_t maxFrames = kMaxDecodedSamples / channels;
    // Vorbis and the kit's ADPCM give their length in frames after the channel word.
    if (chunks.formatSize >= 28 && Load32(chunks.format + 24) != 0)
        maxFrames = std::min<size_t>(maxFrames, Load32(chunks.format + 24));
    AKRESULT result;
    if (tag == kFormatVorbis)
    {
        result = DecodeOggVorbis(chunks.data, chunks.dataSize, maxFrames, out, error);
        if (result == ResultSuccess && (out.channels != channels || out.sampleRate != rate))
            return Refuse(error, "its Vorbis stream does not match its format");
    }
    else if (tag == kFormatImaAdpcm)
        result = DecodeImaAdpcm(chunks.data, chunks.dataSize, channels, Load16(chunks.format + 12), maxFrames, out, error);
    else
    {
        char text[64];
        std::snprintf(text, sizeof text, "the kit has no decoder for its format 0x%04X", tag);
        return Refuse(error, text, ResultFail);
    }
    out.sampleRate = rate;
    return result;
}
} // namespace

AKRESULT DecodeMediaToPcm(const uint8_t* media, uint32_t size, DecodedMedia& out, std::string& error)
{
    out = DecodedMedia();
    const AKRESULT result = DecodeInto(media, size, out, error);
    if (result != ResultSuccess)
        out = DecodedMedia();   // nothing of a refused media plays
    return result;
}
} // namespace AK
