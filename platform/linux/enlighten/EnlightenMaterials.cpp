// Material data of a system: the stand-in solve needs only the mean albedo and mean emission
// of the captured textures, so each buffer is one colour; instances whose emission is made
// dynamic add their colour to the system's emission. Input sample points are lit by the system's
// albedo under its environment and lights.
#include <cmath>
#include <cstring>
#include <new>
#include "engine/render/gi/EnlightenApi.h"

namespace Enlighten
{
namespace
{
float HalfToFloat(uint16_t half)
{
    const int exponent = (half >> 10) & 0x1f;
    const int mantissa = half & 0x3ff;
    float value;
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa == 0 ? INFINITY : NAN;
    else
        value = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return (half & 0x8000) != 0 ? -value : value;
}

DynamicEmissiveInstance* FindInstance(DynamicMaterialWorkspace& workspace, const MaterialInstanceKey& key)
{
    for (int32_t i = 0; i < workspace.dynamicCount; ++i)
        if (workspace.dynamic[i].key.instance == key.instance && workspace.dynamic[i].key.system == key.system)
            return &workspace.dynamic[i];
    return nullptr;
}

bool IsImage(const TextureParameters& texture, int32_t texelBytes)
{
    return texture.pixels != nullptr && texture.width > 0 && texture.height > 0 && texture.rowPitch >= texture.width * texelBytes;
}
} // namespace

int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace)
{
    return workspace != nullptr ? workspace->samplePointCount : 0;
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, float position[3])
{
    if (workspace == nullptr || index < 0 || index >= workspace->samplePointCount)
        return false;
    std::memcpy(position, workspace->samplePoints + size_t(index) * 4, 3 * sizeof(float));
    return true;
}

bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, const InputLightingBuffer* lighting, int32_t index, float colour[3])
{
    if (workspace == nullptr || lighting == nullptr || lighting->colours == nullptr || index < 0 || index >= workspace->samplePointCount ||
        index >= lighting->pointCount)
        return false;
    std::memcpy(colour, lighting->colours + size_t(index) * 3, 3 * sizeof(float));
    return true;
}

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* data)
{
    return data != nullptr ? sizeof(DynamicMaterialWorkspace) : 0;
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* data, void* memory)
{
    if (data == nullptr || memory == nullptr)
        return nullptr;
    DynamicMaterialWorkspace* workspace = new (memory) DynamicMaterialWorkspace{};
    workspace->materialCount = 1;
    return workspace;
}

size_t CalcAlbedoBufferSize(const InputWorkspace* workspace)
{
    return workspace != nullptr ? sizeof(AlbedoBuffer) : 0;
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory)
{
    if (workspace == nullptr || memory == nullptr)
        return nullptr;
    return new (memory) AlbedoBuffer{{0, 0, 0}};
}

size_t CalcEmissiveBufferSize(const InputWorkspace* workspace)
{
    return workspace != nullptr ? sizeof(EmissiveBuffer) : 0;
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory)
{
    if (workspace == nullptr || memory == nullptr)
        return nullptr;
    return new (memory) EmissiveBuffer{{0, 0, 0}};
}

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials,
    const TextureParameters& texture, int32_t, AlbedoBuffer* buffer)
{
    if (workspace == nullptr || materials == nullptr || buffer == nullptr || !IsImage(texture, 4))
        return false;
    const uint8_t* pixels = static_cast<const uint8_t*>(texture.pixels);
    double sum[3] = {0, 0, 0};
    for (int32_t y = 0; y < texture.height; ++y)
    {
        const uint8_t* row = pixels + size_t(y) * size_t(texture.rowPitch);
        for (int32_t x = 0; x < texture.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += row[x * 4 + c];
    }
    const double count = double(texture.width) * double(texture.height);
    for (int c = 0; c < 3; ++c)
        workspace->capturedAlbedo[c] = float(sum[c] / (255.0 * count));
    return UpdateAlbedoBuffer(workspace, materials, buffer);
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials,
    const TextureParameters& texture, int32_t, EmissiveBuffer* buffer)
{
    if (workspace == nullptr || materials == nullptr || buffer == nullptr || !IsImage(texture, 8))
        return false;
    const uint8_t* pixels = static_cast<const uint8_t*>(texture.pixels);
    double sum[3] = {0, 0, 0};
    for (int32_t y = 0; y < texture.height; ++y)
    {
        uint16_t halves[4];
        for (int32_t x = 0; x < texture.width; ++x)
        {
            std::memcpy(halves, pixels + size_t(y) * size_t(texture.rowPitch) + size_t(x) * 8, sizeof(halves));
            for (int c = 0; c < 3; ++c)
                sum[c] += HalfToFloat(halves[c]);
        }
    }
    const double count = double(texture.width) * double(texture.height);
    for (int c = 0; c < 3; ++c)
        workspace->capturedEmission[c] = float(sum[c] / count);
    return UpdateEmissiveBuffer(workspace, materials, buffer);
}

bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials, AlbedoBuffer* buffer)
{
    if (workspace == nullptr || materials == nullptr || buffer == nullptr)
        return false;
    std::memcpy(buffer->albedo, workspace->capturedAlbedo, sizeof(buffer->albedo));
    return true;
}

bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials, EmissiveBuffer* buffer)
{
    if (workspace == nullptr || materials == nullptr || buffer == nullptr)
        return false;
    for (int c = 0; c < 3; ++c)
    {
        buffer->emission[c] = workspace->capturedEmission[c];
        for (int32_t i = 0; i < workspace->dynamicCount; ++i)
            buffer->emission[c] += workspace->dynamic[i].colour[c];
    }
    return true;
}

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materials)
{
    return materials != nullptr ? sizeof(MaterialGuidsLookup) : 0;
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials,
    const MaterialInstanceKey& key, const Geo::GeoGuid&, const Geo::GeoGuid&, void* lookupMemory)
{
    if (workspace == nullptr || materials == nullptr || lookupMemory == nullptr)
        return false;
    if (FindInstance(*workspace, key) != nullptr)
        return true;
    if (workspace->dynamicCount >= kMaxDynamicEmissiveInstances)
        return false;
    DynamicEmissiveInstance& added = workspace->dynamic[workspace->dynamicCount++];
    added.key = key;
    added.colour[0] = added.colour[1] = added.colour[2] = 0.0f;
    static_cast<MaterialGuidsLookup*>(lookupMemory)->lastIndex = workspace->dynamicCount - 1;
    return true;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials,
    const MaterialInstanceKey& key, const Geo::GeoGuid&, const Geo::GeoGuid&, const float colour[3], void* lookupMemory)
{
    if (workspace == nullptr || materials == nullptr || lookupMemory == nullptr)
        return false;
    DynamicEmissiveInstance* instance = FindInstance(*workspace, key);
    if (instance == nullptr)
        return false;
    std::memcpy(instance->colour, colour, sizeof(instance->colour));
    return true;
}
} // namespace Enlighten
