// What the GI files of one system (RadiosityData) or one probe set (ProbeSetRecord) hold once
// read. Plain records copied by value; every pointer is owned and goes back to the kit's
// allocator. The material buffers are made on first use.
#pragma once
#include <cstdint>
#include "engine/core/hash/Hash128.h"
#include "engine/render/gi/EnlightenApi.h"

struct GITextureBuffer;
class ProbeSetPositions;

struct RadiosityData
{
    Enlighten::InputWorkspace* inputWorkspace;
    Enlighten::VisibilityData* visibilityData;
    Enlighten::RadSystemCore* systemCore;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* albedoMaterialData;
    Geo::GeoRGBXTexture* rgbxTexture;
    GITextureBuffer* texelBuffer;
    Hash128 identifier;
    uint8_t* albedoTextureData;     // width x height x 4 (8-bit RGBA)
    uint8_t* emissiveTextureData;   // width x height x 8 (four half floats)
    Enlighten::DynamicMaterialWorkspace* dynamicMaterialWorkspace;
    Enlighten::AlbedoBuffer* albedoBuffer;
    Enlighten::EmissiveBuffer* emissiveBuffer;

    void Clear();
    // Frees what the record owns and nulls it; a second call frees nothing.
    void Release();

    // Each makes all five material members first when the asked one is missing; null when
    // that fails (no workspace, core or albedo material data).
    uint8_t* GetAlbedoTextureData();
    uint8_t* GetEmissiveTextureData();
    Enlighten::AlbedoBuffer* GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    // Half the system's output size.
    bool GetAlbedoTextureSize(int32_t& width, int32_t& height) const;

private:
    bool PrepareMaterialBuffers();
};

struct ProbeSetRecord
{
    Enlighten::RadProbeSetCore* core;
    ProbeSetPositions* positions;
    Hash128 identifier;

    void Clear();
    void Release();
};
