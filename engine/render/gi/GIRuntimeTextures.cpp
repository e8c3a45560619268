// Debug textures of one system's GI data, made from the runtime's records and atlases.
#include <algorithm>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/UNorm.h"
#include "engine/image/HalfConversion.h"
#include "engine/render/gi/EnlightenRuntimeManager.h"
#include "engine/render/gi/HLRTManager.h"
#include "engine/render/gi/GISystemTextures.h"
#include "engine/render/scenelighting/EnlightenSceneMapping.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/textures/Texture2D.h"

namespace
{
uint8_t ToByte(float value)
{
    return FloatToUNorm8(value);
}

struct InputLightingRequest
{
    const Enlighten::InputWorkspace* workspace;
    Enlighten::InputLightingBuffer lighting;
    bool copied;
};

void CopyInputLightingOnWorker(const Enlighten::MultithreadCpuUpdateManager::Impl& state, void* parameter)
{
    InputLightingRequest& request = *static_cast<InputLightingRequest*>(parameter);
    request.copied = Enlighten::CopyInputLighting(state, request.workspace, request.lighting);
}

float FromByte(uint8_t value)
{
    return float(value) / 255.0f;
}

// One texel per input sample point, lit as the update worker's solve has it now; the rest zero.
bool ReadInputWorkspaceTexels(std::vector<ColorRGBAf>& colours, const RadiosityData& data, HLRTManager* kit)
{
    const Enlighten::InputWorkspace* workspace = data.inputWorkspace;
    const int32_t points = Enlighten::GetNumberOfPointsInInputWorkspace(workspace);
    if (kit == nullptr || points <= 0 || size_t(points) > colours.size())
        return false;
    std::vector<float> lit(size_t(points) * 3);
    InputLightingRequest request{workspace, {workspace->guid, points, lit.data()}, false};
    kit->EnqueueCommand(Enlighten::WorkerFunctionParameterCommand{&CopyInputLightingOnWorker, &request});
    kit->Flush();
    if (!request.copied)
        return false;
    for (int32_t i = 0; i < points; ++i)
    {
        float position[3], colour[3];
        if (!Enlighten::GetInputWorkspaceDebugPoint(workspace, i, position) ||
            !Enlighten::GetInputWorkspaceLitDebugPoint(workspace, &request.lighting, i, colour))
            return false;
        auto byte = [](float c) { return FromByte(uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f)); };
        colours[size_t(i)] = ColorRGBAf(byte(colour[0]), byte(colour[1]), byte(colour[2]), 1.0f);
    }
    return true;
}

// The texels of one system's runtime data (albedo, emission, input samples) as float colours;
// false when it has none for the kind.
bool ReadSystemTexels(int32_t kind, std::vector<ColorRGBAf>& colours, RadiosityData& data, HLRTManager* kit)
{
    const size_t texels = colours.size();
    if (kind == 7)
        return ReadInputWorkspaceTexels(colours, data, kit);
    if (kind == 1)
    {
        if (data.albedoTextureData == nullptr)
            return false;
        for (size_t i = 0; i < texels; ++i)
        {
            const uint8_t* texel = data.albedoTextureData + i * 4;
            colours[i] = ColorRGBAf(FromByte(texel[0]), FromByte(texel[1]), FromByte(texel[2]), FromByte(texel[3]));
        }
        return true;
    }
    if (kind == 2)
    {
        if (data.emissiveTextureData == nullptr)
            return false;
        const uint16_t* halves = reinterpret_cast<const uint16_t*>(data.emissiveTextureData);
        for (size_t i = 0; i < texels; ++i)
            colours[i] = ColorRGBAf(HalfToFloat(halves[i * 4]), HalfToFloat(halves[i * 4 + 1]), HalfToFloat(halves[i * 4 + 2]), HalfToFloat(halves[i * 4 + 3]));
        return true;
    }
    return false;   // other kinds have no runtime data
}

// Emission keeps its floats where the outputs are RGB9e5; every other view is 8-bit, clamped.
void WriteTexels(Texture2D& texture, int32_t kind, int32_t width, int32_t height, const std::vector<ColorRGBAf>& colours)
{
    if (kind == 2 && IsIrradianceRGB9E5())
    {
        texture.SetPixels(0, 0, width, height, int64_t(colours.size()), colours.data(), 0, 0);
        return;
    }
    std::vector<ColorRGBA32> bytes(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        bytes[i] = ColorRGBA32(ToByte(colours[i].r), ToByte(colours[i].g), ToByte(colours[i].b), ToByte(colours[i].a));
    texture.SetPixels32(0, bytes.data(), int64_t(bytes.size()));
}

// Kinds 3 and 4: the block of the atlas at the system's offset (a chunked terrain's whole block).
bool ReadAtlasBlock(Texture2D& texture, int32_t kind, int32_t width, int32_t height, Texture2D* source, const EnlightenSystemInformation& system)
{
    if (source == nullptr)
        return false;
    const size_t texels = size_t(width) * size_t(height);
    if (kind == 3 && IsIrradianceRGB9E5())
    {
        std::vector<ColorRGBAf> colours(texels);
        if (!source->GetPixels(system.atlasOffsetX, system.atlasOffsetY, width, height, 0, colours.data(), 0))
            return false;
        texture.SetPixels(0, 0, width, height, int64_t(texels), colours.data(), 0, 0);
        return true;
    }
    std::vector<ColorRGBA32> colours(texels);
    if (!source->GetPixels32(system.atlasOffsetX, system.atlasOffsetY, width, height, 0, colours.data(), 0))
        return false;
    texture.SetPixels32(0, colours.data(), int64_t(texels));
    return true;
}
} // namespace

Texture2D* EnlightenRuntimeManager::CreateEnlightenRuntimeTextureJob(EnlightenRuntimeTextureJob& job)
{
    const Hash128& inputSystemHash = job.inputSystemHash;
    const int32_t kind = job.kind;
    job.sourceTexture = job.texture = nullptr;
    LightmapSettings* settings = FindLightmapSettings();
    if (settings == nullptr)
        return nullptr;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const EnlightenSystemInformation* system = mapping.FindSystemInformation(inputSystemHash);
    int32_t width = 0, height = 0;
    if (system == nullptr || !GetGITextureSize(inputSystemHash, kind, width, height))
        return nullptr;
    RadiosityData* data = m_DataRegistry.FindSystem(system->radiositySystemHash);
    if (data == nullptr)
        return nullptr;
    const bool atlasKind = kind == 3 || kind == 4;
    Texture2D* source = atlasKind ? GetSystemOutputTexture(system->radiositySystemHash, kind == 3 ? 0 : 1) : nullptr;
    job.sourceTexture = source;
    // The first system of a chunked terrain shows the whole terrain; neighbouring output chunks
    // share their edge texels.
    int32_t chunksX = 1, chunksY = 1;
    const bool terrain = mapping.FindTerrainChunksByInputSystemHash(inputSystemHash, chunksX, chunksY) && chunksX > 0 && chunksY > 0;
    const int32_t textureWidth = !terrain ? width : atlasKind ? chunksX * (width - 1) + 1 : chunksX * width;
    const int32_t textureHeight = !terrain ? height : atlasKind ? chunksY * (height - 1) + 1 : chunksY * height;
    Texture2D* texture = BuildSystemTexture(textureWidth, textureHeight, kind);
    if (texture == nullptr)
        return nullptr;
    bool filled;
    if (atlasKind)
        filled = ReadAtlasBlock(*texture, kind, textureWidth, textureHeight, source, *system);
    else if (terrain)
        filled = FillTerrainChunks(*texture, kind, width, height, chunksX, chunksY, mapping, mapping.FindSystemIndex(inputSystemHash));
    else
    {
        std::vector<ColorRGBAf> colours(size_t(width) * size_t(height), ColorRGBAf(0, 0, 0, 0));
        filled = ReadSystemTexels(kind, colours, *data, m_UpdateManager);
        if (filled)
            WriteTexels(*texture, kind, width, height, colours);
    }
    if (!filled)
    {
        DestroyObject(texture);
        return nullptr;
    }
    texture->Apply(false, false);
    job.texture = texture;
    return texture;
}

// Each chunk j is filled as a system of its own and placed at its column and row of the grid.
bool EnlightenRuntimeManager::FillTerrainChunks(Texture2D& texture, int32_t kind, int32_t width, int32_t height, int32_t chunksX, int32_t chunksY,
                                                const EnlightenSceneMapping& mapping, int32_t firstSystem)
{
    const EnlightenRendererInformation* terrainRenderer = mapping.GetRendererInformation(firstSystem);
    if (terrainRenderer == nullptr)
        return false;
    const int32_t textureWidth = chunksX * width;
    std::vector<ColorRGBAf> colours(size_t(textureWidth) * size_t(chunksY * height), ColorRGBAf(0, 0, 0, 0));
    std::vector<ColorRGBAf> chunkTexels(size_t(width) * size_t(height));
    for (int32_t j = 0; j < chunksX * chunksY; ++j)
    {
        if (size_t(firstSystem + j) >= mapping.m_Systems.size())
            return false;
        const EnlightenSystemInformation& chunk = mapping.m_Systems[firstSystem + j];
        RadiosityData* data = m_DataRegistry.FindSystem(chunk.radiositySystemHash);
        int32_t chunkWidth = 0, chunkHeight = 0;
        Vector4f scaleOffset;
        if (data == nullptr || !GetGITextureSize(chunk.inputSystemHash, kind, chunkWidth, chunkHeight) || chunkWidth != width ||
            chunkHeight != height || !mapping.GetTerrainChunkScaleOffset(terrainRenderer->renderer.GetInstanceID(), chunk.inputSystemHash, scaleOffset))
            return false;
        std::fill(chunkTexels.begin(), chunkTexels.end(), ColorRGBAf(0, 0, 0, 0));
        if (!ReadSystemTexels(kind, chunkTexels, *data, m_UpdateManager))
            return false;
        const int32_t column = int32_t(scaleOffset.z / scaleOffset.x + 0.5f), row = int32_t(scaleOffset.w / scaleOffset.y + 0.5f);
        if (column < 0 || column >= chunksX || row < 0 || row >= chunksY)
            return false;
        for (int32_t y = 0; y < height; ++y)
            std::copy_n(chunkTexels.begin() + ptrdiff_t(y) * width, width,
                        colours.begin() + (ptrdiff_t(row) * height + y) * textureWidth + ptrdiff_t(column) * width);
    }
    WriteTexels(texture, kind, textureWidth, chunksY * height, colours);
    return true;
}
