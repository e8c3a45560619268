// The per-particle work of velocity over lifetime, four particles at a time: the speed modifier,
// the linear velocity and the orbit with offset and radial motion. Each family is specialised by
// the evaluation forms of its curves, chosen once per range, so no loop tests a curve mode.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/math/Matrix3x3.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/particles/modules/ParticleCurveForms.h"

class MinMaxCurve;
class ParticleSystemParticles;

// The per-particle random streams of the velocity module.
inline constexpr uint32_t kVelocityLinearStream = 0xE0FBD834u;
inline constexpr uint32_t kVelocitySpeedModifierStream = 0xBA821F34u;
inline constexpr uint32_t kVelocityOrbitalStream = 0xD1293BACu;
inline constexpr uint32_t kVelocityOffsetStream = 0x348BBBC3u;
inline constexpr uint32_t kVelocityRadialStream = 0xCAB3921Du;

// A shared form only when all three curves are in the X curve's mode (and, for the polynomial
// forms, all are valid); otherwise the general form, which never reads a curve a mode lacks.
ParticleCurveForm SelectTripleForm(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z);

// speedModifier of each particle of the groups of four from fromIndex while below toIndex.
void UpdateSpeedModifier(const MinMaxCurve& curve, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex);
// animatedVelocity += moduleToSimulation × (x, y, z).
void UpdateLinearVelocity(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, ParticleSystemParticles& particles, size_t fromIndex,
                          size_t toIndex, const Matrix3x3f& moduleToSimulation);

// The seven orbit values of one call.
struct OrbitalCurves
{
    const MinMaxCurve* orbital[3];
    const MinMaxCurve* offset[3];
    const MinMaxCurve* radial;
};
// The orbit is taken in the system's local space: toLocal brings positions there, back brings
// displacements back. dt per lane; a lane of at most 1e-6 s adds nothing. The last block of four
// also runs over the slots past toIndex that the storage has room for.
void UpdateOrbitalVelocity(const OrbitalCurves& curves, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const Matrix3x3f& back,
                           const Matrix4x4f& toLocal, const float (&dt)[4]);

// One group of up to four particles from first: each particle rotated about the orbit centre by dt'·ω, moved along the
// centre-to-particle direction by dt'·radial, the chord added as velocity (dt' = dt × its speed
// modifier, the velocity divided by it again).
void ApplyOrbitalStep(ParticleSystemParticles& particles, size_t first, size_t lanes, const Matrix3x3f& back, const Matrix4x4f& toLocal,
                      const float (&dt)[4], const float (&invDt)[4], const float (&orbital)[3][4], const float (&offset)[3][4], const float (&radial)[4]);
