#include "engine/particles/ShapeTextureSampler.h"
#include <algorithm>
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ShapeModule.h"

void ShapeTextureSampler::Init(const ShapeModule& module)
{
    m_Texels = nullptr;
    const size_t expected = size_t(std::max(module.cachedTextureWidth, 0)) * size_t(std::max(module.cachedTextureHeight, 0));
    if (module.cachedTexture == 0 || module.texturePixels.empty() || module.texturePixels.size() != expected)
        return;
    m_Texels = module.texturePixels.data();
    m_Width = module.cachedTextureWidth;
    m_Height = module.cachedTextureHeight;
    clipChannel = module.m_TextureClipChannel;
    clipThreshold = int32_t(module.m_TextureClipThreshold * 256.0f);
    colorAffects = module.m_TextureColorAffectsParticles;
    alphaAffects = module.m_TextureAlphaAffectsParticles;
    m_Bilinear = module.m_TextureBilinearFiltering;
}

namespace
{
uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t rb = ((a & 0x00FF00FFu) + ((((b & 0x00FF00FFu) - (a & 0x00FF00FFu)) * w) >> 8)) & 0x00FF00FFu;
    const uint32_t ga = ((a & 0xFF00FF00u) + (((b >> 8) & 0x00FF00FFu) - ((a & 0xFF00FF00u) >> 8)) * w) & 0xFF00FF00u;
    return rb | ga;
}
} // namespace

ColorRGBA32 ShapeTextureSampler::SampleOne(float u, float v) const
{
    // Written so that a NaN coordinate samples the first texel, never outside the cache.
    float x = (u > 0.0f ? std::min(u, 0.9999f) : 0.0f) * float(m_Width);
    float y = (v > 0.0f ? std::min(v, 0.9999f) : 0.0f) * float(m_Height);
    ColorRGBA32 texel;
    if (!m_Bilinear)
        texel = Texel(int32_t(x), int32_t(y));
    else
    {
        x = std::max(x - 0.5f, 0.0f);
        y = std::max(y - 0.5f, 0.0f);
        const int32_t x0 = int32_t(x), y0 = int32_t(y);
        const int32_t x1 = std::min(x0 + 1, m_Width - 1), y1 = std::min(y0 + 1, m_Height - 1);
        const uint32_t wx = uint32_t((x - float(x0)) * 255.0f);
        const uint32_t wy = uint32_t((y - float(y0)) * 255.0f);
        const uint32_t top = Lerp(Texel(x0, y0).GetUInt32(), Texel(x1, y0).GetUInt32(), wx);
        const uint32_t bottom = Lerp(Texel(x0, y1).GetUInt32(), Texel(x1, y1).GetUInt32(), wx);
        texel = ColorRGBA32::FromUInt32(Lerp(top, bottom, wy));
    }
    ApplyTexelRules(texel);
    return texel;
}

void ShapeTextureSampler::Sample(const Lanes& u, const Lanes& v, ColorRGBA32 (&out)[4]) const
{
    for (int j = 0; j < 4; ++j)
        out[j] = SampleOne(u[j], v[j]);
}

void ShapeTextureSampler::ApplyTexelRules(ColorRGBA32& texel) const
{
    const uint8_t channels[4] = {texel.r, texel.g, texel.b, texel.a};
    if (int32_t(channels[clipChannel]) < clipThreshold)
    {
        texel.a = 0;
        return;
    }
    if (!colorAffects)
        texel.r = texel.g = texel.b = 255;
    if (!alphaAffects)
        texel.a = 255;
}

void ShapeTextureSampler::ApplyToParticles(ParticleSystemParticles& particles, uint64_t batchIndex, const Lanes& u, const Lanes& v) const
{
    ColorRGBA32 texels[4];
    Sample(u, v, texels);
    const size_t count = particles.GetParticleCount();
    for (int j = 0; j < 4; ++j)
    {
        const size_t i = size_t(batchIndex) + size_t(j);
        if (i >= count)
            continue;
        particles.color[i] = ColorMultiply(particles.color[i], texels[j]);
        if (clipThreshold > 0 && particles.color[i].a == 0)
            particles.agePercent[i] = kParticleDeadAgePercent;
    }
}
