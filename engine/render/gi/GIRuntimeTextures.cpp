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

// One texel per input sample point, lit as the update worker's solve has it now; the rest zero.
bool FillInputWorkspaceTexture(Texture2D& texture, size_t texels, const RadiosityData& data, HLRTManager* kit)
{
    const Enlighten::InputWorkspace* workspace = data.inputWorkspace;
    const int32_t points = Enlighten::GetNumberOfPointsInInputWorkspace(workspace);
    if (kit == nullptr || points <= 0 || size_t(points) > texels)
        return false;
    std::vector<float> lit(size_t(points) * 3);
    InputLightingRequest request{workspace, {workspace->guid, points, lit.data()}, false};
    kit->EnqueueCommand(Enlighten::WorkerFunctionParameterCommand{&CopyInputLightingOnWorker, &request});
    kit->Flush();
    if (!request.copied)
        return false;
    std::vector<ColorRGBA32> colours(texels, ColorRGBA32(0, 0, 0, 0));
    for (int32_t i = 0; i < points; ++i)
    {
        float position[3], colour[3];
        if (!Enlighten::GetInputWorkspaceDebugPoint(workspace, i, position) ||
            !Enlighten::GetInputWorkspaceLitDebugPoint(workspace, &request.lighting, i, colour))
            return false;
        auto byte = [](float c) { return uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
        colours[size_t(i)] = ColorRGBA32(byte(colour[0]), byte(colour[1]), byte(colour[2]), 255);
    }
    texture.SetPixels32(0, colours.data(), int64_t(texels));
    return true;
}

// Fills the texture from the system's data; false when there is none for the kind.
bool FillRuntimeTexture(Texture2D& texture, int32_t kind, int32_t width, int32_t height, RadiosityData& data, Texture2D* source,
    const EnlightenSystemInformation& system, HLRTManager* kit)
{
    const size_t texels = size_t(width) * size_t(height);
    if (kind == 7)
        return FillInputWorkspaceTexture(texture, texels, data, kit);
    if (kind == 3 || kind == 4)
    {
        if (source == nullptr)
            return false;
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
    if (kind == 1)
    {
        if (data.albedoTextureData == nullptr)
            return false;
        std::vector<ColorRGBA32> colours(texels);
        for (size_t i = 0; i < texels; ++i)
        {
            const uint8_t* texel = data.albedoTextureData + i * 4;
            colours[i] = ColorRGBA32(texel[0], texel[1], texel[2], texel[3]);
        }
        texture.SetPixels32(0, colours.data(), int64_t(texels));
        return true;
    }
    if (kind == 2)
    {
        if (data.emissiveTextureData == nullptr)
            return false;
        const uint16_t* halves = reinterpret_cast<const uint16_t*>(data.emissiveTextureData);
        std::vector<ColorRGBAf> colours(texels);
        for (size_t i = 0; i < texels; ++i)
            colours[i] = ColorRGBAf(HalfToFloat(halves[i * 4]), HalfToFloat(halves[i * 4 + 1]), HalfToFloat(halves[i * 4 + 2]), HalfToFloat(halves[i * 4 + 3]));
        if (IsIrradianceRGB9E5())
        {
            texture.SetPixels(0, 0, width, height, int64_t(texels), colours.data(), 0, 0);
            return true;
        }
        // 8-bit view of the emission: clamped to 0 .. 1.
        std::vector<ColorRGBA32> bytes(texels);
        for (size_t i = 0; i < texels; ++i)
            bytes[i] = ColorRGBA32(ToByte(colours[i].r), ToByte(colours[i].g), ToByte(colours[i].b), ToByte(colours[i].a));
        texture.SetPixels32(0, bytes.data(), int64_t(texels));
        return true;
    }
    return false;   // other kinds have no runtime data
}
} // namespace

Texture2D* EnlightenRuntimeManager::CreateEnlightenRuntimeTextureJob(EnlightenRuntimeTextureJob& job)
{
    const Hash128& inputSystemHash = job.inputSystemHash;
    const int32_t kind = job.kind;
    job.sourceTexture = job.texture = nullptr;
    LightmapSettings* settings = FindLightmapSettings();
    const EnlightenSystemInformation* system =
        settings != nullptr ? settings->GetEnlightenSceneMapping().FindSystemInformation(inputSystemHash) : nullptr;
    int32_t width = 0, height = 0;
    if (system == nullptr || !GetGITextureSize(inputSystemHash, kind, width, height))
        return nullptr;
    RadiosityData* data = m_DataRegistry.FindSystem(system->radiositySystemHash);
    if (data == nullptr)
        return nullptr;
    Texture2D* source = kind == 3 || kind == 4 ? GetSystemOutputTexture(system->radiositySystemHash, kind == 3 ? 0 : 1) : nullptr;
    job.sourceTexture = source;
    Texture2D* texture = BuildSystemTexture(width, height, kind);
    if (texture == nullptr)
        return nullptr;
    if (!FillRuntimeTexture(*texture, kind, width, height, *data, source, *system, m_UpdateManager))
    {
        DestroyObject(texture);
        return nullptr;
    }
    texture->Apply(false, false);
    job.texture = texture;
    return texture;
}
