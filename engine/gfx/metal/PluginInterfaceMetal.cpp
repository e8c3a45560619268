#include "engine/gfx/metal/PluginInterfaceMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"

namespace
{
template<class T>
T* Autoreleased(T* object)
{
    if (object != nullptr)
    {
        object->retain();
        MetalAutorelease(object);
    }
    return object;
}

void* PluginMetalBundle()
{
    return HostMetalBundle();
}

MTLDevice* PluginMetalDevice()
{
    return Autoreleased(HostMetalDevice());
}

MTLCommandBuffer* PluginCurrentCommandBuffer()
{
    GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal();
    return device != nullptr ? Autoreleased(device->GetCommandContext().GetCommandBuffer()) : nullptr;
}

MTLRenderCommandEncoder* PluginCurrentRenderEncoder()
{
    GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal();
    return device != nullptr ? Autoreleased(device->GetCommandContext().GetRenderEncoder()) : nullptr;
}

void PluginEndCurrentRenderPass()
{
    if (GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal())
        device->EndCurrentRenderPass(false);
}

MTLRenderPassDescriptor* PluginCopyRenderPassDescriptor()
{
    GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal();
    if (device == nullptr || !device->GetCommandContext().IsPassOpen())
        return nullptr;
    return new MTLRenderPassDescriptor(device->GetCommandContext().GetPassDescriptor());
}

RenderSurfaceBase* PluginRenderSurface(RenderSurfaceBase* surface)
{
    return ResolveToBackEndSurface(surface);
}

MTLTexture* PluginSurfaceTexture(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return nullptr;
    if (surface->colorSurface)
        AcquirePendingDrawableMetal(*surface);
    return Autoreleased(static_cast<RenderSurfaceMetal*>(surface)->texture);
}

MTLTexture* PluginSurfaceResolveTexture(RenderSurfaceBase* surface)
{
    if (surface == nullptr || !surface->colorSurface)
        return nullptr;
    AcquirePendingDrawableMetal(*surface);
    return Autoreleased(static_cast<ColorSurfaceMetal*>(surface)->resolveTexture);
}

MTLTexture* PluginSurfaceStencilTexture(RenderSurfaceBase* surface)
{
    if (surface == nullptr || surface->colorSurface)
        return nullptr;
    return Autoreleased(static_cast<DepthSurfaceMetal*>(surface)->stencilTexture);
}

constexpr MetalPluginInterface kMetalPluginTable = {
    &PluginMetalBundle,          &PluginMetalDevice,   &PluginCurrentCommandBuffer,  &PluginCurrentRenderEncoder,  &PluginEndCurrentRenderPass,
    &PluginCopyRenderPassDescriptor, &PluginRenderSurface, &PluginSurfaceTexture, &PluginSurfaceResolveTexture, &PluginSurfaceStencilTexture,
};
MetalPluginInterface s_MetalPluginInterface = kMetalPluginTable;
MetalPluginInterface s_MetalPluginInterfaceV2 = kMetalPluginTable;
} // namespace

void RegisterMetalPluginInterface()
{
    GetPluginInterfaces().AddInterface(&kMetalPluginInterfaceGUID, &s_MetalPluginInterface);
    GetPluginInterfaces().AddInterface(&kMetalPluginInterfaceGUIDv2, &s_MetalPluginInterfaceV2);
}
