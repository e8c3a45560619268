// Draws without vertex buffers: the vertex shader makes each vertex from its vertex and instance
// IDs. Quads are emulated with the device's shared quad index buffer where the device cannot draw
// them; every draw is counted in the device's frame statistics. Main thread; the material pass is
// already set by the caller.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

class GfxDevice;
struct GfxBuffer;

// Topology values of the device's primitive type that these draws look at.
inline constexpr int kProceduralTriangles = 0;
inline constexpr int kProceduralQuads = 2;

void DrawProcedural(GfxDevice& device, int topology, int vertexCount, int instanceCount);
// The arguments are four 32-bit counts at the byte offset of the argument buffer.
void DrawProceduralIndirect(GfxDevice& device, int topology, ComputeBufferID argsBuffer, uint32_t argsOffset);
