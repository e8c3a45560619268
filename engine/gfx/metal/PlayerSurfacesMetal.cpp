#include "engine/gfx/metal/PlayerSurfacesMetal.h"
#include <cstring>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/metal/BlitProgramMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/player/PlayerSettings.h"

namespace
{
constexpr uint32_t kSurfaceNoStorage = 0x40;

// Surfaces are allocated by the main-thread device (the threaded client when rendering runs on
// a thread of its own) so that PlayerDestroyRenderSurface frees them where they were made; the
// Metal fields live in the real record. The render thread is borrowed for the change.
class PlayerDeviceScope
{
public:
    PlayerDeviceScope() : m_Device(GetGfxDevice())
    {
        m_Foreign = m_Device != nullptr && m_Device != GetRealGfxDevice() && !IsRealGfxDeviceThread();
        if (m_Foreign)
            m_Device->AcquireThreadOwnership();
    }
    ~PlayerDeviceScope()
    {
        if (m_Foreign)
            m_Device->ReleaseThreadOwnership();
    }
    PlayerDeviceScope(const PlayerDeviceScope&) = delete;
    PlayerDeviceScope& operator=(const PlayerDeviceScope&) = delete;
    GfxDevice* Device() const { return m_Device; }

private:
    GfxDevice* m_Device;
    bool m_Foreign = false;
};

void FillFromSize(RenderSurfaceBase& surface, const PlayerSurfaceSize& size, uint32_t flags)
{
    surface.width = surface.scaledWidth = uint16_t(size.width);
    surface.height = surface.scaledHeight = uint16_t(size.height);
    surface.depth = uint16_t(size.depth);
    surface.samples = uint8_t(size.samples);
    surface.flags = flags;
    surface.dimension = 2;
    surface.backBuffer = size.backBuffer != 0;
    if ((flags & kSurfaceCreateMemoryless) != 0)
    {
        surface.loadAction = kLoadActionDontCare;
        surface.storeAction = kStoreActionDontCare;
    }
}

// The surface's texture ID, or a new one from the main-thread device when it has none, with the
// texture entered under it. A surface re-made over nil keeps its ID and leaves nil under it, so
// nothing samples the texture it had before.
TextureID RegisterHostSurfaceTextureMetal(GfxDevice& device, const RenderSurfaceBase* surface, MTLTexture* texture)
{
    TextureID id = surface != nullptr ? surface->textureID : 0;
    if (texture != nullptr && id == 0)
        id = device.CreateTextureIDAndRemember();
    if (id != 0)
        RegisterTextureMetal(id, texture);
    return id;
}

// Steps shared by colour and depth: the record (made when missing), its texture ID with the
// texture entered under it, the size and the settled sample count. Returns the real record.
RenderSurfaceMetal* PrepareHostSurface(GfxDevice& device, RenderSurfaceBase*& surface, bool color, MTLTexture* texture, const PlayerSurfaceSize& size)
{
    if (surface == nullptr)
        surface = device.AllocRenderSurface(color);
    RenderSurfaceMetal* real = static_cast<RenderSurfaceMetal*>(ResolveToBackEndSurface(surface));
    const TextureID id = RegisterHostSurfaceTextureMetal(device, surface, texture);
    const uint32_t flags = GetGraphicsCaps().metal.isOS10 && texture != nullptr && texture->storageMode() == MTLStorageModeMemoryless ? uint32_t(kSurfaceCreateMemoryless) : 0u;
    for (RenderSurfaceBase* record : {surface, static_cast<RenderSurfaceBase*>(real)})
    {
        record->textureID = id;
        FillFromSize(*record, size, flags);
        record->colorSurface = color;
    }
    SettleSurfaceSampleCountMetal(*real);
    surface->samples = real->samples;
    AssignRetained(real->texture, texture);
    return real;
}

RenderSurfaceBase* CreateDummySurfacePlayerMetal(RenderSurfaceBase* surface, int colorFlag, const PlayerSurfaceSize& size)
{
    PlayerDeviceScope scope;
    if (scope.Device() == nullptr)
        return nullptr;
    if (surface == nullptr)
        surface = scope.Device()->AllocRenderSurface(colorFlag != 0);
    else if (surface->textureID != 0)
    {
        // The ID stays with the surface; only what it named goes.
        if (GfxDevice* real = GetRealGfxDevice())
            real->DeleteTexture(surface->textureID);
    }
    RenderSurfaceBase* real = ResolveToBackEndSurface(surface);
    ReleaseSurfaceTexturesMetal(*real);
    for (RenderSurfaceBase* record : {surface, real})
    {
        record->width = record->scaledWidth = uint16_t(size.width);
        record->height = record->scaledHeight = uint16_t(size.height);
        record->backBuffer = size.backBuffer != 0;
        record->flags = kSurfaceNoStorage;
        record->colorSurface = colorFlag != 0;
    }
    return surface;
}

void SetRenderTargetPlayerMetal(const GfxRenderTargetSetup& setup)
{
    GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal();
    if (device == nullptr)
        return;
    GfxRenderTargetSetup real = setup;
    for (int i = 0; i < 8; ++i)
        real.color[i] = ResolveToBackEndSurface(setup.color[i]);
    real.depth = ResolveToBackEndSurface(setup.depth);
    device->SetRenderTargetsMetal(real, nullptr);
}

BlitProgramMetal& PlayerBlitProgramMetal()
{
    static BlitProgramMetal s_Blit;
    return s_Blit;
}

// Draws the engine's colour buffer over the screen's, scaled to fit with its aspect kept (bars
// where the aspects differ).
void ResolvePlayerMetal(RenderSurfaceBase* source, RenderSurfaceBase* targetColor, RenderSurfaceBase* targetDepth)
{
    GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal();
    if (device == nullptr)
        return;
    ColorSurfaceMetal* from = static_cast<ColorSurfaceMetal*>(ResolveToBackEndSurface(source));
    ColorSurfaceMetal* to = static_cast<ColorSurfaceMetal*>(ResolveToBackEndSurface(targetColor));
    MTLTexture* sourceTexture = from->resolveTexture != nullptr ? from->resolveTexture : from->texture;
    GfxRenderTargetSetup setup;
    std::memset(&setup, 0, sizeof(setup));
    setup.color[0] = to;
    setup.depth = ResolveToBackEndSurface(targetDepth);
    setup.colorCount = 1;
    setup.colorLoadAction[0] = kLoadActionDontCare;
    setup.depthLoadAction = kLoadActionDontCare;
    setup.cubemapFace = -1;
    device->SetRenderTargetsMetal(setup, nullptr);
    AcquirePendingDrawableMetal(*to);
    MTLTexture* destination = to->resolveTexture != nullptr ? to->resolveTexture : to->texture;
    BlitProgramMetal& blit = PlayerBlitProgramMetal();
    if (sourceTexture == nullptr || destination == nullptr || !PrepareBlitProgram(blit, destination))
        return;
    // The frame is drawn as the screen manager's blit texture, which scripts and shaders see too.
    if (const TextureID blitTexture = PointLowerResBlitTexture(int(from->width), int(from->height)); blitTexture != 0)
    {
        RegisterTextureMetal(blitTexture, sourceTexture);
        BlitTextureID(blit, *device, blitTexture, true);
        return;
    }
    BlitTexture(blit, *device, sourceTexture, 0, 0, 0, 0, true);
}

const PlayerSurfaceBackEnd kPlayerSurfaceBackEndMetal = {&CreateDummySurfacePlayerMetal, &SetRenderTargetPlayerMetal, &ResolvePlayerMetal, &PlayerSurfaceSettingMode3};
} // namespace

RenderSurfaceBase* PlayerCreateColorSurfaceMTL(RenderSurfaceBase* surface, MTLTexture* texture, MTLTexture* resolveTexture, const PlayerSurfaceSize& size,
                                               HostDisplaySurface* display)
{
    PlayerDeviceScope scope;
    if (scope.Device() == nullptr)
        return surface;
    ColorSurfaceMetal* real = static_cast<ColorSurfaceMetal*>(PrepareHostSurface(*scope.Device(), surface, true, texture, size));
    AssignRetained(real->resolveTexture, resolveTexture);
    if (resolveTexture != nullptr && real->textureID != 0)
        SetResolveTextureMetal(real->textureID, resolveTexture);
    real->displaySurface = display;
    return surface;
}

RenderSurfaceBase* PlayerCreateDepthSurfaceMTL(RenderSurfaceBase* surface, MTLTexture* texture, MTLTexture* stencilTexture, const PlayerSurfaceSize& size)
{
    PlayerDeviceScope scope;
    if (scope.Device() == nullptr)
        return surface;
    DepthSurfaceMetal* real = static_cast<DepthSurfaceMetal*>(PrepareHostSurface(*scope.Device(), surface, false, texture, size));
    AssignRetained(real->stencilTexture, stencilTexture);
    return surface;
}

bool PlayerWideColorEnabled()
{
    return GetGraphicsCaps().metal.hasWideColor && HostDisplayIsP3();
}

bool IsColorGamutUsable(int gamut)
{
    if (gamut == 0)
        return true;
    return gamut == 3 && PlayerWideColorEnabled();
}

int GetActiveColorGamut()
{
    const PlayerSettings* settings = FindPlayerSettings();
    if (settings == nullptr)
        return 0;
    for (int32_t gamut : settings->m_ColorGamuts)
    {
        if (IsColorGamutUsable(gamut))
            return gamut;
    }
    return 0;
}

bool PlayerSurfaceSettingMode3()
{
    return GetActiveColorGamut() == 3;
}

void RegisterPlayerSurfacesMetal()
{
    SetPlayerSurfaceBackEnd(4, &kPlayerSurfaceBackEndMetal);
}
