// The Metal descriptor classes, looked up by name in the framework bundle the host loaded each
// time a device is made. A class the running system lacks stays nil, and what is built on it
// (resource heaps, stage-input descriptors) finds no descriptor.
#pragma once
#include "engine/gfx/metal/MetalApi.h"

// In lookup order.
enum MetalClassSlot
{
    kMTLDepthStencilDescriptorClass,
    kMTLStencilDescriptorClass,
    kMTLRenderPipelineDescriptorClass,
    kMTLComputePipelineDescriptorClass,
    kMTLRenderPipelineColorAttachmentDescriptorClass,
    kMTLRenderPassDescriptorClass,
    kMTLRenderPassAttachmentDescriptorClass,
    kMTLRenderPassColorAttachmentDescriptorClass,
    kMTLRenderPassDepthAttachmentDescriptorClass,
    kMTLRenderPassStencilAttachmentDescriptorClass,
    kMTLSamplerDescriptorClass,
    kMTLVertexDescriptorClass,
    kMTLVertexAttributeDescriptorClass,
    kMTLVertexBufferLayoutDescriptorClass,
    kMTLTextureDescriptorClass,
    kMTLCompileOptionsClass,
    kMTLStageInputOutputDescriptorClass,
    kMTLHeapDescriptorClass,
    kMTLBufferLayoutDescriptorClass,
    kMTLAttributeDescriptorClass,
    kMetalClassSlotCount
};

// Fills every slot from the host's framework bundle (all nil without one).
void LookUpMetalClasses();
Class GetMetalClass(MetalClassSlot slot);
