#include "engine/render/loops/CameraStack.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
CameraStackRenderingState* s_CurrentState = nullptr;

bool TierAllowsHDR()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return false;
    switch (GetGraphicsCaps().activeTier)
    {
        case 0: return settings->m_TierSettings_Tier1.useHDR;
        case 1: return settings->m_TierSettings_Tier2.useHDR;
        default: return settings->m_TierSettings_Tier3.useHDR;
    }
}

bool IsDeferredPath(Camera& camera)
{
    const int32_t path = camera.GetRenderingPath();
    return path == 2 || path == 3;
}

CameraStackFlags FlagsOfCamera(Camera& camera)
{
    CameraStackFlags flags;
    flags.needsIntermediate = camera.GetForceIntoRT() || camera.HasImageFilters();
    flags.hdr = camera.GetHDR();
    flags.deferred = IsDeferredPath(camera);
    flags.msaa = camera.GetAllowMSAA();
    flags.dynamicResolution = camera.GetAllowDynamicResolution() && GetGraphicsCaps().hasDynamicResolution;
    flags.commandBuffers = camera.HasCommandBuffers();
    return flags;
}

// Render-texture formats that hold values above one.
bool IsHDRTextureFormat(int32_t format)
{
    switch (format)
    {
        case 2: case 11: case 12: case 13: case 14: case 15: case 22: return true;
        default: return false;
    }
}
} // namespace

int GetQualityAntiAliasing()
{
    if (!GetGraphicsCaps().hasMultiSample)
        return 1;
    const QualitySettings* quality = FindQualitySettings();
    const int value = quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().antiAliasing : 1;
    return std::clamp(value, 1, 8);
}

CameraTargetDescriptor CameraTargetDescriptor::FromCamera(const Camera& camera)
{
    CameraTargetDescriptor descriptor;
    descriptor.viewport = camera.GetNormalizedViewportRect();
    descriptor.targetTexture = camera.GetTargetTexture();
    if (camera.UsesExplicitTargetBuffers() || camera.GetTargetColorBuffer(0) != nullptr)
    {
        // Buffers that are the screen's own do not make the camera draw into a texture.
        GfxDevice* device = GetGfxDevice();
        const RenderSurfaceBase* backBuffer = device != nullptr ? device->GetBackBufferColorSurface() : nullptr;
        for (int i = 0; i < 8 && i < camera.GetTargetColorBufferCount(); ++i)
        {
            descriptor.colorBuffers[i] = camera.GetTargetColorBuffer(i);
            if (descriptor.colorBuffers[i] != nullptr && descriptor.colorBuffers[i] != backBuffer)
                ++descriptor.colorBufferCount;
        }
        descriptor.depthBuffer = camera.GetTargetDepthBuffer();
    }
    descriptor.stereoEnabled = camera.IsStereoEnabled();
    return descriptor;
}

bool CameraTargetDescriptor::SharesStackWith(const CameraTargetDescriptor& other) const
{
    if (reserved != other.reserved || stereoEnabled != other.stereoEnabled)
        return false;
    if (viewport.x != other.viewport.x || viewport.y != other.viewport.y || viewport.width != other.viewport.width ||
        viewport.height != other.viewport.height)
        return false;
    if (targetTexture != other.targetTexture || depthBuffer != other.depthBuffer)
        return false;
    return std::equal(colorBuffers, colorBuffers + 8, other.colorBuffers);
}

void BuildCameraStacks(const dynamic_array<Camera*>& cameras, dynamic_array<CameraStack>& stacks)
{
    stacks.clear();
    CameraTargetDescriptor previous;
    for (Camera* camera : cameras)
    {
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        const CameraTargetDescriptor descriptor = CameraTargetDescriptor::FromCamera(*camera);
        if (stacks.empty() || !descriptor.SharesStackWith(previous))
            stacks.emplace_back();
        CameraStack& stack = stacks.back();
        stack.cameras.push_back(camera->GetInstanceID());
        const CameraStackFlags flags = FlagsOfCamera(*camera);
        stack.flags.needsIntermediate |= flags.needsIntermediate;
        stack.flags.hdr |= flags.hdr;
        stack.flags.deferred |= flags.deferred;
        stack.flags.msaa |= flags.msaa;
        stack.flags.dynamicResolution |= flags.dynamicResolution;
        stack.flags.commandBuffers |= flags.commandBuffers;
        stack.descriptor = descriptor;
        previous = descriptor;
    }
    const bool tierHDR = TierAllowsHDR();
    const int antiAliasing = GetQualityAntiAliasing();
    for (CameraStack& stack : stacks)
    {
        if (stack.flags.deferred || antiAliasing <= 1)
            stack.flags.msaa = false;
        stack.flags.hdr = stack.flags.hdr && tierHDR;
    }
}

int32_t ChooseCameraStackTargetType(const CameraStackFlags& flags, const CameraTargetDescriptor& descriptor, bool usedAsStack)
{
    if (descriptor.stereoEnabled)
    {
        // Without a VR device there is no eye texture to draw into directly.
        (void)usedAsStack;
        return kStackTargetStereoIntermediate;
    }
    RenderTexture* texture = descriptor.targetTexture;
    if (texture == nullptr)
    {
        if (!flags.deferred && descriptor.colorBufferCount > 0)
            return kStackTargetTexture;
        if (!flags.needsIntermediate && !flags.hdr && !flags.deferred && !flags.dynamicResolution)
            return kStackTargetBackBuffer;
        return kStackTargetIntermediate;
    }
    const int32_t format = texture->GetRenderTextureDesc().colorFormat;
    if (flags.hdr && !IsHDRTextureFormat(format) && format != 9 && !IsDepthRTFormat(format))
        return kStackTargetIntermediate;
    if (!flags.deferred || texture->GetRenderTextureDesc().antiAliasing <= 1)
        return kStackTargetTexture;
    return kStackTargetIntermediate;
}

CameraStackRenderingState::~CameraStackRenderingState()
{
    ReleaseBuiltinTextures();
}

void CameraStackRenderingState::Reset()
{
    ReleaseBuiltinTextures();
    targetType = kStackTargetIntermediate;
    currentCamera = firstCamera = lastCamera = nullptr;
    descriptor = CameraTargetDescriptor();
    eyeIndex = 0;
    flags = CameraStackFlags();
    usedAsStack = false;
}

void CameraStackRenderingState::InitFromStack(const CameraStack& stack, bool used)
{
    flags = stack.flags;
    flags.msaa = stack.flags.msaa && GetQualityAntiAliasing() > 1;
    descriptor = stack.descriptor;
    usedAsStack = used;
    firstCamera = stack.cameras.empty() ? nullptr : ObjectCast<Camera>(ResolveInstanceID(stack.cameras.front()));
    lastCamera = stack.cameras.empty() ? nullptr : ObjectCast<Camera>(ResolveInstanceID(stack.cameras.back()));
    currentCamera = firstCamera;
    targetType = ChooseCameraStackTargetType(flags, descriptor, usedAsStack);
}

void CameraStackRenderingState::InitFromCamera(Camera& camera)
{
    CameraStack stack;
    stack.cameras.push_back(camera.GetInstanceID());
    stack.flags = FlagsOfCamera(camera);
    stack.flags.hdr = stack.flags.hdr && TierAllowsHDR();
    stack.flags.msaa = !stack.flags.deferred && stack.flags.msaa && GetQualityAntiAliasing() > 1;
    stack.descriptor = CameraTargetDescriptor::FromCamera(camera);
    InitFromStack(stack, true);
    currentCamera = firstCamera = lastCamera = &camera;
}

bool CameraStackRenderingState::IsFirstNonClearingCamera() const
{
    if (targetType == kStackTargetTexture || targetType == kStackTargetBackBuffer)
        return false;
    return currentCamera != nullptr && currentCamera == firstCamera && (currentCamera->GetClearFlags() == 3 || currentCamera->GetClearFlags() == 4);
}

RenderTexture* CameraStackRenderingState::GetTarget(bool current)
{
    switch (targetType)
    {
        case kStackTargetBackBuffer: return nullptr;
        case kStackTargetTexture:
            if (descriptor.targetTexture != nullptr)
                return descriptor.targetTexture;
            return !IsLastCamera() && currentCamera != nullptr ? currentCamera->GetTargetTexture() : nullptr;
        case kStackTargetIntermediate:
            if (!current && IsLastCamera() && currentCamera != nullptr)
                return currentCamera->GetTargetTexture();
            return m_Intermediate;
        case kStackTargetStereoIntermediate:
        case kStackTargetStereoResolve: return m_Intermediate;
        case kStackTargetStereoEyeTextures: return nullptr;
        default:
        {
            core::string message = FormatString("Unknown camera stack stereo target type: %d.", targetType);
            ErrorString(message.c_str());
            return nullptr;
        }
    }
}

RenderTexture* CameraStackRenderingState::GetFinalTarget() const
{
    if (targetType == kStackTargetBackBuffer || targetType >= kStackTargetStereoIntermediate)
        return nullptr;
    return currentCamera != nullptr ? currentCamera->GetTargetTexture() : nullptr;
}

RenderTexture* CameraStackRenderingState::GetOrCreateCurrentTarget()
{
    switch (targetType)
    {
        case kStackTargetTexture: return descriptor.targetTexture;
        case kStackTargetBackBuffer:
        case kStackTargetStereoEyeTextures: return nullptr;
        default: break;
    }
    if (m_Intermediate == nullptr && HasRenderBufferManager())
    {
        const int samples = flags.msaa ? GetQualityAntiAliasing() : 1;
        // A deferred stack takes no 10-bit target. The size form makes the creation flags 134
        // (flipped projection, generated mips, sRGB), plus dynamic scale when allowed.
        const int32_t colorFormat = currentCamera != nullptr ? currentCamera->GetDefaultTargetFormat(flags.hdr, samples, flags.deferred) : 0;
        uint32_t requestFlags = AllowsDynamicScale() ? uint32_t(kTempDynamicScale) : 0u;
        m_Intermediate = GetRenderBufferManager().GetTextures().GetTemporary(-1, -1, 2, colorFormat, 0, requestFlags, samples, 0);
    }
    return m_Intermediate;
}

// The intermediate scales with what it resolves into: the target texture, or the surface the
// camera's buffers draw into; only a camera on the screen follows its own flag.
bool CameraStackRenderingState::AllowsDynamicScale() const
{
    if (descriptor.targetTexture != nullptr)
        return descriptor.targetTexture->IsDynamicallyScaled();
    const RenderSurfaceBase* surface = descriptor.colorBuffers[0] != nullptr ? descriptor.colorBuffers[0] : descriptor.depthBuffer;
    if (surface != nullptr)
        return (LoadSurfaceFlags(*surface) & 1u) != 0;
    return flags.dynamicResolution;
}

RenderTexture* CameraStackRenderingState::GetBuiltinTexture(int type) const
{
    if (type == kBuiltinTextureCurrentTarget)
        return RenderTexture::GetActive();
    return type >= 0 && type < kBuiltinTextureTypeCount ? m_Builtin[type] : nullptr;
}

RenderTexture* CameraStackRenderingState::CreateBuiltinTexture(int type, int width, int height, int32_t depthFormat, int32_t colorFormat,
                                                               int colorSpaceMode, uint32_t creationFlags, int sampleCount)
{
    if (type == kBuiltinTextureCurrentTarget)
        return RenderTexture::GetActive();
    if (type < 0 || type >= kBuiltinTextureTypeCount)
        return nullptr;
    if (m_Builtin[type] != nullptr)
        return m_Builtin[type];
    RenderTexture* texture = nullptr;
    if (HasRenderBufferManager())
    {
        uint32_t requestFlags = creationFlags;
        if (flags.dynamicResolution)
            requestFlags |= kTempDynamicScale;
        texture = GetRenderBufferManager().GetTextures().GetTemporary(width, height, depthFormat, colorFormat, colorSpaceMode == 1 ? 1 : 0,
                                                                      requestFlags, sampleCount, 0);
    }
    m_Builtin[type] = texture;
    if (texture == nullptr)
    {
        core::string message = FormatString("Failed to create temporary builtin render texture (type %i size %ix%i color format %i depth format %i)",
                                            type, width, height, colorFormat, depthFormat);
        AssertString(message.c_str());
    }
    return texture;
}

void CameraStackRenderingState::ReleaseBuiltinTextures()
{
    for (RenderTexture*& texture : m_Builtin)
    {
        if (texture != nullptr && HasRenderBufferManager())
            GetRenderBufferManager().GetTextures().Release(texture);
        texture = nullptr;
    }
    if (m_Intermediate != nullptr && HasRenderBufferManager())
        GetRenderBufferManager().GetTextures().Release(m_Intermediate);
    m_Intermediate = nullptr;
}

CameraStackRenderingState* GetCurrentCameraStackState()
{
    return s_CurrentState;
}

void SetCurrentCameraStackState(CameraStackRenderingState* state)
{
    s_CurrentState = state;
}

CameraStackRenderingStateScope::CameraStackRenderingStateScope(Camera& camera)
    : m_SavedState(GetCurrentCameraStackState()), m_SavedCamera(GetCurrentCamera())
{
    SetCurrentCamera(&camera);
    SetCurrentCameraStackState(&m_State);
    m_State.InitFromCamera(camera);
}

CameraStackRenderingStateScope::~CameraStackRenderingStateScope()
{
    m_State.ReleaseBuiltinTextures();
    SetCurrentCamera(m_SavedCamera);
    SetCurrentCameraStackState(m_SavedState);
}
