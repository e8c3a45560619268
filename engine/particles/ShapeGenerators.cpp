// The emission of the geometric shapes: the dispatch on the shape type, the angle or distance a
// MultiModeParameter gives each particle, and one generator per shape. Every generator fills a
// batch of four particles in the shape's space and hands it to StoreShapeBatch, then tints the
// particles from the texture.
#include <cmath>
#include <cstring>
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ShapeBatch.h"
#include "engine/particles/ShapeModule.h"
#include "engine/particles/ShapeTextureSampler.h"

namespace
{
// A range that particles are placed along: an arc in radians or the line's half length.
struct ShapeRange
{
    float range = 0.0f;
    float step = 0.0f;
    float current = 0.0f;
    float previous = 0.0f;
    int32_t mode = kMultiModeRandom;
    // Burst spread over a full circle divides by the count, so the last particle does not land
    // on the first.
    bool fullCircle = false;
};

ShapeRange ArcRange(const ShapeModule& module, float range)
{
    ShapeRange r;
    r.range = range;
    r.step = range * module.arc.spread;
    r.current = module.arcPhase * 2.0f * 3.1415927f;
    r.previous = module.arcPhasePrevious * 2.0f * 3.1415927f;
    r.mode = module.arc.mode;
    r.fullCircle = module.arc.value == 360.0f;
    return r;
}

ShapeRange LineRange(const ShapeModule& module)
{
    ShapeRange r;
    r.range = module.radius.value;
    r.step = module.radius.value * module.radius.spread;
    r.current = module.radiusPhase;
    r.previous = module.radiusPhasePrevious;
    r.mode = module.radius.mode;
    return r;
}

float SnapDown(float p, float step)
{
    return step > 0.0f ? step * std::floor(p / step) : p;
}

// The four lanes' values for the particles at positions k0 .. k0 + 3 of the emission.
void RangeValues(const ShapeRange& r, SimdRandom& random, const ShapeEmitTiming& timing, uint64_t k0, uint64_t emittedCount, Lanes& out)
{
    const float R = r.range;
    const float S = r.step;
    switch (r.mode)
    {
        case kMultiModeRandom:
        {
            Lanes rho;
            random.NextFloat(rho);
            const float n = S > 0.0f ? std::ceil(R / S) : 0.0f;
            for (int j = 0; j < 4; ++j)
                out[j] = S > 0.0f ? S * std::floor((n * S * rho[j]) / S) : R * rho[j];
            return;
        }
        case kMultiModeLoop:
        case kMultiModePingPong:
            for (int j = 0; j < 4; ++j)
            {
                const float p = SnapDown(r.current + (r.previous - r.current) * timing.At(k0 + uint64_t(j)), S);
                if (r.mode == kMultiModeLoop)
                {
                    float wrapped = p - R * std::trunc(p / R);
                    if (wrapped < 0.0f)
                        wrapped += R;
                    out[j] = wrapped;
                    continue;
                }
                const float a = p / R;
                float b = std::fabs(a - 2.0f * std::trunc(a / 2.0f));
                if (b >= 1.0f)
                    b = 2.0f - b - 1e-06f;
                out[j] = R * (b - std::floor(b));
            }
            return;
        default:
        {
            uint64_t divisor = r.fullCircle ? emittedCount : (emittedCount == 1 ? 1 : emittedCount - 1);
            if (divisor == 0)
                divisor = 1;
            for (int j = 0; j < 4; ++j)
                out[j] = SnapDown(R * (float(k0 + uint64_t(j)) / float(divisor)), S);
            return;
        }
    }
}

// The shape code's fast cube root of E in [0, 1].
float FastCubeRoot(float e)
{
    uint32_t bits;
    std::memcpy(&bits, &e, sizeof(bits));
    const float exponent = float(int32_t(bits >> 23) - 127);
    uint32_t mantissaBits = (bits & 0x807FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &mantissaBits, sizeof(m));
    m -= 1.0f;
    const float l = exponent + m * 1.4379071f + m * m * (m * 0.19438113f - 0.6322882f);
    const float y = l * 0.33333334f > -127.0f ? l * 0.33333334f : -127.0f;
    const float whole = std::floor(y);
    const float f = y - whole;
    const uint32_t powerBits = uint32_t(int32_t(whole) + 127) << 23;
    float power;
    std::memcpy(&power, &powerBits, sizeof(power));
    return (1.0f + f * 0.6822701f + f * f * 0.31772992f) * power;
}

void SinCosRadians(float radians, float& sine, float& cosine)
{
    PolySinCos(radians * kShapeRadiansToTurns, sine, cosine);
}

void SetLane(Lanes (&v)[3], int j, float x, float y, float z)
{
    v[0][j] = x;
    v[1][j] = y;
    v[2][j] = z;
}

// One call's shared frame: batches of four from firstIndex while below the particle count.
struct ShapeFrame
{
    ShapeModule& module;
    ParticleSystemParticles& particles;
    const ShapeEmitTiming& timing;
    const EmitterAxes& emitter;
    const ShapeMatrix& shape;
    uint64_t firstIndex;
    uint64_t emittedCount;
    ShapeBatchVariation variation;
    ShapeTextureSampler sampler;

    // generate(k0, batch, u, v) fills one batch and its texture coordinates.
    template<class Generate>
    void Run(Generate generate)
    {
        for (uint64_t i = firstIndex; i < particles.GetParticleCount(); i += 4)
        {
            ShapeBatch batch;
            Lanes u, v;
            generate(i - firstIndex, batch, u, v);
            StoreShapeBatch(emitter, shape, particles, i, batch, module.random, variation);
            if (sampler.HasTextureData())
                sampler.ApplyToParticles(particles, i, u, v);
        }
    }
    void Values(const ShapeRange& range, uint64_t k0, Lanes& out) { RangeValues(range, module.random, timing, k0, emittedCount, out); }
};

void GenerateSphere(ShapeFrame& frame, bool hemisphere)
{
    ShapeModule& m = frame.module;
    const float R = m.radius.value;
    const float T3 = std::exp2(3.0f * std::log2(1.0f - m.radiusThickness));
    const ShapeRange range = ArcRange(m, m.arc.value / 360.0f * 2.0f * 3.1415927f);
    frame.Run([&](uint64_t k0, ShapeBatch& batch, Lanes& u, Lanes& v) {
        Lanes theta, r1, r2;
        frame.Values(range, k0, theta);
        m.random.NextFloat(r1);
        m.random.NextFloat(r2);
        for (int j = 0; j < 4; ++j)
        {
            const float latitude = hemisphere ? 0.5f * r1[j] + 0.5f : r1[j];
            const float z = 2.0f * latitude - 1.0f;
            const float ground = 1.0f - z * z;
            const float s = ground > 0.0f ? std::sqrt(ground) : 0.0f;
            float sine, cosine;
            SinCosRadians(theta[j], sine, cosine);
            const float distance = R * FastCubeRoot(T3 * r2[j] + (1.0f - r2[j]));
            SetLane(batch.direction, j, s * cosine, s * sine, z);
            SetLane(batch.position, j, s * cosine * distance, s * sine * distance, z * distance);
            u[j] = theta[j] * kShapeRadiansToTurns;
            v[j] = latitude;
        }
    });
}

void GenerateHemisphere(ShapeFrame& frame)
{
    GenerateSphere(frame, true);
}

void GenerateCone(ShapeFrame& frame, bool volume)
{
    ShapeModule& m = frame.module;
    const float R = m.radius.value;
    const float K = std::max(1.0f - m.radiusThickness, 0.001f);
    const float L = m.length;
    float sinA, cosA;
    SinCosRadians(m.angle * kShapeDegreesToRadians, sinA, cosA);
    const float aim = volume ? 0.0f : m.randomDirectionAmount;
    const ShapeRange range = ArcRange(m, m.arc.value * kShapeDegreesToRadians);
    frame.Run([&](uint64_t k0, ShapeBatch& batch, Lanes& u, Lanes& v) {
        Lanes theta, r1, r2, r3;
        frame.Values(range, k0, theta);
        m.random.NextFloat(r1);
        if (aim > 0.0f || volume)
            m.random.NextFloat(r2);
        if (aim > 0.0f)
            m.random.NextFloat(r3);
        for (int j = 0; j < 4; ++j)
        {
            const float F = K * r1[j] + (1.0f - r1[j]);
            const float q = std::sqrt(F);
            float sine, cosine;
            SinCosRadians(theta[j], sine, cosine);
            const float bx = q * cosine, by = q * sine;
            float ax = bx, ay = by;
            if (aim > 0.0f)
            {
                float sinPhi, cosPhi;
                PolySinCos(r2[j], sinPhi, cosPhi);
                const float reach = std::sqrt(0.001f * r3[j] + (1.0f - r3[j]));
                ax = bx + aim * (reach * cosPhi - bx);
                ay = by + aim * (reach * sinPhi - by);
            }
            const float dx = sinA * ax, dy = sinA * ay, dz = cosA;
            SetLane(batch.direction, j, dx, dy, dz);
            SetLane(batch.position, j, R * bx, R * by, 0.0f);
            if (volume)
            {
                float nx = dx, ny = dy, nz = dz;
                const float q2 = dx * dx + dy * dy + dz * dz;
                const float inverse = q2 > 1e-30f ? 1.0f / std::sqrt(q2) : 0.0f;
                const float along = L * r2[j] * inverse;
                nx *= along;
                ny *= along;
                nz *= along;
                SetLane(batch.position, j, R * bx + nx, R * by + ny, nz);
            }
            u[j] = F * cosine * 0.5f + 0.5f;
            v[j] = F * sine * 0.5f + 0.5f;
        }
    });
}

void GenerateBox(ShapeFrame& frame)
{
    frame.Run([&](uint64_t, ShapeBatch& batch, Lanes& u, Lanes& v) {
        Lanes r[3];
        for (Lanes& lane : r)
            frame.module.random.NextFloat(lane);
        for (int j = 0; j < 4; ++j)
        {
            SetLane(batch.position, j, r[0][j] - 0.5f, r[1][j] - 0.5f, r[2][j] - 0.5f);
            SetLane(batch.direction, j, 0.0f, 0.0f, 1.0f);
            u[j] = r[0][j];
            v[j] = r[1][j];
        }
    });
}

void GenerateConeVolume(ShapeFrame& frame)
{
    GenerateCone(frame, true);
}

// The faces (edge false) or the edges of the unit box, with the depth given by the thickness.
void GenerateBoxShell(ShapeFrame& frame, bool edge)
{
    ShapeModule& m = frame.module;
    const float k[3] = {1.0f - m.boxThickness.x, 1.0f - m.boxThickness.y, 1.0f - m.boxThickness.z};
    frame.Run([&](uint64_t, ShapeBatch& batch, Lanes& u, Lanes& v) {
        Lanes r[3], depth[3];
        for (Lanes& lane : r)
            m.random.NextFloat(lane);
        uint32_t words[4];
        m.random.Next(words);
        for (Lanes& lane : depth)
            m.random.NextFloat(lane);
        for (int j = 0; j < 4; ++j)
        {
            const uint32_t selected = words[j] % 3u;
            float c[3];
            for (uint32_t axis = 0; axis < 3; ++axis)
            {
                const float side = r[axis][j] >= 0.5f ? 1.0f : 0.0f;
                c[axis] = (axis == selected) != edge ? side : r[axis][j];
                c[axis] *= k[axis] * depth[axis][j] + (1.0f - depth[axis][j]);
            }
            SetLane(batch.position, j, c[0] - 0.5f, c[1] - 0.5f, c[2] - 0.5f);
            SetLane(batch.direction, j, 0.0f, 0.0f, 1.0f);
            u[j] = c[0];
            v[j] = c[1];
        }
    });
}

void GenerateBoxEdge(ShapeFrame& frame)
{
    GenerateBoxShell(frame, true);
}

void GenerateCircle(ShapeFrame& frame)
{
    ShapeModule& m = frame.module;
    const float R = m.radius.value;
    const float E2 = (1.0f - m.radiusThickness) * (1.0f - m.radiusThickness);
    const ShapeRange range = ArcRange(m, m.arc.value * kShapeDegreesToRadians);
    frame.Run([&](uint64_t k0, ShapeBatch& batch, Lanes& u, Lanes& v) {
        Lanes theta, r1;
        frame.Values(range, k0, theta);
        m.random.NextFloat(r1);
        for (int j = 0; j < 4; ++j)
        {
            const float q = std::sqrt(E2 + (1.0f - E2) * r1[j]);
            float sine, cosine;
            SinCosRadians(theta[j], sine, cosine);
            SetLane(batch.position, j, R * q * cosine, R * q * sine, 0.0f);
            SetLane(batch.direction, j, cosine, sine, 0.0f);
            u[j] = q * cosine * 0.5f + 0.5f;
            v[j] = q * sine * 0.5f + 0.5f;
        }
    });
}

void GenerateLine(ShapeFrame& frame)
{
    const float R = frame.module.radius.value;
    const ShapeRange range = LineRange(frame.module);
    frame.Run([&](uint64_t k0, ShapeBatch& batch, Lanes& u, Lanes& v) {
        Lanes along;
        frame.Values(range, k0, along);
        for (int j = 0; j < 4; ++j)
        {
            SetLane(batch.position, j, 2.0f * along[j] - R, 0.0f, 0.0f);
            SetLane(batch.direction, j, 0.0f, 1.0f, 0.0f);
            u[j] = along[j] / R;
            v[j] = 0.0f;
        }
    });
}

void GenerateDonut(ShapeFrame& frame)
{
    ShapeModule& m = frame.module;
    const float R = m.radius.value;
    const float K = std::max(1.0f - m.radiusThickness, 0.001f);
    const float D = m.donutRadius;
    const ShapeRange range = ArcRange(m, m.arc.value * kShapeDegreesToRadians);
    frame.Run([&](uint64_t k0, ShapeBatch& batch, Lanes& u, Lanes& v) {
        Lanes theta, r1, r2;
        frame.Values(range, k0, theta);
        m.random.NextFloat(r1);
        m.random.NextFloat(r2);
        for (int j = 0; j < 4; ++j)
        {
            float sinPhi, cosPhi, sine, cosine;
            PolySinCos(r1[j], sinPhi, cosPhi);
            SinCosRadians(theta[j], sine, cosine);
            const float H = K + (1.0f - K) * r2[j];
            const float d = H * D;
            const float ring = R + d * cosPhi;
            SetLane(batch.position, j, ring * cosine, ring * sine, d * sinPhi);
            SetLane(batch.direction, j, cosine * cosPhi, sine * cosPhi, sinPhi);
            u[j] = H * cosPhi * 0.5f + 0.5f;
            v[j] = H * sinPhi * 0.5f + 0.5f;
        }
    });
}

void GenerateRectangle(ShapeFrame& frame)
{
    frame.Run([&](uint64_t, ShapeBatch& batch, Lanes& u, Lanes& v) {
        Lanes r1, r2;
        frame.module.random.NextFloat(r1);
        frame.module.random.NextFloat(r2);
        for (int j = 0; j < 4; ++j)
        {
            SetLane(batch.position, j, r1[j] - 0.5f, r2[j] - 0.5f, 0.0f);
            SetLane(batch.direction, j, 0.0f, 0.0f, 1.0f);
            u[j] = r1[j];
            v[j] = r2[j];
        }
    });
}
} // namespace

void ShapeModule::ApplyShape(ParticleSystemParticles& particles, const Vector3f& shapeScale, const ShapeEmitTiming& timing,
                             const EmitterAxes& emitterMatrix, uint64_t firstIndex, bool writeAxisOfRotation, uint64_t emittedCount)
{
    const ShapeMatrix shape = BuildShapeMatrix(shapeScale);
    ShapeBatchVariation variation;
    variation.randomDirectionAmount = randomDirectionAmount;
    variation.sphericalDirectionAmount = sphericalDirectionAmount;
    variation.randomPositionAmount = randomPositionAmount;
    variation.alignToDirection = alignToDirection;
    variation.writeAxisOfRotation = writeAxisOfRotation;
    ShapeFrame frame{*this, particles, timing, emitterMatrix, shape, firstIndex, emittedCount, variation, ShapeTextureSampler()};
    frame.sampler.Init(*this);
    switch (type)
    {
        case kShapeSphere: GenerateSphere(frame, false); break;
        case kShapeHemisphere: GenerateHemisphere(frame); break;
        case kShapeCone:
            // The cone aims with the random direction itself.
            frame.variation.randomDirectionAmount = 0.0f;
            GenerateCone(frame, false);
            break;
        case kShapeConeVolume: GenerateConeVolume(frame); break;
        case kShapeBox: GenerateBox(frame); break;
        case kShapeBoxShell: GenerateBoxShell(frame, false); break;
        case kShapeBoxEdge: GenerateBoxEdge(frame); break;
        case kShapeCircle: GenerateCircle(frame); break;
        case kShapeLine: GenerateLine(frame); break;
        case kShapeDonut: GenerateDonut(frame); break;
        case kShapeRectangle: GenerateRectangle(frame); break;
        case kShapeMesh:
        case kShapeMeshRenderer:
        case kShapeSkinnedMeshRenderer:
        case kShapeSprite:
        case kShapeSpriteRenderer:
            // Without prepared geometry the particles keep the core's start values.
            if (!HasMeshData())
                break;
            if (meshData->byteColors)
                EmitFromMesh<true>(particles, timing, emitterMatrix, shape, firstIndex, writeAxisOfRotation);
            else
                EmitFromMesh<false>(particles, timing, emitterMatrix, shape, firstIndex, writeAxisOfRotation);
            meshEmittedCount += uint32_t(emittedCount);
            break;
        // The legacy kinds never emit.
        default: break;
    }
}
