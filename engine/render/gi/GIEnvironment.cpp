#include "engine/render/gi/GIEnvironment.h"
#include <algorithm>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/core/hash/SpookyHash.h"
#include "engine/render/gi/GIHashChain.h"
#include "engine/materials/Material.h"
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
    if (mode == kAmbientSkybox && settings->m_SkyboxMaterial.Resolve() != nullptr)
        return Hash128();   // the skybox is not rendered into the cube: no environment to send
    if (mode == kAmbientTrilight)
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
