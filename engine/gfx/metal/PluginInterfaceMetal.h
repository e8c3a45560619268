// What native plug-ins that render with Metal get from the engine: its Metal device, the current
// command buffer, encoder and pass, and the Metal textures behind render surfaces, as a table of
// C functions in the plug-in interface registry (published under two GUIDs).
#pragma once
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/player/plugins/PluginInterfaceRegistry.h"

class MTLCommandBuffer;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLRenderPassDescriptor;
class MTLTexture;

// Plug-ins are compiled against this order.
struct MetalPluginInterface
{
    void* (*MetalBundle)();
    MTLDevice* (*MetalDevice)();
    MTLCommandBuffer* (*CurrentCommandBuffer)();
    MTLRenderCommandEncoder* (*CurrentRenderEncoder)();
    void (*EndCurrentRenderPass)();
    // A new copy the caller owns (delete), null without an open pass.
    MTLRenderPassDescriptor* (*CopyRenderPassDescriptor)();
    RenderSurfaceBase* (*RenderSurface)(RenderSurfaceBase* surface);
    MTLTexture* (*SurfaceTexture)(RenderSurfaceBase* surface);
    MTLTexture* (*SurfaceResolveTexture)(RenderSurfaceBase* surface);
    MTLTexture* (*SurfaceStencilTexture)(RenderSurfaceBase* surface);
};

inline constexpr PluginInterfaceGUID kMetalPluginInterfaceGUID = {0x992C8EAEA95811E5ull, 0x9A62C4B5B9876117ull};
inline constexpr PluginInterfaceGUID kMetalPluginInterfaceGUIDv2 = {0x29F8F3D03833465Eull, 0x92138551C15D823Dull};

// Run at run-time initialisation (the Metal device code enters it).
void RegisterMetalPluginInterface();
