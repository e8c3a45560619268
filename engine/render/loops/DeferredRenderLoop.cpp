#include "engine/render/loops/DeferredRenderLoop.h"
#include <algorithm>
#include <cstring>
#include "engine/render/loops/RenderLoopContext.h"

LightLayerStencilTable BuildLightLayerStencilTable(uint32_t mask)
{
    LightLayerStencilTable table;
    table.mask = mask;
    std::fill(table.bits, table.bits + 32, -1);
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((mask & (1u << layer)) == 0)
            continue;
        if (table.count < 4)
            table.bits[layer] = 3 - table.count;
        ++table.count;
    }
    return table;
}

uint32_t LightExcludedLayersStencil(uint32_t cullingMask, const LightLayerStencilTable& table)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table.bits[layer] != -1)
            bits |= 1u << table.bits[layer];
    return bits;
}

uint32_t LayersExcludedByAnyLight(const uint32_t* cullingMasks, int count)
{
    uint32_t lit = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i)
        if (cullingMasks[i] != 0)
            lit &= cullingMasks[i];
    return ~lit;
}

uint32_t GBufferStencilReference(uint16_t lightmapIndex, int probeMode, int layer, const LightLayerStencilTable& table)
{
    uint32_t reference = 0x80;
    const bool lightmapped = lightmapIndex < kLightmapIndexDynamicOnly;
    if (!lightmapped && probeMode < 2)
        reference |= 0x40;
    if (layer >= 0 && layer < 32 && table.bits[layer] != -1)
        reference |= 1u << table.bits[layer];
    return reference;
}

bool DeferredSortUsesCoarseDistance(int opaqueSortMode, bool gpuRemovesHiddenSurfaces)
{
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !gpuRemovesHiddenSurfaces);
}

namespace
{
uint32_t TopByte(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 24;
}

uint32_t LightmapIndices(const RenderNode& node)
{
    return uint32_t(node.rendererData.lightmapIndex) | (uint32_t(node.rendererData.lightmapIndexDynamic) << 16);
}
} // namespace

bool CompareDeferredEntries(const RenderObjectEntry& a, const RenderNode& nodeA, const RenderObjectEntry& b, const RenderNode& nodeB, bool coarseDistance)
{
    if (a.layeringKey != b.layeringKey)
        return a.layeringKey < b.layeringKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;
    const bool batchedA = nodeA.rendererData.staticBatchSubMeshCount != 0;
    const bool batchedB = nodeB.rendererData.staticBatchSubMeshCount != 0;
    if (batchedA != batchedB)
        return batchedA;
    if (batchedA)
    {
        if (a.materialSortKey != b.materialSortKey)
            return a.materialSortKey < b.materialSortKey;
        if (nodeA.staticBatchID != nodeB.staticBatchID)
            return nodeA.staticBatchID < nodeB.staticBatchID;
        return nodeA.rendererData.staticBatchFirstSubMesh < nodeB.rendererData.staticBatchFirstSubMesh;
    }
    if (coarseDistance && TopByte(a.sortDistance) != TopByte(b.sortDistance))
        return TopByte(a.sortDistance) < TopByte(b.sortDistance);
    if (LightmapIndices(nodeA) != LightmapIndices(nodeB))
        return LightmapIndices(nodeA) < LightmapIndices(nodeB);
    if (a.materialSortKey != b.materialSortKey)
        return a.materialSortKey < b.materialSortKey;
    if (a.instancingKey != b.instancingKey)
        return a.instancingKey > b.instancingKey;
    return a.sortDistance > b.sortDistance;
}

int DeferredShadowMaskMode(bool visibleLightsNeedShadowMask, int maxRenderTargets)
{
    if (!visibleLightsNeedShadowMask)
        return 0;
    return maxRenderTargets <= 4 ? 2 : 1;
}

bool DeferredEntryGoesForward(uint16_t lightmapIndex, int probeMode, bool firstLightBaked, int shadowMaskMode)
{
    const bool lightmapped = lightmapIndex < kLightmapIndexDynamicOnly;
    if ((lightmapped || probeMode >= 2) && firstLightBaked)
        return true;
    return lightmapIndex != kLightmapIndexNone && shadowMaskMode == 2;
}

int DeferredEntriesPerJob(int entryCount, int jobCount)
{
    return std::max(128, entryCount / std::max(1, jobCount) + 1);
}

int32_t GBufferTargetFormat(int index, bool rgb10a2Renders)
{
    return (index == 2 || index == 3) && rgb10a2Renders ? kRTFormatARGB2101010 : 0;
}

int GBufferTargetCount(int shadowMaskMode)
{
    return shadowMaskMode == 1 ? 5 : 4;
}

int CompareDeferredDrawState(const DeferredDrawState& a, const DeferredDrawState& b)
{
    if (a.material != b.material)
        return 3;
    if (a.pass != b.pass)
        return 4;
    if (a.word != b.word)
    {
        const uint32_t changed = a.word ^ b.word;
        if ((changed & (1u << 15)) != 0)
            return 5;
        if ((changed & (1u << 17)) != 0)
            return 6;
        return 1;
    }
    if (a.lightmapIndices != b.lightmapIndices)
        return 14;
    if (a.stencilReference != b.stencilReference)
        return ((a.stencilReference ^ b.stencilReference) & ~0xFu) == 0 ? 8 : 1;
    return 0;
}

DeferredStencil DeferredLightStencil(uint32_t excludedLayerBits, int lightmapMode, bool markedVolume)
{
    DeferredStencil stencil;
    const uint32_t bakedBit = lightmapMode == 1 ? 0x40u : 0u;
    const uint32_t markBit = markedVolume ? 0x10u : 0u;
    stencil.readMask = excludedLayerBits | 0x80u | bakedBit | markBit;
    stencil.writeMask = markedVolume ? 0x10u : 0xFFu;
    stencil.compare = kStencilCompareEqual;
    const int32_t op = markedVolume ? kStencilOpZero : kStencilOpKeep;
    stencil.passOp = stencil.failOp = stencil.depthFailOp = op;
    stencil.reference = 0x80u | bakedBit | markBit;
    return stencil;
}

DeferredStencil LightVolumeMarkStencil(uint32_t excludedLayerBits)
{
    DeferredStencil stencil;
    stencil.readMask = 0xFF;
    stencil.writeMask = 0x10;
    stencil.compare = excludedLayerBits != 0 ? kStencilCompareNotEqual : kStencilCompareAlways;
    stencil.passOp = stencil.failOp = kStencilOpKeep;
    stencil.depthFailOp = kStencilOpInvert;
    stencil.reference = excludedLayerBits | 0xC0u;
    return stencil;
}

DeferredLightGeometry ChooseDeferredLightGeometry(int lightType, int lightmapMode, bool crossesNear, bool crossesFar)
{
    DeferredLightGeometry geometry;
    geometry.asQuad = (crossesNear && crossesFar) || lightType == kDeferredLightDirectional;
    const bool volume = !geometry.asQuad && (lightType == kDeferredLightSpot || lightType == kDeferredLightPoint);
    geometry.markedVolume = volume && lightmapMode == 0 && !crossesNear && !crossesFar;
    geometry.frontFacesGreater = volume && crossesNear && !crossesFar;
    return geometry;
}

BlendFactors DeferredLightBlend(bool hdr)
{
    return hdr ? BlendFactors{1, 1} : BlendFactors{2, 0};
}

const char* PointLightVolumeMesh(float screenRectHeight)
{
    return screenRectHeight > 0.25f ? "icosphere.fbx" : "icosahedron.fbx";
}

int DeferredShadowType(int lightShadowType, int qualityShadows)
{
    return qualityShadows == 1 && lightShadowType != 0 ? 1 : lightShadowType;
}

void DeferredLightShadowData(float strength, const float fade[4], int lightmapMode, float out[4])
{
    const bool baked = lightmapMode != 0;
    out[0] = 1.0f - strength;
    out[1] = fade[1];
    out[2] = baked ? 0.0f : fade[2];
    out[3] = baked ? 0.0f : fade[3];
}

DeferredProbeGeometry ChooseDeferredProbeGeometry(float nearEnd, float farEnd, float nearPlane, float farPlane)
{
    const bool beforeNear = nearEnd <= nearPlane * 1.001f;
    const bool beyondFar = farEnd >= farPlane * 0.999f;
    DeferredProbeGeometry geometry;
    geometry.asQuad = beforeNear && beyondFar;
    geometry.markedVolume = !beforeNear && !beyondFar;
    geometry.frontFacesGreater = !geometry.asQuad && beforeNear;
    return geometry;
}

bool CompareReflectionProbes(int importanceA, float halfSizeSqrA, int importanceB, float halfSizeSqrB)
{
    if (importanceA != importanceB)
        return importanceA < importanceB;
    return halfSizeSqrA > halfSizeSqrB;
}
