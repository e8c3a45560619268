// Projection of one face of a small colour cube onto order-2 spherical harmonics, added into the
// coefficients: the ambient probe of a scene is built from six such faces.
#pragma once
#include <cstdint>
#include "engine/core/math/SphericalHarmonicsL2.h"
#include "engine/core/math/Vector3.h"

struct CubemapFaceImage
{
    int32_t format = 0;  // 5 ARGB32 bytes or 6 four ARGB floats; other formats are skipped
    int32_t edge = 0;    // the face is edge x edge texels
    int32_t rowBytes = 0;
    const uint8_t* pixels = nullptr;
};

void ProjectCubemapFaceToSH(SphericalHarmonicsL2& sh, const CubemapFaceImage& face, const Vector3f& columnAxis, const Vector3f& rowAxis,
                            const Vector3f& center, bool convertFromGamma);
