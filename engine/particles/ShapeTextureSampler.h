// Sampling of the shape module's texture at each new particle's birth coordinate: the texel tints
// the particle, and a texel below the clip threshold in the clip channel removes it.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/particles/ShapeRandom.h"

class ParticleSystemParticles;
class ShapeModule;

// (a × b + 128 + ((a × b + 128) >> 8)) >> 8: the product over 255, rounded.
inline uint8_t ByteMultiply(uint32_t a, uint32_t b)
{
    const uint32_t m = a * b + 128u;
    return uint8_t((m + (m >> 8)) >> 8);
}
inline ColorRGBA32 ColorMultiply(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return ColorRGBA32(ByteMultiply(a.r, b.r), ByteMultiply(a.g, b.g), ByteMultiply(a.b, b.b), ByteMultiply(a.a, b.a));
}
// Each byte of c weighted by w (0..255).
inline ColorRGBA32 ByteScale(const ColorRGBA32& c, uint32_t w)
{
    return ColorRGBA32(ByteMultiply(c.r, w), ByteMultiply(c.g, w), ByteMultiply(c.b, w), ByteMultiply(c.a, w));
}

class ShapeTextureSampler
{
public:
    // Empty (no texture data) when the module has no readable texture.
    void Init(const ShapeModule& module);
    bool HasTextureData() const { return m_Texels != nullptr; }

    void Sample(const Lanes& u, const Lanes& v, ColorRGBA32 (&out)[4]) const;
    void ApplyTexelRules(ColorRGBA32& texel) const;
    // Tints particles [batchIndex, batchIndex + 4) below the count; with a clip threshold,
    // those left without alpha are removed.
    void ApplyToParticles(ParticleSystemParticles& particles, uint64_t batchIndex, const Lanes& u, const Lanes& v) const;

private:
    ColorRGBA32 Texel(int32_t column, int32_t row) const { return m_Texels[column + m_Width * row]; }
    ColorRGBA32 SampleOne(float u, float v) const;

    const ColorRGBA32* m_Texels = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t clipChannel = 3;
    int32_t clipThreshold = 0;
    bool colorAffects = true;
    bool alphaAffects = true;
    bool m_Bilinear = false;
};
