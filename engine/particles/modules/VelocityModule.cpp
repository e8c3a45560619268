#include "engine/particles/modules/VelocityModule.h"

#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/particles/ParticleModuleSpace.h"
#include "engine/particles/CurveIntegral.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"
#include "engine/particles/modules/VelocityKernels.h"
#include "engine/serialize/TransferImplement.h"

const VelocityModule::CurveField VelocityModule::kCurveFields[11] = {
    {&VelocityModule::x, "x"},
    {&VelocityModule::y, "y"},
    {&VelocityModule::z, "z"},
    {&VelocityModule::orbitalX, "orbitalX"},
    {&VelocityModule::orbitalY, "orbitalY"},
    {&VelocityModule::orbitalZ, "orbitalZ"},
    {&VelocityModule::orbitalOffsetX, "orbitalOffsetX"},
    {&VelocityModule::orbitalOffsetY, "orbitalOffsetY"},
    {&VelocityModule::orbitalOffsetZ, "orbitalOffsetZ"},
    {&VelocityModule::radial, "radial"},
    {&VelocityModule::speedModifier, "speedModifier"},
};

namespace
{
// The linear curves' zero test skips only the constant and curve modes: two-value modes may
// still give something with a zero scalar.
bool AddsNothing(const MinMaxCurve& lead, std::initializer_list<const MinMaxCurve*> curves)
{
    if (lead.GetMode() != kMinMaxCurveScalar && lead.GetMode() != kMinMaxCurveCurve)
        return false;
    for (const MinMaxCurve* curve : curves)
        if (curve->GetScalar() != 0.0f)
            return false;
    return true;
}

// The smallest and largest value over normalised time 0..1; a constant c ranges over
// [min(0, c), max(0, c)].
std::pair<float, float> ScalarRange(const MinMaxCurve& curve)
{
    const std::pair<float, float> range = MinMaxCurveValueRange(curve);
    if (curve.GetMode() == kMinMaxCurveScalar)
        return {std::min(0.0f, range.first), std::max(0.0f, range.second)};
    return range;
}
} // namespace

VelocityModule::VelocityModule(MemLabelId label)
    : x(label), y(label), z(label), orbitalX(label), orbitalY(label), orbitalZ(label), orbitalOffsetX(label), orbitalOffsetY(label),
      orbitalOffsetZ(label), radial(label), speedModifier(label)
{
    for (const CurveField& field : kCurveFields)
        (this->*field.member).Reset(kMinMaxCurveScalar, 1.0f);
    ResetToDefaults();
}

void VelocityModule::ResetToDefaults()
{
    enabled = false;
    inWorldSpace = false;
    for (const CurveField& field : kCurveFields)
        (this->*field.member).Reset(kMinMaxCurveScalar, field.member == &VelocityModule::speedModifier ? 1.0f : 0.0f);
}

template<class TransferFunction>
void VelocityModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    for (const CurveField& field : kCurveFields)
        TransferMinMaxCurve(this->*field.member, transfer, field.name);
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
}

void VelocityModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                            size_t fromIndex, size_t toIndex, float dt) const
{
    if (y.GetMode() != x.GetMode() || z.GetMode() != x.GetMode())
    {
        ErrorString("Particle Velocity curves must all be in the same mode");
        return;
    }
    if (particles.usesSpeedModifier)
        UpdateSpeedModifier(speedModifier, particles, fromIndex, toIndex);
    const bool worldSimulation = readOnlyState.moveWithTransform == kSimulationSpaceWorld;
    if (!AddsNothing(x, {&x, &y, &z}))
        UpdateLinearVelocity(x, y, z, particles, fromIndex, toIndex, ModuleSpaceRotation(state, worldSimulation, inWorldSpace));
    if (!AddsNothing(orbitalX, {&orbitalX, &orbitalY, &orbitalZ, &radial}))
    {
        // The orbit is always taken in the system's local space.
        const ModuleSpacePair4x4 spaces = ModuleSpaceTransformPair(state, worldSimulation, false);
        const OrbitalCurves curves = {{&orbitalX, &orbitalY, &orbitalZ}, {&orbitalOffsetX, &orbitalOffsetY, &orbitalOffsetZ}, &radial};
        const float steps[4] = {dt, dt, dt, dt};
        UpdateOrbitalVelocity(curves, particles, fromIndex, toIndex, Matrix3x3f(spaces.fromModule), spaces.toModule, steps);
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                                      size_t fromIndex, size_t toIndex) const
{
    const Matrix3x3f transform = ModuleSpaceRotation(state, readOnlyState.moveWithTransform == kSimulationSpaceWorld, inWorldSpace);
    const CurveIntegral integrals[3] = {CurveIntegral(x), CurveIntegral(y), CurveIntegral(z)};
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const float t = particles.agePercent[i] * 0.01f;
        float r[3];
        ParticleRandomSequence(particles.randomSeed[i], kVelocityLinearStream, r, 3);
        Vector3f value, displacement;
        for (int c = 0; c < 3; ++c)
        {
            value[c] = curves[c]->Evaluate(t, r[c]);
            displacement[c] = integrals[c].At(t, r[c]) / particles.invStartLifetime[i];
        }
        const Vector3f moved = transform.MultiplyVector3(displacement);
        const Vector3f added = transform.MultiplyVector3(value);
        for (int c = 0; c < 3; ++c)
        {
            particles.position[c][i] += moved[c];
            particles.animatedVelocity[c][i] += added[c];
        }
    }
}

void VelocityModule::CalculateProceduralBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal, float time) const
{
    const std::pair<float, float> rx = ScalarRange(x), ry = ScalarRange(y), rz = ScalarRange(z);
    lo = Vector3f(rx.first, ry.first, rz.first) * time;
    hi = Vector3f(rx.second, ry.second, rz.second) * time;
    if (inWorldSpace)
        RotateBoxCorners(lo, hi, worldToLocal);
}

template void VelocityModule::Transfer(BinaryWriteTransfer&);
template void VelocityModule::Transfer(BinaryReadTransfer&);
template void VelocityModule::Transfer(PPtrRemapTransfer&);
template void VelocityModule::Transfer(TypeTreeBuildTransfer&);
template void VelocityModule::Transfer(TypeTreeReadTransfer&);
