#include "platform/linux/crunch/CrunchKit.h"
#include <zlib.h>
#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kHeaderBytes = 40;
constexpr uint32_t kMaxLevels = 16;
constexpr uint32_t kMaxFaces = 6 * 2048;

struct CrunchKitContext
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t words[10] = {};
    std::vector<uint64_t> levelOffsets;   // into data, levels + 1 entries
};

uint32_t ReadWord(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void AppendWord(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t BlockBytesOf(uint32_t code)
{
    return code == 0 || code == 10 ? 8 : 16;
}

bool IsKnownCode(uint32_t code)
{
    return code == 0 || code == 1 || code == 2 || code == 10 || code == 12;
}

// Bytes of one face's level: whole 4x4 blocks.
uint64_t LevelFaceBytes(uint32_t width, uint32_t height, uint32_t level, uint32_t blockBytes)
{
    const uint64_t w = std::max<uint64_t>(width >> level, 1), h = std::max<uint64_t>(height >> level, 1);
    return (w + 3) / 4 * ((h + 3) / 4) * blockBytes;
}
} // namespace

void* CrunchKitDecoder::Open(const void* data, uint32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || size < kHeaderBytes || std::memcmp(bytes, "RCRN", 4) != 0)
        return nullptr;
    CrunchKitContext* context = new CrunchKitContext();
    context->data = bytes;
    context->size = size;
    for (int i = 0; i < 10; ++i)
        context->words[i] = ReadWord(bytes + 4 * i);
    const uint32_t width = context->words[3], height = context->words[4], levels = context->words[5], faces = context->words[6];
    const bool shapeOk = width >= 1 && width <= 16384 && height >= 1 && height <= 16384 && levels >= 1 && levels <= kMaxLevels && faces >= 1 &&
                         faces <= kMaxFaces && IsKnownCode(context->words[7]) && context->words[8] == BlockBytesOf(context->words[7]);
    uint64_t offset = kHeaderBytes + uint64_t(levels) * 4;
    if (!shapeOk || offset > size)
    {
        delete context;
        return nullptr;
    }
    for (uint32_t level = 0; level < levels; ++level)
    {
        context->levelOffsets.push_back(offset);
        offset += ReadWord(bytes + kHeaderBytes + 4 * level);
    }
    context->levelOffsets.push_back(offset);
    if (offset > size)
    {
        delete context;
        return nullptr;
    }
    return context;
}

bool CrunchKitDecoder::GetTextureInfo(void* handle, CrunchTextureInfo& info)
{
    const CrunchKitContext* context = static_cast<const CrunchKitContext*>(handle);
    if (context == nullptr || info.structSize != 40)
        return false;
    info.userData[0] = context->words[1];
    info.userData[1] = context->words[2];
    info.width = context->words[3];
    info.height = context->words[4];
    info.levels = context->words[5];
    info.faces = context->words[6];
    info.format = context->words[7];
    info.bytesPerBlock = context->words[8];
    return true;
}

bool CrunchKitDecoder::UnpackLevel(void* handle, void** faces, uint32_t bytesPerFace, uint32_t rowPitch, uint32_t level)
{
    const CrunchKitContext* context = static_cast<const CrunchKitContext*>(handle);
    if (context == nullptr || faces == nullptr || level >= context->words[5])
        return false;
    const uint32_t blockBytes = context->words[8];
    const uint64_t w = std::max<uint64_t>(context->words[3] >> level, 1), h = std::max<uint64_t>(context->words[4] >> level, 1);
    const uint64_t rowBytes = (w + 3) / 4 * blockBytes, rows = (h + 3) / 4;
    if (rowPitch < rowBytes || (rows - 1) * rowPitch + rowBytes > bytesPerFace)
        return false;
    const uint32_t faceCount = context->words[6];
    std::vector<uint8_t> unpacked(size_t(rowBytes * rows * faceCount));
    uLongf unpackedSize = uLongf(unpacked.size());
    const uint64_t begin = context->levelOffsets[level], packedSize = context->levelOffsets[level + 1] - begin;
    if (uncompress(unpacked.data(), &unpackedSize, context->data + begin, uLong(packedSize)) != Z_OK || unpackedSize != unpacked.size())
        return false;
    for (uint32_t face = 0; face < faceCount; ++face)
    {
        if (faces[face] == nullptr)
            return false;
        for (uint64_t row = 0; row < rows; ++row)
            std::memcpy(static_cast<uint8_t*>(faces[face]) + row * rowPitch, unpacked.data() + (face * rows + row) * rowBytes, size_t(rowBytes));
    }
    return true;
}

bool CrunchKitDecoder::Close(void* handle)
{
    delete static_cast<CrunchKitContext*>(handle);
    return handle != nullptr;
}

CrunchDecoder& GetCrunchKitDecoder()
{
    static CrunchKitDecoder decoder;
    return decoder;
}

bool EncodeCrunchedTexture(uint32_t formatCode, int width, int height, int levels, int faces, const uint8_t* blocks, size_t size,
                           std::vector<uint8_t>& out, uint32_t version)
{
    if (!IsKnownCode(formatCode) || width < 1 || height < 1 || levels < 1 || uint32_t(levels) > kMaxLevels || faces < 1 || blocks == nullptr)
        return false;
    const uint32_t blockBytes = BlockBytesOf(formatCode);
    uint64_t chain = 0;
    for (int level = 0; level < levels; ++level)
        chain += LevelFaceBytes(uint32_t(width), uint32_t(height), uint32_t(level), blockBytes);
    if (chain * uint64_t(faces) != size)
        return false;
    out.clear();
    out.insert(out.end(), {'R', 'C', 'R', 'N'});
    for (uint32_t word : {version, 0u, uint32_t(width), uint32_t(height), uint32_t(levels), uint32_t(faces), formatCode, blockBytes, 0u})
        AppendWord(out, word);
    std::vector<std::vector<uint8_t>> packed(static_cast<size_t>(levels));
    uint64_t levelOffset = 0;
    for (int level = 0; level < levels; ++level)
    {
        const uint64_t faceBytes = LevelFaceBytes(uint32_t(width), uint32_t(height), uint32_t(level), blockBytes);
        std::vector<uint8_t> plain;
        for (int face = 0; face < faces; ++face)
        {
            const uint8_t* source = blocks + uint64_t(face) * chain + levelOffset;
            plain.insert(plain.end(), source, source + faceBytes);
        }
        uLongf packedSize = compressBound(uLong(plain.size()));
        packed[size_t(level)].resize(packedSize);
        if (compress2(packed[size_t(level)].data(), &packedSize, plain.data(), uLong(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
            return false;
        packed[size_t(level)].resize(packedSize);
        AppendWord(out, uint32_t(packedSize));
        levelOffset += faceBytes;
    }
    for (const std::vector<uint8_t>& level : packed)
        out.insert(out.end(), level.begin(), level.end());
    return true;
}
