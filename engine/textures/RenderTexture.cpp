#include "engine/textures/RenderTexture.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/LayeredTexture.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/TextureShaderSource.h"

namespace
{
// Bytes per pixel by RenderTextureFormat, and by depth format.
constexpr int kRTColorBytes[kRenderTextureFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4, 4, 4, 8, 2, 8, 4, 2};
constexpr int kRTDepthBytes[3] = {0, 2, 4};

std::unordered_map<const RenderSurfaceBase*, RenderTexture*>* gRTSurfaceRegistry = nullptr;
RenderTexture* gRTListHead = nullptr;
RenderTargetCameraHooks gRTCameraHooks;

bool IsRTPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

GfxDevice& RTDevice()
{
    return *GetGfxDevice();
}

bool RTOriginNeedsFlip()
{
    return !GetGraphicsCaps().usesOpenGLTextureCoords;
}

void RegisterRTSurface(RenderSurfaceBase* surface, RenderTexture* owner)
{
    if (surface != nullptr && gRTSurfaceRegistry != nullptr)
        (*gRTSurfaceRegistry)[surface] = owner;
}

void EraseRTSurface(const RenderSurfaceBase* surface)
{
    if (surface != nullptr && gRTSurfaceRegistry != nullptr)
        gRTSurfaceRegistry->erase(surface);
}

int RTRoundHalfUp(float value)
{
    return int(std::floor(value + 0.5f));
}

} // namespace

bool operator==(const RenderTextureDesc& a, const RenderTextureDesc& b)
{
    return std::memcmp(&a, &b, sizeof(RenderTextureDesc)) == 0;
}

RenderTargetCameraHooks& GetRenderTargetCameraHooks()
{
    return gRTCameraHooks;
}

void CreateRenderSurfaceRegistry()
{
    if (gRTSurfaceRegistry == nullptr)
        gRTSurfaceRegistry = new std::unordered_map<const RenderSurfaceBase*, RenderTexture*>();
}

void DestroyRenderSurfaceRegistry()
{
    delete gRTSurfaceRegistry;
    gRTSurfaceRegistry = nullptr;
}

RenderTexture* FindRenderTextureOfSurface(const RenderSurfaceBase* surface)
{
    if (surface == nullptr || gRTSurfaceRegistry == nullptr)
        return nullptr;
    auto it = gRTSurfaceRegistry->find(surface);
    return it != gRTSurfaceRegistry->end() ? it->second : nullptr;
}

bool IsDepthRTFormat(int32_t colorFormat)
{
    return colorFormat == kRTFormatDepth || colorFormat == kRTFormatShadowMap;
}

int32_t ResolveRenderTextureFormat(int32_t colorFormat)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return colorFormat;
    if (colorFormat == kRTFormatDefault)
        return device->GetDefaultRTFormat();
    if (colorFormat == kRTFormatDefaultHDR)
        return device->GetDefaultHDRRTFormat();
    return colorFormat;
}

void SanitizeRenderTextureDesc(RenderTextureDesc& desc)
{
    desc.width = std::max(desc.width, 1);
    desc.height = std::max(desc.height, 1);
    desc.volumeDepth = std::max(desc.volumeDepth, 1);
    desc.antiAliasing = std::clamp(desc.antiAliasing, 1, 32);
    if (IsDepthRTFormat(desc.colorFormat))
        desc.flags &= ~kRTMipMap;
    if (desc.dimension == kRTDimensionCube)
        desc.height = desc.width;
}

namespace
{
bool IsNativeDepth(const RenderTextureDesc& desc, const GraphicsCaps& caps)
{
    return (desc.colorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
           (desc.colorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap);
}

bool FailRTValidation(const char* message, const RenderTexture* texture)
{
    ErrorStringObject(message, texture != nullptr ? texture->GetInstanceID() : 0);
    return false;
}
} // namespace

bool ValidateRenderTextureDesc(RenderTextureDesc& desc, GfxDevice& device, const GraphicsCaps& caps, const RenderTexture* texture)
{
    if (desc.width < 1 || desc.height < 1)
        return FailRTValidation("RenderTexture.Create failed: width & height must be larger than 0", texture);
    if (desc.dimension == kRTDimensionCube && (!IsRTPowerOfTwo(desc.width) || !IsRTPowerOfTwo(desc.height) || desc.width != desc.height))
        return FailRTValidation("RenderTexture.Create failed: cube maps must be power of two and width must match height", texture);
    while (!device.IsRenderSurfaceSizeValid(desc.width, desc.height, desc.volumeDepth))
    {
        if (!IsRTPowerOfTwo(desc.width) || !IsRTPowerOfTwo(desc.height))
            return FailRTValidation("RenderTexture.Create failed: requested size is too large.", texture);
        if (caps.maxRenderTextureSize <= 3)
            return FailRTValidation(FormatString("RenderTexture.Create failed: maxRenderTextureSize(%d) is too small", caps.maxRenderTextureSize).c_str(),
                                    texture);
        desc.width = std::max(desc.width / 2, 4);
        desc.height = std::max(desc.height / 2, 4);
    }
    if (desc.colorFormat < 0 || desc.colorFormat >= kRenderTextureFormatCount)
        return FailRTValidation("Invalid RenderTextureFormat!", texture);
    const GraphicsFormat format = GetGraphicsFormat(RenderTextureFormat(desc.colorFormat), false);
    if (!caps.IsFormatSupported(int(format), kUsageRender, 0))
        return FailRTValidation(
            FormatString("RenderTexture.Create failed: format unsupported - %s (%d).", GetFormatString(format).c_str(), desc.colorFormat).c_str(),
            texture);
    if ((desc.flags & kRTRandomWrite) && !caps.IsFormatSupported(int(format), kUsageRandomWrite, 0))
        return FailRTValidation(FormatString("RenderTexture.Create failed: format unsupported for random writes - %s (%d).",
                                             GetFormatString(format).c_str(), desc.colorFormat)
                                    .c_str(),
                                texture);
    if ((!IsRTPowerOfTwo(desc.width) || !IsRTPowerOfTwo(desc.height)) && caps.npotRT == 0)
        return FailRTValidation("RenderTexture.Create failed: non-power-of-two sizes not supported.", texture);
    switch (desc.dimension)
    {
    case kRTDimensionCube:
        if (!caps.hasRenderToCubemap || (IsDepthRTFormat(desc.colorFormat) && !caps.hasNativeCubeShadowMap))
            return FailRTValidation("RenderTexture.Create failed: cubemap not supported.", texture);
        break;
    case kRTDimensionCubeArray:
        if (!DeviceSupportsCubeArrays())
            return FailRTValidation("RenderTexture.Create failed: CubeArray textures are not supported.", texture);
        break;
    case kRTDimension2DArray:
        if (!DeviceSupports2DArrays())
            return FailRTValidation("RenderTexture.Create failed: 2DArray textures are not supported.", texture);
        break;
    case kRTDimension3D:
        if (!caps.has3DTexture || (!caps.hasRenderTo3D && (desc.flags & kRTRandomWrite) == 0))
            return FailRTValidation("RenderTexture.Create failed: volume texture not supported.", texture);
        break;
    default:
        break;
    }
    const int32_t instanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    if ((desc.flags & kRTRandomWrite) && (desc.memoryless & kRTMemorylessColor))
    {
        WarningStringObject("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not compatible, excluding "
                            "RenderTextureMemoryles.Color.",
                            instanceID);
        desc.memoryless &= ~kRTMemorylessColor;
    }
    const bool nativeDepth = IsNativeDepth(desc, caps);
    if (desc.dimension == kRTDimension3D && (desc.depthFormat != 0 || nativeDepth))
        return FailRTValidation("RenderTexture.Create failed: 3D textures with depth are not supported.", texture);
    if (nativeDepth && desc.depthFormat == 0)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer.",
                            instanceID);
        desc.depthFormat = 1;
    }
    if (desc.colorFormat == kRTFormatShadowMap)
        desc.shadowSamplingMode = 0;
    return true;
}

// The render settings make the built-in textures at graphics start-up; programs without render
// settings (tools, benches, texture tests) get them from this class. Creation is guarded: one set.
REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(RenderTexture, "RenderTexture", "", 84, kTypeConcrete, nullptr, CreateBuiltinTextures, ResetBuiltinTextures)
REDER_IMPLEMENT_TRANSFER(RenderTexture)

RenderTexture::RenderTexture(MemLabelId label) : Texture(label)
{
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    if (GfxDevice* device = GetRealGfxDevice())
        m_SecondTextureID = device->CreateTextureID();
    m_ResolvedFormat = m_Desc.colorFormat;
}

RenderTexture::~RenderTexture()
{
    if (m_SecondTextureID != 0)
        if (GfxDevice* device = GetRealGfxDevice())
            device->FreeTextureID(m_SecondTextureID);
}

void RenderTexture::CleanupBeforeDestroy()
{
    Release();
    if (gRTCameraHooks.onTextureDestroyed != nullptr)
        gRTCameraHooks.onTextureDestroyed(this);
    UnlinkFromGlobalList();
    EraseFromTextureMap(m_SecondTextureID);
    // The depth texture's ID is freed with this texture and may be reused.
    if (ShaderPassContext* context = GetGlobalShaderPassContext())
        context->properties.ClearTextureID(int32_t(m_SecondTextureID));
    Super::CleanupBeforeDestroy();
}

void RenderTexture::LinkIntoGlobalList()
{
    UnlinkFromGlobalList();
    m_ListNext = gRTListHead;
    if (gRTListHead != nullptr)
        gRTListHead->m_ListPrev = this;
    gRTListHead = this;
    m_InList = true;
}

void RenderTexture::UnlinkFromGlobalList()
{
    if (!m_InList)
        return;
    if (m_ListPrev != nullptr)
        m_ListPrev->m_ListNext = m_ListNext;
    else
        gRTListHead = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrev = m_ListPrev;
    m_ListPrev = m_ListNext = nullptr;
    m_InList = false;
}

void RenderTexture::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    SanitizeRenderTextureDesc(m_Desc);
    m_ResolvedFormat = ResolveRenderTextureFormat(m_Desc.colorFormat);
    LinkIntoGlobalList();
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTMipMap) != 0);
}

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Desc.width, "m_Width");
    transfer.Transfer(m_Desc.height, "m_Height");
    transfer.Transfer(m_Desc.antiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_Desc.depthFormat, "m_DepthFormat");
    transfer.Transfer(m_Desc.colorFormat, "m_ColorFormat");
    // Only the five stored bits change on read; the others stay as they are.
    const int32_t storedBits[5] = {kRTMipMap, kRTGenerateMips, kRTSRGB, kRTUseDynamicScale, kRTBindMS};
    const char* storedNames[5] = {"m_MipMap", "m_GenerateMips", "m_SRGB", "m_UseDynamicScale", "m_BindMS"};
    for (int i = 0; i < 5; ++i)
    {
        bool value = (m_Desc.flags & storedBits[i]) != 0;
        transfer.Transfer(value, storedNames[i]);
        if constexpr (TransferFunction::kIsReading)
            m_Desc.flags = value ? (m_Desc.flags | storedBits[i]) : (m_Desc.flags & ~storedBits[i]);
    }
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_Desc.dimension, "m_Dimension");
    transfer.Transfer(m_Desc.volumeDepth, "m_VolumeDepth");
}

int RenderTexture::GetImageCount() const
{
    switch (m_Desc.dimension)
    {
    case kRTDimension3D:
    case kRTDimension2DArray:
    case kRTDimensionCubeArray:
        return m_Desc.volumeDepth;
    case kRTDimensionCube:
        return 6;
    default:
        return 1;
    }
}

bool RenderTexture::IsMemoryless() const
{
    return (m_Desc.memoryless & (HasDepthFormat() ? kRTMemorylessDepth : kRTMemorylessColor)) != 0;
}

void RenderTexture::UpdateTexelSizeAndMipCount(bool mips)
{
    m_MipCount = 1;
    if (m_Desc.width == 0 || m_Desc.height == 0)
        return;
    m_TexelSizeX = 1.0f / float(m_Desc.width);
    m_TexelSizeY = 1.0f / float(m_Desc.height);
    if (mips)
        m_MipCount = 1 + int(std::floor(std::log2(double(std::max(m_Desc.width, m_Desc.height)))));
}

int64_t RenderTexture::GetRuntimeMemorySize() const
{
    if (!IsCreated())
        return 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const uint64_t pixels = uint64_t(uint32_t(m_Desc.width)) * uint64_t(uint32_t(m_Desc.height));
    const int colorFormat = std::clamp(m_ResolvedFormat, 0, kRenderTextureFormatCount - 1);
    const uint64_t colorPlane = pixels * uint64_t(kRTColorBytes[colorFormat]);
    uint64_t color = colorPlane;
    const bool multisampled = m_Desc.antiAliasing > 1;
    const bool colorMemoryless = (m_Desc.memoryless & (multisampled ? kRTMemorylessMSAA : kRTMemorylessColor)) != 0;
    const bool deviceKeepsMemoryless = multisampled ? caps.hasMemorylessMSAA : caps.hasMemorylessRenderTargets;
    if (m_ColorSurface == nullptr || (colorMemoryless && deviceKeepsMemoryless))
        color = 0;
    if (m_Desc.dimension == kRTDimension3D || m_Desc.dimension == kRTDimension2DArray || m_Desc.dimension == kRTDimensionCubeArray)
        color *= uint64_t(uint32_t(m_Desc.volumeDepth));
    else if (m_Desc.dimension == kRTDimensionCube)
        color *= 6;
    if (m_Desc.flags & kRTMipMap)
        color += color / 3;
    uint64_t total = color;
    if (m_DepthSurface != nullptr && !((m_Desc.memoryless & kRTMemorylessDepth) && caps.hasMemorylessRenderTargets))
        total += pixels * uint64_t(kRTDepthBytes[std::clamp(m_Desc.depthFormat, 0, 2)]);
    total *= uint64_t(uint32_t(m_Desc.antiAliasing));
    if (m_ResolveSurface != nullptr)
        total += colorPlane;
    return int64_t(total);
}

bool RenderTexture::Create(uint32_t createFlags)
{
    if (IsCreated())
        return true;
    GfxDevice& device = RTDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((createFlags & 1) == 0 && !ValidateRenderTextureDesc(m_Desc, device, caps, this))
        return false;
    m_ResolvedFormat = ResolveRenderTextureFormat(m_Desc.colorFormat);

    const bool depthOnly = IsNativeDepth(m_Desc, caps);
    const bool bothPOT = IsRTPowerOfTwo(m_Desc.width) && IsRTPowerOfTwo(m_Desc.height);
    bool mips = (m_Desc.flags & kRTMipMap) && caps.hasMipMapsOnRenderTextures && (bothPOT || caps.npotRT == 2);
    int samples = std::clamp(m_Desc.antiAliasing, 1, 32);
    const bool sRGBWrite = (m_Desc.flags & kRTSRGB) && GetActiveColorSpace() == 1 && m_ResolvedFormat != device.GetDefaultHDRRTFormat();

    // Devices create surfaces in graphics formats: the sRGB entry when writes convert and it exists.
    const GraphicsFormat linear = GetGraphicsFormat(RenderTextureFormat(m_ResolvedFormat), false);
    const GraphicsFormat srgb = GetGraphicsFormat(RenderTextureFormat(m_ResolvedFormat), true);
    const int colorGraphicsFormat = int(sRGBWrite && srgb != 0 ? srgb : linear);
    if (m_Desc.depthFormat != 0)
    {
        const bool arrayMS = m_Desc.dimension == kRTDimension2DArray && caps.hasMultiSampleTexture2DArray;
        if (!caps.hasMultiSample)
            samples = 1;
        else if (m_Desc.dimension == kRTDimension2D || arrayMS)
        {
            const int depthGraphicsFormat = GetSupportedDepthFormatFallback(m_Desc.depthFormat);
            while (samples > 1)
            {
                const int index = GetSampleCountIndex(samples);
                const int usage = index >= 0 ? GetSampleCountUsage(index).usage : int(kUsageRender);
                const bool depthOK = caps.IsFormatSupported(depthGraphicsFormat, usage, 0);
                const bool colorOK = caps.IsFormatSupported(colorGraphicsFormat, usage, 0);
                if (depthOK == colorOK && depthOK)
                    break;
                samples >>= 1;
            }
        }
        else
            samples = 1;
    }
    const bool multisampled = samples > 1;
    bool keepMS = false;
    if (multisampled)
    {
        mips = false;
        const bool implicitResolve = m_Desc.dimension == kRTDimension2DArray ? caps.hasImplicitMSResolve2DArray : caps.hasImplicitMSResolve;
        keepMS = (m_Desc.flags & kRTBindMS) != 0 || implicitResolve;
    }

    TextureID colorID = 0, resolveID = 0, depthID = 0;
    if (depthOnly)
    {
        depthID = (multisampled && !(m_Desc.flags & (kRTBindMS | kRTKeepDepthTexture))) ? 0 : m_TexID;
        m_HasDepthTexture = false;
    }
    else
    {
        colorID = (!multisampled || keepMS) ? m_TexID : 0;
        resolveID = (multisampled && !keepMS) ? m_TexID : 0;
        const bool is2D = m_Desc.dimension == kRTDimension2D;
        const bool is2DArray = m_Desc.dimension == kRTDimension2DArray;
        const bool sampleable =
            (m_Desc.flags & kRTSampleableDepth) ||
            (m_Desc.depthFormat != 0 && caps.hasSampleableDepthOfColorRT &&
             ((is2D && !multisampled) || (is2DArray && (!multisampled || (keepMS && m_Desc.vrUsage != 0)))));
        m_HasDepthTexture = sampleable;
        depthID = sampleable ? m_SecondTextureID : 0;
    }

    const bool dynamicScale = (m_Desc.flags & kRTUseDynamicScale) && caps.hasDynamicResolution;
    uint32_t colorFlags = 0;
    if (mips)
        colorFlags |= kSurfaceCreateMipmap;
    if (sRGBWrite)
        colorFlags |= 0x4;
    if (m_Desc.flags & kRTRandomWrite)
        colorFlags |= 0x10;
    if ((colorID == 0 && !multisampled) || depthOnly)
        colorFlags |= 0x40;
    if (m_Desc.flags & kRTGenerateMips)
        colorFlags |= 0x80;
    if (dynamicScale)
        colorFlags |= kSurfaceCreateDynamicScale;
    if (m_Desc.vrUsage != 0)
        colorFlags |= 0x200;
    if ((samples == 1 && (m_Desc.memoryless & kRTMemorylessColor)) || (samples >= 2 && (m_Desc.memoryless & kRTMemorylessMSAA)))
        colorFlags |= kSurfaceCreateMemoryless;
    if (m_Desc.flags & kRTBindMS)
        colorFlags |= 0x4000;
    if ((m_Desc.flags & kRTFlipProjection) == 0)
        colorFlags |= kSurfaceCreateFlipLikeBackBuffer;

    m_ColorSurface = device.CreateRenderColorSurface(colorID, m_Desc.width, m_Desc.height, samples, m_Desc.volumeDepth, m_Desc.dimension,
                                                     colorGraphicsFormat, colorFlags);
    if (multisampled && !keepMS && !(m_Desc.flags & (kRTBindMS | kRTNoResolveSurface)))
        m_ResolveSurface = device.CreateRenderColorSurface(resolveID, m_Desc.width, m_Desc.height, 1, m_Desc.volumeDepth, m_Desc.dimension,
                                                           colorGraphicsFormat, colorFlags);

    m_DepthBoundMS = (m_Desc.flags & kRTBindMS) || (multisampled && (m_Desc.flags & kRTSampleableDepth));
    uint32_t depthFlags = 0;
    if (m_Desc.colorFormat == kRTFormatShadowMap)
        depthFlags |= 0x8;
    if (m_Desc.flags & kRTNoSurfaceHints)
        depthFlags |= 0x20;
    if (m_Desc.depthFormat == 0 && depthID == 0)
        depthFlags |= 0x40;
    if (dynamicScale)
        depthFlags |= kSurfaceCreateDynamicScale;
    if (m_Desc.vrUsage != 0)
        depthFlags |= 0x200;
    if (m_Desc.depthFormat == 0)
        depthFlags |= kSurfaceCreateNoDepthScale;
    if (m_Desc.memoryless & kRTMemorylessDepth)
        depthFlags |= kSurfaceCreateMemoryless;
    if (m_DepthBoundMS)
        depthFlags |= 0x4000;
    if ((m_Desc.flags & kRTFlipProjection) == 0)
        depthFlags |= kSurfaceCreateFlipLikeBackBuffer;
    m_DepthSurface = device.CreateRenderDepthSurface(depthID, m_Desc.width, m_Desc.height, samples, m_Desc.volumeDepth, m_Desc.dimension,
                                                     m_Desc.depthFormat, depthFlags);

    // A surface without storage is still a surface (depth-only textures ask for that).
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", GetInstanceID());
        DestroySurfaces();
        return false;
    }
    m_GpuMemorySize = uint64_t(GetRuntimeMemorySize());
    device.GetFrameStats().renderTextureBytes += m_GpuMemorySize;
    InsertIntoTextureMap(m_TexID);
    if (m_HasDepthTexture)
        InsertIntoTextureMap(m_SecondTextureID);
    device.SetRenderSurfaceName(m_ColorSurface, GetName());
    device.SetRenderSurfaceName(m_DepthSurface, GetName());
    RegisterRTSurface(m_ColorSurface, this);
    RegisterRTSurface(m_DepthSurface, this);
    m_ColorSpace = sRGBWrite ? 1 : 0;
    UpdateTexelSizeAndMipCount(mips);
    ApplySamplerSettings();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    EraseRTSurface(m_ColorSurface);
    EraseRTSurface(m_DepthSurface);
    uint64_t& counter = RTDevice().GetFrameStats().renderTextureBytes;
    counter -= std::min(counter, m_GpuMemorySize);
    m_GpuMemorySize = 0;
    GfxDevice& device = RTDevice();
    for (RenderSurfaceBase** surface : {&m_ColorSurface, &m_ResolveSurface, &m_DepthSurface})
    {
        if (*surface == nullptr)
            continue;
        if (gRTCameraHooks.onSurfaceReleased != nullptr)
            gRTCameraHooks.onSurfaceReleased(*surface, this);
        device.DestroyRenderSurface(*surface);
        *surface = nullptr;
    }
}

void RenderTexture::Release()
{
    if (GetGfxDevice() == nullptr)
        return;
    ReleaseCheck(this);
    if (IsCreated())
        DestroySurfaces();
}

void RenderTexture::ReleaseCheck(RenderTexture* texture)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || texture == nullptr)
        return;
    if (GetActive(0) == texture)
    {
        WarningStringObject("Releasing render texture that is set to be RenderTexture.active!", texture->GetInstanceID());
        SetBackBufferActive();
    }
    else
    {
        bool colorBound = false;
        for (int i = 0; i < 8 && texture->IsCreated(); ++i)
        {
            const RenderSurfaceBase* active = device->GetActiveRenderColorSurface(i);
            if (active != nullptr && (active == texture->m_ColorSurface || active == texture->m_ResolveSurface || active == texture->m_DepthSurface))
                colorBound = true;
        }
        if (colorBound)
        {
            WarningStringObject("Releasing render texture that has a target bound as an active color surface!", texture->GetInstanceID());
            SetBackBufferActive();
        }
        else if (texture->m_DepthSurface != nullptr && device->GetActiveRenderDepthSurface() == texture->m_DepthSurface)
        {
            WarningStringObject("Releasing render texture that has a target bound as an active depth surface!", texture->GetInstanceID());
            SetBackBufferActive();
        }
    }
}

void RenderTexture::ReleaseAll()
{
    SetBackBufferActive();
    for (RenderTexture* texture = gRTListHead; texture != nullptr; texture = texture->m_ListNext)
        texture->Release();
}

namespace
{
RenderTexture* EnsureCreated(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    return texture->Create() ? texture : nullptr;
}
} // namespace

bool RenderTexture::RefuseWhenCreated(const char* message)
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Desc.width = width;
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTMipMap) != 0);
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Desc.height = height;
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTMipMap) != 0);
}

void RenderTexture::SetColorFormat(int32_t format)
{
    if (format < 0 || format >= kRenderTextureFormatCount)
    {
        ErrorStringObject("Invalid RenderTextureFormat!", GetInstanceID());
        return;
    }
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_Desc.colorFormat = format;
    m_ResolvedFormat = ResolveRenderTextureFormat(format);
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    if (GetGraphicsCaps().hasMipMapsOnRenderTextures)
        m_Desc.flags = mipMap ? (m_Desc.flags | kRTMipMap) : (m_Desc.flags & ~kRTMipMap);
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTMipMap) != 0);
}

void RenderTexture::SetDepthFormat(int32_t format)
{
    if (format < 0 || format >= 3)
    {
        ErrorStringObject("Invalid DepthBufferFormat!", GetInstanceID());
        return;
    }
    if (format == m_Desc.depthFormat || RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_Desc.depthFormat = format;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples <= 0)
    {
        ErrorStringObject("Invalid antiAliasing value (must be at least 1)", GetInstanceID());
        return;
    }
    if (samples == m_Desc.antiAliasing || RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_Desc.antiAliasing = samples;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (depth == m_Desc.volumeDepth || RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_Desc.volumeDepth = depth;
}

namespace
{
bool SetRTFlag(int32_t& flags, int32_t bit, bool on)
{
    const int32_t updated = on ? (flags | bit) : (flags & ~bit);
    if (updated == flags)
        return false;
    flags = updated;
    return true;
}
} // namespace

void RenderTexture::SetGenerateMips(bool generate)
{
    if (((m_Desc.flags & kRTGenerateMips) != 0) == generate ||
        RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    SetRTFlag(m_Desc.flags, kRTGenerateMips, generate);
}

void RenderTexture::SetSRGB(bool sRGB)
{
    if (((m_Desc.flags & kRTSRGB) != 0) == sRGB || RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    SetRTFlag(m_Desc.flags, kRTSRGB, sRGB);
}

void RenderTexture::SetUseDynamicScale(bool scale)
{
    if (((m_Desc.flags & kRTUseDynamicScale) != 0) == scale ||
        RefuseWhenCreated("Setting dynamic scaling of already created render texture is not supported!"))
        return;
    SetRTFlag(m_Desc.flags, kRTUseDynamicScale, scale);
}

void RenderTexture::SetBindMS(bool bind)
{
    if (bind && m_Desc.dimension != kRTDimension2D && m_Desc.dimension != kRTDimension2DArray)
    {
        ErrorStringObject("Invalid operation for this texture type", GetInstanceID());
        return;
    }
    if (((m_Desc.flags & kRTBindMS) != 0) == bind ||
        RefuseWhenCreated("Setting bind as Texture2DMS of already created render texture is not supported!"))
        return;
    SetRTFlag(m_Desc.flags, kRTBindMS, bind);
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension < kRTDimension2D || dimension > kRTDimensionCubeArray)
    {
        ErrorStringObject(
            FormatString("Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, CubeArray are supported)", dimension).c_str(),
            GetInstanceID());
        return;
    }
    if (dimension == m_Desc.dimension || RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Desc.dimension = dimension;
}

void RenderTexture::SetShadowSamplingMode(int mode)
{
    if (m_Desc.colorFormat != kRTFormatShadowMap || mode == m_Desc.shadowSamplingMode)
        return;
    m_Desc.shadowSamplingMode = mode;
    ApplySamplerSettings();
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDesc& desc)
{
    if (RefuseWhenCreated("Setting render texture desc of already created render texture is not supported!"))
        return;
    m_Desc = desc;
    SetWidth(desc.width);
    SetHeight(desc.height);
    SetColorFormat(desc.colorFormat);
    SetDepthFormat(desc.depthFormat);
    SetMipMap((desc.flags & kRTMipMap) != 0);
    SetSRGB((desc.flags & kRTSRGB) != 0);
    m_Desc.flags = (m_Desc.flags & ~kRTKeepDepthTexture) | (desc.flags & kRTKeepDepthTexture);
    SetAntiAliasing(desc.antiAliasing);
    SetBindMS((desc.flags & kRTBindMS) != 0);
    SetShadowSamplingMode(desc.shadowSamplingMode);
    SetDimension(desc.dimension);
}

void RenderTexture::SetRenderTextureDescFromScript(const RenderTextureDesc& desc)
{
    SetRenderTextureDesc(desc);
    m_Desc.flags |= kRTFromScript;
}

void RenderTexture::SetFromScriptFlag(bool fromScript)
{
    SetRTFlag(m_Desc.flags, kRTFromScript, fromScript);
}

int RenderTexture::GetScaledWidth() const
{
    if (!IsDynamicallyScaled())
        return m_Desc.width;
    return int(std::ceil(float(m_Desc.width) * GetDynamicResolutionManager().GetWidthScale()));
}

int RenderTexture::GetScaledHeight() const
{
    if (!IsDynamicallyScaled())
        return m_Desc.height;
    return int(std::ceil(float(m_Desc.height) * GetDynamicResolutionManager().GetHeightScale()));
}

bool RenderTexture::IsDynamicallyScaled() const
{
    return (m_Desc.flags & kRTUseDynamicScale) && GetGraphicsCaps().hasDynamicResolution;
}

bool RenderTexture::NeedsProjectionFlip() const
{
    return (m_Desc.flags & kRTFlipProjection) && RTOriginNeedsFlip();
}

void RenderTexture::SetTexelHeightSign(bool positive)
{
    if (!RTOriginNeedsFlip())
        return;
    m_TexelSizeY = positive ? std::fabs(m_TexelSizeY) : -std::fabs(m_TexelSizeY);
}

void RenderTexture::ApplySamplerSettings()
{
    if (!IsCreated())
        return;
    GLTextureSettings settings = m_TextureSettings;
    ValidateFilterModeForRenderTextureFormat(settings, m_ResolvedFormat);
    if (IsDepthRTFormat(m_ResolvedFormat) || m_HasDepthTexture)
    {
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        settings.m_Aniso = 0;
    }
    if (m_Desc.flags & kRTEyeTexture)
        settings.m_Aniso = 0;
    const bool npot = !IsRTPowerOfTwo(m_Desc.width) || !IsRTPowerOfTwo(m_Desc.height);
    const int colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    settings.ApplyOnMainDevice(m_TexID, GetDimension(), HasMipLevels(), colorSpace, GetShadowSamplingMode(), npot);
    if (m_HasDepthTexture)
        settings.ApplyOnMainDevice(m_SecondTextureID, GetDimension(), HasMipLevels(), colorSpace, GetShadowSamplingMode(), npot);
}

void RenderTexture::SetBackBufferActive()
{
    SetActive(nullptr, 0, -1, 0, 0);
}

RenderTexture* RenderTexture::GetActive(int index)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return nullptr;
    if (RenderTexture* owner = FindRenderTextureOfSurface(device->GetActiveRenderColorSurface(index)))
        return owner;
    return FindRenderTextureOfSurface(device->GetActiveRenderDepthSurface());
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, int depthSlice, uint32_t flags)
{
    texture = EnsureCreated(texture);
    GfxDevice& device = RTDevice();
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (texture == nullptr)
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    else
    {
        color = texture->m_ColorSurface;
        depth = texture->m_DepthSurface;
        mipLevel = texture->HasMipLevels() ? std::clamp(mipLevel, 0, texture->GetMipLevelCount() - 1) : 0;
    }
    return SetActive(1, &color, depth, texture, mipLevel, cubeFace, depthSlice, flags);
}

bool RenderTexture::SetActive(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, RenderTexture* viewportTexture, int mipLevel,
                              int cubeFace, int depthSlice, uint32_t flags)
{
    GfxDevice& device = RTDevice();
    GfxRenderTargetSetup setup;
    std::memset(&setup, 0, sizeof(setup));
    count = std::clamp(count, 1, 8);
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = colors[i] != nullptr ? colors[i] : device.GetBackBufferColorSurface();
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = (flags & 0x4) ? uint8_t(kLoadActionDontCare) : surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        if ((surface->flags & kSurfaceCreateMemoryless) == 0)
            surface->loadAction = surface->storeAction = 0;
    }
    setup.depth = depth != nullptr ? depth : device.GetBackBufferDepthSurface();
    if (setup.depth != nullptr)
    {
        setup.depthLoadAction = (flags & 0x8) ? uint8_t(kLoadActionDontCare) : setup.depth->loadAction;
        setup.depthStoreAction = setup.depth->storeAction;
        if ((setup.depth->flags & kSurfaceCreateMemoryless) == 0)
            setup.depth->loadAction = setup.depth->storeAction = 0;
    }
    const RenderSurfaceBase* first = setup.color[0];
    const bool backBuffer = first == nullptr || first->backBuffer;
    const int mipRange = first != nullptr && !backBuffer && first->mipCount > 0 ? first->mipCount - 1 : 0;
    setup.mipLevel = std::clamp(mipLevel, 0, mipRange);
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.flags = int32_t(((flags & 0x4) ? 0x1 : 0) | ((flags & 0x8) ? 0x2 : 0) | ((flags & 0x2) ? 0x8 : 0) | (flags & 0x30));

    if ((setup.flags & 0x20) == 0)
    {
        const int active = device.GetActiveRenderTargetCount();
        for (int i = 0; i < active && i < 8; ++i)
        {
            RenderSurfaceBase* current = device.GetActiveRenderColorSurface(i);
            bool stays = false;
            for (int j = 0; j < count; ++j)
                stays = stays || setup.color[j] == current;
            if (stays && (setup.flags & 0x8) == 0)
                continue;
            RenderTexture* owner = FindRenderTextureOfSurface(current);
            if (owner != nullptr && owner->m_Desc.antiAliasing >= 2 && !(owner->m_Desc.flags & (kRTNoResolveSurface | kRTBindMS)))
                owner->ResolveAntiAliasedSurface();
        }
    }
    device.SetRenderTargets(setup);

    int width = first != nullptr ? std::max(1, int(first->width) >> setup.mipLevel) : 1;
    int height = first != nullptr ? std::max(1, int(first->height) >> setup.mipLevel) : 1;
    if (first != nullptr && ::IsDynamicallyScaled(*first))
    {
        width = int(std::ceil(float(width) * GetDynamicResolutionManager().GetWidthScale()));
        height = int(std::ceil(float(height) * GetDynamicResolutionManager().GetHeightScale()));
    }
    if ((flags & 0x1) == 0)
    {
        const int stereo = HasRenderBufferManager() ? GetRenderBufferManager().GetStereoMode() : 0;
        RectInt viewport{0, 0, width, height};
        const bool cameraRendering = gRTCameraHooks.isCameraRendering != nullptr && gRTCameraHooks.isCameraRendering();
        if (!backBuffer && stereo == 0)
            viewport = RectInt{0, 0, width, height};
        else if (cameraRendering)
        {
            float rect[4] = {0, 0, 0, 0};
            if (backBuffer || stereo == 0)
            {
                if (gRTCameraHooks.getCameraPixelRect != nullptr)
                    gRTCameraHooks.getCameraPixelRect(rect);
            }
            else if (gRTCameraHooks.getCameraViewportFor != nullptr)
            {
                gRTCameraHooks.getCameraViewportFor(viewportTexture, rect);
                rect[0] *= float(width);
                rect[1] *= float(height);
                rect[2] *= float(width);
                rect[3] *= float(height);
            }
            const int x = RTRoundHalfUp(rect[0]);
            const int y = RTRoundHalfUp(rect[1]);
            viewport = RectInt{x, y, RTRoundHalfUp(rect[0] + rect[2]) - x, RTRoundHalfUp(rect[1] + rect[3]) - y};
        }
        else if (stereo != 0 && viewportTexture != nullptr)
            viewport = RectInt{0, 0, viewportTexture->GetWidth(), viewportTexture->GetHeight()};
        else if (ScreenManager* screen = GetScreenManagerPtr())
            viewport = RectInt{0, 0, screen->GetWidth(), screen->GetHeight()};
        device.SetViewport(viewport);
    }
    // No VR device exists, so single-pass stereo has no eye viewports to set.
    const bool invert = !backBuffer && viewportTexture != nullptr && (viewportTexture->m_Desc.flags & kRTFlipProjection) && RTOriginNeedsFlip();
    device.SetInvertProjection(invert);
    return true;
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolveSurface != nullptr)
        RTDevice().ResolveColorSurface(m_ColorSurface, m_ResolveSurface);
}

void RenderTexture::ResolveAntiAliasedSurface(RenderTexture& destination)
{
    if (m_ColorSurface != nullptr && destination.Create())
        RTDevice().ResolveColorSurface(m_ColorSurface, destination.m_ColorSurface);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated())
        return;
    GfxDevice& device = RTDevice();
    if (color)
    {
        device.DiscardContents(&m_ColorSurface);
        if (m_ResolveSurface != nullptr)
            device.DiscardContents(&m_ResolveSurface);
    }
    if (depth && m_DepthSurface != nullptr)
        device.DiscardContents(&m_DepthSurface);
}

void RenderTexture::GenerateMips()
{
    if (m_ColorSurface == nullptr)
    {
        ErrorStringObject("RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does not have a color surface.",
                          GetInstanceID());
        return;
    }
    if ((m_Desc.flags & kRTMipMap) == 0)
    {
        ErrorStringObject("RenderTexture.GenerateMips failed: render texture does not have mip maps (set useMipMap to true).", GetInstanceID());
        return;
    }
    if (m_Desc.flags & kRTGenerateMips)
    {
        ErrorStringObject("RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated automatically (set autoGenerateMips to "
                          "false to disable that behavior).",
                          GetInstanceID());
        return;
    }
    RTDevice().GenerateMips(m_ColorSurface);
}

void ClipRectToTexture(int textureWidth, int textureHeight, int& x, int& y, int& width, int& height)
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // A rectangle wholly outside is empty, never negative.
    width = std::clamp(width, 0, std::max(textureWidth, 0));
    height = std::clamp(height, 0, std::max(textureHeight, 0));
}

void ClipRectToTexture(const Texture& texture, int& x, int& y, int& width, int& height)
{
    ClipRectToTexture(texture.GetDataWidth(), texture.GetDataHeight(), x, y, width, height);
}

void SetTextureProperty(const Texture& texture, int32_t name, ShaderPropertySheet& sheet)
{
    ShaderTexturePropertyName property;
    property.name = name;
    const TextureShaderSource source(texture);
    sheet.SetTextureWithScaleOffset(property, &source, Vector2f(1, 1), Vector2f(0, 0));
}

namespace
{
int32_t s_MainTexPropertyName = -1;
}

int32_t GetMainTexPropertyName()
{
    return s_MainTexPropertyName;
}

void InitializeMainTexPropertyName()
{
    s_MainTexPropertyName = GetShaderPropertyID("_MainTex");
}

void GrabIntoSurface(RenderSurfaceBase* destination, RenderSurfaceBase* depth, int x, int y, int width, int height)
{
    if (destination == nullptr)
        return;
    if (destination->flags & kSurfaceCreateMemoryless)
    {
        ErrorString("Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless flag from Texture.");
        return;
    }
    GfxDevice& device = RTDevice();
    device.GrabIntoRenderTexture(destination, depth, x, y, width, height);
    device.GetFrameStats().grabs++;
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!Create())
        return;
    ClipRectToTexture(*this, x, y, width, height);
    RenderSurfaceBase* destination = m_Desc.antiAliasing > 1 ? m_ResolveSurface : m_ColorSurface;
    GrabIntoSurface(destination, m_DepthSurface, x, y, width, height);
}

REDER_IMPLEMENT_CLASS(LowerResBlitTexture, "LowerResBlitTexture", "", 1480428607, kTypeConcrete)

LowerResBlitTexture::LowerResBlitTexture(MemLabelId label) : Texture(label)
{
}

LowerResBlitTexture::~LowerResBlitTexture() = default;

void LowerResBlitTexture::CleanupBeforeDestroy()
{
    if (m_NativeBound)
        if (GfxDevice* device = GetGfxDevice())
            device->UnregisterNativeTexture(m_TexID);
    m_NativeBound = false;
    Super::CleanupBeforeDestroy();
}

void LowerResBlitTexture::SetFrameBuffer(int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
    const float texelHeight = height > 0 ? 1.0f / float(height) : 1.0f;
    m_TexelSizeY = RTOriginNeedsFlip() ? -texelHeight : texelHeight;
    // The back end's resolve registers the frame's native texture under this ID next.
    m_NativeBound = true;
}
