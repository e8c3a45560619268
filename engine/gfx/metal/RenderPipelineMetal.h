// Render pipeline states, made once per key and kept by the vertex program's cache: functions,
// vertex fetch layout, attachment formats, sample count, blending and tessellation settings.
#pragma once
#include <cstdint>
#include "engine/gfx/metal/MetalApi.h"

class GpuProgramMetal;
struct VertexDeclaration;
struct DeviceBlendState;

// The formats of a pass's attachments (Metal pixel-format numbers), one per attachment set.
struct AttachmentDescMetal
{
    uint16_t colorFormats[8];
    uint16_t depthFormat;
    uint16_t stencilFormat;
    uint8_t sampleCount;
    uint8_t colorCount;
};
static_assert(sizeof(AttachmentDescMetal) == 22);

namespace metal
{
// Hashed and compared as bytes: made by MakePipeKey, every byte not set stays zero.
struct PipeKey
{
    GpuProgramMetal* vertexProgram;
    GpuProgramMetal* fragmentProgram;
    const VertexDeclaration* vertexDeclaration;   // null: no vertex streams
    const DeviceBlendState* blendState;
    uint32_t inputRemap;
    uint32_t outputRemap;
    uint16_t attachmentSetIndex;
    uint16_t firstVertexBufferIndex;   // stream i binds at this index + i
    uint8_t tessellation;              // post-tessellation vertex function
    uint8_t strides[4];                // 0: one element for every vertex; 255: no stream
    uint8_t zero[7];
};
static_assert(sizeof(PipeKey) == 56);

// Zero-filled, with the no-remap value and no streams.
PipeKey MakePipeKey();
} // namespace metal

// Engine blend operation and factor codes as Metal's.
uint32_t MetalBlendOperation(uint32_t operation);
uint32_t MetalBlendFactor(uint32_t factor);

// From the key's vertex program cache; null (cached too) when the pipeline cannot be made. The
// description is the one at the key's attachment-set index.
MTLRenderPipelineState* GetRenderPipelineState(const metal::PipeKey& key, const AttachmentDescMetal& attachments);
// The factory: a new state (+1) or null after logging why.
MTLRenderPipelineState* CreateRenderPipelineState(const metal::PipeKey& key, const AttachmentDescMetal& attachments);
