#include "engine/gfx/metal/GraphicsCapsMetal.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostFacts.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalApi.h"
#include "engine/gfx/metal/PlayerSurfacesMetal.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
bool DeviceNameContainsMetal(const std::string& name, const char* word)
{
    const size_t length = std::strlen(word);
    for (size_t i = 0; i + length <= name.size(); ++i)
    {
        if (strncasecmp(name.c_str() + i, word, length) == 0)
            return true;
    }
    return false;
}

bool IsSampleableTextureFormat(int format, bool family2v1)
{
    if (format >= 48 && format <= 59)
        return family2v1;
    return (format >= 1 && format <= 9) || (format >= 13 && format <= 22) || (format >= 30 && format <= 34) ||
           (format >= 41 && format <= 47) || format == 62 || format == 63;
}

bool IsRenderableRenderTextureFormat(int format, bool family3v2)
{
    if (format == 26 || format == 27)
        return family3v2;
    return (format >= 0 && format <= 6) || format == 8 || (format >= 10 && format <= 19) || (format >= 22 && format <= 25) || format == 28;
}

float PowerOfTwoAtLeastMetal(int64_t value)
{
    int64_t power = 1;
    while (power < value)
        power *= 2;
    return float(power);
}

// Usage masks of every graphics format from the sampleable and renderable legacy formats, then
// Metal's exceptions.
void FillMetalFormatCaps(GraphicsCaps& caps, uint32_t sampleBits, bool family2v1, bool family3v2)
{
    uint8_t textureSupport[66] = {};
    for (int format = 0; format < 66; ++format)
        textureSupport[format] = IsSampleableTextureFormat(format, family2v1) ? 1 : 0;
    uint8_t renderTextureSupport[29] = {};
    for (int format = 0; format < 29; ++format)
        renderTextureSupport[format] = IsRenderableRenderTextureFormat(format, family3v2) ? 1 : 0;
    caps.InitFormatCapsFromLegacySupport(sampleBits | 0x110, textureSupport, renderTextureSupport);
    for (int format : {32, 41, 42, 44})
        caps.formatCaps[format] &= ~0x10u;
    caps.formatCaps[52] &= ~0x1E10u;
    for (int format : {92, 93, 94})
        caps.formatCaps[format] |= 0x9;
    for (int format : {0, 142, 143, 144, 145})
        caps.formatCaps[format] = sampleBits | 0x119;
    for (int format = 0; format < kGraphicsFormatCount; ++format)
    {
        if ((caps.formatCaps[format] & 0x8) && HasFormatFlag(GraphicsFormat(format), kFormatUnsigned))
            caps.formatCaps[format] |= 0x80;
    }
}
} // namespace

void InitMetalGraphicsCaps(GraphicsCaps& caps, MTLDevice& device)
{
    const bool family1v3 = device.supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily1_v3);
    const bool family2v1 = device.supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily2_v1);
    const bool family3v1 = device.supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily3_v1);
    const bool family3v2 = device.supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily3_v2);
    const int32_t osVersion = HostMetalSystemVersion();
    const std::string& name = device.name();
    PrintConsole("Initializing Metal device caps: %s\n", name.c_str());

    GraphicsCaps::Metal& metal = caps.metal;
    metal.isAMD = DeviceNameContainsMetal(name, "amd");
    metal.isApple = DeviceNameContainsMetal(name, "apple");
    metal.isIntel = DeviceNameContainsMetal(name, "intel");
    metal.isNVIDIA = DeviceNameContainsMetal(name, "nvidia");

    caps.rendererString = name;
    caps.vendorString = "Apple";
    caps.driverVersionString = "Metal";
    caps.fixedVersionString = caps.driverVersionString;
    caps.driverLibraryString = caps.fixedVersionString;
    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.shaderCaps = 0x0010CFEB;
    caps.activeTier = 1;
    caps.videoMemoryMB = PowerOfTwoAtLeastMetal(HostPhysicalMemoryMB()) / 4.0f;
    caps.usesReverseZ = true;
    caps.maxAnisoLevel = 16;
    caps.maxTexUnits = 31;
    caps.maxTextureSize = family3v1 ? 16384 : (family1v3 ? 8192 : 16384);
    caps.maxCubeMapSize = caps.maxTextureSize;
    caps.maxRenderTextureSize = caps.maxTextureSize;
    caps.max3DTextureSize = 2048;
    caps.maxTextureArraySlices = 2048;
    caps.maxMRTs = 4;
    caps.maxRandomWriteTargets = 8;
    metal.hasWideColor = family3v2;
    // The active gamut asks the global caps record for wide colour: the player fills that one.
    const bool wideSurfaces = metal.hasWideColor && PlayerSurfaceSettingMode3();
    caps.defaultFormats[0] = wideSurfaces ? 83 : 4;
    caps.defaultFormats[1] = wideSurfaces ? 84 : 8;
    caps.defaultFormats[2] = 48;
    caps.hasSRGBReadWrite = true;
    caps.hasMirrorOnce = false;
    caps.hasMipStreaming = true;
    caps.copyTextureSupport = 31;
    caps.maxConstantBufferSize = 65536;
    caps.hasMultiSample = true;
    // Every Metal GPU of the phone removes hidden surfaces.
    caps.hasHiddenSurfaceRemovalGPU = true;
    caps.hasSeparateMRTBlend = true;
    caps.hasTimerQuery = false;
    caps.has3DTexture = true;
    caps.hasRenderTo3D = true;
    caps.npot = caps.npotRT = 2;
    // Per vertex component format, in the mesh channel format order (float, half, colour, ...).
    const uint8_t vertexMasks[13] = {15, 10, 8, 8, 8, 10, 10, 8, 8, 10, 10, 15, 15};
    std::copy(std::begin(vertexMasks), std::end(vertexMasks), caps.vertexFormatDimensions);
    caps.vertexDataCaps = 7;
    caps.gpuSkinningCaps = 0x71;
    caps.hasDynamicResolution = true;
    caps.hasRenderPass = true;

    if (family2v1)
    {
        caps.shaderCaps |= 0x10;
        caps.maxMRTs = 8;
    }
    uint32_t sampleBits = 0;
    sampleBits |= device.supportsTextureSampleCount(2) ? 0x200 : 0;
    sampleBits |= device.supportsTextureSampleCount(4) ? 0x400 : 0;
    sampleBits |= device.supportsTextureSampleCount(8) ? 0x800 : 0;
    FillMetalFormatCaps(caps, sampleBits, family2v1, family3v2);

    metal.hasMemorylessRenderTargets = family3v2;
    metal.hasDeferredStoreActions = family3v2;
    metal.hasDepthResolve = family3v1;
    metal.hasIndirectDraw = family3v1;
    metal.isOS10 = osVersion > 99999;
    metal.hasHeaps = metal.isOS10 && family1v3;
    metal.hasComputePipelineDescriptors = osVersion > 89999;
    metal.sharedIsOS10 = osVersion > 99999;
    metal.sharedMemorylessOS10 = metal.sharedIsOS10 && metal.hasMemorylessRenderTargets;
    metal.hasTessellation = family3v2;
    if (family3v2)
        caps.shaderCaps |= 0x30000;
    metal.lacksFamily3 = !metal.hasMemorylessRenderTargets && !metal.hasDepthResolve;
    metal.stencilFacesFollowWinding = osVersion < 80100;
    metal.hasBufferOffsetRebind = MetalProtocolHasMethod("MTLRenderCommandEncoder", "setVertexBufferOffset:atIndex:");
    metal.hasTextureViews = MetalProtocolHasMethod("MTLTexture", "newTextureViewWithPixelFormat:textureType:levels:slices:");
    metal.hasObjectLabels = MetalProtocolHasMethod("MTLFunction", "setLabel:");
    metal.hasFamily2v1 = family2v1;
    caps.hasAnisoFilter = true;
    caps.hasMipLevelBias = true;
    caps.hasMipMaxLevel = true;
    caps.hasMemorylessMSAA = metal.isOS10 && family3v2;
    caps.hasWideColor = family3v2;
    caps.singlePassStereo = 1;

    metal.splitCommandBufferCommits = false;
    if (const char* split = std::getenv("REDER_METAL_SPLITTING_CB_COMMITS"))
    {
        metal.splitCommandBufferCommits = std::atoi(split) != 0;
        PrintConsole("Metal command buffer splitting enabled: %d", metal.splitCommandBufferCommits ? 1 : 0);
    }
    caps.has32BitIndexBuffer = !metal.isIntel || osVersion > 101303;
    // Memoryless render targets follow the system version as the caps record's own rule has it.
    caps.hasMemorylessRenderTargets = metal.sharedMemorylessOS10;
}
