// Albedo and emission of a GI system's renderers in its lightmap texture space: every renderer is
// drawn with its materials' META pass into a temporary target laid out in lightmap UVs, read
// back, then optionally dilated and reduced. Main thread only.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector4.h"

class Material;

struct GIMetaRendererEntry
{
    int32_t instanceID;
    Vector4f lightmapScaleOffset;   // the renderer's place in the system's lightmap texture
    Vector4f unused;                // not read for mesh renderers
};

enum GIMetaRequestFlags : uint32_t
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
    kGIMetaVertexControlX = 8,
};

// Without postProcess the destination gets width x height 8-bit RGBA texels; with it the image
// after the dilation passes and 2 x 2 reductions (chartIds: one per full-size texel, or null).
bool RenderGIAlbedo(int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t entryCount, uint8_t* destination,
    int32_t reductions, int32_t dilations, uint32_t requestFlags, bool postProcess, const int32_t* chartIds);
// The same with four half floats per texel.
bool RenderGIEmission(int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t entryCount, uint16_t* destination,
    int32_t reductions, int32_t dilations, uint32_t requestFlags, bool postProcess, const int32_t* chartIds);

// Draws every entry's materials with their META passes into the current target (mode 0 albedo,
// 1 emission).
void DrawMetaPasses(uint32_t requestFlags, const GIMetaRendererEntry* entries, size_t entryCount, int mode);

// The index of the material's META pass in its shader's active subshader, or -1.
int GetMetaPassIndex(const Material* material);

// The sub-mesh drawn for material slot i of a renderer whose static-batch range has
// batchCount sub-meshes (0: no range).
int GetMetaSubMeshIndex(int firstSubMesh, int batchCount, int slot);
// Whether the emission capture draws a material of the given GI flags (bit 0 real-time
// emissive, bit 1 baked emissive, bit 2 black emission).
bool IsMetaEmissionDrawn(uint32_t materialFlags, uint32_t requestFlags);
