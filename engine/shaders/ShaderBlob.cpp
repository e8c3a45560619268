#include "engine/shaders/ShaderBlob.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/archive/Compression.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"

uint32_t GetShaderCompilerPlatform(int32_t renderer)
{
    switch (renderer)
    {
    case 2: return 4;
    case 8: return 5;
    case 11: return 9;
    case 13: return 11;
    case 14: return 12;
    case 16: return 14;
    case 17: return 15;
    case 18: return 4;
    case 21: return 18;
    case 22: return 19;
    case 23: return 20;
    default: return kShaderCompilerPlatformNone;
    }
}

uint32_t FindShaderPlatformIndex(const dynamic_array<uint32_t>& platforms)
{
    GfxDevice* device = GetRealGfxDevice();
    int32_t renderer = device != nullptr ? int32_t(device->GetRenderer()) : 4;
    if (renderer == 4)
        return 0;
    uint32_t platform = GetShaderCompilerPlatform(renderer);
    for (size_t i = 0; i < platforms.size(); ++i)
    {
        if (platforms[i] == platform)
            return uint32_t(i);
    }
    ErrorString(FormatString("Desired shader compiler platform %u is not available in shader blob", platform).c_str());
    return 0;
}

void DecompressShaderPlatformBlob(const IDecompressor& codec, const dynamic_array<uint8_t>& compressedBlob, dynamic_array<uint8_t>& target,
                                  uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset)
{
    uint64_t blobSize = compressedBlob.size();
    if (compressedLength == 0 || decompressedLength == 0 || offset >= blobSize || uint64_t(offset) + compressedLength > blobSize)
        return;
    // An LZ4 block expands each byte at most 255 times: a larger stated length is corrupt data,
    // not a reason to allocate it.
    if (uint64_t(decompressedLength) > uint64_t(compressedLength) * 255 + 16)
    {
        ErrorString(FormatString("Shader program data is corrupt: %u compressed bytes cannot make %u bytes.", compressedLength,
                                 decompressedLength).c_str());
        target.clear();
        return;
    }
    target.resize_uninitialized(decompressedLength);
    uint64_t sourceSize = compressedLength;
    uint64_t produced = decompressedLength;
    if (!codec.Decompress(compressedBlob.data() + offset, sourceSize, target.data(), produced) || produced != decompressedLength)
    {
        ErrorString(FormatString("Shader program data is corrupt: it did not decompress to its %u bytes.", decompressedLength).c_str());
        target.clear();
    }
}

bool FindProgramBlobEntry(const dynamic_array<uint8_t>& blob, uint32_t k, const uint8_t*& data, uint32_t& length)
{
    data = nullptr;
    length = 0;
    uint64_t size = blob.size();
    if (size < 4)
        return false;
    uint32_t count;
    std::memcpy(&count, blob.data(), 4);
    // The directory itself must fit: N pairs of 8 bytes after the count.
    if (k >= count || uint64_t(count) > (size - 4) / 8)
        return false;
    uint32_t pair[2];
    std::memcpy(pair, blob.data() + 4 + uint64_t(k) * 8, 8);
    if (uint64_t(pair[0]) + pair[1] > size)
        return false;
    data = blob.data() + pair[0];
    length = pair[1];
    return true;
}
