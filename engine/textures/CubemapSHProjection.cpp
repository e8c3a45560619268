#include "engine/textures/CubemapSHProjection.h"
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kSHFaceFormatBytes = 5;
constexpr int32_t kSHFaceFormatFloats = 6;
constexpr float kSHProjectionNormalization[9] = {0.2820948f, -0.32573497f, 0.32573497f, -0.32573497f, 0.27313709f,
                                     -0.27313709f, 0.07884789f, -0.27313709f, 0.13656855f};

float SHGammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

void ReadSHFaceTexel(const CubemapFaceImage& face, int row, int column, float (&rgb)[3])
{
    const uint8_t* line = face.pixels + size_t(row) * size_t(face.rowBytes);
    if (face.format == kSHFaceFormatBytes)
    {
        for (int c = 0; c < 3; ++c)
            rgb[c] = float(line[column * 4 + 1 + c]) * (1.0f / 255.0f);
        return;
    }
    float argb[4];
    std::memcpy(argb, line + size_t(column) * 16, sizeof(argb));
    rgb[0] = argb[1];
    rgb[1] = argb[2];
    rgb[2] = argb[3];
}
}

void ProjectCubemapFaceToSH(SphericalHarmonicsL2& sh, const CubemapFaceImage& face, const Vector3f& columnAxis, const Vector3f& rowAxis,
                            const Vector3f& center, bool convertFromGamma)
{
    if (face.format != kSHFaceFormatBytes && face.format != kSHFaceFormatFloats)
        return;
    // An empty face has no weight to divide by; it adds nothing.
    if (face.edge <= 0 || face.pixels == nullptr)
        return;

    float sums[3][9] = {};
    float totalWeight = 0.0f;
    const float n = float(face.edge);
    for (int i = 0; i < face.edge; ++i)
    {
        const float v = float(2 * i + 1) / n - 1.0f;
        for (int j = 0; j < face.edge; ++j)
        {
            const float u = float(2 * j + 1) / n - 1.0f;
            Vector3f d = center + columnAxis * u + rowAxis * v;
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            d = d * (1.0f / length);
            const float r2 = 1.0f + u * u + v * v;
            const float weight = 4.0f / (std::sqrt(r2) * r2);

            float rgb[3];
            ReadSHFaceTexel(face, i, j, rgb);
            if (convertFromGamma)
                for (float& c : rgb)
                    c = SHGammaToLinear(c);

            const float basis[9] = {0.2820948f,
                                    -0.48860252f * d.y,
                                    0.48860252f * d.z,
                                    -0.48860252f * d.x,
                                    1.0925484f * d.x * d.y,
                                    -1.0925484f * d.y * d.z,
                                    0.9461747f * (d.z * d.z - 1.0f / 3.0f),
                                    -1.0925484f * d.x * d.z,
                                    0.54627424f * (d.x * d.x - d.y * d.y)};
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 9; ++k)
                    sums[c][k] += basis[k] * weight * rgb[c];
            totalWeight += weight;
        }
    }

    const float scale = (12.566371f / totalWeight) / 6.0f;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            sh.Get(c, k) += sums[c][k] * kSHProjectionNormalization[k] * scale;
}
