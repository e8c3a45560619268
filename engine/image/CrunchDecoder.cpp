#include "engine/image/CrunchDecoder.h"
#include <algorithm>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/image/ImageMips.h"

namespace
{
// Before the host installs its kit: opening works, the information query fails.
class UnavailableCrunchDecoder : public CrunchDecoder
{
public:
    void* Open(const void* data, uint32_t) override { return const_cast<void*>(data); }
    bool GetTextureInfo(void*, CrunchTextureInfo&) override { return false; }
    bool UnpackLevel(void*, void**, uint32_t, uint32_t, uint32_t) override { return false; }
    bool Close(void*) override { return true; }
};

UnavailableCrunchDecoder gUnavailableCrunchDecoder;
CrunchDecoder* gCrunchDecoder = &gUnavailableCrunchDecoder;

int32_t CrunchOutputFormat(uint32_t code, int32_t callerFormat)
{
    switch (code)
    {
        case 0: return 10;
        case 1: return 11;
        case 2: return 12;
        case 10: return 34;
        case 12: return 47;
        default: return callerFormat;
    }
}

uint32_t CrunchBlockBytes(uint32_t code)
{
    return code == 0 || code == 9 || code == 10 || code == 11 ? 8 : 16;
}
} // namespace

CrunchDecoder& GetCrunchDecoder()
{
    return *gCrunchDecoder;
}

void SetCrunchDecoder(CrunchDecoder* decoder)
{
    gCrunchDecoder = decoder != nullptr ? decoder : &gUnavailableCrunchDecoder;
}

void* DecompressCrunch(const void* data, uint32_t& size, int32_t& format, int mipCount, int width, int height,
                       int imageCount, MemLabelId label, int firstMipLevel)
{
    CrunchDecoder& decoder = GetCrunchDecoder();
    void* context = decoder.Open(data, size);
    CrunchTextureInfo info;
    info.structSize = 40;
    // The levels are unpacked into places computed from the caller's shape: the data must agree.
    if (context == nullptr || !decoder.GetTextureInfo(context, info) || info.structSize != 40 ||
        int(info.levels) != mipCount || int(info.faces) != imageCount || mipCount < 1 || imageCount < 1)
    {
        if (context != nullptr)
            decoder.Close(context);
        ErrorString("Failed getting crunch texture info.");
        return nullptr;
    }
    if (info.userData[0] != 1)
    {
        decoder.Close(context);
        ErrorString("The texture could not be loaded because it has been encoded with an older version of Crunch. This can happen when loading AssetBundles containing Crunch-compressed textures built with Reder version prior to 2017.3");
        return nullptr;
    }
    format = CrunchOutputFormat(info.format, format);
    int first = std::max(0, std::min(firstMipLevel, mipCount - 1));
    int w = std::max(width >> first, 1), h = std::max(height >> first, 1);
    uint64_t chainSize = MipChainByteSize(w, h, format, mipCount - first);
    uint64_t total = chainSize * uint64_t(imageCount);
    if (total == 0 || total > UINT32_MAX)
    {
        decoder.Close(context);
        ErrorString("Failed getting crunch texture info.");
        return nullptr;
    }
    size = uint32_t(total);
    uint8_t* buffer = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(label, size_t(total), 16));
    std::vector<void*> faces(static_cast<size_t>(imageCount));
    uint64_t offset = 0;
    for (int level = first; level < mipCount; ++level)
    {
        for (int i = 0; i < imageCount; ++i)
            faces[size_t(i)] = buffer + uint64_t(i) * chainSize + offset;
        // The last face has the fewest bytes behind it.
        uint32_t bytesLeft = uint32_t(total - (uint64_t(imageCount - 1) * chainSize + offset));
        uint32_t rowPitch = uint32_t((w + 3) / 4) * CrunchBlockBytes(info.format);
        if (!decoder.UnpackLevel(context, faces.data(), bytesLeft, rowPitch, uint32_t(level)))
        {
            REDER_FREE(label, buffer);
            decoder.Close(context);
            ErrorString("Failed unpacking crunch mip level.");
            return nullptr;
        }
        offset += MipLevelByteSize(w, h, format, 0);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    if (!decoder.Close(context))
    {
        REDER_FREE(label, buffer);
        ErrorString("Failed crunch end.");
        return nullptr;
    }
    return buffer;
}
