#include "engine/gfx/gles/PlayerSurfacesGLES.h"
#include <cstring>
#include <utility>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/BlitProgramGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GLContextListGLES.h"
#include "engine/gfx/gles/HostGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/player/GraphicsDeviceEvents.h"
#include "engine/player/plugins/GraphicsPluginInterface.h"

namespace
{
// The real device when it is the OpenGL ES one.
GfxDeviceGLES* PlayerDeviceGLES()
{
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr)
        return nullptr;
    const int renderer = device->GetRenderer();
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x && renderer != 17)
        return nullptr;
    return static_cast<GfxDeviceGLES*>(device);
}

HostSurfaceSizeGLES HostSizeOfPlayerSize(const PlayerSurfaceSize& size)
{
    HostSurfaceSizeGLES host;
    host.width = size.width;
    host.height = size.height;
    host.depth = size.depth;
    host.samples = size.samples;
    host.backBuffer = size.backBuffer != 0;
    return host;
}

RenderSurfaceBase* CreateDummySurfacePlayerGLES(RenderSurfaceBase* surface, int colorFlag, const PlayerSurfaceSize& size)
{
    GfxDeviceGLES* device = PlayerDeviceGLES();
    if (device == nullptr)
        return nullptr;
    if (surface == nullptr)
        return CreateStoragelessSurfaceGLES(*device, colorFlag != 0, HostSizeOfPlayerSize(size));
    // The ID stays with the surface; only what it named goes.
    if (surface->textureID != 0)
        device->DeleteTexture(surface->textureID);
    MakeStoragelessSurfaceGLES(*static_cast<RenderSurfaceGLES*>(surface), HostSizeOfPlayerSize(size));
    return surface;
}

void SetRenderTargetPlayerGLES(const GfxRenderTargetSetup& setup)
{
    if (GfxDeviceGLES* device = PlayerDeviceGLES())
        device->CurrentFramebufferCache().RequestSetup(setup);
}

// The screen copy's own program. It converts in linear colour space when the device has sRGB write
// control. The display's buffers are plain RGBA8, not sRGB storage, so the conversion is always the
// shader's: a sampler that skips sRGB decoding would hand the stored linear values through as they
// are. The device's blit helper never converts.
BlitProgramGLES s_ScreenBlit;
GfxDeviceGLES* s_ScreenBlitDevice = nullptr;
bool s_ScreenBlitConverts = false;

void ReleaseScreenBlit()
{
    if (s_ScreenBlitDevice != nullptr)
        s_ScreenBlit.Release(s_ScreenBlitDevice->GetApi());
    s_ScreenBlitDevice = nullptr;
}

void OnDeviceEventPlayerGLES(int32_t eventType)
{
    if (eventType == kGraphicsDeviceEventShutdown)
        ReleaseScreenBlit();
    // A starting device begins without a program: any record left is another device's.
    if (eventType == kGraphicsDeviceEventInitialize)
    {
        s_ScreenBlit = BlitProgramGLES{};
        s_ScreenBlitDevice = nullptr;
    }
}

BlitProgramGLES& ScreenBlit(GfxDeviceGLES& device, bool convertToSRGB)
{
    if (s_ScreenBlitDevice != &device || s_ScreenBlitConverts != convertToSRGB)
        ReleaseScreenBlit();
    if (s_ScreenBlit.program != 0)
        return s_ScreenBlit;
    ApiGLESImpl& api = device.GetApi();
    s_ScreenBlitDevice = &device;
    s_ScreenBlitConverts = convertToSRGB;
    // Prepare makes the buffers and states; the converting copy then swaps in its own program.
    if (!s_ScreenBlit.Prepare(api, 0, false) || !convertToSRGB)
        return s_ScreenBlit;
    api.DeleteProgram(s_ScreenBlit.program);
    const int level = int(GetGraphicsCapsGLES().contextLevel);
    uint32_t vertex = api.CompileShader(kShaderStageVertexGLES, BlitVertexTextGLES(level).c_str());
    uint32_t fragment = api.CompileShader(kShaderStageFragmentGLES, BlitFragmentTextGLES(level, 0, true).c_str());
    s_ScreenBlit.program = api.CreateProgram(vertex, 0, 0, 0, fragment);
    api.gl.glBindAttribLocation(s_ScreenBlit.program, 0, "vertex");
    api.LinkProgram(s_ScreenBlit.program);
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    s_ScreenBlit.texLocation = api.gl.glGetUniformLocation(s_ScreenBlit.program, "tex");
    s_ScreenBlit.uvLocation = api.gl.glGetUniformLocation(s_ScreenBlit.program, "uvOffsetAndScale");
    // A program that failed leaves nothing built: the next frame prepares afresh without
    // keeping a second pair of buffers.
    if (s_ScreenBlit.program == 0)
        ReleaseScreenBlit();
    return s_ScreenBlit;
}

// Draws the source's texture over the whole target: the screen may differ in size.
void ResolvePlayerGLES(RenderSurfaceBase* source, RenderSurfaceBase* targetColor, RenderSurfaceBase* targetDepth)
{
    GfxDeviceGLES* device = PlayerDeviceGLES();
    if (device == nullptr || source->textureID == 0 || FindTextureGLES(source->textureID) == nullptr)
        return;
    GfxRenderTargetSetup setup;
    std::memset(&setup, 0, sizeof(setup));
    setup.color[0] = targetColor;
    setup.depth = targetDepth;
    setup.colorCount = 1;
    setup.colorLoadAction[0] = kLoadActionDontCare;
    setup.depthLoadAction = kLoadActionDontCare;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    FramebufferCacheGLES& cache = device->CurrentFramebufferCache();
    cache.ApplyPendingSetup(true);
    const float transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    cache.ClearTarget(1u, transparent, 1.0f, 0);
    // The frame is drawn as the screen manager's blit texture, which scripts and shaders see too.
    TextureID drawn = source->textureID;
    if (const TextureID blitTexture = PointLowerResBlitTexture(int(source->width), int(source->height)); blitTexture != 0)
    {
        device->RegisterNativeTexture(blitTexture, reinterpret_cast<void*>(uintptr_t(FindTextureGLES(source->textureID)->name)));
        drawn = blitTexture;
    }
    const bool convertToSRGB = PlayerIsLinearColorSpace() && GetGraphicsCaps().hasSRGBReadWrite;
    ScreenBlit(*device, convertToSRGB).BlitWhole(device->GetApi(), *device, drawn);
}

const PlayerSurfaceBackEnd kPlayerSurfaceBackEndGLES = {&CreateDummySurfacePlayerGLES, &SetRenderTargetPlayerGLES, &ResolvePlayerGLES, nullptr};
} // namespace

RenderSurfaceBase* PlayerCreateSurfaceGLES(RenderSurfaceBase* surface, int colorFlag, uint32_t texture, uint32_t renderbuffer, uint32_t glFormat,
                                           const PlayerSurfaceSize& size)
{
    GfxDeviceGLES* device = PlayerDeviceGLES();
    if (device == nullptr)
        return surface;
    RenderSurfaceGLES* record = static_cast<RenderSurfaceGLES*>(surface);
    const TextureID id = RegisterHostTextureGLES(*device, record, texture);
    return CreateHostSurfaceFromGLFormat(*device, device->GetApi(), record, colorFlag != 0, kGLTexDim2D, id, renderbuffer, glFormat, 0,
                                         HostSizeOfPlayerSize(size));
}

void PlayerGLESBindFramebuffer(int target, uint32_t framebuffer)
{
    // The host's framebuffers belong to the context that is current.
    if (GfxDeviceGLES* device = PlayerDeviceGLES())
        device->GetApi().BindFramebuffer(target, GLObjectName{framebuffer, device->GetApi().GetCurrentContext()});
}

void PlayerGLESAttachSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    GfxDeviceGLES* device = PlayerDeviceGLES();
    if (device == nullptr || color == nullptr || framebuffer == 0)
        return;
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    setup.cubemapFace = -1;
    device->CurrentFramebufferCache().RegisterFramebuffer(setup, GLObjectName{framebuffer, device->GetApi().GetCurrentContext()});
}

void PlayerGLESTextureDeleted(uint32_t texture)
{
    if (GfxDeviceGLES* device = PlayerDeviceGLES())
        device->GetApi().UnbindTextureEverywhere(texture);
}

void PlayerGLESContextChanged(void* context)
{
    GfxDevice* device = GetGfxDevice();
    if (context == nullptr || PlayerDeviceGLES() == nullptr || device == nullptr)
        return;
    if (context == HostMainDisplayEAGLContext())
        context = reinterpret_cast<void*>(uintptr_t(kMasterGLContext));
    device->SetActiveContext(context);
}

bool PlayerGLESExtensionSupported(const char* name)
{
    GfxDeviceGLES* device = PlayerDeviceGLES();
    return device != nullptr && device->GetApi().IsExtensionSupported(name);
}

bool PlayerGLESCanDiscard()
{
    GfxDeviceGLES* device = PlayerDeviceGLES();
    return device != nullptr && GetGraphicsCapsGLES().hasFramebufferInvalidate && device->GetApi().gl.glInvalidateFramebuffer != nullptr;
}

void RegisterPlayerSurfacesGLES()
{
    static bool s_Registered = false;
    if (!std::exchange(s_Registered, true))
        GetDeviceEventCallbackList().RegisterDeviceEventEntry(&OnDeviceEventPlayerGLES, nullptr, nullptr);
    SetPlayerSurfaceBackEnd(2, &kPlayerSurfaceBackEndGLES);
    SetPlayerSurfaceBackEnd(3, &kPlayerSurfaceBackEndGLES);
}
