#include "engine/particles/modules/ForceFieldKernels.h"

#include <algorithm>
#include <cmath>
#include "engine/core/memory/Memory.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleKernelMath.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/textures/Texture3D.h"

namespace
{
// The per-particle salts of a force field.
constexpr uint32_t kJitterXSalt = 0xEEF627ABu;
constexpr uint32_t kJitterZSalt = 0x89375938u;
constexpr uint32_t kDirectionalSalt = 0x49CA3FC1u;
constexpr uint32_t kGravitySalt = 0xF04DBBABu;
constexpr uint32_t kSwirlSpeedSalt = 0xBFB09356u;
constexpr uint32_t kSwirlAttractionSalt = 0xA12A3ABAu;
constexpr uint32_t kFlowSpeedSalt = 0x06539BFFu;
constexpr uint32_t kFlowAttractionSalt = 0x011BBAF4u;
constexpr uint32_t kDragSalt = 0x653AECF2u;

// R = Rx(ax) · Rz(az) and its transpose.
struct Jitter
{
    float m[3][3];
    Vector3f Apply(const Vector3f& v) const
    {
        return Vector3f(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                        m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
    }
    Vector3f Undo(const Vector3f& v) const
    {
        return Vector3f(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                        m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z);
    }
};

Jitter MakeJitter(float angleX, float angleZ)
{
    float sx, cx, sz, cz;
    ParticleSinCos(angleX, sx, cx);
    ParticleSinCos(angleZ, sz, cz);
    return Jitter{{{cz, -sz, 0.0f}, {cx * sz, cx * cz, -sx}, {sx * sz, sx * cz, cx}}};
}

Vector3f Velocity(const ParticleSystemParticles& particles, size_t i)
{
    return Vector3f(particles.velocity[0][i], particles.velocity[1][i], particles.velocity[2][i]);
}

void SetVelocity(ParticleSystemParticles& particles, size_t i, const Vector3f& v)
{
    for (int c = 0; c < 3; ++c)
        particles.velocity[c][i] = v[c];
}

float ParticleSizeOf(const ParticleSystemParticles& particles, size_t i)
{
    const ParticleFloatArray* sizes = particles.usesCurrentSize ? particles.currentSize : particles.size;
    float size = sizes[0][i];
    if (particles.uses3DSize)
        size = std::max({size, sizes[1][i], sizes[2][i]});
    return size;
}

template<ForceFieldShape Shape>
void ApplyForceField(const ForceFieldParameters& f, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const Matrix4x4f& particleToField,
                const Matrix4x4f& fieldToParticle, float dt, float multiplier)
{
    const float twoPi = 6.2831855f;
    const bool jitters = f.rotationJitter.x * twoPi > 1e-6f || f.rotationJitter.y * twoPi > 1e-6f;
    const float shell = f.innerExtent + f.gravityShellRatio * (f.outerExtent - f.innerExtent);
    const float invOuter = 1.0f / f.outerExtent;
    const float innerRatio = f.innerExtent / f.outerExtent;
    const float span = f.outerExtent / (f.outerExtent - f.innerExtent);
    const bool directional = f.directionalForceX.GetScalar() != 0.0f || f.directionalForceY.GetScalar() != 0.0f || f.directionalForceZ.GetScalar() != 0.0f;
    const bool gravity = f.gravityStrength.GetScalar() != 0.0f;
    const bool swirl = f.swirlSpeed.GetScalar() != 0.0f && f.swirlAttraction.GetScalar() != 0.0f;
    const bool flow = !f.flowFieldVoxels.empty() && f.flowFieldAttraction.GetScalar() > 0.0f && f.flowFieldWidth > 0 && f.flowFieldHeight > 0 &&
                      f.flowFieldDepth > 0 &&
                      f.flowFieldVoxels.size() >= size_t(f.flowFieldWidth) * size_t(f.flowFieldHeight) * size_t(f.flowFieldDepth);
    const bool drag = f.dragStrength.GetScalar() != 0.0f;
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const uint32_t seed = particles.randomSeed[i];
        Vector3f p = particleToField.MultiplyPoint3(Vector3f(particles.position[0][i], particles.position[1][i], particles.position[2][i]));
        Jitter rotation = MakeJitter(0.0f, 0.0f);
        if (jitters)
        {
            rotation = MakeJitter(f.rotationJitter.x * twoPi * (ParticleRandom01(seed, kJitterXSalt) - 0.5f),
                                  f.rotationJitter.y * twoPi * (ParticleRandom01(seed, kJitterZSalt) - 0.5f));
            p = rotation.Apply(p);
        }
        float d;
        bool outside;
        if constexpr (Shape == kForceFieldCylinder)
        {
            d = std::sqrt(p.x * p.x + p.z * p.z);
            outside = std::fabs(p.y) >= f.cylinderLength * 0.5f;
        }
        else if constexpr (Shape == kForceFieldBox)
        {
            d = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            outside = false;
        }
        else
        {
            d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            outside = Shape == kForceFieldHemisphere && p.y < 0.0f;
        }
        // An inner extent above the outer one leaves every particle outside.
        if (outside || d > f.outerExtent || f.innerExtent > d)
            continue;
        // Equal extents divide by zero: curve time 0 then.
        const float along = (std::min(d, f.outerExtent) * invOuter - innerRatio) * span;
        const float t = std::isfinite(along) ? std::max(0.0f, along) : 0.0f;

        if (directional)
        {
            float r[3];
            ParticleRandomSequence(seed, kDirectionalSalt, r, 3);
            const Vector3f v(f.directionalForceX.Evaluate(t, r[0]), f.directionalForceY.Evaluate(t, r[1]), f.directionalForceZ.Evaluate(t, r[2]));
            SetVelocity(particles, i, Velocity(particles, i) + fieldToParticle.MultiplyVector3(v) * (dt * multiplier));
        }
        if (gravity)
        {
            const float g = f.gravityStrength.Evaluate(t, ParticleRandom01(seed, kGravitySalt));
            const Vector3f towards = Shape == kForceFieldCylinder ? Vector3f(p.x, 0.0f, p.z) : p;
            const Vector3f n = NormalisedOr(fieldToParticle.MultiplyVector3(rotation.Undo(towards)), Vector3f(0.0f, 0.0f, 0.0f));
            SetVelocity(particles, i, Velocity(particles, i) - (d < shell ? n * -1.0f : n) * (g * multiplier));
        }
        if (swirl)
        {
            const float s = f.swirlSpeed.Evaluate(t, ParticleRandom01(seed, kSwirlSpeedSalt)) * multiplier;
            const float k = f.swirlAttraction.Evaluate(t, ParticleRandom01(seed, kSwirlAttractionSalt)) * multiplier;
            const Vector3f tangent = NormalisedOr(fieldToParticle.MultiplyVector3(rotation.Undo(Vector3f(p.z, 0.0f, -p.x))), Vector3f(0.0f, 0.0f, 0.0f));
            const Vector3f v = Velocity(particles, i);
            SetVelocity(particles, i, v + (tangent * s - v) * k);
        }
        if (flow)
        {
            const auto index = [&](float coordinate, int32_t n) {
                const float scaled = (coordinate * (0.5f * invOuter) + 0.5f) * float(n);
                return std::clamp(scaled > -1.0f ? int32_t(std::min(scaled, float(n))) : 0, 0, n - 1);
            };
            const size_t voxel = size_t(index(p.x, f.flowFieldWidth)) + size_t(f.flowFieldWidth) * size_t(index(p.y, f.flowFieldHeight)) +
                                 size_t(f.flowFieldWidth) * size_t(f.flowFieldHeight) * size_t(index(p.z, f.flowFieldDepth));
            const ColorRGBAf& texel = f.flowFieldVoxels[voxel];
            const float s = f.flowFieldSpeed.Evaluate(t, ParticleRandom01(seed, kFlowSpeedSalt));
            const float k = f.flowFieldAttraction.Evaluate(t, ParticleRandom01(seed, kFlowAttractionSalt)) * multiplier;
            const Vector3f v = Velocity(particles, i);
            SetVelocity(particles, i, v + (fieldToParticle.MultiplyVector3(Vector3f(texel.r, texel.g, texel.b)) * s - v) * k);
        }
        if (drag)
        {
            float D = f.dragStrength.Evaluate(t, ParticleRandom01(seed, kDragSalt));
            const Vector3f animated(particles.animatedVelocity[0][i], particles.animatedVelocity[1][i], particles.animatedVelocity[2][i]);
            const Vector3f total = Velocity(particles, i) + animated;
            const float speed = Magnitude(total);
            if (f.dragScalesWithSize)
            {
                const float half = ParticleSizeOf(particles, i) * 0.5f;
                D *= 3.1415927f * half * half;
            }
            if (f.dragScalesWithSpeed)
                D *= speed * speed;
            const float slowed = std::max(0.0f, speed - dt * multiplier * D);
            const Vector3f direction = speed > 1e-15f ? total / speed : Vector3f(0.0f, 0.0f, 0.0f);
            SetVelocity(particles, i, direction * slowed - animated);
        }
    }
}
} // namespace

ForceFieldParameters::ForceFieldParameters(MemLabelId label)
    : memLabel(label), directionalForceX(label), directionalForceY(label), directionalForceZ(label), gravityStrength(label), swirlSpeed(label),
      swirlAttraction(label), dragStrength(label), flowFieldSpeed(label), flowFieldAttraction(label), flowFieldVoxels(label)
{
    for (MinMaxCurve* curve : {&directionalForceX, &directionalForceY, &directionalForceZ, &gravityStrength, &swirlSpeed, &swirlAttraction, &dragStrength,
                               &flowFieldSpeed, &flowFieldAttraction})
        curve->Reset(kMinMaxCurveScalar, 0.0f);
}

ForceFieldParameters::ForceFieldParameters(const ForceFieldParameters& other)
    : memLabel(other.memLabel), refCount(1), shape(other.shape), innerExtent(other.innerExtent), outerExtent(other.outerExtent),
      cylinderLength(other.cylinderLength), gravityShellRatio(other.gravityShellRatio), rotationJitter(other.rotationJitter),
      directionalForceX(other.directionalForceX), directionalForceY(other.directionalForceY), directionalForceZ(other.directionalForceZ),
      gravityStrength(other.gravityStrength), swirlSpeed(other.swirlSpeed), swirlAttraction(other.swirlAttraction), dragStrength(other.dragStrength),
      dragScalesWithSize(other.dragScalesWithSize), dragScalesWithSpeed(other.dragScalesWithSpeed), flowFieldSpeed(other.flowFieldSpeed),
      flowFieldAttraction(other.flowFieldAttraction), flowFieldTexture(other.flowFieldTexture), flowFieldCachedTexture(other.flowFieldCachedTexture),
      flowFieldVoxels(other.flowFieldVoxels), flowFieldWidth(other.flowFieldWidth),
      flowFieldHeight(other.flowFieldHeight), flowFieldDepth(other.flowFieldDepth)
{
}

void ForceFieldParameters::RefreshFlowField()
{
    // A grid larger than this would not fit the memory a particle step may take.
    constexpr uint64_t kMaxVoxels = uint64_t(1) << 24;
    flowFieldCachedTexture = flowFieldTexture;
    flowFieldVoxels.resize_uninitialized(0);
    flowFieldWidth = flowFieldHeight = flowFieldDepth = 0;
    const Texture3D* texture = ObjectCast<Texture3D>(ResolveInstanceID(flowFieldTexture));
    if (texture == nullptr)
        return;
    const int32_t width = texture->GetDataWidth(), height = texture->GetDataHeight(), depth = texture->GetDepth();
    const uint64_t count = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * uint64_t(std::max(depth, 0));
    if (count == 0 || count > kMaxVoxels)
        return;
    flowFieldVoxels.resize_uninitialized(size_t(count));
    if (!texture->GetPixels(flowFieldVoxels.data(), 0))
    {
        flowFieldVoxels.resize_uninitialized(0);
        return;
    }
    flowFieldWidth = width;
    flowFieldHeight = height;
    flowFieldDepth = depth;
}

ForceFieldParameters* ForceFieldParameters::Create(MemLabelId label) { return REDER_NEW(ForceFieldParameters, label)(label); }

void ForceFieldParameters::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_acquire);
    const MemLabelId label = memLabel;
    REDER_DELETE(this, label);
}

ForceFieldParameters* ForceFieldParameters::MakeUnique()
{
    if (refCount.load(std::memory_order_acquire) == 1)
        return this;
    ForceFieldParameters* copy = REDER_NEW(ForceFieldParameters, memLabel)(*this);
    Release();
    return copy;
}

void ApplyForceField(const ForceFieldParameters& field, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const Matrix4x4f& particleToField,
                     const Matrix4x4f& fieldToParticle, float dt, float multiplier)
{
    if (field.outerExtent == 0.0f || multiplier == 0.0f)
        return;
    switch (field.shape)
    {
        case kForceFieldSphere: ApplyForceField<kForceFieldSphere>(field, particles, fromIndex, toIndex, particleToField, fieldToParticle, dt, multiplier); break;
        case kForceFieldHemisphere:
            ApplyForceField<kForceFieldHemisphere>(field, particles, fromIndex, toIndex, particleToField, fieldToParticle, dt, multiplier);
            break;
        case kForceFieldCylinder: ApplyForceField<kForceFieldCylinder>(field, particles, fromIndex, toIndex, particleToField, fieldToParticle, dt, multiplier); break;
        case kForceFieldBox: ApplyForceField<kForceFieldBox>(field, particles, fromIndex, toIndex, particleToField, fieldToParticle, dt, multiplier); break;
        default: break;
    }
}
