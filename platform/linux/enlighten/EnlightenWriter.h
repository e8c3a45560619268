// Writes the eight GI file kinds in the layout the readers expect, for tests and the bundle
// tool; and a stream over bytes in memory.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/render/gi/EnlightenApi.h"

namespace Geo
{
// Reads from and writes to a byte vector; reads past the end fail and clear the ok flag.
class MemoryStream : public IGeoStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

    size_t Read(void* destination, size_t itemSize, size_t itemCount) override;
    uint64_t Tell() override { return m_Position; }
    bool Seek(uint64_t position) override;
    bool IsEof() override { return m_Eof; }
    bool IsOk() override { return m_Ok; }
    size_t Write(const void* source, size_t itemSize, size_t itemCount) override;
    uint64_t BytesLeft() override { return m_Position < m_Bytes.size() ? m_Bytes.size() - m_Position : 0; }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    uint64_t m_Position = 0;
    bool m_Ok = true;
    bool m_Eof = false;
};
} // namespace Geo

namespace Enlighten
{
// The opaque section blocks get a few bytes each; the first block holds the layout the readers
// parse. Sample points and probe positions are four floats each.
std::vector<uint8_t> WriteInputWorkspaceFile(const Geo::GeoGuid& guid, int32_t outputWidth, int32_t outputHeight,
    const std::vector<float>& samplePoints);
std::vector<uint8_t> WriteRadSystemCoreFile(const Geo::GeoGuid& guid, int32_t outputWidth, int32_t outputHeight);
std::vector<uint8_t> WriteRadProbeSetCoreFile(const Geo::GeoGuid& guid, int32_t probeCount);
std::vector<uint8_t> WriteClusterAlbedoWorkspaceMaterialFile();
std::vector<uint8_t> WriteVisibilityFile(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> WriteRGBXTextureFile(uint32_t width, uint32_t height, const std::vector<uint8_t>& texels);
std::vector<uint8_t> WriteTexelBufferFile(int32_t width, int32_t height, const std::vector<uint8_t>& texels);
std::vector<uint8_t> WriteProbePositionsFile(const std::vector<float>& positions);
} // namespace Enlighten
