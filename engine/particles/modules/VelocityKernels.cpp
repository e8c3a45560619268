#include "engine/particles/modules/VelocityKernels.h"

#include <algorithm>
#include <cmath>
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleKernelMath.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"

ParticleCurveForm SelectTripleForm(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    const ParticleCurveForm form = SelectCurveForm(x);
    if (y.GetMode() != x.GetMode() || z.GetMode() != x.GetMode())
        return kCurveFormGeneral;
    return form == SelectCurveForm(y) && form == SelectCurveForm(z) ? form : kCurveFormGeneral;
}

namespace
{
template<ParticleCurveForm F>
struct TripleValue
{
    TripleValue(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z) : axes{CurveValue<F>(x), CurveValue<F>(y), CurveValue<F>(z)} {}

    // The three values of particle i at age t.
    void Values(const ParticleSystemParticles& particles, size_t i, float t, uint32_t stream, float (&out)[3]) const
    {
        float r[3] = {0.0f, 0.0f, 0.0f};
        if constexpr (CurveValue<F>::kDraws)
            ParticleRandomSequence(particles.randomSeed[i], stream, r, 3);
        for (int c = 0; c < 3; ++c)
            out[c] = axes[c].Value(t, r[c]);
    }

    CurveValue<F> axes[3];
};

float AgeOf(const ParticleSystemParticles& particles, size_t i) { return particles.agePercent[i] * 0.01f; }

template<ParticleCurveForm O, ParticleCurveForm F, ParticleCurveForm R>
void OrbitalLeaf(const OrbitalCurves& curves, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const Matrix3x3f& back,
                 const Matrix4x4f& toLocal, const float (&dt)[4], const float (&invDt)[4])
{
    const TripleValue<O> orbital(*curves.orbital[0], *curves.orbital[1], *curves.orbital[2]);
    const TripleValue<F> offset(*curves.offset[0], *curves.offset[1], *curves.offset[2]);
    const CurveValue<R> radial(*curves.radial);
    constexpr bool kReadsAge = CurveValue<O>::kReadsAge || CurveValue<F>::kReadsAge || CurveValue<R>::kReadsAge;
    // The last block runs whole into the storage's spare room, as every block does, so a block
    // gives the same values wherever the range ends; only room the storage lacks is left out.
    const size_t room = particles.GetCapacity();
    for (size_t i = fromIndex; i < toIndex; i += 4)
    {
        const size_t lanes = std::min<size_t>(4, room - i);
        float o[3][4] = {}, f[3][4] = {}, rho[4] = {};
        for (size_t k = 0; k < lanes; ++k)
        {
            const size_t p = i + k;
            const float t = kReadsAge ? AgeOf(particles, p) : 0.0f;
            float values[3];
            orbital.Values(particles, p, t, kVelocityOrbitalStream, values);
            for (int c = 0; c < 3; ++c)
                o[c][k] = values[c];
            offset.Values(particles, p, t, kVelocityOffsetStream, values);
            for (int c = 0; c < 3; ++c)
                f[c][k] = values[c];
            float r = 0.0f;
            if constexpr (CurveValue<R>::kDraws)
                r = ParticleRandom01(particles.randomSeed[p], kVelocityRadialStream);
            rho[k] = radial.Value(t, r);
        }
        ApplyOrbitalStep(particles, i, lanes, back, toLocal, dt, invDt, o, f, rho);
    }
}

} // namespace

void UpdateSpeedModifier(const MinMaxCurve& curve, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex)
{
    DispatchCurveForm(SelectCurveForm(curve), [&]<ParticleCurveForm F>() {
        const CurveValue<F> value(curve);
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            float r = 0.0f;
            if constexpr (CurveValue<F>::kDraws)
                r = ParticleRandom01(particles.randomSeed[i], kVelocitySpeedModifierStream);
            particles.speedModifier[i] = value.Value(CurveValue<F>::kReadsAge ? AgeOf(particles, i) : 0.0f, r);
        }
    });
}

void UpdateLinearVelocity(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, ParticleSystemParticles& particles, size_t fromIndex,
                          size_t toIndex, const Matrix3x3f& moduleToSimulation)
{
    DispatchCurveForm(SelectTripleForm(x, y, z), [&]<ParticleCurveForm F>() {
        const TripleValue<F> triple(x, y, z);
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            float v[3];
            triple.Values(particles, i, CurveValue<F>::kReadsAge ? AgeOf(particles, i) : 0.0f, kVelocityLinearStream, v);
            const Vector3f added = moduleToSimulation.MultiplyVector3(Vector3f(v[0], v[1], v[2]));
            for (int c = 0; c < 3; ++c)
                particles.animatedVelocity[c][i] += added[c];
        }
    });
}

void UpdateOrbitalVelocity(const OrbitalCurves& curves, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const Matrix3x3f& back,
                           const Matrix4x4f& toLocal, const float (&dt)[4])
{
    if (fromIndex >= toIndex)
        return;
    float invDt[4];
    for (int k = 0; k < 4; ++k)
        invDt[k] = dt[k] > 0.000001f ? 1.0f / dt[k] : 0.0f;
    DispatchCurveForm(SelectTripleForm(*curves.orbital[0], *curves.orbital[1], *curves.orbital[2]), [&]<ParticleCurveForm O>() {
        DispatchCurveForm(SelectTripleForm(*curves.offset[0], *curves.offset[1], *curves.offset[2]), [&]<ParticleCurveForm F>() {
            DispatchCurveForm(SelectCurveForm(*curves.radial),
                     [&]<ParticleCurveForm R>() { OrbitalLeaf<O, F, R>(curves, particles, fromIndex, toIndex, back, toLocal, dt, invDt); });
        });
    });
}

void ApplyOrbitalStep(ParticleSystemParticles& particles, size_t first, size_t lanes, const Matrix3x3f& back, const Matrix4x4f& toLocal,
                      const float (&dt)[4], const float (&invDt)[4], const float (&orbital)[3][4], const float (&offset)[3][4], const float (&radial)[4])
{
    const bool modified = particles.usesSpeedModifier;
    // The lanes' angles first, in straight loops the compiler can run side by side.
    float step[4], sn[3][4], cs[3][4];
    for (size_t k = 0; k < 4; ++k)
        step[k] = dt[k] * (modified && k < lanes ? particles.speedModifier[first + k] : 1.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (size_t k = 0; k < 4; ++k)
            ParticleSinCos(step[k] * orbital[axis][k], sn[axis][k], cs[axis][k]);
    for (size_t k = 0; k < lanes; ++k)
    {
        const size_t i = first + k;
        const float sx = sn[0][k], cx = cs[0][k], sy = sn[1][k], cy = cs[1][k], sz = sn[2][k], cz = cs[2][k];
        const Vector3f position(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
        const Vector3f rel = toLocal.MultiplyPoint3(position) - Vector3f(offset[0][k], offset[1][k], offset[2][k]);
        // Ry · Rx · Rz: about z first, then x, then y.
        Vector3f n(rel.x * (cy * cz + sx * sy * sz) + rel.y * (sx * sy * cz - cy * sz) + rel.z * (cx * sy),
                   rel.x * (cx * sz) + rel.y * (cx * cz) + rel.z * (-sx),
                   rel.x * (sx * cy * sz - sy * cz) + rel.y * (sx * cy * cz + sy * sz) + rel.z * (cx * cy));
        const float squared = n.x * n.x + n.y * n.y + n.z * n.z;
        if (squared > 1e-30f)
            n = n + n * (step[k] * radial[k] / std::sqrt(squared));
        Vector3f delta = back.MultiplyVector3(n - rel);
        if (modified)
        {
            const float speed = particles.speedModifier[i];
            delta = std::fabs(speed) > 1e-9f ? delta * (1.0f / speed) : Vector3f(0.0f, 0.0f, 0.0f);
        }
        for (int c = 0; c < 3; ++c)
            particles.animatedVelocity[c][i] += delta[c] * invDt[k];
    }
}
