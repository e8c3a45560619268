#include "tools/soundbank/RiffMediaWriter.h"
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>
#include <algorithm>
#include <cstring>
#include "tools/audio/AudioWriters.h"

namespace soundbank
{
RiffMediaWriter::RiffMediaWriter(const char* form) : m_Form(form) {}

RiffMediaWriter& RiffMediaWriter::Format(uint16_t formatTag, uint16_t channels, uint32_t channelWord, std::optional<uint32_t> totalFrames)
{
    ByteWriter fmt;
    fmt.U16(formatTag).U16(channels).U32(48000).U32(48000u * 2 * channels).U16(2 * channels).U16(16);
    fmt.U16(6).U16(0).U32(channelWord);
    if (totalFrames)
        fmt.U32(*totalFrames);
    return Chunk("fmt ", fmt.Data());
}

RiffMediaWriter& RiffMediaWriter::Data(const std::vector<uint8_t>& samples)
{
    return Chunk("data", samples);
}

RiffMediaWriter& RiffMediaWriter::Sampler(uint32_t loops, uint32_t loopStart, uint32_t loopEnd, uint32_t samplerData)
{
    ByteWriter smpl;
    smpl.Zeros(28).U32(loops).U32(samplerData).Zeros(8).U32(loopStart).U32(loopEnd).Zeros(8);
    return Chunk("smpl", smpl.Data());
}

RiffMediaWriter& RiffMediaWriter::Cues(const std::vector<CuePoint>& cues)
{
    ByteWriter cue;
    cue.U32(static_cast<uint32_t>(cues.size()));
    for (const CuePoint& point : cues)
        cue.U32(point.id).U32(point.position).Zeros(16);
    return Chunk("cue ", cue.Data());
}

RiffMediaWriter& RiffMediaWriter::Label(uint32_t cueID, const char* text)
{
    ByteWriter labl;
    labl.U32(cueID).Bytes(text, std::strlen(text) + 1);
    return Chunk("labl", labl.Data());
}

RiffMediaWriter& RiffMediaWriter::List(const char* listType, const RiffMediaWriter& inner)
{
    ByteWriter list;
    list.Tag(listType).Bytes(inner.Body());
    return Chunk("LIST", list.Data());
}

RiffMediaWriter& RiffMediaWriter::Chunk(const char* id, const std::vector<uint8_t>& payload, std::optional<uint32_t> size, bool pad)
{
    m_Body.Tag(id).U32(size ? *size : static_cast<uint32_t>(payload.size())).Bytes(payload);
    if (pad && payload.size() % 2 == 1)
        m_Body.U8(0);
    return *this;
}

std::vector<uint8_t> RiffMediaWriter::Bytes() const
{
    ByteWriter out;
    out.Tag("RIFF").U32(static_cast<uint32_t>(4 + m_Body.Size())).Tag(m_Form).Bytes(m_Body.Data());
    return out.Data();
}

std::vector<uint8_t> OggStub(size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), "OggS", size < 4 ? size : 4);
    return bytes;
}
} // namespace soundbank

namespace soundbank
{
namespace
{
// "fmt " as the kit reads it: format, channels, rate, bytes a second, block align, bits, extra
// size, samples a block, the channel word, and the frame count.
std::vector<uint8_t> KitFormat(uint16_t tag, int channels, int rate, uint16_t blockAlign, uint16_t bits, uint16_t blockFrames, uint32_t frames)
{
    ByteWriter fmt;
    fmt.U16(tag).U16(uint16_t(channels)).U32(uint32_t(rate)).U32(uint32_t(rate) * blockAlign).U16(blockAlign).U16(bits);
    fmt.U16(6).U16(blockFrames).U32((channels == 1 ? 0x4u : 0x3u) << 12 | 0x100u | uint32_t(channels)).U32(frames);
    return fmt.Data();
}

void Append(std::vector<uint8_t>& out, const unsigned char* bytes, long size)
{
    out.insert(out.end(), bytes, bytes + size);
}
} // namespace

std::vector<uint8_t> OggVorbisStream(const std::vector<float>& samples, int channels, int rate)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (channels < 1 || vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5EED);
    ogg_packet identification, commentPacket, setup;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &setup);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &setup);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        Append(out, page.header, page.header_len);
        Append(out, page.body, page.body_len);
    }
    const size_t frames = samples.size() / size_t(channels);
    for (size_t first = 0;; first += 1024)
    {
        const size_t count = first < frames ? std::min<size_t>(1024, frames - first) : 0;
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(first + i) * size_t(channels) + size_t(c)];
        }
        vorbis_analysis_wrote(&dsp, int(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    Append(out, page.header, page.header_len);
                    Append(out, page.body, page.body_len);
                }
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        Append(out, page.header, page.header_len);
        Append(out, page.body, page.body_len);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> VorbisMedia(const std::vector<float>& samples, int channels, int rate)
{
    const uint32_t frames = uint32_t(samples.size() / size_t(std::max(channels, 1)));
    return RiffMediaWriter()
        .Chunk("fmt ", KitFormat(0xFFFF, channels, rate, uint16_t(2 * channels), 16, 0, frames))
        .Data(OggVorbisStream(samples, channels, rate))
        .Bytes();
}

std::vector<uint8_t> ImaAdpcmMedia(const std::vector<float>& samples, int channels, int rate, uint32_t blockAlign)
{
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = int16_t(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    const uint32_t frames = uint32_t(samples.size() / size_t(std::max(channels, 1)));
    const uint16_t blockFrames = uint16_t(ImaAdpcmFramesPerBlock(blockAlign, channels));
    return RiffMediaWriter()
        .Chunk("fmt ", KitFormat(0x0011, channels, rate, uint16_t(blockAlign), 4, blockFrames, frames))
        .Data(EncodeImaAdpcm(pcm, channels, blockAlign))
        .Bytes();
}
} // namespace soundbank
