#include "engine/gfx/gles/PlayerSurfacesGLES.h"
#include <cstring>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/BlitProgramGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"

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
    cache.BlitHelper().BlitWhole(device->GetApi(), *device, source->textureID);
}

const PlayerSurfaceBackEnd kPlayerSurfaceBackEndGLES = {&CreateDummySurfacePlayerGLES, &SetRenderTargetPlayerGLES, &ResolvePlayerGLES};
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

void PlayerGLESTextureDeleted(uint32_t texture)
{
    if (GfxDeviceGLES* device = PlayerDeviceGLES())
        device->GetApi().UnbindTextureEverywhere(texture);
}

void RegisterPlayerSurfacesGLES()
{
    SetPlayerSurfaceBackEnd(2, &kPlayerSurfaceBackEndGLES);
    SetPlayerSurfaceBackEnd(3, &kPlayerSurfaceBackEndGLES);
}
