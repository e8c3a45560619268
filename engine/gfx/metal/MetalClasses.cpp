#include "engine/gfx/metal/MetalClasses.h"
#include "engine/gfx/metal/HostMetal.h"

namespace
{
const char* const kMetalClassNames[kMetalClassSlotCount] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLComputePipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
    "MTLCompileOptions",
    "MTLStageInputOutputDescriptor",
    "MTLHeapDescriptor",
    "MTLBufferLayoutDescriptor",
    "MTLAttributeDescriptor",
};

// Written only while a device is made, before any rendering thread exists.
Class s_MetalClasses[kMetalClassSlotCount] = {};
} // namespace

void LookUpMetalClasses()
{
    for (int slot = 0; slot < kMetalClassSlotCount; ++slot)
    {
        s_MetalClasses[slot] = MetalBundleClassNamed(HostMetalBundle(), kMetalClassNames[slot]);
    }
}

Class GetMetalClass(MetalClassSlot slot)
{
    return slot >= 0 && slot < kMetalClassSlotCount ? s_MetalClasses[slot] : nullptr;
}
