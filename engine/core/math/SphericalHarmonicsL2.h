// Order-2 spherical harmonics per colour channel: low-frequency lighting (ambient, light probes)
// that renderers hand to shaders as seven four-float constants.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

class SphericalHarmonicsL2
{
public:
    static constexpr int kCoefficientCount = 9;
    static constexpr int kChannelCount = 3;
    static constexpr int kShaderConstantCount = 7; // reder_SHAr/g/b, reder_SHBr/g/b, reder_SHC

    // Coefficient k of channel c (0 red, 1 green, 2 blue).
    float& Get(int channel, int k) { return sh[channel * kCoefficientCount + k]; }
    float Get(int channel, int k) const { return sh[channel * kCoefficientCount + k]; }

    void Clear();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Adds to coefficient 0 of each channel.
    void AddAmbient(const ColorRGBAf& color);
    // A light from the unit direction; alpha is ignored.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
    void GetShaderConstants(Vector4f (&out)[kShaderConstantCount]) const;

    friend bool operator==(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
    {
        for (int i = 0; i < kCoefficientCount * kChannelCount; ++i)
            if (a.sh[i] != b.sh[i])
                return false;
        return true;
    }

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kCoefficientCount * kChannelCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < kCoefficientCount * kChannelCount; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }

    float sh[kCoefficientCount * kChannelCount] = {};
};

// The shader constants when nothing sets them: zeros, and reder_SHC = (0, 0, 0, 1).
void GetDefaultSHConstants(Vector4f (&out)[SphericalHarmonicsL2::kShaderConstantCount]);

// What the SH look-up reads of a material's property sheet: the vector properties are the
// indices [vectorsBegin, vectorsEnd) of names and descs; a desc's low 20 bits are the byte offset
// of its four floats in values, which holds valuesSize bytes.
struct ShaderPropertySheetVectors
{
    int32_t vectorsBegin;
    int32_t vectorsEnd;
    const int32_t* names;
    const uint32_t* descs;
    const uint8_t* values;
    size_t valuesSize;
};

// The defaults, overridden by the sheet's built-in SH vector properties (built-in indices 68…74,
// in the order of the constants). sheet may be null.
void GetSHConstantsFromPropertySheet(Vector4f (&out)[SphericalHarmonicsL2::kShaderConstantCount],
                                     const ShaderPropertySheetVectors* sheet);
