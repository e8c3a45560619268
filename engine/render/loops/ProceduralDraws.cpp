#include "engine/render/loops/ProceduralDraws.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GraphicsCaps.h"

namespace
{
constexpr uint32_t kProceduralInstancingBit = 1u << 11;
constexpr uint32_t kProceduralComputeBit = 1u << 14;
constexpr int kProceduralMaxQuads16 = 16384;
// Hull and domain stages: a tessellated program makes its own patches out of the raw vertices.
constexpr int kProceduralHullStage = 4;
constexpr int kProceduralDomainStage = 5;
constexpr uint32_t kIndirectArgsBytes = 16;

bool HasProceduralCaps(uint32_t bits)
{
    return (GetGraphicsCaps().shaderCaps & bits) == bits;
}
} // namespace

void DrawProcedural(GfxDevice& device, int topology, int vertexCount, int instanceCount)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (instanceCount >= 2 && !HasProceduralCaps(kProceduralInstancingBit))
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    const bool tessellated = device.IsShaderActive(kProceduralHullStage) || device.IsShaderActive(kProceduralDomainStage);
    if (topology != kProceduralQuads || caps.hasNativeQuads || tessellated)
        device.DrawProcedural(topology, vertexCount, instanceCount);
    else
    {
        if (vertexCount < 4)
            return;
        const int quads = vertexCount / 4;
        if (quads > kProceduralMaxQuads16 && !caps.has32BitIndexBuffer)
        {
            ErrorString("Too much quads for DrawProcedural (platform does not support 32bits index buffer)");
            return;
        }
        GfxBuffer* indices = device.GetQuadIndexBuffer(quads);
        if (indices == nullptr)
        {
            ErrorString("Unable to create ProceduralQuad Index Buffer");
            return;
        }
        device.DrawProceduralIndexed(kProceduralTriangles, indices, quads * 6, instanceCount, 0);
    }
    CountProceduralDraw(device, uint64_t(int64_t(instanceCount)) * uint64_t(int64_t(vertexCount)));
}

void DrawProceduralIndirect(GfxDevice& device, int topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (!HasProceduralCaps(kProceduralInstancingBit | kProceduralComputeBit))
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    // The device reads its counts as 32-bit words at the offset.
    if (argsBuffer == 0 || argsOffset % 4 != 0 || argsOffset > UINT32_MAX - kIndirectArgsBytes)
    {
        ErrorString("Graphics.DrawProceduralIndirect with invalid buffer");
        return;
    }
    if (topology == kProceduralQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        ErrorString("DrawProceduralIndirect can't draw quads if platform does not support quad topology");
        return;
    }
    device.DrawProceduralIndirect(topology, argsBuffer, int(argsOffset));
    CountProceduralDraw(device, 1);
}
