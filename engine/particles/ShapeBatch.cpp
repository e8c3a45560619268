#include "engine/particles/ShapeBatch.h"
#include <cmath>
#include "engine/particles/ParticleSystemParticles.h"

void NormalizeWithFallback(float& x, float& y, float& z)
{
    const float q = x * x + y * y + z * z;
    if (q > 1e-30f)
    {
        const float inverse = 1.0f / std::sqrt(q);
        x *= inverse;
        y *= inverse;
        z *= inverse;
        return;
    }
    x = 0.0f;
    y = 0.0f;
    z = 1.0f;
}

float ShapeAtan2(float y, float x)
{
    const float q = y / x;
    const float magnitude = std::fabs(q);
    const float z = magnitude <= 1.0f ? magnitude : 1.0f / magnitude;
    const float z2 = z * z;
    const float polynomial =
        z * (0.99999946f +
             z2 * (-0.3332646f + z2 * (0.19881524f + z2 * (-0.13487266f + z2 * (0.08387136f + z2 * (-0.037013143f + z2 * 0.007862508f))))));
    float a = magnitude <= 1.0f ? polynomial : 1.5707964f - polynomial;
    if (std::signbit(x))
        a = 3.1415927f - a;
    return std::copysign(a, y);
}

void RandomUnitVectors(SimdRandom& random, Lanes (&out)[3])
{
    Lanes a, b;
    random.NextFloat(a);
    random.NextFloat(b);
    for (int j = 0; j < 4; ++j)
    {
        float sine, cosine;
        PolySinCos(a[j], sine, cosine);
        const float z = 2.0f * b[j] - 1.0f;
        const float ground = 1.0f - z * z;
        const float s = ground > 0.0f ? std::sqrt(ground) : 0.0f;
        out[0][j] = s * cosine;
        out[1][j] = s * sine;
        out[2][j] = z;
    }
}

namespace
{
Vector3f Combine(const Vector3f (&columns)[3], float x, float y, float z)
{
    return columns[0] * x + columns[1] * y + columns[2] * z;
}

void AlignToDirection(ParticleSystemParticles& particles, size_t i, float dx, float dy, float dz)
{
    const float ground = dx * dx + dz * dz;
    float hx, hz;
    if (ground > 1e-30f)
    {
        const float inverse = 1.0f / std::sqrt(ground);
        hx = dz * inverse;
        hz = -dx * inverse;
    }
    else
    {
        hx = 0.0f;
        hz = dy;
    }
    particles.rotation[0][i] += ShapeAtan2(-dy, dz * hx - dx * hz);
    particles.rotation[1][i] += ShapeAtan2(-hz, -hx);
}

Vector3f AxisOfRotation(float dx, float dy, const Vector3f& offset)
{
    float ax = -dy, ay = dx;
    if (ax * ax + ay * ay <= 0.01f)
    {
        ax = -offset.y;
        ay = offset.x;
    }
    const float q = ax * ax + ay * ay;
    if (q <= 0.01f)
        return Vector3f(0.0f, 1.0f, 0.0f);
    const float inverse = 1.0f / std::sqrt(q);
    return Vector3f(ax * inverse, ay * inverse, 0.0f);
}
} // namespace

void StoreShapeBatch(const EmitterAxes& emitterMatrix, const ShapeMatrix& shapeMatrix, ParticleSystemParticles& particles, uint64_t batchIndex,
                     ShapeBatch& batch, SimdRandom& random, const ShapeBatchVariation& variation)
{
    Lanes(&d)[3] = batch.direction;
    Lanes(&p)[3] = batch.position;
    for (int j = 0; j < 4; ++j)
        NormalizeWithFallback(d[0][j], d[1][j], d[2][j]);
    if (variation.randomDirectionAmount > 0.0f)
    {
        Lanes u[3];
        RandomUnitVectors(random, u);
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < 4; ++j)
                d[c][j] += (u[c][j] - d[c][j]) * variation.randomDirectionAmount;
    }
    if (variation.sphericalDirectionAmount > 0.0f)
    {
        for (int j = 0; j < 4; ++j)
        {
            float nx = p[0][j], ny = p[1][j], nz = p[2][j];
            NormalizeWithFallback(nx, ny, nz);
            d[0][j] += (nx - d[0][j]) * variation.sphericalDirectionAmount;
            d[1][j] += (ny - d[1][j]) * variation.sphericalDirectionAmount;
            d[2][j] += (nz - d[2][j]) * variation.sphericalDirectionAmount;
        }
    }
    if (variation.randomPositionAmount > 0.0f)
    {
        Lanes u[3];
        RandomUnitVectors(random, u);
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < 4; ++j)
                p[c][j] += u[c][j] * variation.randomPositionAmount;
    }

    const size_t count = particles.GetParticleCount();
    const bool align = variation.alignToDirection && particles.uses3DRotation;
    const bool writeAxis = variation.writeAxisOfRotation && particles.usesRotationAxis;
    for (int j = 0; j < 4; ++j)
    {
        Vector3f direction = Combine(shapeMatrix.axis, d[0][j], d[1][j], d[2][j]);
        NormalizeWithFallback(direction.x, direction.y, direction.z);
        direction = Combine(emitterMatrix.axis, direction.x, direction.y, direction.z);
        Vector3f offset = Combine(shapeMatrix.axis, p[0][j], p[1][j], p[2][j]) + shapeMatrix.translation;
        offset = Combine(emitterMatrix.axis, offset.x, offset.y, offset.z);
        p[0][j] = offset.x;
        p[1][j] = offset.y;
        p[2][j] = offset.z;

        const size_t i = size_t(batchIndex) + size_t(j);
        if (i >= count)
            continue;
        for (int c = 0; c < 3; ++c)
        {
            particles.position[c][i] += offset[c];
            particles.velocity[c][i] = direction[c];
        }
        if (align)
            AlignToDirection(particles, i, d[0][j], d[1][j], d[2][j]);
        if (writeAxis)
        {
            const Vector3f axis = AxisOfRotation(d[0][j], d[1][j], offset);
            for (int c = 0; c < 3; ++c)
                particles.rotationAxis[c][i] = axis[c];
        }
    }
}
