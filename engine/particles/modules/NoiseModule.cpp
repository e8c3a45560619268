#include "engine/particles/modules/NoiseModule.h"

#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/modules/NoiseKernels.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
// The per-particle salt of the size amount.
constexpr uint32_t kSizeAmountSalt = 946354863u;

// Two keys (0, -1) and (1, 1) on a straight line: remapping changes nothing within ±2 × frequency.
void ResetRemap(MinMaxCurve& curve)
{
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    AnimationCurve& keys = curve.GetWritableMaxCurve();
    const Keyframe line[2] = {Keyframe(0.0f, -1.0f), Keyframe(1.0f, 1.0f)};
    keys.Assign(line, line + 2);
    keys.SetLinearTangents();
    curve.UpdateOptimizedCurves();
}
} // namespace

NoiseModule::NoiseModule(MemLabelId label)
    : strength(label), strengthY(label), strengthZ(label), scrollSpeed(label), remap(label), remapY(label), remapZ(label), positionAmount(label),
      rotationAmount(label), sizeAmount(label)
{
    ResetToDefaults();
}

void NoiseModule::ResetToDefaults()
{
    enabled = false;
    frequency = 0.5f;
    separateAxes = false;
    damping = true;
    octaves = 1;
    octaveMultiplier = 0.5f;
    octaveScale = 2.0f;
    quality = 2;
    remapEnabled = false;
    scrollOffset = 0.0f;
    scrollSpeed.Reset(kMinMaxCurveScalar, 0.0f);
    rotationAmount.Reset(kMinMaxCurveScalar, 0.0f);
    sizeAmount.Reset(kMinMaxCurveScalar, 0.0f);
    positionAmount.Reset(kMinMaxCurveScalar, 1.0f);
    for (MinMaxCurve* axis : {&strength, &strengthY, &strengthZ})
        axis->Reset(kMinMaxCurveScalar, 1.0f);
    for (MinMaxCurve* axis : {&remap, &remapY, &remapZ})
        ResetRemap(*axis);
}

template<class TransferFunction>
void NoiseModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferMinMaxCurveClamped(strength, transfer, "strength");
    TransferMinMaxCurveClamped(strengthY, transfer, "strengthY");
    TransferMinMaxCurveClamped(strengthZ, transfer, "strengthZ");
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
    transfer.Transfer(frequency, "frequency");
    frequency = frequency >= 0.0001f ? std::min(frequency, 100000.0f) : 0.0001f;
    transfer.Transfer(damping, "damping");
    transfer.Align();
    transfer.Transfer(octaves, "octaves");
    octaves = std::clamp(octaves, 1, 4);
    TransferFloat01(octaveMultiplier, transfer, "octaveMultiplier");
    transfer.Transfer(octaveScale, "octaveScale");
    octaveScale = octaveScale >= 1.0f ? std::min(octaveScale, 4.0f) : 1.0f;
    transfer.Transfer(quality, "quality");
    quality = std::clamp(quality, 0, 2);
    TransferMinMaxCurveClamped(scrollSpeed, transfer, "scrollSpeed");
    TransferMinMaxCurveClamped(remap, transfer, "remap");
    TransferMinMaxCurveClamped(remapY, transfer, "remapY");
    TransferMinMaxCurveClamped(remapZ, transfer, "remapZ");
    transfer.Transfer(remapEnabled, "remapEnabled");
    transfer.Align();
    TransferMinMaxCurve(positionAmount, transfer, "positionAmount");
    TransferMinMaxCurve(rotationAmount, transfer, "rotationAmount");
    TransferMinMaxCurve(sizeAmount, transfer, "sizeAmount");
}

void NoiseModule::Update(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt,
                         bool advanceScroll, float systemTime)
{
    if (advanceScroll)
        scrollOffset += dt * scrollSpeed.Evaluate(systemTime, 1.0f);
    if (quality < 0 || quality > 2)
    {
        ErrorString("Unexpected number of dimensions passed to particle noise");
        return;
    }
    // The system's seed picks the region of the field it samples.
    float noiseOffset[3];
    ParticleRandomSequence(readOnlyState.randomSeed, 0u, noiseOffset, 3);
    ScheduleNoiseJobs(*this, quality + 1, particles, fromIndex, toIndex, noiseOffset, dt);
}

void NoiseModule::UpdateSize(ParticleSystemParticles& particles, bool sizeWritten, size_t fromIndex, size_t toIndex) const
{
    if (sizeAmount.GetScalar() == 0.0f || !particles.usesNoiseB || !particles.usesCurrentSize)
        return;
    const int axes = particles.uses3DSize ? 3 : 1;
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const float amount = sizeAmount.Evaluate(particles.agePercent[i] * 0.01f, ParticleRandom01(particles.randomSeed[i], kSizeAmountSalt));
        for (int a = 0; a < axes; ++a)
        {
            const float source = sizeWritten ? particles.currentSize[a][i] : particles.size[a][i];
            particles.currentSize[a][i] = source * std::max(0.0f, 0.5f * amount * particles.noiseB[a][i] + 1.0f);
        }
    }
}

template void NoiseModule::Transfer(BinaryWriteTransfer&);
template void NoiseModule::Transfer(BinaryReadTransfer&);
template void NoiseModule::Transfer(PPtrRemapTransfer&);
template void NoiseModule::Transfer(TypeTreeBuildTransfer&);
template void NoiseModule::Transfer(TypeTreeReadTransfer&);
