#include "tools/soundbank/RiffMediaWriter.h"
#include <cstring>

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
