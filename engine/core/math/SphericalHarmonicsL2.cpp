#include "engine/core/math/SphericalHarmonicsL2.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"

namespace
{
const float kBasisConstants[SphericalHarmonicsL2::kCoefficientCount] = {
    0.2820948f, -0.48860252f, 0.48860252f, -0.48860252f, 1.0925485f, -1.0925485f, 0.9461747f, -1.0925485f, 0.54627424f};

// Normalisation times the cosine lobe of each order, signs alternating from +.
const float kConvolutionConstants[SphericalHarmonicsL2::kCoefficientCount] = {
    0.28209478f, -0.32573497f, 0.32573497f, -0.32573497f, 0.2731371f, -0.2731371f, 0.07884789f, -0.2731371f, 0.13656855f};

const float kDirectionalLightScale = 2.956793f; // 16π/17

const int kFirstBuiltinSHVector = 68;
} // namespace

void SphericalHarmonicsL2::Clear()
{
    for (float& c : sh)
        c = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kCoefficientCount * kChannelCount; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kCoefficientCount * kChannelCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    Get(0, 0) += color.r;
    Get(1, 0) += color.g;
    Get(2, 0) += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& d, const ColorRGBAf& color)
{
    const float c[kChannelCount] = {color.r * kDirectionalLightScale, color.g * kDirectionalLightScale, color.b * kDirectionalLightScale};
    const float basis[kCoefficientCount] = {1.0f, d.y, d.z, d.x, d.x * d.y, d.y * d.z, d.z * d.z - 0.33333334f, d.x * d.z, d.x * d.x - d.y * d.y};
    for (int k = 0; k < kCoefficientCount; ++k)
    {
        float f = basis[k] * kBasisConstants[k] * kConvolutionConstants[k];
        for (int channel = 0; channel < kChannelCount; ++channel)
            Get(channel, k) += f * c[channel];
    }
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f (&out)[kShaderConstantCount]) const
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        out[c] = Vector4f(Get(c, 3), Get(c, 1), Get(c, 2), Get(c, 0) - Get(c, 6));
        out[3 + c] = Vector4f(Get(c, 4), Get(c, 5), 3.0f * Get(c, 6), Get(c, 7));
    }
    out[6] = Vector4f(Get(0, 8), Get(1, 8), Get(2, 8), 1.0f);
}

void GetDefaultSHConstants(Vector4f (&out)[SphericalHarmonicsL2::kShaderConstantCount])
{
    for (Vector4f& v : out)
        v = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    out[6].w = 1.0f;
}

void GetSHConstantsFromPropertySheet(Vector4f (&out)[SphericalHarmonicsL2::kShaderConstantCount], const ShaderPropertySheetVectors* sheet)
{
    GetDefaultSHConstants(out);
    if (sheet == nullptr)
        return;
    for (int32_t i = sheet->vectorsBegin; i < sheet->vectorsEnd; ++i)
    {
        // Built-in vector parameters have 01 in the two top bits and their index in the rest.
        uint32_t name = static_cast<uint32_t>(sheet->names[i]);
        if (name == 0xFFFFFFFFu || (name >> 30) != 1u)
            continue;
        uint32_t slot = (name & 0x3FFFFFFFu) - kFirstBuiltinSHVector;
        if (slot >= SphericalHarmonicsL2::kShaderConstantCount)
            continue;
        size_t offset = sheet->descs[i] & 0xFFFFFu;
        if (offset > sheet->valuesSize || sheet->valuesSize - offset < sizeof(Vector4f))
        {
            ErrorString("Spherical harmonics property lies outside the property sheet's values; it is ignored.");
            continue;
        }
        std::memcpy(&out[slot], sheet->values + offset, sizeof(Vector4f));
    }
}
