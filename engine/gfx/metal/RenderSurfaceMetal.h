// The Metal records of render surfaces and the textures behind them: a colour surface owns its
// texture and, when multisampled, a single-sample resolve texture; a depth surface owns its depth
// texture, an optional stencil texture and their resolve textures. Records are zero-filled by the
// device's allocator, so the texture pointers are plain retained pointers.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/metal/MetalApi.h"

struct RenderSurfaceMetal : RenderSurfaceBase
{
    MTLTexture* texture;
    uint32_t resolveFlags;   // bit 2 (4): new textures are single-sampled
};

struct HostDisplaySurface;

struct ColorSurfaceMetal : RenderSurfaceMetal
{
    MTLTexture* resolveTexture;
    // The display whose next drawable this surface renders into, fetched when a pass first needs
    // it; null once fetched.
    HostDisplaySurface* displaySurface;
    int32_t colorFormat;   // the graphics format the surface was made with
    // Made for a render texture: the passes that render it resolve it.
    bool ownedByRenderTexture;
    uint8_t passFlags;   // kSurfaceMetalNoImplicitResolve
};

struct DepthSurfaceMetal : RenderSurfaceMetal
{
    MTLTexture* stencilTexture;
    MTLTexture* depthResolveTexture;
    MTLTexture* stencilResolveTexture;
    int32_t depthFormat;
};

// Surface flag bits the Metal back end reads besides the creation flags.
enum : uint32_t
{
    kSurfaceMetalSRGB = 0x4,
    kSurfaceMetalRandomWrite = 0x10,
    kSurfaceMetalNoDepthResolve = 0x4000,
};
// Bit of a colour surface's passFlags: a multisampled pass resolves only into the texture of the
// surface's ID, never into the surface's own resolve texture.
inline constexpr uint8_t kSurfaceMetalNoImplicitResolve = 0x40;

struct MetalTextureDescription
{
    uint32_t width, height, depth, mipCount;
    uint8_t samples;
    int32_t dimension;
    MTLPixelFormat pixelFormat;
    uint64_t resourceOptions;
    uint64_t usage;
};

void FillTextureDescriptorMetal(MTLTextureDescriptor& descriptor, const MetalTextureDescription& description);
// 1 to 4; 4 when the system device refuses the count.
int ClampSampleCountMetal(int samples);
void SettleSurfaceSampleCountMetal(RenderSurfaceBase& surface);
// Width or height 0 means the surface's own size. `format` is a graphics format.
void CreateColorSurfaceTexturesMetal(RenderSurfaceBase& surface, int32_t format, uint32_t width, uint32_t height);
void CreateDepthSurfaceTexturesMetal(RenderSurfaceBase& surface, int32_t depthFormat, uint32_t width, uint32_t height);
void ResizeScaledSurfaceMetal(RenderSurfaceBase& surface, float scaleX, float scaleY);
// A depth surface meant to be memoryless on a device without memoryless targets renders into
// secondary textures of its own, multisampled with that count (stencil too for depth format 2).
void CreateSecondaryDepthTexturesMetal(RenderSurfaceBase& surface, int samples);
void ReleaseSurfaceTexturesMetal(RenderSurfaceBase& surface);
// The texture registered under the surface's ID goes too.
void DestroySurfaceTexturesMetal(RenderSurfaceBase& surface);
// Copies a record with its textures retained (the kept resolve flags and format as the device's
// surface copy asks).
void CopySurfaceTexturesMetal(RenderSurfaceBase& destination, const RenderSurfaceBase& source);
// Multisampled surfaces of the old setup that leave their place in the new one (every one with
// all) drop their resolve requests.
void ClearUnboundResolveFlagsMetal(const GfxRenderTargetSetup& oldSetup, const GfxRenderTargetSetup& newSetup, bool all);
MTLPixelFormat SurfacePixelFormatMetal(const RenderSurfaceBase* surface);
MTLPixelFormat SurfaceStencilPixelFormatMetal(const RenderSurfaceBase* surface);
MTLTexture* SurfaceTextureMetal(const RenderSurfaceBase* surface);

// While set (by the host), passes leave pending drawables unfetched and render into the surface's
// own textures. Device thread only.
void SetMetalDrawableAcquisitionSuppressed(bool suppressed);
// Fetches a colour surface's pending drawable: it replaces the resolve texture when there is one,
// else the texture. False when the surface has none pending or the host has no drawable free.
bool AcquirePendingDrawableMetal(RenderSurfaceBase& surface);
