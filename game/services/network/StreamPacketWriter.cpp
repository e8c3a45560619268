#include "game/services/network/StreamPacketWriter.h"
#include "game/services/network/StreamTouch.h"

#include <cstring>

namespace
{
class PacketCursor
{
public:
    PacketCursor(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    size_t Left() const { return m_Size - m_Position; }
    bool AtEnd() const { return m_Position >= m_Size; }

    bool Byte(uint8_t& out)
    {
        if (Left() < 1)
            return false;
        out = m_Data[m_Position++];
        return true;
    }
    bool Int32(int32_t& out)
    {
        uint32_t value = 0;
        if (!Raw(value))
            return false;
        out = static_cast<int32_t>(value);
        return true;
    }
    bool Int64(int64_t& out)
    {
        uint64_t value = 0;
        if (!Raw(value))
            return false;
        out = static_cast<int64_t>(value);
        return true;
    }
    bool Float(float& out)
    {
        uint32_t bits = 0;
        if (!Raw(bits))
            return false;
        std::memcpy(&out, &bits, sizeof(out));
        return true;
    }
    bool Name(std::string& out)
    {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7)
        {
            uint8_t group = 0;
            if (shift > 28 || !Byte(group))
                return false;
            length |= static_cast<uint32_t>(group & 0x7f) << shift;
            if ((group & 0x80) == 0)
                break;
        }
        if (length > InputStreamCaps::kMaxNameBytes || length > Left())
            return false;
        out.assign(reinterpret_cast<const char*>(m_Data + m_Position), length);
        m_Position += length;
        return true;
    }
    // A count of entries at least `entryBytes` long each, within its cap and what is left.
    bool Count(int32_t cap, size_t entryBytes, int32_t& out)
    {
        if (!Int32(out))
            return false;
        return out >= 0 && out <= cap && static_cast<size_t>(out) * entryBytes <= Left();
    }

private:
    template<class T>
    bool Raw(T& out)
    {
        if (Left() < sizeof(T))
            return false;
        out = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            out |= static_cast<T>(m_Data[m_Position + i]) << (8 * i);
        m_Position += sizeof(T);
        return true;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

bool ParseSectionBody(PacketCursor& cursor, StreamSection& section)
{
    int32_t count = 0;
    switch (section.tag)
    {
    case kTagAcceleration:
        return cursor.Float(section.acceleration[0]) && cursor.Float(section.acceleration[1]) && cursor.Float(section.acceleration[2]);
    case kTagTouches:
        if (!cursor.Count(InputStreamCaps::kMaxTouches, 20, count))
            return false;
        section.touches.resize(static_cast<size_t>(count));
        for (StreamTouch& touch : section.touches)
            if (!cursor.Int32(touch.id) || !cursor.Int32(touch.phase) || !cursor.Float(touch.x) || !cursor.Float(touch.y) || !cursor.Int32(touch.type))
                return false;
        return true;
    case kTagKeys:
        if (!cursor.Count(InputStreamCaps::kMaxKeys, 9, count))
            return false;
        section.keys.resize(static_cast<size_t>(count));
        for (StreamKey& key : section.keys)
            if (!cursor.Name(key.name) || !cursor.Int32(key.current) || !cursor.Int32(key.previous))
                return false;
        return true;
    case kTagAxes:
        if (!cursor.Count(InputStreamCaps::kMaxKeys, 9, count))
            return false;
        section.axes.resize(static_cast<size_t>(count));
        for (StreamAxis& axis : section.axes)
            if (!cursor.Name(axis.name) || !cursor.Float(axis.current) || !cursor.Float(axis.previous))
                return false;
        return true;
    default:
        // Unknown tags carry nothing more.
        return true;
    }
}
} // namespace

void StreamPacketWriter::SectionHeader(uint8_t tag, int64_t sectionNumber)
{
    m_Writer.Byte(tag);
    m_Writer.Int64(sectionNumber);
}

void StreamPacketWriter::Acceleration(const float (&values)[3])
{
    for (float value : values)
        m_Writer.Float32(value);
}

void StreamPacketWriter::Touches(const std::vector<StreamTouch>& touches)
{
    m_Writer.Int32(static_cast<int32_t>(touches.size()));
    for (const StreamTouch& touch : touches)
    {
        m_Writer.Int32(touch.id);
        m_Writer.Int32(touch.phase);
        m_Writer.Float32(touch.x);
        m_Writer.Float32(touch.y);
        m_Writer.Int32(touch.type);
    }
}

void StreamPacketWriter::Keys(const std::vector<StreamKey>& keys)
{
    m_Writer.Int32(static_cast<int32_t>(keys.size()));
    for (const StreamKey& key : keys)
    {
        m_Writer.Text(key.name);
        m_Writer.Int32(key.current);
        m_Writer.Int32(key.previous);
    }
}

void StreamPacketWriter::Axes(const std::vector<StreamAxis>& axes)
{
    m_Writer.Int32(static_cast<int32_t>(axes.size()));
    for (const StreamAxis& axis : axes)
    {
        m_Writer.Text(axis.name);
        m_Writer.Float32(axis.current);
        m_Writer.Float32(axis.previous);
    }
}

void StreamPacketWriter::Answer(int64_t sections, int64_t received)
{
    m_Writer.Byte(kTagAnswer);
    m_Writer.Int64(sections);
    m_Writer.Int64(received);
}

bool ParseStreamPacket(const uint8_t* data, size_t size, StreamPacket& out)
{
    PacketCursor cursor(data, size);
    if (!cursor.Int64(out.number))
        return false;
    while (!cursor.AtEnd())
    {
        uint8_t tag = 0;
        cursor.Byte(tag);
        if (tag == kTagAnswer)
        {
            out.isAnswer = true;
            if (!cursor.Int64(out.answerSections) || !cursor.Int64(out.answerReceived))
                return false;
            continue;
        }
        StreamSection section;
        section.tag = tag;
        if (!cursor.Int64(section.number) || !ParseSectionBody(cursor, section))
            return false;
        out.sections.push_back(std::move(section));
    }
    return true;
}
