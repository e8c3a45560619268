// The stored forms of the other texture kinds: the first byte picks RenderTexture, Cubemap,
// Texture3D, Texture2DArray or CubemapArray and the rest is read as that object's binary form. A
// texture that reads is awakened on a null device, its mips are rebuilt where it has data, its
// memory is sized and it is written back.
#include <cstdlib>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/TexturesModule.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
GfxDeviceNull* s_Device = nullptr;

Texture* MakeKind(uint8_t kind)
{
    switch (kind % 5)
    {
    case 0:
        return NewObject<RenderTexture>(kMemTexture);
    case 1:
        return NewObject<Cubemap>(kMemTexture);
    case 2:
        return NewObject<Texture3D>(kMemTexture);
    case 3:
        return NewObject<Texture2DArray>(kMemTexture);
    default:
        return NewObject<CubemapArray>(kMemTexture);
    }
}

void WriteKindSeed(const char* name, uint8_t kind, Texture& texture)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(texture, bytes, 0);
    bytes.insert(bytes.begin(), kind);
    WriteFuzzSeed(name, bytes.data(), bytes.size());
    DestroyObject(&texture);
}

void WriteSeeds()
{
    RenderTexture* target = NewObject<RenderTexture>(kMemTexture);
    target->SetDimension(4);
    WriteKindSeed("render_cube", 0, *target);
    Cubemap* cube = NewObject<Cubemap>(kMemTexture);
    cube->InitStorage(4, 4, kTexFormatRGBA32, kTexCreateMips, 6, -1);
    WriteKindSeed("cubemap_mips", 1, *cube);
    Texture3D* volume = NewObject<Texture3D>(kMemTexture);
    volume->Create(4, 2, 8, kTexFormatAlpha8, true);
    WriteKindSeed("volume", 2, *volume);
    Texture2DArray* slices = NewObject<Texture2DArray>(kMemTexture);
    slices->Create(4, 4, 3, kTexFormatRGBA32, true);
    WriteKindSeed("array", 3, *slices);
    CubemapArray* cubes = NewObject<CubemapArray>(kMemTexture);
    cubes->Create(2, 2, 2, kTexFormatRGB24, false);
    WriteKindSeed("cube_array", 4, *cubes);
}

// Reads well but takes long to rebuild or upload: valid, only slow.
bool IsSmallKind(const Texture& texture)
{
    if (const LayeredTexture* layered = dynamic_cast<const LayeredTexture*>(&texture))
        return layered->GetImageDataSize() <= (16u << 20);
    if (const Texture2D* flat = dynamic_cast<const Texture2D*>(&texture))
        return flat->GetPixelData() == nullptr || flat->GetPixelData()->GetTotalSize() <= (16u << 20);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    InitializeSynchronousJobQueues();
    StartFuzzObjectModel(&RegisterTexturesClasses);
    s_Device = new GfxDeviceNull();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxTextureSize = 16384;
    caps.npot = 2;
    caps.has3DTexture = true;
    caps.shaderCaps |= 0x400 | 0x2000;   // 2D and cube arrays
    caps.maxTextureArraySlices = 2048;
    SetGfxDevice(s_Device);
    SetRealGfxDevice(s_Device);
    CreateRenderSurfaceRegistry();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    Texture* texture = MakeKind(data[0]);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    if (ReadObjectFromBytes(*texture, bytes, 0) && IsSmallKind(*texture))
    {
        texture->CheckConsistency();
        // Streamed data is never read here: uploads come from the stored bytes only.
        texture->SetStreamData(StreamingInfo());
        texture->AwakeAfterLoad(kAwakeAfterLoad);
        if (LayeredTexture* layered = dynamic_cast<LayeredTexture*>(texture))
            layered->Apply(true);
        else if (Cubemap* cube = dynamic_cast<Cubemap*>(texture))
            cube->Apply(true, false);
        texture->GetRuntimeMemorySize();
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBytes(*texture, written, 0);
    }
    DestroyAllObjects();
    return 0;
}
