#include "platform/linux/enlighten/EnlightenWriter.h"
#include <cstring>

namespace Geo
{
size_t MemoryStream::Read(void* destination, size_t itemSize, size_t itemCount)
{
    const uint64_t total = uint64_t(itemSize) * itemCount;
    if (total == 0)
        return 0;
    if (total > BytesLeft())
    {
        m_Ok = false;
        m_Eof = true;
        return 0;
    }
    std::memcpy(destination, m_Bytes.data() + m_Position, total);
    m_Position += total;
    return itemCount;
}

bool MemoryStream::Seek(uint64_t position)
{
    m_Position = position;
    return true;
}

size_t MemoryStream::Write(const void* source, size_t itemSize, size_t itemCount)
{
    const size_t total = itemSize * itemCount;
    if (m_Position + total > m_Bytes.size())
        m_Bytes.resize(m_Position + total);
    std::memcpy(m_Bytes.data() + m_Position, source, total);
    m_Position += total;
    return itemCount;
}
} // namespace Geo

namespace Enlighten
{
namespace
{
constexpr uint16_t kNeoPlatform = 5;

template<class T>
void Put(std::vector<uint8_t>& out, const T& value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t size)
{
    out.insert(out.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
}

void PutBlock(std::vector<uint8_t>& out, uint16_t field, const std::vector<uint8_t>& data)
{
    Put(out, field);
    Put(out, kNeoPlatform);
    Put(out, int32_t(data.size()));
    PutBytes(out, data.data(), data.size());
}

// An opaque section: eight bytes naming the section.
std::vector<uint8_t> SectionBytes(uint32_t bit)
{
    std::vector<uint8_t> bytes;
    Put(bytes, uint32_t(0x5EC70000u | bit));
    Put(bytes, bit);
    return bytes;
}

std::vector<uint8_t> Preamble(uint32_t version, size_t headerSize)
{
    std::vector<uint8_t> out;
    Put(out, kKitMagic);
    Put(out, version);
    out.resize(out.size() + headerSize, 0);
    return out;
}

std::vector<uint8_t> SystemLayout(const Geo::GeoGuid& guid, int32_t width, int32_t height)
{
    std::vector<uint8_t> layout;
    Put(layout, guid.A);
    Put(layout, guid.B);
    Put(layout, width);
    Put(layout, height);
    return layout;
}
} // namespace

std::vector<uint8_t> WriteInputWorkspaceFile(const Geo::GeoGuid& guid, int32_t outputWidth, int32_t outputHeight, const std::vector<float>& samplePoints)
{
    std::vector<uint8_t> out = Preamble(kInputWorkspaceVersion, 16);
    std::vector<uint8_t> layout = SystemLayout(guid, outputWidth, outputHeight);
    Put(layout, int32_t(samplePoints.size() / 4));
    PutBytes(layout, samplePoints.data(), samplePoints.size() / 4 * 16);
    PutBlock(out, 0, layout);
    for (uint32_t bit : {2u, 8u, 16u})
        PutBlock(out, uint16_t(bit), SectionBytes(bit));
    return out;
}

std::vector<uint8_t> WriteRadSystemCoreFile(const Geo::GeoGuid& guid, int32_t outputWidth, int32_t outputHeight)
{
    std::vector<uint8_t> out = Preamble(kRadSystemCoreVersion, 48);
    PutBlock(out, 0, SystemLayout(guid, outputWidth, outputHeight));
    for (uint32_t bit : {8u, 4u, 1u})
        PutBlock(out, uint16_t(bit), SectionBytes(bit));
    return out;
}

std::vector<uint8_t> WriteRadProbeSetCoreFile(const Geo::GeoGuid& guid, int32_t probeCount)
{
    std::vector<uint8_t> out = Preamble(kRadProbeSetCoreVersion, 192);
    std::vector<uint8_t> layout;
    Put(layout, guid.A);
    Put(layout, guid.B);
    Put(layout, probeCount);
    PutBlock(out, 1, layout);
    for (uint32_t bit : {8u, 2u, 4u, 16u})
        PutBlock(out, uint16_t(bit), SectionBytes(bit));
    return out;
}

std::vector<uint8_t> WriteClusterAlbedoWorkspaceMaterialFile()
{
    std::vector<uint8_t> out = Preamble(kClusterAlbedoMaterialVersion, 16);
    PutBlock(out, 0, SectionBytes(0xA));
    PutBlock(out, 0, SectionBytes(0xB));
    return out;
}

std::vector<uint8_t> WriteVisibilityFile(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out;
    Put(out, uint32_t(bytes.size()));
    PutBytes(out, bytes.data(), bytes.size());
    return out;
}

std::vector<uint8_t> WriteRGBXTextureFile(uint32_t width, uint32_t height, const std::vector<uint8_t>& texels)
{
    std::vector<uint8_t> out;
    Put(out, width);
    Put(out, height);
    PutBytes(out, texels.data(), texels.size());
    return out;
}

std::vector<uint8_t> WriteTexelBufferFile(int32_t width, int32_t height, const std::vector<uint8_t>& texels)
{
    std::vector<uint8_t> out;
    Put(out, width);
    Put(out, height);
    PutBytes(out, texels.data(), texels.size());
    return out;
}

std::vector<uint8_t> WriteProbePositionsFile(const std::vector<float>& positions)
{
    std::vector<uint8_t> out;
    Put(out, uint32_t(positions.size() / 4));
    PutBytes(out, positions.data(), positions.size() / 4 * 16);
    return out;
}
} // namespace Enlighten
