// Which of a camera's active lights light one object in the forward loop, and how: the main
// directional light, per-pixel lights, up to four vertex lights and the rest folded into SH, with
// fades at the cut-offs so objects moving through the ranking do not pop.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/SphericalHarmonicsL2.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/lighting/LightCulling.h"

class ShaderPropertySheet;

enum ForwardLightsFlags : uint8_t
{
    kForwardLightsPixelAndMainOnly = 1u << 0,
    kForwardLightsVertexLit = 1u << 1,
    kForwardLightsLightmapModeShift = 2,
    kForwardLightsLightmapModeMask = 7u << 2,
    kForwardLightsNoPixelLights = 1u << 5,
    kForwardLightsNoLightProcessing = 1u << 6,
};

struct LightImportance
{
    uint32_t activeLightIndex = 0;
    float importance = 0.0f;
};

struct ForwardLightsRequest
{
    uint8_t flags = 0;
    int32_t pixelLightCount = 4;
    SphericalHarmonicsL2 lightProbeSH;
    // Bit 1: baked light occlusion is available.
    uint8_t occlusionFlags = 0;
};

// The object's side of the selection: its layer, bounds and the baked-lighting answers.
struct ForwardLightsObject
{
    int layer = 0;
    AABB bounds;
    // With lightmap mode 5, the probe occlusion the object's properties carry ("reder_ProbesOcclusion").
    bool hasProbesOcclusion = false;
    Vector4f probesOcclusion{1.0f, 1.0f, 1.0f, 1.0f};
    // With lightmap mode 5, the object's properties, whose built-in SH vectors replace the SH.
    const ShaderPropertySheet* propertySheet = nullptr;
    // Baked occlusion per channel, for lightmapped objects.
    Vector4f bakedOcclusion{1.0f, 1.0f, 1.0f, 1.0f};
    // Lightmap modes 2-4: what the baked lighting adds to the object's SH. An object that uses
    // an occlusion probe gets it only when its probe data (by lightmap index) is valid.
    SphericalHarmonicsL2 bakedContribution;
    bool usesOcclusionProbe = false;
    bool occlusionProbeValid = false;
    // Added to every occlusion value: the forward loop's shadow-mask fade.
    float fadeBias = 0.0f;
};

// The lights of every block a loop builds, one run per block: the blocks are written into it
// without allocations of their own.
struct ForwardLightsBuffer
{
    dynamic_array<const ActiveLight*> lights{kMemTempJobAlloc};
    dynamic_array<float> occlusions{kMemTempJobAlloc};
    void Clear()
    {
        lights.clear();
        occlusions.clear();
    }
};

struct ForwardLightsBlock
{
    Vector4f sh[SphericalHarmonicsL2::kShaderConstantCount];
    int32_t lightmapMode = 0;
    const ActiveLight* mainLight = nullptr;
    float mainLightOcclusion = 1.0f;
    int32_t addLightCount = 0;
    int32_t vertexLightCount = 0;
    float lastAddLightFade = 1.0f;
    float lastVertexLightFade = 1.0f;
    // The per-pixel lights, then the vertex lights, and one occlusion each: the block's run of
    // the buffer it was built into (read once the buffer stops growing).
    const ForwardLightsBuffer* buffer = nullptr;
    uint32_t firstLight = 0;

    int32_t LightCount() const { return addLightCount + vertexLightCount; }
    const ActiveLight* const* Lights() const { return buffer != nullptr ? buffer->lights.data() + firstLight : nullptr; }
    const float* Occlusions() const { return buffer != nullptr ? buffer->occlusions.data() + firstLight : nullptr; }
    const ActiveLight* Light(int i) const { return Lights()[i]; }
    float Occlusion(int i) const { return Occlusions()[i]; }
};

// The probe-occlusion and baked-occlusion channels an active light uses.
int GetProbeOcclusionChannel(const ActiveLight& light);
int GetBakedOcclusionChannel(const ActiveLight& light);

void AddLightToSH(const ActiveLight& light, const AABB& objectBounds, float weight, SphericalHarmonicsL2& sh);
// The block's lights go at the end of buffer.
void BuildForwardLightsBlock(const std::vector<LightImportance>& lightList, const ActiveLights& activeLights,
                             const ForwardLightsRequest& request, const ForwardLightsObject& object, bool dropOffscreen,
                             ForwardLightsBuffer& buffer, ForwardLightsBlock& out);
