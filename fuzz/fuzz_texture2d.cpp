// The stored form of Texture2D: the input is read as a texture's binary form; a texture that reads
// is awakened (uploaded to a null device), its pixels are read as scripts read them and it is
// written back.
#include <cstdlib>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/TexturesModule.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
GfxDeviceNull* s_Device = nullptr;

void WriteTextureSeed(const char* name, int width, int height, int32_t format, uint32_t flags, const char* streamPath = nullptr)
{
    Texture2D* texture = NewObject<Texture2D>();
    texture->InitStorage(width, height, format, flags, 1, -1);
    if (streamPath != nullptr)
    {
        StreamingInfo info;
        info.path = streamPath;
        info.size = uint32_t(texture->GetPixelData()->GetTotalSize());
        texture->SetStreamData(info);
        texture->SetPixelData(nullptr);
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*texture, bytes, 0);
    WriteFuzzSeed(name, bytes.data(), bytes.size());
    DestroyObject(texture);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    InitializeSynchronousJobQueues();
    StartFuzzObjectModel(&RegisterTexturesClasses);
    s_Device = new GfxDeviceNull();
    GetGraphicsCaps().maxTextureSize = 16384;
    GetGraphicsCaps().npot = 1;
    SetGfxDevice(s_Device);
    SetRealGfxDevice(s_Device);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteTextureSeed("rgba32_mips", 8, 8, kTexFormatRGBA32, kTexCreateMips);
        WriteTextureSeed("rgb24_npot", 5, 3, kTexFormatRGB24, 0);
        WriteTextureSeed("dxt1", 6, 6, kTexFormatDXT1, 0);
        WriteTextureSeed("pvrtc", 8, 8, kTexFormatPVRTC_RGBA4, kTexCreateMips);
        WriteTextureSeed("streamed", 4, 4, kTexFormatRGBA32, 0, "texture.resS");
        std::exit(0);
    }
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture quiet;
    Texture2D* texture = NewObject<Texture2D>();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    // Sizes that read well but take seconds to scale or zero (a 16384 x 16384 chain, a crunched
    // image size of gigabytes) are valid and only slow the run down.
    const auto isSmall = [](const Texture2D& t) {
        const TexturePixelData* record = t.GetPixelData();
        return int64_t(t.GetDeviceWidth()) * t.GetDeviceHeight() <= (1 << 20) && (record == nullptr || record->GetTotalSize() <= (16u << 20));
    };
    if (ReadObjectFromBytes(*texture, bytes, 0) && isSmall(*texture))
    {
        texture->CheckConsistency();
        // Streamed data is never read here: uploads come from the stored bytes only.
        texture->SetStreamData(StreamingInfo());
        texture->AwakeAfterLoad(kAwakeAfterLoad);
        std::vector<ColorRGBA32> pixels(16 * 16);
        texture->GetPixels32(0, 0, 4, 4, 0, pixels.data(), 0);
        texture->GetLevelPixels32(texture->GetMipLevelCount() - 1, pixels.data(), int64_t(pixels.size()));
        texture->GetPixelBilinear(0, 0.5f, 0.5f);
        texture->GetRawTextureData();
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBytes(*texture, written, 0);
    }
    DestroyAllObjects();
    return 0;
}
