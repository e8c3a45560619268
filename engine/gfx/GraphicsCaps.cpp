#include "engine/gfx/GraphicsCaps.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/GraphicsFormatLinks.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
constexpr uint32_t kDefaultFormatMask = 0x112;   // usages 1, 4 and 8
// The formats the default and default-HDR render-texture formats map to: accepted for every usage.
constexpr int kDefaultRTFormat = 142;
constexpr int kDefaultHDRRTFormat = 143;
// The format the depth render-texture format maps to.
constexpr int kDepthRTFormat = 144;

RuntimeStatic<GraphicsCaps> s_GraphicsCaps(kMemGfxDevice, "Rendering", "GraphicsCaps");

GraphicsCaps& Storage()
{
    // Read on every thread without a lock once run-time initialisation has made it.
    if (GraphicsCaps* caps = s_GraphicsCaps.Get())
        return *caps;
    return *s_GraphicsCaps.GetOrCreate();
}

std::string VersionMessage(const char* format, const GraphicsCaps& caps)
{
    return FormatString(format, caps.rendererString.c_str(), caps.gles.glMajorVersion, caps.gles.glMinorVersion).c_str();
}
} // namespace

GraphicsCaps::GraphicsCaps()
{
    for (uint32_t& mask : formatCaps)
        mask = kDefaultFormatMask;
    formatCaps[kDefaultRTFormat] = ~0u;
    formatCaps[kDefaultHDRRTFormat] = ~0u;
}

bool GraphicsCaps::IsFormatSupported(int format, int usage, int searchMode) const
{
    if (format < 0 || format >= kGraphicsFormatCount || usage < 0 || usage > 31)
        return false;
    if (formatCaps[format] & (1u << usage))
        return true;
    return searchMode == 1 && FindSupportedFormatInChain(format, usage) != 0;
}

int GraphicsCaps::FindSupportedFormatInChain(int format, int usage) const
{
    return FindFormatInChain(formatCaps, format, usage, &GraphicsFormatAlternative);
}

std::string GraphicsCaps::CheckGPUSupported(int32_t renderer, int activeColorSpace) const
{
    if (!hasSRGBReadWrite && renderer != kGfxRendererNull && activeColorSpace == 1)
        return FormatString("Your GPU (%s) or driver doesn't support linear rendering", rendererString.c_str()).c_str();
    const int version = 10 * gles.glMajorVersion + gles.glMinorVersion;
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        switch (gles.deviceLevel)
        {
        case 3:
        case 4:
            if (version < 31)
                return VersionMessage("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", *this);
            break;
        case 1:
            if (version < 20)
                return VersionMessage("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", *this);
            break;
        case 2:
            if (version == 0)
                return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", rendererString.c_str()).c_str();
            if (version < 30)
                return VersionMessage("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", *this);
            break;
        default:
            break;
        }
    }
    else if (renderer == kGfxRendererOpenGLCore && version < 32)
    {
        return VersionMessage("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", *this);
    }
    return std::string();
}

void GraphicsCaps::FinalizeCaps(int32_t renderer, int64_t physicalMemoryMB)
{
    if ((shaderCaps & (1u << 7)) && IsFormatSupported(kDepthRTFormat, kUsageRender, 0))
    {
        hasDeferredLighting = physicalMemoryMB == 0 || physicalMemoryMB >= 450;
        hasDeferredShading = hasDeferredLighting && maxMRTs > 3;
    }
    else
    {
        hasDeferredLighting = false;
        hasDeferredShading = false;
    }
    if (renderer == kGfxRendererMetal)
        hasDeferredShading = hasDeferredShading && metal.hasFamily2v1;
    GetGlobalCallbacks().graphicsInitialized.InvokeCallbacks();
}

void GraphicsCaps::ReleaseStrings()
{
    std::string().swap(rendererString);
    std::string().swap(vendorString);
    std::string().swap(driverVersionString);
    std::string().swap(fixedVersionString);
    std::string().swap(driverLibraryString);
}

GraphicsCaps& GetGraphicsCaps()
{
    return Storage();
}

void GraphicsCaps::InitFormatCapsFromLegacySupport(uint32_t baseUsage, const uint8_t* textureSupport, const uint8_t* renderTextureSupport)
{
    for (uint32_t& mask : formatCaps)
        mask = baseUsage | kDefaultFormatMask;
    auto add = [this](int format, uint32_t bits) {
        if (format > 0 && format < kGraphicsFormatCount)
            formatCaps[format] |= bits;
    };
    for (int j = 0; j < 66; ++j)
    {
        const uint32_t sample = textureSupport[j] != 0 ? 1u : 0u;
        add(int(GetGraphicsFormat(int32_t(j), false)), sample);
        add(int(GetGraphicsFormat(int32_t(j), true)), sample);
    }
    // The render-texture formats with an sRGB twin: 0 (8-bit RGBA), 20, 26 and 27.
    struct Twin
    {
        int renderTextureFormat;
        int srgb;
    };
    constexpr Twin kTwins[] = {{0, 4}, {20, 57}, {26, 85}, {27, 83}};
    for (int k = 0; k < 29; ++k)
    {
        if (renderTextureSupport[k] == 0)
            continue;
        add(int(GetGraphicsFormat(RenderTextureFormat(k), false)), 8u);
        for (const Twin& twin : kTwins)
            if (twin.renderTextureFormat == k)
                add(twin.srgb, 8u);
    }
}

void ResetGraphicsCaps()
{
    Storage() = GraphicsCaps();
}
