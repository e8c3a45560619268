// The back end's own textured-quad program: copies a texture into another by drawing it, for
// copies a blit encoder cannot make (format changes) and for the final copy to the screen, fitted
// to the screen's aspect.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/metal/MetalApi.h"

class GfxDeviceMetalBase;

// One per use site; the pipeline state is rebuilt only when the target's pixel format changes.
struct BlitProgramMetal
{
    MetalRef<MTLFunction> vertexFunction;
    MetalRef<MTLFunction> fragmentFunction;
    MetalRef<MTLBuffer> vertexBuffer;
    MetalRef<MTLBuffer> indexBuffer;
    MetalRef<MTLRenderPipelineState> pipelineState;
    MTLVertexDescriptor vertexDescriptor;
    MetalRef<MTLTexture> target;
};

// Whether the vertex function exists; builds what is missing for drawing into the target.
bool PrepareBlitProgram(BlitProgramMetal& record, MTLTexture* target);
// Draws the source (a level and slice of it) into the record's target texture. With fitAspect the
// source keeps its aspect, centred, and the rest of the target is cleared to opaque black.
void BlitTexture(BlitProgramMetal& record, GfxDeviceMetalBase& device, MTLTexture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                 uint32_t targetSlice, uint32_t targetLevel, bool fitAspect);
// BlitTexture of the texture registered under the ID (its resolve texture when it has one), slice
// and level 0 on both sides; nothing for an ID without a texture.
void BlitTextureID(BlitProgramMetal& record, GfxDeviceMetalBase& device, TextureID id, bool fitAspect);
// The largest rectangle of the source's aspect inside the target, centred; empty for an empty source.
RectInt FitAspectMetal(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight);
// A buffer of the system device: mode 1 makes it without the bytes, mode 2 write-combined.
MTLBuffer* NewMetalBuffer(const void* bytes, uint64_t length, int mode);
