#include "engine/render/gi/GIEnvironment.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/core/hash/SpookyHash.h"
#include "engine/render/gi/GIHashChain.h"
#include "engine/materials/Material.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture.h"
#include "engine/render/scenelighting/RenderSettings.h"

namespace
{
// A colour as it enters the hash: RGB made linear, A unchanged.
void FeedLinearColour(GIHashChain& chain, const ColorRGBAf& colour)
{
    const float values[4] = {GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a};
    chain.Feed(values, sizeof(values));
}

// One face of one colour, as an 8-bit image converted with gamma input at intensity 1.
void FillFace(float* cube, int32_t resolution, int32_t face, const ColorRGBAf& colour)
{
    const float channels[3] = {colour.r, colour.g, colour.b};
    uint8_t texel[4] = {255, 0, 0, 0};
    for (int c = 0; c < 3; ++c)
        texel[c + 1] = uint8_t(std::clamp(channels[c], 0.0f, 1.0f) * 255.0f + 0.5f);
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    pixels.resize_uninitialized(size_t(resolution) * size_t(resolution) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::memcpy(pixels.data() + i, texel, 4);
    const ImageReference image(resolution, resolution, resolution * 4, kTexFormatARGB32, pixels.data());
    ConvertSkyboxFace(cube, resolution, 1.0f, image, face, true);
}
} // namespace

void ConvertSkyboxFace(float* cube, int32_t resolution, float intensity, const ImageReference& image, int32_t face, bool gammaInput)
{
    const int32_t format = image.GetFormat();
    if ((format != kTexFormatARGB32 && format != kTexFormatARGBFloat) || image.GetWidth() < resolution || image.GetHeight() < resolution)
        return;
    const bool bytes = format == kTexFormatARGB32;
    float* out = cube + size_t(face) * size_t(resolution) * size_t(resolution) * 4;
    for (int32_t row = 0; row < resolution; ++row)
    {
        const uint8_t* line = image.GetRowPtr(row);
        for (int32_t column = 0; column < resolution; ++column, out += 4)
        {
            for (int c = 0; c < 3; ++c)
            {
                float value;
                if (bytes)
                    value = float(line[size_t(column) * 4 + 1 + c]) / 255.0f;
                else
                    std::memcpy(&value, line + (size_t(column) * 4 + 1 + c) * sizeof(float), sizeof(float));
                out[c] = gammaInput ? GammaToLinearSpace(intensity * value) : GammaToLinearSpace(intensity * LinearToGammaSpace(value));
            }
            out[3] = 1.0f;
        }
    }
}

Hash128 ComputeMaterialHash(const Material* material)
{
    if (material == nullptr)
        return Hash128();
    Material& source = const_cast<Material&>(*material);
    const RederPropertySheet& sheet = source.GetSavedProperties();
    dynamic_array<Hash128> entries(kMemTempAlloc);
    auto feedName = [](GIHashChain& entry, int32_t id) {
        const char* name = ShaderPropertyName{id}.GetName();
        entry.Feed(name, std::strlen(name));
    };
    for (const auto& [id, texEnv] : sheet.m_TexEnvs)
    {
        GIHashChain entry;
        feedName(entry, id);
        entry.Feed(&texEnv.m_Scale, 8);
        entry.Feed(&texEnv.m_Offset, 8);
        if (const Texture* texture = dynamic_cast<const Texture*>(texEnv.m_Texture.Resolve()))
        {
            const GLTextureSettings& settings = texture->GetSettings();
            const int32_t values[4] = {settings.m_WrapU, settings.m_WrapV, settings.m_WrapW, settings.m_FilterMode};
            for (const int32_t& value : values)
                entry.Feed(&value, 4);
        }
        entries.push_back(entry.Result());
    }
    for (const auto& [id, value] : sheet.m_Floats)
    {
        GIHashChain entry;
        feedName(entry, id);
        entry.Feed(&value, 4);
        entries.push_back(entry.Result());
    }
    for (const auto& [id, value] : sheet.m_Colors)
    {
        GIHashChain entry;
        feedName(entry, id);
        entry.Feed(&value, 16);
        entries.push_back(entry.Result());
    }
    // Entries in an order of their own, so the hash does not depend on property order.
    std::sort(entries.begin(), entries.end(), [](const Hash128& a, const Hash128& b) {
        uint64_t wa[2], wb[2];
        std::memcpy(wa, a.bytes, 16);
        std::memcpy(wb, b.bytes, 16);
        return wa[0] != wb[0] ? wa[0] < wb[0] : wa[1] < wb[1];
    });
    GIHashChain chain;
    for (const Hash128& entry : entries)
        chain.Feed(entry.bytes, 16);
    const uint32_t flags = material->GetLightmapFlags();
    chain.Feed(&flags, 4);
    const core::string& keywords = material->GetShaderKeywords();
    chain.Feed(keywords.c_str(), keywords.size());
    const int32_t colorSpace = GetActiveColorSpace();
    chain.Feed(&colorSpace, 4);
    LightmapSettings* lightmapSettings = FindLightmapSettings();
    const float boost = lightmapSettings != nullptr ? lightmapSettings->GetGISettings().m_AlbedoBoost : 1.0f;
    chain.Feed(&boost, 4);
    return chain.Result();
}

Hash128 ComputeSkyboxHash(const Material* material)
{
    Vector3f sun(0.0f, 0.0f, -1.0f);
    if (const RenderSettings* settings = FindRenderSettings())
    {
        if (const LightData* light = settings->GetSun(~uint64_t(0)))
            sun = light->localToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    }
    const int32_t rounded[3] = {int32_t(std::lround(sun.x)), int32_t(std::lround(sun.y)), int32_t(std::lround(sun.z))};
    GIHashChain direction;
    direction.Feed(rounded, sizeof(rounded));
    GIHashChain chain;
    const Hash128 materialHash = ComputeMaterialHash(material);
    std::memcpy(chain.words, materialHash.bytes, 16);
    const uint8_t zeros[16] = {};
    chain.Feed(zeros, sizeof(zeros));
    const Hash128 directionHash = direction.Result();
    chain.Feed(directionHash.bytes, 16);
    return chain.Result();
}

void FillFlatEnvironment(const float colour[4], int32_t resolution, float* cube)
{
    const float texel[4] = {GammaToLinearSpace(colour[0]), GammaToLinearSpace(colour[1]), GammaToLinearSpace(colour[2]), colour[3]};
    const size_t texels = size_t(resolution) * size_t(resolution) * 6;
    for (size_t i = 0; i < texels; ++i)
        std::memcpy(cube + i * 4, texel, sizeof(texel));
}

bool ProcessSkybox(int32_t resolution, float* cube)
{
    const RenderSettings* settings = FindRenderSettings();
    if (cube == nullptr || settings == nullptr || resolution < 1)
        return false;
    if (settings->m_AmbientMode == kAmbientSkybox && settings->m_SkyboxMaterial.Resolve() != nullptr)
        return false;
    if (settings->m_AmbientMode == kAmbientTrilight)
    {
        FillFace(cube, resolution, 0, settings->m_AmbientEquatorColor);
        FillFace(cube, resolution, 1, settings->m_AmbientEquatorColor);
        FillFace(cube, resolution, 2, settings->m_AmbientSkyColor);
        FillFace(cube, resolution, 3, settings->m_AmbientGroundColor);
        FillFace(cube, resolution, 4, settings->m_AmbientEquatorColor);
        FillFace(cube, resolution, 5, settings->m_AmbientEquatorColor);
        return true;
    }
    const ColorRGBAf& sky = settings->m_AmbientSkyColor;
    const float colour[4] = {sky.r, sky.g, sky.b, sky.a};
    FillFlatEnvironment(colour, resolution, cube);
    return true;
}

Hash128 ComputeEnvironmentHash()
{
    const RenderSettings* settings = FindRenderSettings();
    if (settings == nullptr)
        return Hash128();
    GIHashChain chain;
    const int32_t mode = settings->m_AmbientMode;
    const Material* skybox = mode == kAmbientSkybox ? dynamic_cast<const Material*>(settings->m_SkyboxMaterial.Resolve()) : nullptr;
    if (skybox != nullptr)
    {
        const Hash128 skyboxHash = ComputeSkyboxHash(skybox);
        std::memcpy(chain.words, skyboxHash.bytes, 16);
        chain.Feed(&settings->m_AmbientIntensity, 4);
    }
    else if (mode == kAmbientTrilight)
    {
        FeedLinearColour(chain, settings->m_AmbientSkyColor);
        FeedLinearColour(chain, settings->m_AmbientEquatorColor);
        FeedLinearColour(chain, settings->m_AmbientGroundColor);
    }
    else
    {
        const ColorRGBAf& sky = settings->m_AmbientSkyColor;
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            FeedLinearColour(chain, sky);
    }
    const uint32_t constant = 201512230u;
    chain.Feed(&mode, sizeof(mode));
    chain.Feed(&constant, sizeof(constant));
    return chain.Result();
}
