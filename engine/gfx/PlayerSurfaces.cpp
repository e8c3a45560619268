#include "engine/gfx/PlayerSurfaces.h"
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/QualitySettings.h"
// Header-only interface of the screen capture module, published in the module registry.
#include "engine/gfx/ICaptureScreenshot.h"

namespace
{
constexpr uint32_t kPlayerSurfaceMemoryless = 0x2000;
constexpr uint32_t kPlayerSurfaceNoBuffer = 0x40;

const PlayerSurfaceBackEnd* s_PlayerSurfaceBackEnds[5] = {};
int (*s_PlayerSurfaceApiSource)() = nullptr;
bool s_MemorylessDepthSupported = false;
bool s_AutomaticMemorylessDepth = true;
PlayerSurfaceSizeListener s_SurfaceSizeListener = nullptr;
LowerResBlitTextureFunction s_LowerResBlitTexture = nullptr;

int PlayerSurfaceApi()
{
    return s_PlayerSurfaceApiSource != nullptr ? s_PlayerSurfaceApiSource() : 0;
}

const PlayerSurfaceBackEnd* PlayerSurfaceBackEndOfApi()
{
    const int api = PlayerSurfaceApi();
    return api >= 0 && api < 5 ? s_PlayerSurfaceBackEnds[api] : nullptr;
}

// Load 0 (load) becomes 2 (don't care), store 0 (store) becomes 3 (don't care).
void DropMemorylessActions(uint8_t& load, uint8_t& store, const char* loadText, const char* storeText)
{
    if (load == 0)
    {
        LogStringOnce(loadText, 0x200);
        load = 2;
    }
    if (store == 0)
    {
        LogStringOnce(storeText, 0x200);
        store = 3;
    }
}
} // namespace

int PlayerMSAASampleCount(int defaultCount)
{
    int count = defaultCount;
    if (const QualitySettings* quality = FindQualitySettings(); quality != nullptr && quality->GetLevelCount() > 0)
        count = quality->GetCurrent().antiAliasing;
    return count <= 0 ? 1 : count > 4 ? 4 : count;
}

bool PlayerSurfaceWideColor()
{
    const PlayerSurfaceBackEnd* backEnd = PlayerSurfaceBackEndOfApi();
    return backEnd != nullptr && backEnd->surfaceSettingMode3 != nullptr && backEnd->surfaceSettingMode3();
}

bool PlayerIsLinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

bool PlayerDisableDepthAndStencil()
{
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}

bool PlayerMetalFramebufferOnly()
{
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr && settings->metalFramebufferOnly;
}

bool PlayerMemorylessDepth()
{
    const PlayerSettings* settings = FindPlayerSettings();
    if (settings == nullptr)
        return false;
    const int32_t mode = settings->framebufferDepthMemorylessMode;
    const bool wanted = mode == 1 || (mode == 2 && s_AutomaticMemorylessDepth);
    return wanted && s_MemorylessDepthSupported;
}

void SetMemorylessDepthSupported(bool supported)
{
    s_MemorylessDepthSupported = supported;
}

void ClearAutomaticMemorylessDepth()
{
    s_AutomaticMemorylessDepth = false;
}

void ResetAutomaticMemorylessDepth()
{
    s_AutomaticMemorylessDepth = true;
}

bool GetAutomaticMemorylessDepth()
{
    return s_AutomaticMemorylessDepth;
}

void DropMemorylessLoadStoreActions(GfxRenderTargetSetup& setup)
{
    for (int32_t i = 0; i < setup.colorCount && i < 8; ++i)
        if (setup.color[i] != nullptr && (setup.color[i]->flags & kPlayerSurfaceMemoryless) != 0)
            DropMemorylessActions(setup.colorLoadAction[i], setup.colorStoreAction[i], "Ignoring color surface load action as it is memoryless",
                                  "Ignoring color surface store action as it is memoryless");
    if (setup.depth != nullptr && (setup.depth->flags & kPlayerSurfaceMemoryless) != 0)
        DropMemorylessActions(setup.depthLoadAction, setup.depthStoreAction, "Ignoring depth surface load action as it is memoryless",
                              "Ignoring depth surface store action as it is memoryless");
}

void PlayerSetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The surfaces' one-shot actions go with the setup and are reset on them.
    const GfxRenderTargetSetup setup = RenderTargetSetupFromSurfaces(color != nullptr ? 1 : 0, &color, depth, 0, -1, 0, 0);
    const PlayerSurfaceBackEnd* backEnd = PlayerSurfaceBackEndOfApi();
    if (backEnd != nullptr && backEnd->setRenderTarget != nullptr)
        backEnd->setRenderTarget(setup);
    else if (GfxDevice* device = GetRealGfxDevice(); device != nullptr)
        device->SetRenderTargets(setup);
}

RenderSurfaceBase* PlayerCreateDummyDepthSurface(RenderSurfaceBase* surface, int colorFlag, const PlayerSurfaceSize& size)
{
    const PlayerSurfaceBackEnd* backEnd = PlayerSurfaceBackEndOfApi();
    if (backEnd != nullptr && backEnd->createDummySurface != nullptr)
        return backEnd->createDummySurface(surface, colorFlag, size);
    if (surface == nullptr)
        return nullptr;
    // No back end of a known API: the record only loses its storage.
    surface->width = surface->scaledWidth = uint16_t(size.width);
    surface->height = surface->scaledHeight = uint16_t(size.height);
    surface->backBuffer = size.backBuffer != 0;
    surface->flags = kPlayerSurfaceNoBuffer;
    return surface;
}

void PlayerDestroyRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    GfxDevice* real = GetRealGfxDevice();
    if (surface->textureID != 0 && real != nullptr)
        real->DeleteTexture(surface->textureID);
    // A record goes back to the device that made it: the threaded client's own records carry its
    // marker, while OpenGL ES host surfaces are the back end's records and would be freed twice
    // by the client.
    GfxDevice* owner = surface->proxyMarker != 0 ? GetGfxDevice() : real;
    if (owner != nullptr)
        owner->DeallocRenderSurface(surface);
}

void PlayerResolveSurface(RenderSurfaceBase* source, RenderSurfaceBase* targetColor, RenderSurfaceBase* targetDepth)
{
    const PlayerSurfaceBackEnd* backEnd = PlayerSurfaceBackEndOfApi();
    if (source != nullptr && targetColor != nullptr && backEnd != nullptr && backEnd->resolve != nullptr)
        backEnd->resolve(source, targetColor, targetDepth);
}

void PlayerSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // Only a device that renders on a thread of its own is borrowed around the change.
    const bool foreign = GetRealGfxDevice() != device && !IsRealGfxDeviceThread();
    if (foreign)
        device->AcquireThreadOwnership();
    device->SetBackBufferColorDepthSurface(color, depth);
    if (color != nullptr && s_SurfaceSizeListener != nullptr)
        s_SurfaceSizeListener(color->width, color->height);
    PlayerSetRenderTarget(color, depth);
    if (foreign)
        device->ReleaseThreadOwnership();
}

void PlayerDisplayDisconnected(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // OpenGL ES finishes what still renders into the surfaces first.
    const int api = PlayerSurfaceApi();
    if (api == 2 || api == 3)
        if (GfxDevice* device = GetRealGfxDevice(); device != nullptr)
            device->FinishRendering();
    GetGlobalCallbacks().displayDisconnected.InvokeCallbacks(color, depth);
}

bool PlayerScreenCapturePending()
{
    ICaptureScreenshot* capture = GetCaptureScreenshotInterface();
    return capture != nullptr && capture->IsCapturePending();
}

void PlayerScreenCaptureFromFramebuffer()
{
    if (ICaptureScreenshot* capture = GetCaptureScreenshotInterface())
        capture->CaptureNow();
}

void SetPlayerSurfaceSizeListener(PlayerSurfaceSizeListener listener)
{
    s_SurfaceSizeListener = listener;
}

void SetLowerResBlitTextureFunction(LowerResBlitTextureFunction function)
{
    s_LowerResBlitTexture = function;
}

TextureID PointLowerResBlitTexture(int width, int height)
{
    return s_LowerResBlitTexture != nullptr ? s_LowerResBlitTexture(width, height) : 0;
}

void SetPlayerSurfaceBackEnd(int api, const PlayerSurfaceBackEnd* backEnd)
{
    if (api >= 0 && api < 5)
        s_PlayerSurfaceBackEnds[api] = backEnd;
}

void SetPlayerSurfaceApiSource(int (*source)())
{
    s_PlayerSurfaceApiSource = source;
}
